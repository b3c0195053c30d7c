/*
 * Turns a text key into the visible text for a language, and formats numbers, durations and
 * placeholders. `t` asks the registered language manager first and falls back to the built-in
 * table, then to the key itself; `preencher` puts the values in last. The table is built once, on
 * first use: `_tabelaBase` joins the three data parts and `tabela` adds the "_online" copies. The
 * manager is one process-wide pointer, so registering it affects every `Textos`.
 */
#include "src/l10n/textos.hpp"

#include "src/l10n/i18n_central.hpp"
#include "src/l10n/tabela_base.hpp"

#include <QLocale>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace l10n {

// Gives a pointer into the triple, or null for a language without a column, which `t` answers with
// the English text.
const QString* TextoTriplo::em(QStringView idioma) const {
  if (idioma == u"pt") return &pt;
  if (idioma == u"en") return &en;
  if (idioma == u"ja") return &ja;
  return nullptr;
}

void TabelaTextos::por(const QString& chave, TextoTriplo textos) {
  if (const auto it = _indice.constFind(chave); it != _indice.cend()) {
    _entradas[*it].textos = std::move(textos);
    return;
  }
  // Stores the position before the push, when the size equals the new entry's index; positions
  // stay valid as `_entradas` grows.
  _indice.insert(chave, _entradas.size());
  _entradas.push_back({chave, std::move(textos)});
}

const TextoTriplo* TabelaTextos::achar(const QString& chave) const {
  const auto it = _indice.constFind(chave);
  return it == _indice.cend() ? nullptr : &_entradas[*it].textos;
}

}  // namespace l10n

namespace {

// Not owned: the manager must stay alive while it is registered, since `t` reads it on each call.
const I18nCentral* centralRegistrada = nullptr;

QString deUtf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

bool caractereDeNome(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

const QString* valorDe(const Textos::Vars& vars, QStringView nome) {
  for (const auto& [n, v] : vars)
    if (n == nome) return &v;
  return nullptr;
}

// Index 0 is the automatic profile, so low quality is index 1; `chavePerfilGrafico` also falls
// back to index 0 for a value out of range.
constexpr std::array<std::string_view, 6> chavesPerfilGrafico{
    "qualidade_3", "qualidade_0", "qualidade_1", "qualidade_2", "graf_ultra", "graf_personalizado",
};

}  // namespace

Textos Textos::de(const QLocale& local) {
  if (local.language() == QLocale::C || local.language() == QLocale::AnyLanguage) return Textos(QStringLiteral("en"));
  return Textos(I18nCentral::normalizar(local.bcp47Name()));
}

Textos Textos::de(const QWidget* contexto) {
  if (!contexto) return Textos(QStringLiteral("en"));
  return de(contexto->locale());
}

const l10n::TabelaTextos& Textos::_tabelaBase() {
  static const l10n::TabelaTextos base = [] {
    l10n::TabelaTextos t;
    for (const auto parte : {l10n::tabelaBaseParte1, l10n::tabelaBaseParte2, l10n::tabelaBaseParte3})
      for (const l10n::LinhaTexto& linha : parte) t.por(deUtf8(linha.chave), {deUtf8(linha.pt), deUtf8(linha.en), deUtf8(linha.ja)});
    return t;
  }();
  return base;
}

const l10n::TabelaTextos& Textos::tabela() {
  static const l10n::TabelaTextos completa = [] {
    l10n::TabelaTextos t = _tabelaBase();
    for (const std::string_view k : chavesOnline) {
      const QString chave = deUtf8(k);
      // The copy serves the manager, which is asked for "_online" keys; `t` still searches this
      // table by the plain key.
      if (const l10n::TextoTriplo* textos = _tabelaBase().achar(chave)) t.por(chave + QStringLiteral("_online"), *textos);
    }
    return t;
  }();
  return completa;
}

void Textos::registrarCentral(const I18nCentral* central) { centralRegistrada = central; }

const I18nCentral* Textos::central() { return centralRegistrada; }

QString Textos::chaveNaCentral(const QString& chave) {
  for (const std::string_view k : chavesOnline)
    if (chave == QLatin1String(k.data(), static_cast<qsizetype>(k.size()))) return chave + QStringLiteral("_online");
  return chave;
}

QString Textos::t(const QString& chave, const Vars& vars) const {
  QString texto;
  bool achou = false;
  if (centralRegistrada) {
    const QString busca = chaveNaCentral(chave);
    QString resposta = centralRegistrada->texto(busca, _idioma);
    // The manager returns the key itself when it has no text, so an equal answer means not found.
    if (resposta != busca) {
      texto = std::move(resposta);
      achou = true;
    }
  }
  if (!achou) {
    if (const l10n::TextoTriplo* textos = tabela().achar(chave)) {
      const QString* noIdioma = textos->em(_idioma);
      texto = noIdioma ? *noIdioma : textos->en;
    } else {
      texto = chave;
    }
  }
  return vars.empty() ? texto : preencher(texto, vars);
}

QString Textos::erro(const QString& codigo) const {
  const QString chave = QStringLiteral("e_") + codigo;
  return t(tabela().contem(chave) ? chave : QStringLiteral("e_generico"));
}

bool Textos::tem(const QString& chave) { return tabela().contem(chave); }

QString Textos::n(double valor) const {
  const double inteiro = std::isfinite(valor) ? std::round(valor) : 0.0;  // std::round: halves away from zero
  const QString digitos = QString::number(std::fabs(inteiro), 'f', 0);
  const QChar separador = _idioma == u"pt" ? u'.' : u',';
  QString r;
  r.reserve(digitos.size() + digitos.size() / 3 + 1);
  // Tested after rounding: -0.4 becomes negative zero, which is not below 0, so it shows "0"
  // without a minus.
  if (inteiro < 0) r += u'-';
  for (qsizetype i = 0; i < digitos.size(); ++i) {
    // A separator goes where the digits left are a multiple of three: for "1234" that is at i=1,
    // giving "1.234" in Portuguese.
    if (i > 0 && (digitos.size() - i) % 3 == 0) r += separador;
    r += digitos[i];
  }
  return r;
}

QString Textos::duracao(double segundos) {
  // NaN is replaced first, because the clamp would let it through to the int cast, where it is
  // undefined. 75.6 s rounds to 76 and shows as "1:16"; the top, 359999 s, shows as "5999:59".
  const double arredondado = std::isnan(segundos) ? 0.0 : std::clamp(std::round(segundos), 0.0, 359999.0);
  const auto total = static_cast<int>(arredondado);
  return QString::number(total / 60) + u':' + QStringLiteral("%1").arg(total % 60, 2, 10, QChar(u'0'));
}

std::string_view Textos::chavePerfilGrafico(int indice) {
  if (indice < 0 || indice >= static_cast<int>(chavesPerfilGrafico.size())) return chavesPerfilGrafico[0];
  return chavesPerfilGrafico[static_cast<std::size_t>(indice)];
}

// Works in a single pass, so braces inside an inserted value are never filled in turn.
QString Textos::preencher(QStringView modelo, const Vars& vars) {
  QString r;
  r.reserve(modelo.size());
  qsizetype i = 0;
  while (i < modelo.size()) {
    const qsizetype abre = modelo.indexOf(u'{', i);
    if (abre < 0) break;
    r += modelo.sliced(i, abre - i);
    const qsizetype fecha = modelo.indexOf(u'}', abre + 1);
    if (fecha < 0) {
      i = abre;
      break;
    }
    if (const QString* valor = valorDe(vars, modelo.sliced(abre + 1, fecha - abre - 1))) {
      r += *valor;
      i = fecha + 1;
    } else {
      // Not a name of `vars`: keep the brace and go on right after it, so "{{x}" still fills "{x}".
      r += u'{';
      i = abre + 1;
    }
  }
  r += modelo.sliced(i);
  return r;
}

// The set ignores order and repeats, so a translation may move its placeholders: "{a} de {b}" and
// "{b}/{a}" both give a and b. "{}" and "{a b}" do not count as placeholders.
QSet<QString> Textos::marcadores(QStringView texto) {
  QSet<QString> nomes;
  for (qsizetype i = texto.indexOf(u'{'); i >= 0; i = texto.indexOf(u'{', i + 1)) {
    qsizetype j = i + 1;
    while (j < texto.size() && caractereDeNome(texto[j])) ++j;
    if (j > i + 1 && j < texto.size() && texto[j] == u'}') nomes.insert(texto.sliced(i + 1, j - i - 1).toString());
  }
  return nomes;
}
