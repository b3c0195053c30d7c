/*
 * Exercises the lobby's chat button and the source behind it: the periodic refresh of unread
 * counts, opening the panel, channel names, message actions and a set of saved pictures. The
 * ChatEntrada fixture puts one button on a page and prepares the server's answers but leaves the
 * window hidden, so each test picks the moment to show it. Removing and reporting are tasks that
 * stop at a confirmation: a test starts one, answers with responderConfirmacao and collects the
 * result with apoio::executar. What was or was not sent is judged from the requests recorded by
 * the fake server.
 */
#include "src/chat_social/entrada_chat_social.hpp"

#include "src/chat_slim/telas/painel.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/ciclo_de_vida.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using apoio::Resposta;
using namespace std::chrono_literals;

namespace {

// Shapes a message as the server sends it, with the date in UTC and whole seconds. Callers add
// optional keys such as "sistema" or "traducoes" to the result themselves.
Json falaJsonChatSocialEntrada(std::int64_t id, const char* autor, const char* nome, const QString& texto, const QDateTime& quando, int nivel = 0) {
  Json a = Json::object();
  a["id"] = autor;
  a["nome"] = nome;
  a["nivel"] = nivel;
  Json f = Json::object();
  f["id"] = id;
  f["autor"] = a;
  f["texto"] = texto.toStdString();
  f["criado_em"] = quando.toUTC().toString(Qt::ISODate).toStdString();
  return f;
}

class ChatEntrada : public ::testing::Test {
protected:
  explicit ChatEntrada() {
    animacoes::definirDesligadas(true);
    CicloDeVida::instancia().definir(EstadoCiclo::retomado);
    nav.resize(1000, 720);
    auto* l = new QHBoxLayout(inicio);
    l->addStretch(1);
    entrada = new EntradaChatSocial(amb.jogo);
    l->addWidget(entrada, 0, Qt::AlignTop);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    amb.logar(Json::parse(R"({"perfil": {"id": "77", "nome": "Eu"}})"));
    // 120 unread messages are enough to push the badge past its limit of two digits. The other two
    // channels carry no count.
    canais(R"({"canais": [{"id": "servidor", "nao_lidas": 120}, {"id": "clube"}, {"id": "avisos", "somente_leitura": true}]})");
    amb.servidor.responder("POST", "/chat-social/lido", Resposta::json(200, Json::object()));
    amb.servidor.responder("GET", "/chat-social/mensagens", Resposta::json(200, Json::parse(R"({"falas": []})")));
  }
  ~ChatEntrada() override {
    // Closes what lies above the lobby page first, lets pending work finish, and only then
    // restores the process-wide animation and lifecycle settings for the next test.
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    apoio::girar(20ms);
    animacoes::definirDesligadas(std::nullopt);
    CicloDeVida::instancia().definir(EstadoCiclo::retomado);
  }
  // Replaces the lasting answer, so the button learns the new counts only at its next refresh.
  void canais(const char* json) { amb.servidor.responder("GET", "/chat-social/canais", Resposta::json(200, Json::parse(json))); }
  std::size_t refrescos() const { return amb.servidor.pedidosPara("GET", QStringLiteral("/chat-social/canais")).size(); }
  PainelChatSlim* painel() const { return nav.findChild<PainelChatSlim*>(); }
  // Counts the pages that hold a panel. painel() returns the first one found and could not tell
  // one panel from two stacked ones.
  int paineis() const {
    int n = 0;
    for (Rota* r : nav.rotas())
      if (r->findChild<PainelChatSlim*>()) ++n;
    return n;
  }
  QString toast() const { return componentes::toastAtual() ? componentes::toastAtual()->accessibleName() : QString(); }
  void lingua(const char* l) {
    nav.setLocale(I18nCentral::localeDe(l));
    inicio->setLocale(I18nCentral::localeDe(l));
    amb.jogo.lingua = QString::fromLatin1(l);
  }
  // Answers the confirmation on top: `sim` presses the confirm button.
  bool responderConfirmacao(bool sim) {
    // The page may take a moment to appear, so this waits until the top one has buttons and gives
    // false if none turn up. The first button declines and the last one confirms, which makes
    // their order matter here.
    if (!apoio::esperarAte([&] { return nav.topo() && !nav.topo()->findChildren<BotaoVorane*>().isEmpty(); })) return false;
    auto botoes = nav.topo()->findChildren<BotaoVorane*>();
    botoes[sim ? botoes.size() - 1 : 0]->tocar();
    return true;
  }

  apoio::AmbienteJogo amb;
  Navegador nav;
  QWidget* inicio = new QWidget;
  EntradaChatSocial* entrada = nullptr;
};

}  // namespace

TEST_F(ChatEntrada, RefrescoDe20sSoEmFrenteEComRotaAtual) {
  nav.show();  // the 1000x clock: 20 s every 20 ms
  ASSERT_TRUE(apoio::esperarAte([&] { return refrescos() >= 2; }));
  ASSERT_NE(entrada->selo(), nullptr);
  EXPECT_EQ(Selo::texto(entrada->selo()->contagem()), "99+");

  CicloDeVida::instancia().definir(EstadoCiclo::oculto);
  apoio::girar(10ms);
  // The count is taken after a short spin, so a request already under way is not mistaken for a
  // new one. The 90 ms that follow span more than four periods of 20 ms.
  auto antes = refrescos();
  apoio::girar(90ms);
  EXPECT_EQ(refrescos(), antes);
  CicloDeVida::instancia().definir(EstadoCiclo::retomado);  // at once on return
  // The limit of 15 ms is shorter than the 20 ms period, so the request should come from the
  // return to the foreground and not from an ordinary tick.
  ASSERT_TRUE(apoio::esperarAte([&] { return refrescos() > antes; }, 15ms));

  // Another screen over the lobby: no ticks request anything.
  [[maybe_unused]] auto outra = nav.empurrar(std::make_unique<RotaPagina>(new QWidget, OpcoesPagina{.transicao = Transicao::nenhuma()}));
  apoio::girar(10ms);
  antes = refrescos();
  apoio::girar(90ms);
  EXPECT_EQ(refrescos(), antes);
  nav.fechar();
  ASSERT_TRUE(apoio::esperarAte([&] { return refrescos() > antes; }, 1s));

  // The badge hides at 0.
  canais(R"({"canais": [{"id": "servidor", "nao_lidas": 0}]})");
  ASSERT_TRUE(apoio::esperarAte([&] { return entrada->selo() == nullptr; }));

  // Removed: the timer stops and the source ends.
  auto fonte = entrada->fonte;
  delete entrada;
  entrada = nullptr;
  EXPECT_TRUE(fonte->encerrada);
  apoio::girar(10ms);
  antes = refrescos();
  apoio::girar(80ms);
  EXPECT_EQ(refrescos(), antes);
}

TEST_F(ChatEntrada, ConvidadoRecebeAvisoENenhumPedido) {
  // Signs in again as a guest in place of the fixture's account.
  amb.logar(Json::parse(R"({"perfil": {"id": "1", "convidado": true}})"));
  nav.show();
  apoio::girar(30ms);
  // Forgets the requests made while the window was being shown, so an empty record below proves
  // that the tap itself sent nothing.
  amb.servidor.limparRegistro();
  entrada->toque()->tocar();
  apoio::girar(30ms);
  EXPECT_EQ(toast(), "Isso pede uma conta vinculada.");
  EXPECT_TRUE(amb.servidor.pedidos().empty());
  EXPECT_EQ(paineis(), 0);
}

TEST_F(ChatEntrada, DoisToquesAbremUmPainelEFecharEnviaMarcas) {
  nav.show();
  // The two taps follow each other with no wait between them, so the second comes before the test
  // has seen a panel open.
  entrada->toque()->tocar();
  entrada->toque()->tocar();
  ASSERT_TRUE(apoio::esperarAte([&] { return painel() != nullptr; }));
  // Gives a wrongly opened second panel time to appear before the pages are counted.
  apoio::girar(30ms);
  EXPECT_EQ(paineis(), 1);
  // The flag stays set for as long as the panel is open, not just during the opening, and drops
  // only after recolher below.
  EXPECT_TRUE(entrada->abrindo);
  // Labels: the server's name, else the app's text of "chat_<id>".
  QStringList nomes;
  for (const auto& c : painel()->params().canais) nomes << c->nome;
  EXPECT_EQ(nomes, QStringList({"Servidor", "Clube", "Avisos"}));
  EXPECT_FALSE(painel()->params().canais[2]->podeEscrever);
  // While the panel is open the button does not poll. The panel's own poll is held on the
  // server (one fetch at a time, so it stops there) so that only the button could refresh.
  amb.servidor.responder("GET", "/chat-social/mensagens", Resposta::json(200, Json::parse(R"({"falas": []})")).segura("poll"));
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "poll"));
  apoio::girar(10ms);
  const auto antes = refrescos();
  apoio::girar(80ms);
  EXPECT_EQ(refrescos(), antes);
  // The held reply is released before closing, so the panel's fetch can come to its end.
  amb.servidor.liberarTodos("poll");
  painel()->recolher();
  ASSERT_TRUE(apoio::esperarAte([&] { return !entrada->abrindo; }));
  EXPECT_EQ(paineis(), 0);
}

TEST_F(ChatEntrada, CanalSemNomeSemTextoUsaAChave) {
  // A name that is not text counts as missing. "clube" then finds its label in the app's texts,
  // while "zz9" has none there and shows the key "chat_zz9" itself.
  canais(R"({"canais": [{"id": "clube"}, {"id": "zz9", "nome": 5}]})");
  apoio::executar(entrada->_fonte().atualizar());
  const auto abas = entrada->_abas();
  ASSERT_EQ(abas.size(), 2u);
  EXPECT_EQ(abas[0]->nome, "Clube");
  EXPECT_EQ(abas[1]->nome, "chat_zz9");
}

TEST_F(ChatEntrada, RetirarDepoisDeTrocarSessaoNaoPede) {
  nav.show();
  FonteChatVorane& fonte = entrada->_fonte();
  auto f = std::make_shared<FalaChat>();
  f->id = 7;
  f->canal = QStringLiteral("servidor");
  f->autor.id = QStringLiteral("77");
  amb.servidor.responder("POST", "/chat-social/mensagens/7/retirar", Resposta::json(200, Json::object()));
  {
    auto t = fonte.retirarFala(inicio, f);
    // Two pages mean the lobby plus the confirmation, so the task is now waiting for its answer.
    ASSERT_TRUE(apoio::esperarAte([&] { return nav.rotas().size() == 2; }));
    amb.api.definirToken(QStringLiteral("outro"));  // another sign-in while the question is open
    ASSERT_TRUE(responderConfirmacao(true));
    // Although the player confirmed, the session is no longer the one that asked, so the result is
    // false and no request may leave under the new account.
    EXPECT_FALSE(apoio::executar(std::move(t)));
    EXPECT_TRUE(amb.servidor.pedidosPara("POST", "/chat-social/mensagens/7/retirar").empty());
  }
  // The token is still "outro" but no longer changes between question and answer, so this time the
  // request goes out. What counts is the session at the start of the call, not the one from the
  // fixture's login.
  auto t = fonte.retirarFala(inicio, f);
  ASSERT_TRUE(apoio::esperarAte([&] { return nav.rotas().size() == 2; }));
  ASSERT_TRUE(responderConfirmacao(true));
  EXPECT_TRUE(apoio::executar(std::move(t)));
  const auto posts = amb.servidor.pedidosPara("POST", "/chat-social/mensagens/7/retirar");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].json()["canal"], "servidor");
}

TEST_F(ChatEntrada, DenunciasDoJogadorEDaMensagemSaoAMesma) {
  nav.show();
  FonteChatVorane& fonte = entrada->_fonte();
  auto f = std::make_shared<FalaChat>();
  f->id = 42;
  f->canal = QStringLiteral("clube");
  f->autor.id = QStringLiteral("5");
  f->autor.nome = QStringLiteral("Ana");
  f->texto = QStringLiteral("original");
  amb.servidor.responder("POST", "/chat-social/denunciar", Resposta::json(200, Json::object()));
  // Blocking is made to fail from the start, for the last part of the test.
  amb.servidor.responder("POST", "/amigos/bloquear", Resposta::json(500, Json::parse(R"({"codigo": "x"})")));
  // Both entries of the sheet are tried in turn. Each must send the same body, with the message id
  // and its channel, so the two recorded requests can be compared whole.
  for (const char* acao : {"chat-slim-acao-fala", "chat-slim-acao-denunciar"}) {
    auto t = fonte.acoes(inicio, f);
    ASSERT_TRUE(apoio::esperarAte([&] { return nav.topo() && nav.topo()->findChild<QWidget*>(acao); }));
    EXPECT_EQ(nav.topo()->findChild<TextoVorane*>("chat-slim-acoes-texto")->texto(), "“original”");
    EXPECT_EQ(nav.topo()->findChildren<LinhaVorane*>().size(), 5u);
    // The row is looked up by object name as a plain QWidget, so it has to be cast before it can
    // be tapped.
    static_cast<LinhaVorane*>(nav.topo()->findChild<QWidget*>(acao))->tocar();
    ASSERT_TRUE(responderConfirmacao(true));
    // A report ends in false because the panel takes a true result as the sign to hide the author,
    // and a report hides nobody.
    EXPECT_FALSE(apoio::executar(std::move(t)));
  }
  const auto posts = amb.servidor.pedidosPara("POST", "/chat-social/denunciar");
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[0].json(), posts[1].json());
  EXPECT_EQ(posts[0].json()["mensagem"], 42);
  EXPECT_EQ(posts[0].json()["canal"], "clube");
  // A failed block hides nobody.
  auto t = fonte.acoes(inicio, f);
  ASSERT_TRUE(apoio::esperarAte([&] { return nav.topo() && nav.topo()->findChild<QWidget*>("chat-slim-acao-bloquear"); }));
  static_cast<LinhaVorane*>(nav.topo()->findChild<QWidget*>("chat-slim-acao-bloquear"))->tocar();
  ASSERT_TRUE(responderConfirmacao(true));
  EXPECT_FALSE(apoio::executar(std::move(t)));
  // The failed request must leave the local list alone, or the author would vanish here while the
  // server still lets them through.
  EXPECT_FALSE(fonte.bloqueados.contains("5"));
}

// Pictures of the panel's states and of the button, in three languages.
TEST_F(ChatEntrada, Telas) {
  const QDateTime agora = QDateTime::currentDateTime();
  const QDateTime ontem = agora.addDays(-1);
  Json lista = Json::array();
  int id = 1;
  // Numbers the messages in the order they are added, so the calls below must run from oldest to
  // newest for ids and dates to agree.
  const auto por = [&](const char* autor, const char* nome, const QString& texto, const QDateTime& quando, int nivel = 0) {
    lista.push_back(falaJsonChatSocialEntrada(id++, autor, nome, texto, quando, nivel));
  };
  por("5", "Rafa_Tempestade", "Alguém pra jogar ranqueada agora?", ontem.addSecs(-600), 12);
  por("5", "Rafa_Tempestade", "Preciso de suporte, sou jungle", ontem.addSecs(-560), 12);
  por("6", "Mika", "Eu vou! Me chama", ontem.addSecs(-400), 3);
  // Six messages, 400 s apart, from 3000 s to 1000 s ago, switching between a very long name and a
  // short one with text long enough to wrap.
  for (int i = 0; i < 6; ++i) por(i % 2 ? "6" : "8", i % 2 ? "Mika" : "Nome_Bem_Comprido_De_Jogador", QStringLiteral("Mensagem número %1 de teste com um texto um pouco mais longo para quebrar a linha").arg(i), agora.addSecs(-3000 + i * 400), i % 2 ? 3 : 40);
  por("77", "Eu", "Bora! Entro em 5 minutos", agora.addSecs(-300));
  por("77", "Eu", "Vou pegar o tanque", agora.addSecs(-280));
  {
    Json s = falaJsonChatSocialEntrada(id++, "0", "", "Lembrete: respeite os outros jogadores.", agora.addSecs(-200));
    s["sistema"] = true;
    lista.push_back(s);
  }
  {
    Json t = falaJsonChatSocialEntrada(id++, "9", "Kenji", "よろしくお願いします！", agora.addSecs(-100), 25);
    t["idioma"] = "ja";
    t["traducoes"] = Json::parse(R"({"pt": "Prazer em jogar com vocês!", "en": "Nice to play with you all!"})");
    lista.push_back(t);
  }
  Json resposta = Json::object();
  resposta["falas"] = lista;
  Json avisos = Json::object();
  avisos["falas"] = Json::array({falaJsonChatSocialEntrada(1, "0", "Equipe", "Manutenção amanhã às 04:00.", agora.addSecs(-5000))});
  avisos["falas"][0]["sistema"] = true;
  // Captures copies of both answers. The full list goes out only for `depois` = 0 and later polls
  // bring nothing, so the conversation stays at its 13 messages while the pictures are taken.
  amb.servidor.responderCom("GET", "/chat-social/mensagens", [=](const apoio::Pedido& p) {
    const QString canal = p.consulta.queryItemValue("canal");
    const bool primeira = p.consulta.queryItemValue("depois") == "0";
    if (canal == "servidor" && primeira) return Resposta::json(200, resposta);
    if (canal == "avisos" && primeira) return Resposta::json(200, avisos);
    return Resposta::json(200, Json::parse(R"({"falas": []})"));
  });
  canais(R"({"canais": [{"id": "servidor", "nao_lidas": 7}, {"id": "clube", "nao_lidas": 120}, {"id": "avisos", "somente_leitura": true}]})");
  nav.show();
  for (const char* l : {"pt", "en", "ja"}) {
    lingua(l);
    // The button is built again after the language changes, so nothing made under the previous
    // language is left in the picture.
    delete entrada;
    entrada = new EntradaChatSocial(amb.jogo);
    inicio->layout()->addWidget(entrada);
    entrada->show();
    ASSERT_TRUE(apoio::esperarAte([&] { return entrada->selo() != nullptr; }));
    {
      QWidget moldura;
      moldura.setAttribute(Qt::WA_StyledBackground, true);
      moldura.setStyleSheet("background: #0B1724;");
      moldura.resize(120, 60);
      // The counts drop to zero only while the picture without a badge is taken. The real counts
      // must be back before `entrada` is photographed.
      canais(R"({"canais": [{"id": "servidor", "nao_lidas": 0}]})");
      auto* b = new EntradaChatSocial(amb.jogo, &moldura);
      b->move(38, 8);
      moldura.show();
      // Waits for the channels to arrive, since without them a missing badge would only mean that
      // no answer had come yet.
      ASSERT_TRUE(apoio::esperarAte([&] { return b->fonte && !b->fonte->canais.empty(); }));
      apoio::girar(5ms);
      EXPECT_EQ(b->selo(), nullptr);
      const QImage semSelo = apoio::salvarTela(moldura, "chat_entrada", "sem_selo", l);
      delete b;
      canais(R"({"canais": [{"id": "servidor", "nao_lidas": 7}, {"id": "clube", "nao_lidas": 120}, {"id": "avisos", "somente_leitura": true}]})");
      // The real button takes the exact place of the deleted one, so the two pictures can be
      // compared pixel by pixel. Changing the parent hides a widget in Qt, hence the show() after
      // it.
      entrada->setParent(&moldura);
      entrada->move(38, 8);
      entrada->show();
      ASSERT_TRUE(apoio::esperarAte([&] {
        // 7 + 120 = 127. The exact sum matters because the button may have picked up the temporary
        // zero counts in the meantime.
        return entrada->selo() != nullptr && entrada->selo()->isVisible() && entrada->fonte->naoLidas() == 127;
      }));
      apoio::girar(30ms);
      QImage img = apoio::salvarTela(moldura, "chat_entrada", "com_selo", l);
      // The badge sits at the top right; the glyph is the same in both.
      int diferentes = 0, abaixo = 0;
      // Differences inside the corner x >= 48, y <= 34 belong to the badge, and there must be more
      // than 40 of them to show that it was drawn. A difference anywhere else would mean that the
      // glyph had moved or changed.
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
          if (img.pixel(x, y) != semSelo.pixel(x, y)) (x >= 38 + 10 && y <= 8 + 26 ? diferentes : abaixo)++;
      EXPECT_GT(diferentes, 40);
      EXPECT_EQ(abaixo, 0);
      // The button must leave the frame before the block ends, because a Qt parent deletes its
      // children when it is destroyed.
      entrada->setParent(inicio);
      inicio->layout()->addWidget(entrada);
      entrada->show();
    }
    entrada->toque()->tocar();
    ASSERT_TRUE(apoio::esperarAte([&] { return painel() && painel()->conversa() && painel()->falas.value("servidor").size() == lista.size(); }));
    apoio::girar(60ms);
    PainelChatSlim* p = painel();
    const QRect g = p->geometry();
    EXPECT_EQ(g.size(), PainelChatSlim::tamanho(1000, 720));
    apoio::salvarTela(nav, "chat_painel", "cheio", l);

    // The pill: scrolled up while others post.
    ConversaSlim* c = p->conversa();
    // The list may still be settling at its end after opening: scroll up until it stays up.
    int paradaNoTopo = 0;
    // The top position has to hold for three checks in a row. An animation, a jump or a view that
    // reaches the end sends it back to the top and starts the count again.
    ASSERT_TRUE(apoio::esperarAte([&] {
      if (c->animando() || c->verticalScrollBar()->value() != 0 || c->noFim()) {
        c->verticalScrollBar()->setValue(0);
        paradaNoTopo = 0;
        return false;
      }
      return ++paradaNoTopo >= 3;
    }));
    ListaFalas mais = p->falas.value("servidor");
    for (int i = 0; i < 3; ++i) {
      // Each new message is a copy of the last one with the next id, giving 14, 15 and 16. Copying
      // the object leaves the panel's own messages untouched while author, system flag and
      // translations are changed.
      auto f = std::make_shared<FalaChat>(*mais.back());
      f->id = mais.back()->id + 1;
      f->autor.id = QStringLiteral("6");
      f->autor.nome = QStringLiteral("Mika");
      f->sistema = false;
      f->traducoes.clear();
      mais.push_back(f);
    }
    // Goes straight to the conversation and past the panel, so the panel's stored list keeps its
    // 13 messages for the steps that follow.
    c->atualizar(mais);
    ASSERT_TRUE(apoio::esperarAte([&] { return c->pilula()->isVisible(); }));
    apoio::girar(20ms);
    apoio::salvarTela(nav, "chat_painel", "pilula", l);

    p->_trocarAba("clube");
    ASSERT_TRUE(apoio::esperarAte([&] { return p->findChild<QWidget*>("chat-slim-vazio") != nullptr; }));
    apoio::girar(20ms);
    apoio::salvarTela(nav, "chat_painel", "vazio", l);

    p->_trocarAba("avisos");
    ASSERT_TRUE(apoio::esperarAte([&] { return p->conversa() && p->findChild<QWidget*>("chat-slim-somente-leitura"); }));
    apoio::girar(30ms);
    apoio::salvarTela(nav, "chat_painel", "somente_leitura", l);

    // The rules panel over the chat.
    auto regras = p->params().aoAceitarRegras(p);
    // The three pages are the lobby, the chat panel and the rules on top of it.
    ASSERT_TRUE(apoio::esperarAte([&] { return nav.rotas().size() == 3; }));
    apoio::girar(20ms);
    apoio::salvarTela(nav, "chat_painel", "regras", l);
    ASSERT_TRUE(responderConfirmacao(false));
    EXPECT_FALSE(apoio::executar(std::move(regras)));

    // The quick-action sheet of another player's message.
    p->_trocarAba("servidor");
    ASSERT_TRUE(apoio::esperarAte([&] { return p->conversa() != nullptr; }));
    // The first message belongs to player 5, not to the logged-in 77, so the sheet offers the
    // block entry that the wait below looks for.
    auto acoes = p->_tocar(p->params().aoAcoes, p->falas.value("servidor")[0]);
    ASSERT_TRUE(apoio::esperarAte([&] { return nav.topo() && nav.topo()->findChild<QWidget*>("chat-slim-acao-bloquear"); }));
    apoio::girar(20ms);
    apoio::salvarTela(nav, "chat_painel", "acoes", l);
    // Closes the sheet without choosing anything. The task must still come to an end, which the
    // next line checks by running it.
    nav.fechar();
    apoio::executar(std::move(acoes));
    p->recolher();
    // The panel must be fully closed before the next language, since a tap while the flag is still
    // set would not open another one.
    ASSERT_TRUE(apoio::esperarAte([&] { return !entrada->abrindo; }));
  }
}
