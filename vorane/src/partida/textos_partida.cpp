/*
 * Turns a widget's locale into a language code and that code into the text to show. `linguaDe`
 * reduces a locale to "pt", "en" or "ja", `TP::de` stores the result, and `_t` picks one member of
 * a language triple. Texts with variable parts then go through `Textos::preencher`, which fills
 * the named placeholders. Some names come from `Textos` keys instead, read through `texto205`.
 * Numeric kinds and counts without an entry of their own end in a fallback or are clamped, so the
 * lookups here have an answer for any number.
 */
#include "src/partida/textos_partida.hpp"

#include <QLocale>
#include <QWidget>

#include <algorithm>

namespace {

// A `string_view` need not end in a zero byte, so the length is passed along.
QString deUtf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The names in braces are a contract with the formatter that uses the text: each must match a key
// given to `Textos::preencher`, in all three languages.
constexpr TextoL kOuroAbate{"+{n} ouro", "+{n} gold", "+{n} ゴールド"};
constexpr TextoL kRenderVotos{"Rendição: {a}/{b} votos", "Surrender: {a}/{b} votes", "降参：{a}/{b}票"};
constexpr TextoL kRenderConvite{"Seu time propôs a rendição ({a}/{b}). Você concorda?",
                                "Your team proposed to surrender ({a}/{b}). Do you agree?",
                                "チームが降参を提案しました（{a}/{b}）。賛成しますか？"};
constexpr TextoL kAfkAviso{"Você está parado há {s}s. Mexa-se para não ser considerado ausente.",
                           "You’ve been idle for {s}s. Move so you aren’t marked as away.",
                           "{s}秒間操作がありません。離席扱いにならないよう動いてください。"};
constexpr TextoL kObjEm{"{nome} em {tempo}", "{nome} in {tempo}", "{nome}まで{tempo}"};
constexpr TextoL kObjVivo{"{nome} no rio", "{nome} in the river", "{nome}が川に出現中"};
constexpr TextoL kAbatidoPorNome{"Abatido por {nome}", "Taken down by {nome}", "{nome} に倒された"};
constexpr TextoL kTraduzidoDe{"Traduzido do {lingua} · ver original", "Translated from {lingua} · see original",
                              "{lingua}から翻訳 · 原文を見る"};

// The objective texts come in pairs, one for the player's team and one for the enemy, chosen by
// the `nosso` flag.
constexpr TextoL kColossoNosso{"Zelvância! Nossos Ecos estão fortalecidos", "Zelvance! Our Echoes are empowered",
                               "ゼルヴァンス！味方のエコーが強化"};
constexpr TextoL kColossoInimigo{"O inimigo despertou a Zelvância", "The enemy unleashed the Zelvance", "敵がゼルヴァンスを得た"};
constexpr TextoL kSentinelaNosso{"Nosso time tomou o Sentinela", "Our team took the Sentinel", "味方が番人を討伐"};
constexpr TextoL kSentinelaInimigo{"O inimigo tomou o Sentinela", "The enemy took the Sentinel", "敵が番人を討伐"};

// Multi-kill banners for 2, 3 and 4 takedowns, then the one for every other count.
constexpr std::array<TextoL, 4> kMulti{{
    {"ABATE DUPLO", "DOUBLE TAKEDOWN", "ダブルキル"},
    {"ABATE TRIPLO", "TRIPLE TAKEDOWN", "トリプルキル"},
    {"ABATE QUÁDRUPLO", "QUADRA TAKEDOWN", "クアドラキル"},
    {"ZELVÂNCIA TOTAL", "TOTAL ZELVANCE", "トータルゼルヴァンス"},
}};

// `tipo` is compared by value and is not an index, so rows may stand in any order and kinds may be
// skipped.
struct NomeUnidade {
  int tipo;
  TextoL nome;
};
// The size must equal the number of rows. A missing row would be filled with kind 0 and an empty
// name, and `nomeUnidade(0)` would then return that empty text instead of the fallback.
constexpr std::array<NomeUnidade, 9> kNomesUnidade{{
    {1, {"Eco de combate", "Melee Echo", "近接エコー"}},
    {2, {"Eco atirador", "Ranged Echo", "遠隔エコー"}},
    {3, {"Eco de cerco", "Siege Echo", "攻城エコー"}},
    {4, {"Torre", "Tower", "タワー"}},
    {5, {"Núcleo", "Core", "コア"}},
    {6, {"Fera da selva", "Jungle beast", "ジャングルの獣"}},
    {7, {"Fera guardiã", "Guardian beast", "守護の獣"}},
    {8, {"Sentinela Prismático", "Prismatic Sentinel", "プリズムの番人"}},
    {9, {"Colosso do Véu", "Veil Colossus", "ヴェールの巨像"}},
}};
// The fallback name for a unit kind found neither here nor under a `Textos` key, such as 10.
constexpr TextoL kAlvo{"Alvo", "Target", "ターゲット"};
// Unit kinds whose name lives under a `Textos` key.
constexpr int kTipoInibidor = 11;
constexpr int kTipoSuperTropa = 12;

// The four sentinel kinds 0..3, as suffixes of their `Textos` keys.
constexpr std::array<std::string_view, 4> kSentinelas{"brasa", "mare", "vendaval", "rocha"};
// One past the last index of `kSentinelas`, so it has to be tested before the clamp, which would
// turn it into 3.
constexpr int kSentinelaAncia = 4;

// `codigo` is the language being named; `nome` is its name as written in each of the three display
// languages.
struct NomeLingua {
  std::string_view codigo;
  TextoL nome;
};
constexpr std::array<NomeLingua, 3> kNomesLingua{{
    {"pt", {"português", "Portuguese", "ポルトガル語"}},
    {"en", {"inglês", "English", "英語"}},
    {"ja", {"japonês", "Japanese", "日本語"}},
}};
constexpr TextoL kOutraLingua{"outro idioma", "another language", "他の言語"};

}  // namespace

// Figures such as the 90 seconds are plain text in each language, not read from the game rules, so
// a change there means editing all three versions. The count of six is also fixed in the class
// declaration.
const std::array<TextoL, 6> TP::tabelaDicas{{
    {"Arraste a habilidade para mirar; solte em CANCELAR para desistir.", "Drag a skill to aim; release on CANCEL to back out.",
     "スキルをドラッグで照準。キャンセルで中止。"},
    {"O último golpe em um Eco rende o ouro inteiro.", "The last hit on an Echo gives the full gold.",
     "エコーへのラストヒットでゴールドを全額獲得。"},
    {"Torres miram em você se você atacar um herói perto delas.", "Towers target you if you attack a hero near them.",
     "タワーの近くでヒーローを攻撃するとタワーに狙われる。"},
    {"Arbustos escondem — até um inimigo chegar bem perto.", "Bushes hide you — until an enemy gets very close.",
     "茂みは姿を隠す——敵が近づくまで。"},
    {"O Colosso do Véu fortalece os seus Ecos por 90 segundos.", "The Veil Colossus empowers your Echoes for 90 seconds.",
     "ヴェールの巨像は90秒間エコーを強化する。"},
    {"Volte para a base (Retorno) para curar e comprar com calma.", "Recall to base to heal and shop calmly.",
     "帰還して回復し、落ち着いて買い物しよう。"},
}};

const std::array<TextoL, 6> TP::tabelaDicasMorte{{
    {"Compre itens enquanto espera renascer.", "Buy items while waiting to respawn.", "復活を待つ間にアイテムを購入しよう。"},
    {"Sentinelas de visão revelam o rio.", "Vision wards reveal the river.", "視界ワードで川を確認しよう。"},
    {"Espere seu time antes de avançar.", "Wait for your team before pushing.", "味方を待ってから前進しよう。"},
    {"Observe o minimapa antes de sair da base.", "Check the minimap before leaving base.", "拠点を出る前にミニマップを確認しよう。"},
    {"Use o Retorno para recuperar vida.", "Recall to recover health.", "帰還して体力を回復しよう。"},
    {"Deixe suas tropas entrarem primeiro na torre.", "Let your minions reach the tower first.",
     "ミニオンを先にタワーへ進ませよう。"},
}};

// Only the language counts, not the region: pt_BR and pt_PT both give "pt", en_US gives "en", and
// fr_FR falls back to "pt".
QString linguaDe(const QLocale& local) {
  const QString codigo = QLocale::languageToCode(local.language());
  if (codigo == QLatin1String("pt") || codigo == QLatin1String("en") || codigo == QLatin1String("ja")) return codigo;
  return QStringLiteral("pt");
}

// A widget without a locale of its own inherits its parent's, so the language normally follows the
// enclosing window.
QString linguaDe(const QWidget* contexto) {
  if (!contexto) return QStringLiteral("pt");
  return linguaDe(contexto->locale());
}

// The language is fixed at this call. A table kept across a locale change goes on giving the old
// language, so take a new one when rebuilding.
TP TP::de(const QWidget* contexto) { return TP(linguaDe(contexto)); }

// The public constructor accepts any code, so the fallback is applied here too. `_lingua` itself
// stays unchanged: a table for "fr" shows Portuguese fixed texts, while `texto205` still passes
// "fr" to `Textos`. The returned views point at literals and stay valid.
QStringView TP::_efetiva() const {
  if (_lingua == QLatin1String("ja")) return u"ja";
  if (_lingua == QLatin1String("en")) return u"en";
  return u"pt";
}

// Every fixed text of the class passes through here, the generated getters included, so this is
// the single place where the language rule takes effect.
QString TP::_t(const TextoL& texto) const {
  const QStringView l = _efetiva();
  return deUtf8(l == u"ja" ? texto.ja : l == u"en" ? texto.en : texto.pt);
}

QStringList TP::dicas() const {
  QStringList r;
  for (const TextoL& d : tabelaDicas) r.push_back(_t(d));
  return r;
}

QStringList TP::dicasMorte() const {
  QStringList r;
  for (const TextoL& d : tabelaDicasMorte) r.push_back(_t(d));
  return r;
}

// `QString::number` adds no thousands separator, so 1200 gives "+1200 ouro" in Portuguese.
QString TP::ouroAbate(int n) const { return Textos::preencher(_t(kOuroAbate), {{"n", QString::number(n)}}); }

QString TP::renderVotos(int a, int b) const {
  return Textos::preencher(_t(kRenderVotos), {{"a", QString::number(a)}, {"b", QString::number(b)}});
}

QString TP::renderConvite(int a, int b) const {
  return Textos::preencher(_t(kRenderConvite), {{"a", QString::number(a)}, {"b", QString::number(b)}});
}

QString TP::afkAviso(int s) const { return Textos::preencher(_t(kAfkAviso), {{"s", QString::number(s)}}); }

// Both parts are inserted as given, so the caller formats the time: "Colosso" and "1:30" give
// "Colosso em 1:30".
QString TP::objEm(const QString& nome, const QString& tempo) const {
  return Textos::preencher(_t(kObjEm), {{"nome", nome}, {"tempo", tempo}});
}

QString TP::objVivo(const QString& nome) const { return Textos::preencher(_t(kObjVivo), {{"nome", nome}}); }

QString TP::abatidoPorNome(const QString& nome) const {
  return Textos::preencher(_t(kAbatidoPorNome), {{"nome", nome}});
}

// The language name is asked for in the effective language, so it matches the sentence around it:
// an English table with "ja" gives "Translated from Japanese · see original".
QString TP::traduzidoDe(QStringView codigo) const {
  return Textos::preencher(_t(kTraduzidoDe), {{"lingua", _nomeLingua(codigo, _efetiva())}});
}

QString TP::colossoTomado(bool nosso) const { return _t(nosso ? kColossoNosso : kColossoInimigo); }

QString TP::sentinelaTomado(bool nosso) const { return _t(nosso ? kSentinelaNosso : kSentinelaInimigo); }

// The index is n - 2, so 3 takes entry 1, "ABATE TRIPLO". The range test comes before the cast,
// since a count of 1 would give -1 and become a huge unsigned index. Counts such as 1 or 5 take
// the last entry.
QString TP::multi(int n) const { return _t(n >= 2 && n <= 4 ? kMulti[static_cast<std::size_t>(n - 2)] : kMulti.back()); }

// Kind 2 reads the key "sentinela205_vendaval". Out-of-range kinds take the nearest end: 7 reads
// the "rocha" key and -1 the "brasa" key.
QString TP::tipoSentinela(int tipo) const {
  if (tipo == kSentinelaAncia) return texto205(QStringLiteral("ancia205"));
  const std::string_view nome = kSentinelas[static_cast<std::size_t>(std::clamp(tipo, 0, 3))];
  return texto205(QStringLiteral("sentinela205_") + deUtf8(nome));
}

// Kinds 11 and 12 are answered from `Textos` before the table is searched; the first row with an
// equal kind wins.
QString TP::nomeUnidade(int tipo) const {
  if (tipo == kTipoInibidor) return texto205(QStringLiteral("inibidor205"));
  if (tipo == kTipoSuperTropa) return texto205(QStringLiteral("super205"));
  for (const NomeUnidade& u : kNomesUnidade)
    if (u.tipo == tipo) return _t(u.nome);
  return _t(kAlvo);
}

QString TP::texto205(const QString& chave, const Textos::Vars& vars) const { return Textos(_lingua).t(chave, vars); }

// The comparison is exact, so "pt" is found but "pt-BR" is named as another language. Being
// static, it takes the display language from `em` alone and builds a temporary table for it.
QString TP::_nomeLingua(QStringView codigo, QStringView em) {
  const TP tabelaEm(em.toString());
  for (const NomeLingua& l : kNomesLingua)
    if (codigo == deUtf8(l.codigo)) return tabelaEm._t(l.nome);
  return tabelaEm._t(kOutraLingua);
}
