// The kit's button and spinners, driven with the mouse and the keyboard.
#include "ui/kit/componentes.hpp"

#include "src/l10n/textos.hpp"

#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A shown, active window for the controls under test.
struct JanelaKitBotao {
  // The tests create their controls with this window as parent, so Qt deletes them along with it.
  QWidget w;
  JanelaKitBotao() {
    w.resize(480, 320);
    w.show();
    w.activateWindow();
    // activateWindow only asks for activation, and focus and Tab need it granted, hence the wait.
    // EXPECT is used because the ASSERT macros cannot be used in a constructor.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
  }
};

// Asks for the state anew on each call, so a check made after a change sees the new state.
QAccessible::State estadoKitBotao(QWidget* w) { return QAccessible::queryAccessibleInterface(w)->state(); }

TEST(KitBotao, ToqueTocaOSomEDepoisRodaAAcao) {
  JanelaKitBotao j;
  QStringList eventos;
  // The listener and the action write to the same list, so its order proves that the sound comes
  // before the action.
  apoio::OuvidoSom som(&eventos);
  auto* b = new BotaoVorane({.rotulo = "Jogar", .aoTocar = [&] { eventos << "acao"; }}, &j.w);
  b->show();
  apoio::tocar(b);
  EXPECT_EQ(eventos, (QStringList{"som:sfx_clique.ogg", "acao"}));
  EXPECT_EQ(som.toques(), 1);
  // A press that leaves the button before release is not a tap.
  QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
  // The point is 30 pixels beyond the right edge. The size of 2 checked below shows that neither
  // sound nor action followed.
  QTest::mouseMove(b, QPoint(b->width() + 30, 5));
  QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(b->width() + 30, 5));
  EXPECT_EQ(eventos.size(), 2);
}

TEST(KitBotao, TecladoFocaComTabEAcionaComEspacoOuEnter) {
  JanelaKitBotao j;
  apoio::OuvidoSom som;
  int a = 0, c = 0;
  auto* primeiro = new BotaoVorane({.rotulo = "Um", .aoTocar = [&] { ++a; }}, &j.w);
  // Having no `aoTocar` is what makes this button disabled.
  auto* inativo = new BotaoVorane({.rotulo = "Dois"}, &j.w);
  auto* terceiro = new BotaoVorane({.rotulo = "Tres", .aoTocar = [&] { ++c; }}, &j.w);
  // Moved apart so that the three do not lie on top of each other at the window's origin.
  inativo->move(0, 60);
  terceiro->move(0, 120);
  // Children added to a window already shown stay hidden until shown themselves, and a hidden
  // widget is passed over by Tab.
  for (QWidget* w : {static_cast<QWidget*>(primeiro), static_cast<QWidget*>(inativo), static_cast<QWidget*>(terceiro)}) w->show();
  // The focus reason matters: focus that comes from the keyboard turns the ring on.
  primeiro->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(primeiro->focoDeTeclado());
  QTest::keyClick(primeiro, Qt::Key_Space);
  QTest::keyClick(primeiro, Qt::Key_Return);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(som.toques(), 2);
  // Tab skips the disabled button.
  QTest::keyClick(primeiro, Qt::Key_Tab);
  EXPECT_TRUE(terceiro->hasFocus());
  EXPECT_EQ(inativo->focusPolicy(), Qt::NoFocus);
  // Key_Enter is the keypad's key and Key_Return the main one; both have to work.
  QTest::keyClick(terceiro, Qt::Key_Enter);
  EXPECT_EQ(c, 1);
  // A mouse press does not show the keyboard ring.
  QTest::mouseClick(terceiro, Qt::LeftButton);
  // The button already had the ring from the Tab above, so the click has to take it away, not just
  // fail to add it.
  EXPECT_FALSE(terceiro->focoDeTeclado());
}

TEST(KitBotao, SemAcaoFicaA45PorCentoEIgnoraToques) {
  JanelaKitBotao j;
  apoio::OuvidoSom som;
  auto* b = new BotaoVorane({.rotulo = "Jogar"}, &j.w);
  b->show();
  // The faded look belongs to a button without an action; a busy one stays opaque, as the next
  // test shows.
  EXPECT_DOUBLE_EQ(b->opacidade(), 0.45);
  apoio::tocar(b);
  // The key is sent straight to the button, so the button itself has to refuse it, whatever the
  // focus.
  QTest::keyClick(b, Qt::Key_Space);
  EXPECT_EQ(som.toques(), 0);
  EXPECT_TRUE(estadoKitBotao(b).disabled);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(b)->role(), QAccessible::Button);
  // The accessible name is the label as given, not the upper-case form that is drawn.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name), QStringLiteral("Jogar"));
}

TEST(KitBotao, OcupadoOpacoComGiroEIgnoraToques) {
  JanelaKitBotao j;
  apoio::OuvidoSom som;
  int n = 0;
  // `carregando` overrides the action: the button has one and still does not count as active.
  // `semantica` replaces the label as the accessible name.
  auto* b = new BotaoVorane({.rotulo = "Jogar", .aoTocar = [&] { ++n; }, .carregando = true, .semantica = "Jogar agora"}, &j.w);
  b->show();
  EXPECT_DOUBLE_EQ(b->opacidade(), 1.0);
  EXPECT_FALSE(b->ativo());
  apoio::tocar(b);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(som.toques(), 0);
  EXPECT_DOUBLE_EQ(b->escala(), 1.0) << "no press animation";
  EXPECT_TRUE(estadoKitBotao(b).disabled);
  EXPECT_TRUE(estadoKitBotao(b).busy);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name), QStringLiteral("Jogar agora"));
  // Done: taps work again and the accessibility press does what a tap does.
  b->definirCarregando(false);
  apoio::tocar(b);
  QAccessible::queryAccessibleInterface(b)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(n, 2);
  // One tap and one accessibility press, each giving one action and one sound.
  EXPECT_EQ(som.toques(), 2);
}

TEST(KitBotao, TamanhosRotuloEChanfro) {
  // Sizes and styles are computed without a parent or a shown window, so these buttons can live on
  // the stack.
  const BotaoVorane normal({.rotulo = "Ok", .aoTocar = [] {}});
  EXPECT_GE(normal.sizeHint().width(), 88);
  EXPECT_EQ(normal.sizeHint().height(), 48);
  EXPECT_DOUBLE_EQ(normal.chanfro(), 9);
  EXPECT_DOUBLE_EQ(normal.estiloRotulo().tamanho, 17);
  // Qt keeps letter spacing in fixed point with steps of 1/64, so 1.4 does not come back exactly.
  EXPECT_NEAR(normal.estiloRotulo().fonte.letterSpacing(), 1.4, 1.0 / 64);
  EXPECT_EQ(normal.textoRotulo(), QStringLiteral("OK"));

  const BotaoVorane grande({.rotulo = "Jogar", .aoTocar = [] {}, .estilo = EstiloBotao::ouro, .grande = true});
  EXPECT_GE(grande.sizeHint().width(), 180);
  EXPECT_GE(grande.sizeHint().height(), 64);
  EXPECT_DOUBLE_EQ(grande.chanfro(), 14);
  EXPECT_DOUBLE_EQ(grande.estiloRotulo().tamanho, 26);
  EXPECT_NEAR(grande.estiloRotulo().fonte.letterSpacing(), 3.0, 1.0 / 64);
  EXPECT_EQ(grande.estiloRotulo().cor, QColor::fromRgba(0xFF2A1700));

  // Turning capitals off changes more than the text: the label also gets weight 600 and loses its
  // letter spacing.
  const BotaoVorane comoEsta({.rotulo = "Tentar de novo", .aoTocar = [] {}, .maiusculas = false});
  EXPECT_EQ(comoEsta.textoRotulo(), QStringLiteral("Tentar de novo"));
  EXPECT_EQ(comoEsta.estiloRotulo().fonte.weight(), 600);
  EXPECT_DOUBLE_EQ(comoEsta.estiloRotulo().fonte.letterSpacing(), 0);

  // The box fits the longer of label and sub-label.
  const BotaoVorane comSub({.rotulo = "Ok", .aoTocar = [] {}, .sub = "um sub-rótulo bem mais largo que o rótulo"});
  // The 2 * 18 is the padding on both sides: the width must be at least the measured sub-label
  // plus 36.
  EXPECT_GE(comSub.sizeHint().width(), tema::larguraTexto(tema::corpoEstilo(11, {.peso = 700}), comSub.params().sub) + 2 * 18);
}

TEST(KitBotao, RotuloLongoEncolheEmVezDeQuebrar) {
  BotaoVorane b({.rotulo = "Um rótulo bem comprido para um botão estreito", .aoTocar = [] {}});
  b.resize(120, 48);
  EXPECT_LT(b.reducaoRotulo(), 1.0);
  EXPECT_GT(b.reducaoRotulo(), 0.0);
  const double natural = tema::larguraTexto(b.estiloRotulo(), b.textoRotulo());
  // At 120 wide, the padding of 36 leaves 84 for the label; the half unit allows for rounding.
  EXPECT_LE(natural * b.reducaoRotulo(), 120 - 2 * 18 + 0.5);
  b.resize(2000, 48);
  EXPECT_DOUBLE_EQ(b.reducaoRotulo(), 1.0) << "never scaled up";
}

TEST(KitBotao, PressionadoEncolheA96PorCento) {
  JanelaKitBotao j;
  auto* b = new BotaoVorane({.rotulo = "Ok", .aoTocar = [] {}}, &j.w);
  b->show();
  {
    // While this object lives there is no motion, so the scale jumps at once and can be checked
    // directly. The block ends its life before the animated half.
    apoio::SemAnimacoes semMovimento;
    QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
    EXPECT_TRUE(b->pressionado());
    EXPECT_DOUBLE_EQ(b->escala(), 0.96);
    QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
    EXPECT_DOUBLE_EQ(b->escala(), 1.0);
  }
  // With motion on it gets there over 90 ms.
  QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
  // Read right after the press, when the scale is still on its way down from 1.0.
  EXPECT_GT(b->escala(), 0.96);
  // The exact comparison requires the animation to land on its target. The 2 s limit is far above
  // 90 ms, to leave room for a slow machine.
  EXPECT_TRUE(apoio::esperarAte([&] { return b->escala() == 0.96; }, 2s));
  QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
  EXPECT_TRUE(apoio::esperarAte([&] { return b->escala() == 1.0; }, 2s));
}

TEST(KitBotao, IconeEDefinirTrocamOConteudo) {
  auto* icone = icones::iconeDe(Gx::loja, Qt::black, 18);
  BotaoVorane b({.rotulo = "Loja", .aoTocar = [] {}, .icone = icone});
  // The icon was made without a parent; the button adopts it and so becomes its owner.
  EXPECT_EQ(icone->parentWidget(), &b);
  EXPECT_FALSE(icone->isVisibleTo(&b)) << "painted by the button";
  const int comIcone = b.sizeHint().width();
  // A QPointer turns null when its object is deleted, so it can be asked after `definir`, when
  // `icone` itself may dangle.
  QPointer<QWidget> vivo(icone);
  // `definir` replaces the whole set of parameters: leaving the icon out removes it, and the check
  // that follows expects it deleted at once, not on a later turn of the event loop.
  b.definir({.rotulo = "Loja", .aoTocar = [] {}});
  EXPECT_TRUE(vivo.isNull()) << "an icon no longer named is deleted";
  EXPECT_LT(b.sizeHint().width(), comIcone);
}

TEST(KitCarregando, GiraERotulaParaAcessibilidade) {
  JanelaKitBotao j;
  auto* giro = new Carregando({.tamanho = 40}, &j.w);
  auto* comTexto = new Carregando({.tamanho = 40, .texto = "Baixando"}, &j.w);
  giro->show();
  comTexto->show();
  // Without a text of its own the spinner takes its name from the translated texts; with one, that
  // text is the name.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(giro)->text(QAccessible::Name), Textos::de(giro).t("carregando"));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(comTexto)->text(QAccessible::Name), QStringLiteral("Baixando"));
  // The text adds to the height of the 40 spinner, by more than 10.
  EXPECT_GT(comTexto->sizeHint().height(), 40 + 10);
  // The phase advances with time, so the test waits for it to move instead of reading it once.
  EXPECT_TRUE(apoio::esperarAte([&] { return giro->fase() > 0.01; }, 2s)) << "turns while shown";
  EXPECT_EQ(GiroVorane().sizeHint(), QSize(16, 16));
}

}  // namespace
