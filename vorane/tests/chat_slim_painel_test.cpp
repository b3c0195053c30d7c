/*
 * Drives the chat panel against a fake HTTP server: sending, drafts, polling, read marks, the
 * community rules, blocking, errors and tab badges. The ChatPainel fixture logs in as player 77
 * over a bare start page and answers message fetches from a SalaChatSlimPainel that the tests fill
 * with por. A test creates its source with novaFonte, opens the panel with abrir and waits for the
 * first fetch before it acts. Calls such as _enviar and _buscar are tasks, run to their end by
 * apoio::executar, so the checks after them see the finished exchange. The fixture's destructor
 * closes the panel while the source and server are still alive.
 */
#include "src/chat_slim/telas/painel.hpp"

#include "src/chat_slim/telas/perfil.hpp"
#include "src/chat_social/entrada_chat_social.hpp"
#include "src/chat_social/fonte_chat_vorane.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/servicos/ciclo_de_vida.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

using apoio::Resposta;
using namespace std::chrono_literals;

namespace {

// Author "77" is the logged-in player and gets the name "Eu"; other ids become "Jogador <id>". The
// date is written in UTC with whole seconds, so the milliseconds of `quando` are lost.
Json falaJson(std::int64_t id, const QString& autor, const QString& texto, const QDateTime& quando, int nivel = 0) {
  Json a = Json::object();
  a["id"] = autor.toStdString();
  a["nome"] = (autor == QLatin1String("77") ? QStringLiteral("Eu") : QStringLiteral("Jogador ") + autor).toStdString();
  a["nivel"] = nivel;
  Json f = Json::object();
  f["id"] = id;
  f["autor"] = a;
  f["texto"] = texto.toStdString();
  f["criado_em"] = quando.toUTC().toString(Qt::ISODate).toStdString();
  return f;
}

// The chat's side of the fake server: messages per channel, answered after `depois`.
struct SalaChatSlimPainel {
  std::map<QString, std::vector<Json>> canais;
  void por(const QString& canal, Json f) { canais[canal].push_back(std::move(f)); }
  // Sends back only messages with an id above `depois`. A missing or unreadable value converts to
  // 0 and so brings the whole channel, and an unknown channel gives an empty list rather than an
  // error.
  Resposta responder(const apoio::Pedido& p) const {
    const QString canal = p.consulta.queryItemValue(QStringLiteral("canal"));
    const qint64 depois = p.consulta.queryItemValue(QStringLiteral("depois")).toLongLong();
    Json lista = Json::array();
    if (auto it = canais.find(canal); it != canais.end())
      for (const auto& f : it->second)
        if (f["id"].get<qint64>() > depois) lista.push_back(f);
    Json r = Json::object();
    r["falas"] = lista;
    return Resposta::json(200, r);
  }
};

class ChatPainel : public ::testing::Test {
protected:
  ChatPainel() {
    // Animations and the lifecycle state are process-wide, so they are set before a page exists
    // and put back in the destructor.
    animacoes::definirDesligadas(true);
    CicloDeVida::instancia().definir(EstadoCiclo::retomado);
    nav.resize(900, 700);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    amb.logar(Json::parse(R"({"perfil": {"id": "77", "nome": "Eu"}})"));
    amb.servidor.responder("GET", "/chat-social/canais", Resposta::json(200, Json::parse(R"({"canais": [
        {"id": "servidor", "nao_lidas": 150}, {"id": "clube"}, {"id": "avisos", "somente_leitura": true}]})")));
    amb.servidor.responder("POST", "/chat-social/lido", Resposta::json(200, Json::object()));
    // The handler reads `sala` at each request, so a message added in the middle of a test shows
    // up in the next fetch.
    amb.servidor.responderCom("GET", "/chat-social/mensagens", [this](const apoio::Pedido& p) { return sala.responder(p); });
  }
  ~ChatPainel() override {
    // Closes whatever lies above the start page while the source, room and server still exist. The
    // short spin then lets pending work finish before the members are destroyed.
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    apoio::girar(20ms);
    animacoes::definirDesligadas(std::nullopt);
    CicloDeVida::instancia().definir(EstadoCiclo::retomado);
  }

  void lingua(const char* l) {
    nav.setLocale(I18nCentral::localeDe(l));
    inicio->setLocale(I18nCentral::localeDe(l));
    amb.jogo.lingua = QString::fromLatin1(l);
  }

  // Opens the panel over the source; `relogio` paces its poll (real time unless given).
  PainelChatSlim* abrir(FonteChatVorane& fonte, const Relogio* relogio = &Relogio::sistema(), ParamsPainelChat extra = {}) {
    // The channels must be fetched first, because canaisChat below hands the panel what this
    // refresh brought.
    apoio::executar(fonte.atualizar());
    ParamsPainelChat p = std::move(extra);
    p.fonte = &fonte;
    p.canais = fonte.canaisChat();
    p.tema = &chat_social::temaChatVorane();
    p.textos = &TextosChatSlim::de(amb.jogo.lingua);
    p.lido = &fonte.lido;
    p.relogio = relogio;
    // Defaults fill only what the test left empty, so callbacks given in `extra` win. Without an
    // own aoErro, the error codes are collected in `erros` for the test to check.
    if (!p.retrato) p.retrato = [&fonte](QWidget* c, const AutorChat& a, double t) { return fonte.retrato(c, a, t); };
    if (!p.aoErro) p.aoErro = [this](QWidget*, const ErroChatSlim& e) { erros.push_back(e.codigo); };
    // The task is stored in the fixture rather than awaited, so the test can go on while the panel
    // is open.
    aberto = painel::abrirPainelChatSlim(inicio, std::move(p));
    EXPECT_TRUE(apoio::esperarAte([&] { return painel() != nullptr; }));
    return painel();
  }
  PainelChatSlim* painel() const { return nav.findChild<PainelChatSlim*>(); }
  // The contains check separates a channel that was fetched and is empty from one that was never
  // fetched. Without it, waiting for n = 0 would succeed at once.
  bool carregado(const QString& canal, std::size_t n) const {
    return painel() && painel()->falas.contains(canal) && painel()->falas.value(canal).size() == n;
  }
  std::vector<apoio::Pedido> buscas() const { return amb.servidor.pedidosPara("GET", QStringLiteral("/chat-social/mensagens")); }
  // Returns the marks posted for one channel in the order of the requests, so a test can check the
  // intermediate ones and not just the last.
  std::vector<qint64> marcasPostadas(const QString& canal) const {
    std::vector<qint64> r;
    for (const auto& p : amb.servidor.pedidosPara("POST", QStringLiteral("/chat-social/lido")))
      if (QString::fromStdString(p.json()["canal"].get<std::string>()) == canal) r.push_back(p.json()["ate"].get<qint64>());
    return r;
  }
  // Replaces the whole text and puts the cursor at the end, so key presses that follow append to
  // it. It needs a tab that can be written to, since campo() is null on a read-only one.
  void digitar(const QString& texto) {
    painel()->campo()->setFocus();
    painel()->campo()->setPlainText(texto);
    painel()->campo()->moveCursor(QTextCursor::End);
  }
  // Sets a lasting answer for sends. The reply carries the text "meu" whatever was typed, and the
  // message is not added to the room, so a later fetch brings it only if the test also calls
  // sala.por.
  void responderEnvio(std::int64_t id, const QString& canal = QStringLiteral("servidor")) {
    Json r = Json::object();
    r["fala"] = falaJson(id, "77", "meu", QDateTime::currentDateTime());
    amb.servidor.responder("POST", "/chat-social/mensagens", Resposta::json(200, r));
    (void)canal;
  }

  // The source lives as long as the fixture, so the panel (closed in the destructor) never
  // outlives it.
  FonteChatVorane& novaFonte() {
    _fonte = std::make_unique<FonteChatVorane>(amb.jogo);
    return *_fonte;
  }

  // Members are destroyed from the bottom up: nav with its widgets first, then the source, and
  // last the environment whose `jogo` the source was given. Keep this order when adding members.
  apoio::AmbienteJogo amb;
  std::unique_ptr<FonteChatVorane> _fonte;
  SalaChatSlimPainel sala;
  Navegador nav;
  QWidget* inicio = new QWidget;
  QCoro::Task<> aberto;
  std::vector<QString> erros;
};

}  // namespace

TEST(ChatSlimPainelTamanho, AlturaELarguraPelaTela) {
  // A screen 700 wide is filled from side to side, while 720 and 1000 give a panel of 540. The
  // third argument takes away height: 800 less 300 leaves 500, so the panel gets 488 instead of
  // the 528 it has on the full 800.
  EXPECT_EQ(PainelChatSlim::tamanho(1000, 800), QSize(540, 528));
  EXPECT_EQ(PainelChatSlim::tamanho(700, 500), QSize(700, 340));
  EXPECT_EQ(PainelChatSlim::tamanho(700, 800, 300), QSize(700, 488));
  EXPECT_EQ(PainelChatSlim::tamanho(720, 300), QSize(540, 260));  // never below 260 while it fits
}

// The list ends at 100; another player posts 101; the player sends 102. The next poll asks for
// what follows 100, so 101 shows, and no read mark ever passes what a fetch has brought.
TEST_F(ChatPainel, EnvioNaoPulaMensagemDeOutroNemMarcaLidoAlemDoBuscado) {
  const QDateTime base = QDateTime::currentDateTime().addSecs(-7200);
  for (int i = 1; i <= 100; ++i) sala.por("servidor", falaJson(i, i % 2 ? "5" : "6", QStringLiteral("m%1").arg(i), base.addSecs(i * 30)));
  FonteChatVorane& fonte = novaFonte();
  PainelChatSlim* p = abrir(fonte);
  ASSERT_TRUE(apoio::esperarAte([&] { return carregado("servidor", 100); }));
  EXPECT_EQ(fonte.lido.vistoAte("servidor"), 100);
  // 101 goes into the room without being fetched. 102 is both the send's reply and in the room, so
  // the next fetch brings it a second time and must not duplicate it.
  sala.por("servidor", falaJson(101, "5", "do outro", QDateTime::currentDateTime()));
  responderEnvio(102);
  sala.por("servidor", falaJson(102, "77", "meu", QDateTime::currentDateTime()));
  digitar("meu");
  apoio::executar(p->_enviar());
  // The list now holds 1 to 100 and 102. A send's reply adds its message but does not advance
  // buscadoAte; had it moved to 102, the next fetch would skip 101 for good.
  ASSERT_EQ(p->falas.value("servidor").size(), 101u);
  EXPECT_EQ(p->falas.value("servidor").back()->id, 102);
  EXPECT_EQ(p->buscadoAte.value("servidor"), 100);
  EXPECT_EQ(fonte.lido.vistoAte("servidor"), 100);  // 101 was never shown
  EXPECT_TRUE(p->campo()->toPlainText().isEmpty());

  apoio::executar(p->_buscar("servidor", true));
  EXPECT_EQ(buscas().back().consulta.queryItemValue("depois"), "100");
  // The fetch after 100 returns 101 and 102. The second copy of 102 replaces the first, so there
  // are 102 messages and 101 sits in its place at index 100.
  ASSERT_EQ(p->falas.value("servidor").size(), 102u);
  EXPECT_EQ(p->falas.value("servidor")[100]->id, 101);
  EXPECT_EQ(fonte.lido.vistoAte("servidor"), 102);
  // Gives the mark requests time to reach the server before they are read back.
  apoio::girar(20ms);
  for (qint64 m : marcasPostadas("servidor")) EXPECT_TRUE(m == 100 || m == 102) << m;
}

TEST_F(ChatPainel, RascunhoPorAbaEEnvioAtrasadoNaoLimpaOutraAba) {
  sala.por("servidor", falaJson(1, "5", "oi", QDateTime::currentDateTime()));
  FonteChatVorane& fonte = novaFonte();
  PainelChatSlim* p = abrir(fonte);
  ASSERT_TRUE(apoio::esperarAte([&] { return carregado("servidor", 1); }));
  digitar("rascunho do servidor");
  // A tab switch stores the text of the tab being left and loads that of the one being entered.
  p->_trocarAba("clube");
  EXPECT_TRUE(p->campo()->toPlainText().isEmpty());
  digitar("do clube");
  p->_trocarAba("servidor");
  EXPECT_EQ(p->campo()->toPlainText(), "rascunho do servidor");
  EXPECT_EQ(p->rascunhos.value("clube"), "do clube");
  // Through the read-only tab and back, the draft stays.
  p->_trocarAba("avisos");
  // A read-only tab has no field at all, so the draft has to survive in `rascunhos` and not in the
  // widget.
  EXPECT_EQ(p->campo(), nullptr);
  p->_trocarAba("servidor");
  EXPECT_EQ(p->campo()->toPlainText(), "rascunho do servidor");

  // A send from "servidor" answered after the switch to "clube" leaves the clube text alone.
  Json r = Json::object();
  r["fala"] = falaJson(2, "77", "rascunho do servidor", QDateTime::currentDateTime());
  // `segura` keeps the reply on the server until `liberar`, which opens a window for switching
  // tabs in the middle of a send. Waiting for the held request makes sure the send has really left
  // first.
  amb.servidor.responder("POST", "/chat-social/mensagens", Resposta::json(200, r).segura("envio"));
  auto envio = p->_enviar();
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "envio"));
  EXPECT_TRUE(p->enviando);
  p->_trocarAba("clube");
  EXPECT_EQ(p->campo()->toPlainText(), "do clube");
  amb.servidor.liberar("envio");
  apoio::executar(std::move(envio));
  EXPECT_EQ(p->campo()->toPlainText(), "do clube");
  // The sent draft is dropped under the tab it came from, although another tab is on screen when
  // the reply arrives.
  EXPECT_FALSE(p->rascunhos.contains("servidor"));
  EXPECT_EQ(p->falas.value("servidor").back()->id, 2);
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/chat-social/mensagens")[0].json()["canal"], "servidor");
}

TEST_F(ChatPainel, BrancosNaoEnviamE161oCaractereNaoEntra) {
  FonteChatVorane& fonte = novaFonte();
  PainelChatSlim* p = abrir(fonte);
  ASSERT_TRUE(apoio::esperarAte([&] { return carregado("servidor", 0); }));
  EXPECT_NE(p->findChild<QWidget*>("chat-slim-vazio"), nullptr);
  digitar("   \n  ");
  apoio::executar(p->_enviar());
  EXPECT_TRUE(amb.servidor.pedidosPara("POST", "/chat-social/mensagens").empty());
  // 170 characters are cut down to the first 160, so a long paste is shortened rather than
  // refused.
  digitar(QString(170, QLatin1Char('a')));
  EXPECT_EQ(p->campo()->toPlainText().size(), 160);
  // Enter sends; Shift+Enter breaks the line.
  digitar("linha");
  // Must be in place before the Enter key, which starts the send by itself.
  responderEnvio(5);
  QTest::keyClick(p->campo(), Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(p->campo()->toPlainText(), "linha\n");
  QTest::keyClick(p->campo(), Qt::Key_Return);
  // A send started by a key gives the test no task to run, so it waits for the flag to drop and
  // the field to clear. The single request below also proves that Shift+Enter sent nothing.
  ASSERT_TRUE(apoio::esperarAte([&] { return !p->enviando && p->campo()->toPlainText().isEmpty(); }));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/chat-social/mensagens").size(), 1u);
}

TEST_F(ChatPainel, RegrasDepoisUmReenvioSo) {
  FonteChatVorane& fonte = novaFonte();
  int regras = 0;
  bool aceitar = true;
  ParamsPainelChat extra;
  // Stands in for the rules dialog: it counts how often it was asked and answers with `aceitar`,
  // which the test flips between the cases.
  extra.aoAceitarRegras = [&](QWidget*) -> QCoro::Task<bool> {
    ++regras;
    co_return aceitar;
  };
  PainelChatSlim* p = abrir(fonte, &Relogio::sistema(), std::move(extra));
  ASSERT_TRUE(apoio::esperarAte([&] { return carregado("servidor", 0); }));
  const auto recusa = Resposta::json(403, Json::parse(R"({"codigo": "regras_comunidade"})"));
  const auto posts = [&] { return amb.servidor.pedidosPara("POST", "/chat-social/mensagens").size(); };

  // Declined: one request, the text stays, nothing shown.
  amb.servidor.responder("POST", "/chat-social/mensagens", recusa);
  aceitar = false;
  digitar("olá");
  apoio::executar(p->_enviar());
  EXPECT_EQ(regras, 1);
  EXPECT_EQ(posts(), 1u);
  EXPECT_EQ(p->campo()->toPlainText(), "olá");
  EXPECT_TRUE(erros.empty());

  // Accepted: exactly one resend of the same text.
  aceitar = true;
  // The single refusal is used up before the lasting success, so the first request is refused and
  // the resend goes through. With the declined one from before that makes 1 + 2 = 3 requests.
  amb.servidor.responderUmaVez("POST", "/chat-social/mensagens", recusa);
  responderEnvio(9);
  apoio::executar(p->_enviar());
  EXPECT_EQ(regras, 2);
  ASSERT_EQ(posts(), 3u);
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/chat-social/mensagens")[2].json()["texto"], "olá");
  EXPECT_TRUE(p->campo()->toPlainText().isEmpty());

  // Refused again after accepting: shown as an error, no third try.
  amb.servidor.responder("POST", "/chat-social/mensagens", recusa);
  digitar("de novo");
  apoio::executar(p->_enviar());
  EXPECT_EQ(regras, 3);
  // Two more requests, 3 + 2 = 5: the send and its one resend. A loop that asked for the rules
  // after each refusal would never end against this server.
  EXPECT_EQ(posts(), 5u);
  EXPECT_EQ(erros, std::vector<QString>{"regras_comunidade"});
}

TEST_F(ChatPainel, BloqueioEscondeAutorEmTodasAsAbas) {
  const QDateTime agora = QDateTime::currentDateTime();
  sala.por("servidor", falaJson(1, "5", "chato", agora));
  sala.por("servidor", falaJson(2, "6", "legal", agora));
  sala.por("clube", falaJson(1, "5", "chato no clube", agora));
  FonteChatVorane& fonte = novaFonte();
  ParamsPainelChat extra;
  int cancelar = 1;
  // The counter makes the first call return false (1 <= 0) and the second true (0 <= 0), that is,
  // one cancelled action followed by one confirmed block.
  extra.aoAcoes = [&](QWidget*, FalaRef) -> QCoro::Task<bool> { co_return cancelar-- <= 0; };
  PainelChatSlim* p = abrir(fonte, &Relogio::sistema(), std::move(extra));
  ASSERT_TRUE(apoio::esperarAte([&] { return carregado("servidor", 2); }));
  p->_trocarAba("clube");
  // Both tabs must have loaded before the block, since the point is that a list already held for a
  // hidden tab is cleaned as well.
  ASSERT_TRUE(apoio::esperarAte([&] { return carregado("clube", 1); }));
  p->_trocarAba("servidor");
  apoio::girar(10ms);
  // Holds its own reference to the message, so it stays valid when the block removes it from the
  // list.
  const FalaRef chato = p->falas.value("servidor")[0];
  apoio::executar(p->_tocar(p->params().aoAcoes, chato));  // cancelled: nothing hidden
  EXPECT_EQ(p->falas.value("servidor").size(), 2u);
  // A true result hides the author in both loaded tabs: "servidor" drops from 2 messages to 1 and
  // "clube" from 1 to 0, with no new fetch.
  apoio::executar(p->_tocar(p->params().aoAcoes, chato));
  EXPECT_EQ(p->falas.value("servidor").size(), 1u);
  EXPECT_TRUE(p->falas.value("clube").empty());
  sala.por("servidor", falaJson(3, "5", "voltei", agora));
  apoio::executar(p->_buscar("servidor", true));
  // The new message 3 from the blocked author arrives with this fetch and is filtered out, so the
  // block also covers what comes later.
  EXPECT_EQ(p->falas.value("servidor").size(), 1u);
}

TEST_F(ChatPainel, PrimeiraBuscaFalhaMostraErroEPollFalhoNaoMuda) {
  amb.servidor.responder("GET", "/chat-social/mensagens",
                         Resposta::json(400, Json::parse(R"({"codigo": "x", "texto": "Servidor cansado."})")));
  FonteChatVorane& fonte = novaFonte();
  PainelChatSlim* p = abrir(fonte);
  // Waits for the fetch to be over as well as for the error, so the widgets are looked up in their
  // settled state.
  ASSERT_TRUE(apoio::esperarAte([&] { return p->erros.contains("servidor") && !p->buscando.contains("servidor"); }));
  auto* erro = p->findChild<TextoVorane*>("chat-slim-erro");
  ASSERT_NE(erro, nullptr);
  EXPECT_EQ(erro->texto(), "Servidor cansado.");
  EXPECT_NE(p->findChild<QWidget*>("chat-slim-tentar"), nullptr);
  // Puts the room's handler back, as the fixed error answer above had taken its place.
  amb.servidor.responderCom("GET", "/chat-social/mensagens", [this](const apoio::Pedido& q) { return sala.responder(q); });
  sala.por("servidor", falaJson(1, "5", "oi", QDateTime::currentDateTime()));
  apoio::executar(p->_buscar("servidor"));
  EXPECT_TRUE(carregado("servidor", 1));
  amb.servidor.responder("GET", "/chat-social/mensagens", Resposta::json(400, Json::object()));
  // With `true` the fetch counts as a poll: its failure leaves the loaded messages alone and
  // records no error, unlike the failed first fetch above.
  apoio::executar(p->_buscar("servidor", true));
  EXPECT_TRUE(carregado("servidor", 1));
  EXPECT_FALSE(p->erros.contains("servidor"));
}

// The 6 s poll runs only in the foreground and stops with the panel.
TEST_F(ChatPainel, PollSoEmPrimeiroPlanoEParaAoFechar) {
  FonteChatVorane& fonte = novaFonte();
  // The panel gets only a pointer to this local clock, so it must be closed before the test
  // returns, as recolher does below.
  apoio::RelogioAcelerado rapido(1000);  // 6 s every 6 ms
  PainelChatSlim* p = abrir(fonte, &rapido);
  ASSERT_TRUE(apoio::esperarAte([&] { return buscas().size() >= 3; }));
  CicloDeVida::instancia().definir(EstadoCiclo::oculto);
  // Lets a fetch that is already under way arrive before counting. The 60 ms that follow would
  // hold about ten polls of 6 ms each.
  apoio::girar(10ms);
  const auto antes = buscas().size();
  apoio::girar(60ms);
  EXPECT_EQ(buscas().size(), antes);
  CicloDeVida::instancia().definir(EstadoCiclo::retomado);
  ASSERT_TRUE(apoio::esperarAte([&] { return buscas().size() > antes; }, 1s));
  p->recolher();
  ASSERT_TRUE(apoio::esperarAte([&] { return painel() == nullptr; }));
  apoio::girar(10ms);
  const auto fim = buscas().size();
  apoio::girar(60ms);
  EXPECT_EQ(buscas().size(), fim);
}

TEST_F(ChatPainel, SeloDaAbaSegueOContador) {
  sala.por("clube", falaJson(1, "5", "oi", QDateTime::currentDateTime()));
  FonteChatVorane& fonte = novaFonte();
  PainelChatSlim* p = abrir(fonte);
  auto* aba = p->findChild<QWidget*>("chat-slim-tab-clube");
  auto* servidor = p->findChild<QWidget*>("chat-slim-tab-servidor");
  ASSERT_NE(aba, nullptr);
  auto* selo = servidor->findChild<SeloChatSlim*>();
  ASSERT_NE(selo, nullptr);
  // Opening "servidor" marks it read, which clears its counter (and its badge).
  ASSERT_TRUE(apoio::esperarAte([&] { return carregado("servidor", 0); }));
  // Sets the counter directly: the badge follows it without a fetch, and 150 is shown as "99+".
  fonte.contador("servidor")->definir(150);
  EXPECT_EQ(SeloChatSlim::texto(selo->quantidade()), "99+");
  fonte.contador("servidor")->definir(0);
  // isVisibleTo asks whether the badge itself was hidden, whatever the state of the windows above
  // the tab.
  EXPECT_FALSE(selo->isVisibleTo(servidor));
}
