// The test support itself: the fake servers behave as the other tests rely on, and the look
// check finds each kind of fault in a small screen that has it.
#include "apoio/conferencia_visual.hpp"
#include "apoio/servidor_falso.hpp"
#include "apoio/servidor_ws_falso.hpp"
#include "apoio/tarefas.hpp"
#include "src/l10n/textos.hpp"

#include "ui/kit/rolagem.hpp"
#include "ui/kit/tema.hpp"
#include "ui/kit/texto_que_cabe.hpp"

#include <QComboBox>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QNetworkReply>
#include <QWebSocket>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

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

namespace {

// The rules the look check finds in `w`.
std::set<apoio::Regra> regrasDe(QWidget& w) {
  std::set<apoio::Regra> r;
  for (const apoio::Achado& a : apoio::conferir(w)) r.insert(a.regra);
  return r;
}

// A dark page of 300 x 200 with plain children placed by hand.
struct Pagina {
  QWidget w;
  Pagina() { w.resize(300, 200); }
  template <typename T, typename... A>
  T* por(QRect onde, A&&... a) {
    auto* f = new T(std::forward<A>(a)..., &w);
    f->setGeometry(onde);
    return f;
  }
};

}  // namespace

TEST(ConferenciaVisual, CadaRegraAchaSeuDefeito) {
  using apoio::Regra;
  {
    Pagina p;  // texts that fit, elided, set smaller and cut, scaled kit texts, a kit scroll area: nothing to report
    p.por<TextoVorane>({10, 10, 280, 40}, QStringLiteral("Every match is checked on the server"), tema::corpoEstilo(14));
    auto* elidido = p.por<TextoVorane>({10, 60, 120, 24}, QStringLiteral("A very long line that the kit elides on purpose"), tema::corpoEstilo(14));
    elidido->definirMaxLinhas(1);
    p.por<TextoQueCabe>({135, 60, 75, 24}, QStringLiteral("A long line set smaller, then cut"), tema::corpoEstilo(14), AjusteTexto{});
    p.por<TextoQueCabe>({215, 60, 75, 24}, QStringLiteral("A long line scaled down"), tema::tituloEstilo(14),
                        AjusteTexto{.modo = AjusteTexto::escalar});
    auto* conteudo = new QWidget;
    conteudo->setMinimumHeight(600);
    auto* area = new RolagemVorane(conteudo, Qt::Vertical, &p.w);
    area->setGeometry(10, 90, 280, 100);
    EXPECT_EQ(regrasDe(p.w), std::set<Regra>{});
  }
  {
    Pagina p;  // a label narrower than its text
    p.por<QLabel>({10, 10, 60, 24}, QStringLiteral("Continue with Facebook"));
    EXPECT_EQ(regrasDe(p.w), std::set<Regra>{Regra::corte});
  }
  {
    Pagina p;  // a text clipped by the box it sits in
    auto* caixa = p.por<QWidget>({10, 10, 100, 14});
    auto* rotulo = new QLabel(QStringLiteral("Hero"), caixa);
    rotulo->setGeometry(0, 0, 100, 30);
    EXPECT_EQ(regrasDe(p.w), std::set<Regra>{Regra::corte});
  }
  {
    Pagina p;  // two texts on one another
    p.por<QLabel>({10, 10, 200, 24}, QStringLiteral("Nome do herói"));
    p.por<QLabel>({10, 14, 200, 24}, QStringLiteral("Papel: tanque"));
    EXPECT_EQ(regrasDe(p.w), std::set<Regra>{Regra::sobreposicao});
  }
  {
    Pagina p;  // a text key on screen, alone or inside a sentence
    p.por<QLabel>({10, 10, 200, 24}, QStringLiteral("jl_cartao_titulo"));
    EXPECT_EQ(regrasDe(p.w), std::set<Regra>{Regra::chave});
  }
  {
    Pagina p;  // a scroll area's content stays transparent though setWidget turns its fill on
    auto* area = p.por<QScrollArea>({10, 10, 100, 100});
    auto* folha = new QWidget;
    folha->setMinimumSize(80, 300);
    area->setWidget(folha);
    p.w.setAttribute(Qt::WA_DontShowOnScreen);
    p.w.show();  // polished as on screen
    EXPECT_EQ(regrasDe(p.w), std::set<Regra>{});
    auto* clara = p.por<QWidget>({150, 10, 100, 100});  // a sheet in the platform's light window colour
    clara->setAutoFillBackground(true);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    clara->setPalette(fusion->standardPalette());
    clara->show();
    EXPECT_EQ(regrasDe(p.w), std::set<Regra>{Regra::fundo});
  }
  {
    Pagina p;  // a toolkit control where the kit has its own
    p.por<QComboBox>({10, 10, 120, 30});
    EXPECT_TRUE(regrasDe(p.w).contains(Regra::controle));
  }
}

TEST(ConferenciaVisual, BarraDeRolagemDoApp) {
  // Every scroll bar has the app's look, even inside an area whose sheet sets only backgrounds.
  QWidget w;
  w.resize(200, 200);
  auto* conteudo = new QWidget;
  conteudo->setMinimumSize(400, 800);
  auto* area = new QScrollArea(&w);
  area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  area->setWidget(conteudo);
  area->setGeometry(0, 0, 200, 200);
  conteudo->setAutoFillBackground(false);
  area->viewport()->setAutoFillBackground(false);
  w.show();
  const std::vector<apoio::Achado> achados = apoio::conferir(w);
  for (const apoio::Achado& a : achados) ADD_FAILURE() << a.elemento.toStdString() << ": " << a.detalhe.toStdString();
  EXPECT_LE(area->verticalScrollBar()->width(), 8);
}

TEST(ConferenciaVisual, ChaveDeTexto) {
  // A key of the tables, or a word of a family the client builds keys from ("liga_", "presenca_"
  // + an id the table lacks), shows; a server id shown as sent, even one sharing its first part
  // with keys of the tables ("heroi_novo" beside "heroi_..."), and a plain word that is also a
  // key, do not.
  const std::vector<std::pair<QString, bool>> casos{
      {QStringLiteral("jl_cartao_titulo"), true},
      {QStringLiteral("liga_12345 I"), true},
      {QStringLiteral("Estado: liga_ouro II"), true},
      {QStringLiteral("presenca_sumido"), true},
      {QStringLiteral("Nível 3 · r_divino"), true},
      {QStringLiteral("heroi_novo"), false},
      {QStringLiteral("em_revisao"), false},
      {QStringLiteral("pack_sem_nome"), false},
      {QStringLiteral("janela_espera"), false},
      {QStringLiteral("liga_"), false},
      {QStringLiteral("Enviar"), false},
      {QStringLiteral("novato"), false},
  };
  for (const auto& [texto, chave] : casos) {
    SCOPED_TRACE(texto.toStdString());
    Pagina p;
    p.por<QLabel>({10, 10, 280, 24}, texto);
    EXPECT_EQ(regrasDe(p.w).contains(apoio::Regra::chave), chave);
  }
  // Each family is one the tables hold keys of: a family renamed in the tables leaves the list.
  for (std::string_view familia : apoio::familiasChave()) {
    const QString f = QString::fromLatin1(familia.data(), static_cast<qsizetype>(familia.size()));
    EXPECT_TRUE(std::ranges::any_of(Textos::tabela().entradas(), [&](const auto& e) { return e.chave.startsWith(f); })) << familia;
  }
}

TEST(ConferenciaVisual, EstadoComChaveFalhaOTeste) {
  if (!qEnvironmentVariableIsEmpty("VORANE_CONFERIR")) GTEST_SKIP() << "the look check runs in another mode";
  Pagina p;
  p.por<QLabel>({10, 10, 200, 24}, QStringLiteral("liga_12345 I"));
  EXPECT_NONFATAL_FAILURE(apoio::conferirEstado(p.w, QStringLiteral("conferencia_chave")), "rule chave");
  apoio::Dispensa d(apoio::Regra::chave, "the test shows a key");
  apoio::conferirEstado(p.w, QStringLiteral("conferencia_chave"));
}

TEST(ConferenciaVisual, DispensaValeEnquantoVive) {
  {
    apoio::Dispensa d(apoio::Regra::corte, "the test shows a cut text");
    EXPECT_TRUE(apoio::dispensada(apoio::Regra::corte));
    EXPECT_FALSE(apoio::dispensada(apoio::Regra::chave));
  }
  EXPECT_FALSE(apoio::dispensada(apoio::Regra::corte));
}
