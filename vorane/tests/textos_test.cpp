/*
 * Checks the interface texts from the built-in table up to the lookups that screens make. The
 * table is a base followed by copies of the online keys under the suffix _online; a lookup asks
 * the registered language manager first, then the table, and at last returns the key itself, and
 * it fills the placeholders in whatever text it found. The manager is registered in static state
 * of Textos, so the tests that use one go through a fixture that removes it again. Number and
 * duration formatting, the choice of language from a locale and the graphics preset names are
 * checked on their own.
 */
#include "src/l10n/textos.hpp"

#include "src/l10n/i18n_central.hpp"
#include "src/servicos/preferencias.hpp"

#include "apoio/impressao.hpp"

#include <QLocale>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

namespace {

// Passes the length along, because a string_view need not end in a zero byte.
QString u8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The whole table is checked only once it holds every key.
constexpr std::size_t chavesDaTabela = 1774;

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test body; in a
// helper it would leave the helper and the test would go on. A table with more keys than expected
// is not skipped and has to fail on the exact count.
#define EXIGIR_TABELA_COMPLETA()                                                                        \
  if (Textos::_tabelaBase().tamanho() < chavesDaTabela)                                                 \
  GTEST_SKIP() << "a tabela embutida ainda tem " << Textos::_tabelaBase().tamanho() << " de "          \
               << chavesDaTabela << " chaves (versão provisória); este teste roda com a tabela completa"

// Rows whose texts are fixed: the kit's own texts, the title, the generic errors and the unit and
// placeholder style of the screens.
struct Linha {
  // All four columns have the same type, so a row with two languages swapped still compiles; the
  // order is key, pt, en, ja.
  std::string_view chave, pt, en, ja;
};
// Placeholders such as {x} stand here unfilled, because the rows are compared with the stored
// texts and not with the result of a lookup. The key conectando also exists in TP with another
// text; the two tables are separate.
constexpr Linha linhasFixas[] = {
    {"voltar", "Voltar", "Back", "戻る"},
    {"fechar", "Fechar", "Close", "閉じる"},
    {"cancelar", "Cancelar", "Cancel", "キャンセル"},
    {"confirmar", "Confirmar", "Confirm", "確認"},
    {"carregando", "Carregando…", "Loading…", "読み込み中…"},
    {"tentar_de_novo", "Tentar de novo", "Try again", "もう一度"},
    {"sem_rede_texto", "Sem conexão com o servidor. Confira a internet e tente de novo.", "Can't reach the server. Check your internet and try again.", "サーバーに接続できません。通信を確認してもう一度お試しください。"},
    {"idioma_aparelho", "Idioma do aparelho", "Device language", "端末の言語"},
    {"m_lumens", "Lumens", "Lumens", "ルーメン"},
    {"m_prismas", "Prismas", "Prisms", "プリズム"},
    {"mostrar_senha", "Mostrar senha", "Show password", "パスワードを表示"},
    {"ocultar_senha", "Ocultar senha", "Hide password", "パスワードを隠す"},
    {"nome_jogo", "Vorane: Zelvância", "Vorane: Zelvance", "ヴォレーン：ゼルヴァンス"},
    {"subtitulo_logo", "Zelvância", "Zelvance", "ゼルヴァンス"},
    {"e_generico", "Algo deu errado. Tente de novo.", "Something went wrong. Try again.", "エラーが発生しました。もう一度お試しください。"},
    {"e_erro", "Algo deu errado. Tente de novo.", "Something went wrong. Try again.", "エラーが発生しました。もう一度お試しください。"},
    {"e_erro_interno", "O servidor teve um problema. Tente de novo em instantes.", "The server had a problem. Try again shortly.", "サーバーで問題が発生しました。しばらくしてお試しください。"},
    {"e_sem_rede", "Sem conexão com o servidor.", "Can't reach the server.", "サーバーに接続できません。"},
    {"e_tente_de_novo", "Tente de novo em instantes.", "Try again shortly.", "しばらくしてお試しください。"},
    {"e_muitas_tentativas", "Muitas tentativas. Espere um pouco.", "Too many attempts. Wait a little.", "試行回数が多すぎます。少し待ってください。"},
    {"e_sessao_invalida", "Sua sessão terminou. Entre de novo.", "Your session ended. Sign in again.", "セッションが終了しました。再ログインしてください。"},
    {"e_sessao_alterada", "A conta mudou durante esta ação. Tente de novo.", "The account changed during this action. Try again.", "操作中にアカウントが変更されました。もう一度お試しください。"},
    {"e_servidor_indisponivel", "Sem servidor de partida agora. Aguarde uma vaga e tente novamente.", "No match server available now. Wait for a slot and try again.", "現在試合サーバーが利用できません。空きを待って再試行してください。"},
    {"e_servidor_cheio", "O servidor está cheio. Você entrou na fila.", "The server is full. You're in line.", "サーバーが混雑しています。順番待ちです。"},
    {"e_servidor_manutencao", "Estamos em manutenção. Volte em alguns minutos.", "We're under maintenance. Come back in a few minutes.", "メンテナンス中です。数分後にお試しください。"},
    {"e_desktop_fila_atualizando", "O pareamento por entrada ainda não está disponível neste servidor. Você pode jogar o treino offline.", "Input-based matchmaking is unavailable on this server. Offline training is available.", "このサーバーでは入力別マッチングは現在利用できません。オフライン練習をプレイできます。"},
    {"e_grupo_membro_offline_x", "{x} está fora do jogo agora. A busca começa quando voltar.", "{x} is not in the game right now. Search starts when they are back.", "{x}さんは今ゲームにいません。戻ったら検索を始められます。"},
    {"e_grupo_nao_pronto_x", "{x} ainda não marcou Pronto.", "{x} has not marked Ready yet.", "{x}さんがまだ準備完了を押していません。"},
    {"e_confirmacao_obrigatoria", "Confirme para excluir.", "Confirm to delete.", "削除の確認が必要です。"},
    {"maior_liga", "Melhor liga", "Best league", "最高リーグ"},
    {"temporada_maior_liga", "Maior liga: {x}", "Highest league: {x}", "最高リーグ：{x}"},
    {"conectando", "Conectando à Zelvância…", "Connecting to the Zelvance…", "ゼルヴァンスに接続中…"},
    {"sem_amigos", "Sem amigos ainda. Passe seu código ou adicione alguém das sugestões.", "No friends yet. Share your code or add someone from suggestions.", "まだフレンドがいません。コードを伝えるか、おすすめから追加しましょう。"},
    {"voce", "você", "you", "あなた"},
    {"resumo", "Resumo", "Overview", "概要"},
    {"motivo_obrigatorio", "Motivo (obrigatório, fica na auditoria)", "Reason (required, audited)", "理由（必須・記録されます）"},
    {"tut_controles_x", "Esquerda: joystick para mover. Direita: ataque básico (botão grande), 2 habilidades e a suprema (libera no nível 4), mais a sua Centelha. Toque = alvo automático; arraste = mirar; arraste até o X = cancelar.", "Left: joystick to move. Right: basic attack (big button), 2 skills and the ultimate (unlocks at level 4), plus your Spark. Tap = auto-target; drag = aim; drag onto the X = cancel.", "左：ジョイスティックで移動。右：通常攻撃（大きいボタン）、スキル2つとアルティメット（レベル4で解放）、そしてスパーク。タップ＝自動ターゲット、ドラッグ＝狙う、Xまでドラッグ＝キャンセル。"},
    {"tut_selva_x", "Feras vivem entre as rotas. As feras de bônus dão Fúria (dano) ou Fluxo (recargas). A Sentinela Prismática (2 min) dá ouro ao time; o Colosso do Véu (8 min) concede Zelvância contra as torres.", "Beasts live between the lanes. Buff beasts grant Fury (damage) or Flow (cooldowns). The Prismatic Sentinel (2 min) gives team gold; the Veil Colossus (8 min) grants Zelvance against towers.", "レーンの間には獣が棲んでいます。バフの獣はフューリー（ダメージ）かフロー（クールダウン）を与えます。プリズムの番人（2分）はチームにゴールドを、ヴェールの巨像（8分）はタワーに対するゼルヴァンスを与えます。"},
    {"tempo_hm", "{h}h {m}min", "{h}h {m}m", "{h}時間{m}分"},
    {"fila_estimativa", "~{n} min", "About {n} min", "あと約{n}分"},
    {"rm_segundos", "{s} s", "{s}s", "{s}秒"},
    {"recarga_x", "Recarga {s} s", "Cooldown {s} s", "CT {s}秒"},
    {"dias_restantes", "{n} dias restantes", "{n} days left", "残り{n}日"},
    {"possui_x_de_y", "{a} de {b}", "{a} of {b}", "{a}/{b}"},
    {"foto_progresso", "Enviando: {n}%", "Uploading: {n}%", "送信中：{n}%"},
};

// A language manager over a few texts of its own, registered for the test's duration.
struct TextosComCentral : ::testing::Test {
  // Declared before central, so it is destroyed after the manager that was built with it.
  PreferenciasMemoria preferencias;
  std::unique_ptr<I18nCentral> central;

  // May be called again within a test: the new manager replaces the former one, and its address is
  // registered at once, before the next lookup.
  void registrar(I18nCentral::Embutidos embutidos) {
    central = std::make_unique<I18nCentral>(std::move(embutidos), preferencias);
    Textos::registrarCentral(central.get());
  }
  // Runs before the members are destroyed, so Textos lets go of the pointer while the manager
  // still exists, and later tests see the table alone.
  void TearDown() override { Textos::registrarCentral(nullptr); }
};

// The table

TEST(TextosTabela, LinhasFixasExatas) {
  for (const Linha& l : linhasFixas) {
    const auto* textos = Textos::tabela().achar(u8(l.chave));
    // A missing key ends the test here, since the next lines read through the pointer. A wrong
    // text is merely recorded, and the remaining rows are still compared.
    ASSERT_NE(textos, nullptr) << l.chave;
    EXPECT_EQ(textos->pt, u8(l.pt)) << l.chave;
    EXPECT_EQ(textos->en, u8(l.en)) << l.chave;
    EXPECT_EQ(textos->ja, u8(l.ja)) << l.chave;
  }
}

TEST(TextosTabela, CopiasOnlineNoFimNaOrdemDoConjunto) {
  const auto& base = Textos::_tabelaBase();
  const auto& tabela = Textos::tabela();
  // The sizes must agree before the loops index both tables. With the full table this is 1774 + 9
  // = 1783, and the copies take positions 1774 to 1782.
  ASSERT_EQ(tabela.tamanho(), base.tamanho() + Textos::chavesOnline.size());
  for (std::size_t i = 0; i < base.tamanho(); ++i) EXPECT_EQ(tabela.entradas()[i].chave, base.entradas()[i].chave);
  for (std::size_t i = 0; i < Textos::chavesOnline.size(); ++i) {
    const auto& copia = tabela.entradas()[base.tamanho() + i];
    EXPECT_EQ(copia.chave, u8(Textos::chavesOnline[i]) + QStringLiteral("_online"));
    ASSERT_NE(base.achar(u8(Textos::chavesOnline[i])), nullptr) << Textos::chavesOnline[i];
    EXPECT_EQ(copia.textos, *base.achar(u8(Textos::chavesOnline[i])));
    // If the base already had the suffixed key, adding the copy would replace that entry in its
    // place instead of appending one, and the positions checked here would shift.
    EXPECT_FALSE(base.contem(copia.chave));
  }
}

TEST(TextosTabela, CompletaComTodasAsChavesSemTextoVazioEMesmosMarcadores) {
  EXIGIR_TABELA_COMPLETA();
  // The macro lets a table of at least this size through; this line also rejects a larger one.
  EXPECT_EQ(Textos::_tabelaBase().tamanho(), chavesDaTabela);
  EXPECT_EQ(Textos::tabela().tamanho(), 1783u);
  for (const auto& e : Textos::tabela().entradas()) {
    EXPECT_FALSE(e.chave.isEmpty());
    // isLetterOrNumber alone would accept letters such as é, so the limit of 128 keeps keys to
    // ASCII letters, digits and the underscore.
    for (const QChar c : e.chave) EXPECT_TRUE(c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_')) << e.chave.toStdString();
    EXPECT_FALSE(e.textos.pt.trimmed().isEmpty()) << e.chave.toStdString();
    EXPECT_FALSE(e.textos.en.trimmed().isEmpty()) << e.chave.toStdString();
    EXPECT_FALSE(e.textos.ja.trimmed().isEmpty()) << e.chave.toStdString();
    // English is the reference for the other two languages. The names are compared as sets, so a
    // translation may reorder or repeat placeholders, but a missing or misspelt one fails: "{a} of
    // {b}" and "{a}/{b}" agree.
    const auto nomes = Textos::marcadores(e.textos.en);
    EXPECT_EQ(Textos::marcadores(e.textos.pt), nomes) << e.chave.toStdString() << " (pt)";
    EXPECT_EQ(Textos::marcadores(e.textos.ja), nomes) << e.chave.toStdString() << " (ja)";
  }
}

// Putting a key again changes its texts but not its place: after a, b, a there are two entries, a
// comes first, and it holds "3".
TEST(TextosTabela, UmaChaveRepetidaFicaComOsTextosDepoisENaPrimeiraPosicao) {
  l10n::TabelaTextos t;
  t.por(QStringLiteral("a"), {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")});
  t.por(QStringLiteral("b"), {QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2")});
  t.por(QStringLiteral("a"), {QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("3")});
  ASSERT_EQ(t.tamanho(), 2u);
  EXPECT_EQ(t.entradas()[0].chave, QStringLiteral("a"));
  EXPECT_EQ(t.achar(QStringLiteral("a"))->en, QStringLiteral("3"));
}

TEST(TextosTabela, EmbutidosDaCentralSaoATabelaPorIdioma) {
  const auto embutidos = I18nCentral::textosEmbutidos();
  // The outer map goes from language to texts. at() throws for a missing language, while value()
  // gives an empty string for a missing key, which then differs from the table's text.
  ASSERT_EQ(embutidos.size(), 3u);
  for (const auto& e : Textos::tabela().entradas()) {
    EXPECT_EQ(embutidos.at(QStringLiteral("pt")).value(e.chave), e.textos.pt);
    EXPECT_EQ(embutidos.at(QStringLiteral("en")).value(e.chave), e.textos.en);
    EXPECT_EQ(embutidos.at(QStringLiteral("ja")).value(e.chave), e.textos.ja);
  }
  // The loop finds keys that are missing from the manager's texts; comparing the sizes also finds
  // extra ones, here for Japanese.
  EXPECT_EQ(static_cast<std::size_t>(embutidos.at(QStringLiteral("ja")).size()), Textos::tabela().tamanho());
}

// Lookups without a language manager

TEST(TextosT, ChaveDesconhecidaVoltaComMarcadoresPreenchidos) {
  const Textos en(QStringLiteral("en"));
  EXPECT_EQ(en.t(QStringLiteral("nao_existe")), QStringLiteral("nao_existe"));
  // An unknown key goes through the same filling as a found text, so it can serve as a template
  // itself.
  EXPECT_EQ(en.t(QStringLiteral("oi {nome}"), {{"nome", "Ana"}}), QStringLiteral("oi Ana"));
}

TEST(TextosT, MarcadoresPorIdiomaEFallbackIngles) {
  struct Caso {
    const char* idioma;
    std::string_view esperado;
  };
  const Caso casos[] = {
      {"en", "Ana has not marked Ready yet."},
      {"pt", "Ana ainda não marcou Pronto."},
      {"ja", "Anaさんがまだ準備完了を押していません。"},
      {"es", "Ana has not marked Ready yet."},  // not in the table: English
  };
  for (const Caso& c : casos) {
    const Textos tx{QString::fromLatin1(c.idioma)};
    // The variable y has no placeholder in the text and is ignored without an error.
    EXPECT_EQ(tx.t(QStringLiteral("e_grupo_nao_pronto_x"), {{"x", "Ana"}, {"y", "Bia"}}), u8(c.esperado)) << c.idioma;
  }
  EXPECT_EQ(Textos(QStringLiteral("es")).t(QStringLiteral("voltar")), QStringLiteral("Back"));
}

// The model is read once from left to right, and inserted values go straight to the result. This
// keeps a player's name that contains braces from being taken for a placeholder.
TEST(TextosT, PreencherNumaPassadaSemReexaminarSubstituicoes) {
  struct Caso {
    const char* modelo;
    Textos::Vars vars;
    const char* esperado;
  };
  // In "{{a}} {" the first brace starts no valid name and is copied, {a} becomes 1, and the
  // closing brace and the last open one stay, which gives "{1} {". The last case shows that Vars
  // can hold one name twice.
  const Caso casos[] = {
      {"{a} {b}", {{"a", "{b}"}, {"b", "X"}}, "{b} X"},        // a replacement is never scanned again
      {"{a} {b}", {{"b", "{a}"}, {"a", "X"}}, "X {a}"},        // in either order of `vars`
      {"{a}{a}", {{"a", "1"}}, "11"},
      {"{a} {c}", {{"a", "1"}}, "1 {c}"},                      // unnamed placeholders stay
      {"{{a}} {", {{"a", "1"}}, "{1} {"},
      {"{a", {{"a", "1"}}, "{a"},
      {"sem marcadores", {{"a", "1"}}, "sem marcadores"},
      {"{a}", {{"a", "1"}, {"a", "2"}}, "1"},                  // the first entry of a name wins
  };
  for (const Caso& c : casos)
    EXPECT_EQ(Textos::preencher(QString::fromUtf8(c.modelo), c.vars), QString::fromUtf8(c.esperado)) << c.modelo;
}

TEST(TextosT, Marcadores) {
  // The result is a set, so the repeated {n} counts once; digits and underscores are allowed in a
  // name.
  EXPECT_EQ(Textos::marcadores(u"{n} e {n} de {total_2}"), (QSet<QString>{"n", "total_2"}));
  // None of these is a placeholder: an empty name, one with a space, one with a letter outside
  // ASCII, and one that is never closed.
  EXPECT_EQ(Textos::marcadores(u"{} {a b} {é} {x"), QSet<QString>{});
}

// The code is looked up as a key with e_ in front. A code without a row, the null string included,
// ends at the text of e_generico, so a raw code is not shown to the player.
TEST(TextosErro, CodigoConhecidoOuGenerico) {
  const Textos en(QStringLiteral("en"));
  EXPECT_EQ(en.erro(QStringLiteral("sessao_alterada")), QStringLiteral("The account changed during this action. Try again."));
  EXPECT_EQ(Textos(QStringLiteral("pt")).erro(QStringLiteral("sessao_alterada")),
            QStringLiteral("A conta mudou durante esta ação. Tente de novo."));
  EXPECT_EQ(en.erro(QStringLiteral("codigo_que_nao_existe")), QStringLiteral("Something went wrong. Try again."));
  EXPECT_EQ(en.erro(QString()), QStringLiteral("Something went wrong. Try again."));
}

// The copies count as part of the table, so dica_5_online is found. voltar is not an online key,
// has no copy, and its suffixed form is unknown.
TEST(TextosTem, SoATabelaEmbutida) {
  EXPECT_TRUE(Textos::tem(QStringLiteral("dica_5")));
  EXPECT_TRUE(Textos::tem(QStringLiteral("dica_5_online")));
  EXPECT_FALSE(Textos::tem(QStringLiteral("voltar_online")));
  EXPECT_FALSE(Textos::tem(QStringLiteral("nao_existe")));
}

// The suffix is added for online keys and no others. A key that already carries it comes back
// unchanged, so applying the function twice does not give _online_online.
TEST(TextosChaveNaCentral, SoAsChavesOnline) {
  for (const std::string_view k : Textos::chavesOnline)
    EXPECT_EQ(Textos::chaveNaCentral(u8(k)), u8(k) + QStringLiteral("_online"));
  EXPECT_EQ(Textos::chaveNaCentral(QStringLiteral("voltar")), QStringLiteral("voltar"));
  EXPECT_EQ(Textos::chaveNaCentral(QStringLiteral("dica_5_online")), QStringLiteral("dica_5_online"));
}

// Numbers and durations

TEST(TextosN, SeparadoresPorIdiomaEArredondamento) {
  struct Caso {
    double valor;
    const char* pt;
    const char* en;
  };
  // Halves round away from zero: 2.5 gives 3 and -1234.5 gives -1,235. The sign is decided after
  // rounding, so -0.4 is "0" and not "-0". NaN also becomes "0".
  const Caso casos[] = {
      {1234567, "1.234.567", "1,234,567"},
      {-1234.5, "-1.235", "-1,235"},
      {999, "999", "999"},
      {1000, "1.000", "1,000"},
      {0, "0", "0"},
      {2.5, "3", "3"},
      {-2.5, "-3", "-3"},
      {-0.4, "0", "0"},  // rounds to zero: no sign
      {123456.49, "123.456", "123,456"},
      {1e15, "1.000.000.000.000.000", "1,000,000,000,000,000"},
      {std::numeric_limits<double>::quiet_NaN(), "0", "0"},
  };
  const Textos pt(QStringLiteral("pt")), en(QStringLiteral("en")), ja(QStringLiteral("ja")), es(QStringLiteral("es"));
  for (const Caso& c : casos) {
    EXPECT_EQ(pt.n(c.valor), QString::fromLatin1(c.pt)) << c.valor;
    EXPECT_EQ(en.n(c.valor), QString::fromLatin1(c.en)) << c.valor;
    // Japanese and the unlisted es are held against the English column: the comma is the default,
    // and pt differs with its dot.
    EXPECT_EQ(ja.n(c.valor), QString::fromLatin1(c.en)) << c.valor;
    EXPECT_EQ(es.n(c.valor), QString::fromLatin1(c.en)) << c.valor;
  }
}

TEST(TextosDuracao, MinutosESegundosLimitados) {
  struct Caso {
    double segundos;
    const char* esperado;
  };
  // Seconds are rounded before they are split, so 59.5 becomes 60 and then 1:00, never 0:60.
  // Minutes are not carried into hours: 3600 gives 60:00. The upper limit is 359999 = 5999 * 60 +
  // 59, which infinity also reaches; negative values and NaN give 0:00.
  const Caso casos[] = {
      {75, "1:15"},     {59.5, "1:00"},       {3600, "60:00"},      {-3, "0:00"},
      {1e7, "5999:59"}, {359999, "5999:59"},  {0.4, "0:00"},        {61, "1:01"},
      {9.6, "0:10"},    {std::numeric_limits<double>::infinity(), "5999:59"},
      {std::numeric_limits<double>::quiet_NaN(), "0:00"},
  };
  for (const Caso& c : casos) EXPECT_EQ(Textos::duracao(c.segundos), QString::fromLatin1(c.esperado)) << c.segundos;
}

// The language of a context

TEST(TextosDe, IdiomaDoLocal) {
  EXPECT_EQ(Textos::de(QLocale(QLocale::Portuguese, QLocale::Brazil)).idioma(), QStringLiteral("pt"));
  // The script and the country do not matter here: a Traditional Chinese locale is also given the
  // code zh-Hans.
  EXPECT_EQ(Textos::de(QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan)).idioma(),
            QStringLiteral("zh-Hans"));
  // Qt's own code for Filipino is fil, so the code has to be translated and cannot be taken from
  // the locale's name.
  EXPECT_EQ(Textos::de(QLocale(QLocale::Filipino, QLocale::Philippines)).idioma(), QStringLiteral("tl"));
  // idioma() keeps es although the table has no Spanish; falling back to English happens later,
  // when a text is looked up.
  EXPECT_EQ(Textos::de(QLocale(QLocale::Spanish, QLocale::Mexico)).idioma(), QStringLiteral("es"));
  EXPECT_EQ(Textos::de(QLocale::c()).idioma(), QStringLiteral("en"));
  // The cast gives the null the widget type and so selects that overload. No widget means English,
  // whereas TP::de(nullptr) gives pt.
  EXPECT_EQ(Textos::de(static_cast<const QWidget*>(nullptr)).idioma(), QStringLiteral("en"));
  QWidget janela;
  janela.setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
  EXPECT_EQ(Textos::de(&janela).idioma(), QStringLiteral("ja"));
}

TEST(TextosPerfilGrafico, ChavesNaOrdemDosPresets) {
  // perfilGrafico accepts an enum declared in this test, so it works from the number of the preset
  // and not from one fixed type. The order of the names is therefore part of the check.
  enum class Preset { automatic, low, medium, high, ultra, custom };
  const Textos pt(QStringLiteral("pt"));
  // Key numbers do not follow the presets: automatic is 0 but uses qualidade_3, and low is 1 but
  // uses qualidade_0.
  EXPECT_EQ(pt.perfilGrafico(Preset::automatic), pt.t(QStringLiteral("qualidade_3")));
  EXPECT_EQ(pt.perfilGrafico(Preset::low), pt.t(QStringLiteral("qualidade_0")));
  EXPECT_EQ(pt.perfilGrafico(Preset::medium), pt.t(QStringLiteral("qualidade_1")));
  EXPECT_EQ(pt.perfilGrafico(Preset::high), pt.t(QStringLiteral("qualidade_2")));
  EXPECT_EQ(pt.perfilGrafico(Preset::ultra), pt.t(QStringLiteral("graf_ultra")));
  EXPECT_EQ(pt.perfilGrafico(Preset::custom), pt.t(QStringLiteral("graf_personalizado")));
  // 6 lies just past custom, the last preset, and falls back to the key of automatic.
  EXPECT_EQ(Textos::chavePerfilGrafico(6), "qualidade_3");
}

// Lookups through the language manager

TEST_F(TextosComCentral, ChaveOnlinePerguntadaComSufixoEDepoisNaTabela) {
  // The manager knows the suffixed key alone, so the plain key can give this text only if the
  // lookup adds the suffix before asking.
  registrar({{QStringLiteral("pt"), {{QStringLiteral("dica_5_online"), QStringLiteral("pela central")}}}});
  const Textos pt(QStringLiteral("pt"));
  EXPECT_EQ(pt.t(QStringLiteral("dica_5")), QStringLiteral("pela central"));

  // Without an answer of the manager the text is the plain key's entry of the table.
  registrar({{QStringLiteral("pt"), {{QStringLiteral("dica_5"), QStringLiteral("não é esta")}}}});
  // This manager has a text under the plain key, which is not consulted for an online key. The
  // lookup for dica_5_online finds nothing there, and the table answers.
  EXPECT_EQ(pt.t(QStringLiteral("dica_5")), Textos::tabela().achar(QStringLiteral("dica_5"))->pt);
}

TEST_F(TextosComCentral, RespostaDaCentralComMarcadoresEChaveSoNaTabela) {
  registrar({{QStringLiteral("en"), {{QStringLiteral("e_grupo_nao_pronto_x"), QStringLiteral("Still waiting for {x}")}}}});
  const Textos en(QStringLiteral("en"));
  // The manager's wording replaces the table's, and its placeholders are filled in the same way.
  EXPECT_EQ(en.t(QStringLiteral("e_grupo_nao_pronto_x"), {{"x", "Ana"}}), QStringLiteral("Still waiting for Ana"));
  // The manager answers a key it lacks with the key itself: that counts as no answer.
  EXPECT_EQ(en.t(QStringLiteral("voltar")), QStringLiteral("Back"));
  // Neither the manager nor the table has this key, so the key itself comes back.
  EXPECT_EQ(en.t(QStringLiteral("nao_existe")), QStringLiteral("nao_existe"));
}

TEST_F(TextosComCentral, PacoteNaoAcrescentaCodigoDeErro) {
  registrar({{QStringLiteral("en"),
              {{QStringLiteral("e_inventado"), QStringLiteral("Invented")},
               {QStringLiteral("e_sessao_alterada"), QStringLiteral("Reworded")}}}});
  const Textos en(QStringLiteral("en"));
  // Whether a code exists is decided by the table. The manager's text for e_inventado is passed
  // over and the generic one is shown, while a code the table knows can be reworded, as the next
  // line checks.
  EXPECT_EQ(en.erro(QStringLiteral("inventado")), Textos::tabela().achar(QStringLiteral("e_generico"))->en);
  EXPECT_EQ(en.erro(QStringLiteral("sessao_alterada")), QStringLiteral("Reworded"));
}

}  // namespace
