// The tactical arena against the fake game server and the fake match socket: the queue and its
// entry check, the match address, the messages (kept as scripted JSON files next to this test),
// the actions' exact JSON, the sounds and their throttle, the session guard and the close while
// queued; the board's geometry and derived values; the cosmetics and ranking pages; and the
// screen's pictures in three languages.
#include "src/telas/tatica/arena_tatica.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/som.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/kit.hpp"
#include "apoio/servidor_ws_falso.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QFile>
#include <QPainter>
#include <QTest>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::girar;
using namespace arena_tatica;
using namespace std::chrono_literals;

// Reads one scripted message. A file that cannot be opened gives an empty object and no failure
// here, so the test that asked for it notices only through its own later expectations. The bytes
// go to the parser as a begin and end pair, so their length comes from the file and not from a
// terminating zero.
Json lerMensagem(const char* nome) {
  QFile f(QStringLiteral(VORANE_DADOS_ARENA_TATICA "/") + QString::fromLatin1(nome));
  if (!f.open(QIODevice::ReadOnly)) return Json::object();
  const QByteArray b = f.readAll();
  return Json::parse(b.constData(), b.constData() + b.size());
}

// A clock that moves only when told (the impact-sound throttle).
class RelogioParado final : public Relogio {
public:
  // The throttle reads this value, so a test decides how much time lies between two messages by
  // adding to t, however long the real event loop takes.
  qint64 agoraMs() const override { return t; }
  // Durations come back unchanged, so a wait converted by this clock keeps its given length; the
  // speed-up of the queue timers comes from the other clock, relogioJogo.
  std::chrono::milliseconds real(std::chrono::milliseconds d) const override { return d; }
  qint64 t = 1'000'000;
};

QStringList sons(const apoio::OuvidoSom& ouvido) { return ouvido.eventos(); }

// Drives one real screen against two fakes: amb's HTTP server answers the queue and cosmetics
// requests, and ws plays the match. A test normally calls abrir(), then conectar() when it needs a
// match, then enviar() for each state. Answers set later with responder() win over the
// constructor's, and responderUmaVez() answers are used up before the fixed ones, so a test
// changes only the routes it cares about.
class ArenaTatica : public ::testing::Test {
protected:
  // Sets up everything the screen may read while it opens, because the tests create the screen
  // later, in abrir(). The language is fixed first, and the expected texts of the tests that use
  // the default are Portuguese. The default queue answer is "nenhum", so a freshly opened screen
  // is neither queued nor in a match.
  explicit ArenaTatica(const char* lingua = "pt") {
    animacoes::definirDesligadas(true);
    // The sound state is static and shared by all tests in the process. It is reset here and again
    // in the destructor, so a context such as partidaTatica left by one test does not reach the
    // next.
    Som::_reiniciar();
    jogo.lingua = QString::fromLatin1(lingua);
    amb.servidor.responder("GET", "/modos", Resposta::json(200, {{"fila_por_entrada", true}}));
    amb.servidor.responder("GET", "/arena-tatica/fila", Resposta::json(200, {{"estado", "nenhum"}}));
    amb.servidor.responder("GET", "/arena-tatica/cosmeticos", Resposta::json(200, {{"itens", Json::array()}}));
    amb.servidor.responder("POST", "/arena-tatica/sair", Resposta::json(200, {{"ok", true}}));
    amb.logar({{"perfil", {{"id", "j1"}, {"nome", "Ana"}}}});
  }
  // The screen goes first, while the server, the socket and the clock it uses still exist. The
  // short turn of the event loop lets what its closing started run before the members are
  // destroyed. The animation override is process-wide, so it is handed back with nullopt.
  ~ArenaTatica() override {
    tela.reset();
    girar(20ms);
    Som::_reiniciar();
    animacoes::definirDesligadas(std::nullopt);
  }

  // Opens a screen and returns once it is idle and its cosmetics request is out. The count must be
  // exactly 1, so a test that opens a second screen has to clear the server's log first, as the
  // loop over the placings does; otherwise the count would reach 2 and this wait would fail.
  TelaArenaTatica* abrir() {
    tela = std::make_unique<TelaArenaTatica>(jogo, &relogio);
    tela->resize(1280, 720);
    tela->show();
    EXPECT_TRUE(esperarAte([&] { return !tela->ocupado() && pedidos("GET", "/arena-tatica/cosmeticos") == 1; }));
    return tela.get();
  }
  // Counts what the fake server has logged for one method and path since the log was last cleared.
  // GET and POST on the queue path count separately, which is how the tests tell a status poll
  // from an entry.
  size_t pedidos(const char* metodo, const char* caminho) const {
    return amb.servidor.pedidosPara(metodo, QString::fromLatin1(caminho)).size();
  }
  // Queue answers "pronta" with the fake socket's address; the screen connects.
  void conectar(const QString& caminho = QStringLiteral("/tatica/p1")) {
    // This replaces the queue answer for the rest of the test, not just for one request: a later
    // status request gets "pronta" again until the test sets another answer.
    amb.servidor.responder("GET", "/arena-tatica/fila",
                           Resposta::json(200, {{"estado", "pronta"}, {"ws", ws.endereco(caminho).toStdString()}, {"ingresso", "bilhete"}}));
    // With false the screen asks for the queue status by GET and does not post an entry, so a test
    // can reach the match without pressing the play button or going through the entry check.
    apoio::executar(tela->_fila(false));
    ASSERT_TRUE(ws.esperarConexoes(1));
    // The server can count the connection before the client has finished opening, so both sides
    // are awaited. The ASSERT lines here end only this helper on failure; the calling test goes on
    // with its next line.
    ASSERT_TRUE(esperarAte([&] { return tela->socket() && !tela->ocupado(); }));
  }
  // Sends a state message and waits until the screen holds it.
  void enviar(const Json& m) {
    // Goes to the newest connection, so at least one must exist: with quantas() at 0 the index
    // would wrap round.
    ws.enviarJson(ws.quantas() - 1, m);
    // The wait compares the whole message with the state the screen holds. A message equal to the
    // previous one would pass at once, before the screen has read it, so consecutive messages in a
    // test have to differ in some field.
    EXPECT_TRUE(esperarAte([&] { return tela->ultimoEstado() && *tela->ultimoEstado() == m; }));
  }
  // Sends anything and gives the screen time to read it.
  void enviarTexto(const QString& t) {
    ws.enviar(ws.quantas() - 1, t);
    // A fixed time instead of a condition, because many of these frames must change nothing and so
    // leave no sign to wait for.
    girar(60ms);
  }
  // Returns a copy of the texts the client has sent on the newest connection. The list can still
  // be read after that connection closes, which lets a test show that nothing more was sent.
  std::vector<QString> recebidas() { return ws.conexao(ws.quantas() - 1).recebidas; }
  bool esperarRecebidas(size_t n) { return ws.esperarMensagens(ws.quantas() - 1, n); }

  // Timers of the screen at ten times the speed: the 2 s re-poll takes 200 ms, the 8 s opening
  // limit 800 ms.
  apoio::RelogioAcelerado relogioJogo{10};
  // Takes the address of relogioJogo, so that clock must stay declared above it: members are built
  // in declaration order and destroyed in reverse. The jogo reference below needs amb for the same
  // reason.
  apoio::AmbienteJogo amb{&relogioJogo};
  Jogo& jogo = amb.jogo;
  apoio::ServidorWsFalso ws;
  RelogioParado relogio;
  // Declared last so that it would be destroyed first even without the explicit reset: the screen
  // holds a reference to jogo and a pointer to relogio.
  std::unique_ptr<TelaArenaTatica> tela;
};

// ---- Queue ----

TEST_F(ArenaTatica, EntradaSemFilaPorEntradaFalhaSemPost) {
  // The flag is the text "true", not the boolean. Only a real boolean may open the queue, so the
  // press ends in the interruption text and no entry is posted.
  amb.servidor.responder("GET", "/modos", Resposta::json(200, {{"fila_por_entrada", "true"}}));
  abrir();
  apoio::tocar(tela->botaoJogar());
  ASSERT_TRUE(esperarAte([&] { return pedidos("GET", "/modos") == 1 && !tela->ocupado(); }));
  EXPECT_EQ(pedidos("POST", "/arena-tatica/fila"), 0u);
  EXPECT_TRUE(tela->caiu());
  EXPECT_TRUE(tela->textoCaiu()->isVisible());
  EXPECT_EQ(tela->textoCaiu()->texto(), QStringLiteral("Conexão interrompida. Tente novamente."));
}

// Follows one entry through three answers: the POST says "fila" with 5 players, the first poll
// says "aguardando_servidor" and the second "pronta". The two polls are held under the names r1
// and r2, so the state between them can be checked at leisure.
TEST_F(ArenaTatica, FilaRepoleComGetEGuardaContagemAtePronta) {
  abrir();
  amb.servidor.responderUmaVez("POST", "/arena-tatica/fila", Resposta::json(200, {{"estado", "fila"}, {"jogadores", 5}}));
  // The status answers hold so that each state can be looked at.
  amb.servidor.responderUmaVez("GET", "/arena-tatica/fila", Resposta::json(200, {{"estado", "aguardando_servidor"}}).segura("r1"));
  // The address already carries its own query, including an old ticket and at=0, and the new
  // ticket contains characters that mean something in a query. The checks at the end show what
  // happens to each of them.
  amb.servidor.responderUmaVez("GET", "/arena-tatica/fila",
                               Resposta::json(200, {{"estado", "pronta"},
                                                    {"ws", ws.endereco("/tatica/p1?sala=9&at=0&ingresso=velho").toStdString()},
                                                    {"ingresso", "tk+1&a=b"}})
                                   .segura("r2"));
  apoio::tocar(tela->botaoJogar());
  ASSERT_TRUE(esperarAte([&] { return tela->naFila() && !tela->ocupado(); }));
  EXPECT_EQ(tela->jogadoresNaFila(), 5);
  EXPECT_EQ(tela->textoFila()->texto(), QStringLiteral("Em busca · 5/8"));
  EXPECT_EQ(tela->botaoJogar()->params().rotulo, QStringLiteral("Sair da fila"));
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "r1"));
  // Waiting in the queue and being busy are separate: the screen is busy only while a status
  // request is on its way, and it stays queued throughout.
  EXPECT_TRUE(tela->ocupado());
  amb.servidor.liberar("r1");
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "r2"));
  EXPECT_TRUE(tela->naFila());
  EXPECT_EQ(tela->jogadoresNaFila(), 5);  // no "jogadores": the count stays
  amb.servidor.liberar("r2");
  ASSERT_TRUE(ws.esperarConexoes(1));
  ASSERT_TRUE(esperarAte([&] { return tela->socket() && !tela->ocupado(); }));
  EXPECT_FALSE(tela->naFila());
  EXPECT_EQ(pedidos("POST", "/arena-tatica/fila"), 1u);  // re-polls are status GETs
  // Unrelated items such as sala=9 survive, while at and ingresso are replaced and not added a
  // second time: reading all the values of a name would show a leftover "velho" as a second entry.
  // The ticket must also be percent-encoded, since a bare "&" in "tk+1&a=b" would cut it to "tk+1"
  // and create an item named a.
  const QUrlQuery q = ws.conexao(0).pedido.consulta;
  EXPECT_EQ(q.queryItemValue("sala"), QStringLiteral("9"));
  EXPECT_EQ(q.allQueryItemValues("at"), QStringList{QStringLiteral("1")});
  EXPECT_EQ(q.allQueryItemValues("ingresso", QUrl::FullyDecoded), QStringList{QStringLiteral("tk+1&a=b")});
  EXPECT_EQ(ws.conexao(0).pedido.caminho, QStringLiteral("/tatica/p1"));
}

// An unencrypted ws address is accepted only for the local machine, here localhost and [::1];
// elsewhere it has to be wss. Another scheme, a user name in the address or a text that is no
// address is refused, even when the host itself would do.
TEST_F(ArenaTatica, EnderecoNaoSeguroOuInvalidoERecusado) {
  EXPECT_FALSE(urlPartida("ws://example.com/t", "x"));
  EXPECT_FALSE(urlPartida("http://127.0.0.1/t", "x"));
  EXPECT_FALSE(urlPartida("wss://user:pw@example.com/t", "x"));
  EXPECT_FALSE(urlPartida("nada", "x"));
  EXPECT_TRUE(urlPartida("wss://example.com/t?a=1", "x"));
  EXPECT_TRUE(urlPartida("ws://localhost:9/t", "x"));
  EXPECT_TRUE(urlPartida("ws://[::1]:9/t", "x"));

  // The same rule seen through the screen: a refused address ends in the failed state with no
  // socket, and the fake server sees no handshake at all.
  abrir();
  amb.servidor.responder("GET", "/arena-tatica/fila",
                         Resposta::json(200, {{"estado", "pronta"}, {"ws", "ws://example.com/tatica"}, {"ingresso", "b"}}));
  apoio::executar(tela->_fila(false));
  EXPECT_TRUE(tela->caiu());
  EXPECT_FALSE(tela->ocupado());
  EXPECT_EQ(tela->socket(), nullptr);
  // A field of the wrong type fails the same way.
  amb.servidor.responder("GET", "/arena-tatica/fila", Resposta::json(200, {{"estado", "pronta"}, {"ws", 5}, {"ingresso", "b"}}));
  apoio::executar(tela->_fila(false));
  EXPECT_TRUE(tela->caiu());
  EXPECT_EQ(ws.handshakes().size(), 0u);
}

TEST_F(ArenaTatica, RespostaDaFilaSemEstadoDeTextoEhFalha) {
  // A queue answer whose "estado" is no text cannot be read: the interruption text, not "not
  // queued" in silence; "jogadores" that lie keep the last count.
  abrir();
  // Sets the count to 3 first, because the second loop below checks that this very number survives
  // answers with a bad count.
  amb.servidor.responder("GET", "/arena-tatica/fila", Resposta::json(200, {{"estado", "fila"}, {"jogadores", 3}}));
  apoio::executar(tela->_fila(false));
  ASSERT_TRUE(tela->naFila());
  // Covers the ways the field can be unusable: a number, an array that merely contains the right
  // word, a boolean, no field at all, a body that is not JSON, and an empty body. All of them come
  // with status 200, so the HTTP status alone cannot reveal the failure.
  const std::vector<Resposta> mentiras{Resposta::json(200, {{"estado", 5}}),
                                       Resposta::json(200, {{"estado", Json::array({"fila"})}}),
                                       Resposta::json(200, {{"estado", true}}),
                                       Resposta::json(200, {{"jogadores", 3}}),
                                       Resposta::texto(200, "<html>fila</html>"),
                                       Resposta::vazia(200)};
  for (std::size_t i = 0; i < mentiras.size(); ++i) {
    amb.servidor.responder("GET", "/arena-tatica/fila", mentiras[i]);
    apoio::executar(tela->_fila(false));
    EXPECT_TRUE(tela->caiu()) << i;
    EXPECT_FALSE(tela->ocupado()) << i;
    EXPECT_EQ(tela->socket(), nullptr) << i;
  }
  // Here the state is readable and only the count is bad, so the screen stays queued without a
  // failure. The list has a negative, a number past 2^53, a huge negative, a quoted number and a
  // fraction. The body is written as text so that each value reaches the parser exactly as
  // spelled.
  for (const char* jogadores : {"-1", "9007199254740993", "-1e300", "\"7\"", "2.5"}) {
    const QByteArray corpo = QByteArray(R"({"estado": "fila", "jogadores": )") + jogadores + '}';
    amb.servidor.responder("GET", "/arena-tatica/fila", Resposta::texto(200, corpo, "application/json"));
    apoio::executar(tela->_fila(false));
    EXPECT_FALSE(tela->caiu()) << jogadores;
    EXPECT_TRUE(tela->naFila()) << jogadores;
    EXPECT_EQ(tela->jogadoresNaFila(), 3) << jogadores;
  }
}

TEST_F(ArenaTatica, ConexaoQueNaoAbreNoPrazoFalha) {
  abrir();
  // The server takes the connection but leaves the handshake unanswered, so the client can neither
  // open nor fail by itself and only the screen's own time limit can end the wait.
  ws.segurarHandshakes();
  amb.servidor.responder("GET", "/arena-tatica/fila",
                         Resposta::json(200, {{"estado", "pronta"}, {"ws", ws.endereco("/t").toStdString()}, {"ingresso", "b"}}));
  apoio::executar(tela->_fila(false));
  // The task returns while the socket is still opening, so being busy covers the opening too. The
  // limit comes after 800 ms at this clock's speed, well inside the 3 s allowed below.
  EXPECT_TRUE(tela->ocupado());  // still opening
  ASSERT_TRUE(esperarAte([&] { return !tela->ocupado(); }, 3s));
  EXPECT_TRUE(tela->caiu());
  EXPECT_EQ(tela->socket(), nullptr);
}

// ---- Messages and sounds ----

TEST_F(ArenaTatica, PrimeiroEstadoMostraAMesaComEstrelaEContextoDaPartida) {
  abrir();
  conectar();
  apoio::OuvidoSom ouvido;
  // A connected socket alone does not bring up the board; it waits for the first state message.
  // The shop button then goes away, while the ranking button stays.
  EXPECT_EQ(tela->mesa()->isVisible(), false);
  enviar(lerMensagem("preparo.json"));
  EXPECT_TRUE(tela->mesa()->isVisible());
  EXPECT_FALSE(tela->botaoLoja()->isVisible());
  EXPECT_TRUE(tela->botaoRanking()->isVisible());
  EXPECT_TRUE(sons(ouvido).contains(QStringLiteral("som:j7_nivel.ogg")));
  EXPECT_EQ(Som::contexto(), ContextoSom::partidaTatica);
  EXPECT_TRUE(tela->editavel());
  EXPECT_EQ(tela->cabecalhoEsquerdo()->texto(), QStringLiteral("Rodada 3 · PvP · 24s"));
  EXPECT_EQ(tela->cabecalhoDireito()->texto(), QStringLiteral("Ouro 17  ·  Nível 4  ·  88 HP"));
}

// The frames are built from a combat message that would be accepted as it stands, each spoiled in
// one way: another protocol, none, or another "t". The rest are not JSON, not an object, or have a
// fractional protocol, which must not be rounded to 1.
TEST_F(ArenaTatica, QuadrosQueNaoSaoEstadoNaoMudamNada) {
  abrir();
  conectar();
  const Json preparo = lerMensagem("preparo.json");
  enviar(preparo);
  apoio::OuvidoSom ouvido;
  Json outro = lerMensagem("combate.json");
  Json p2 = outro;
  p2["protocolo"] = 2;
  Json semProtocolo = outro;
  semProtocolo.erase("protocolo");
  Json outroT = outro;
  outroT["t"] = "chat";
  for (const QString& t : {QString::fromStdString(p2.dump()), QString::fromStdString(semProtocolo.dump()),
                           QString::fromStdString(outroT.dump()), QStringLiteral("{nao json"), QStringLiteral("[1,2]"),
                           QStringLiteral("\"tatica\""), QStringLiteral("{\"t\":\"tatica\",\"protocolo\":1.5}")})
    enviarTexto(t);
  // This one has the right content but arrives as a binary frame; the screen reads states from
  // text frames only. It is sent through the socket itself because the helper sends text.
  ws.conexao(0).socket->sendBinaryMessage(QByteArray::fromStdString(outro.dump()));
  girar(60ms);
  EXPECT_EQ(*tela->ultimoEstado(), preparo);
  EXPECT_TRUE(sons(ouvido).isEmpty()) << sons(ouvido).join(',').toStdString();
}

TEST_F(ArenaTatica, VeredictoDaAcaoTocaConfirmarOuErro) {
  abrir();
  conectar();
  apoio::OuvidoSom ouvido;
  // A verdict without "ok" counts as a refusal, so the third frame gives the error sound like the
  // second. Comparing the whole list also fixes the order and shows that nothing else sounded, and
  // a verdict is not kept as a state.
  enviarTexto(QStringLiteral(R"({"t":"acao","ok":true})"));
  enviarTexto(QStringLiteral(R"({"t":"acao","ok":false})"));
  enviarTexto(QStringLiteral(R"({"t":"acao"})"));
  EXPECT_EQ(sons(ouvido), (QStringList{"som:j7_confirmar.ogg", "som:j7_erro.ogg", "som:j7_erro.ogg"}));
  EXPECT_FALSE(tela->ultimoEstado());
}

TEST_F(ArenaTatica, ImpactoLimitadoA320msECuraVenceSkill) {
  abrir();
  conectar();
  enviar(lerMensagem("preparo.json"));
  apoio::OuvidoSom ouvido;
  Json combate = lerMensagem("combate.json");
  // The first message arrives at clock 1,000,000 and the tenth at 1,000,270, less than 320 ms
  // later, so a single impact sound is allowed for all ten. Changing the round number keeps each
  // message different, which enviar() needs to know that it was read.
  for (int i = 0; i < 10; ++i) {
    combate["rodada"] = 100 + i;  // each message differs
    enviar(combate);
    relogio.t += 30;  // ten messages within 300 ms
  }
  // Counts the three impact sounds together, because they share one limit: a heal or a skill
  // straight after a blow is held back as well. Other sounds that a combat message may cause are
  // left out.
  const auto impactos = [&] {
    int n = 0;
    for (const QString& s : sons(ouvido))
      if (s == "som:sfx_golpe.ogg" || s == "som:j7_cura.ogg" || s == "som:j7_magia.ogg") ++n;
    return n;
  };
  EXPECT_EQ(impactos(), 1);
  EXPECT_TRUE(sons(ouvido).contains("som:sfx_golpe.ogg"));
  // The loop left the clock at 1,000,300, so this makes it 1,000,620, more than 320 ms after the
  // one blow that sounded. The next message may sound again.
  relogio.t += 320;
  Json cura = combate;
  // One effect is both a heal and a skill. The heal sound wins, and the count rises by exactly
  // one, so the skill sound is not played as well.
  cura["combate"]["fx"] = Json::array({{{"para", 21}, {"cura", 50}, {"skill", true}}});
  enviar(cura);
  EXPECT_EQ(impactos(), 2);
  EXPECT_TRUE(sons(ouvido).contains("som:j7_cura.ogg"));
  relogio.t += 320;
  Json magia = combate;
  // "cura" is present but null, which counts as no heal, so the skill flag decides and the magic
  // sound plays in spite of the damage.
  magia["combate"]["fx"] = Json::array({{{"para", 21}, {"dano", 5}, {"skill", true}, {"cura", nullptr}}});
  enviar(magia);
  EXPECT_TRUE(sons(ouvido).contains("som:j7_magia.ogg"));
}

TEST_F(ArenaTatica, FimTocaVitoriaSoParaPrimeiroLugar) {
  struct Caso {
    Json colocacao;
    const char* som;
    ContextoSom contexto;
  };
  // The placing is kept as Json so that the third case can be null: without a known placing the
  // match ends with the sound and context of a defeat.
  for (const Caso& c : {Caso{1, "som:sfx_vitoria.ogg", ContextoSom::vitoria}, Caso{2, "som:sfx_derrota.ogg", ContextoSom::derrota},
                        Caso{nullptr, "som:sfx_derrota.ogg", ContextoSom::derrota}}) {
    abrir();
    conectar();
    enviar(lerMensagem("preparo.json"));
    // Created after the first state has been read, so the sounds of that message are not in the
    // list.
    apoio::OuvidoSom ouvido;
    Json fim = lerMensagem("fim.json");
    fim["eu"]["colocacao"] = c.colocacao;
    enviar(fim);
    EXPECT_TRUE(sons(ouvido).contains(QString::fromLatin1(c.som))) << c.colocacao.dump();
    EXPECT_EQ(Som::contexto(), c.contexto);
    EXPECT_FALSE(tela->editavel());
    // Closing the screen gives the sound back.
    tela.reset();
    girar(20ms);
    EXPECT_EQ(Som::contexto(), ContextoSom::lobby);
    ws.fechar(ws.quantas() - 1);
    girar(20ms);
    // Prepares the next round: conectar() left the queue answering "pronta", and abrir() expects
    // exactly one cosmetics request in the log, so both are put back to how the first round found
    // them.
    amb.servidor.responder("GET", "/arena-tatica/fila", Resposta::json(200, {{"estado", "nenhum"}}));
    amb.servidor.limparRegistro();
  }
}

TEST_F(ArenaTatica, SocketQueFechaAntesDoFimOfereceReconectar) {
  abrir();
  conectar();
  enviar(lerMensagem("combate.json"));
  EXPECT_FALSE(tela->botaoReconectar()->isVisible());
  ws.fechar(0);
  ASSERT_TRUE(esperarAte([&] { return tela->socket() == nullptr; }));
  // Without a "fim" message the end of the socket counts as an interruption, so the screen offers
  // to reconnect and keeps showing the last state it had.
  EXPECT_TRUE(tela->caiu());
  EXPECT_TRUE(tela->botaoReconectar()->isVisible());
  EXPECT_TRUE(tela->mesa()->isVisible());  // the last state stays on screen
  // Reconnect asks for the status and opens a new socket with the new ticket.
  amb.servidor.responder("GET", "/arena-tatica/fila",
                         Resposta::json(200, {{"estado", "pronta"}, {"ws", ws.endereco("/t2").toStdString()}, {"ingresso", "novo"}}));
  apoio::tocar(tela->botaoReconectar());
  // The fake counts connections from the start of the test, closed ones included. The reconnect is
  // therefore the second one, with index 1, and its ticket must come from the fresh status answer,
  // not from the first connection.
  ASSERT_TRUE(ws.esperarConexoes(2));
  ASSERT_TRUE(esperarAte([&] { return tela->socket() && !tela->ocupado(); }));
  EXPECT_EQ(ws.conexao(1).pedido.consulta.queryItemValue("ingresso"), QStringLiteral("novo"));
  EXPECT_FALSE(tela->caiu());
  // The failed state is cleared, but the state from before the break is kept until a new message
  // replaces it, so the board does not go blank in between.
  EXPECT_TRUE(tela->ultimoEstado());
  // After "fim" the end of the socket only forgets it.
  enviar(lerMensagem("fim.json"));
  ws.fechar(1);
  ASSERT_TRUE(esperarAte([&] { return tela->socket() == nullptr; }));
  EXPECT_FALSE(tela->caiu());
  EXPECT_FALSE(tela->botaoReconectar()->isVisible());
}

// ---- Actions ----

TEST_F(ArenaTatica, CadaControleEnviaSeuJson) {
  abrir();
  conectar();
  Json preparo = lerMensagem("preparo.json");
  // The empty place in the middle shows whether the buttons send the offer's position in the
  // message or their own place in the row: the second button must send 2, not 1.
  preparo["eu"]["loja"] = Json::array({"kiro", nullptr, "nyra"});
  enviar(preparo);
  std::vector<QString> esperado;
  // Adds the next expected message and compares the whole list, not just its end, so a message
  // sent twice or out of turn fails at this step or the next. The wait comes first because the
  // action crosses a real socket.
  auto confere = [&](const char* json) {
    esperado.push_back(QString::fromUtf8(json));
    ASSERT_TRUE(esperarRecebidas(esperado.size()));
    EXPECT_EQ(recebidas(), esperado);
  };
  // Shop: two offers keep their positions 0 and 2.
  auto loja = tela->botoesLoja();
  // Two offers, then roll, experience and lock. The null offer gets no button.
  ASSERT_EQ(loja.size(), 5u);
  EXPECT_EQ(loja[0]->params().rotulo, QStringLiteral("Kiro Faísca · 1"));
  apoio::tocar(loja[0]);
  confere(R"({"acao":"comprar","id":0})");
  apoio::tocar(loja[1]);
  confere(R"({"acao":"comprar","id":2})");
  apoio::tocar(loja[2]);
  confere(R"({"acao":"rolar"})");
  apoio::tocar(loja[3]);
  confere(R"({"acao":"xp"})");
  EXPECT_EQ(loja[4]->params().rotulo, QStringLiteral("Travar"));
  apoio::tocar(loja[4]);
  confere(R"({"acao":"travar"})");

  // Inventory items are off until a piece is selected.
  auto inv = tela->botoesInventario();
  ASSERT_EQ(inv.size(), 2u);
  EXPECT_EQ(inv[0]->params().rotulo, QStringLiteral("Eco da Zelvância"));
  EXPECT_EQ(inv[1]->params().rotulo, QStringLiteral("Lâmina"));
  EXPECT_FALSE(inv[1]->ativo());

  // Bench: the two bench pieces (x absent and x null); selecting one adds Bench and Sell.
  auto banco = tela->botoesBanco();
  ASSERT_EQ(banco.size(), 2u);
  apoio::tocar(banco[0]);
  EXPECT_EQ(tela->selecionada(), 13);
  // The row has changed with the selection, so the buttons are fetched again: two pieces, then
  // Bench, then Sell.
  banco = tela->botoesBanco();
  ASSERT_EQ(banco.size(), 4u);
  // Bench is sent as a move without x and y. The piece stays selected afterwards, unlike after a
  // move to a cell, so an item can be given to it straight away.
  apoio::tocar(banco[2]);
  confere(R"({"acao":"mover","id":13})");
  EXPECT_EQ(tela->selecionada(), 13);
  inv = tela->botoesInventario();
  apoio::tocar(inv[1]);
  confere(R"({"acao":"equipar","id":13,"item":1})");

  // A cell of row 3 does nothing; one of the own half moves the piece and clears the selection.
  MesaTatica* mesa = tela->mesa();
  // The click points come from the same geometry functions that the board's own tests check,
  // applied to its present size, so they stay right whatever space the layout gives the board.
  const QRectF caixa = caixaMesa(mesa->size());
  const double c = tamanhoCasa(mesa->size());
  QTest::mouseClick(mesa, Qt::LeftButton, {}, retanguloCasa(caixa, c, 3, 3).center().toPoint());
  // Nothing should be sent, so there is no message to wait for; the short turn gives a wrong one
  // time to arrive before the counts are compared.
  girar(30ms);
  EXPECT_EQ(recebidas().size(), esperado.size());
  QTest::mouseClick(mesa, Qt::LeftButton, {}, retanguloCasa(caixa, c, 3, 5).center().toPoint());
  confere(R"({"acao":"mover","id":13,"x":3,"y":5})");
  EXPECT_FALSE(tela->selecionada());
  // With nothing selected a cell selects its unit.
  QTest::mouseClick(mesa, Qt::LeftButton, {}, retanguloCasa(caixa, c, 2, 5).center().toPoint());
  EXPECT_EQ(tela->selecionada(), 11);
  banco = tela->botoesBanco();
  apoio::tocar(banco.back());
  confere(R"({"acao":"vender","id":11})");
  EXPECT_FALSE(tela->selecionada());

  // Outside "preparo" nothing is sent, and without a socket neither.
  enviar(lerMensagem("combate.json"));
  EXPECT_FALSE(tela->linhaLoja()->isVisible());
  // Both calls go straight to the screen's methods, past the hidden buttons, so the methods
  // themselves must refuse: the first because the match is in combat, the second because the
  // socket is gone.
  tela->_tocarCasa({3, 5});
  ws.fechar(0);
  ASSERT_TRUE(esperarAte([&] { return tela->socket() == nullptr; }));
  tela->_acao(QStringLiteral("rolar"));
  girar(30ms);
  EXPECT_EQ(recebidas().size(), esperado.size());
}

// ---- Session guard and closing ----

TEST_F(ArenaTatica, TrocaDeSessaoNaFilaVoltaAoPainelSemSair) {
  abrir();
  amb.servidor.responder("GET", "/arena-tatica/fila", Resposta::json(200, {{"estado", "fila"}, {"jogadores", 3}}));
  amb.servidor.responderUmaVez("POST", "/arena-tatica/fila", Resposta::json(200, {{"estado", "fila"}, {"jogadores", 3}}));
  apoio::tocar(tela->botaoJogar());
  // Also waits for the re-poll timer, so the session changes at the moment when a poll is due and
  // must be cancelled.
  ASSERT_TRUE(esperarAte([&] { return tela->naFila() && tela->repollPendente(); }));
  const int g = tela->geracao();
  // A new token raises the screen's generation by one and drops the queue state at once, within
  // this call: the checks below run without turning the event loop.
  amb.api.definirToken(QStringLiteral("outra"));
  EXPECT_EQ(tela->geracao(), g + 1);
  EXPECT_FALSE(tela->naFila());
  EXPECT_FALSE(tela->repollPendente());
  EXPECT_FALSE(tela->ocupado());
  const size_t gets = pedidos("GET", "/arena-tatica/fila");
  // More than twice the 200 ms re-poll interval, so a timer that had survived would have sent at
  // least one more GET.
  girar(500ms);
  EXPECT_EQ(pedidos("GET", "/arena-tatica/fila"), gets);  // nothing re-queried
  EXPECT_EQ(pedidos("POST", "/arena-tatica/sair"), 0u);
  // Closing the screen now posts no exit either, because the place in the queue belonged to the
  // former session.
  tela.reset();
  girar(50ms);
  EXPECT_EQ(pedidos("POST", "/arena-tatica/sair"), 0u);
}

TEST_F(ArenaTatica, RespostaDeSessaoAntigaEDescartadaESocketTardioFecha) {
  abrir();
  amb.servidor.responder("GET", "/arena-tatica/fila",
                         Resposta::json(200, {{"estado", "pronta"}, {"ws", ws.endereco("/t").toStdString()}, {"ingresso", "b"}}).segura("s"));
  // Started without waiting for its end, since the answer is held and only freed further down.
  [[maybe_unused]] auto t = tela->_fila(false);
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "s"));
  // The Api drops answers of an older token itself; the screen's own generation also guards
  // the socket that is still opening.
  ws.segurarHandshakes();
  amb.servidor.liberar("s");
  ASSERT_TRUE(esperarAte([&] { return ws.handshakes().size() == 1; }));
  // Calls the screen's handler directly and leaves the token alone, so the answer is not dropped
  // by the Api and the screen's own guard is what gets tested. The handshake is accepted
  // afterwards, and the socket that opens late must not be adopted or reported as a failure.
  tela->_sessaoMudou();
  ws.aceitarTodos();
  girar(200ms);
  EXPECT_EQ(tela->socket(), nullptr);
  EXPECT_FALSE(tela->ocupado());
  EXPECT_FALSE(tela->caiu());
}

TEST_F(ArenaTatica, FecharNaFilaSaiUmaVez) {
  abrir();
  amb.servidor.responder("GET", "/arena-tatica/fila", Resposta::json(200, {{"estado", "fila"}}));
  amb.servidor.responderUmaVez("POST", "/arena-tatica/fila", Resposta::json(200, {{"estado", "fila"}}));
  apoio::tocar(tela->botaoJogar());
  ASSERT_TRUE(esperarAte([&] { return tela->naFila() && !tela->ocupado(); }));
  // Closing the screen while queued posts the exit, and that request has to outlive the screen
  // that sent it. The further 300 ms show that it is not sent twice.
  tela.reset();
  ASSERT_TRUE(esperarAte([&] { return pedidos("POST", "/arena-tatica/sair") == 1; }));
  girar(300ms);
  EXPECT_EQ(pedidos("POST", "/arena-tatica/sair"), 1u);
}

TEST_F(ArenaTatica, SairDaFilaCancelaORepoll) {
  abrir();
  amb.servidor.responder("GET", "/arena-tatica/fila", Resposta::json(200, {{"estado", "fila"}}));
  amb.servidor.responderUmaVez("POST", "/arena-tatica/fila", Resposta::json(200, {{"estado", "fila"}}));
  // The exit is answered with an error, yet the screen still leaves the queue, stops polling and
  // offers "Jogar" again. Closing it afterwards sends no second exit, since it no longer counts as
  // queued.
  amb.servidor.responder("POST", "/arena-tatica/sair", Resposta::json(500, {{"codigo", "x"}}));
  apoio::tocar(tela->botaoJogar());
  ASSERT_TRUE(esperarAte([&] { return tela->naFila() && !tela->ocupado(); }));
  apoio::tocar(tela->botaoJogar());
  ASSERT_TRUE(esperarAte([&] { return !tela->naFila(); }));
  EXPECT_FALSE(tela->repollPendente());
  EXPECT_EQ(tela->botaoJogar()->params().rotulo, QStringLiteral("Jogar"));
  tela.reset();
  girar(50ms);
  EXPECT_EQ(pedidos("POST", "/arena-tatica/sair"), 1u);
}

// The board keeps its widgets from message to message and updates only what differs: every
// value a later message changes must still show, and the kept buttons must act on the new state.
TEST_F(ArenaTatica, MensagemSeguinteMostraCadaValorQueMudou) {
  abrir();
  conectar();
  Json m = lerMensagem("preparo.json");
  enviar(m);
  // Collects the texts shown in the side list. Kept widgets that are not needed at the moment are
  // hidden and not deleted, and findChildren() still finds those, so they must be skipped or old
  // values would seem to be on screen.
  const auto textosLaterais = [&] {
    QStringList r;
    for (TextoVorane* t : tela->listaLateral()->findChildren<TextoVorane*>())
      if (!t->isHidden()) r << t->texto();
    return r;
  };
  const auto rotulos = [](const std::vector<BotaoVorane*>& botoes) {
    QStringList r;
    for (BotaoVorane* b : botoes) r << b->params().rotulo;
    return r;
  };
  const QStringList bancoAntes = rotulos(tela->botoesBanco());
  ASSERT_EQ(bancoAntes.size(), 2);

  m["eu"]["ouro"] = 23;
  enviar(m);
  EXPECT_EQ(tela->cabecalhoDireito()->texto(), QStringLiteral("Ouro 23  ·  Nível 4  ·  88 HP"));
  EXPECT_EQ(rotulos(tela->botoesBanco()), bancoAntes);

  m["eu"]["pecas"][2]["estrelas"] = 3;  // the first bench piece only
  enviar(m);
  QStringList banco = rotulos(tela->botoesBanco());
  ASSERT_EQ(banco.size(), 2);
  // The label must end in one space and exactly three stars, and the other bench piece must keep
  // its label: a change in one piece may not spill over to its neighbour.
  EXPECT_TRUE(banco[0].endsWith(QString(1, QLatin1Char(' ')) + QString(3, QChar(0x2605)))) << banco[0].toStdString();
  EXPECT_EQ(banco[1], bancoAntes[1]);

  m["jogadores"][1]["vida"] = 50;
  m["eu"]["sinergias"]["p1"] = 3;
  m["eu"]["inventario"][1] = 3;
  m["eu"]["loja"][0] = "nyra";
  m["eu"]["trava"] = true;
  // Five changes travel in one message, so an update that stops after the first difference would
  // leave some of the values below stale.
  enviar(m);
  const QStringList laterais = textosLaterais();
  EXPECT_TRUE(laterais.contains(QStringLiteral("IA 2  ·  50 HP"))) << laterais.join('|').toStdString();
  EXPECT_FALSE(laterais.contains(QStringLiteral("IA 2  ·  74 HP")));
  EXPECT_EQ(laterais.filter(QStringLiteral("3/4")).size(), 1);
  EXPECT_EQ(rotulos(tela->botoesInventario()), (QStringList{QStringLiteral("Eco da Zelvância"), QStringLiteral("Fio Solar")}));
  const auto loja = tela->botoesLoja();
  // Four offers and the three fixed buttons. The first offer was changed to the hero of the
  // second, so both labels must now be equal, and the lock button must name the opposite action.
  ASSERT_EQ(loja.size(), 7u);
  EXPECT_EQ(loja[0]->params().rotulo, loja[1]->params().rotulo);
  EXPECT_EQ(loja[6]->params().rotulo, QStringLiteral("Destravar"));

  // A players list that shrinks and a piece that leaves the bench.
  m["jogadores"].erase(7);
  m["eu"]["pecas"].erase(3);
  enviar(m);
  EXPECT_EQ(textosLaterais().filter(QStringLiteral("IA 8")).size(), 0);
  EXPECT_EQ(tela->botoesBanco().size(), 1u);

  // The kept buttons act on the piece selected now.
  std::vector<QString> esperado;
  auto confere = [&](const char* json) {
    esperado.push_back(QString::fromUtf8(json));
    ASSERT_TRUE(esperarRecebidas(esperado.size()));
    EXPECT_EQ(recebidas(), esperado);
  };
  // The same item buttons are used for piece 13 and then for piece 11. A button that remembered
  // the piece from when it was first set up would send the wrong id.
  tela->_selecionar(13);
  apoio::tocar(tela->botoesInventario().at(0));
  confere(R"({"acao":"equipar","id":13,"item":0})");
  tela->_selecionar(11);
  auto bancoSel = tela->botoesBanco();
  // Unit 11 stands on the board, so the row holds the one remaining bench piece, then Bench and
  // Sell, and the bench piece has the plain style because it is not the selected one.
  ASSERT_EQ(bancoSel.size(), 3u);
  EXPECT_EQ(bancoSel[0]->params().estilo, EstiloBotao::secundario);
  apoio::tocar(bancoSel[1]);
  confere(R"({"acao":"mover","id":11})");
  apoio::tocar(tela->botoesInventario().at(1));
  confere(R"({"acao":"equipar","id":11,"item":1})");
  tela->_selecionar(std::nullopt);
  EXPECT_FALSE(tela->botoesInventario().at(0)->ativo());
  EXPECT_EQ(tela->botoesBanco().size(), 1u);
}

// The board keeps its cells and plates as pictures: after any sequence of messages it paints as
// a board that is drawn for the first time.
TEST_F(ArenaTatica, MesaGuardadaPintaComoUmaNova) {
  abrir();
  conectar();
  // Builds a second board from the same view, selection and size, and compares the two pixel by
  // pixel. The new board has no pictures kept from earlier messages, so any difference means the
  // kept one reused a picture that no longer fits. It also borrows the screen's view, so it lives
  // only inside this call.
  const auto confere = [&](const char* passo) {
    MesaTatica* mesa = tela->mesa();
    MesaTatica nova;
    nova.resize(mesa->size());
    nova.definir(&tela->vista(), tela->selecionada(), tela->editavel(), false, false, tela->lingua());
    // Drawn the same way (the new board is a window of its own, which grab() fills first).
    const auto pintura = [](QWidget& w) {
      QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
      img.fill(Qt::transparent);
      w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
      return img;
    };
    const QImage a = pintura(*mesa), b = pintura(nova);
    ASSERT_EQ(a.size(), b.size()) << passo;
    EXPECT_TRUE(a == b) << passo;
  };
  Json m = lerMensagem("preparo.json");
  enviar(m);
  confere("preparo");
  // The cell and the unit stay and only the hero changes, so a picture kept by position or by unit
  // id alone would show the old hero.
  m["eu"]["campo"][0]["heroi"] = "kiro";  // another hero at the same cell
  enviar(m);
  confere("outro heroi");
  tela->_selecionar(11);
  confere("selecionada");
  m["eu"]["campo"][0]["x"] = 3;  // the selected unit moves
  enviar(m);
  confere("movida");
  tela->_selecionar(std::nullopt);
  confere("sem selecao");
  Json combate = lerMensagem("combate.json");
  enviar(combate);
  confere("combate");
  // Changes only the health of one unit, the smallest step here, so its plate has to be redrawn
  // although the unit, its hero and its cell remain the same.
  combate["combate"]["u"][0]["hp"] = 17;
  enviar(combate);
  confere("vida");
  // Another size needs other pictures, as the cell size follows the board's size. The turn of the
  // event loop lets the layout settle before both boards are painted.
  tela->resize(1000, 640);
  girar(30ms);
  confere("outro tamanho");
}

TEST_F(ArenaTatica, CosmeticosEquipadosMudamAMesa) {
  // Only the first entry may count: the second is not equipped, the third has a number as its id,
  // and the last is not an object. A bad entry is skipped without losing the good one before it.
  amb.servidor.responder("GET", "/arena-tatica/cosmeticos",
                         Resposta::json(200, {{"itens", Json::array({{{"id", "mascote_quimera"}, {"equipado", true}},
                                                                     {{"id", "efeito_rastro"}, {"equipado", false}},
                                                                     {{"id", 7}, {"equipado", true}},
                                                                     "lixo"})}}));
  abrir();
  // The request is out once the screen opens; its answer may arrive a little later.
  EXPECT_TRUE(esperarAte([&] { return !tela->cosmeticos().isEmpty(); }));
  EXPECT_EQ(tela->cosmeticos(), QSet<QString>{QStringLiteral("mascote_quimera")});
  amb.servidor.responder("GET", "/arena-tatica/cosmeticos", Resposta::json(500, {{"codigo", "x"}}));
  apoio::executar(tela->_atualizarCosmeticos());
  EXPECT_EQ(tela->cosmeticos(), QSet<QString>{QStringLiteral("mascote_quimera")});  // a failure keeps the set
  conectar();
  enviar(lerMensagem("preparo.json"));
  EXPECT_TRUE(tela->listaLateral()->findChild<QWidget*>(QStringLiteral("arena_tatica_quimera")));
}

// ---- Board values ----

TEST(ArenaTaticaMesa, Geometria) {
  const QSizeF janela(750, 400);
  // The height decides here. Eight rows, each 0.85 of a cell below the last, take 7 x 0.85 + 1 =
  // 6.95 cells, and 400 / 6.95 is 57.55. The width would allow 750 / 7.5 = 100. The box is then
  // 7.5 x 57.55 = 431.7 wide, centred in the window.
  EXPECT_NEAR(tamanhoCasa(janela), 57.55, 0.01);
  const QRectF caixa = caixaMesa(janela);
  EXPECT_NEAR(caixa.width(), 431.7, 0.1);
  EXPECT_NEAR(caixa.height(), 400, 0.01);
  EXPECT_NEAR(caixa.center().x(), 375, 0.01);
  const double c = tamanhoCasa(janela);
  const QRectF a = retanguloCasa(caixa, c, 0, 0), b = retanguloCasa(caixa, c, 0, 1);
  // Odd rows are shifted right by half a cell, which is why seven columns need a box 7.5 cells
  // wide.
  EXPECT_NEAR(b.left() - a.left(), c / 2, 1e-9);
  EXPECT_NEAR(b.top() - a.top(), 0.85 * c, 1e-9);
  EXPECT_NEAR(retanguloCasa(caixa, c, 6, 7).bottom(), caixa.bottom(), 1e-9);
  // Hit-testing by hexagon: the centre hits, the corner of the square is the neighbour's or
  // nobody's, and the thin gap between rows reaches no cell.
  EXPECT_EQ(casaEm(janela, retanguloCasa(caixa, c, 3, 5).center()), (HexTatico{3, 5}));
  EXPECT_FALSE(casaEm(janela, a.topLeft() + QPointF(2, 2)));
  const QRectF r4 = retanguloCasa(caixa, c, 2, 4);
  // The point lies 0.89 of a cell below the top of row 4's square, while row 5's squares begin at
  // 0.85. It is thus inside a square of both rows but in neither hexagon, so a test by squares
  // would wrongly find a cell here.
  const QPointF lacuna(r4.left() + c / 4, r4.top() + c * 0.85 + c * 0.04);  // between row 4's and row 5's edges
  EXPECT_FALSE(casaEm(janela, lacuna));
  EXPECT_FALSE(casaEm(janela, QPointF(1, 1)));
}

TEST(ArenaTaticaMesa, ValoresDaMensagem) {
  VistaTatica v = VistaTatica::de(lerMensagem("combate.json"));
  // "lado" 1 mirrors combat positions: (0, 0) is drawn at (6, 7).
  ASSERT_TRUE(v.unidades.contains(HexTatico{6, 7}));
  EXPECT_EQ(v.unidades.at(HexTatico{6, 7}).id, 21);
  EXPECT_FALSE(v.unidades.contains(HexTatico{0, 0}));
  // hp 0 hidden; without hp the stars show.
  for (const auto& [casa, u] : v.unidades) EXPECT_NE(u.id, 22);
  EXPECT_EQ(CasaTatica::textoBase(v.unidades.at(HexTatico{2, 5})), QString(3, QChar(0x2605)));
  EXPECT_EQ(CasaTatica::textoBase(v.unidades.at(HexTatico{6, 7})), QStringLiteral("640"));
  EXPECT_EQ(CasaTatica::textoGolpe(v.golpes.at(25)), QStringLiteral("+120"));
  // Damage is written with the real minus sign, U+2212, and not with the hyphen of the keyboard; a
  // comparison with "-80" would fail.
  EXPECT_EQ(CasaTatica::textoGolpe(v.golpes.at(21)), QStringLiteral("\u221280"));
  EXPECT_EQ(v.segundos, 60);
  Json m = lerMensagem("combate.json");
  // The same message seen from side 0 is not mirrored, so unit 21 moves from (6, 7) to its own
  // position (0, 0).
  m["lado"] = 0;
  v = VistaTatica::de(m);
  EXPECT_EQ(v.unidades.at(HexTatico{0, 0}).id, 21);
  // The time left is cut down to whole seconds and kept between 0 and 60: 1999 ms gives 1, 75000
  // ms gives 60 and -5 gives 0. A text counts as 0, and 1e300 must be limited before it becomes an
  // int.
  for (const auto& [ms, s] : std::vector<std::pair<Json, int>>{{75000, 60}, {-5, 0}, {1999, 1}, {"x", 0}, {1e300, 60}})
    EXPECT_EQ(segundosRestantes(ms), s) << ms.dump();
  EXPECT_EQ(nomeItem(8, "pt"), QStringLiteral("Eco da Zelvância"));
  EXPECT_EQ(nomeItem(0, "pt"), QStringLiteral("Lâmina"));
  EXPECT_EQ(nomeItem(0, "ja"), QStringLiteral("刃"));
  EXPECT_EQ(nomeItem(std::nullopt, "en"), QStringLiteral("?"));
}

TEST(ArenaTaticaMesa, NumerosForaDaFaixaContamComoAusentes) {
  Json m = lerMensagem("preparo.json");
  m["eu"]["ouro"] = 1e40;
  m["eu"]["nivel"] = 2.5;
  m["eu"]["slot"] = 9;
  // Bad items become empty places instead of being removed. The position is what an equip action
  // sends, so the good item must stay at index 3.
  m["eu"]["inventario"] = Json::array({42, -1, "x", 3});
  // Columns run from 0 to 6, so x = 7 is just outside, and y = -1 is outside too. The third unit
  // has x as 1.0, a whole number in floating form, which is accepted.
  m["eu"]["campo"] = Json::array({{{"id", 1}, {"heroi", "aegis"}, {"x", 7}, {"y", 5}},
                                  {{"id", 2}, {"heroi", "aegis"}, {"x", 1}, {"y", -1}},
                                  {{"id", 3}, {"heroi", "aegis"}, {"x", 1.0}, {"y", 4}}});
  // A piece needs a usable id to be acted on, so both are dropped: one id is a text, the other a
  // whole number too large for an int.
  m["eu"]["pecas"] = Json::array({{{"id", "a"}, {"heroi", "vex"}}, {{"id", 1e12}, {"heroi", "vex"}}});
  // A bad slot drops the whole player, while a bad health or placing loses only that field: the
  // second player stays, with health 0 and no placing.
  m["jogadores"] = Json::array({{{"slot", -1}}, {{"slot", 2}, {"vida", 1e99}, {"colocacao", 0}}});
  const VistaTatica v = VistaTatica::de(m);
  EXPECT_EQ(v.ouro, 0);
  EXPECT_EQ(v.nivel, 0);
  EXPECT_FALSE(v.slot);
  ASSERT_EQ(v.inventario.size(), 4u);
  EXPECT_FALSE(v.inventario[0]);
  EXPECT_FALSE(v.inventario[1]);
  EXPECT_FALSE(v.inventario[2]);
  EXPECT_EQ(v.inventario[3], 3);
  ASSERT_EQ(v.unidades.size(), 1u);
  EXPECT_TRUE(v.unidades.contains(HexTatico{1, 4}));
  EXPECT_TRUE(v.banco.empty());
  ASSERT_EQ(v.jogadores.size(), 1u);
  EXPECT_EQ(v.jogadores[0].vida, 0);
  EXPECT_FALSE(v.jogadores[0].colocacao);
  // The value is 2^31, one more than an int holds. It lies within the limits given in the call, so
  // the function must also check the range of its own result type.
  EXPECT_EQ(inteiro(Json(2147483648.0), 0, 1'000'000'000'000), std::nullopt);
}

TEST(ArenaTaticaMesa, ListasEnormesSaoCortadas) {
  Json m = lerMensagem("combate.json");
  Json muitos = Json::array(), pecas = Json::array(), golpes = Json::array(), sinergias = Json::object();
  for (int i = 0; i < 100'000; ++i) {
    // Every entry is valid by itself, with slots from 0 to 7, so what shortens the lists below is
    // the limit on their length and not the checks on their content.
    muitos.push_back({{"slot", i % 8}, {"vida", 1}});
    pecas.push_back({{"id", i}, {"heroi", "aegis"}});
    golpes.push_back({{"para", i}, {"dano", 1}});
  }
  for (int i = 0; i < 5'000; ++i) sinergias["s" + std::to_string(i)] = 1;
  m["jogadores"] = muitos;
  m["eu"]["pecas"] = pecas;
  m["eu"]["loja"] = Json::array();
  for (int i = 0; i < 1000; ++i) m["eu"]["loja"].push_back("aegis");
  m["eu"]["inventario"] = Json(std::vector<int>(1000, 1));
  m["eu"]["sinergias"] = sinergias;
  m["combate"]["fx"] = golpes;
  const VistaTatica v = VistaTatica::de(m);
  EXPECT_EQ(v.jogadores.size(), 8u);
  EXPECT_EQ(v.banco.size(), 64u);
  EXPECT_EQ(v.loja.size(), 16u);
  EXPECT_EQ(v.inventario.size(), 32u);
  EXPECT_EQ(v.sinergias.size(), 64u);
  EXPECT_EQ(v.golpes.size(), 512u);
}

TEST_F(ArenaTatica, HeroiEItemDesconhecidosDesenhamSemFalhar) {
  abrir();
  conectar();
  Json m = lerMensagem("preparo.json");
  m["eu"]["loja"] = Json::array({"fantasma", "aegis"});
  m["eu"]["pecas"] = Json::array({{{"id", 5}, {"heroi", "fantasma"}, {"estrelas", 2}}});
  m["eu"]["campo"] = Json::array({{{"id", 6}, {"heroi", "fantasma"}, {"x", 1}, {"y", 4}, {"estrelas", 1}}});
  m["eu"]["inventario"] = Json::array({42});
  m["eu"]["sinergias"] = Json{{"zz", 1}};
  enviar(m);
  const auto loja = tela->botoesLoja();
  ASSERT_GE(loja.size(), 2u);
  // An unknown hero is shown by its raw id and without a price, while the known one beside it has
  // its name and price. An unknown item shows "?".
  EXPECT_EQ(loja[0]->params().rotulo, QStringLiteral("fantasma"));
  EXPECT_EQ(loja[1]->params().rotulo, QStringLiteral("Aegis Sol · 1"));
  EXPECT_EQ(tela->botoesBanco().at(0)->params().rotulo, QStringLiteral("fantasma ") + QString(2, QChar(0x2605)));
  EXPECT_EQ(tela->botoesInventario().at(0)->params().rotulo, QStringLiteral("?"));
  QImage img(tela->size(), QImage::Format_ARGB32_Premultiplied);
  // Paints the whole screen once, so that the drawing code for the board, the side list and the
  // buttons meets the unknown ids too.
  tela->render(&img);
  EXPECT_FALSE(img.isNull());
}

// ---- Pages ----

class PaginasTaticas : public ::testing::Test {
protected:
  // Puts a plain home page at the bottom of a navigator, without a transition, so the pages under
  // test open above it. Login gives 900 prismas and the later state 600, the balance after buying
  // the item that costs 300. The three cosmetics cover the cases of a button: equipped, owned, and
  // for sale.
  PaginasTaticas() {
    animacoes::definirDesligadas(true);
    jogo.lingua = QStringLiteral("pt");
    nav.setLocale(I18nCentral::localeDe("pt"));
    inicio->setLocale(I18nCentral::localeDe("pt"));
    nav.resize(1280, 720);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    amb.logar({{"perfil", {{"id", "j1"}}}, {"moedas", {{"prismas", 900}}}});
    amb.servidor.responder("GET", "/estado", Resposta::json(200, {{"perfil", {{"id", "j1"}}}, {"moedas", {{"prismas", 600}}}}));
    amb.servidor.responder("POST", "/arena-tatica/cosmeticos/comprar", Resposta::json(200, {{"ok", true}}));
    amb.servidor.responder("POST", "/arena-tatica/cosmeticos/equipar", Resposta::json(200, {{"ok", true}}));
    amb.servidor.responder("GET", "/arena-tatica/cosmeticos",
                           Resposta::json(200, {{"itens", Json::array({{{"id", "tabuleiro_limiar"}, {"possui", true}, {"equipado", true}, {"preco", 500}},
                                                                       {{"id", "mascote_quimera"}, {"possui", true}, {"equipado", false}, {"preco", 400}},
                                                                       {{"id", "brilho_novo"}, {"possui", false}, {"equipado", false}, {"preco", 300}}})}}));
  }
  ~PaginasTaticas() override {
    // Closes whatever a test left open, from the top down to the home page, while the game and the
    // server that those pages use still exist.
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(20ms);
    animacoes::definirDesligadas(std::nullopt);
  }
  template <typename T>
  std::vector<T*> noTopo(const QString& nome = {}) const {
    std::vector<T*> r;
    if (!nav.topo()) return r;
    for (T* w : nav.topo()->findChildren<T*>(nome))
      if (w->isVisible()) r.push_back(w);
    return r;
  }
  // Gives the first visible button with exactly this label, or null. Callers wait until it is not
  // null before they press it.
  BotaoVorane* botaoCom(const QString& rotulo) const {
    for (BotaoVorane* b : noTopo<BotaoVorane>())
      if (b->params().rotulo == rotulo) return b;
    return nullptr;
  }
  std::vector<QString> textosNoTopo() const {
    std::vector<QString> r;
    for (TextoVorane* t : noTopo<TextoVorane>()) r.push_back(t->texto());
    return r;
  }

  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  QWidget* inicio = new QWidget;
};

TEST_F(PaginasTaticas, LojaCompraComConfirmacaoEEquipaSem) {
  [[maybe_unused]] auto t = abrirLojaTatica(inicio, jogo);
  // The page fills after its request is answered, so the buttons are awaited. The same wait is
  // repeated after each action, and the buttons are then looked up again, because the list may
  // have been rebuilt and the old pointers may be gone.
  ASSERT_TRUE(esperarAte([&] { return noTopo<BotaoVorane>("arena_tatica_cosmetico").size() == 3; }));
  const auto botoes = noTopo<BotaoVorane>("arena_tatica_cosmetico");
  EXPECT_EQ(botoes[0]->params().rotulo, QStringLiteral("Remover"));
  EXPECT_EQ(botoes[1]->params().rotulo, QStringLiteral("Equipar"));
  EXPECT_EQ(botoes[2]->params().rotulo, QStringLiteral("300 Prismas"));
  EXPECT_EQ(botoes[2]->params().estilo, EstiloBotao::ouro);
  EXPECT_EQ(botoes[0]->params().estilo, EstiloBotao::secundario);
  // The unknown id looks like the trail.
  const auto textos = textosNoTopo();
  EXPECT_NE(std::find(textos.begin(), textos.end(), QStringLiteral("Rastro Prismático")), textos.end());

  apoio::tocar(botoes[0]);
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("POST", "/arena-tatica/cosmeticos/equipar").size() == 1; }));
  // The button of an equipped item sends the same request as the others but with equipar false.
  // Neither this nor equipping asks for a confirmation.
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/arena-tatica/cosmeticos/equipar")[0].json(),
            (Json{{"id", "tabuleiro_limiar"}, {"equipar", false}}));
  ASSERT_TRUE(esperarAte([&] { return noTopo<BotaoVorane>("arena_tatica_cosmetico").size() == 3; }));
  apoio::tocar(noTopo<BotaoVorane>("arena_tatica_cosmetico")[1]);
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("POST", "/arena-tatica/cosmeticos/equipar").size() == 2; }));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/arena-tatica/cosmeticos/equipar")[1].json(),
            (Json{{"id", "mascote_quimera"}, {"equipar", true}}));

  // Buying asks first; cancelling sends nothing.
  ASSERT_TRUE(esperarAte([&] { return noTopo<BotaoVorane>("arena_tatica_cosmetico").size() == 3; }));
  apoio::tocar(noTopo<BotaoVorane>("arena_tatica_cosmetico")[2]);
  const Textos tx(QStringLiteral("pt"));
  ASSERT_TRUE(esperarAte([&] { return botaoCom(tx.t("cancelar")) != nullptr; }));
  const auto pergunta = textosNoTopo();
  EXPECT_NE(std::find(pergunta.begin(), pergunta.end(), QStringLiteral("Cor de impacto das peças · 300 Prismas")), pergunta.end());
  apoio::tocar(botaoCom(tx.t("cancelar")));
  girar(50ms);
  EXPECT_TRUE(amb.servidor.pedidosPara("POST", "/arena-tatica/cosmeticos/comprar").empty());
  ASSERT_TRUE(esperarAte([&] { return noTopo<BotaoVorane>("arena_tatica_cosmetico").size() == 3; }));
  apoio::tocar(noTopo<BotaoVorane>("arena_tatica_cosmetico")[2]);
  ASSERT_TRUE(esperarAte([&] { return botaoCom(tx.t("confirmar")) != nullptr; }));
  apoio::tocar(botaoCom(tx.t("confirmar")));
  // A finished purchase makes the page read the player's state again, which is the last step to
  // wait for. The order itself carries the price shown, 300, along with the id.
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("GET", "/estado").size() == 1; }));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/arena-tatica/cosmeticos/comprar").at(0).json(),
            (Json{{"id", "brilho_novo"}, {"preco", 300}}));
}

TEST_F(PaginasTaticas, FalhaDaCompraMostraOErro) {
  amb.servidor.responder("POST", "/arena-tatica/cosmeticos/equipar", Resposta::json(409, {{"codigo", "nao_possui"}}));
  [[maybe_unused]] auto t = abrirLojaTatica(inicio, jogo);
  ASSERT_TRUE(esperarAte([&] { return noTopo<BotaoVorane>("arena_tatica_cosmetico").size() == 3; }));
  // Counted before the press, so the check at the end shows that a refused action does not load
  // the list again; the player only gets the notice.
  const size_t cargas = amb.servidor.pedidosPara("GET", "/arena-tatica/cosmeticos").size();
  apoio::tocar(noTopo<BotaoVorane>("arena_tatica_cosmetico")[1]);
  ASSERT_TRUE(esperarAte([&] { return componentes::toastAtual() != nullptr; }));
  EXPECT_EQ(amb.servidor.pedidosPara("GET", "/arena-tatica/cosmeticos").size(), cargas);
}

TEST_F(PaginasTaticas, RankingMostraLinhasOuOVazio) {
  amb.servidor.responder("GET", "/arena-tatica/ranking", Resposta::json(200, {{"ranking", Json::array()}}));
  [[maybe_unused]] auto t = abrirRankingTatico(inicio, jogo);
  ASSERT_TRUE(esperarAte([&] { return !noTopo<TextoVorane>("arena_tatica_ranking_vazio").empty(); }));
  EXPECT_EQ(noTopo<TextoVorane>("arena_tatica_ranking_vazio")[0]->texto(), QStringLiteral("O ranking começa na primeira partida."));
  EXPECT_TRUE(noTopo<QWidget>("arena_tatica_ranking_linha").empty());
  nav.fechar();
  girar(30ms);
  amb.servidor.responder("GET", "/arena-tatica/ranking",
                         Resposta::json(200, {{"ranking", Json::array({{{"id", 7}, {"nome", 12345}, {"pontos", 880}, {"liga", "ambar"}},
                                                                       {{"id", "j2"}, {"nome", "<b>Bia</b>"}, {"pontos", 700}, {"liga", "prata"}},
                                                                       "lixo"})}}));
  [[maybe_unused]] auto t2 = abrirRankingTatico(inicio, jogo);
  ASSERT_TRUE(esperarAte([&] { return noTopo<QWidget>("arena_tatica_ranking_linha").size() == 2; }));
  const auto nomes = noTopo<TextoVorane>("arena_tatica_ranking_nome");
  ASSERT_EQ(nomes.size(), 2u);
  // A name sent as a number is shown as text, and one with markup keeps its characters as they
  // came. The entry that is not an object gets no row, so three entries give two rows.
  EXPECT_EQ(nomes[0]->texto(), QStringLiteral("12345"));
  EXPECT_EQ(nomes[1]->texto(), QStringLiteral("<b>Bia</b>"));
  EXPECT_TRUE(noTopo<QWidget>("arena_tatica_ranking_vazio").empty());
}


// The cosmetics and ranking pages show at most 200 entries of a list of thousands.
TEST_F(PaginasTaticas, ListasEnormesDasPaginasSaoCortadas) {
  Json itens = Json::array(), ranking = Json::array();
  for (int i = 0; i < 5000; ++i) {
    itens.push_back({{"id", "brilho_" + std::to_string(i)}, {"possui", false}, {"preco", 300}});
    ranking.push_back({{"id", "j" + std::to_string(i)}, {"nome", "P" + std::to_string(i)}, {"pontos", 5000 - i}});
  }
  amb.servidor.responder("GET", "/arena-tatica/cosmeticos", Resposta::json(200, {{"itens", itens}}));
  amb.servidor.responder("GET", "/arena-tatica/ranking", Resposta::json(200, {{"ranking", ranking}}));
  [[maybe_unused]] auto t = abrirLojaTatica(inicio, jogo);
  ASSERT_TRUE(esperarAte([&] { return !noTopo<BotaoVorane>("arena_tatica_cosmetico").empty(); }));
  // Checked as soon as the first button is there, so the page must show all its entries in one go
  // and not fill in row by row.
  EXPECT_EQ(noTopo<BotaoVorane>("arena_tatica_cosmetico").size(), 200u);
  nav.fechar();
  girar(30ms);
  [[maybe_unused]] auto t2 = abrirRankingTatico(inicio, jogo);
  ASSERT_TRUE(esperarAte([&] { return !noTopo<QWidget>("arena_tatica_ranking_linha").empty(); }));
  EXPECT_EQ(noTopo<QWidget>("arena_tatica_ranking_linha").size(), 200u);
}


// ---- Pictures ----

class ArenaTaticaIdiomas : public ArenaTatica, public ::testing::WithParamInterface<const char*> {
protected:
  // GetParam() is a static function of GoogleTest, so it can be called here, before the parameter
  // base of this object has been built.
  ArenaTaticaIdiomas() : ArenaTatica(GetParam()) {}
  // A probe inside cell (x, y) of the board, in the screen's picture.
  QColor corDaCasa(const QImage& img, int x, int y) const {
    MesaTatica* mesa = tela->mesa();
    const QRectF r = retanguloCasa(caixaMesa(mesa->size()), tamanhoCasa(mesa->size()), x, y);
    // The probe sits above the centre of the cell, at 30 percent of its height. The point is
    // mapped to the screen's coordinates, and the pixel lookup then scales it, since a picture
    // taken at a device pixel ratio of 2 has twice as many pixels each way.
    const QPoint p = mesa->mapTo(tela.get(), QPointF(r.center().x(), r.top() + r.height() * 0.3).toPoint());
    return img.pixelColor(static_cast<int>(p.x() * img.devicePixelRatio()), static_cast<int>(p.y() * img.devicePixelRatio()));
  }
};

TEST_P(ArenaTaticaIdiomas, Retratos) {
  const QString l = QString::fromLatin1(GetParam());
  amb.servidor.responder("GET", "/arena-tatica/cosmeticos",
                         Resposta::json(200, {{"itens", Json::array({{{"id", "mascote_quimera"}, {"equipado", true}}})}}));
  abrir();
  QImage ocioso = apoio::salvarTela(*tela, "arena_tatica", "entrada", l);
  EXPECT_TRUE(tela->botaoJogar()->isVisible());
  EXPECT_FALSE(tela->textoFila()->isVisible());
  EXPECT_NE(ocioso.pixelColor(640, 700), QColor(Qt::black));

  amb.servidor.responder("GET", "/arena-tatica/fila", Resposta::json(200, {{"estado", "fila"}, {"jogadores", 5}}));
  amb.servidor.responderUmaVez("POST", "/arena-tatica/fila", Resposta::json(200, {{"estado", "fila"}, {"jogadores", 5}}));
  apoio::tocar(tela->botaoJogar());
  ASSERT_TRUE(esperarAte([&] { return tela->naFila() && !tela->ocupado(); }));
  apoio::salvarTela(*tela, "arena_tatica", "fila", l);
  EXPECT_TRUE(tela->textoFila()->isVisible());
  // Only the end of the text is compared, because the words before it differ by language while the
  // count does not. The later checks of the header and the placing do the same.
  EXPECT_TRUE(tela->textoFila()->texto().endsWith(QStringLiteral(" · 5/8")));
  // Leaves the queue and waits for that to finish before the match is set up, so the polling from
  // the queue picture does not run on beside it.
  apoio::executar(tela->_sairFila());

  conectar();
  enviar(lerMensagem("preparo.json"));
  tela->_selecionar(13);
  QImage preparo = apoio::salvarTela(*tela, "arena_tatica", "preparo", l);
  // Own half teal, rival half purple: the two probes differ in hue.
  const QColor propria = corDaCasa(preparo, 0, 4), rival = corDaCasa(preparo, 0, 3);
  EXPECT_GT(propria.green(), rival.green() + 10) << propria.name().toStdString() << " " << rival.name().toStdString();
  EXPECT_GT(rival.red(), propria.red() + 20);
  EXPECT_TRUE(tela->linhaBanco()->isVisible());
  EXPECT_TRUE(tela->listaLateral()->findChild<QWidget*>(QStringLiteral("arena_tatica_quimera")));

  enviar(lerMensagem("combate.json"));
  apoio::salvarTela(*tela, "arena_tatica", "combate_lado1", l);
  EXPECT_FALSE(tela->linhaBanco()->isVisible());
  EXPECT_TRUE(tela->cabecalhoEsquerdo()->texto().endsWith(QStringLiteral(" · PvE · 60s")));
  Json lado0 = lerMensagem("combate.json");
  // Gives the second combat picture the unmirrored view. The other round number also sets the
  // message further apart from the one before.
  lado0["lado"] = 0;
  lado0["rodada"] = 4;
  enviar(lado0);
  apoio::salvarTela(*tela, "arena_tatica", "combate_lado0", l);

  enviar(lerMensagem("fim.json"));
  // The match is over, so closing the socket only ends the connection and the result must still be
  // on screen for the picture.
  ws.fechar(0);
  ASSERT_TRUE(esperarAte([&] { return tela->socket() == nullptr; }));
  apoio::salvarTela(*tela, "arena_tatica", "fim", l);
  EXPECT_TRUE(tela->textoColocacao()->isVisible());
  EXPECT_TRUE(tela->textoColocacao()->texto().endsWith(QStringLiteral(" 1/8")));
  EXPECT_TRUE(tela->cabecalhoEsquerdo()->texto().endsWith(QStringLiteral(" · 0s")));
}

INSTANTIATE_TEST_SUITE_P(Linguas, ArenaTaticaIdiomas, ::testing::Values("pt", "en", "ja"));

class PaginasTaticasIdiomas : public PaginasTaticas, public ::testing::WithParamInterface<const char*> {};

TEST_P(PaginasTaticasIdiomas, Retratos) {
  const QString l = QString::fromLatin1(GetParam());
  // The base constructor has already set Portuguese, so the language is changed here in all three
  // places, before the first page opens and takes its texts from them.
  jogo.lingua = l;
  nav.setLocale(I18nCentral::localeDe(l));
  inicio->setLocale(I18nCentral::localeDe(l));
  [[maybe_unused]] auto t = abrirLojaTatica(inicio, jogo);
  ASSERT_TRUE(esperarAte([&] { return noTopo<BotaoVorane>("arena_tatica_cosmetico").size() == 3; }));
  girar(30ms);
  QImage loja = apoio::salvarTela(nav, "arena_tatica", "loja", l);
  EXPECT_NE(loja.pixelColor(640, 360), QColor(Qt::black));
  nav.fechar();
  girar(30ms);
  amb.servidor.responder("GET", "/arena-tatica/ranking",
                         Resposta::json(200, {{"ranking", Json::array({{{"id", "j1"}, {"nome", "Ana Zelvante"}, {"pontos", 1880}, {"liga", "solar"}},
                                                                       {{"id", "j2"}, {"nome", "ボルト"}, {"pontos", 1702}, {"liga", "prisma"}},
                                                                       {{"id", 9}, {"nome", 4242}, {"pontos", 990}, {"liga", "ambar"}}})}}));
  [[maybe_unused]] auto t2 = abrirRankingTatico(inicio, jogo);
  ASSERT_TRUE(esperarAte([&] { return noTopo<QWidget>("arena_tatica_ranking_linha").size() == 3; }));
  girar(30ms);
  apoio::salvarTela(nav, "arena_tatica", "ranking", l);
  // Each ranking page is closed before the next opens, so the lookups on the topmost route cannot
  // find rows of the former page. The answer is replaced afterwards because a page asks for its
  // list when it opens.
  nav.fechar();
  girar(30ms);
  amb.servidor.responder("GET", "/arena-tatica/ranking", Resposta::json(200, {{"ranking", Json::array()}}));
  [[maybe_unused]] auto t3 = abrirRankingTatico(inicio, jogo);
  ASSERT_TRUE(esperarAte([&] { return !noTopo<TextoVorane>("arena_tatica_ranking_vazio").empty(); }));
  girar(30ms);
  apoio::salvarTela(nav, "arena_tatica", "ranking_vazio", l);
}

INSTANTIATE_TEST_SUITE_P(Linguas, PaginasTaticasIdiomas, ::testing::Values("pt", "en", "ja"));

}  // namespace
