// The kit's controls driven with QTest: taps, toggles, slider drags, the selector's keys, the
// password field and the keyboard (the lists the selector opens: kit_dialogos_test.cpp).
#include "ui/kit/controles.hpp"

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
using tema::cor;
namespace cores = tema::cores;

// Owns the top-level window the tests put their controls in. The controls become children of `w`
// and are destroyed with it when the test ends, so a test never deletes what it passes to `por`.
struct JanelaKitControles {
  QWidget w;
  JanelaKitControles() {
    w.resize(640, 400);
    w.show();
    w.activateWindow();
    // Qt gives keyboard focus only to widgets of the active window, so the `setFocus` and
    // `keyClick` steps of the tests depend on this wait. It is EXPECT because gtest's ASSERT
    // macros cannot be used in a constructor.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
  }
  template <typename W>
  W* por(W* controle) {
    // `setParent` hides the widget even if it was visible before, so `show` has to come after it.
    // The concrete type is returned so that a test can create and keep a control in one
    // expression.
    controle->setParent(&w);
    controle->show();
    return controle;
  }
};

// Qt owns and caches the returned interface, so callers must not delete it. The tests ask again
// for each check instead of keeping the pointer, which matters where a control is destroyed in
// mid-test.
QAccessibleInterface* no(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }

TEST(KitToque, CaixaMinimaSomAcaoEAcessibilidade) {
  JanelaKitControles j;
  QStringList eventos;
  // The sound listener and `aoTocar` write to the same list, so one comparison checks both that
  // they happen and that the sound comes before the action.
  apoio::OuvidoSom som(&eventos);
  auto* t = j.por(new ToqueVorane(new IconeVorane({.glifo = Gx::sino, .tamanho = 16}),
                                  {.aoTocar = [&] { eventos << "acao"; }, .rotulo = "Avisos", .dica = "Ver avisos", .selecionado = true}));
  EXPECT_GE(t->minimumSize().width(), 44);
  EXPECT_GE(t->minimumSize().height(), 44);
  EXPECT_EQ(t->toolTip(), QStringLiteral("Ver avisos"));
  // The whole box takes taps, also away from the content.
  t->resize(60, 60);
  apoio::tocar(t, QPoint(2, 2));
  EXPECT_EQ(eventos, (QStringList{"som:sfx_clique.ogg", "acao"}));
  EXPECT_EQ(no(t)->role(), QAccessible::Button);
  EXPECT_EQ(no(t)->text(QAccessible::Name), QStringLiteral("Avisos"));
  EXPECT_TRUE(no(t)->state().selected);
  EXPECT_FALSE(no(t)->state().disabled);

  // `definir` replaces the whole parameter set: fields left out fall back to their defaults. Here
  // that drops `aoTocar`, which turns the control into a disabled one that takes no focus.
  t->definir({.rotulo = "Avisos"});
  apoio::tocar(t);
  EXPECT_EQ(som.toques(), 1) << "without an action a tap does nothing";
  EXPECT_TRUE(no(t)->state().disabled);
  EXPECT_EQ(t->focusPolicy(), Qt::NoFocus);
}

TEST(KitToque, LinkEIconeToqueSemAcaoFicamApagados) {
  JanelaKitControles j;
  apoio::OuvidoSom som;
  auto* link = j.por(new LinkVorane("Esqueci a senha"));
  EXPECT_EQ(link->corTexto(), cor(cores::textoApagado));
  EXPECT_TRUE(no(link)->state().disabled);
  EXPECT_EQ(no(link)->text(QAccessible::Name), QStringLiteral("Esqueci a senha"));
  // Both controls are tapped while they have no action; the zero count further down covers the two
  // taps together.
  apoio::tocar(link);

  auto* icone = j.por(new IconeToque(Gx::fechar, {.rotulo = "Fechar", .cor = cor(cores::acento)}));
  EXPECT_EQ(icone->corGlifo(), cor(cores::textoApagado));
  EXPECT_DOUBLE_EQ(icone->opacidadeGlifo(), 0.5);
  EXPECT_TRUE(no(icone)->state().disabled);
  EXPECT_EQ(icone->toolTip(), QStringLiteral("Fechar"));
  EXPECT_GE(icone->minimumSize().width(), 48);
  apoio::tocar(icone);
  EXPECT_EQ(som.toques(), 0);

  int n = 0;
  // Giving an action through `definir` is enough to enable an existing control: the colour goes
  // from muted to accent and the glyph from half to full opacity, without building a new one.
  link->definir("Esqueci a senha", {.aoTocar = [&] { ++n; }});
  icone->definir({.aoTocar = [&] { ++n; }, .rotulo = "Fechar", .cor = cor(cores::acento)});
  EXPECT_EQ(link->corTexto(), cor(cores::acento));
  EXPECT_EQ(icone->corGlifo(), cor(cores::acento));
  EXPECT_DOUBLE_EQ(icone->opacidadeGlifo(), 1.0);
  apoio::tocar(link);
  apoio::tocar(icone);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(som.toques(), 2);

  // An element given instead of a glyph is shown unchanged.
  auto* elemento = new QWidget;
  auto* comElemento = j.por(new IconeToque(elemento, {.aoTocar = [] {}}));
  EXPECT_EQ(comElemento->filho(), elemento);
  EXPECT_FALSE(comElemento->glifo().has_value());
}

TEST(KitToque, OpcaoInformaSelecaoETocaComTeclado) {
  JanelaKitControles j;
  apoio::OuvidoSom som;
  int n = 0;
  auto* opcao = j.por(new OpcaoVorane("5 CONTRA 5", {.selecionada = true, .aoTocar = [&] { ++n; }}));
  EXPECT_TRUE(no(opcao)->state().selected);
  opcao->setFocus(Qt::TabFocusReason);
  // Space runs the same callback as a tap, but only on the focused widget, hence the `setFocus`
  // first.
  QTest::keyClick(opcao, Qt::Key_Space);
  EXPECT_EQ(n, 1);
  // `selecionada` is left out and so returns to false; the selection lives in the parameters and
  // is not remembered from the earlier call.
  opcao->definir("5 CONTRA 5", {.aoTocar = [&] { ++n; }});
  EXPECT_FALSE(no(opcao)->state().selected);
}

// The switch does not own its value: a tap hands the opposite of `valor` to `aoMudar`, and the
// display changes only when the caller answers with `definirValor` or `definir`.
TEST(KitAlternador, ToqueRelataOOpostoSemMudarSozinho) {
  JanelaKitControles j;
  QStringList eventos;
  apoio::OuvidoSom som(&eventos);
  AlternadorVorane* sw = nullptr;
  sw = j.por(new AlternadorVorane({.valor = true, .aoMudar = [&](bool v) { eventos << (v ? "true" : "false"); }, .rotulo = "Som"}));
  EXPECT_EQ(sw->size(), QSize(60, 44));
  EXPECT_DOUBLE_EQ(sw->posicao(), 1.0);
  EXPECT_EQ(no(sw)->role(), QAccessible::CheckBox);
  EXPECT_TRUE(no(sw)->state().checked);
  EXPECT_EQ(no(sw)->text(QAccessible::Name), QStringLiteral("Som"));

  apoio::tocar(sw);
  EXPECT_EQ(eventos, (QStringList{"som:sfx_clique.ogg", "false"}));
  EXPECT_TRUE(sw->params().valor) << "the caller sets the new value";
  EXPECT_DOUBLE_EQ(sw->posicao(), 1.0);

  // The caller rebuilds it: the thumb moves over 160 ms.
  sw->definirValor(false);
  EXPECT_GT(sw->posicao(), 0.0);
  EXPECT_TRUE(apoio::esperarAte([&] { return sw->posicao() == 0.0; }, 2s));
  EXPECT_FALSE(no(sw)->state().checked);
  {
    // The guard lives only in this block. With animations off the thumb must be at its end as soon
    // as `definirValor` returns, without running the event loop.
    apoio::SemAnimacoes semMovimento;
    sw->definirValor(true);
    EXPECT_DOUBLE_EQ(sw->posicao(), 1.0);
  }

  sw->setFocus(Qt::TabFocusReason);
  QTest::keyClick(sw, Qt::Key_Space);
  // The value was set back to true just above, so Space reports false again; the keyboard follows
  // the same rule of reporting the opposite.
  EXPECT_EQ(eventos.last(), QStringLiteral("false"));

  sw->definir({.valor = true});
  const int antes = eventos.size();
  apoio::tocar(sw);
  EXPECT_EQ(eventos.size(), antes) << "without aoMudar it ignores taps";
}

TEST(KitMarcador, ToqueNaLinhaInteiraAlterna) {
  JanelaKitControles j;
  apoio::OuvidoSom som;
  std::vector<bool> valores;
  auto* rotulo = new TextoVorane("Lembrar de mim", tema::corpoEstilo(14));
  auto* m = j.por(new MarcadorVorane(rotulo, {.valor = false, .aoMudar = [&](bool v) { valores.push_back(v); }}));
  m->resize(300, 44);
  // The tap lands on the label, a child widget, and must still reach the row. The next one hits
  // the row itself at its left end.
  apoio::tocar(rotulo);
  apoio::tocar(m, QPoint(20, 22));
  // Two taps give true twice, not true and then false: the callback only records and never calls
  // `definirValor`, so `valor` is still false at the second tap.
  EXPECT_EQ(valores, (std::vector<bool>{true, true}));
  EXPECT_EQ(som.toques(), 2);
  EXPECT_EQ(no(m)->role(), QAccessible::CheckBox);
  EXPECT_FALSE(no(m)->state().checked);
  // No name was passed in the parameters; the accessible name comes from the text of the label
  // widget.
  EXPECT_EQ(no(m)->text(QAccessible::Name), QStringLiteral("Lembrar de mim"));
  apoio::SemAnimacoes semMovimento;
  m->definirValor(true);
  EXPECT_TRUE(no(m)->state().checked);
  EXPECT_DOUBLE_EQ(m->posicao(), 1.0);
  m->setFocus(Qt::TabFocusReason);
  QTest::keyClick(m, Qt::Key_Space);
  EXPECT_EQ(valores.back(), false);
}

// The starting value 1.4 is clamped to the maximum 1. The track ends 20 px before the right edge,
// so at width 240 the thumb centre is at x = 220. Correcting the value must not call `aoMudar`,
// since the user did nothing.
TEST(KitDeslizante, ValorForaDaFaixaFicaNaPontaSemRelatar) {
  JanelaKitControles j;
  int relatos = 0;
  auto* d = j.por(new DeslizanteVorane({.valor = 1.4, .minimo = 0, .maximo = 1, .aoMudar = [&](double) { ++relatos; }}));
  d->resize(240, 44);
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(d->valorMostrado(), 1.0);
  EXPECT_DOUBLE_EQ(d->centroPolegar().x(), 240 - 20.0);
  EXPECT_EQ(relatos, 0);
}

TEST(KitDeslizante, ArrastarRelataCadaMudancaEOFim) {
  JanelaKitControles j;
  apoio::OuvidoSom som;
  std::vector<double> mudancas, fins;
  // Declared before the control is built because the callback captures the variable by reference
  // and calls `definirValor` through it; by the time a drag runs the callback, the pointer is set.
  DeslizanteVorane* d = nullptr;
  d = j.por(new DeslizanteVorane({.valor = 0,
                                  .aoMudar = [&](double v) {
                                    mudancas.push_back(v);
                                    d->definirValor(v);
                                  },
                                  .aoFinalizar = [&](double v) { fins.push_back(v); },
                                  .rotulo = "Volume"}));
  d->resize(220, 44);  // track from 20 to 200
  QTest::mousePress(d, Qt::LeftButton, Qt::NoModifier, QPoint(20, 22));
  QTest::mouseMove(d, QPoint(65, 22));
  QTest::mouseMove(d, QPoint(110, 22));
  QTest::mouseMove(d, QPoint(110, 30));  // same value: not reported again
  QTest::mouseRelease(d, Qt::LeftButton, Qt::NoModifier, QPoint(155, 22));
  // The track is 180 px long, so x = 65 gives 45 / 180 = 0.25, 110 gives 0.5 and 155 gives 0.75.
  // The press reports 0.0 although the value was already 0, and the release reports its own new
  // position. ASSERT, because the lines below index the vector.
  ASSERT_EQ(mudancas.size(), 4u);
  EXPECT_DOUBLE_EQ(mudancas[0], 0.0);
  EXPECT_DOUBLE_EQ(mudancas[1], 0.25);
  EXPECT_DOUBLE_EQ(mudancas[2], 0.5);
  EXPECT_DOUBLE_EQ(mudancas[3], 0.75);
  EXPECT_EQ(fins, (std::vector<double>{0.75}));
  EXPECT_DOUBLE_EQ(d->valorMostrado(), 0.75);
  EXPECT_FALSE(d->arrastando());
  EXPECT_EQ(som.toques(), 0) << "a drag is not a tap";

  // Beyond the ends the value stays in the range.
  mudancas.clear();
  // Both points lie past the right end of the track and give 1.0. The press reports it; the
  // release repeats the same value and so adds no second entry.
  QTest::mousePress(d, Qt::LeftButton, Qt::NoModifier, QPoint(219, 22));
  QTest::mouseRelease(d, Qt::LeftButton, Qt::NoModifier, QPoint(500, 22));
  EXPECT_EQ(mudancas, (std::vector<double>{1.0}));
}

// Five divisions over 0 to 10 make steps of 2. The press at x = 90 is 70 / 180 of the track, about
// 3.9, which snaps to 4. The starting value 0.5 lies between two steps.
TEST(KitDeslizante, DivisoesEFlechasDoTeclado) {
  JanelaKitControles j;
  std::vector<double> mudancas, fins;
  DeslizanteVorane* d = nullptr;
  d = j.por(new DeslizanteVorane({.valor = 0.5,
                                  .minimo = 0,
                                  .maximo = 10,
                                  .aoMudar = [&](double v) {
                                    mudancas.push_back(v);
                                    d->definirValor(v);
                                  },
                                  .aoFinalizar = [&](double v) { fins.push_back(v); },
                                  .divisoes = 5}));
  d->resize(220, 44);
  QTest::mousePress(d, Qt::LeftButton, Qt::NoModifier, QPoint(20 + 70, 22));  // 3.9 → 4
  QTest::mouseRelease(d, Qt::LeftButton, Qt::NoModifier, QPoint(20 + 70, 22));
  EXPECT_EQ(mudancas, (std::vector<double>{4.0}));
  mudancas.clear();
  fins.clear();
  d->setFocus(Qt::TabFocusReason);
  QTest::keyClick(d, Qt::Key_Right);
  QTest::keyClick(d, Qt::Key_Right);
  QTest::keyClick(d, Qt::Key_Right);  // already at the end: nothing
  QTest::keyClick(d, Qt::Key_Home);
  // From 4 each Right adds one step of 2, giving 6, 8 and 10, and Home goes to the minimum.
  EXPECT_EQ(mudancas, (std::vector<double>{6.0, 8.0, 10.0, 0.0}));
  // A key press is a complete gesture: it calls `aoFinalizar` with the same value as `aoMudar`,
  // whereas a drag finishes only once, on release.
  EXPECT_EQ(fins, mudancas);

  d->definir({.valor = 3});
  QTest::keyClick(d, Qt::Key_Right);
  QTest::mouseClick(d, Qt::LeftButton, Qt::NoModifier, QPoint(150, 22));
  EXPECT_EQ(mudancas.size(), 4u) << "without aoMudar it is disabled";
  EXPECT_TRUE(no(d)->state().disabled);
}

TEST(KitLinha, TituloSubtituloToqueEAcessibilidade) {
  JanelaKitControles j;
  apoio::OuvidoSom som;
  int n = 0;
  auto* sub = j.por(new LinhaVorane({.titulo = "Som", .subtitulo = "", .icone = Gx::som, .aoTocar = [&] { ++n; }}));
  // The row's height depends on its width and no layout manages it here, so the test has to ask
  // `heightForWidth` and apply the result itself.
  sub->resize(320, sub->heightForWidth(320));
  EXPECT_TRUE(sub->linhasSubtitulo().empty()) << "an empty subtitle shows no second line";
  EXPECT_EQ(sub->linhasTitulo(), (std::vector<QString>{"Som"}));
  EXPECT_EQ(sub->height(), 52);
  apoio::tocar(sub);
  sub->setFocus(Qt::TabFocusReason);
  // Return acts like a tap, sound included, which is why both counters reach 2.
  QTest::keyClick(sub, Qt::Key_Return);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(som.toques(), 2);
  EXPECT_EQ(no(sub)->role(), QAccessible::Button);
  EXPECT_FALSE(no(sub)->state().selected);

  auto* longa = j.por(new LinhaVorane({.titulo = "Um título muito comprido que não cabe de jeito nenhum em duas linhas desta largura",
                                       .subtitulo = "Segunda linha",
                                       .selecionada = true,
                                       .compacta = true}));
  longa->resize(220, longa->heightForWidth(220));
  // The title is cut to two lines with an ellipsis at the end of the second. ASSERT protects the
  // `[1]` access that follows.
  ASSERT_EQ(longa->linhasTitulo().size(), 2u);
  EXPECT_TRUE(longa->linhasTitulo()[1].endsWith(QChar(0x2026)));
  EXPECT_EQ(longa->linhasSubtitulo(), (std::vector<QString>{"Segunda linha"}));
  // 44 is the height of a compact row with a single short title, as the row `compacta` below
  // shows; more lines make the row grow.
  EXPECT_GT(longa->height(), 44);
  apoio::tocar(longa);
  EXPECT_EQ(som.toques(), 2) << "without aoTocar no reaction";
  // A row without `aoTocar` is announced as a list item and stays enabled, unlike `ToqueVorane`,
  // which is disabled without an action. The accessible name is the full title even when the
  // screen shows it cut.
  EXPECT_EQ(no(longa)->role(), QAccessible::ListItem);
  EXPECT_EQ(no(longa)->text(QAccessible::Name), longa->params().titulo);
  EXPECT_FALSE(no(longa)->state().disabled);

  auto* compacta = j.por(new LinhaVorane({.titulo = "Curta", .compacta = true}));
  EXPECT_EQ(compacta->heightForWidth(300), 44);

  // The trailing element belongs to the row and goes when it is replaced.
  auto* fim = new AlternadorVorane({.valor = true, .aoMudar = [](bool) {}});
  auto* comFim = j.por(new LinhaVorane({.titulo = "Música", .direita = fim}));
  EXPECT_EQ(fim->parentWidget(), comFim);
  // `QPointer` turns null when the object is destroyed. It is checked without running the event
  // loop, so `definir` must delete the old trailing widget before it returns, and `fim` must not
  // be used after that.
  QPointer<QWidget> vivo(fim);
  comFim->definir({.titulo = "Música"});
  EXPECT_TRUE(vivo.isNull());
}

using Linguas = std::vector<std::pair<QString, QString>>;
// The order counts: the first entry is the label shown for an unknown value, and the arrow keys
// move through the list in this order.
const Linguas linguas{{"pt", "Português"}, {"en", "English"}, {"ja", "日本語"}};

// The accessible name joins `rotulo` and the current label; without `rotulo` it is the label
// alone. The value "es" is not among the options, so "Português", the first one, is shown.
TEST(KitSeletor, RotuloDoValorOuDaPrimeiraOpcao) {
  const SeletorVorane<QString> achado({.valor = "en", .opcoes = linguas, .rotulo = "Idioma"});
  EXPECT_EQ(achado.rotuloAtual(), QStringLiteral("English"));
  auto* i = no(const_cast<SeletorVorane<QString>*>(&achado));
  EXPECT_EQ(i->text(QAccessible::Name), QStringLiteral("Idioma English"));
  EXPECT_TRUE(i->state().disabled) << "without aoMudar it cannot be opened";
  const SeletorVorane<QString> fora({.valor = "es", .opcoes = linguas});
  EXPECT_EQ(fora.rotuloAtual(), QStringLiteral("Português"));
  EXPECT_EQ(no(const_cast<SeletorVorane<QString>*>(&fora))->text(QAccessible::Name), QStringLiteral("Português"));
}

TEST(KitSeletor, FlechasEscolhemAVizinhaSemAbrir) {
  JanelaKitControles j;
  QStringList mudou;
  SeletorVorane<QString>* s = nullptr;
  s = j.por(new SeletorVorane<QString>({.valor = "pt", .opcoes = linguas, .aoMudar = [&](const QString& v) {
                                          mudou << v;
                                          // Each arrow key starts from the current value, so the
                                          // callback must store the new one. Without this line the
                                          // second Down would start from "pt" again and report
                                          // "en" once more.
                                          s->definirValor(v);
                                        }}));
  s->setFocus(Qt::TabFocusReason);
  QTest::keyClick(s, Qt::Key_Down);
  QTest::keyClick(s, Qt::Key_Down);
  QTest::keyClick(s, Qt::Key_Down);  // already the last
  QTest::keyClick(s, Qt::Key_Up);
  // The path is pt, en, ja, then a Down that reports nothing because there is no wrap-around, then
  // Up back to en.
  EXPECT_EQ(mudou, (QStringList{"en", "ja", "en"}));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST(KitCampo, DecoracaoDoCampo) {
  const DecoracaoCampo d = controles::campoVorane("E-mail");
  EXPECT_EQ(d.rotulo, QStringLiteral("E-mail"));
  EXPECT_DOUBLE_EQ(d.estiloRotulo.tamanho, 14);
  EXPECT_EQ(d.estiloRotulo.cor, cor(cores::textoApagado));
  EXPECT_DOUBLE_EQ(d.estiloContador.tamanho, 11);
  EXPECT_EQ(d.fundo, cor(cores::campo));
  EXPECT_EQ(d.borda, cor(cores::borda));
  EXPECT_DOUBLE_EQ(d.larguraBorda, 1);
  EXPECT_EQ(d.bordaFoco, cor(cores::acento));
  EXPECT_DOUBLE_EQ(d.larguraBordaFoco, 2);

  JanelaKitControles j;
  auto* campo = j.por(new CampoVorane(d));
  // Focus goes to the inner editor, and the outer field must reflect it through `focado`, which is
  // what the focus border depends on being known.
  campo->editor()->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(campo->focado());
  QTest::keyClicks(campo->editor(), "ana@exemplo.com");
  EXPECT_EQ(campo->editor()->text(), QStringLiteral("ana@exemplo.com"));
  // A maximum length brings the counter row under the field.
  const int semContador = campo->height();
  campo->definirMaximo(16);
  EXPECT_GT(campo->height(), semContador);
  EXPECT_EQ(campo->editor()->text(), QStringLiteral("ana@exemplo.com"));
  QTest::keyClicks(campo->editor(), "xyz");
  // The address has 15 characters, so with a limit of 16 only the "x" of "xyz" fits. Setting the
  // limit left the existing text whole.
  EXPECT_EQ(campo->editor()->text().size(), 16);
}

TEST(KitCampo, SenhaEscondidaAteTocarNoOlho) {
  JanelaKitControles j;
  apoio::OuvidoSom som;
  auto* campo = j.por(new CampoSenhaVorane({.rotulo = "Senha", .dicasPreenchimento = {"password"}}));
  campo->resize(300, campo->sizeHint().height());
  // The expected labels are looked up by key for this widget, so the checks do not depend on the
  // wording of one language.
  const Textos tx = Textos::de(campo);
  EXPECT_FALSE(campo->visivel());
  EXPECT_EQ(campo->editor()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(campo->alternar()->glifo(), Gx::olho);
  EXPECT_DOUBLE_EQ(campo->alternar()->paramsIcone().tamanho, 22);
  EXPECT_EQ(campo->alternar()->paramsIcone().rotulo, tx.t("mostrar_senha"));
  EXPECT_EQ(campo->alternar()->paramsIcone().cor, cor(cores::acento));
  EXPECT_EQ(campo->editor()->property("dicasPreenchimento").toStringList(), QStringList{"password"});
  // The input method is told that the text is sensitive only while it is hidden; the same flag has
  // to be gone once the password is shown.
  EXPECT_TRUE(campo->editor()->inputMethodHints() & Qt::ImhSensitiveData);

  campo->editor()->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(campo->editor(), "abc1");
  EXPECT_EQ(campo->editor()->text(), QStringLiteral("abc1"));
  // `text` returns the real content while `displayText` returns what is drawn, one bullet for each
  // of the four characters.
  EXPECT_EQ(campo->editor()->displayText(), QString::fromUtf8("••••"));

  apoio::tocar(campo->alternar());
  EXPECT_EQ(som.toques(), 1);
  EXPECT_TRUE(campo->visivel());
  EXPECT_EQ(campo->editor()->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(campo->editor()->displayText(), QStringLiteral("abc1"));
  // Showing the password swaps the button's glyph, size and label together, so the button
  // describes what the next tap will do.
  EXPECT_EQ(campo->alternar()->glifo(), Gx::fechar);
  EXPECT_DOUBLE_EQ(campo->alternar()->paramsIcone().tamanho, 16);
  EXPECT_EQ(campo->alternar()->paramsIcone().rotulo, tx.t("ocultar_senha"));
  EXPECT_FALSE(campo->editor()->inputMethodHints() & Qt::ImhSensitiveData);

  // Moves the focus from the editor to the button, so that Space works the toggle instead of being
  // typed into the password.
  campo->alternar()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(campo->alternar(), Qt::Key_Space);
  EXPECT_FALSE(campo->visivel());
  EXPECT_EQ(campo->editor()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(campo->editor()->text(), QStringLiteral("abc1")) << "the text stays";
}

}  // namespace
