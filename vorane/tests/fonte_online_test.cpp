#include "src/partida/fonte_online.hpp"

#include "apoio/relogio_acelerado.hpp"
#include "apoio/relogio_gravador.hpp"
#include "apoio/relogio_seletivo.hpp"
#include "apoio/servidor_ws_falso.hpp"
#include "apoio/tarefas.hpp"

#include <QCryptographicHash>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;
using apoio::ServidorWsFalso;

// Everything a source tells its owner.
struct OuvinteFonteOnline {
  explicit OuvinteFonteOnline(FontePartida& fonte) {
    QObject::connect(&fonte, &FontePartida::mensagens, [this](const Json& m) { mensagens.push_back(m); });
    QObject::connect(&fonte, &FontePartida::encerrada, [this] { ++encerradas; });
    QObject::connect(&fonte.conectado, &NotificadorBase::mudou, [this, &fonte] { conectado.push_back(fonte.conectado.valor()); });
  }
  std::vector<Json> erros() const {
    std::vector<Json> r;
    for (const Json& m : mensagens)
      if (m.value("t", "") == "erro") r.push_back(m);
    return r;
  }
  std::vector<Json> mensagens;
  std::vector<bool> conectado;
  int encerradas = 0;
};

int codigo(int n) { return n; }

TEST(FonteOnline, EnderecoComIngressoCodificadoMensagensEComandos) {
  ServidorWsFalso ws;
  apoio::RelogioAcelerado relogio(10);
  FonteOnline fonte(ws.endereco("/partida/p1"), QStringLiteral("a b&c=d/é"), relogio);
  OuvinteFonteOnline ouvinte(fonte);
  ASSERT_TRUE(ws.esperarConexoes(1));
  ASSERT_TRUE(apoio::esperarAte([&] { return fonte.conectado.valor(); }));
  EXPECT_EQ(ouvinte.conectado, std::vector<bool>{true});

  ASSERT_EQ(ws.handshakes().size(), 1u);
  const apoio::Pedido& pedido = ws.handshakes()[0];
  EXPECT_EQ(pedido.alvo, "/partida/p1?ingresso=a+b%26c%3Dd%2F%C3%A9&v=1");
  EXPECT_FALSE(pedido.cabecalho("sec-websocket-protocol"));

  ws.enviar(0, QStringLiteral("não é json"));
  ws.enviar(0, QStringLiteral("[1,2]"));
  ws.conexao(0).socket->sendBinaryMessage(R"({"t":"binario"})");
  ws.enviarJson(0, {{"t", "s"}, {"k", 1}});
  ws.enviarJson(0, {{"t", "placar"}});
  ASSERT_TRUE(apoio::esperarAte([&] { return ouvinte.mensagens.size() >= 2; }));
  apoio::girar(20ms);
  ASSERT_EQ(ouvinte.mensagens.size(), 2u);
  EXPECT_EQ(ouvinte.mensagens[0], (Json{{"t", "s"}, {"k", 1}}));
  EXPECT_EQ(ouvinte.mensagens[1]["t"], "placar");

  fonte.enviar({{"t", "in"}, {"q", 3}, {"mx", 1}, {"my", 0}});
  ASSERT_TRUE(ws.esperarMensagens(0, 1));
  EXPECT_EQ(ws.conexao(0).json(0), (Json{{"t", "in"}, {"q", 3}, {"mx", 1}, {"my", 0}}));

  apoio::executar(fonte.fechar());
  EXPECT_FALSE(fonte.conectado.valor());
  EXPECT_EQ(ouvinte.encerradas, 1);
  ASSERT_TRUE(ws.esperarFechamento(0));
  EXPECT_EQ(ws.conexao(0).codigoDoCliente, QWebSocketProtocol::CloseCodeNormal);
  apoio::executar(fonte.fechar());
  EXPECT_EQ(ouvinte.encerradas, 1);
  ws.enviarJson(0, {{"t", "s"}});
  apoio::girar(20ms);
  EXPECT_EQ(ouvinte.mensagens.size(), 2u);
}

TEST(FonteOnline, FechamentosDoServidorQueEncerramOuReconectam) {
  struct Caso {
    int codigo;
    const char* erro;  // nullptr: reconnects
  };
  const Caso casos[] = {
      {4001, "session_replaced"},
      {4003, "ingresso_invalido"},
      {1000, nullptr},
      {1001, nullptr},
      {4000, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    ServidorWsFalso ws;
    apoio::RelogioAcelerado relogio(100);  // the 500 ms back-off takes 5 ms
    FonteOnline fonte(ws.endereco("/p"), QStringLiteral("tk"), relogio);
    OuvinteFonteOnline ouvinte(fonte);
    ASSERT_TRUE(ws.esperarConexoes(1));
    ASSERT_TRUE(apoio::esperarAte([&] { return fonte.conectado.valor(); }));
    ws.fechar(0, codigo(c.codigo), QStringLiteral("fim"));
    if (c.erro) {
      ASSERT_TRUE(apoio::esperarAte([&] { return !ouvinte.erros().empty(); }));
      apoio::girar(60ms);  // 6 s on this clock: well past any back-off
      EXPECT_EQ(ouvinte.erros(), (std::vector<Json>{{{"t", "erro"}, {"codigo", c.erro}}}));
      EXPECT_EQ(ws.handshakes().size(), 1u);
      EXPECT_EQ(ouvinte.conectado, (std::vector<bool>{true, false}));
      EXPECT_EQ(ouvinte.encerradas, 0);  // the stream stays open until `fechar`
    } else {
      ASSERT_TRUE(ws.esperarConexoes(2));
      ASSERT_TRUE(apoio::esperarAte([&] { return fonte.conectado.valor(); }));
      EXPECT_TRUE(ouvinte.erros().empty());
      EXPECT_EQ(ouvinte.conectado, (std::vector<bool>{true, false, true}));
    }
    apoio::executar(fonte.fechar());
  }
}

TEST(FonteOnline, QuedaSemFechamentoReconectaEPerdeOQueFoiEnviadoNoIntervalo) {
  ServidorWsFalso ws;
  apoio::RelogioAcelerado relogio(10);  // the 500 ms back-off takes 50 ms
  FonteOnline fonte(ws.endereco("/p"), QStringLiteral("tk"), relogio);
  OuvinteFonteOnline ouvinte(fonte);
  ASSERT_TRUE(ws.esperarConexoes(1));
  ASSERT_TRUE(apoio::esperarAte([&] { return fonte.conectado.valor(); }));
  ws.derrubar(0);
  ASSERT_TRUE(apoio::esperarAte([&] { return !fonte.conectado.valor(); }));
  fonte.enviar({{"t", "in"}, {"q", 1}});
  ASSERT_TRUE(ws.esperarConexoes(2));
  ASSERT_TRUE(apoio::esperarAte([&] { return fonte.conectado.valor(); }));
  fonte.enviar({{"t", "in"}, {"q", 2}});
  ASSERT_TRUE(ws.esperarMensagens(1, 1));
  apoio::girar(20ms);
  ASSERT_EQ(ws.conexao(1).recebidas.size(), 1u);
  EXPECT_EQ(ws.conexao(1).json(0)["q"], 2);
  EXPECT_TRUE(ws.conexao(0).recebidas.empty());
  EXPECT_EQ(ouvinte.conectado, (std::vector<bool>{true, false, true}));
  apoio::executar(fonte.fechar());
}

TEST(FonteOnline, HandshakeRecusado) {
  struct Caso {
    int status;
    const char* erro;  // nullptr: retried
  };
  const Caso casos[] = {
      {401, "ingresso_invalido"}, {403, "ingresso_invalido"}, {410, "partida_encerrada"}, {500, nullptr}, {404, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.status);
    ServidorWsFalso ws;
    ws.recusar(QString(), c.status);
    apoio::RelogioAcelerado relogio(100);
    FonteOnline fonte(ws.endereco("/p"), QStringLiteral("tk"), relogio);
    OuvinteFonteOnline ouvinte(fonte);
    if (c.erro) {
      ASSERT_TRUE(apoio::esperarAte([&] { return !ouvinte.erros().empty(); }));
      apoio::girar(60ms);
      EXPECT_EQ(ouvinte.erros(), (std::vector<Json>{{{"t", "erro"}, {"codigo", c.erro}}}));
      EXPECT_EQ(ws.handshakes().size(), 1u);
    } else {
      ASSERT_TRUE(apoio::esperarAte([&] { return ws.handshakes().size() >= 3; }));
      EXPECT_TRUE(ouvinte.erros().empty());
    }
    EXPECT_FALSE(fonte.conectado.valor());
    EXPECT_TRUE(ouvinte.conectado.empty());  // never connected, so never changed
    apoio::executar(fonte.fechar());
  }
}

// A match server that answers every upgrade with an HTTP status and, like a keep-alive web
// server, leaves the connection open afterwards.
class ServidorRecusaAberta : public QObject {
public:
  explicit ServidorRecusaAberta(int status) {
    _tcp.listen(QHostAddress::LocalHost, 0);
    connect(&_tcp, &QTcpServer::newConnection, this, [this, status] {
      while (QTcpSocket* s = _tcp.nextPendingConnection()) {
        s->setParent(this);
        connect(s, &QTcpSocket::readyRead, s, [this, s, status] {
          if (!s->peek(8192).contains("\r\n\r\n")) return;
          s->readAll();
          ++pedidos;
          const QByteArray corpo = "recusado";
          s->write("HTTP/1.1 " + QByteArray::number(status) + " Recusado\r\nContent-Type: text/plain\r\n"
                   "Content-Length: " + QByteArray::number(corpo.size()) + "\r\nConnection: keep-alive\r\n\r\n" + corpo);
        });
      }
    });
  }
  QString endereco() const { return QStringLiteral("ws://127.0.0.1:%1/p").arg(_tcp.serverPort()); }
  int pedidos = 0;

private:
  QTcpServer _tcp;
};

// The refusal is acted on when its answer arrives, not when the connect time limit runs out:
// here the 10 s limit never fires and only the back-off waits pass.
TEST(FonteOnline, HandshakeRecusadoComAConexaoAbertaAgeNaResposta) {
  struct Caso {
    int status;
    const char* erro;  // nullptr: retried after the back-off alone
  };
  const Caso casos[] = {{403, "ingresso_invalido"}, {401, "ingresso_invalido"}, {410, "partida_encerrada"}, {503, nullptr}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.status);
    ServidorRecusaAberta servidor(c.status);
    apoio::RelogioSeletivo relogio({500ms, 1000ms, 1500ms});
    FonteOnline fonte(servidor.endereco(), QStringLiteral("tk"), relogio);
    OuvinteFonteOnline ouvinte(fonte);
    if (c.erro) {
      ASSERT_TRUE(apoio::esperarAte([&] { return !ouvinte.erros().empty(); }));
      apoio::girar(30ms);
      EXPECT_EQ(ouvinte.erros(), (std::vector<Json>{{{"t", "erro"}, {"codigo", c.erro}}}));
      EXPECT_EQ(servidor.pedidos, 1);
      EXPECT_EQ(relogio.pedidas(500ms), 0);
    } else {
      ASSERT_TRUE(apoio::esperarAte([&] { return servidor.pedidos >= 3; }));
      EXPECT_TRUE(ouvinte.erros().empty());
      EXPECT_EQ(relogio.pedidas(500ms), 1);
      EXPECT_EQ(relogio.pedidas(1000ms), 1);
    }
    EXPECT_FALSE(fonte.conectado.valor());
    apoio::executar(fonte.fechar());
  }
}

TEST(FonteOnline, TempoEsgotadoNaConexaoEsperaCadaVezMaisAte4s) {
  ServidorWsFalso ws;
  ws.segurarHandshakes();
  apoio::RelogioGravador relogio;  // every wait passes in 1 ms and is recorded
  FonteOnline fonte(ws.endereco("/p"), QStringLiteral("tk"), relogio);
  auto esperas = [&] {
    std::vector<std::chrono::milliseconds> r;
    for (auto d : relogio.duracoes)
      if (d != FonteOnline::prazoConexao) r.push_back(d);
    return r;
  };
  ASSERT_TRUE(apoio::esperarAte([&] { return esperas().size() >= 9; }));
  apoio::executar(fonte.fechar());
  using std::chrono::milliseconds;
  const std::vector<milliseconds> esperado{500ms, 1000ms, 1500ms, 2000ms, 2500ms, 3000ms, 3500ms, 4000ms, 4000ms};
  const auto vistas = esperas();
  EXPECT_EQ(std::vector<milliseconds>(vistas.begin(), vistas.begin() + 9), esperado);
  EXPECT_EQ(relogio.duracoes.front(), FonteOnline::prazoConexao);
}

TEST(FonteOnline, FecharDuranteAEsperaNaoTentaDeNovo) {
  ServidorWsFalso ws;
  ws.recusar(QString(), 503);
  apoio::RelogioAcelerado relogio(10);  // 500 ms back-off: 50 ms
  FonteOnline fonte(ws.endereco("/p"), QStringLiteral("tk"), relogio);
  OuvinteFonteOnline ouvinte(fonte);
  ASSERT_TRUE(apoio::esperarAte([&] { return ws.handshakes().size() == 1; }));
  apoio::girar(10ms);
  apoio::executar(fonte.fechar());
  apoio::girar(150ms);
  EXPECT_EQ(ws.handshakes().size(), 1u);
  EXPECT_EQ(ouvinte.encerradas, 1);
  EXPECT_TRUE(ouvinte.mensagens.empty());
}

TEST(FonteOnline, KeepAliveRespondidoMantemAConexao) {
  ServidorWsFalso ws;
  apoio::RelogioAcelerado relogio(200);  // a ping every 50 ms
  FonteOnline fonte(ws.endereco("/p"), QStringLiteral("tk"), relogio);
  OuvinteFonteOnline ouvinte(fonte);
  ASSERT_TRUE(ws.esperarConexoes(1));
  apoio::girar(300ms);
  EXPECT_TRUE(fonte.conectado.valor());
  EXPECT_EQ(ws.quantas(), 1u);
  EXPECT_EQ(ouvinte.conectado, std::vector<bool>{true});
  apoio::executar(fonte.fechar());
}

// A match server that completes the WebSocket handshake and then never answers anything, not
// even the protocol's pings.
class ServidorMudo : public QObject {
public:
  ServidorMudo() {
    _tcp.listen(QHostAddress::LocalHost, 0);
    connect(&_tcp, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = _tcp.nextPendingConnection()) {
        ++conexoes;
        s->setParent(this);
        connect(s, &QTcpSocket::readyRead, s, [s] {
          if (s->property("aberto").toBool()) {
            s->readAll();  // frames, pings included, are swallowed
            return;
          }
          const QByteArray pedido = s->peek(8192);
          if (!pedido.contains("\r\n\r\n")) return;
          s->readAll();
          const auto inicio = pedido.indexOf("Sec-WebSocket-Key: ") + 19;
          const QByteArray chave = pedido.mid(inicio, pedido.indexOf("\r\n", inicio) - inicio);
          const QByteArray aceite = QCryptographicHash::hash(chave + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                                              QCryptographicHash::Sha1).toBase64();
          s->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   "Sec-WebSocket-Accept: " + aceite + "\r\n\r\n");
          s->setProperty("aberto", true);
        });
      }
    });
  }
  QString endereco() const { return QStringLiteral("ws://127.0.0.1:%1/p").arg(_tcp.serverPort()); }
  int conexoes = 0;

private:
  QTcpServer _tcp;
};

TEST(FonteOnline, PingSemRespostaEncerraAConexaoEReconecta) {
  ServidorMudo servidor;
  apoio::RelogioAcelerado relogio(200);  // a keep-alive ping every 50 ms
  FonteOnline fonte(servidor.endereco(), QStringLiteral("tk"), relogio);
  OuvinteFonteOnline ouvinte(fonte);
  // Connected, dropped for the unanswered ping, connected again. (A slow machine may also
  // time out a handshake on the way, which adds server connections but no change of state.)
  ASSERT_TRUE(apoio::esperarAte([&] { return ouvinte.conectado.size() >= 3; }));
  EXPECT_EQ(ouvinte.conectado[0], true);
  EXPECT_EQ(ouvinte.conectado[1], false);
  EXPECT_EQ(ouvinte.conectado[2], true);
  EXPECT_GE(servidor.conexoes, 2);
  EXPECT_TRUE(ouvinte.erros().empty());
  apoio::executar(fonte.fechar());
}

TEST(FonteOnline, EnderecoSoWssOuWsEmLoopback) {
  const std::pair<const char*, bool> casos[] = {
      {"wss://m.vorane.example/p/1", true},
      {"ws://127.0.0.1:9000/p", true},
      {"ws://localhost:9000/p", true},
      {"ws://[::1]:9000/p", true},
      {"ws://m.vorane.example/p/1", false},
      {"ws://10.0.0.2/p", false},
      {"https://m.vorane.example/p", false},
      {"wss://user:senha@m.vorane.example/p", false},
      {"wss:///p", false},
      {"lixo", false},
  };
  for (const auto& [endereco, aceito] : casos)
    EXPECT_EQ(FonteOnline::urlDaPartida(QString::fromLatin1(endereco), QStringLiteral("tk")).has_value(), aceito) << endereco;
  EXPECT_EQ(FonteOnline::urlDaPartida(QStringLiteral("wss://m.vorane.example/p"), QStringLiteral("t k"))->toString(QUrl::FullyEncoded),
            "wss://m.vorane.example/p?ingresso=t+k&v=1");

  // A refused address is never opened: the owner hears why, and nothing of the ticket is logged.
  static QStringList registro;
  registro.clear();
  const auto anterior = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { registro << m; });
  apoio::RelogioAcelerado relogio(100);
  FonteOnline fonte(QStringLiteral("ws://m.vorane.example/p"), QStringLiteral("segredo-do-ingresso"), relogio);
  OuvinteFonteOnline ouvinte(fonte);
  ASSERT_TRUE(apoio::esperarAte([&] { return !ouvinte.mensagens.empty(); }));
  apoio::girar(20ms);
  qInstallMessageHandler(anterior);
  EXPECT_EQ(ouvinte.mensagens, (std::vector<Json>{{{"t", "erro"}, {"codigo", "endereco_invalido"}}}));
  EXPECT_FALSE(fonte.conectado.valor());
  for (const QString& linha : registro) EXPECT_FALSE(linha.contains(QLatin1String("segredo"))) << linha.toStdString();
  apoio::executar(fonte.fechar());
}

TEST(FonteOnline, StatusDoHandshakeNoTextoDoErro) {
  EXPECT_EQ(FonteOnline::statusDoHandshake(
                QStringLiteral("QWebSocketPrivate::processHandshake: Unhandled http status code: 410 (Gone).")),
            410);
  EXPECT_EQ(FonteOnline::statusDoHandshake(QStringLiteral("Connection refused")), std::nullopt);
  EXPECT_EQ(FonteOnline::statusDoHandshake(QStringLiteral("Host 127.0.0.1 not found")), std::nullopt);
}

TEST(FonteObservacao, SoEnviaPings) {
  ServidorWsFalso ws;
  apoio::RelogioAcelerado relogio(10);
  FonteObservacao fonte(ws.endereco("/p"), QStringLiteral("tk"), relogio);
  ASSERT_TRUE(ws.esperarConexoes(1));
  ASSERT_TRUE(apoio::esperarAte([&] { return fonte.conectado.valor(); }));
  fonte.enviar({{"t", "chat"}, {"texto", "oi"}});
  fonte.enviar({{"t", "in"}, {"q", 1}});
  fonte.enviar({{"t", "ping"}, {"c", 3}});
  ASSERT_TRUE(ws.esperarMensagens(0, 1));
  apoio::girar(20ms);
  ASSERT_EQ(ws.conexao(0).recebidas.size(), 1u);
  EXPECT_EQ(ws.conexao(0).json(0), (Json{{"t", "ping"}, {"c", 3}}));
  apoio::executar(fonte.fechar());
}

}  // namespace
