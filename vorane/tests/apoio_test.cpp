// The test support itself: the fake servers behave as the other tests rely on.
#include "apoio/servidor_falso.hpp"
#include "apoio/servidor_ws_falso.hpp"
#include "apoio/tarefas.hpp"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QWebSocket>

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using namespace std::chrono_literals;

QNetworkReply* obter(QNetworkAccessManager& rede, const QString& url) { return rede.get(QNetworkRequest(QUrl(url))); }

QByteArray corpoDe(QNetworkReply* r) {
  EXPECT_TRUE(apoio::esperarAte([r] { return r->isFinished(); }));
  const QByteArray b = r->readAll();
  r->deleteLater();
  return b;
}

TEST(ServidorFalso, RegrasUmaVezAntesDasFixasEAsMaisNovasPrimeiro) {
  apoio::ServidorFalso s;
  QNetworkAccessManager rede;
  s.responder("GET", "/a", Resposta::texto(200, "fixa velha"));
  s.responder("GET", "/a", Resposta::texto(200, "fixa nova"));
  s.responderUmaVez("GET", "/a", Resposta::texto(200, "uma vez 1"));
  s.responderUmaVez("", "/a", Resposta::texto(200, "uma vez 2"));
  EXPECT_EQ(corpoDe(obter(rede, s.base() + "/a")), "uma vez 1");
  EXPECT_EQ(corpoDe(obter(rede, s.base() + "/a?x=1")), "uma vez 2");
  EXPECT_EQ(corpoDe(obter(rede, s.base() + "/a")), "fixa nova");
  EXPECT_EQ(corpoDe(obter(rede, s.origem() + "/fora")), R"({"codigo":"rota_desconhecida"})");
  ASSERT_EQ(s.pedidos().size(), 4u);
  EXPECT_EQ(s.pedidos()[1].consulta.queryItemValue("x"), "1");
  EXPECT_EQ(s.pedidos()[3].caminho, "/fora");  // outside the prefix: the full path
}

TEST(ServidorFalso, SeguraAteLiberarESubstituiResposta) {
  apoio::ServidorFalso s;
  QNetworkAccessManager rede;
  s.responder("GET", "/poll", Resposta::texto(200, "roteiro").segura("poll"));
  QNetworkReply* a = obter(rede, s.base() + "/poll");
  QNetworkReply* b = obter(rede, s.base() + "/poll");
  ASSERT_TRUE(s.esperarSegurados(2, "poll"));
  apoio::girar(20ms);
  EXPECT_FALSE(a->isFinished());
  EXPECT_TRUE(s.liberar("poll", Resposta::texto(200, "outra")));
  EXPECT_EQ(s.liberarTodos("poll"), 1);
  const QByteArray ca = corpoDe(a), cb = corpoDe(b);
  EXPECT_TRUE((ca == "outra" && cb == "roteiro") || (ca == "roteiro" && cb == "outra"));
  EXPECT_FALSE(s.liberar("poll"));
}

TEST(ServidorWsFalso, HandshakeMensagensEFechamento) {
  apoio::ServidorWsFalso ws;
  ws.aoReceber([](apoio::ServidorWsFalso& s, size_t i, const QString& m) { s.enviar(i, "eco:" + m); });
  QWebSocket cliente;
  QStringList recebidas;
  QObject::connect(&cliente, &QWebSocket::textMessageReceived, [&](const QString& m) { recebidas << m; });
  QNetworkRequest req(QUrl(ws.endereco("/partida/p1?ingresso=abc&v=1")));
  req.setRawHeader("x-teste", "1");
  cliente.open(req);
  ASSERT_TRUE(ws.esperarConexoes(1));
  const auto& pedido = ws.conexao(0).pedido;
  EXPECT_EQ(pedido.caminhoCompleto, "/partida/p1");
  EXPECT_EQ(pedido.consulta.queryItemValue("ingresso"), "abc");
  EXPECT_EQ(pedido.cabecalho("x-teste"), QByteArray("1"));

  ASSERT_TRUE(apoio::esperarAte([&] { return cliente.state() == QAbstractSocket::ConnectedState; }));
  cliente.sendTextMessage(R"({"t":"in","q":1})");
  ASSERT_TRUE(apoio::esperarAte([&] { return recebidas.size() == 1; }));
  EXPECT_EQ(recebidas[0], R"(eco:{"t":"in","q":1})");
  EXPECT_EQ(ws.conexao(0).json(0)["q"], 1);

  ws.enviarJson(0, {{"t", "fim"}});
  ASSERT_TRUE(apoio::esperarAte([&] { return recebidas.size() == 2; }));
  ws.fechar(0, QWebSocketProtocol::CloseCodePolicyViolated, "tchau");
  ASSERT_TRUE(apoio::esperarAte([&] { return cliente.state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_EQ(cliente.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
}

TEST(ServidorWsFalso, HandshakeRecusadoComStatus) {
  apoio::ServidorWsFalso ws;
  ws.recusar("/partida/p2", 403);
  QWebSocket cliente;
  bool erro = false;
  QObject::connect(&cliente, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), [&](QAbstractSocket::SocketError) { erro = true; });
  cliente.open(QUrl(ws.endereco("/partida/p2?ingresso=x")));
  ASSERT_TRUE(apoio::esperarAte([&] { return erro; }));
  EXPECT_EQ(ws.quantas(), 0u);
  ASSERT_EQ(ws.handshakes().size(), 1u);
  EXPECT_EQ(ws.handshakes()[0].consulta.queryItemValue("ingresso"), "x");
}

TEST(ServidorWsFalso, ClienteFechaComCodigo) {
  apoio::ServidorWsFalso ws;
  QWebSocket cliente;
  cliente.open(QUrl(ws.endereco("/a")));
  ASSERT_TRUE(ws.esperarConexoes(1));
  ASSERT_TRUE(apoio::esperarAte([&] { return cliente.state() == QAbstractSocket::ConnectedState; }));
  cliente.close(QWebSocketProtocol::CloseCodeGoingAway);
  ASSERT_TRUE(ws.esperarFechamento(0));
  EXPECT_EQ(ws.conexao(0).codigoDoCliente, QWebSocketProtocol::CloseCodeGoingAway);
}

}  // namespace
