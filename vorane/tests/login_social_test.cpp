// The social login broker client against a loopback fake broker, on an accelerated clock.
#include "src/api.hpp"
#include "src/config.hpp"
#include "src/servicos/canais_plataforma.hpp"
#include "src/servicos/login_social.hpp"

#include "apoio/plugins_falsos.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/servidor_falso.hpp"
#include "apoio/tarefas.hpp"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using apoio::Resposta;
using apoio::executar;
using namespace std::chrono_literals;

// Collects every debug line written while a test runs, to check that no secret reaches it.
struct RegistroLogLoginSocial {
  static inline QStringList linhas;
  static void coletar(QtMsgType, const QMessageLogContext&, const QString& m) { linhas << m; }
  RegistroLogLoginSocial() : anterior(qInstallMessageHandler(&coletar)) { linhas.clear(); }
  ~RegistroLogLoginSocial() { qInstallMessageHandler(anterior); }
  bool contem(const QString& segredo) const {
    return std::any_of(linhas.begin(), linhas.end(), [&](const QString& l) { return l.contains(segredo); });
  }
  QtMessageHandler anterior;
};

class Broker : public ::testing::Test {
protected:
  Broker() { Config::sobrescrever(Config::Chave::loginSocial, broker.origem()); }
  ~Broker() override {
    Config::sobrescrever(Config::Chave::loginSocial, std::nullopt);
    EXPECT_FALSE(log.contem(QStringLiteral("ESTADO-SECRETO")));
    EXPECT_FALSE(log.contem(QStringLiteral("CHAVE-SECRETA")));
  }
  void iniciar(Json url = "https://contas.provedor.example/entrar?x=1") {
    broker.responder("POST", "/iniciar", Resposta::json(200, {{"url", url}, {"state", "ESTADO-SECRETO"}, {"poll_key", "CHAVE-SECRETA"}}));
  }
  std::optional<Json> obterLoginSocial(QString provedor = QStringLiteral("google"), QString purpose = QStringLiteral("login")) {
    return executar(LoginSocial::obter(provedor, {.purpose = purpose, .relogio = &relogio}), 20s);
  }
  ApiErro erroDe(const std::function<void()>& f) {
    try {
      f();
    } catch (const ApiErro& e) {
      return e;
    }
    ADD_FAILURE() << "no ApiErro";
    return ApiErro(QStringLiteral("nenhum"), -1);
  }

  RegistroLogLoginSocial log;
  apoio::PluginsFalsos plugins;
  apoio::ServidorFalso broker{QStringLiteral("/v1/zorq/social")};
  apoio::RelogioAcelerado relogio{200};
};

TEST_F(Broker, DoneOuConsumedDaoACredencialDoInicio) {
  for (const char* fim : {"done", "consumed"}) {
    SCOPED_TRACE(fim);
    broker.limparRegistro();
    plugins.url->abertos.clear();
    iniciar();
    broker.responderUmaVez("POST", "/estado", Resposta::json(200, {{"status", "pending"}}));
    broker.responderUmaVez("POST", "/estado", Resposta::json(200, {{"status", fim}}));
    const auto c = obterLoginSocial(QStringLiteral("facebook"), QStringLiteral("link"));
    ASSERT_TRUE(c);
    EXPECT_EQ(*c, (Json{{"provider", "facebook"}, {"state", "ESTADO-SECRETO"}, {"poll_key", "CHAVE-SECRETA"}}));
    const auto inicio = broker.pedidosPara("POST", QStringLiteral("/iniciar"));
    ASSERT_EQ(inicio.size(), 1u);
    EXPECT_EQ(inicio[0].json(), (Json{{"app", "vorane"}, {"provider", "facebook"}, {"purpose", "link"}}));
    EXPECT_EQ(inicio[0].cabecalho("content-type"), QByteArray("application/json"));
    const auto polls = broker.pedidosPara("POST", QStringLiteral("/estado"));
    ASSERT_EQ(polls.size(), 2u);
    EXPECT_EQ(polls[0].json(), (Json{{"state", "ESTADO-SECRETO"}, {"poll_key", "CHAVE-SECRETA"}}));
    ASSERT_EQ(plugins.url->abertos.size(), 1u);
    EXPECT_EQ(plugins.url->abertos[0], QUrl(QStringLiteral("https://contas.provedor.example/entrar?x=1")));
  }
}

TEST_F(Broker, ExpiradoOuPrazoDe180sDaoNada) {
  iniciar();
  broker.responderUmaVez("POST", "/estado", Resposta::json(200, {{"status", "expired"}}));
  EXPECT_FALSE(obterLoginSocial());
  EXPECT_EQ(broker.pedidosPara("POST", QStringLiteral("/estado")).size(), 1u);

  for (const Json& corpo : {Json{{"status", 3}}, Json::object()}) {
    SCOPED_TRACE(corpo.dump());
    broker.responder("POST", "/estado", Resposta::json(200, corpo));
    const qint64 antes = relogio.agoraMs();
    EXPECT_FALSE(obterLoginSocial());
    EXPECT_GE(relogio.agoraMs() - antes, 180'000);
    EXPECT_GT(broker.pedidosPara("POST", QStringLiteral("/estado")).size(), 3u);
  }
}

TEST_F(Broker, ErroDoBrokerEHttpEncerram) {
  iniciar();
  broker.responderUmaVez("POST", "/estado", Resposta::json(200, {{"status", "error"}}));
  ApiErro e = erroDe([&] { obterLoginSocial(); });
  EXPECT_EQ(e.codigo, "social_falhou");
  EXPECT_EQ(e.status, 400);

  broker.responderUmaVez("POST", "/estado", Resposta::json(500, {{"codigo", "x"}}));
  e = erroDe([&] { obterLoginSocial(); });
  EXPECT_EQ(e.codigo, "social_falhou");
  EXPECT_EQ(e.status, 500);

  broker.responderUmaVez("POST", "/iniciar", Resposta::json(503, {{"codigo", "x"}}));
  e = erroDe([&] { obterLoginSocial(); });
  EXPECT_EQ(e.status, 503);
  broker.responderUmaVez("POST", "/iniciar", Resposta::json(200, Json::array()));
  e = erroDe([&] { obterLoginSocial(); });
  EXPECT_EQ(e.codigo, "social_falhou");
  EXPECT_EQ(e.status, 200);
}

TEST_F(Broker, QuedaDeRedeNoMeioDaEsperaNaoEncerra) {
  iniciar();
  broker.responderUmaVez("POST", "/estado", Resposta::json(200, {{"status", "pending"}}));
  broker.responderUmaVez("POST", "/estado", Resposta::derrubada());
  broker.responderUmaVez("POST", "/estado", Resposta::texto(502, "<html>gateway</html>"));
  broker.responderUmaVez("POST", "/estado", Resposta::json(200, {{"status", "done"}}));
  EXPECT_TRUE(obterLoginSocial());
  EXPECT_EQ(broker.pedidosPara("POST", QStringLiteral("/estado")).size(), 4u);
}

TEST_F(Broker, EnderecoRecusadoOuLancadorFalhoDaoStatus0) {
  for (const char* url : {"http://contas.provedor.example/entrar", "https://eu:senha@contas.provedor.example/", "file:///etc/passwd",
                          "javascript:alert(1)"}) {
    SCOPED_TRACE(url);
    iniciar(url);
    const ApiErro e = erroDe([&] { obterLoginSocial(); });
    EXPECT_EQ(e.codigo, "social_falhou");
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_TRUE(plugins.url->abertos.empty());
  EXPECT_TRUE(broker.pedidosPara("POST", QStringLiteral("/estado")).empty());

  iniciar();
  plugins.url->resposta = false;
  const ApiErro e = erroDe([&] { obterLoginSocial(); });
  EXPECT_EQ(e.status, 0);
  EXPECT_TRUE(broker.pedidosPara("POST", QStringLiteral("/estado")).empty());
}

TEST(LoginSocialProvedores, SemAppleSemRepetirECopiaNova) {
  std::vector<QString> p = LoginSocial::provedores();
  EXPECT_EQ(p, (std::vector<QString>{QStringLiteral("google"), QStringLiteral("facebook")}));
  p.push_back(QStringLiteral("apple"));
  p[0] = QStringLiteral("x");
  EXPECT_EQ(LoginSocial::provedores(), (std::vector<QString>{QStringLiteral("google"), QStringLiteral("facebook")}));
}

TEST(LoginSocialApple, SemManipuladorDaAppleFalhou) {
  ASSERT_FALSE(CanaisPlataforma::registrado(QStringLiteral("zorq/login_social")));
  try {
    executar(LoginSocial::obter(QStringLiteral("apple")));
    ADD_FAILURE() << "no error";
  } catch (const ApiErro& e) {
    EXPECT_EQ(e.codigo, "apple_falhou");
    EXPECT_EQ(e.status, 0);
  }
  // With a handler: the hashed nonce goes to the channel, the raw nonce comes back.
  Json pedido;
  const Json resposta{{"identity_token", "it"}, {"authorization_code", 7}};
  CanaisPlataforma::registrar(QStringLiteral("zorq/login_social"), [&pedido, resposta](QString, Json args) -> QCoro::Task<Json> {
    pedido = args;
    co_return resposta;
  });
  const auto c = executar(LoginSocial::obter(QStringLiteral("apple")));
  CanaisPlataforma::remover(QStringLiteral("zorq/login_social"));
  ASSERT_TRUE(c);
  const QString nonce = QString::fromStdString((*c)["nonce"].get<std::string>());
  EXPECT_EQ(nonce.size(), 32);
  EXPECT_EQ(QString::fromStdString(pedido["nonce"].get<std::string>()),
            QString::fromLatin1(QCryptographicHash::hash(nonce.toUtf8(), QCryptographicHash::Sha256).toHex()));
  EXPECT_EQ((*c)["authorization_code"], "7");
  EXPECT_EQ((*c)["name"], "");
}

}  // namespace
