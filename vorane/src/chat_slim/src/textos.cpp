/*
 * Keeps the chat's wording as three language tables and picks one by code. pt(), en() and ja()
 * each build their table on the first call, as a function-local static, and return a reference to
 * that same object afterwards. de() merely compares the code and forwards to one of them, so
 * callers can hold the reference instead of copying the strings.
 */
#include "src/chat_slim/src/textos.hpp"

const TextosChatSlim& TextosChatSlim::pt() {
  // Entries are matched to fields by position. Nearly all are QString, so two swapped lines would
  // still compile and show the wrong words; a new field needs its text at the same place in the
  // three tables. The counter separates the singular: 1 gives "1 nova", 3 gives "3 novas".
  static const TextosChatSlim t{
      QStringLiteral("pt"),
      QStringLiteral("Chat"),
      QStringLiteral("Recolher"),
      QStringLiteral("Escreva uma mensagem…"),
      QStringLiteral("Enviar"),
      QStringLiteral("Hoje"),
      QStringLiteral("Ontem"),
      QStringLiteral("Novas mensagens"),
      [](int n) { return n == 1 ? QStringLiteral("1 nova") : QString::number(n) + QStringLiteral(" novas"); },
      QStringLiteral("Ninguém falou ainda. Diga oi!"),
      QStringLiteral("Sem conexão. O chat volta quando a internet voltar."),
      QStringLiteral("Tentar de novo"),
      QStringLiteral("Ver original"),
      QStringLiteral("Ver tradução"),
      QStringLiteral("Traduzido"),
      QStringLiteral("Só leitura"),
      QStringLiteral("Ver perfil"),
      QStringLiteral("Adicionar amigo"),
      QStringLiteral("Denunciar mensagem"),
      QStringLiteral("Denunciar jogador"),
      QStringLiteral("Bloquear"),
      QStringLiteral("Nv"),
  };
  return t;
}

const TextosChatSlim& TextosChatSlim::en() {
  static const TextosChatSlim t{
      QStringLiteral("en"),
      QStringLiteral("Chat"),
      QStringLiteral("Collapse"),
      QStringLiteral("Write a message…"),
      QStringLiteral("Send"),
      QStringLiteral("Today"),
      QStringLiteral("Yesterday"),
      QStringLiteral("New messages"),
      [](int n) { return n == 1 ? QStringLiteral("1 new") : QString::number(n) + QStringLiteral(" new"); },
      QStringLiteral("Nobody has spoken yet. Say hi!"),
      QStringLiteral("No connection. Chat comes back with the internet."),
      QStringLiteral("Try again"),
      QStringLiteral("See original"),
      QStringLiteral("See translation"),
      QStringLiteral("Translated"),
      QStringLiteral("Read only"),
      QStringLiteral("View profile"),
      QStringLiteral("Add friend"),
      QStringLiteral("Report message"),
      QStringLiteral("Report player"),
      QStringLiteral("Block"),
      QStringLiteral("Lv"),
  };
  return t;
}

const TextosChatSlim& TextosChatSlim::ja() {
  // The counter needs no singular case here: 1 gives "新着 1" and 3 gives "新着 3".
  static const TextosChatSlim t{
      QStringLiteral("ja"),
      QStringLiteral("チャット"),
      QStringLiteral("閉じる"),
      QStringLiteral("メッセージを入力…"),
      QStringLiteral("送信"),
      QStringLiteral("今日"),
      QStringLiteral("昨日"),
      QStringLiteral("新着メッセージ"),
      [](int n) { return QStringLiteral("新着 ") + QString::number(n); },
      QStringLiteral("まだ誰も話していません。あいさつしよう！"),
      QStringLiteral("接続がありません。回復するとチャットが戻ります。"),
      QStringLiteral("再試行"),
      QStringLiteral("原文を見る"),
      QStringLiteral("翻訳を見る"),
      QStringLiteral("翻訳"),
      QStringLiteral("閲覧のみ"),
      QStringLiteral("プロフィール"),
      QStringLiteral("フレンド申請"),
      QStringLiteral("メッセージを通報"),
      QStringLiteral("プレイヤーを通報"),
      QStringLiteral("ブロック"),
      QStringLiteral("Lv"),
  };
  return t;
}

const TextosChatSlim& TextosChatSlim::de(const QString& idioma) {
  // The comparison is exact and case-sensitive, so "pt-BR" or "PT" reads the English table.
  if (idioma == QLatin1String("pt")) return pt();
  if (idioma == QLatin1String("ja")) return ja();
  return en();
}
