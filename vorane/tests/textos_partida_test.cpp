/*
 * Checks the match texts of TP against literal strings: a table of named entries in pt, en and ja,
 * two lists of tips, and methods that insert values or choose among fixed texts. A TP is made from
 * a language code or from a widget's locale, and what it does not recognise ends at pt. Textos,
 * which some unit names and texts are read from, falls back to English instead.
 */
#include "src/partida/textos_partida.hpp"

#include "apoio/impressao.hpp"

#include <QLocale>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(TextosPartida, TodoTextoNasTresLinguas) {
  for (const TP::Entrada& e : TP::tabela) {
    EXPECT_FALSE(e.texto.pt.empty()) << e.nome;
    EXPECT_FALSE(e.texto.en.empty()) << e.nome;
    EXPECT_FALSE(e.texto.ja.empty()) << e.nome;
  }
  for (const auto* lista : {&TP::tabelaDicas, &TP::tabelaDicasMorte})
    for (const TextoL& d : *lista) EXPECT_TRUE(!d.pt.empty() && !d.en.empty() && !d.ja.empty()) << d.pt;
  // The count is fixed, so adding or removing an entry means changing this number too.
  EXPECT_EQ(TP::tabela.size(), 108u);
  // Getters read the table entry of their own name.
  EXPECT_EQ(TP::tabela[static_cast<size_t>(TP::Id::conectando)].nome, "conectando");
  EXPECT_EQ(TP(QStringLiteral("pt")).conectando(), QString::fromUtf8("Conectando ao servidor da partida…"));
  EXPECT_EQ(TP(QStringLiteral("en")).sessaoSubstituida(), "The match was opened in another connection.");
  EXPECT_EQ(TP(QStringLiteral("ja")).jaTem(), QString::fromUtf8("所持済み"));
}

TEST(TextosPartida, EscolhaDaLingua) {
  // Codes are matched by exact case: "EN" is not English and falls back to pt, just as "es" and
  // the empty code do.
  const std::pair<const char*, const char*> casos[] = {
      {"en", "Takedown"}, {"ja", "撃破"}, {"pt", "Abate"}, {"es", "Abate"}, {"PT", "Abate"}, {"EN", "Abate"}, {"", "Abate"},
  };
  for (const auto& [lingua, texto] : casos) EXPECT_EQ(TP(QString::fromLatin1(lingua)).abate(), QString::fromUtf8(texto)) << lingua;

  // A null widget is accepted and gives pt, both through linguaDe and through TP::de.
  EXPECT_EQ(linguaDe(nullptr), "pt");
  EXPECT_EQ(TP::de(nullptr).lingua(), "pt");
  QWidget tela;
  const std::pair<QLocale::Language, const char*> locais[] = {
      {QLocale::French, "pt"}, {QLocale::Japanese, "ja"}, {QLocale::English, "en"}, {QLocale::Portuguese, "pt"}, {QLocale::C, "pt"},
  };
  for (const auto& [idioma, codigo] : locais) {
    tela.setLocale(QLocale(idioma));
    EXPECT_EQ(linguaDe(&tela), codigo) << codigo;
  }
  tela.setLocale(QLocale(QLocale::Japanese));
  EXPECT_EQ(TP::de(&tela).vitoria(), QString::fromUtf8("勝利"));
}

TEST(TextosPartida, ListasDeDicas) {
  const QStringList dicas = TP(QStringLiteral("en")).dicas();
  // The assertion ends the test on a wrong size, before front() and back() read the list.
  ASSERT_EQ(dicas.size(), 6);
  EXPECT_EQ(dicas.front(), "Drag a skill to aim; release on CANCEL to back out.");
  EXPECT_EQ(dicas.back(), "Recall to base to heal and shop calmly.");
  const QStringList morte = TP(QStringLiteral("pt")).dicasMorte();
  ASSERT_EQ(morte.size(), 6);
  EXPECT_EQ(morte[3], "Observe o minimapa antes de sair da base.");
}

TEST(TextosPartida, Formatadores) {
  const TP pt(QStringLiteral("pt")), en(QStringLiteral("en")), ja(QStringLiteral("ja"));
  EXPECT_EQ(pt.ouroAbate(35), "+35 ouro");
  // Amounts of gold get no thousands separator: 1234 stays "1234", where Textos::n would write
  // 1,234 for Japanese.
  EXPECT_EQ(ja.ouroAbate(1234), QString::fromUtf8("+1234 ゴールド"));
  EXPECT_EQ(pt.renderVotos(2, 3), QString::fromUtf8("Rendição: 2/3 votos"));
  EXPECT_EQ(ja.renderConvite(3, 5), QString::fromUtf8("チームが降参を提案しました（3/5）。賛成しますか？"));
  EXPECT_EQ(ja.afkAviso(12), QString::fromUtf8("12秒間操作がありません。離席扱いにならないよう動いてください。"));
  EXPECT_EQ(ja.abatidoPorNome(QStringLiteral("Aster")), QString::fromUtf8("Aster に倒された"));
  // A name is inserted as it is, never read as a template.
  EXPECT_EQ(en.objEm(QStringLiteral("{tempo}"), QStringLiteral("1:30")), "{tempo} in 1:30");
  EXPECT_EQ(pt.objVivo(QStringLiteral("Colosso")), "Colosso no rio");

  EXPECT_EQ(pt.traduzidoDe(u"ja"), QString::fromUtf8("Traduzido do japonês · ver original"));
  // The source language is named in the reader's language. A code without a name, here ko, becomes
  // "another language" instead of showing the raw code.
  EXPECT_EQ(en.traduzidoDe(u"ko"), QString::fromUtf8("Translated from another language · see original"));
  EXPECT_EQ(ja.traduzidoDe(u"en"), QString::fromUtf8("英語から翻訳 · 原文を見る"));
  EXPECT_EQ(TP(QStringLiteral("es")).traduzidoDe(u"pt"), QString::fromUtf8("Traduzido do português · ver original"));

  // The flag tells whose team took the objective: true gives the text for the own team, false the
  // one for the enemy.
  EXPECT_EQ(pt.colossoTomado(true), QString::fromUtf8("Zelvância! Nossos Ecos estão fortalecidos"));
  EXPECT_EQ(en.sentinelaTomado(false), "The enemy took the Sentinel");
}

TEST(TextosPartida, EscolhasEntreTextosFixos) {
  const TP pt(QStringLiteral("pt")), en(QStringLiteral("en"));
  EXPECT_EQ(pt.multi(2), "ABATE DUPLO");
  EXPECT_EQ(pt.multi(3), "ABATE TRIPLO");
  EXPECT_EQ(pt.multi(4), QString::fromUtf8("ABATE QUÁDRUPLO"));
  // Just 2, 3 and 4 have a text of their own. Larger counts share the last one, and so do 1, 0 and
  // negative numbers, so a caller has to decide beforehand whether to announce anything.
  for (int n : {5, 7, 1, 0, -3}) EXPECT_EQ(pt.multi(n), QString::fromUtf8("ZELVÂNCIA TOTAL")) << n;

  EXPECT_EQ(pt.nomeUnidade(1), "Eco de combate");
  EXPECT_EQ(en.nomeUnidade(9), "Veil Colossus");
  // The named numbers have a gap: 10 is unknown although 11 and 12 have names. Unknown types get a
  // neutral word, not an empty text.
  for (int tipo : {0, 10, 13, 99, -1}) EXPECT_EQ(pt.nomeUnidade(tipo), "Alvo") << tipo;
  // Type 11 takes its name from the Textos table, so a change to that row must also satisfy the
  // literal on the next line.
  EXPECT_EQ(en.nomeUnidade(11), Textos(QStringLiteral("en")).t(QStringLiteral("inibidor205")));
  EXPECT_EQ(en.nomeUnidade(11), "Inhibitor");
  EXPECT_EQ(pt.nomeUnidade(12), "Super tropas");

  EXPECT_EQ(pt.tipoSentinela(4), QString::fromUtf8("Sentinela Anciã"));
  // Numbers out of range still give a sentinel name, unlike the neutral word of nomeUnidade. 9
  // does not end at the name of 4.
  EXPECT_EQ(pt.tipoSentinela(9), "Rocha Astral");
  EXPECT_EQ(pt.tipoSentinela(-1), QString::fromUtf8("Brasa do Véu"));
  EXPECT_EQ(en.tipoSentinela(2), "Rift Gale");
  EXPECT_EQ(en.texto205(QStringLiteral("mobile_treino")), Textos(QStringLiteral("en")).t(QStringLiteral("mobile_treino")));
}

}  // namespace
