/*
 * Turns the API's JSON objects into chat messages and authors, and picks the text a reader sees.
 * Fields are looked up under several spellings, with null treated as absent. Numbers are strict
 * and throw when unusable, while texts, flags and dates fall back to a default. A bad author level
 * therefore rejects the whole message.
 */
#include "src/chat_slim/src/modelos.hpp"

#include <cmath>
#include <limits>

// `_what` is built from `codigo` and `texto`, so it must stay declared after them. It is stored
// because `what()` hands out a pointer into it.
ErroChatSlim::ErroChatSlim(QString codigo_, QString texto_)
    : codigo(std::move(codigo_)), texto(std::move(texto_)), _what(textoCompleto().toStdString()) {}

QString ErroChatSlim::textoCompleto() const {
  return QStringLiteral("ErroChatSlim(") + codigo + QStringLiteral("): ") + texto;
}

namespace {

// The pointer leads into `mapa` and is valid only as long as that object is.
const Json* membro(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return nullptr;
  const auto it = mapa.find(chave);
  if (it == mapa.end() || it->is_null()) return nullptr;
  return &*it;
}

// The first of `chaves` present in `mapa`.
const Json* primeiro(const Json& mapa, std::initializer_list<const char*> chaves) {
  // Null counts as missing but an empty text does not: {"nome": null, "name": "Ana"} gives "Ana",
  // {"nome": "", "name": "Ana"} gives "".
  for (const char* c : chaves)
    if (const Json* v = membro(mapa, c)) return v;
  return nullptr;
}

[[noreturn]] void invalida(const char* campo, const char* motivo) {
  throw ErroChatSlim(QStringLiteral("fala_invalida"),
                     QStringLiteral("chat message field \"%1\" %2").arg(QLatin1String(campo), QLatin1String(motivo)));
}

// A whole number of a message object, truncated toward zero; none when absent. A value that is
// not a number, not finite or outside [minimo, maximo] fails the decoding.
std::optional<std::int64_t> inteiro(const Json* v, const char* campo, double minimo, double maximo) {
  if (!v) return std::nullopt;
  if (v->is_number_integer() && !v->is_number_unsigned()) {
    const auto i = v->get<std::int64_t>();
    if (static_cast<double>(i) < minimo || static_cast<double>(i) > maximo) invalida(campo, "is out of range");
    return i;
  }
  if (v->is_number_unsigned()) {
    const auto u = v->get<std::uint64_t>();
    // As a double, 2^63 - 1 rounds up to 2^63, so an id of 2^63 passes the first test; the integer
    // comparison stops it.
    if (static_cast<double>(u) > maximo || u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      invalida(campo, "is out of range");
    return static_cast<std::int64_t>(u);
  }
  if (!v->is_number()) invalida(campo, "is not a number");
  // 12.9 becomes 12 and -12.9 becomes -12. NaN and infinity pass through `trunc` and are caught
  // next.
  const double d = std::trunc(v->get<double>());
  if (!std::isfinite(d)) invalida(campo, "is not finite");
  // 2^63 itself does not fit: the upper bound is exclusive for the 64-bit range.
  if (d < minimo || d > maximo || d >= 9223372036854775808.0) invalida(campo, "is out of range");
  return static_cast<std::int64_t>(d);
}

QDateTime data(const Json* v) {
  const QString s = modelos::_textoDe(v);
  QDateTime d = QDateTime::fromString(s, Qt::ISODateWithMs);
  if (!d.isValid()) d = QDateTime::fromString(s, Qt::ISODate);
  // A missing or unreadable date becomes the moment of decoding.
  return d.isValid() ? d.toLocalTime() : QDateTime::currentDateTime();
}

}  // namespace

namespace modelos {

std::optional<QString> _textoOuNulo(const Json* valor) {
  if (!valor || valor->is_null()) return std::nullopt;
  QString t = _textoDe(valor).trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

QString _textoDe(const Json* valor) {
  if (!valor) return {};
  if (valor->is_string()) return QString::fromStdString(valor->get<std::string>());
  // The unsigned test comes first because the integer test also accepts unsigned values, and those
  // above the signed range would be misread.
  if (valor->is_number_unsigned()) return QString::number(valor->get<std::uint64_t>());
  if (valor->is_number_integer()) return QString::number(valor->get<std::int64_t>());
  if (valor->is_number_float()) {
    const double d = valor->get<double>();
    // A whole float such as 12.0 takes the integer route and gives "12".
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9007199254740992.0)
      return QString::number(static_cast<std::int64_t>(d));
    return std::isfinite(d) ? QString::number(d, 'g', 17) : QString();
  }
  if (valor->is_boolean()) return valor->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
  return {};
}

}  // namespace modelos

AutorChat AutorChat::doJson(const Json& mapa) {
  AutorChat a;
  a.id = modelos::_textoDe(membro(mapa, "id"));
  a.nome = modelos::_textoDe(primeiro(mapa, {"nome", "name"}));
  a.fotoUrl = modelos::_textoOuNulo(primeiro(mapa, {"fotoUrl", "foto_url", "foto"}));
  const double minInt = std::numeric_limits<int>::min(), maxInt = std::numeric_limits<int>::max();
  // `inteiro` returns none only for a null pointer, so the dereference has a value here, and the
  // int bounds keep the cast lossless. "level" is read only when "nivel" is absent.
  if (const Json* n = membro(mapa, "nivel"))
    a.nivel = static_cast<int>(*inteiro(n, "nivel", minInt, maxInt));
  else if (const Json* l = membro(mapa, "level"))
    a.nivel = static_cast<int>(*inteiro(l, "level", minInt, maxInt));
  return a;
}

FalaRef FalaChat::doJson(const Json& mapa, const QString& canal) {
  auto f = std::make_shared<FalaChat>();
  if (const Json* autor = primeiro(mapa, {"autor", "author"}); autor && autor->is_object()) {
    f->autor = AutorChat::doJson(*autor);
  } else {
    // Also reached when the author is present but not an object; the author's id then stays empty.
    f->autor.nome = modelos::_textoDe(membro(mapa, "nome"));
  }
  f->id = inteiro(membro(mapa, "id"), "id", -9223372036854775808.0, 9223372036854775807.0).value_or(0);
  f->texto = modelos::_textoDe(primeiro(mapa, {"texto", "text"}));
  f->criadoEm = data(primeiro(mapa, {"criadoEm", "criado_em", "createdAt"}));
  f->idioma = modelos::_textoOuNulo(primeiro(mapa, {"idioma", "lang"}));
  if (const Json* t = primeiro(mapa, {"traducoes", "translations"}); t && t->is_object()) {
    // A null translation is stored as an empty text, which `textoPara` treats as missing.
    for (auto it = t->begin(); it != t->end(); ++it)
      f->traducoes.insert(QString::fromStdString(it.key()), modelos::_textoDe(&it.value()));
  }
  const auto verdade = [&](const char* chave) {
    const Json* v = membro(mapa, chave);
    // Only a JSON true counts; 1 or "true" leaves the flag off.
    return v && v->is_boolean() && v->get<bool>();
  };
  f->sistema = verdade("sistema") || verdade("system");
  f->removida = verdade("removida");
  f->canal = canal;
  return f;
}

std::pair<QString, bool> FalaChat::textoPara(const QString& leitor, bool traduzir) const {
  // Languages are compared exactly: a "pt" message is still looked up for a "pt-BR" reader.
  if (!traduzir || !idioma || *idioma == QLatin1String("und") || *idioma == leitor) return {texto, false};
  const auto it = traducoes.constFind(leitor);
  if (it == traducoes.constEnd() || it->trimmed().isEmpty() || *it == texto) return {texto, false};
  return {*it, true};
}
