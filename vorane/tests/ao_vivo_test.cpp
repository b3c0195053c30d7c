// The live-events client over the fake game server: delivery once and in order, the stored
// cursor, the waits and the short-poll mode, session loss, the bound of the delivered ids and
// the app lifecycle.
#include "src/servicos/ao_vivo.hpp"

#include "src/api.hpp"

#include "apoio/ambiente_api.hpp"
#include "apoio/relogio_gravador.hpp"
#include "apoio/tarefas.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using namespace std::chrono_literals;

QCoro::Task<> feito() { co_return; }

// Puts the lifecycle back in the foreground when a test ends.
struct RestauraCiclo {
  ~RestauraCiclo() { CicloDeVida::instancia().definir(EstadoCiclo::retomado); }
};

QCoro::Task<AoVivoHttpResult> converter(QCoro::Task<Api::Resposta> pedido) {
  const Api::Resposta r = co_await std::move(pedido);
  AoVivoHttpResult resultado;
  resultado.status = r.status;
  resultado.corpo = r.corpo;
  co_return resultado;
}

// One client over the fake server: the transport is the Api's raw POST, and every poll's body
// and time limit are recorded; delivered events and session losses are counted.
struct ClienteAoVivo {
  struct Envio {
    Json corpo;
    std::chrono::milliseconds prazo;
  };

  RestauraCiclo restaura;
  apoio::AmbienteApi amb;
  apoio::RelogioGravador relogio;
  std::vector<Envio> envios;
  std::vector<std::vector<AoVivoEvento>> entregues;
  std::vector<AoVivoEstado> estados;
  int perdas = 0;
  bool falharNoManipulador = false;
  std::unique_ptr<AoVivo> vivo;

  ClienteAoVivo() {
    amb.api.definirToken(QStringLiteral("tk"));
    auto transporte = [this](QString caminho, Json corpo, std::optional<QString>, AoVivo::Prazo prazo) {
      envios.push_back({corpo, prazo});
      return converter(amb.api.cru(QStringLiteral("POST"), std::move(caminho), std::move(corpo), prazo));
    };
    vivo = std::make_unique<AoVivo>(
        transporte, [this] { return amb.api.token(); },
        [this](std::vector<AoVivoEvento> eventos) {
          entregues.push_back(std::move(eventos));
          if (falharNoManipulador) throw std::runtime_error("manipulador falhou");
          return feito();
        },
        [this] { ++perdas; }, amb.preferencias, relogio);
    QObject::connect(vivo.get(), &AoVivo::mudou, [this] { estados.push_back(vivo->estado()); });
  }

  void responder(const Resposta& r) { amb.servidor.responderUmaVez("POST", "/aovivo/espera", r); }
  void segurarO_Resto() { amb.servidor.responder("POST", "/aovivo/espera", Resposta::json(200, {}).segura("poll")); }
  size_t polls() const { return amb.servidor.pedidosPara("POST", QStringLiteral("/aovivo/espera")).size(); }
  std::vector<qint64> ids(size_t poll) const {
    std::vector<qint64> r;
    for (const AoVivoEvento& e : entregues.at(poll)) r.push_back(e.id);
    return r;
  }
  // Only the waits of the loop (the Api's time limits run on the real clock).
  const std::vector<std::chrono::milliseconds>& esperas() const { return relogio.duracoes; }
};

struct AoVivoTeste : ::testing::Test, ClienteAoVivo {};

Json evento(qint64 id, const char* tipo = "correio") { return Json{{"id", id}, {"tipo", tipo}}; }

Json lista(qint64 de, qint64 ate) {
  Json eventos = Json::array();
  for (qint64 id = de; id <= ate; ++id) eventos.push_back(evento(id));
  return eventos;
}

TEST_F(AoVivoTeste, EventosChegamUmaVezEmOrdemEOCursorFicaGuardado) {
  responder(Resposta::json(200, {{"cursor", 5},
                                 {"eventos",
                                  {{{"id", 1}, {"tipo", "correio"}, {"dados", {{"mailId", 9}}}},
                                   {{"id", 2}, {"tipo", "aviso"}, {"dados", "nao e objeto"}},
                                   evento(3, "saldo")}}}));
  // An id already delivered, broken items (no id, id 0, negative, not an object) and one new id.
  responder(Resposta::json(200, {{"cursor", 7.9},
                                 {"eventos",
                                  {evento(3), evento(4, "presente"), {{"tipo", "semid"}}, evento(0), evento(-2),
                                   "texto", 12}}}));
  segurarO_Resto();

  vivo->iniciar(QStringLiteral("j1"));
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "poll"));

  ASSERT_EQ(entregues.size(), 2u);
  EXPECT_EQ(ids(0), (std::vector<qint64>{1, 2, 3}));
  EXPECT_EQ(ids(1), (std::vector<qint64>{4}));
  EXPECT_EQ(entregues[0][0].tipo, "correio");
  EXPECT_EQ(entregues[0][0].dados, Json({{"mailId", 9}}));
  EXPECT_EQ(entregues[0][1].dados, Json::object());
  EXPECT_EQ(entregues[1][0].tipo, "presente");
  // The cursor goes back to the server and stays for the next run.
  ASSERT_EQ(envios.size(), 3u);
  EXPECT_EQ(envios[0].corpo, Json({{"desde", nullptr}, {"hold", true}}));
  EXPECT_EQ(envios[1].corpo, Json({{"desde", 5}, {"hold", true}}));
  EXPECT_EQ(envios[2].corpo, Json({{"desde", 7}, {"hold", true}}));
  for (const auto& e : envios) EXPECT_EQ(e.prazo, 40s);
  EXPECT_EQ(vivo->cursor, 7);
  EXPECT_EQ(amb.preferencias.inteiro(QStringLiteral("vq_aovivo_j1")), 7);
  EXPECT_EQ(vivo->estado(), AoVivoEstado::conectado);
  EXPECT_EQ(estados, std::vector<AoVivoEstado>{AoVivoEstado::conectado});
  // A poll that brought events is followed by the next one at once.
  EXPECT_TRUE(esperas().empty());
  const auto pedidos = amb.servidor.pedidosPara("POST", QStringLiteral("/aovivo/espera"));
  EXPECT_EQ(pedidos[0].cabecalho("authorization"), "Bearer tk");

  vivo->parar();
  EXPECT_EQ(vivo->estado(), AoVivoEstado::desligado);
  EXPECT_TRUE(vivo->vistos().empty());
  EXPECT_EQ(vivo->cursor, 7);
}

TEST_F(AoVivoTeste, CadaJogadorTemOSeuCursor) {
  amb.preferencias.gravarInteiro(QStringLiteral("vq_aovivo_j1"), 41);
  amb.preferencias.gravarInteiro(QStringLiteral("vq_aovivo_j2"), 90);
  responder(Resposta::json(200, {{"eventos", {evento(1)}}}));
  segurarO_Resto();

  vivo->iniciar(QStringLiteral("j1"));
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "poll"));
  // The same player again changes nothing: no second loop.
  vivo->iniciar(QStringLiteral("j1"));
  apoio::girar(20ms);
  EXPECT_EQ(polls(), 2u);
  EXPECT_EQ(vivo->vistos(), std::deque<qint64>{1});

  // Another player: the old loop stops, the new one starts from that player's cursor.
  vivo->iniciar(QStringLiteral("j2"));
  ASSERT_TRUE(amb.servidor.esperarSegurados(2, "poll"));
  EXPECT_EQ(envios[0].corpo["desde"], 41);
  EXPECT_EQ(envios.back().corpo["desde"], 90);
  EXPECT_EQ(vivo->jogadorId, QStringLiteral("j2"));
  EXPECT_TRUE(vivo->vistos().empty());
  // The old loop's answer, when it comes, is dropped.
  amb.servidor.liberar("poll", Resposta::json(200, {{"cursor", 3}, {"eventos", {evento(7)}}}));
  apoio::girar(20ms);
  EXPECT_EQ(entregues.size(), 1u);
  EXPECT_EQ(vivo->cursor, 90);
}

// The waits after each kind of answer, and the switch to short polls and back.
TEST(AoVivoEsperas, RecuoConsultaCurtaEVolta) {
  struct Caso {
    const char* nome;
    std::vector<Resposta> respostas;  // then held
    std::vector<std::chrono::milliseconds> esperas;
    std::vector<bool> segurar;  // "hold" of every poll sent, the held one included
    std::vector<AoVivoEstado> estados;
  };
  const Json um = {{"eventos", {evento(1)}}};
  const Caso casos[] = {
      {"três falhas, depois sucesso",
       {Resposta::json(500, {}), Resposta::texto(502, "<html>"), Resposta::json(503, {}), Resposta::json(200, {}),
        Resposta::json(200, um)},
       {2s, 4s, 30s, 1s},
       {true, true, true, false, true, true},
       {AoVivoEstado::consultaCurta, AoVivoEstado::conectado}},
      {"falhas seguidas ficam curtas",
       {Resposta::json(500, {}), Resposta::json(500, {}), Resposta::json(500, {}), Resposta::json(500, {})},
       {2s, 4s, 30s, 30s},
       {true, true, true, false, false},
       {AoVivoEstado::consultaCurta}},
      {"404 espera um minuto e não conta",
       {Resposta::json(500, {}), Resposta::json(404, {}), Resposta::json(500, {}), Resposta::json(500, {})},
       {2s, 60s, 4s, 30s},
       {true, true, true, true, false},
       {AoVivoEstado::consultaCurta}},
      {"resposta vazia espera o resto do segundo",
       {Resposta::json(200, {}), Resposta::json(200, um)},
       {1s},
       {true, true, true},
       {AoVivoEstado::conectado}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    ClienteAoVivo t;
    for (const Resposta& r : caso.respostas) t.responder(r);
    t.segurarO_Resto();

    t.vivo->iniciar(QStringLiteral("j1"));
    ASSERT_TRUE(t.amb.servidor.esperarSegurados(1, "poll"));

    EXPECT_EQ(t.esperas(), caso.esperas);
    ASSERT_EQ(t.envios.size(), caso.segurar.size());
    for (size_t i = 0; i < t.envios.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(t.envios[i].corpo["hold"], caso.segurar[i]);
      EXPECT_EQ(t.envios[i].prazo, caso.segurar[i] ? 40s : 12s);
    }
    EXPECT_EQ(t.estados, caso.estados);
    t.vivo->parar();
  }
}

TEST_F(AoVivoTeste, SemTokenEsperaCincoSegundosSemPedir) {
  amb.api.definirToken(std::nullopt);
  segurarO_Resto();
  vivo->iniciar(QStringLiteral("j1"));
  ASSERT_TRUE(esperarAte([&] { return esperas().size() >= 3; }));
  EXPECT_EQ(polls(), 0u);
  for (const auto& d : esperas()) EXPECT_EQ(d, 5s);

  amb.api.definirToken(QStringLiteral("tk2"));
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "poll"));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", QStringLiteral("/aovivo/espera"))[0].cabecalho("authorization"),
            "Bearer tk2");
}

TEST_F(AoVivoTeste, SessaoPerdidaParaEAvisaUmaVez) {
  responder(Resposta::json(401, {{"code", "session_replaced"}}));
  segurarO_Resto();
  vivo->iniciar(QStringLiteral("j1"));
  ASSERT_TRUE(esperarAte([&] { return perdas > 0; }));
  apoio::girar(20ms);
  EXPECT_EQ(perdas, 1);
  EXPECT_EQ(polls(), 1u);
  EXPECT_FALSE(vivo->ativo);
  EXPECT_EQ(vivo->estado(), AoVivoEstado::desligado);
}

TEST_F(AoVivoTeste, GuardaNoMaximoQuinhentosIdsTirandoOsMaisAntigos) {
  responder(Resposta::json(200, {{"eventos", lista(1, 499)}}));
  responder(Resposta::json(200, {{"eventos", lista(500, 502)}}));
  // 1 and 2 left the set and count as new again; 3 is still known.
  responder(Resposta::json(200, {{"eventos", {evento(1), evento(3), evento(503)}}}));
  segurarO_Resto();

  vivo->iniciar(QStringLiteral("j1"));
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "poll"));

  ASSERT_EQ(entregues.size(), 3u);
  EXPECT_EQ(entregues[0].size(), 499u);
  EXPECT_EQ(ids(1), (std::vector<qint64>{500, 501, 502}));
  EXPECT_EQ(ids(2), (std::vector<qint64>{1, 503}));
  EXPECT_EQ(vivo->vistos().size(), AoVivo::maxVistos);
  // The oldest ids are the first to go: 2..4 were dropped after the third poll.
  EXPECT_EQ(vivo->vistos().front(), 5);
  EXPECT_EQ(vivo->vistos().back(), 503);
}

TEST_F(AoVivoTeste, UmManipuladorQueFalhaNaoParaOLaco) {
  falharNoManipulador = true;
  responder(Resposta::json(200, {{"cursor", 2}, {"eventos", {evento(1)}}}));
  responder(Resposta::json(200, {{"cursor", 3}, {"eventos", {evento(2)}}}));
  segurarO_Resto();
  vivo->iniciar(QStringLiteral("j1"));
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "poll"));
  EXPECT_EQ(entregues.size(), 2u);
  EXPECT_EQ(vivo->cursor, 3);
  EXPECT_EQ(vivo->estado(), AoVivoEstado::conectado);
}

TEST_F(AoVivoTeste, NoSegundoPlanoOLacoParaEVoltaComOMesmoCursor) {
  CicloDeVida& ciclo = CicloDeVida::instancia();
  responder(Resposta::json(200, {{"cursor", 2}, {"eventos", {evento(1), evento(2)}}}));
  segurarO_Resto();
  vivo->iniciar(QStringLiteral("j1"));
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "poll"));

  // The answer of the poll that was out when the window was minimised is dropped.
  ciclo.definir(EstadoCiclo::oculto);
  EXPECT_FALSE(vivo->primeiroPlano);
  amb.servidor.liberar("poll", Resposta::json(200, {{"cursor", 9}, {"eventos", {evento(3)}}}));
  apoio::girar(20ms);
  EXPECT_EQ(polls(), 2u);
  EXPECT_EQ(entregues.size(), 1u);
  EXPECT_EQ(vivo->cursor, 2);

  // Back in front: a fresh loop from the same cursor; ids delivered before stay known.
  ciclo.definir(EstadoCiclo::retomado);
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "poll"));
  EXPECT_EQ(envios.back().corpo, Json({{"desde", 2}, {"hold", true}}));
  amb.servidor.liberar("poll", Resposta::json(200, {{"cursor", 9}, {"eventos", {evento(2), evento(3)}}}));
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "poll"));
  ASSERT_EQ(entregues.size(), 2u);
  EXPECT_EQ(ids(1), std::vector<qint64>{3});
}

TEST_F(AoVivoTeste, ComecarDepoisDeParadoNoSegundoPlanoSegueOEstadoAtual) {
  CicloDeVida& ciclo = CicloDeVida::instancia();
  segurarO_Resto();
  vivo->iniciar(QStringLiteral("j1"));
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "poll"));
  ciclo.definir(EstadoCiclo::oculto);
  vivo->parar();
  // The window came back while the client was stopped: it still polls once started.
  ciclo.definir(EstadoCiclo::retomado);
  vivo->iniciar(QStringLiteral("j2"));
  ASSERT_TRUE(amb.servidor.esperarSegurados(2, "poll"));
  EXPECT_TRUE(vivo->primeiroPlano);
}

TEST(AoVivoEvento, LeituraETitulo) {
  struct Caso {
    Json objeto;
    qint64 id;
    const char* tipo;
  };
  const Caso leituras[] = {
      {{{"id", 7.9}, {"tipo", "correio"}}, 7, "correio"},
      {{{"id", "7"}, {"tipo", 3}}, 0, "3"},
      {{{"id", 1e300}}, 0, ""},
      {{{"id", -4}, {"tipo", nullptr}}, -4, ""},
      {Json::object(), 0, ""},
  };
  for (const Caso& c : leituras) {
    SCOPED_TRACE(c.objeto.dump());
    const AoVivoEvento e = AoVivoEvento::fromJson(c.objeto);
    EXPECT_EQ(e.id, c.id);
    EXPECT_EQ(e.tipo, c.tipo);
    EXPECT_EQ(e.dados, Json::object());
  }

  struct Titulo {
    const char* lingua;
    Json dados;
    const char* esperado;
  };
  const Json tres = {{"titulo", "base"},
                     {"i18n", {{"pt", {{"titulo", "Olá"}}}, {"en", {{"titulo", "Hi"}}}, {"ja", {{"titulo", "やあ"}}}}}};
  const Titulo titulos[] = {
      {"ja", tres, "やあ"},
      {"en", tres, "Hi"},
      {"fr", tres, "Hi"},
      {"ja", {{"i18n", {{"pt", {{"titulo", "Só pt"}}}}}, {"titulo", "base"}}, "Só pt"},
      {"ja", {{"titulo", "base"}}, "base"},
      {"ja", {{"i18n", {{"ja", {{"titulo", nullptr}}}}}, {"titulo", "base"}}, "base"},
      {"ja", {{"i18n", {{"ja", "não é objeto"}}}, {"titulo", 12}}, "12"},
      {"pt", Json::object(), ""},
  };
  for (const Titulo& t : titulos) {
    SCOPED_TRACE(t.dados.dump());
    AoVivoEvento e;
    e.dados = t.dados;
    EXPECT_EQ(e.texto(QString::fromUtf8(t.lingua)), QString::fromUtf8(t.esperado));
  }
}

}  // namespace
