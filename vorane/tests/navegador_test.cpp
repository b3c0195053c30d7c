/*
 * Tests of a widget stack that shows pages and pop-ups as routes, covering results, focus, Escape,
 * observers, placement and transitions. The helpers build coloured pages and fixed-size boxes, so
 * that a test can tell from route names, geometry or a grabbed pixel which route is in front.
 * Pushing a route returns a task, closing the route completes it, and executar() reads the result.
 * Route objects outlive their close and go with deferred deletion, which is why assentar() comes
 * before checks that a route is gone. One fixture switches animations off so that changes settle
 * at once, while the other keeps them on and moves time by hand. The animation switch is shared by
 * the whole process, so fixtures and standalone tests hand it back at their end.
 */
#include "ui/kit/animacoes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/tarefas.hpp"
#include "apoio/tempo_animacoes.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using apoio::executar;
using namespace std::chrono_literals;

// Fills the whole page with one colour through the Window role, so a grabbed pixel shows which
// page is in front or how two are blended. The widget has no parent; the route it is given to
// takes it over and deletes it.
QWidget* pagina(const QString& nome, QColor cor = Qt::red) {
  auto* w = new QWidget;
  w->setObjectName(nome);
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, cor);
  w->setPalette(p);
  return w;
}

// Content with a fixed preferred size, for the placements of pop-ups.
class Caixa final : public QWidget {
public:
  explicit Caixa(QSize tamanho, QColor cor = Qt::blue) : _tamanho(tamanho) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, cor);
    setPalette(p);
  }
  // The size comes only from this hint, since the box has no layout or children to derive one
  // from.
  QSize sizeHint() const override { return _tamanho; }
  // updateGeometry() is what tells the parent that the hint changed. The parent hears of it
  // through a posted event, so a caller must deliver posted events before it reads the new
  // geometry.
  void definir(QSize tamanho) {
    _tamanho = tamanho;
    updateGeometry();
  }

private:
  QSize _tamanho;
};

// The default transition lasts 0 ms, so such a page is in place at once even in the tests that run
// with animations on.
std::unique_ptr<Rota> rotaPagina(const QString& nome, QColor cor = Qt::red, Transicao t = Transicao::nenhuma()) {
  return std::make_unique<RotaPagina>(pagina(nome, cor), OpcoesPagina{.nome = nome, .transicao = std::move(t)});
}

// The name argument overwrites any name in the options. The size is only the content's preference;
// the placement function in the options may shrink, widen or move it.
std::unique_ptr<Rota> rotaPopup(const QString& nome, OpcoesPopup opcoes = {}, QSize tamanho = {100, 50}) {
  opcoes.nome = nome;
  return std::make_unique<RotaPopup>(new Caixa(tamanho), std::move(opcoes));
}

// A missing route is written as "-", so log lines keep the same number of fields.
QString nomeDe(const Rota* r) { return r ? r->nome() : QStringLiteral("-"); }

// Lists the names from the bottom of the stack to the top, so the last entry is the current route.
QStringList nomes(const Navegador& nav) {
  QStringList n;
  for (const Rota* r : nav.rotas()) n << r->nome();
  return n;
}

// Delivers queued calls and deferred deletions, as the event loop would.
void assentar() {
  // The plain call leaves deferred deletions queued when no event loop is running, so they are
  // asked for by type in a second call. The order matters too: queued calls may themselves
  // schedule deletions.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Grabbing renders the widget with its children, so the colour is the blend of page, barrier and
// pop-up at that point.
QColor pixel(QWidget& w, QPoint p) { return w.grab().toImage().pixelColor(p); }

// Allows 3 steps per channel because blending rounds: half of 255 may come out as 127 or 128.
void esperarCor(const QColor& obtida, const QColor& esperada) {
  EXPECT_NEAR(obtida.red(), esperada.red(), 3) << obtida.name().toStdString();
  EXPECT_NEAR(obtida.green(), esperada.green(), 3) << obtida.name().toStdString();
  EXPECT_NEAR(obtida.blue(), esperada.blue(), 3) << obtida.name().toStdString();
}

// Writes every change as "<observer>:<change> <route> <other route>".
class Registro final : public ObservadorRotas {
public:
  // Keeps a reference to the list, so several observers can write into one log and show their
  // relative order. The list must outlive them.
  Registro(QString id, QStringList& log) : _id(std::move(id)), _log(log) {}
  void aoEmpurrar(Rota* r, Rota* a) override { anotar("empurrar", r, a); }
  void aoFechar(Rota* r, Rota* a) override { anotar("fechar", r, a); }
  void aoRemover(Rota* r, Rota* a) override { anotar("remover", r, a); }
  void aoSubstituir(Rota* n, Rota* a) override { anotar("substituir", n, a); }

  // Optional hook run after a push has been logged. It lets a test change the stack while the
  // navigator is still telling its observers.
  std::function<void(Rota*)> aoVerEmpurrar;

private:
  void anotar(const char* o, Rota* r, Rota* a) {
    _log << QStringLiteral("%1:%2 %3 %4").arg(_id, QString::fromLatin1(o), nomeDe(r), nomeDe(a));
    if (aoVerEmpurrar && QString::fromLatin1(o) == QStringLiteral("empurrar")) aoVerEmpurrar(r);
  }

  QString _id;
  QStringList& _log;
};

// The root screen's route-depth observer: the routes seen, and after the frame their count.
class Profundidade final : public QObject, public ObservadorRotas {
public:
  // Number of routes as of the last delivered update. It lags behind the list until the queued
  // call has run.
  int nivel = 1;
  std::vector<Rota*> rotas;

  void aoEmpurrar(Rota* r, Rota*) override {
    rotas.push_back(r);
    agendar();
  }
  void aoFechar(Rota* r, Rota*) override { tirar(r); }
  void aoRemover(Rota* r, Rota*) override { tirar(r); }
  // The new route takes the slot of the old one, which keeps both the order and the count. If the
  // old route was not seen before, the new one is appended as if pushed.
  void aoSubstituir(Rota* nova, Rota* antiga) override {
    auto pos = std::find(rotas.begin(), rotas.end(), antiga);
    if (pos != rotas.end()) *pos = nova;
    else rotas.push_back(nova);
    agendar();
  }

private:
  // Closing and removing both end here. Erasing a route that is not in the list changes nothing.
  void tirar(Rota* r) {
    std::erase(rotas, r);
    agendar();
  }
  void agendar() {
    // The count is read when the timer fires, not when it is set, so several changes in a row end
    // in the same final value. With this object as context, a pending call is dropped if the
    // observer is destroyed first.
    QTimer::singleShot(0, this, [this] { nivel = static_cast<int>(rotas.size()); });
  }
};

class NavegadorPilha : public ::testing::Test {
protected:
  // Animations go off before the first push, so that push already settles at once. The window is
  // made active so that keyboard focus behaves as it does for a user.
  void SetUp() override {
    animacoes::definirDesligadas(true);
    nav.resize(400, 300);
    nav.show();
    QApplication::setActiveWindow(&nav);
    inicio = nav.empurrar(rotaPagina(QStringLiteral("inicio")));
  }
  // Without a value the override is lifted and the environment variable decides again; otherwise
  // the setting would leak into the next test.
  void TearDown() override { animacoes::definirDesligadas(std::nullopt); }

  // Gives the lowest route with that name, or null when there is none. Callers use the result
  // directly, so the route must be on the stack.
  Rota* rota(const QString& nome) const {
    for (Rota* r : nav.rotas())
      if (r->nome() == nome) return r;
    return nullptr;
  }
  // Asks the window for its own focus child, which is known even when the application has no
  // active window.
  QWidget* foco() const { return nav.focusWidget(); }

  Navegador nav;
  // Task of the first route. It is kept so that a test can move it out and see what replacing that
  // route delivers.
  QCoro::Task<std::optional<std::any>> inicio;
};

TEST_F(NavegadorPilha, EmpurrarEFecharEntregamOResultadoATarefa) {
  auto tarefa = nav.empurrar<int>(rotaPagina(QStringLiteral("b"), Qt::blue));
  Rota* b = nav.topo();
  ASSERT_EQ(nomes(nav), QStringList({"inicio", "b"}));
  EXPECT_TRUE(b->ehAtual());
  EXPECT_TRUE(rota("inicio")->ehPrimeira());
  EXPECT_FALSE(rota("inicio")->isVisible()) << "a page hides the pages under it once it has entered";
  // Focus may land on the page itself or on something inside it; a plain page without focusable
  // children leaves only the first case.
  EXPECT_TRUE(b->isAncestorOf(foco()) || foco() == b->conteudo());
  EXPECT_EQ(Navegador::de(b->conteudo()), &nav);
  EXPECT_EQ(Rota::de(b->conteudo()), b);

  // Becomes null when the route is really deleted, which happens in assentar() and not inside
  // fechar().
  QPointer<Rota> vigia(b);
  EXPECT_TRUE(nav.fechar(7));
  EXPECT_EQ(nomes(nav), QStringList({"inicio"}));
  EXPECT_TRUE(rota("inicio")->isVisible());
  EXPECT_EQ(executar(std::move(tarefa)), 7);
  assentar();
  EXPECT_TRUE(vigia.isNull());
  EXPECT_TRUE(rota("inicio")->isAncestorOf(foco()) || foco() == rota("inicio")->conteudo());

  // The first route is never closed.
  EXPECT_FALSE(nav.fechar(1));
  EXPECT_EQ(nomes(nav), QStringList({"inicio"}));
}

// A task typed as int yields a value only if the route was closed with an int. Closing with
// nothing, or with a text, both give an empty optional, so the caller cannot tell them apart.
TEST_F(NavegadorPilha, ResultadoAusenteOuDeOutroTipoFicaVazio) {
  auto semValor = nav.empurrar<int>(rotaPagina(QStringLiteral("a")));
  nav.fechar();
  EXPECT_EQ(executar(std::move(semValor)), std::nullopt);

  auto outroTipo = nav.empurrar<int>(rotaPagina(QStringLiteral("b")));
  nav.fechar(QStringLiteral("texto"));
  EXPECT_EQ(executar(std::move(outroTipo)), std::nullopt);

  // A chosen empty value differs from no choice when the result type says so.
  auto escolhaVazia = nav.empurrar<std::optional<QString>>(rotaPagina(QStringLiteral("c")));
  // The outer optional says that a result of the expected type arrived, the inner one that the
  // choice was "nothing". Only a plain close would leave the outer one empty.
  nav.fechar(std::optional<QString>());
  const auto escolha = executar(std::move(escolhaVazia));
  ASSERT_TRUE(escolha.has_value());
  EXPECT_FALSE(escolha->has_value());

  // Without a result type the task hands over the std::any itself, and the caller must cast to the
  // exact type: 2.5 is a double.
  auto qualquer = nav.empurrar(rotaPagina(QStringLiteral("d")));
  nav.fechar(2.5);
  const auto valor = executar(std::move(qualquer));
  ASSERT_TRUE(valor.has_value());
  EXPECT_EQ(std::any_cast<double>(*valor), 2.5);
}

TEST_F(NavegadorPilha, PaginaSeFechaPeloProprioBotao) {
  auto* p = pagina(QStringLiteral("b"));
  auto* botao = new QPushButton(QStringLiteral("ok"), p);
  // The handler runs inside a child of the page it closes. The page must therefore survive until
  // the click has been fully handled, and deleting it directly in fechar() would destroy the
  // button during its own signal.
  QObject::connect(botao, &QPushButton::clicked, botao, [botao] { Navegador::de(botao)->fechar(QStringLiteral("ok")); });
  auto tarefa = nav.empurrar<QString>(std::make_unique<RotaPagina>(p, OpcoesPagina{.nome = QStringLiteral("b")}));
  QPointer<QWidget> vigia(p);

  QTest::mouseClick(botao, Qt::LeftButton);
  EXPECT_EQ(nomes(nav), QStringList({"inicio"}));
  EXPECT_EQ(executar(std::move(tarefa)), QStringLiteral("ok"));
  assentar();
  EXPECT_TRUE(vigia.isNull());
}

TEST_F(NavegadorPilha, PopupFicaSobreAPaginaQueContinuaVisivel) {
  // Alpha 158 lets 97 of 255 parts through, so pure red below the barrier shows as 97.
  auto tarefa = nav.empurrar<int>(rotaPopup(QStringLiteral("dialogo"), {.barreira = QColor(0, 0, 0, 158)}));
  Rota* dialogo = nav.topo();
  EXPECT_TRUE(rota("inicio")->isVisible());
  EXPECT_EQ(nomes(nav), QStringList({"inicio", "dialogo"}));
  // The barrier (black at 62 %) darkens the page; the content is centred.
  esperarCor(pixel(nav, {5, 5}), QColor(97, 0, 0));
  esperarCor(pixel(nav, {200, 150}), Qt::blue);
  // The content is measured in the route's coordinates, since its direct parent is a frame inside
  // the route. Centred: (400 - 100) / 2 = 150 and (300 - 50) / 2 = 125.
  EXPECT_EQ(QRect(dialogo->conteudo()->mapTo(dialogo, QPoint()), dialogo->conteudo()->size()), QRect(150, 125, 100, 50));
  // Nothing under the barrier can be touched.
  EXPECT_EQ(Rota::de(nav.childAt(5, 5)), dialogo);

  // A tap on the content stays there, even where the content does not take it.
  QTest::mouseClick(dialogo->conteudo(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(nav.topo(), dialogo);
  // A tap on the barrier closes a dismissible pop-up without a result.
  QTest::mouseClick(dialogo, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(nomes(nav), QStringList({"inicio"}));
  EXPECT_EQ(executar(std::move(tarefa)), std::nullopt);
  assentar();
  esperarCor(pixel(nav, {5, 5}), Qt::red);
}

// With dispensavel off, the barrier still catches the click, so the page below gets nothing, but
// the pop-up stays. Closing it from code still works and delivers its result.
TEST_F(NavegadorPilha, BarreiraDePopupNaoDispensavelSoBloqueia) {
  auto tarefa = nav.empurrar<int>(rotaPopup(QStringLiteral("aceitar"), {.barreira = QColor(0, 0, 0, 178), .dispensavel = false}));
  Rota* popup = nav.topo();
  QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(nav.topo(), popup);
  EXPECT_EQ(Rota::de(nav.childAt(5, 5)), popup);
  nav.fechar(1);
  EXPECT_EQ(executar(std::move(tarefa)), 1);
}

TEST_F(NavegadorPilha, PosicoesDosPopups) {
  // Here tamanho is what the content prefers and esperado is where it ends up inside the 400 x 300
  // navigator.
  struct Caso {
    const char* nome;
    Posicionar posicionar;
    QSize tamanho;
    QRect esperado;
  };
  // Worked numbers: a width limit of 150 gives x = (400 - 150) / 2 = 125; a height share of 0.5
  // caps 400 at 150 and gives y = 75. The bottom placement widens 10 to 300. An anchored box is
  // widened from 60 to the anchor's 120. Below an anchor ending at 270 a 40 high box would reach
  // 310, so it goes above, at 240 - 40 = 200. An anchor at x = 350 would end at 470, so the box
  // moves left to 280.
  const Caso casos[] = {
      {"centro", posicoes::centro(12, 560, 0.94), {200, 100}, {100, 100, 200, 100}},
      {"centro estreito", posicoes::centro(12, 150), {200, 100}, {125, 100, 150, 100}},
      {"centro baixo", posicoes::centro(12, 560, 0.5), {200, 400}, {100, 75, 200, 150}},
      {"cheia", posicoes::cheia(), {10, 10}, {0, 0, 400, 300}},
      {"inferior", posicoes::inferior(300), {10, 80}, {50, 220, 300, 80}},
      {"inferior alto", posicoes::inferior(500, 0.5), {10, 280}, {0, 150, 400, 150}},
      {"sob a âncora", posicoes::ancorada({10, 50, 120, 30}), {60, 40}, {10, 80, 120, 40}},
      {"sobre a âncora sem espaço abaixo", posicoes::ancorada({10, 240, 120, 30}), {60, 40}, {10, 200, 120, 40}},
      {"âncora na borda direita", posicoes::ancorada({350, 50, 120, 30}), {60, 40}, {280, 80, 120, 40}},
  };
  for (const Caso& c : casos) {
    nav.empurrar(rotaPopup(QString::fromUtf8(c.nome), {.posicionar = c.posicionar}, c.tamanho));
    Rota* r = nav.topo();
    EXPECT_EQ(QRect(r->conteudo()->mapTo(r, QPoint()), r->conteudo()->size()), c.esperado) << c.nome;
    nav.fechar();
  }

  // A content whose preferred size changes is placed again.
  auto* caixa = new Caixa({100, 50});
  nav.empurrar(std::make_unique<RotaPopup>(caixa, OpcoesPopup{.nome = QStringLiteral("cresce")}));
  caixa->definir({200, 100});
  // Delivers the layout request posted by the size change; before this the box still has its old
  // rectangle.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(QRect(caixa->mapTo(nav.topo(), QPoint()), caixa->size()), QRect(100, 100, 200, 100));
  nav.fechar();

  // Under a widget of the page below, following it when the window changes size.
  auto* alvo = new QWidget(rota("inicio")->conteudo());
  // The target ends at y = 40 + 20 = 60 and is 90 wide, so the menu starts at (30, 60) and grows
  // from its preferred 60 to 90.
  alvo->setGeometry(30, 40, 90, 20);
  nav.empurrar(rotaPopup(QStringLiteral("menu"), {.posicionar = posicoes::sob(*alvo)}, {60, 40}));
  Rota* menu = nav.topo();
  EXPECT_EQ(QRect(menu->conteudo()->mapTo(menu, QPoint()), menu->conteudo()->size()), QRect(30, 60, 90, 40));
  // Routes fill the navigator, so the pop-up and the covered page both have to take the new size.
  nav.resize(500, 400);
  EXPECT_EQ(menu->size(), QSize(500, 400));
  EXPECT_EQ(rota("inicio")->conteudo()->size(), QSize(500, 400));
}

TEST_F(NavegadorPilha, EscFechaOTopoSalvoQuandoAPaginaRecusa) {
  bool recusar = true;
  auto tarefa = nav.empurrar<int>(rotaPagina(QStringLiteral("sala")));
  Rota* sala = nav.topo();
  auto dono = std::make_unique<QObject>();
  // The callback returns true to allow closing. It is tied to the owner object and is dropped when
  // that object dies.
  sala->aoPedirFechar(dono.get(), [&] { return !recusar; });

  QTest::keyClick(foco(), Qt::Key_Escape);
  EXPECT_EQ(nav.topo(), sala);
  // talvezFechar() asks the veto just as Escape does, and reports false when nothing was closed.
  EXPECT_FALSE(nav.talvezFechar());

  // A pop-up over the refusing page closes with Escape; the page still refuses.
  nav.empurrar(rotaPopup(QStringLiteral("menu")));
  QTest::keyClick(foco(), Qt::Key_Escape);
  EXPECT_EQ(nav.topo(), sala);
  QTest::keyClick(foco(), Qt::Key_Escape, Qt::NoModifier);
  EXPECT_EQ(nav.topo(), sala);

  // The page now agrees, so only the switch can be what keeps it open in the next step.
  recusar = false;
  nav.definirFecharComEsc(false);
  QTest::keyClick(foco(), Qt::Key_Escape);
  EXPECT_EQ(nav.topo(), sala) << "Escape switched off";
  nav.definirFecharComEsc(true);

  // A veto lasts as long as its owner; a plain close never asks.
  recusar = true;
  // The page would refuse again, but destroying the owner removes the veto, so Escape closes it.
  dono.reset();
  QTest::keyClick(foco(), Qt::Key_Escape);
  EXPECT_EQ(nomes(nav), QStringList({"inicio"}));
  EXPECT_EQ(executar(std::move(tarefa)), std::nullopt);

  nav.empurrar(rotaPagina(QStringLiteral("preso")));
  // With a null owner the veto is not bound to any object's lifetime. It stops talvezFechar(),
  // while fechar() goes ahead regardless.
  nav.topo()->aoPedirFechar(nullptr, [] { return false; });
  EXPECT_FALSE(nav.talvezFechar());
  EXPECT_TRUE(nav.fechar());
}

// Escape goes to the innermost navigator that can close something, then outwards.
class JanelaNavegador final : public QWidget {
public:
  int escapes = 0;

protected:
  // An unhandled key event travels from the focus widget up through its parents, so a count here
  // means that neither navigator consumed the key. The event stays accepted and ends here.
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape) ++escapes;
  }
};

TEST(NavegadorAninhado, EscPassaAoNavegadorDeFora) {
  animacoes::definirDesligadas(true);
  JanelaNavegador janela;
  auto* fora = new Navegador(&janela);
  janela.resize(400, 300);
  fora->resize(400, 300);
  janela.show();
  QApplication::setActiveWindow(&janela);

  // The inner navigator is itself the content of the outer one's first page, which gives the
  // nesting window, outer navigator, lobby page, inner navigator.
  auto* area = new Navegador;
  fora->empurrar(std::make_unique<RotaPagina>(area, OpcoesPagina{.nome = QStringLiteral("lobby")}));
  area->empurrar(rotaPagina(QStringLiteral("inicio")));
  // Covers the inner navigator with an outer page and uncovers it again, so the rest of the test
  // runs after focus has left the inner stack and come back.
  fora->empurrar(rotaPagina(QStringLiteral("loja")));
  EXPECT_EQ(Navegador::de(fora->topo()->conteudo()), fora);
  fora->fechar();
  area->empurrar(rotaPagina(QStringLiteral("perfil")));
  Rota* perfil = area->topo();
  // de() finds the nearest navigator around a widget, raiz() the outermost one.
  EXPECT_EQ(Navegador::de(perfil->conteudo()), area);
  EXPECT_EQ(Navegador::raiz(perfil->conteudo()), fora);
  EXPECT_TRUE(perfil->isAncestorOf(janela.focusWidget()) || janela.focusWidget() == perfil->conteudo());

  QTest::keyClick(janela.focusWidget(), Qt::Key_Escape);
  // The inner stack had two routes, so it used the key itself and the window saw nothing.
  EXPECT_EQ(nomes(*area), QStringList({"inicio"}));
  EXPECT_EQ(janela.escapes, 0);
  // Neither can close its first route: the key goes on to the window.
  QTest::keyClick(janela.focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(nomes(*area), QStringList({"inicio"}));
  EXPECT_EQ(nomes(*fora), QStringList({"lobby"}));
  EXPECT_EQ(janela.escapes, 1);
  animacoes::definirDesligadas(std::nullopt);
}

TEST_F(NavegadorPilha, FocoFicaNoTopoEVoltaAoFechar) {
  auto* campo = new QLineEdit(rota("inicio")->conteudo());
  campo->show();
  campo->setFocus();
  ASSERT_EQ(foco(), campo);

  auto* caixa = new QWidget;
  auto* b1 = new QPushButton(QStringLiteral("1"), caixa);
  auto* b2 = new QPushButton(QStringLiteral("2"), caixa);
  // Moves the second button clear of the first; there is no layout to separate them.
  b2->move(0, 40);
  caixa->resize(100, 80);
  auto tarefa = nav.empurrar(std::make_unique<RotaPopup>(caixa, OpcoesPopup{.nome = QStringLiteral("menu")}));
  Rota* menu = nav.topo();
  EXPECT_TRUE(menu->isAncestorOf(foco()) || foco() == caixa);

  // Tab goes round the pop-up's buttons only.
  QStringList vistos;
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(foco(), Qt::Key_Tab);
    // "fora" would mean that Tab escaped to the covered page, for instance to its text field.
    vistos << (foco() == b1 ? "b1" : foco() == b2 ? "b2" : "fora");
  }
  EXPECT_EQ(vistos, QStringList({"b1", "b2", "b1", "b2"}));

  // A covered page that takes the focus gives it back to the top.
  campo->setFocus();
  // The last Tab stopped at b2, so focus returns to the place last used in the pop-up and not to
  // its first button.
  EXPECT_EQ(foco(), b2);

  nav.fechar();
  // The covered page remembers which of its widgets had the focus before the push.
  EXPECT_EQ(foco(), campo);
  executar(std::move(tarefa));
}

TEST_F(NavegadorPilha, ObservadoresVeemCadaMudancaNaOrdem) {
  QStringList log;
  Registro a(QStringLiteral("a"), log), b(QStringLiteral("b"), log);
  nav.adicionarObservador(&a);
  // Both observers share one log, and registration order decides who is told first.
  nav.adicionarObservador(&b);

  // A change made while observers are told reaches them after the first, in order.
  a.aoVerEmpurrar = [&](Rota* r) {
    if (r->nome() == QStringLiteral("gatilho")) nav.empurrar(rotaPopup(QStringLiteral("extra")));
  };
  nav.empurrar(rotaPagina(QStringLiteral("gatilho")));
  nav.fechar();
  nav.removerObservador(&a);
  nav.fechar();
  // The hook pushes "extra" while only a has heard of "gatilho", yet b still gets "gatilho" before
  // either hears of "extra". The first close takes "extra" off. a is then removed, so the second
  // close is logged by b alone.
  EXPECT_EQ(log, QStringList({"a:empurrar gatilho inicio", "b:empurrar gatilho inicio", "a:empurrar extra gatilho",
                              "b:empurrar extra gatilho", "a:fechar extra gatilho", "b:fechar extra gatilho",
                              "b:fechar gatilho inicio"}));
  // The fixture's navigator outlives these local observers and was given their addresses, so they
  // are taken off before they go out of scope.
  nav.removerObservador(&b);

  // Tags set before the push are there when observers are told; later changes are signalled.
  struct Som final : ObservadorRotas {
    // Holds the tag as it was at the moment of the notification, so a tag set only after the push
    // would not show up here.
    QVariant visto;
    void aoEmpurrar(Rota* r, Rota*) override { visto = r->marca(QStringLiteral("som")); }
  } som;
  nav.adicionarObservador(&som);
  auto loja = rotaPagina(QStringLiteral("loja"));
  loja->marcar(QStringLiteral("som"), QStringLiteral("loja"));
  nav.empurrar(std::move(loja));
  EXPECT_EQ(som.visto, QStringLiteral("loja"));
  QSignalSpy mudou(nav.topo(), &Rota::marcaMudou);
  nav.topo()->marcar(QStringLiteral("som"), QStringLiteral("herois"));
  // Setting the same value again must stay silent, hence one signal for two calls.
  nav.topo()->marcar(QStringLiteral("som"), QStringLiteral("herois"));
  EXPECT_EQ(mudou.count(), 1);
  nav.removerObservador(&som);
}

TEST_F(NavegadorPilha, ProfundidadeSegueAPilha) {
  // Declared before the navigator, so it is destroyed after it and its address stays valid for the
  // navigator's whole life.
  Profundidade prof;
  Navegador outro;
  outro.adicionarObservador(&prof);
  outro.resize(400, 300);
  outro.show();
  outro.empurrar(rotaPagina(QStringLiteral("inicio")));
  assentar();
  EXPECT_EQ(prof.nivel, 1);
  outro.empurrar(rotaPagina(QStringLiteral("loja")));
  EXPECT_EQ(prof.nivel, 1) << "the level changes after the frame";
  assentar();
  EXPECT_EQ(prof.nivel, 2);
  outro.empurrar(rotaPopup(QStringLiteral("painel")));
  assentar();
  EXPECT_EQ(prof.nivel, 3);
  outro.fechar();
  assentar();
  EXPECT_EQ(prof.nivel, 2);
  outro.substituir(outro.topo(), rotaPagina(QStringLiteral("sala")));
  assentar();
  EXPECT_EQ(prof.nivel, 2) << "a replacement keeps the depth";
  outro.empurrar(rotaPagina(QStringLiteral("perfil")));
  // The stack is inicio, sala, perfil at this point, so index 1 is sala, a route in the middle.
  // Three routes become two.
  outro.remover(outro.rotas()[1]);
  assentar();
  EXPECT_EQ(prof.nivel, 2);
  // Closes from the top until the predicate accepts the current route, which here leaves the first
  // one.
  outro.fecharAte([](const Rota& r) { return r.ehPrimeira(); });
  assentar();
  EXPECT_EQ(prof.nivel, 1);
  // Compares the same route pointers in the same order, which a matching count alone would not
  // prove.
  EXPECT_EQ(prof.rotas, outro.rotas());
}

TEST_F(NavegadorPilha, SubstituirERemover) {
  QStringList log;
  Registro obs(QStringLiteral("o"), log);
  nav.adicionarObservador(&obs);

  auto tarefaB = nav.empurrar<int>(rotaPagina(QStringLiteral("b")));
  // The last argument is the result for the replaced route: 42 goes to the task of "b", while the
  // returned task belongs to "c".
  auto tarefaC = nav.substituir<int>(nav.topo(), rotaPagina(QStringLiteral("c"), Qt::green), 42);
  EXPECT_EQ(nomes(nav), QStringList({"inicio", "c"}));
  EXPECT_EQ(executar(std::move(tarefaB)), 42);
  esperarCor(pixel(nav, {200, 150}), Qt::green);

  // Below the top, the new route takes the old one's place at once, hidden under the top.
  auto tarefaInicio = std::move(inicio);
  nav.substituir(rota("inicio"), rotaPagina(QStringLiteral("raiz")));
  EXPECT_EQ(nomes(nav), QStringList({"raiz", "c"}));
  EXPECT_FALSE(rota("raiz")->isVisible());
  EXPECT_EQ(executar(std::move(tarefaInicio)), std::nullopt);

  // Removing takes a route out without a transition and without a result.
  auto tarefaD = nav.empurrar<int>(rotaPagina(QStringLiteral("d")));
  nav.remover(rota("c"));
  EXPECT_EQ(nomes(nav), QStringList({"raiz", "d"}));
  // Removing the top uncovers the page below, which has to become visible again.
  nav.remover(nav.topo());
  EXPECT_EQ(nomes(nav), QStringList({"raiz"}));
  EXPECT_TRUE(rota("raiz")->isVisible());
  EXPECT_EQ(executar(std::move(tarefaC)), std::nullopt);
  EXPECT_EQ(executar(std::move(tarefaD)), std::nullopt);

  // Without the old route on the stack a replacement is a push.
  nav.substituir(nullptr, rotaPagina(QStringLiteral("e")));
  nav.empurrar(rotaPagina(QStringLiteral("f")));
  nav.empurrar(rotaPopup(QStringLiteral("g")));
  // Both the page "f" and the pop-up "g" are closed on the way down to "e".
  nav.fecharAte([](const Rota& r) { return r.nome() == QStringLiteral("e"); });
  EXPECT_EQ(nomes(nav), QStringList({"raiz", "e"}));
  // A predicate that never holds does not empty the stack; it stops at the first route.
  nav.fecharAte([](const Rota&) { return false; });
  EXPECT_EQ(nomes(nav), QStringList({"raiz"}));

  // The second name is the neighbour below, or the old route for a replacement. Removing "c" from
  // under "d" therefore names "raiz". fecharAte() reports each close on its own, from the top
  // down.
  EXPECT_EQ(log, QStringList({"o:empurrar b inicio", "o:substituir c b", "o:substituir raiz inicio", "o:empurrar d c",
                              "o:remover c raiz", "o:remover d raiz", "o:empurrar e raiz", "o:empurrar f e",
                              "o:empurrar g f", "o:fechar g f", "o:fechar f e", "o:fechar e raiz"}));
  nav.removerObservador(&obs);
}

TEST(NavegadorDestruido, CompletaOsResultadosVazios) {
  animacoes::definirDesligadas(true);
  auto nav = std::make_unique<Navegador>();
  QPointer<Navegador> vigia(nav.get());
  nav->empurrar(rotaPagina(QStringLiteral("inicio")));
  auto pagina = nav->empurrar<int>(rotaPagina(QStringLiteral("b")));
  auto popup = nav->empurrar<int>(rotaPopup(QStringLiteral("c")));

  // The awaiting code resumes after the navigator is gone, never inside its destructor.
  bool vivoAoRetomar = true;
  // The coroutine takes the task by value, so it lives in the coroutine's frame. The lambda holds
  // the captured references and must itself outlive the suspended coroutine.
  auto conferir = [&](QCoro::Task<std::optional<int>> t) -> QCoro::Task<std::optional<int>> {
    auto r = co_await std::move(t);
    // The guard is still set while the navigator's destructor body runs, so resuming there would
    // leave this true and fail the test.
    vivoAoRetomar = !vigia.isNull();
    co_return r;
  };
  auto tarefa = conferir(std::move(pagina));
  nav.reset();
  EXPECT_EQ(executar(std::move(tarefa)), std::nullopt);
  EXPECT_FALSE(vivoAoRetomar);
  // This task was not being awaited when the navigator died, and it still completes with an empty
  // result.
  EXPECT_EQ(executar(std::move(popup)), std::nullopt);
  animacoes::definirDesligadas(std::nullopt);
}

TEST(NavegadorTransicoes, AparenciaAoLongoDoProgresso) {
  const QSizeF tamanho(400, 300);
  const Transicao pagina = Transicao::pagina();
  EXPECT_EQ(pagina.entrada, 220ms);
  EXPECT_EQ(pagina.saida, 160ms);
  struct Caso {
    double p, opacidade, deslocamentoX;
  };
  // Opacity follows progress directly, while the offset eases out: halfway it is already 1.5 of
  // the initial 12, which is 12 * 0.5^3.
  for (const Caso& c : {Caso{0.0, 0.0, 12.0}, Caso{0.5, 0.5, 1.5}, Caso{1.0, 1.0, 0.0}}) {
    const auto a = pagina.aparencia(c.p, tamanho);
    EXPECT_NEAR(a.opacidade, c.opacidade, 1e-9) << c.p;
    EXPECT_NEAR(a.deslocamento.x(), c.deslocamentoX, 1e-9) << c.p;
    EXPECT_EQ(a.deslocamento.y(), 0.0);
    EXPECT_EQ(a.escala, 1.0);
  }

  const Transicao painel = Transicao::painel();
  EXPECT_EQ(painel.entrada, 180ms);
  EXPECT_EQ(painel.saida, 180ms);
  EXPECT_NEAR(painel.aparencia(0.0, tamanho).opacidade, 0.0, 1e-6);
  EXPECT_NEAR(painel.aparencia(0.0, tamanho).escala, 0.96, 1e-6);
  const auto meio = painel.aparencia(0.5, tamanho);
  EXPECT_GT(meio.opacidade, 0.6) << "ease-out runs ahead of linear";
  // The scale grows from 0.96 to 1, so 60 % of the way is 0.96 + 0.04 * 0.6 = 0.984, the same lead
  // over linear that the opacity check asks for.
  EXPECT_GT(meio.escala, 0.984);
  EXPECT_EQ(painel.aparencia(1.0, tamanho).escala, 1.0);
  EXPECT_TRUE(painel.aparencia(1.0, tamanho).deslocamento.isNull());

  const auto nenhuma = Transicao::nenhuma();
  EXPECT_EQ(nenhuma.entrada, 0ms);
  // Fully opaque even at progress 0, so a route without a transition never shows a faded first
  // frame.
  EXPECT_EQ(nenhuma.aparencia(0.0, tamanho).opacidade, 1.0);
}

class NavegadorAnimado : public ::testing::Test {
protected:
  void SetUp() override {
    animacoes::definirDesligadas(false);
    nav.resize(400, 300);
    nav.show();
    nav.empurrar(rotaPagina(QStringLiteral("inicio"), Qt::red));
  }
  void TearDown() override { animacoes::definirDesligadas(std::nullopt); }

  // The frame between the route and its content carries the graphics effect during a transition.
  static QWidget* moldura(Rota* r) { return r->conteudo()->parentWidget(); }

  // Declared before the navigator, so the controlled clock exists before any animation starts and
  // is still there while the navigator is destroyed.
  apoio::TempoAnimacoes tempo;
  Navegador nav;
};

TEST_F(NavegadorAnimado, PaginaEntraESaiComATransicao) {
  auto tarefa = nav.empurrar<int>(rotaPagina(QStringLiteral("b"), Qt::blue, Transicao::pagina()));
  Rota* b = nav.topo();
  QPointer<Rota> vigia(b);
  // Nothing has moved yet: progress changes only when the test advances the time. The page below
  // must stay visible because the new one is still transparent.
  EXPECT_EQ(b->progresso(), 0.0);
  EXPECT_TRUE(nav.emTransicao());
  EXPECT_TRUE(nav.rotas().front()->isVisible());

  tempo.avancar(110ms);
  EXPECT_NEAR(b->progresso(), 0.5, 1e-9);
  // Half faded in over the page below, 1.5 px to the right of its place.
  esperarCor(pixel(nav, {200, 150}), QColor(127, 0, 128));
  // The new page is shifted right by 1.5 px, so the leftmost column still shows only the page
  // below.
  esperarCor(pixel(nav, {0, 150}), Qt::red);

  tempo.avancar(110ms);
  EXPECT_EQ(b->progresso(), 1.0);
  EXPECT_FALSE(nav.emTransicao());
  // The effect is dropped once the page is in place, so a resting page is painted without it.
  EXPECT_EQ(moldura(b)->graphicsEffect(), nullptr);
  EXPECT_FALSE(nav.rotas().front()->isVisible());
  esperarCor(pixel(nav, {200, 150}), Qt::blue);

  // Closing gives the result at once and plays the exit: 160 ms.
  nav.fechar(3);
  EXPECT_TRUE(nav.rotas().front()->isVisible());
  EXPECT_EQ(executar(std::move(tarefa)), 3);
  EXPECT_TRUE(nav.emTransicao());
  tempo.avancar(80ms);
  EXPECT_NEAR(b->progresso(), 0.5, 1e-9);
  // The route has left the stack and delivered its result, but it must live on while its exit is
  // drawn.
  EXPECT_FALSE(vigia.isNull());
  tempo.avancar(80ms);
  EXPECT_FALSE(nav.emTransicao());
  assentar();
  EXPECT_TRUE(vigia.isNull());
  esperarCor(pixel(nav, {200, 150}), Qt::red);
}

TEST_F(NavegadorAnimado, FecharNoMeioDaEntradaSaiDaliMesmo) {
  nav.empurrar(rotaPagina(QStringLiteral("b"), Qt::blue, Transicao::pagina()));
  QPointer<Rota> b(nav.topo());
  tempo.avancar(110ms);
  nav.fechar();
  // From half-way in, the way out is half of 160 ms.
  tempo.avancar(79ms);
  // The exit starts from progress 0.5 and so needs 80 ms: after 79 ms the route is still there,
  // and 1 ms later the transition is over.
  ASSERT_FALSE(b.isNull());
  EXPECT_GT(b->progresso(), 0.0);
  tempo.avancar(1ms);
  EXPECT_FALSE(nav.emTransicao());
  assentar();
  EXPECT_TRUE(b.isNull());
}

TEST_F(NavegadorAnimado, PainelCresceEClareiaABarreira) {
  nav.empurrar(rotaPopup(QStringLiteral("painel"), {.barreira = QColor(0, 0, 0, 158)}, {100, 50}));
  Rota* painel = nav.topo();
  // At progress 0 the barrier adds nothing, so the page keeps its full colour.
  esperarCor(pixel(nav, {5, 5}), Qt::red);
  // Half of the panel's 180 ms. Half of alpha 158 is 79, so red drops from 255 to 176.
  tempo.avancar(90ms);
  EXPECT_NEAR(painel->progresso(), 0.5, 1e-9);
  // The barrier is half as dark; the content's edge is still inside its place (scaled down).
  esperarCor(pixel(nav, {5, 5}), QColor(176, 0, 0));
  EXPECT_NE(moldura(painel)->graphicsEffect(), nullptr);
  tempo.avancar(90ms);
  EXPECT_EQ(painel->progresso(), 1.0);
  EXPECT_EQ(moldura(painel)->graphicsEffect(), nullptr);
  // The content's place starts at (150, 125), so this point just inside the corner is covered only
  // at full scale.
  esperarCor(pixel(nav, {151, 126}), Qt::blue);
  EXPECT_TRUE(nav.rotas().front()->isVisible());
}

TEST_F(NavegadorAnimado, SubstituirNoTopoMantemAAntigaAteANovaEntrar) {
  // This page has no transition and is fully in place, so only the replacement below is animated.
  nav.empurrar(rotaPagina(QStringLiteral("b"), Qt::blue));
  QPointer<Rota> b(nav.topo());
  nav.substituir(b, rotaPagina(QStringLiteral("c"), Qt::green, Transicao::pagina()));
  EXPECT_EQ(nomes(nav), QStringList({"inicio", "c"}));
  tempo.avancar(110ms);
  ASSERT_FALSE(b.isNull());
  EXPECT_TRUE(b->isVisible());
  // Half green over blue. Had "b" been hidden too early, the red first page would show through.
  esperarCor(pixel(nav, {200, 150}), QColor(0, 128, 127));
  tempo.avancar(110ms);
  assentar();
  EXPECT_TRUE(b.isNull());
  EXPECT_FALSE(nav.rotas().front()->isVisible());
}

TEST(NavegadorSemAnimacoes, DesligadasPeloAmbienteOuPeloCodigo) {
  animacoes::definirDesligadas(std::nullopt);
  // A null array means that the variable was not set, which is different from set but empty. The
  // restore at the end relies on that.
  const QByteArray antes = qgetenv("VORANE_SEM_ANIMACOES");
  struct Caso {
    const char* valor;
    bool desligadas;
  };
  for (const Caso& c : {Caso{"1", true}, Caso{"true", true}, Caso{"0", false}, Caso{"false", false}, Caso{"", false}}) {
    // The variable is read again on each query while no override is set, so a change takes effect
    // without a restart.
    qputenv("VORANE_SEM_ANIMACOES", c.valor);
    EXPECT_EQ(animacoes::desligadas(), c.desligadas) << c.valor;
  }
  qputenv("VORANE_SEM_ANIMACOES", "1");
  animacoes::definirDesligadas(false);
  EXPECT_FALSE(animacoes::desligadas()) << "code wins over the environment";
  animacoes::definirDesligadas(std::nullopt);
  EXPECT_TRUE(animacoes::desligadas());
  // Clears the test's value first, so a variable that was not set before ends up unset again.
  qunsetenv("VORANE_SEM_ANIMACOES");
  if (!antes.isNull()) qputenv("VORANE_SEM_ANIMACOES", antes);

  // With the switch on, a page with the kit's transition is in place at once.
  animacoes::definirDesligadas(true);
  apoio::TempoAnimacoes tempo;
  Navegador nav;
  nav.resize(200, 100);
  nav.show();
  nav.empurrar(rotaPagina(QStringLiteral("inicio")));
  // The time is never advanced from here on, so progress 1 can only come from skipping the
  // transition.
  nav.empurrar(rotaPagina(QStringLiteral("b"), Qt::blue, Transicao::pagina()));
  EXPECT_EQ(nav.topo()->progresso(), 1.0);
  EXPECT_FALSE(nav.emTransicao());
  EXPECT_FALSE(nav.rotas().front()->isVisible());
  nav.fechar();
  EXPECT_FALSE(nav.emTransicao());
  EXPECT_TRUE(nav.rotas().front()->isVisible());
  animacoes::definirDesligadas(std::nullopt);
}

}  // namespace
