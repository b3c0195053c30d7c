/*
 * Checks the chat part of the client state without a server or a screen. Messages go in through
 * `_chatRecebido`, which picks its action from "t": store a line, attach a translation, note a
 * refusal or note inactivity. What a player sees is worked out on reading, from the stored
 * message, the muted slots and the reader's language, so changing a setting also changes older
 * lines.
 */
#include "estado_partes_teste.hpp"

#include <gtest/gtest.h>

namespace {

// `extra` is merged last, so a key given there replaces the default of the same name.
Json chatDe(int slot, const char* id, Json extra = Json::object()) {
  Json m = {{"t", "chat"}, {"id", id}, {"slot", slot}};
  m.update(extra);
  return m;
}

std::vector<QString> idsVisiveis(const EstadoTeste& e) {
  std::vector<QString> r;
  for (const MensagemChat& m : e.chatVisivel()) r.push_back(m.id);
  return r;
}

// The first message is the player's own (slot 2) and has all its fields; the second comes from
// slot 3 and leaves most of them out.
TEST(EstadoChat, MensagemGuardadaComPadroesESomSoDosOutros) {
  EstadoTeste e;
  e.slot = 2;
  e.relogio = 4;
  e._chatRecebido(chatDe(2, "a", {{"txt", "oi"}, {"canal", "todos"}, {"nome", "Ana"}, {"time", 1}}));
  // The number 17 becomes the text "17", the unknown channel "x" falls back to "time", and the
  // missing name and team become empty and 0.
  e._chatRecebido(Json{{"t", "chat"}, {"id", 17}, {"slot", 3}, {"frase", "bom_jogo"}, {"canal", "x"}});
  ASSERT_EQ(e.chat.size(), 2u);
  const MensagemChat& a = e.chat[0];
  EXPECT_EQ(a.id, QStringLiteral("a"));
  EXPECT_EQ(a.nome, QStringLiteral("Ana"));
  EXPECT_EQ(a.canal, QStringLiteral("todos"));
  EXPECT_EQ(a.time, 1);
  EXPECT_DOUBLE_EQ(a.hora, 4);
  EXPECT_EQ(a.txt, QStringLiteral("oi"));
  const MensagemChat& b = e.chat[1];
  EXPECT_EQ(b.id, QStringLiteral("17"));
  EXPECT_EQ(b.nome, QString());
  EXPECT_EQ(b.canal, QStringLiteral("time"));
  EXPECT_EQ(b.time, 0);
  EXPECT_EQ(b.txt, std::nullopt);
  EXPECT_EQ(b.frase, QStringLiteral("bom_jogo"));
  // Two messages but one sound: the player's own line is silent. Both still notify.
  EXPECT_EQ(e.sons, (std::vector<QString>{"chat"}));
  EXPECT_EQ(e.notificacoes, 2);

  // Without a numeric slot the message is refused and nothing changes.
  EXPECT_THROW(e._chatRecebido(Json{{"t", "chat"}, {"id", "x"}, {"txt", "?"}}), ErroDadosPartida);
  // A slot sent as text is refused, although an id may be a number or text.
  EXPECT_THROW(e._chatRecebido(Json{{"t", "chat"}, {"slot", "3"}}), ErroDadosPartida);
  EXPECT_EQ(e.chat.size(), 2u);
}

TEST(EstadoChat, GuardaAsUltimas60) {
  EstadoTeste e;
  // One message over the limit of 60, so the oldest, "1", drops out and "2" becomes the front.
  for (int i = 1; i <= 61; ++i) e._chatRecebido(chatDe(1, std::to_string(i).c_str()));
  ASSERT_EQ(e.chat.size(), 60u);
  EXPECT_EQ(e.chat.front().id, QStringLiteral("2"));
  EXPECT_EQ(e.chat.back().id, QStringLiteral("61"));
  // A translation for a message no longer kept is dropped.
  e._chatRecebido(Json{{"t", "chat_tr"}, {"id", "1"}, {"idioma", "pt"}, {"traducoes", {{"en", "x"}}}});
  for (const MensagemChat& m : e.chat) EXPECT_FALSE(m.traducoes);
}

// Muting filters on reading and removes nothing, so lifting it brings the old lines back in their
// places.
TEST(EstadoChat, SilenciadosFicamGuardadosMasEscondidos) {
  EstadoTeste e;
  e.slot = 0;
  e.silenciados.insert(3);
  e._chatRecebido(chatDe(3, "m3"));
  e._chatRecebido(chatDe(0, "m0"));
  e._chatRecebido(chatDe(4, "m4"));
  EXPECT_EQ(e.chat.size(), 3u);
  // The sounds are for m3 and m4; m0 is the player's own. Muting slot 3 hides its line but not its
  // sound.
  EXPECT_EQ(e.sons, (std::vector<QString>{"chat", "chat"}));
  EXPECT_EQ(idsVisiveis(e), (std::vector<QString>{"m0", "m4"}));
  e.silenciados.erase(3);
  EXPECT_EQ(idsVisiveis(e), (std::vector<QString>{"m3", "m0", "m4"}));
  // Muting everyone still leaves the player's own messages, here slot 0.
  e.silenciarTodos = true;
  EXPECT_EQ(idsVisiveis(e), (std::vector<QString>{"m0"}));
}

// A translation shows only if the setting is on, the reader's language isn't the source language,
// a text for it exists and the original hasn't been asked for. In other cases the text as written
// shows.
TEST(EstadoChat, TraducaoConformeLinguaAjusteEToque) {
  EstadoTeste e;
  e._chatRecebido(chatDe(1, "9", {{"txt", "oi"}}));
  // The reference stays valid because the later messages are translations, which add nothing to
  // the list.
  MensagemChat& m = e.chat[0];
  EXPECT_EQ(m.textoPara("en", true), QStringLiteral("oi"));  // no translation yet
  EXPECT_FALSE(m.traduzidaPara("en", true));
  e._chatRecebido(Json{{"t", "chat_tr"}, {"id", 9}, {"idioma", "pt"}, {"traducoes", {{"en", "hi"}}}});
  EXPECT_EQ(m.idioma, QStringLiteral("pt"));
  EXPECT_EQ(m.textoPara("en", true), QStringLiteral("hi"));
  EXPECT_TRUE(m.traduzidaPara("en", true));
  EXPECT_EQ(m.textoPara("en", false), QStringLiteral("oi"));
  EXPECT_FALSE(m.traduzidaPara("en", false));
  EXPECT_EQ(m.textoPara("pt", true), QStringLiteral("oi"));
  EXPECT_FALSE(m.traduzidaPara("pt", true));
  EXPECT_EQ(m.textoPara("ja", true), QStringLiteral("oi"));  // no Japanese translation
  m.mostrarOriginal = true;
  EXPECT_EQ(m.textoPara("en", true), QStringLiteral("oi"));
  EXPECT_FALSE(m.traduzidaPara("en", true));
  m.mostrarOriginal = false;

  // A second translation replaces the first's language and translations.
  e._chatRecebido(Json{{"t", "chat_tr"}, {"id", "9"}, {"idioma", "en"}, {"traducoes", {{"ja", "やあ"}, {"pt", 5}}}});
  EXPECT_EQ(m.idioma, QStringLiteral("en"));
  // The earlier "hi" is gone, not merged with the new set, and English is now the source language.
  EXPECT_EQ(m.textoPara("en", true), QStringLiteral("oi"));
  EXPECT_EQ(m.textoPara("ja", true), QStringLiteral("やあ"));
  // A translation that isn't text is converted: the number 5 shows as "5".
  EXPECT_EQ(m.textoPara("pt", true), QStringLiteral("5"));
}

// Two messages share the id "d"; only the later one gets the translation.
TEST(EstadoChat, TraducaoVaiParaAMensagemMaisNovaDoId) {
  EstadoTeste e;
  e._chatRecebido(chatDe(1, "d", {{"txt", "um"}}));
  e._chatRecebido(chatDe(1, "d", {{"txt", "dois"}}));
  e._chatRecebido(Json{{"t", "chat_tr"}, {"id", "d"}, {"traducoes", {{"en", "two"}}}});
  EXPECT_FALSE(e.chat[0].traducoes);
  ASSERT_TRUE(e.chat[1].traducoes);
  EXPECT_EQ(e.chat[1].idioma, QString());
  // Without a source language the translation can't be labelled: the text as written shows.
  EXPECT_EQ(e.chat[1].textoPara("en", true), QStringLiteral("dois"));
  EXPECT_FALSE(e.chat[1].traduzidaPara("en", true));
}

// A quick phrase is looked up in the reader's language and never counts as translated, so the
// stored "x" must not show. French has no entry and falls back to Portuguese; an unknown phrase
// gives an empty text.
TEST(EstadoChat, FraseRapidaNaLinguaDeCadaJogador) {
  MensagemChat m;
  m.frase = QStringLiteral("bom_jogo");
  m.idioma = QStringLiteral("pt");
  m.traducoes = std::map<QString, QString>{{"en", "x"}};
  EXPECT_EQ(m.textoPara("pt", true), QStringLiteral("Bom jogo!"));
  EXPECT_EQ(m.textoPara("en", true), QStringLiteral("Good game!"));
  EXPECT_EQ(m.textoPara("ja", true), QStringLiteral("ナイスゲーム！"));
  EXPECT_EQ(m.textoPara("fr", true), QStringLiteral("Bom jogo!"));
  for (const char* l : {"pt", "en", "ja"}) EXPECT_FALSE(m.traduzidaPara(l, true));
  m.frase = QStringLiteral("nao_existe");
  EXPECT_EQ(m.textoPara("en", true), QString());
}

TEST(EstadoChat, RecusaEAvisoDeInatividade) {
  EstadoTeste e;
  e.relogio = 10;
  e._chatRecebido(Json{{"t", "chat_barrado"}, {"motivo", "filtro"}});
  EXPECT_EQ(e.chatBarradoMotivo, QStringLiteral("filtro"));
  // The refusal lasts 3.5 s from the current clock: 10 + 3.5 = 13.5. A second one at 12 replaces
  // it with 15.5 and doesn't add to it.
  EXPECT_DOUBLE_EQ(e.chatBarradoAte, 13.5);
  e.relogio = 12;
  e._chatRecebido(Json{{"t", "chat_barrado"}, {"motivo", "lento"}});
  EXPECT_EQ(e.chatBarradoMotivo, QStringLiteral("lento"));
  EXPECT_DOUBLE_EQ(e.chatBarradoAte, 15.5);

  e._chatRecebido(Json{{"t", "aviso_afk"}, {"parado_s", 40}, {"afk", true}});
  EXPECT_EQ(e.paradoS, 40);
  EXPECT_TRUE(e.afk);
  // The notice runs 11 s from the clock: 12 + 11 = 23.
  EXPECT_DOUBLE_EQ(e.avisoAfkAte, 23);
  e._chatRecebido(Json{{"t", "aviso_afk"}, {"parado_s", 0}});
  EXPECT_EQ(e.paradoS, 0);
  EXPECT_FALSE(e.afk);
  // Zero seconds idle cancels the notice, and -1 marks that none is pending. The missing "afk"
  // reads as false.
  EXPECT_DOUBLE_EQ(e.avisoAfkAte, -1);
  // Each of the four messages notified once, including the one that cleared the notice.
  EXPECT_EQ(e.notificacoes, 4);
}

}  // namespace
