/*
 * Exercises the HTTP client class Api against a fake local server and checks both what goes over
 * the wire and what the caller gets back. A test usually builds an AmbienteApi, registers answers
 * on its server, runs a coroutine to its end with executar, and then compares the recorded
 * requests with the returned Json or the thrown ApiErro. The session tests keep a task in flight
 * instead: they wait until the server has the request, change the token, let the answer out and
 * only then collect the result. The storage tests build Api directly on a preferences object and a
 * cofre, so that two Api objects can share the same stored data.
 */
#include "src/api.hpp"

#include "apoio/ambiente_api.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/tarefas.hpp"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

using apoio::AmbienteApi;
using apoio::Pedido;
using apoio::Resposta;
using apoio::executar;
using namespace std::chrono_literals;

// What the client sent, without the headers the HTTP layer adds on its own.
apoio::Cabecalhos cabecalhosDoApp(const Pedido& p) {
  // The names here must be lower case, because the lookup lowers the received name before
  // searching. A header missing from this set ends up in the exact comparisons below.
  static const std::set<QByteArray> transporte = {"host", "connection", "content-length", "accept-encoding",
                                                  "accept-language", "user-agent"};
  apoio::Cabecalhos lista;
  // Arrival order and duplicates are kept, so comparing two lists also checks the order of the
  // headers and that none is sent twice.
  for (const auto& [nome, valor] : p.cabecalhos)
    if (!transporte.count(nome.toLower())) lista.emplace_back(nome.toLower(), valor);
  return lista;
}

// Records every call of the three hooks.
struct Ganchos {
  // Method, path and status, in call order. The status is 0 when no answer came.
  std::vector<std::tuple<QString, QString, int>> respostas;
  std::vector<Json> perdas;
  std::vector<Json> bloqueios;

  // The hooks capture this, so the object must stay where it was built and outlive every request
  // that may call them. Build it before the first request of the test, or early calls go
  // unrecorded.
  explicit Ganchos(Api& api) {
    api.aoResponder = [this](const QString& m, const QString& c, int s) { respostas.emplace_back(m, c, s); };
    api.aoPerderSessao = [this](const Json& corpo) { perdas.push_back(corpo); };
    api.aoBloquear = [this](const Json& corpo) { bloqueios.push_back(corpo); };
  }
  // Compared with 0 where none of the three hooks may run.
  size_t total() const { return respostas.size() + perdas.size() + bloqueios.size(); }
};

// The ApiErro of a task that must fail.
template <typename T>
ApiErro falha(QCoro::Task<T> tarefa) {
  // executar rethrows what the coroutine threw, so a failed task lands in the catch. An exception
  // of another type passes through and fails the test by itself.
  try {
    executar(std::move(tarefa));
  } catch (const ApiErro& e) {
    return e;
  }
  // The ASSERT macros need a function returning void, so the failure is recorded without stopping.
  // The placeholder error below, with status -1, then makes the caller's own comparisons fail too.
  ADD_FAILURE() << "a tarefa não falhou com ApiErro";
  return ApiErro(QStringLiteral("nenhum"), -1);
}

// Headers

TEST(ApiCabecalhos, ConjuntoExatoEmOrdemComTokenTicketEVersao) {
  AmbienteApi amb;
  amb.servidor.responder("GET", "/estado", Resposta::json(200, {{"ok", true}}));
  amb.api.idAparelho = QStringLiteral("vqabc");
  amb.api.lingua = QStringLiteral("ja");
  amb.api.appVersao = QStringLiteral("2.0.5");
  amb.api.filaTicket = QStringLiteral("tk1");
  amb.api.definirToken(QStringLiteral("tok"));
  executar(amb.api.get(QStringLiteral("/estado")));

  // The comparison is exact: a header added to, removed from or moved within the client breaks
  // this test. The version, ticket and token headers come last, and the next test shows that they
  // disappear when their values are not set.
  const apoio::Cabecalhos esperado = {
      {"content-type", "application/json"}, {"accept", "application/json"}, {"x-device-id", "vqabc"},
      {"x-session-protocol", "1"},          {"x-device-platform", "windows"}, {"x-canal", "desktop"},
      {"x-lingua", "ja"},                   {"x-vorane-j6", "1"},            {"x-vorane-j11", "1"},
      {"x-vorane-j9", "1"},                 {"x-app-versao", "2.0.5"},       {"x-fila-ticket", "tk1"},
      {"authorization", "Bearer tok"},
  };
  ASSERT_EQ(amb.servidor.pedidos().size(), 1u);
  EXPECT_EQ(cabecalhosDoApp(amb.servidor.pedidos()[0]), esperado);
}

// carregar is not run here, so the device id is still empty, and its header is sent with an empty
// value rather than left out. The language falls back to pt.
TEST(ApiCabecalhos, SemTokenSemVersaoEComIdVazio) {
  AmbienteApi amb;
  amb.servidor.responder("GET", "/modos", Resposta::json(200, {}));
  executar(amb.api.get(QStringLiteral("/modos")));

  const apoio::Cabecalhos esperado = {
      {"content-type", "application/json"}, {"accept", "application/json"}, {"x-device-id", ""},
      {"x-session-protocol", "1"},          {"x-device-platform", "windows"}, {"x-canal", "desktop"},
      {"x-lingua", "pt"},                   {"x-vorane-j6", "1"},            {"x-vorane-j11", "1"},
      {"x-vorane-j9", "1"},
  };
  EXPECT_EQ(cabecalhosDoApp(amb.servidor.pedidos().at(0)), esperado);
}

// A null QString is still a token that is present, unlike std::nullopt, so the authorization
// header goes out with nothing after the scheme name.
TEST(ApiCabecalhos, TokenVazioAindaEnviaBearer) {
  AmbienteApi amb;
  amb.servidor.responder("GET", "/estado", Resposta::json(200, {}));
  amb.api.definirToken(QString());
  executar(amb.api.get(QStringLiteral("/estado")));
  // Header values lose their trailing blanks on the wire.
  EXPECT_EQ(amb.servidor.pedidos().at(0).cabecalho("authorization"), QByteArray("Bearer"));
}

// These headers are a smaller set than that of a normal request: no content type, platform or
// language. Without a token the authorization entry is absent, not empty.
TEST(ApiCabecalhos, FotoSoLevaAutorizacaoComToken) {
  AmbienteApi amb;
  amb.api.idAparelho = QStringLiteral("vqx");
  EXPECT_EQ(amb.api.cabecalhosFoto(), (Api::Cabecalhos{{"x-device-id", "vqx"}, {"x-session-protocol", "1"}}));
  amb.api.definirToken(QStringLiteral("t"));
  EXPECT_EQ(amb.api.cabecalhosFoto(),
            (Api::Cabecalhos{{"authorization", "Bearer t"}, {"x-device-id", "vqx"}, {"x-session-protocol", "1"}}));
}

// Raw requests

TEST(ApiCru, CorpoPorMetodo) {
  AmbienteApi amb;
  // The empty method lets this one rule answer GET, DELETE, PUT and POST alike. Status 201 instead
  // of 200 shows that cru passes on the real status.
  amb.servidor.responderCom("", "/eco", [](const Pedido&) { return Resposta::json(201, {{"ok", true}}); });
  struct Caso {
    const char* metodo;
    std::optional<Json> corpo;
    QByteArray metodoEnviado;
    QByteArray corpoEnviado;
  };
  // GET drops a body it was given, and DELETE sends none. PUT and POST without a body send {} so
  // that the server still receives a JSON object.
  const Caso casos[] = {
      {"GET", Json{{"ignorado", 1}}, "GET", ""},
      {"DELETE", std::nullopt, "DELETE", ""},
      {"PUT", std::nullopt, "PUT", "{}"},
      {"PUT", Json{{"a", 1}}, "PUT", R"({"a":1})"},
      {"POST", std::nullopt, "POST", "{}"},
      {"PATCH", Json{{"b", true}}, "POST", R"({"b":true})"},  // any other method goes as POST
  };
  for (const auto& c : casos) {
    // Clears the requests of the previous case. Without this the count below would be 2 in the
    // second round and index 0 would show the wrong request.
    amb.servidor.limparRegistro();
    const Api::Resposta r = executar(amb.api.cru(QString::fromLatin1(c.metodo), QStringLiteral("/eco"), c.corpo, 5s));
    EXPECT_EQ(r.status, 201) << c.metodo;
    // The extra parentheses keep the preprocessor from splitting the macro arguments at the commas
    // inside the braces.
    EXPECT_EQ(r.corpo, (Json{{"ok", true}})) << c.metodo;
    ASSERT_EQ(amb.servidor.pedidos().size(), 1u) << c.metodo;
    EXPECT_EQ(amb.servidor.pedidos()[0].metodo, c.metodoEnviado) << c.metodo;
    EXPECT_EQ(amb.servidor.pedidos()[0].corpo, c.corpoEnviado) << c.metodo;
  }
}

TEST(ApiCru, CaminhoComConsultaVaiComoEsta) {
  AmbienteApi amb;
  amb.servidor.responder("GET", "/fila/estado?esperar_ms=2500", Resposta::json(200, {{"estado", "procurando"}}));
  const auto r = executar(amb.api.cru(QStringLiteral("GET"), QStringLiteral("/fila/estado?esperar_ms=2500"), std::nullopt, 5s));
  EXPECT_EQ(r.status, 200);
  // Rules are registered relative to the base path, while caminhoCompleto includes it. The
  // question mark must not be encoded into the path: the query arrives as a separate, readable
  // item.
  EXPECT_EQ(amb.servidor.pedidos().at(0).caminhoCompleto, QStringLiteral("/vorane/api/v1/fila/estado"));
  EXPECT_EQ(amb.servidor.pedidos().at(0).consulta.queryItemValue(QStringLiteral("esperar_ms")), QStringLiteral("2500"));
}

// cru does not throw on a network failure but reports it as status 0. The cut-off answer began as
// a 200, yet an incomplete body counts as no answer at all, so neither its status nor its partial
// text gets through.
TEST(ApiCru, SemRespostaDaZeroEObjetoVazio) {
  AmbienteApi amb;
  amb.servidor.responder("GET", "/caiu", Resposta::derrubada());
  amb.servidor.responder("GET", "/cortado", Resposta::json(200, {{"texto", std::string(400, 'x')}}).cortada());
  for (const char* caminho : {"/caiu", "/cortado"}) {
    const auto r = executar(amb.api.cru(QStringLiteral("GET"), QString::fromLatin1(caminho), std::nullopt, 5s));
    EXPECT_EQ(r.status, 0) << caminho;
    EXPECT_EQ(r.corpo, Json::object()) << caminho;
  }
  // Nobody listening.
  quint16 porta;
  {
    // Opened only to obtain a port number. The server is destroyed at the end of this block, so
    // the connection below is refused instead of being dropped midway.
    apoio::ServidorFalso fechado;
    porta = fechado.porta();
  }
  amb.api.base = QStringLiteral("http://127.0.0.1:%1/vorane/api/v1").arg(porta);
  EXPECT_EQ(executar(amb.api.cru(QStringLiteral("GET"), QStringLiteral("/x"), std::nullopt, 5s)).status, 0);
}

// Error mapping

TEST(ApiErros, CodigoStatusECorpoPorResposta) {
  struct Caso {
    const char* nome;
    int status;
    QByteArray corpo;
    const char* codigo;
    bool corpoVazio;  // the body the error carries is {}
  };
  // A non-null codigo wins over code and error, and a null one gives way to code. Next comes a
  // status text inside the body, and with none of these the code is erro_ plus the HTTP status, so
  // an empty 404 gives erro_404. A number is turned into text: 7 becomes "7". HTML, an array or
  // invalid UTF-8 count as an empty object, so nothing is read from them.
  const Caso casos[] = {
      {"ok falso num 200", 200, R"({"ok":false,"codigo":"x"})", "x", false},
      {"ok falso sem código", 200, R"({"ok":false})", "erro_200", false},
      {"só error num 404", 404, R"({"error":"y"})", "y", false},
      {"404 vazio", 404, "", "erro_404", true},
      {"codigo nulo dá vez a code", 400, R"({"codigo":null,"code":"y"})", "y", false},
      {"codigo antes de code e error", 409, R"({"codigo":"a","code":"b","error":"c"})", "a", false},
      {"status do corpo", 500, R"({"status":"falhou"})", "falhou", false},
      {"número vira texto", 400, R"({"codigo":7})", "7", false},
      {"502 com HTML", 502, "<html><body>Bad gateway</body></html>", "erro_502", true},
      {"JSON que não é objeto", 400, "[1,2]", "erro_400", true},
      {"UTF-8 inválido", 500, "{\"codigo\":\"\xff\xfe\"}", "erro_500", true},
  };
  AmbienteApi amb;
  for (const auto& c : casos) {
    Resposta r = Resposta::texto(c.status, c.corpo, "application/json");
    // A one-time answer, since the cases share the path /x: each round consumes its own before the
    // next is registered.
    amb.servidor.responderUmaVez("GET", "/x", r);
    const ApiErro e = falha(amb.api.get(QStringLiteral("/x")));
    EXPECT_EQ(e.codigo, QString::fromUtf8(c.codigo)) << c.nome;
    EXPECT_EQ(e.status, c.status) << c.nome;
    // Json::parse throws on the HTML, empty and invalid UTF-8 bodies, so those cases must set
    // corpoVazio. The array would parse, but the error must carry {} for it as well.
    const Json corpo = c.corpoVazio ? Json::object() : Json::parse(c.corpo.toStdString());
    EXPECT_EQ(e.corpo, corpo) << c.nome;
  }
}

// The counterpart of the error table: an unreadable body is harmless when the status is a success,
// and the caller gets {}. The same HTML with a 502 is an error.
TEST(ApiErros, RespostasQuePassam) {
  struct Caso {
    int status;
    QByteArray corpo;
    Json esperado;
  };
  const Caso casos[] = {
      {200, "<html>página</html>", Json::object()},  // not JSON: a success with {}
      {200, R"({"ok":"false","a":1})", Json{{"ok", "false"}, {"a", 1}}},  // only the value false fails
      {204, "", Json::object()},
      {201, R"({"ok":true})", Json{{"ok", true}}},
  };
  AmbienteApi amb;
  for (const auto& c : casos) {
    amb.servidor.responderUmaVez("POST", "/y", Resposta::texto(c.status, c.corpo));
    EXPECT_EQ(executar(amb.api.post(QStringLiteral("/y"))), c.esperado) << c.corpo.toStdString();
  }
}

// Status 0 is kept for the case where no complete HTTP answer arrived. A 502 with an unreadable
// body is still an answer and keeps its own status in the table above. texto() and what() must
// give the same string, with the status before the code.
TEST(ApiErros, SemRedeSoQuandoNenhumaRespostaChegou) {
  AmbienteApi amb;
  amb.servidor.responder("GET", "/caiu", Resposta::derrubada());
  const ApiErro e = falha(amb.api.get(QStringLiteral("/caiu")));
  EXPECT_EQ(e.codigo, QStringLiteral("sem_rede"));
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.corpo, Json::object());
  EXPECT_EQ(e.texto(), QStringLiteral("ApiErro(0 sem_rede)"));
  EXPECT_STREQ(e.what(), "ApiErro(0 sem_rede)");
}

// Hooks

TEST(ApiGanchos, PerdaDeSessaoSoNum401ComTokenECodigoDeFim) {
  struct Caso {
    bool comToken;
    int status;
    Json corpo;
    bool perde;
  };
  // Three conditions must hold together: a token is set, the status is 401 and the code is one
  // that ends the session, read from code or from codigo. Each of the last four rows breaks one of
  // them. An expired token, for example, is an ordinary error and does not report a lost session.
  const Caso casos[] = {
      {true, 401, {{"code", "session_ended"}}, true},
      {true, 401, {{"code", "session_replaced"}}, true},
      {true, 401, {{"codigo", "sessao_invalida"}}, true},
      {false, 401, {{"code", "session_ended"}}, false},
      {true, 401, {{"code", "token_expirado"}}, false},
      {true, 401, Json::object(), false},
      {true, 403, {{"code", "session_ended"}}, false},
  };
  for (const auto& c : casos) {
    // A new client per case, so neither the token nor the recorded calls carry over. With a shared
    // one, the row without a token would still hold the token of the row before it.
    AmbienteApi amb;
    Ganchos ganchos(amb.api);
    if (c.comToken) amb.api.definirToken(QStringLiteral("t"));
    amb.servidor.responder("GET", "/estado", Resposta::json(c.status, c.corpo));
    try {
      executar(amb.api.get(QStringLiteral("/estado")));
      ADD_FAILURE() << "devia falhar";
    } catch (const ApiErro& e) {
      // The hook has already run when the caller sees the error.
      EXPECT_EQ(ganchos.perdas.size(), c.perde ? 1u : 0u) << c.corpo.dump() << " token " << c.comToken;
      EXPECT_EQ(e.status, c.status);
      if (c.perde) {
        EXPECT_EQ(ganchos.perdas[0], c.corpo);
      }
    }
    EXPECT_TRUE(ganchos.bloqueios.empty());
  }
}

// No token is set here, so unlike the lost-session hook this one does not depend on being signed
// in. Counting inside the catch proves that the hook ran before the error reached the caller, and
// that it ran once.
TEST(ApiGanchos, BloqueioEmCada423AntesDoErro) {
  AmbienteApi amb;
  Ganchos ganchos(amb.api);
  const Json corpo = {{"codigo", "conta_bloqueada"}, {"conduta_auto", {{"pode_jogar", false}}}};
  amb.servidor.responder("POST", "/loja/comprar", Resposta::json(423, corpo));
  try {
    executar(amb.api.post(QStringLiteral("/loja/comprar"), {{"item", "x"}}));
    ADD_FAILURE() << "devia falhar";
  } catch (const ApiErro& e) {
    ASSERT_EQ(ganchos.bloqueios.size(), 1u);
    EXPECT_EQ(ganchos.bloqueios[0], corpo);
    EXPECT_EQ(e.codigo, QStringLiteral("conta_bloqueada"));
    EXPECT_EQ(e.status, 423);
  }
  EXPECT_TRUE(ganchos.perdas.empty());
}

// The hook reports failures as well as successes, in request order. A dropped connection is
// reported with status 0. apagar() without arguments sends a DELETE to /perfil/foto.
TEST(ApiGanchos, RespostaParaCadaPedidoInclusiveSemRede) {
  AmbienteApi amb;
  Ganchos ganchos(amb.api);
  amb.servidor.responder("GET", "/ok", Resposta::json(200, {}));
  amb.servidor.responder("PUT", "/conta/nome", Resposta::json(404, {}));
  amb.servidor.responder("DELETE", "/perfil/foto", Resposta::json(200, {{"ok", true}}));
  amb.servidor.responder("GET", "/caiu", Resposta::derrubada());
  executar(amb.api.get(QStringLiteral("/ok")));
  EXPECT_THROW(executar(amb.api.put(QStringLiteral("/conta/nome"), {{"nome", "a"}})), ApiErro);
  executar(amb.api.apagar());
  EXPECT_THROW(executar(amb.api.get(QStringLiteral("/caiu"))), ApiErro);
  const std::vector<std::tuple<QString, QString, int>> esperado = {
      {"GET", "/ok", 200}, {"PUT", "/conta/nome", 404}, {"DELETE", "/perfil/foto", 200}, {"GET", "/caiu", 0}};
  EXPECT_EQ(ganchos.respostas, esperado);
}

// Session generation

TEST(ApiSessao, TrocaDeTokenMudaGeracaoSoQuandoOValorMuda) {
  AmbienteApi amb;
  std::vector<int> avisos;
  QObject::connect(&amb.api, &Api::geracaoSessaoMudou, [&](int g) { avisos.push_back(g); });
  EXPECT_EQ(amb.api.geracaoSessao(), 0);
  amb.api.definirToken(std::nullopt);  // none to none
  amb.api.definirToken(QStringLiteral("a"));
  amb.api.definirToken(QStringLiteral("a"));
  amb.api.definirToken(QString());  // "" is a value of its own
  amb.api.definirToken(std::nullopt);
  EXPECT_EQ(amb.api.geracaoSessao(), 3);
  EXPECT_EQ(avisos, (std::vector<int>{1, 2, 3}));
}

TEST(ApiSessao, RespostaQueChegaDepoisDaTrocaFalhaComSessaoAlterada) {
  AmbienteApi amb;
  Ganchos ganchos(amb.api);
  amb.api.definirToken(QStringLiteral("a"));
  amb.servidor.responder("GET", "/estado", Resposta::json(200, {{"ok", true}}).segura("estado"));
  // A QCoro task starts running when it is created, so the request is already under way under
  // token "a" before executar is called.
  auto tarefa = amb.api.get(QStringLiteral("/estado"));
  // The order matters: the request must have reached the server before the token changes, and the
  // answer must be let out only afterwards. Changing the token earlier would not prove that a late
  // answer is rejected, even though it is a valid 200.
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, QStringLiteral("estado")));
  amb.api.definirToken(QStringLiteral("b"));
  ASSERT_TRUE(amb.servidor.liberar(QStringLiteral("estado")));
  const ApiErro e = falha(std::move(tarefa));
  EXPECT_EQ(e.codigo, QStringLiteral("sessao_alterada"));
  EXPECT_EQ(e.status, 409);
  EXPECT_EQ(e.corpo, Json::object());
  EXPECT_EQ(ganchos.total(), 0u);  // no hook sees an answer of another session
}

TEST(ApiSessao, CruDevolveO409DaSessaoAlteradaAtePorFalhaDeRede) {
  AmbienteApi amb;
  // The delay leaves time to change the token between the arrival of the request and the drop of
  // the connection.
  amb.servidor.responder("GET", "/a", Resposta::derrubada().apos(30ms));
  auto tarefa = amb.api.cru(QStringLiteral("GET"), QStringLiteral("/a"), std::nullopt, 5s);
  ASSERT_TRUE(amb.servidor.esperarPedidos(1));
  amb.api.definirToken(QStringLiteral("novo"));
  const auto r = executar(std::move(tarefa));
  // The session check comes before the network result: a plain drop would give status 0 here. cru
  // does not throw, so the changed session is returned as a made-up 409 answer with its code in
  // the body.
  EXPECT_EQ(r.status, 409);
  EXPECT_EQ(r.corpo, (Json{{"ok", false}, {"codigo", "sessao_alterada"}}));
}

TEST(ApiSessao, ExigirSessao) {
  AmbienteApi amb;
  // A caller notes the generation before it waits and checks it afterwards. An equal number passes
  // silently, and a different one throws the same 409 that a late answer produces.
  const int g = amb.api.geracaoSessao();
  EXPECT_NO_THROW(amb.api._exigirSessao(g));
  amb.api.definirToken(QStringLiteral("x"));
  try {
    amb.api._exigirSessao(g);
    ADD_FAILURE();
  } catch (const ApiErro& e) {
    EXPECT_EQ(e.texto(), QStringLiteral("ApiErro(409 sessao_alterada)"));
  }
}

// Time limits

TEST(ApiPrazo, RespostaParadaFalhaComSemRedeNoPrazo) {
  AmbienteApi amb;
  Ganchos ganchos(amb.api);
  // The server never completes this answer, so only the 150 ms limit can end the request. The
  // caller sees the same error as for a dropped connection, and the response hook still runs once,
  // with status 0.
  amb.servidor.responder("GET", "/aovivo", Resposta::travada());
  const ApiErro e = falha(amb.api.get(QStringLiteral("/aovivo"), 150ms));
  EXPECT_EQ(e.codigo, QStringLiteral("sem_rede"));
  EXPECT_EQ(e.status, 0);
  ASSERT_EQ(ganchos.respostas.size(), 1u);
  EXPECT_EQ(std::get<2>(ganchos.respostas[0]), 0);
}

TEST(ApiPrazo, OPrazoLimitaARespostaInteiraNaoSoOSilencio) {
  // The answer keeps coming, one byte every 10 ms for 3 s: it never goes silent, yet the limit
  // of 150 ms ends the request.
  AmbienteApi amb;
  // The body is 12 characters of JSON around 290 of text, so 302 bytes at 10 ms each take about 3
  // s. A timer restarted by every byte would never fire; the limit has to count from the start.
  amb.servidor.responder("GET", "/lento", Resposta::json(200, {{"texto", std::string(290, 'x')}}).gotejando(10ms));
  const ApiErro e = falha(amb.api.get(QStringLiteral("/lento"), 150ms));
  EXPECT_EQ(e.codigo, QStringLiteral("sem_rede"));
  EXPECT_EQ(e.status, 0);
}

TEST(ApiPrazo, PrazoPadraoMedidoNoRelogioDoApp) {
  // 1000x faster: the default 20 s limit takes 20 ms of real time.
  apoio::RelogioAcelerado relogio(1000);
  // The clock is declared before the client that uses it, so it is destroyed after it.
  AmbienteApi amb(relogio);
  amb.servidor.responder("GET", "/estado", Resposta::travada());
  EXPECT_EQ(falha(amb.api.get(QStringLiteral("/estado"))).codigo, QStringLiteral("sem_rede"));
}

// Queue gate

TEST(ApiPortaoFila, SemFilaPorEntradaRecusaSemPostar) {
  // A POST to one of these paths first asks GET /modos whether the server supports the queue
  // entry. When fila_por_entrada is missing, the client itself produces the 503: the server
  // answered 200 and the entry was never posted.
  for (const char* caminho : {"/fila/entrar", "/grupo/jogar", "/arena-tatica/fila"}) {
    AmbienteApi amb;
    amb.servidor.responder("GET", "/modos", Resposta::json(200, {{"modos", Json::array()}}));
    const ApiErro e = falha(amb.api.post(QString::fromLatin1(caminho), {{"modo", "classica"}}));
    EXPECT_EQ(e.codigo, QStringLiteral("desktop_fila_atualizando")) << caminho;
    EXPECT_EQ(e.status, 503);
    ASSERT_EQ(amb.servidor.pedidos().size(), 1u) << caminho;
    EXPECT_EQ(amb.servidor.pedidos()[0].caminho, QStringLiteral("/modos"));
  }
}

TEST(ApiPortaoFila, TreinoEspecialPedeOLaboratorio) {
  struct Caso {
    const char* nome;
    Json treino;
    Json modos;
    const char* codigo;  // nullptr: the entry is posted
  };
  const Json laboratorio = {{"laboratorio", true}};
  const Json semBots = {{"bots", false}};
  // Training counts as special when laboratorio is true or bots is false. It then needs both
  // fila_por_entrada and servidores.laboratorio_treino. A servidores that is not an object counts
  // as not announced instead of breaking the lookup. When fila_por_entrada is the missing one, the
  // code is still treino_atualizando, not the general queue code. Ordinary training with bots
  // needs only fila_por_entrada.
  const Caso casos[] = {
      {"lab sem mapa de servidores", laboratorio, {{"fila_por_entrada", true}}, "treino_atualizando"},
      {"lab com servidores não mapa", laboratorio, {{"fila_por_entrada", true}, {"servidores", true}}, "treino_atualizando"},
      {"sem bots com laboratório desligado", semBots,
       {{"fila_por_entrada", true}, {"servidores", {{"laboratorio_treino", false}}}}, "treino_atualizando"},
      {"lab sem fila por entrada", laboratorio,
       {{"servidores", {{"laboratorio_treino", true}}}}, "treino_atualizando"},
      {"lab anunciado", laboratorio, {{"fila_por_entrada", true}, {"servidores", {{"laboratorio_treino", true}}}}, nullptr},
      {"sem bots anunciado", semBots, {{"fila_por_entrada", true}, {"servidores", {{"laboratorio_treino", true}}}}, nullptr},
      {"treino comum não pede laboratório", {{"bots", true}}, {{"fila_por_entrada", true}}, nullptr},
  };
  for (const auto& c : casos) {
    AmbienteApi amb;
    amb.servidor.responder("GET", "/modos", Resposta::json(200, c.modos));
    amb.servidor.responder("POST", "/fila/entrar", Resposta::json(200, {{"ok", true}}));
    auto tarefa = amb.api.post(QStringLiteral("/fila/entrar"), {{"modo", "treino"}, {"treino", c.treino}}, 5s);
    if (c.codigo) {
      const ApiErro e = falha(std::move(tarefa));
      EXPECT_EQ(e.codigo, QString::fromLatin1(c.codigo)) << c.nome;
      EXPECT_EQ(e.status, 503) << c.nome;
      // The POST rule exists in every case, so a leaked entry would succeed quietly. The request
      // log is what proves that it was not sent.
      EXPECT_TRUE(amb.servidor.pedidosPara("POST", QStringLiteral("/fila/entrar")).empty()) << c.nome;
    } else {
      EXPECT_EQ(executar(std::move(tarefa)), (Json{{"ok", true}})) << c.nome;
      // Exactly two requests, the question about the modes and then the entry, with the training
      // options passed on unchanged.
      ASSERT_EQ(amb.servidor.pedidos().size(), 2u) << c.nome;
      EXPECT_EQ(amb.servidor.pedidos()[0].caminho, QStringLiteral("/modos"));
      EXPECT_EQ(amb.servidor.pedidos()[1].json()["treino"], c.treino);
    }
  }
}

// The gate passes the server's own code and status through instead of replacing them with its
// refusal codes, and a failed check stops the entry.
TEST(ApiPortaoFila, ErroDosModosChegaAoChamador) {
  AmbienteApi amb;
  amb.servidor.responder("GET", "/modos", Resposta::json(500, {{"codigo", "servidor_indisponivel"}}));
  const ApiErro e = falha(amb.api.post(QStringLiteral("/fila/entrar"), {{"modo", "classica"}}));
  EXPECT_EQ(e.codigo, QStringLiteral("servidor_indisponivel"));
  EXPECT_EQ(e.status, 500);
  EXPECT_EQ(amb.servidor.pedidos().size(), 1u);
}

TEST(ApiPortaoFila, TrocaDeTokenDuranteOPortaoFalhaSemPostar) {
  AmbienteApi amb;
  amb.api.definirToken(QStringLiteral("a"));
  amb.servidor.responder("GET", "/modos", Resposta::json(200, {{"fila_por_entrada", true}}).segura("modos"));
  amb.servidor.responder("POST", "/fila/entrar", Resposta::json(200, {}));
  auto tarefa = amb.api.post(QStringLiteral("/fila/entrar"), {{"modo", "classica"}});
  // Here the token changes while the gate is still waiting for /modos. The announced answer would
  // allow the entry, so only the session check between the two requests prevents a POST on behalf
  // of an account that has left.
  ASSERT_TRUE(amb.servidor.esperarSegurados(1));
  amb.api.definirToken(std::nullopt);
  amb.servidor.liberar(QStringLiteral("modos"));
  EXPECT_EQ(falha(std::move(tarefa)).codigo, QStringLiteral("sessao_alterada"));
  EXPECT_TRUE(amb.servidor.pedidosPara("POST", QStringLiteral("/fila/entrar")).empty());
}

// The gate applies to entry paths, not to everything under /fila. Leaving the queue must not
// depend on what /modos answers.
TEST(ApiPortaoFila, OutrosPostsNaoConsultamOsModos) {
  AmbienteApi amb;
  amb.servidor.responder("POST", "/fila/sair", Resposta::json(200, {}));
  executar(amb.api.post(QStringLiteral("/fila/sair")));
  ASSERT_EQ(amb.servidor.pedidos().size(), 1u);
  EXPECT_EQ(amb.servidor.pedidos()[0].caminho, QStringLiteral("/fila/sair"));
  EXPECT_EQ(amb.servidor.pedidos()[0].corpo, QByteArray("{}"));
}

// Photo upload

QByteArray imagemDeTeste(qsizetype n) {
  // Left uninitialised because the loop below writes all n bytes.
  QByteArray b(n, Qt::Uninitialized);
  // Gives 7, 138, 13 and so on. Since 131 is odd, 256 bytes in a row contain every byte value
  // once, including zero and those above 127, which a text conversion would damage.
  for (qsizetype i = 0; i < n; ++i) b[i] = static_cast<char>((i * 131 + 7) & 0xff);
  return b;
}

TEST(ApiFoto, EnviaEmBlocosDe64KiBComProgresso) {
  AmbienteApi amb;
  Ganchos ganchos(amb.api);
  amb.api.definirToken(QStringLiteral("tok"));
  amb.servidor.responder("POST", "/perfil/foto", Resposta::json(200, {{"ok", true}, {"foto_url", "/f/1.webp"}}));
  const QByteArray imagem = imagemDeTeste(200000);
  std::vector<double> progresso;
  const Json r = executar(amb.api.enviarFoto(imagem, [&](double f) { progresso.push_back(f); }));
  EXPECT_EQ(r["foto_url"], "/f/1.webp");

  // Base64 turns 3 bytes into 4 characters and pads the last group: 200000 bytes make 66667
  // groups, or 266668 characters. The total is 266681.
  const qsizetype total = 13 + 266668;  // {"imagem":""} around 266 668 characters of Base64
  std::vector<double> esperado;
  // Gives the marks 65536, 131072, 196608 and 262144, then the final 1.0, so five calls in all.
  // The doubles are compared exactly, so the client must divide the bytes written by this same
  // total, JSON wrapper included.
  for (qsizetype escrito = 65536; escrito < total; escrito += 65536) esperado.push_back(double(escrito) / double(total));
  esperado.push_back(1.0);
  EXPECT_EQ(progresso, esperado);  // once per started 64 KiB, ending at exactly 1

  const Pedido& p = amb.servidor.pedidos().at(0);
  EXPECT_EQ(p.cabecalho("content-length"), QByteArray::number(total));
  ASSERT_EQ(p.corpo.size(), total);
  EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(p.json()["imagem"].get<std::string>())), imagem);
  EXPECT_EQ(p.cabecalho("authorization"), QByteArray("Bearer tok"));
  EXPECT_EQ(p.cabecalho("x-canal"), QByteArray("desktop"));
  // An upload does not go through the three hooks, not even the response hook that runs for an
  // ordinary request.
  EXPECT_EQ(ganchos.total(), 0u);
}

TEST(ApiFoto, Erros) {
  struct Caso {
    const char* nome;
    Resposta resposta;
    const char* codigo;
    int status;
  };
  // The mapping differs from that of ordinary requests: a JSON body without a known code gives
  // erro_interno, where get would give erro_200 for ok false. A body that is not JSON still gives
  // erro_ plus the status. The real status is kept in each case.
  const Caso casos[] = {
      {"413 com código", Resposta::json(413, {{"codigo", "foto_grande"}}), "foto_grande", 413},
      {"500 sem código", Resposta::json(500, {{"erro", "x"}}), "erro_interno", 500},
      {"200 com ok falso", Resposta::json(200, {{"ok", false}}), "erro_interno", 200},
      {"502 com HTML", Resposta::texto(502, "<html></html>"), "erro_502", 502},
      {"conexão derrubada", Resposta::derrubada(), "sem_rede", 0},
  };
  for (const auto& c : casos) {
    AmbienteApi amb;
    Ganchos ganchos(amb.api);
    amb.servidor.responder("POST", "/perfil/foto", c.resposta);
    // A null progress callback is allowed.
    const ApiErro e = falha(amb.api.enviarFoto(imagemDeTeste(1000), nullptr));
    EXPECT_EQ(e.codigo, QString::fromLatin1(c.codigo)) << c.nome;
    EXPECT_EQ(e.status, c.status) << c.nome;
    EXPECT_EQ(ganchos.total(), 0u) << c.nome;
  }
}

TEST(ApiFoto, SaidaDaContaDuranteOEnvioFalhaMesmoComAFotoAceita) {
  AmbienteApi amb;
  amb.api.definirToken(QStringLiteral("tok"));
  amb.servidor.responder("POST", "/perfil/foto", Resposta::json(200, {{"ok", true}}).segura("foto"));
  auto tarefa = amb.api.enviarFoto(imagemDeTeste(100000), nullptr);
  ASSERT_TRUE(amb.servidor.esperarSegurados(1));
  // The server has already accepted the photo and only its answer is held back. The upload must
  // still fail, because the result belongs to an account that is no longer signed in.
  amb.api.definirToken(std::nullopt);
  amb.servidor.liberar(QStringLiteral("foto"));
  const ApiErro e = falha(std::move(tarefa));
  EXPECT_EQ(e.codigo, QStringLiteral("sessao_alterada"));
  EXPECT_EQ(e.status, 409);
}

// Stored token and device id

TEST(ApiCarregar, IdDoAparelhoFeitoUmaVezEMantido) {
  PreferenciasMemoria preferencias;
  apoio::CofreFalso cofre;
  QString id;
  {
    // This client is destroyed before the second is built, so the id can reach the second only
    // through the preferences. Loading without a stored token leaves the generation at 0.
    Api api(preferencias, cofre);
    executar(api.carregar());
    id = api.idAparelho;
  }
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^vq[0-9a-z]{20}$")).match(id).hasMatch()) << id.toStdString();
  EXPECT_EQ(preferencias.texto(QStringLiteral("vq_device")), id);
  Api outra(preferencias, cofre);
  executar(outra.carregar());
  EXPECT_EQ(outra.idAparelho, id);
  EXPECT_EQ(outra.geracaoSessao(), 0);
  EXPECT_FALSE(outra.token());
}

TEST(ApiCarregar, IdVazioOuDanificadoEhRefeito) {
  // The id is sent as a header value, so a line break in it would split the header. A stored value
  // that does not have the expected form is replaced by a new id: vq plus 20 characters, 22 in
  // all.
  for (const QString& guardado : {QString(), QStringLiteral("vq\r\nx-extra: 1")}) {
    PreferenciasMemoria preferencias;
    apoio::CofreFalso cofre;
    preferencias.gravar(QStringLiteral("vq_device"), guardado);
    Api api(preferencias, cofre);
    executar(api.carregar());
    EXPECT_EQ(api.idAparelho.size(), 22);
    EXPECT_NE(api.idAparelho, guardado);
  }
}

// Same alphabet and length as the random part of the device id, but without the vq prefix. Two
// calls in a row must not return the same value.
TEST(ApiCarregar, NovoRequestId) {
  const QString a = Api::novoRequestId();
  const QString b = Api::novoRequestId();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-z]{20}$")).match(a).hasMatch());
  EXPECT_NE(a, b);
}

TEST(ApiCarregar, TokenDasPreferenciasAntigasMudaParaOCofre) {
  PreferenciasMemoria preferencias;
  apoio::CofreFalso cofre;
  preferencias.gravar(QStringLiteral("vq_token"), QStringLiteral("antigo"));
  Api api(preferencias, cofre);
  executar(api.carregar());
  EXPECT_EQ(api.token(), QStringLiteral("antigo"));
  // Moving from no token to the stored one is a change of value, so loading raises the generation
  // to 1. The plain copy is gone afterwards, which leaves the cofre as the one place holding the
  // token.
  EXPECT_EQ(api.geracaoSessao(), 1);
  EXPECT_EQ(cofre.valor(QStringLiteral("vq_token")), QStringLiteral("antigo"));
  EXPECT_FALSE(preferencias.contem(QStringLiteral("vq_token")));
}

TEST(ApiCarregar, TokenDoCofreVenceECopiaAbertaEhApagada) {
  PreferenciasMemoria preferencias;
  apoio::CofreFalso cofre;
  // With a token in both places, the one in the cofre is used and is not overwritten. The plain
  // copy is deleted even though its value was not needed.
  executar(cofre.gravar(QStringLiteral("vq_token"), QStringLiteral("seguro")));
  preferencias.gravar(QStringLiteral("vq_token"), QStringLiteral("aberto"));
  Api api(preferencias, cofre);
  executar(api.carregar());
  EXPECT_EQ(api.token(), QStringLiteral("seguro"));
  EXPECT_EQ(cofre.valor(QStringLiteral("vq_token")), QStringLiteral("seguro"));
  EXPECT_FALSE(preferencias.contem(QStringLiteral("vq_token")));
}

// salvarToken changes the token in memory and in the cofre together, and counts as a session
// change both when setting and when clearing. Passing std::nullopt removes the stored entry rather
// than saving an empty one.
TEST(ApiToken, SalvarGravaEApagaNoCofre) {
  AmbienteApi amb;
  executar(amb.api.salvarToken(QStringLiteral("t1")));
  EXPECT_EQ(amb.api.token(), QStringLiteral("t1"));
  EXPECT_EQ(amb.api.geracaoSessao(), 1);
  EXPECT_EQ(amb.cofre.valor(QStringLiteral("vq_token")), QStringLiteral("t1"));
  executar(amb.api.salvarToken(std::nullopt));
  EXPECT_FALSE(amb.api.token());
  EXPECT_EQ(amb.api.geracaoSessao(), 2);
  EXPECT_FALSE(amb.cofre.valor(QStringLiteral("vq_token")));
  EXPECT_TRUE(amb.preferencias.chaves().isEmpty());  // never in the plain store
}

TEST(ApiToken, SemCofreSeguroOTokenValeSoNaSessao) {
  // The raw pointer serves only to set the flag. Ownership passes to the unique_ptr given to
  // CofreComReserva below, so it must not be deleted here.
  auto* plataforma = new apoio::CofreFalso;
  plataforma->indisponivel = true;
  CofreComReserva cofre{std::unique_ptr<Cofre>(plataforma)};
  PreferenciasMemoria preferencias;
  {
    Api api(preferencias, cofre);
    executar(api.salvarToken(QStringLiteral("sessao")));
  }
  // The new client shares only the cofre and the preferences with the first. Since the preferences
  // hold no token, it must come from what CofreComReserva kept itself.
  Api depois(preferencias, cofre);  // same run
  executar(depois.carregar());
  EXPECT_EQ(depois.token(), QStringLiteral("sessao"));
  EXPECT_FALSE(preferencias.contem(QStringLiteral("vq_token")));
}

// Addresses

TEST(ApiEnderecos, RotaCodificaSegmentosEConsulta) {
  EXPECT_EQ(Api::rota({QStringLiteral("partidas"), QStringLiteral("a/b ?#"), QStringLiteral("resultado")}),
            QStringLiteral("/partidas/a%2Fb%20%3F%23/resultado"));
  // A segment that is exactly two dots would be read as a step to the parent path, so its dots are
  // encoded although they are legal characters. Other text is encoded as UTF-8, which is why ç
  // takes two escapes.
  EXPECT_EQ(Api::rota({QStringLiteral("perfil"), QStringLiteral("..")}), QStringLiteral("/perfil/%2E%2E"));
  EXPECT_EQ(Api::rota({QStringLiteral("ç")}), QStringLiteral("/%C3%A7"));
}

TEST(ApiEnderecos, ConsultaChegaAoServidorComoDigitada) {
  // Typed or server text in a query: what the server decodes is exactly what went in.
  const std::vector<QString> textos{QStringLiteral("50%41"), QStringLiteral("100%"), QStringLiteral("a+b"),
                                    QStringLiteral("a&b=c"), QStringLiteral("#tag"), QStringLiteral("dois  espaços "),
                                    QStringLiteral("%2B%zz"), QStringLiteral("ç?/")};
  for (const QString& texto : textos) {
    const QString caminho = Api::rota({QStringLiteral("busca")}, {{QStringLiteral("q"), texto}, {QStringLiteral("n"), QStringLiteral("1")}});
    // The query is taken in encoded form so that it is decoded just once, when the item is read.
    // The second item, n, shows that an & or # in the text does not cut off what follows.
    const QUrlQuery lida(QUrl(QStringLiteral("http://x") + caminho).query(QUrl::FullyEncoded));
    EXPECT_EQ(lida.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), texto) << caminho.toStdString();
    EXPECT_EQ(lida.queryItemValue(QStringLiteral("n"), QUrl::FullyDecoded), QStringLiteral("1")) << caminho.toStdString();
  }
  EXPECT_EQ(Api::rota({QStringLiteral("busca")}, {{QStringLiteral("q"), QStringLiteral("50%41 a&b")}}),
            QStringLiteral("/busca?q=50%2541%20a%26b"));
}

TEST(ApiEnderecos, IdCodificadoChegaAoServidorComoTal) {
  AmbienteApi amb;
  amb.servidor.responder("GET", "/partidas/x%2F..%2Fadmin/resultado", Resposta::json(200, {{"ok", true}}));
  executar(amb.api.get(Api::rota({QStringLiteral("partidas"), QStringLiteral("x/../admin"), QStringLiteral("resultado")})));
  // The encoded slashes must survive the trip through QUrl and the network layer. Decoded on the
  // way, the path would collapse to /partidas/admin/resultado and reach a different route.
  EXPECT_EQ(amb.servidor.pedidos().at(0).caminho, QStringLiteral("/partidas/x%2F..%2Fadmin/resultado"));
}

TEST(ApiEnderecos, TokenSoParaAOrigemEABaseDaApi) {
  AmbienteApi amb;
  amb.api.base = QStringLiteral("https://jogo.exemplo:8443/vorane/api/v1");
  struct Caso {
    const char* url;
    bool sob;
  };
  // Scheme, host and port must match, and the path must be the base itself or continue after a
  // slash: v10 begins with the same text as v1 but is another path. Dot segments are resolved
  // first, so /vorane/api/v1/../../outra becomes /vorane/outra and falls outside. A URL without a
  // port means 443, not 8443, and one with user details is refused.
  const Caso casos[] = {
      {"https://jogo.exemplo:8443/vorane/api/v1/estado", true},
      {"https://jogo.exemplo:8443/vorane/api/v1", true},
      {"https://jogo.exemplo:8443/vorane/api/v1/../../outra", false},
      {"https://jogo.exemplo:8443/vorane/api/v10/x", false},
      {"https://jogo.exemplo/vorane/api/v1/estado", false},
      {"http://jogo.exemplo:8443/vorane/api/v1/estado", false},
      {"https://outro.exemplo:8443/vorane/api/v1/estado", false},
      {"https://u:p@jogo.exemplo:8443/vorane/api/v1/estado", false},
  };
  for (const auto& c : casos) EXPECT_EQ(amb.api.sobBase(QUrl(QString::fromLatin1(c.url))), c.sob) << c.url;
}

TEST(ApiEnderecos, CaminhoQueSaiDaBaseVaiSemToken) {
  AmbienteApi amb;
  amb.api.definirToken(QStringLiteral("segredo"));
  amb.servidor.responderCom("GET", "/../segredo", [](const Pedido&) { return Resposta::json(200, {}); });
  // With the base /vorane/api/v1 this path resolves to /vorane/segredo. The request is still sent,
  // but without the authorization header.
  executar(amb.api.cru(QStringLiteral("GET"), QStringLiteral("/../../segredo"), std::nullopt, 5s));
  ASSERT_EQ(amb.servidor.pedidos().size(), 1u);
  EXPECT_FALSE(amb.servidor.pedidos()[0].cabecalho("authorization"));
}

TEST(ApiEnderecos, RedirecionamentoNaoEhSeguido) {
  AmbienteApi amb;
  apoio::ServidorFalso outro;
  // The second server would answer anything with success, so a followed redirect would show up
  // only in its request log.
  outro.padrao = Resposta::json(200, {{"ok", true}});
  amb.api.definirToken(QStringLiteral("segredo"));
  amb.servidor.responder("GET", "/estado", Resposta::vazia(302).com("location", (outro.base() + "/estado").toUtf8()));
  executar(amb.api.get(QStringLiteral("/estado")));
  // Runs the event loop a little longer, so that a request to the second server would have time to
  // arrive before the log is checked. Following the redirect could carry the token to another
  // origin.
  apoio::girar(20ms);
  EXPECT_TRUE(outro.pedidos().empty());
}

}  // namespace
