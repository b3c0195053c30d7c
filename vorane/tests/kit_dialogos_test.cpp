// The kit's dialogs driven offscreen over a navigator: the question, the choice panel, the
// anchored menu, the yes/no confirmation, the prismas confirmation and the selector that opens
// the two choices.
#include "ui/kit/dialogos.hpp"

#include "src/l10n/textos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"

#include <QApplication>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using apoio::executar;
namespace cores = tema::cores;

// A navigator in a window with a first page to open dialogs from, in Portuguese.
struct PalcoKitDialogos {
  // Declared before the navigator, so it is built first and destroyed last: the guard is in force
  // for the whole life of `nav` and of the dialogs opened on it.
  apoio::SemAnimacoes semMovimento;
  Navegador nav;
  QWidget* pagina = new QWidget;
  // The pending result of the first push. No test awaits it; it is held here and, being declared
  // after `nav`, is destroyed before it.
  QCoro::Task<std::optional<std::any>> primeira;

  // Leaves the navigator with exactly one route. The tests count on that: a size of 1 means that
  // no dialog is open.
  PalcoKitDialogos() {
    // Set before the first push, so that the page and later dialogs are built under this locale.
    // The expected "1.200" and "Faltam 200 Prismas" depend on it.
    nav.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    nav.resize(800, 600);
    nav.show();
    nav.activateWindow();
    // Qt gives keyboard focus to widgets of the active window, so the tests that check
    // `hasFocus()` or send keys need this wait to succeed.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&nav));
    // The page is pushed without a transition, then the short spin below lets the event loop
    // handle the push before a test opens something on it.
    primeira = nav.empurrar(std::make_unique<RotaPagina>(pagina, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    apoio::girar(10ms);
  }

  // The dialog on top, once it has been laid out.
  Rota* dialogo() {
    // Spins the event loop first, because a dialog call returns its task before the panel has been
    // laid out. Sizes and positions read right after the call would be too early.
    apoio::girar(20ms);
    // The first page counts as one route, so a dialog is there from two routes up. Without one
    // this gives null, which the tests check with ASSERT_NE before using the panel.
    return nav.rotas().size() > 1 ? nav.topo() : nullptr;
  }
  // Gathers the widgets of type `W` under the top route, or an empty list when no dialog is open.
  // It goes through `dialogo()`, so it also waits for the layout, and the list is a snapshot that
  // does not follow later changes.
  template <typename W>
  QList<W*> noDialogo() {
    Rota* d = dialogo();
    return d ? d->findChildren<W*>() : QList<W*>{};
  }
  // Escape where the keyboard focus is.
  void esc() { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &nav, Qt::Key_Escape); }
  // A tap on the barrier, away from the dialog.
  void tocarBarreira() { apoio::tocar(nav.topo(), QPoint(3, 3)); }
  // The box of `w` in the navigator's coordinates.
  QRect caixa(const QWidget* w) const { return QRect(w->mapTo(&nav, QPoint(0, 0)), w->size()); }
};

// Texts in the same language as the stage's navigator, used to work out the expected labels from
// their keys instead of repeating the wording.
const Textos pt(QStringLiteral("pt"));

// ---- Question ----

TEST(KitDialogos, PerguntaDaOValorDoBotaoENadaQuandoFechada) {
  PalcoKitDialogos p;
  using R = controles::RespostaPergunta<QString>;
  const std::vector<R> respostas{{"atacar", "Atacar!", EstiloBotao::primario}, {"recuar", "Recuar!", EstiloBotao::secundario}};

  // The call returns with the question still open. The task stays in `t` while the test presses
  // buttons, and `executar` collects the answer at the end.
  auto t = controles::perguntarVorane<QString>(p.pagina, respostas, "Qual sinal?", "Sinais");
  const auto botoes = p.noDialogo<BotaoVorane>();
  ASSERT_EQ(botoes.size(), 2);
  EXPECT_EQ(botoes[0]->params().rotulo, QStringLiteral("Atacar!"));
  EXPECT_EQ(botoes[1]->params().estilo, EstiloBotao::secundario);
  // The parameter keeps the label as it was given; the text on the button is its upper-case form.
  EXPECT_EQ(botoes[0]->textoRotulo(), QStringLiteral("ATACAR!"));
  ASSERT_EQ(p.noDialogo<CabecalhoPainel>().size(), 1);
  EXPECT_EQ(p.noDialogo<CabecalhoPainel>()[0]->titulo()->texto(), QStringLiteral("SINAIS"));
  EXPECT_EQ(p.dialogo()->conteudo()->width(), 480) << "the panel's full width";
  EXPECT_EQ(p.caixa(botoes[0]).y(), p.caixa(botoes[1]).y()) << "both fit on one line";
  EXPECT_LT(p.caixa(botoes[0]).x(), p.caixa(botoes[1]).x());
  // The question text scrolls on the panel plate: nothing in its scroll area paints a background.
  const auto areas = p.noDialogo<QScrollArea>();
  ASSERT_FALSE(areas.empty());
  for (const QScrollArea* a : areas) {
    EXPECT_FALSE(a->widget()->autoFillBackground());
    EXPECT_FALSE(a->viewport()->autoFillBackground());
  }
  apoio::tocar(botoes[1]);
  // Both presses come before the task is collected. The answer must stay that of the first one,
  // "recuar", and the second press must not replace it.
  apoio::tocar(botoes[0]);  // the first press already closed it
  EXPECT_EQ(executar(std::move(t)), std::optional<QString>("recuar"));
  // Back to the first page alone: the answer also removed the dialog's route.
  EXPECT_EQ(p.nav.rotas().size(), 1u);

  // The barrier, the close glyph and Escape all give none.
  for (int modo = 0; modo < 3; ++modo) {
    auto f = controles::perguntarVorane<QString>(p.pagina, respostas, "", "Sinais");
    // Besides checking that the dialog opened, this call waits for its layout, so the barrier, the
    // glyph and the focus are in place for the way of closing under test.
    ASSERT_NE(p.dialogo(), nullptr);
    if (modo == 0) p.tocarBarreira();
    if (modo == 1) apoio::tocar(p.noDialogo<CabecalhoPainel>()[0]->fechar());
    if (modo == 2) p.esc();
    EXPECT_EQ(executar(std::move(f)), std::nullopt) << modo;
  }
}

TEST(KitDialogos, PerguntaComBotoesLargosQuebraALinhaAlinhadaAoFim) {
  // The three labels together are wider than the panel, so the buttons have to wrap. The test
  // rebuilds the lines from the button boxes and checks the alignment and gaps without fixing how
  // many fit on a line.
  PalcoKitDialogos p;
  using R = controles::RespostaPergunta<int>;
  auto t = controles::perguntarVorane<int>(p.pagina,
                                           {R{1, "Uma resposta bastante comprida", EstiloBotao::secundario},
                                            R{2, "Outra resposta bem comprida", EstiloBotao::secundario},
                                            R{3, "A terceira resposta longa", EstiloBotao::primario}},
                                           "Corpo", "Pergunta");
  const auto b = p.noDialogo<BotaoVorane>();
  ASSERT_EQ(b.size(), 3);
  // Group the buttons into lines by their top; the order stays the given one.
  const int fim = p.caixa(p.dialogo()->conteudo()).right() - 16;  // the panel's inner right edge
  std::vector<std::vector<QRect>> linhas;
  for (auto* botao : b) {
    const QRect r = p.caixa(botao);
    // A button whose top is lower than that of the current line starts a new line. Any other one
    // must share that top exactly, so a button placed higher than its predecessor fails too.
    if (linhas.empty() || r.y() > linhas.back().front().y()) linhas.push_back({});
    else EXPECT_EQ(r.y(), linhas.back().front().y());
    linhas.back().push_back(r);
  }
  ASSERT_GE(linhas.size(), 2u) << "too wide for one line: they wrap";
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    // Both sides are QRect right edges, which name the last column inside the box, so they compare
    // without a correction.
    EXPECT_EQ(linhas[i].back().right(), fim) << "line " << i << " ends at the right";
    // The extra 1 is there because `right()` is the last column inside the box: a button ending at
    // 99 followed by one starting at 110 leaves 110 - 99 - 1 = 10 pixels.
    for (std::size_t j = 1; j < linhas[i].size(); ++j) EXPECT_EQ(linhas[i][j].left() - linhas[i][j - 1].right() - 1, 10);
    if (i > 0) {
      EXPECT_EQ(linhas[i].front().top() - linhas[i - 1].front().bottom() - 1, 8) << "8 between lines";
    }
  }
  apoio::tocar(b[2]);
  EXPECT_EQ(executar(std::move(t)), std::optional<int>(3));
}

// The confirmation shows its whole question when the screen has room for it, and scrolls it
// only on a screen too short, with the buttons still on the panel.
TEST(KitDialogos, ConfirmarMostraAPerguntaInteiraERolaSoSemEspaco) {
  PalcoKitDialogos p;
  // Long enough to need several lines at the panel's width. The check on `diagramar` below makes
  // sure of it, since a one-line text would fit without proving anything.
  const QString regras = QStringLiteral(
      "Respeite os jogadores. Não envie ofensas, ódio, assédio, links, contatos nem dados pessoais. Denuncie mensagens "
      "e bloqueie quem incomoda pelo perfil. Denúncias são revisadas pela equipe e podem levar a silenciamento.");
  auto t = componentes::confirmar(p.pagina, regras, QStringLiteral("Comunidade"), {.sim = QStringLiteral("Aceitar")});
  ASSERT_NE(p.dialogo(), nullptr);
  const auto areas = p.noDialogo<QScrollArea>();
  ASSERT_EQ(areas.size(), 1);
  const QScrollArea* area = areas[0];
  // The text widget is itself the content of the scroll area, so its width is the one at which the
  // question is really wrapped.
  const auto* pergunta = qobject_cast<const TextoVorane*>(area->widget());
  ASSERT_NE(pergunta, nullptr);
  EXPECT_GE(tema::diagramar(pergunta->estilo(), regras, pergunta->width()).size(), 3u);
  // A scroll bar whose maximum is 0 has nowhere to go, which means that the content fits in the
  // viewport.
  EXPECT_EQ(area->verticalScrollBar()->maximum(), 0) << "the whole question in view";
  EXPECT_GE(area->viewport()->height(), pergunta->heightForWidth(pergunta->width()));

  // Shrinks the window with the dialog open. The same `area` is checked again after the spin, so
  // the panel has to adapt in place.
  p.nav.resize(800, 230);
  apoio::girar(20ms);
  EXPECT_GT(area->verticalScrollBar()->maximum(), 0) << "too short a screen: it scrolls";
  const QRect painel = p.caixa(p.dialogo()->conteudo());
  for (const BotaoVorane* b : p.noDialogo<BotaoVorane>()) EXPECT_TRUE(painel.contains(p.caixa(b))) << b->textoRotulo().toStdString();
  // Finds the accepting button by its label rather than by its position. The list is a temporary
  // that lives until the loop ends, so closing the dialog during the press does not change what is
  // being walked.
  for (const BotaoVorane* b : p.noDialogo<BotaoVorane>())
    if (b->params().rotulo == QStringLiteral("Aceitar")) apoio::tocar(const_cast<BotaoVorane*>(b));
  EXPECT_TRUE(executar(std::move(t)));
}

// ---- Choice panel ----

using Opcoes = std::vector<std::pair<QString, QString>>;
const Opcoes linguasKitDialogos{{"pt", "Português"}, {"en", "English"}, {"ja", "日本語"}};

TEST(KitDialogos, EscolhaMarcaOAtualEDevolveOValorTocado) {
  PalcoKitDialogos p;
  // The current value "en" is the second option, so index 1 is the row that has to be marked
  // below.
  auto t = controles::escolherOpcao<QString>(p.pagina, "en", linguasKitDialogos, QString("Idioma"));
  const auto linhas = p.noDialogo<LinhaVorane>();
  ASSERT_EQ(linhas.size(), 3);
  EXPECT_EQ(p.noDialogo<CabecalhoPainel>()[0]->titulo()->texto(), QStringLiteral("IDIOMA"));
  EXPECT_EQ(p.dialogo()->conteudo()->width(), 420);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(linhas[i]->params().titulo, linguasKitDialogos[static_cast<std::size_t>(i)].second);
    EXPECT_EQ(linhas[i]->params().selecionada, i == 1) << i;
    EXPECT_EQ(linhas[i]->params().direita != nullptr, i == 1) << "only the current row has the check glyph";
    EXPECT_FALSE(linhas[i]->params().compacta);
  }
  auto* check = qobject_cast<IconeVorane*>(linhas[1]->params().direita);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->params().glifo, Gx::check);
  EXPECT_EQ(check->params().tamanho, 24);
  EXPECT_EQ(check->params().cor, QColor::fromRgba(cores::acento));
  apoio::tocar(linhas[2]);
  const auto r = executar(std::move(t));
  // A choice comes back wrapped in an optional: the outer level tells whether something was
  // chosen, and `valor` holds what it was.
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->valor, QStringLiteral("ja"));

  // Without a title: no header, the list starts at the panel's inner top.
  auto semTitulo = controles::escolherOpcao<QString>(p.pagina, "es", linguasKitDialogos, std::nullopt);
  // The current value here is "es", which is not among the options. The list must open all the
  // same, with no row marked.
  const auto l2 = p.noDialogo<LinhaVorane>();
  ASSERT_EQ(l2.size(), 3);
  EXPECT_TRUE(p.noDialogo<CabecalhoPainel>().isEmpty());
  EXPECT_TRUE(p.noDialogo<IconeToque>().isEmpty()) << "no close glyph";
  EXPECT_EQ(p.caixa(l2[0]).y() - p.caixa(p.dialogo()->conteudo()).y(), 10);
  for (auto* l : l2) EXPECT_FALSE(l->params().selecionada) << "the current value matches no option";
  p.tocarBarreira();
  EXPECT_EQ(executar(std::move(semTitulo)), std::nullopt);
}

TEST(KitDialogos, EscolherUmValorVazioNaoEFecharSemEscolha) {
  PalcoKitDialogos p;
  using Talvez = std::optional<QString>;
  // The first option's value is itself an empty optional, and the last two options share the value
  // "a". This separates choosing "nothing" from dismissing the panel, and shows what happens with
  // duplicates.
  const std::vector<std::pair<Talvez, QString>> opcoes{{std::nullopt, "Nenhum"}, {Talvez("a"), "A"}, {Talvez("a"), "A de novo"}};
  auto t = controles::escolherOpcao<Talvez>(p.pagina, Talvez("a"), opcoes, std::nullopt);
  const auto linhas = p.noDialogo<LinhaVorane>();
  ASSERT_EQ(linhas.size(), 3);
  EXPECT_FALSE(linhas[0]->params().selecionada);
  EXPECT_TRUE(linhas[1]->params().selecionada && linhas[2]->params().selecionada) << "equal values are all marked";
  apoio::tocar(linhas[0]);
  const auto r = executar(std::move(t));
  // The outer optional has a value because a row was tapped, while the inner one is empty because
  // that row stands for no value. A dismissed panel would leave the outer one empty.
  ASSERT_TRUE(r.has_value()) << "a choice was made";
  EXPECT_EQ(r->valor, std::nullopt);
}

// ---- Anchored menu ----

TEST(KitDialogos, MenuAncoradoSobOElementoMarcaOAtualEEscolheSemSom) {
  PalcoKitDialogos p;
  // Counts the sounds from here on. The count must still be 0 after the menu has been opened and
  // an item chosen.
  apoio::OuvidoSom som;
  auto* ancora = new QWidget(p.pagina);
  // These numbers fix the menu's place: the element starts at (120, 150) and is 40 high, so the
  // menu's top left is expected at (120, 190), with the same width of 220.
  ancora->setGeometry(120, 150, 220, 40);
  ancora->show();
  auto t = controles::escolherOpcaoAncorada<QString>(ancora, linguasKitDialogos, QString("en"));
  const auto menus = p.noDialogo<MenuVorane>();
  ASSERT_EQ(menus.size(), 1);
  const QRect m = p.caixa(menus[0]);
  EXPECT_EQ(m.topLeft(), QPoint(120, 190)) << "just under the element";
  EXPECT_EQ(m.width(), 220) << "as wide as the element";
  const auto itens = menus[0]->itens();
  ASSERT_EQ(itens.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(itens[i]->height(), 48);
    EXPECT_EQ(itens[i]->rotulo(), linguasKitDialogos[i].second);
    EXPECT_EQ(itens[i]->estilo().cor, QColor::fromRgba(i == 1 ? cores::acento : cores::textoClaro)) << i;
    EXPECT_DOUBLE_EQ(itens[i]->estilo().tamanho, 13.5);
    EXPECT_EQ(itens[i]->estilo().fonte.weight(), QFont::Medium);
  }
  EXPECT_TRUE(itens[1]->hasFocus()) << "the keyboard starts on the current value";
  apoio::tocar(itens[0]);
  const auto r = executar(std::move(t));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->valor, QStringLiteral("pt"));
  EXPECT_EQ(som.toques(), 0);

  // From the keyboard: Down and Enter; Escape and the barrier give none.
  auto k = controles::escolherOpcaoAncorada<QString>(ancora, linguasKitDialogos, std::nullopt);
  // With no current value the focus starts on the first item. Down moves it to the second and
  // Enter picks that one, hence "en" as the result.
  const auto it2 = p.noDialogo<MenuVorane>()[0]->itens();
  EXPECT_TRUE(it2[0]->hasFocus());
  for (auto* i : it2) EXPECT_EQ(i->estilo().cor, QColor::fromRgba(cores::textoClaro)) << "no current value";
  QTest::keyClick(it2[0], Qt::Key_Down);
  EXPECT_TRUE(it2[1]->hasFocus());
  QTest::keyClick(it2[1], Qt::Key_Return);
  const auto rk = executar(std::move(k));
  ASSERT_TRUE(rk.has_value());
  EXPECT_EQ(rk->valor, QStringLiteral("en"));
  auto e = controles::escolherOpcaoAncorada<QString>(ancora, linguasKitDialogos, QString("pt"));
  // `dialogo()` spins the event loop, so the menu is laid out and focused before Escape is sent to
  // the focused widget.
  ASSERT_NE(p.dialogo(), nullptr);
  p.esc();
  EXPECT_EQ(executar(std::move(e)), std::nullopt);
  auto b = controles::escolherOpcaoAncorada<QString>(ancora, linguasKitDialogos, QString("pt"));
  ASSERT_NE(p.dialogo(), nullptr);
  p.tocarBarreira();
  EXPECT_EQ(executar(std::move(b)), std::nullopt);
}

TEST(KitDialogos, SemNavegadorNenhumDialogoAbre) {
  // A widget with no parent has no navigator above it. The calls must then finish by themselves
  // with the same result as a dismissal, instead of waiting for an answer that nobody can give.
  QWidget solto;
  EXPECT_EQ(executar(controles::escolherOpcaoAncorada<QString>(&solto, linguasKitDialogos, std::nullopt)), std::nullopt);
  EXPECT_EQ(executar(controles::escolherOpcao<QString>(&solto, "pt", linguasKitDialogos, std::nullopt)), std::nullopt);
  EXPECT_FALSE(executar(componentes::confirmarGastoPrismas(&solto, [] {}, "Skin", 10, 100)));
}

// ---- Prismas confirmation ----

TEST(KitDialogos, PrismasSuficientesMostramOUsoEConfirmarDaVerdadeiro) {
  PalcoKitDialogos p;
  int lojas = 0;
  // The price comes before the balance. Both are 1200 here, the edge case: a balance equal to the
  // price is enough.
  auto t = componentes::confirmarGastoPrismas(p.pagina, [&] { ++lojas; }, "Skin Aurora", 1200, 1200);
  ASSERT_NE(p.dialogo(), nullptr);
  EXPECT_EQ(p.dialogo()->conteudo()->width(), 460);
  EXPECT_EQ(p.noDialogo<CabecalhoPainel>()[0]->titulo()->texto(), pt.t("confirmar_compra").toUpper());
  // The number texts are found by object name, so these names are part of what the test relies on.
  // The dot is the Brazilian thousands separator.
  EXPECT_EQ(p.dialogo()->findChild<TextoVorane*>("preco")->texto(), QStringLiteral("1.200"));
  EXPECT_EQ(p.dialogo()->findChild<TextoVorane*>("saldo")->texto(), pt.t("saldo_x", {{"n", "1.200"}}));
  EXPECT_EQ(p.dialogo()->findChild<TextoVorane*>("faltam"), nullptr) << "not short";
  const auto b = p.noDialogo<BotaoVorane>();
  ASSERT_EQ(b.size(), 2);
  EXPECT_EQ(b[0]->params().rotulo, pt.t("cancelar"));
  EXPECT_EQ(b[0]->params().estilo, EstiloBotao::secundario);
  EXPECT_EQ(b[1]->params().rotulo, QStringLiteral("Usar 1.200 Prismas"));
  EXPECT_EQ(b[1]->params().estilo, EstiloBotao::prisma);
  apoio::tocar(b[1]);
  EXPECT_TRUE(executar(std::move(t)));
  EXPECT_EQ(lojas, 0);

  // Cancel and the barrier both give false. The shop callback must not run for them either, as the
  // counter shows at the end.
  auto c = componentes::confirmarGastoPrismas(p.pagina, [&] { ++lojas; }, "Skin Aurora", 1200, 1200);
  apoio::tocar(p.noDialogo<BotaoVorane>()[0]);
  EXPECT_FALSE(executar(std::move(c)));
  auto d = componentes::confirmarGastoPrismas(p.pagina, [&] { ++lojas; }, "Skin Aurora", 1200, 1200);
  ASSERT_NE(p.dialogo(), nullptr);
  p.tocarBarreira();
  EXPECT_FALSE(executar(std::move(d)));
  EXPECT_EQ(lojas, 0);
}

TEST(KitDialogos, PrismasEmFaltaOferecemALojaDepoisDeFechar) {
  PalcoKitDialogos p;
  // Records how many routes are open at the moment the shop callback runs. A single entry of 1
  // proves two things: it ran once, and the dialog's route was already gone.
  std::vector<std::size_t> rotasNaLoja;
  auto t = componentes::confirmarGastoPrismas(p.pagina, [&] { rotasNaLoja.push_back(p.nav.rotas().size()); }, "Passe", 1200, 1000);
  ASSERT_NE(p.dialogo(), nullptr);
  const auto* falta = p.dialogo()->findChild<TextoVorane*>("faltam");
  ASSERT_NE(falta, nullptr);
  // 1200 asked minus 1000 held leaves 200 missing.
  EXPECT_EQ(falta->texto(), QStringLiteral("Faltam 200 Prismas"));
  EXPECT_EQ(falta->estilo().cor, QColor::fromRgba(0xFFFF5D5D));
  const auto b = p.noDialogo<BotaoVorane>();
  ASSERT_EQ(b.size(), 2);
  EXPECT_EQ(b[1]->params().rotulo, pt.t("pegar_mais"));
  EXPECT_EQ(b[1]->params().estilo, EstiloBotao::prisma);
  EXPECT_NE(b[1]->params().icone, nullptr) << "the prismas icon as its glyph";
  apoio::tocar(b[1]);
  // Going to the shop is not a confirmation: the result is false although the button on the right
  // was pressed.
  EXPECT_FALSE(executar(std::move(t)));
  EXPECT_EQ(rotasNaLoja, std::vector<std::size_t>{1}) << "the shop opens once the panel is gone";
}

// ---- The selector opens them ----

TEST(KitDialogos, SeletorAbreOPainelEChamaAoMudarSoComOutroValor) {
  PalcoKitDialogos p;
  apoio::OuvidoSom som;
  QStringList mudou;
  // "es" is not an option, so the selector falls back to showing "Português" while its value stays
  // "es". Picking "pt" therefore differs from the value and has to be reported.
  auto* s = new SeletorVorane<QString>({.valor = "es", .opcoes = linguasKitDialogos, .aoMudar = [&](const QString& v) { mudou << v; }, .rotulo = "Idioma"},
                                       p.pagina);
  s->move(20, 20);
  s->show();
  // A value outside the options shows the first one; choosing that first one is a change.
  apoio::tocar(s);
  EXPECT_EQ(som.toques(), 1);
  auto linhas = p.noDialogo<LinhaVorane>();
  ASSERT_EQ(linhas.size(), 3);
  EXPECT_EQ(p.noDialogo<CabecalhoPainel>()[0]->titulo()->texto(), QStringLiteral("IDIOMA"));
  for (auto* l : linhas) EXPECT_FALSE(l->params().selecionada);
  apoio::tocar(linhas[0]);
  // The callback follows the closing of the panel through the event loop, so the test waits for
  // it, for two seconds at most, instead of checking right after the tap.
  EXPECT_TRUE(apoio::esperarAte([&] { return !mudou.isEmpty(); }, 2s));
  EXPECT_EQ(mudou, QStringList{"pt"});
  EXPECT_EQ(s->rotuloAtual(), QStringLiteral("Português"));  // the caller rebuilds it

  // Choosing the current value, or dismissing, calls nothing.
  s->definirValor("pt");
  apoio::tocar(s);
  linhas = p.noDialogo<LinhaVorane>();
  ASSERT_EQ(linhas.size(), 3);
  EXPECT_TRUE(linhas[0]->params().selecionada);
  apoio::tocar(linhas[0]);
  // Gives a mistaken callback time to arrive, since nothing can be awaited when the expected
  // outcome is that nothing happens. The list is compared at the end.
  apoio::girar(30ms);
  s->setFocus(Qt::TabFocusReason);
  QTest::keyClick(s, Qt::Key_F4);  // opens from the keyboard too
  ASSERT_NE(p.dialogo(), nullptr);
  EXPECT_TRUE(p.noDialogo<LinhaVorane>()[0]->hasFocus()) << "the keyboard starts on the current value";
  p.tocarBarreira();
  apoio::girar(30ms);
  EXPECT_EQ(mudou, QStringList{"pt"});
  EXPECT_EQ(p.nav.rotas().size(), 1u);
}

TEST(KitDialogos, SeletorAncoradoComparaComOValorDeQuandoAbriu) {
  PalcoKitDialogos p;
  QStringList mudou;
  auto* s = new SeletorVorane<QString>({.valor = "pt", .opcoes = linguasKitDialogos, .aoMudar = [&](const QString& v) { mudou << v; }, .ancorado = true},
                                       p.pagina);
  s->move(40, 60);
  s->show();
  apoio::tocar(s);
  auto menus = p.noDialogo<MenuVorane>();
  ASSERT_EQ(menus.size(), 1);
  // `bottomLeft()` is the last row inside the selector's box, so the menu starts one pixel further
  // down, touching the selector without covering it.
  EXPECT_EQ(p.caixa(menus[0]).topLeft(), p.caixa(s).bottomLeft() + QPoint(0, 1));
  s->definirValor("en");                // rebuilt while the menu is open
  apoio::tocar(menus[0]->itens()[0]);  // "pt": the value it had when it opened
  apoio::girar(30ms);
  // The comparison uses the "pt" from the opening, not the "en" set meanwhile: compared with "en",
  // this choice would have counted as a change.
  EXPECT_TRUE(mudou.isEmpty());
  apoio::tocar(s);
  menus = p.noDialogo<MenuVorane>();
  ASSERT_EQ(menus.size(), 1);
  // Opened again, the menu reads the new value, so "en", the second item, now has the accent
  // colour.
  EXPECT_EQ(menus[0]->itens()[1]->estilo().cor, QColor::fromRgba(cores::acento));
  apoio::tocar(menus[0]->itens()[2]);
  EXPECT_TRUE(apoio::esperarAte([&] { return !mudou.isEmpty(); }, 2s));
  EXPECT_EQ(mudou, QStringList{"ja"});
}

TEST(KitDialogos, SeletorDestruidoComOPainelAbertoNaoChamaNada) {
  PalcoKitDialogos p;
  QStringList mudou;
  auto* s = new SeletorVorane<QString>({.valor = "pt", .opcoes = linguasKitDialogos, .aoMudar = [&](const QString& v) { mudou << v; }}, p.pagina);
  s->show();
  apoio::tocar(s);
  const auto linhas = p.noDialogo<LinhaVorane>();
  ASSERT_EQ(linhas.size(), 3);
  // The panel belongs to the navigator's route and not to the selector, so its rows can still be
  // tapped after this. The choice of "ja" must close the panel and must not reach the callback of
  // the deleted selector.
  delete s;
  apoio::tocar(linhas[2]);
  apoio::girar(30ms);
  EXPECT_TRUE(mudou.isEmpty());
  EXPECT_EQ(p.nav.rotas().size(), 1u);
}

}  // namespace
