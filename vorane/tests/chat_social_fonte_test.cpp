/*
 * Drives FonteChatVorane against a fake HTTP server and checks what it requests, what it keeps and
 * which errors it raises. Each test builds an Ambiente, which signs a player in and installs
 * default answers, then creates the source on the same game object and runs its coroutines to
 * completion with apoio::executar. Answers can be replaced in mid-test, queued for a single
 * request, or held back with segura and let go with liberar, which fixes the order of events in
 * the late-answer cases. The server's request log is the other half of the evidence, and some
 * tests clear it before the step they measure.
 */
#include "src/chat_social/fonte_chat_vorane.hpp"

#include "src/widgets/avatar_jogador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/tarefas.hpp"

#include <gtest/gtest.h>

using apoio::Resposta;

namespace {

// The id is a JSON number here, while meuId() reports it as the text "77".
Json estadoPadrao() { return Json::parse(R"({"perfil": {"id": 77, "nome": "Eu"}})"); }

Json falas(const char* texto) { return Json::parse(texto); }

struct Ambiente {
  Ambiente() {
    amb.logar(estadoPadrao());
    // Three shapes in one list: a channel with 3 unread, one without nao_lidas, which counts as 0,
    // and a bare 5, which is no object and is skipped. Two channels remain.
    amb.servidor.responder("GET", "/chat-social/canais",
                           Resposta::json(200, Json::parse(R"({"canais": [{"id": "servidor", "nao_lidas": 3}, {"id": "clube"}, 5]})")));
    amb.servidor.responder("POST", "/chat-social/lido", Resposta::json(200, Json::object()));
  }
  size_t postsLido() const { return amb.servidor.pedidosPara("POST", QStringLiteral("/chat-social/lido")).size(); }
  // The source is built on amb.jogo, so tests declare their Ambiente before the source: locals are
  // destroyed in reverse order and the source goes first.
  apoio::AmbienteJogo amb;
};

}  // namespace

TEST(ChatSocialFonte, ContadoresVemDaListaDeCanais) {
  Ambiente a;
  FonteChatVorane fonte(a.amb.jogo);
  // Asked for before any list has been loaded, and already a usable holder. The refresh has to
  // write into this same object, or the connection below would hear nothing.
  const auto servidor = fonte.contador(QStringLiteral("servidor"));
  int avisos = 0;
  QObject::connect(servidor.get(), &NotificadorBase::mudou, [&] { ++avisos; });
  apoio::executar(fonte.atualizar());
  EXPECT_EQ(servidor->valor(), 3);
  // Going from 0 to 3 is one change of this holder, hence one signal.
  EXPECT_EQ(avisos, 1);
  EXPECT_EQ(fonte.contador(QStringLiteral("clube"))->valor(), 0);
  // The total over the listed channels: 3 for servidor plus 0 for clube.
  EXPECT_EQ(fonte.naoLidas(), 3);
  EXPECT_EQ(fonte.canais.size(), 2u);
  const auto tabs = fonte.canaisChat();
  ASSERT_EQ(tabs.size(), 2u);
  EXPECT_EQ(tabs[0]->naoLidas, servidor);  // the same holder the tabs show
  // The list gives clube no name, so the tab falls back to its id.
  EXPECT_EQ(tabs[1]->nome, QStringLiteral("clube"));

  // A later list updates the same holders in place; a channel that left stays at 0.
  a.amb.servidor.responder("GET", "/chat-social/canais",
                           Resposta::json(200, Json::parse(R"({"canais": [{"id": "clube", "nao_lidas": 2.0, "somente_leitura": true}]})")));
  // servidor is absent from this second list, so its count drops from 3 to 0 and the total becomes
  // clube's alone. The 2.0 is read as the whole number 2.
  apoio::executar(fonte.atualizar());
  EXPECT_EQ(servidor->valor(), 0);
  EXPECT_EQ(fonte.contador(QStringLiteral("clube"))->valor(), 2);
  // clube is now the only tab, hence index 0; somente_leitura arrives inverted as podeEscrever.
  EXPECT_FALSE(fonte.canaisChat()[0]->podeEscrever);
  EXPECT_EQ(fonte.naoLidas(), 2);
}

TEST(ChatSocialFonte, SemSessaoConvidadoOuMenorNaoPede) {
  // Either flag alone is enough to stop the request. The first sits inside perfil, the second at
  // the top level of the state.
  for (const char* estado : {R"({"perfil": {"id": 1, "convidado": true}})", R"({"perfil": {"id": 1}, "social_bloqueado_menor": true})"}) {
    Ambiente a;
    // Replaces the state that Ambiente's constructor signed in with.
    a.amb.logar(Json::parse(estado));
    FonteChatVorane fonte(a.amb.jogo);
    apoio::executar(fonte.atualizar());
    EXPECT_TRUE(a.amb.servidor.pedidos().empty()) << estado;
  }
  Ambiente a;
  // With the token gone, meuId() is empty too, although the login had supplied id 77.
  a.amb.api.definirToken(std::nullopt);
  FonteChatVorane fonte(a.amb.jogo);
  apoio::executar(fonte.atualizar());
  EXPECT_TRUE(a.amb.servidor.pedidos().empty());
  EXPECT_FALSE(fonte.meuId());
}

TEST(ChatSocialFonte, BuscaCodificaCanalTiraBloqueadosERefresca) {
  Ambiente a;
  // Author ids come both as a number (5) and as text ("9"), and the source keys authors by text.
  // Of the four entries, message 2 is dropped for its blocked author and "x" because it is no
  // object, which leaves 1 and 3.
  a.amb.servidor.responder("GET", "/chat-social/mensagens",
                           Resposta::json(200, falas(R"({"falas": [
      {"id": 1, "autor": {"id": 5, "nome": "Ana", "avatar": "a1"}, "texto": "oi"},
      {"id": 2, "autor": {"id": "9", "nome": "Chato", "moldura": "m"}, "texto": "spam"}, "x",
      {"id": 3, "autor": {"id": 5, "nome": "Ana", "avatar": "a2"}, "texto": "tudo bem?"}]})")));
  FonteChatVorane fonte(a.amb.jogo);
  EXPECT_EQ(fonte.meuId(), QStringLiteral("77"));
  fonte.bloquearAutor(QStringLiteral("9"));
  const auto r = apoio::executar(fonte.buscar(QStringLiteral("sala & bar"), 42));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0]->id, 1);
  EXPECT_EQ(r[1]->id, 3);
  EXPECT_EQ(r[1]->canal, QStringLiteral("sala & bar"));
  // Blocking filters the messages only: the author of the dropped message 2 is recorded all the
  // same.
  EXPECT_EQ(fonte.autores.value(QStringLiteral("9"))["moldura"], "m");  // still remembered
  QWidget pai;
  // r[0] arrived with avatar "a1", but message 3 has the same author 5 and replaced the stored
  // object with "a2".
  auto* retrato = qobject_cast<AvatarVorane*>(fonte.retrato(&pai, r[0]->autor, 32));
  ASSERT_NE(retrato, nullptr);
  EXPECT_EQ(retrato->params().avatar, QStringLiteral("a2"));  // the last author object seen
  EXPECT_EQ(retrato->params().nome, QStringLiteral("Ana"));
  EXPECT_EQ(retrato->params().tamanho, 32);
  const auto pedidos = a.amb.servidor.pedidosPara("GET", QStringLiteral("/chat-social/mensagens"));
  ASSERT_EQ(pedidos.size(), 1u);
  // A raw & would end the value, so the server would read the channel as "sala ". FullyDecoded
  // undoes all the percent codes, which the default mode may leave partly in place; the raw target
  // is checked separately below.
  EXPECT_EQ(pedidos[0].consulta.queryItemValue(QStringLiteral("canal"), QUrl::FullyDecoded), QStringLiteral("sala & bar"));
  EXPECT_EQ(pedidos[0].consulta.queryItemValue(QStringLiteral("depois")), QStringLiteral("42"));
  EXPECT_FALSE(pedidos[0].alvo.contains("sala & bar"));
  EXPECT_FALSE(pedidos[0].alvo.contains(" "));
  // Each fetch also refreshes the counters.
  EXPECT_EQ(fonte.contador(QStringLiteral("servidor"))->valor(), 3);

  // A non-numeric id fails the whole fetch with the chat's error.
  a.amb.servidor.responder("GET", "/chat-social/mensagens", Resposta::json(200, falas(R"({"falas": [{"id": "x"}]})")));
  EXPECT_THROW(apoio::executar(fonte.buscar(QStringLiteral("servidor"), 0)), ErroChatSlim);
}

TEST(ChatSocialFonte, MarcaPostadaUmaVezPorAumento) {
  Ambiente a;
  FonteChatVorane fonte(a.amb.jogo);
  // Loads the list first, because a mark is posted only for a listed channel, as the "fora" case
  // below shows. It also gives servidor the 3 unread that the mark must clear.
  apoio::executar(fonte.atualizar());
  fonte.lido.marcar(QStringLiteral("servidor"), 10);
  // The post goes out in the background after marcar returns, so the test polls for it. Waiting
  // here also keeps marks 10 and 15 apart as two posts.
  ASSERT_TRUE(apoio::esperarAte([&] { return a.postsLido() == 1; }));
  EXPECT_EQ(fonte.contador(QStringLiteral("servidor"))->valor(), 0);  // cleared at once
  fonte.lido.marcar(QStringLiteral("servidor"), 15);
  ASSERT_TRUE(apoio::esperarAte([&] { return a.postsLido() == 2; }));
  // Marks only rise: 15 equals the current mark and 12 is below it, so neither is posted.
  fonte.lido.marcar(QStringLiteral("servidor"), 15);
  fonte.lido.marcar(QStringLiteral("servidor"), 12);
  // A change on another channel that is not in the list posts nothing for it.
  fonte.lido.marcar(QStringLiteral("fora"), 3);
  // There is no event to wait for when nothing should happen, so the loop runs for 100 ms to let
  // an unwanted post show up.
  apoio::girar(std::chrono::milliseconds{100});
  const auto posts = a.amb.servidor.pedidosPara("POST", QStringLiteral("/chat-social/lido"));
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[1].json(), Json::parse(R"({"canal": "servidor", "ate": 15})"));

  // marcarLidos posts every channel with a mark, then refreshes.
  a.amb.servidor.limparRegistro();
  // servidor's 15 is sent again although it was posted before, so the once-per-increase rule does
  // not apply here. clube has no mark and "fora" is not listed, which leaves one post and then the
  // list request.
  apoio::executar(fonte.marcarLidos());
  const auto todos = a.amb.servidor.pedidos();
  ASSERT_EQ(todos.size(), 2u);
  EXPECT_EQ(todos[0].json(), Json::parse(R"({"canal": "servidor", "ate": 15})"));
  EXPECT_EQ(todos[1].caminho, QStringLiteral("/chat-social/canais"));
}

TEST(ChatSocialFonte, ErrosDoChatTemSeuTexto) {
  struct Caso {
    const char* codigo;
    const char* texto;
  };
  // The answers built from this table carry only the code, so each text must come from the client.
  const Caso casos[] = {
      {"chat_barrado", "Essa mensagem não pode ser enviada."},
      {"chat_vazio", "Escreva alguma coisa."},
      {"chat_rapido_demais", "Calma: espere um instante entre as mensagens."},
      {"chat_so_amigos", "Este canal está disponível apenas para adultos. Converse com amigos aceitos."},
      {"chat_canal_invalido", "Este canal não está disponível. Abra o chat novamente."},
      {"chat_somente_leitura", "Este canal é só para leitura."},
      {"chat_texto_invalido", "Escreva uma mensagem de até 160 caracteres."},
      {"regras_comunidade", "Aceite as regras da comunidade antes de conversar."},
      {"acceptance_required", "Revise e aceite os dois documentos para escrever no chat."},
  };
  Ambiente a;
  FonteChatVorane fonte(a.amb.jogo);
  for (const auto& c : casos) {
    Json corpo = Json::object();
    corpo["codigo"] = c.codigo;
    a.amb.servidor.responderUmaVez("POST", "/chat-social/mensagens", Resposta::json(400, corpo));
    // ErroChatSlim is the only accepted way out: a normal return reaches ADD_FAILURE, and another
    // exception type escapes the test body, which gtest reports as a failure.
    try {
      apoio::executar(fonte.enviar(QStringLiteral("servidor"), QStringLiteral("oi")));
      ADD_FAILURE() << c.codigo;
    } catch (const ErroChatSlim& e) {
      EXPECT_EQ(e.codigo, QString::fromUtf8(c.codigo));
      EXPECT_EQ(e.texto, QString::fromUtf8(c.texto));
    }
  }
  // The body's own text wins; a 503 without JSON keeps its status; a dropped connection is "sem_rede".
  const auto erro = [&](Resposta r) -> ErroChatSlim {
    a.amb.servidor.responderUmaVez("POST", "/chat-social/mensagens", std::move(r));
    try {
      apoio::executar(fonte.enviar(QStringLiteral("servidor"), QStringLiteral("oi")));
    } catch (const ErroChatSlim& e) {
      return e;
    }
    // Reached when enviar did not throw. The empty fields match none of the values compared below,
    // so the caller's check fails.
    return ErroChatSlim({}, {});
  };
  const auto comTexto = erro(Resposta::json(429, Json::parse(R"({"codigo": "chat_rapido_demais", "texto": "Espere 3 s."})")));
  EXPECT_EQ(comTexto.texto, QStringLiteral("Espere 3 s."));
  // The body cannot be parsed for a code, so one is made from the status: "erro_" plus 503.
  EXPECT_EQ(erro(Resposta::texto(503, "<html>fora</html>")).codigo, QStringLiteral("erro_503"));
  // (every attempt dropped: the client may retry a dropped connection)
  a.amb.servidor.responder("POST", "/chat-social/mensagens", Resposta::derrubada());
  try {
    apoio::executar(fonte.enviar(QStringLiteral("servidor"), QStringLiteral("oi")));
    ADD_FAILURE();
  } catch (const ErroChatSlim& e) {
    EXPECT_EQ(e.codigo, QStringLiteral("sem_rede"));
  }

  // Over 160 characters (counted as characters, not UTF-16 units) never leaves the client.
  a.amb.servidor.limparRegistro();
  try {
    apoio::executar(fonte.enviar(QStringLiteral("servidor"), QString(161, QLatin1Char('a'))));
    ADD_FAILURE();
  } catch (const ErroChatSlim& e) {
    EXPECT_EQ(e.codigo, QStringLiteral("chat_texto_invalido"));
  }
  EXPECT_TRUE(a.amb.servidor.pedidos().empty());
  QString emojis;
  // Each of these emojis takes two UTF-16 units, so the text has size 320 but 160 characters,
  // exactly the limit. A check on QString::size() would refuse it.
  for (int i = 0; i < 160; ++i) emojis += QString::fromUtf8("😀");
  a.amb.servidor.responderUmaVez("POST", "/chat-social/mensagens",
                                 Resposta::json(200, Json::parse(R"({"fala": {"id": 50, "texto": "x"}})")));
  EXPECT_EQ(apoio::executar(fonte.enviar(QStringLiteral("servidor"), emojis))->id, 50);
  EXPECT_EQ(a.amb.servidor.pedidos().back().json()["canal"], "servidor");
  // A reply without a message is a failure, not a chat error.
  a.amb.servidor.responderUmaVez("POST", "/chat-social/mensagens", Resposta::json(200, Json::object()));
  EXPECT_THROW(apoio::executar(fonte.enviar(QStringLiteral("servidor"), QStringLiteral("oi"))), std::runtime_error);
}

TEST(ChatSocialFonte, RespostaDeOutraSessaoOuDepoisDoFimEDescartada) {
  Ambiente a;
  a.amb.servidor.responder("GET", "/chat-social/mensagens",
                           Resposta::json(200, falas(R"({"falas": [{"id": 1, "texto": "oi"}]})")).segura("busca"));
  FonteChatVorane fonte(a.amb.jogo);
  // The request leaves before the task is awaited. Waiting until the server holds it ensures that
  // the token changes after sending and before the answer.
  auto busca = fonte.buscar(QStringLiteral("servidor"), 0);
  ASSERT_TRUE(a.amb.servidor.esperarSegurados(1, "busca"));
  a.amb.api.definirToken(QStringLiteral("outro"));
  a.amb.servidor.liberar("busca");
  EXPECT_TRUE(apoio::executar(std::move(busca)).empty());
  // A discarded fetch also skips the counter refresh that follows a good one.
  EXPECT_TRUE(a.amb.servidor.pedidosPara("GET", QStringLiteral("/chat-social/canais")).empty());

  a.amb.servidor.responder("GET", "/chat-social/canais",
                           Resposta::json(200, Json::parse(R"({"canais": [{"id": "servidor", "nao_lidas": 9}]})")).segura("canais"));
  auto refresco = fonte.atualizar();
  ASSERT_TRUE(a.amb.servidor.esperarSegurados(1, "canais"));
  a.amb.api.definirToken(QStringLiteral("terceiro"));
  a.amb.servidor.liberar("canais");
  // The late list is dropped without an error: the 9 is not written, and canais stays empty
  // because no list was ever accepted in this test.
  EXPECT_NO_THROW(apoio::executar(std::move(refresco)));
  EXPECT_EQ(fonte.contador(QStringLiteral("servidor"))->valor(), 0);
  EXPECT_TRUE(fonte.canais.empty());

  // After dispose a fetch that completes gives nothing, and marks post nothing.
  auto depois = fonte.buscar(QStringLiteral("servidor"), 0);
  ASSERT_TRUE(a.amb.servidor.esperarSegurados(1, "busca"));
  // Called while the fetch is still waiting for its held answer; the task then ends with an empty
  // list instead of throwing.
  fonte.dispose();
  a.amb.servidor.liberar("busca");
  EXPECT_TRUE(apoio::executar(std::move(depois)).empty());
  fonte.lido.marcar(QStringLiteral("servidor"), 5);
  EXPECT_EQ(a.postsLido(), 0u);
}

TEST(ChatSocialFonte, RegrasERetirar) {
  Ambiente a;
  a.amb.servidor.responder("POST", "/chat-social/regras", Resposta::json(200, Json::object()));
  a.amb.servidor.responder("POST", "/chat-social/mensagens/123/retirar", Resposta::json(200, Json::object()));
  FonteChatVorane fonte(a.amb.jogo);
  EXPECT_TRUE(apoio::executar(fonte.aceitarRegras()));
  EXPECT_EQ(a.amb.servidor.pedidos().back().json(), Json::parse(R"({"aceito": true})"));
  // The id 123.0 must become the whole number 123, since it goes into the request path. The
  // channel given here is what retirar sends in the body.
  auto f = FalaChat::doJson(Json::parse(R"({"id": 123.0})"), QStringLiteral("clube"));
  EXPECT_TRUE(apoio::executar(fonte.retirar(f)));
  EXPECT_EQ(a.amb.servidor.pedidos().back().caminho, QStringLiteral("/chat-social/mensagens/123/retirar"));
  EXPECT_EQ(a.amb.servidor.pedidos().back().json(), Json::parse(R"({"canal": "clube"})"));
}
