// The accept-match dialog over a navigator, driven by setting the queue's accept check the way
// its poll does: one dialog and one alert per accept state, the countdown colours, the waiting
// line, the answer's error, the disabled buttons, closing and the back-to-top notice.
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/fila.hpp"
#include "src/widgets/aceitar_partida.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/kit.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::girar;
using namespace std::chrono_literals;

// Each test starts with a navigator of one page, so rotas() has size 1 without the dialog and 2
// with it. The tests write the queue's fields, emit mudou and mostly read the open panel straight
// after, which works because the panel updates inside the signal.
class Aceitar : public ::testing::Test {
protected:
  // The page goes on without a transition and animations are off, so a route that opens or closes
  // settles within the short girar calls. The accept answer is registered here because tapping the
  // accept button sends a request to the fake server.
  Aceitar() : relogio(0.0001), amb(&relogio) {
    animacoes::definirDesligadas(true);
    amb.logar({{"perfil", {{"id", "j1"}}}});
    amb.servidor.responder("POST", "/fila/aceitar", Resposta::json(200, {{"ok", true}}));
    nav.resize(1280, 720);
    pagina = new QWidget;
    [[maybe_unused]] auto r = nav.empurrar(std::make_unique<RotaPagina>(pagina, OpcoesPagina{.nome = QStringLiteral("lobby"), .transicao = Transicao::nenhuma()}));
    nav.show();
    girar(10ms);
  }
  // The queue's local state is dropped first, while page and navigator still exist. Then the
  // routes go: a predicate that is false for each route gives the closing no stopping point. The
  // animation override is lifted last, after the closing has been spun through.
  ~Aceitar() override {
    fila().descartarLocal();
    girar(30ms);
    nav.fecharAte([](const Rota&) { return false; });
    girar(20ms);
    animacoes::definirDesligadas(std::nullopt);
  }
  Fila& fila() { return amb.jogo.fila(); }
  // The queue in its accept state with `restanteMs` of a 10 s window left.
  void emAceite(qint64 restanteMs, int humanos = 4, int aceitos = 1, bool eu = false) {
    Fila& f = fila();
    f.modo = QStringLiteral("classica");
    // expiraEm is counted from the same clock the accept holds, so the time left is restanteMs at
    // the moment of the call: 4000 of 10 s gives 4 seconds and a fraction of 0.4. The id stays a1,
    // so a later call updates the open dialog instead of announcing a new accept state.
    f.aceite = AceiteFila{.id = "a1", .expiraEm = relogio.agoraMs() + restanteMs, .totalS = 10, .humanos = humanos, .aceitos = aceitos, .euAceitei = eu, .relogio = &relogio};
    f.estado = EstadoFila::aceitar;
    emit f.mudou();
  }
  // The task is dropped at once. A QCoro task starts when called and runs on after its handle is
  // gone, so the dialog stays open; the test that needs the end of the dialog awaits the call
  // itself.
  void mostrar() { [[maybe_unused]] auto t = aceitar_partida::mostrarAceitarPartida(pagina, fila()); }
  PainelAceitarPartida* painel() { return nav.topo() ? nav.topo()->findChild<PainelAceitarPartida*>() : nullptr; }
  // Only the first text of the current toast counts; no toast gives an empty string.
  QString toast() {
    QWidget* t = componentes::toastAtual();
    if (!t) return {};
    auto textos = t->findChildren<TextoVorane*>();
    return textos.empty() ? QString() : textos[0]->texto();
  }

  // The clock is declared before the environment, which takes its address in the constructor, and
  // so outlives it.
  apoio::RelogioAcelerado relogio;
  apoio::AmbienteJogo amb;
  Navegador nav;
  QWidget* pagina;
};

TEST_F(Aceitar, UmDialogoEUmAlertaSoNoAceite) {
  apoio::OuvidoSom som;
  mostrar();  // not in the accept state
  girar(10ms);
  EXPECT_EQ(nav.rotas().size(), 1u);
  emAceite(8000);
  // Three calls for the same accept id must leave one route above the page and one alert sound.
  for (int i = 0; i < 3; ++i) mostrar();
  girar(20ms);
  EXPECT_EQ(nav.rotas().size(), 2u);
  EXPECT_EQ(som.eventos().count(QStringLiteral("som:sfx_alerta.ogg")), 1);
  EXPECT_TRUE(aceitar_partida::dialogoAberto());
  // Neither back nor a tap outside closes it.
  EXPECT_FALSE(nav.talvezFechar());
  apoio::tocar(nav.topo(), QPoint(3, 3));
  girar(20ms);
  EXPECT_EQ(nav.rotas().size(), 2u);
}

TEST_F(Aceitar, CoresAosQuatroETresSegundos) {
  emAceite(4000);
  mostrar();
  ASSERT_TRUE(esperarAte([&] { return painel() != nullptr; }));
  PainelAceitarPartida* p = painel();
  EXPECT_EQ(p->segundos()->texto(), "4");
  EXPECT_EQ(p->anel()->cor(), QColor::fromRgba(0xFF27E8D2));
  EXPECT_EQ(p->segundos()->estilo().cor, QColor::fromRgba(tema::cores::textoClaro));
  EXPECT_NEAR(p->anel()->fracao(), 0.4, 1e-6);
  emAceite(3000);
  // The panel is the same object as before: the new state reached it through mudou. At 3 seconds
  // both the ring and the digits are red, while at 4 they still have different colours.
  EXPECT_EQ(p->segundos()->texto(), "3");
  EXPECT_EQ(p->anel()->cor(), QColor::fromRgba(0xFFFF5D5D));
  EXPECT_EQ(p->segundos()->estilo().cor, QColor::fromRgba(0xFFFF5D5D));
  EXPECT_EQ(p->quadrados(), 4);
  EXPECT_EQ(p->quadradosCheios(), 1);
  EXPECT_TRUE(p->aceitar()->ativo());
  EXPECT_TRUE(p->recusar()->ativo());
  EXPECT_TRUE(p->accessibleName().contains(Textos::de(p).t("aceitar_segundos", {{"n", "3"}})));
}

TEST_F(Aceitar, AceitarMostraAEsperaComContagens) {
  emAceite(8000);
  mostrar();
  ASSERT_TRUE(esperarAte([&] { return painel() != nullptr; }));
  PainelAceitarPartida* p = painel();
  apoio::tocar(p->aceitar());
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("POST", "/fila/aceitar").size() == 1; }));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/fila/aceitar")[0].json(), (Json{{"aceitar", true}}));
  // The counts come from the queue's state, not from the answer to the request: the fake server
  // says only ok, and 3 of 4 accepted appears once the state says so.
  emAceite(7000, 4, 3, true);
  EXPECT_FALSE(p->botoes()->isVisibleTo(p));
  EXPECT_TRUE(p->aguardando()->isVisibleTo(p));
  EXPECT_EQ(p->aguardando()->texto(), Textos::de(p).t("aceitar_aguardando", {{"a", "3"}, {"b", "4"}}));
  EXPECT_EQ(p->anel()->cor(), QColor::fromRgba(0xFF58E08F));
  EXPECT_TRUE(p->marcaAceito()->isVisibleTo(p));
  EXPECT_EQ(p->quadradosCheios(), 3);
}

TEST_F(Aceitar, ErroEmVermelhoReativaEFracaoZeroDesliga) {
  emAceite(8000);
  mostrar();
  ASSERT_TRUE(esperarAte([&] { return painel() != nullptr; }));
  PainelAceitarPartida* p = painel();
  Fila& f = fila();
  // The value is the id of the running accept. Both buttons are off while it is set, and accepting
  // is possible again once it is reset, even with an error showing.
  f.aceiteEnviando = QStringLiteral("a1");  // an answer in flight
  emit f.mudou();
  EXPECT_FALSE(p->aceitar()->ativo());
  EXPECT_FALSE(p->recusar()->ativo());
  f.aceiteEnviando.reset();
  f.erroAceite = QStringLiteral("aceite_expirado");
  emit f.mudou();
  EXPECT_TRUE(p->aceitar()->ativo());
  EXPECT_EQ(p->aviso()->texto(), Textos::de(p).erro("aceite_expirado"));
  EXPECT_EQ(p->aviso()->estilo().cor, QColor::fromRgba(0xFFFF5D5D));
  // Cleared first, so what disables the buttons next is the expired time alone.
  f.erroAceite.reset();
  emAceite(0);
  EXPECT_FALSE(p->aceitar()->ativo());
  EXPECT_FALSE(p->recusar()->ativo());
  EXPECT_EQ(nav.rotas().size(), 2u);  // stays until the queue moves on
}

TEST_F(Aceitar, FechaAoSairDoAceiteEAvisaUmaVezDoTopo) {
  struct Caso {
    const char* nome;
    EstadoFila depois;
    bool voltou;
    bool aviso;
  } casos[] = {
      {"voltou ao topo", EstadoFila::procurando, true, true},
      {"a partida segue", EstadoFila::aguardandoServidor, false, false},
      {"falhou", EstadoFila::parada, false, false},
  };
  for (const Caso& c : casos) {
    // A neutral toast replaces the notice of the case before; otherwise the back-to-top text could
    // still be up and fail the cases that expect no notice.
    componentes::toast(pagina, QStringLiteral("-"));
    emAceite(8000);
    bool fim = false;
    // The lambda has no captures because the closure object is gone after this statement while the
    // coroutine is still suspended; its parameters live in the coroutine frame. fim turns true
    // only when the awaited dialog call ends.
    auto tarefa = [](QWidget* ctx, Fila& f, bool& fim) -> QCoro::Task<> {
      co_await aceitar_partida::mostrarAceitarPartida(ctx, f);
      fim = true;
    }(pagina, fila(), fim);
    ASSERT_TRUE(esperarAte([&] { return painel() != nullptr; })) << c.nome;
    Fila& f = fila();
    f.voltouAoTopo = c.voltou;
    f.estado = c.depois;
    emit f.mudou();
    // The repeated signal must not close a second route: the page itself has to remain.
    emit f.mudou();
    ASSERT_TRUE(esperarAte([&] { return fim; })) << c.nome;
    EXPECT_EQ(nav.rotas().size(), 1u) << c.nome;
    EXPECT_FALSE(aceitar_partida::dialogoAberto());
    EXPECT_EQ(toast() == Textos::de(pagina).t("aceitar_voltou_topo"), c.aviso) << c.nome;
    EXPECT_FALSE(f.voltouAoTopo);
    f.voltouAoTopo = false;
  }
}

TEST_F(Aceitar, Telas) {
  // The card grows with a footnote that wraps: the stack keeps its spacing and the footnote its lines.
  const auto semAperto = [&](const char* estado) {
    PainelAceitarPartida* p = painel();
    SCOPED_TRACE(estado);
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1: a ring ending at
    // row 99 and squares starting at 110 leave 110 - 99 - 1 = 10 free pixels, the least allowed.
    EXPECT_GE(p->linhaQuadrados()->geometry().top() - p->anel()->geometry().bottom() - 1, 10);
    EXPECT_GE(p->aviso()->height(), p->aviso()->heightForWidth(p->aviso()->width()));
  };
  for (const char* lingua : {"pt", "en", "ja"}) {
    amb.jogo.lingua = QString::fromLatin1(lingua);
    // The dialog lives on the navigator: its texts follow the navigator's language.
    nav.setLocale(QLocale(QString::fromLatin1(lingua)));
    emAceite(7000);
    mostrar();
    ASSERT_TRUE(esperarAte([&] { return painel() != nullptr; }));
    girar(20ms);
    apoio::salvarTela(nav, "aceitar_partida", "esperando", lingua);
    semAperto("esperando");
    EXPECT_TRUE(painel()->aceitar()->isVisibleTo(painel()));
    EXPECT_EQ(painel()->aceitar()->params().rotulo, Textos(QString::fromLatin1(lingua)).t(QStringLiteral("aceitar_partida_btn")));
    emAceite(2500);
    girar(10ms);
    apoio::salvarTela(nav, "aceitar_partida", "ultimos", lingua);
    semAperto("ultimos");
    // Part of a second counts as a whole one: 2500 ms left reads 3.
    EXPECT_EQ(painel()->segundos()->texto(), "3");
    emAceite(6000, 4, 2, true);
    girar(10ms);
    apoio::salvarTela(nav, "aceitar_partida", "aceito", lingua);
    semAperto("aceito");
    EXPECT_TRUE(painel()->aguardando()->isVisibleTo(painel()));
    // Leaving the accept state closes the dialog, so the next language opens a fresh panel rather
    // than updating this one.
    fila().estado = EstadoFila::parada;
    emit fila().mudou();
    ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 1; }));
    girar(10ms);
  }
}

}  // namespace
