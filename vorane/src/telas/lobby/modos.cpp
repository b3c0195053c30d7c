/*
 * Builds the short mode texts for a language and reads a JSON number as an int. These are free
 * functions without shared state: `nomeModo` and `regrasEvento` get their words through the two
 * `local` overloads, and `deVista` turns the game data's string views into QString.
 */
#include "src/telas/lobby/modos.hpp"

#include "dados/arenas.hpp"

#include <QStringList>

#include <cmath>
#include <limits>

namespace {

// A string_view need not end in a zero byte, so the length goes along with the pointer.
QString deVista(std::string_view v) { return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())); }

}  // namespace

QString modos::formatoModo(const QString& modo) {
  if (modo == QLatin1String("ponte") || modo == QLatin1String("gelo") || modo == QLatin1String("captura"))
    return QStringLiteral("3v3");
  if (modo == QLatin1String("treino")) return QStringLiteral("1v1–5v5");
  return QStringLiteral("5v5");
}

QString modos::nomeModo(const QString& modo, const QString& lingua) {
  const QByteArray id = modo.toUtf8();
  return local(lingua, arenas::modoPorId(std::string_view(id.constData(), static_cast<size_t>(id.size()))).nome);
}

QString modos::regrasEvento(const Balanceamento& b, const QString& lingua) {
  struct Regra {
    double valor;
    const char* pt;
    const char* en;
    const char* ja;
  };
  const Regra regras[] = {
      {b.eventoOuro, "Ouro", "Gold", "ゴールド"},
      {b.eventoXp, "XP", "XP", "経験値"},
      {b.eventoVida, "Estruturas", "Structures", "建造物"},
      {b.eventoRecarga, "Recarga", "Cooldown", "再使用時間"},
  };
  QStringList partes;
  for (const Regra& r : regras) {
    if (r.valor == 1.0) continue;
    // std::round rounds halves away from zero.
    const long long n = std::llround(std::abs(r.valor - 1.0) * 100.0);
    // A factor of 0.8 gives |0.8 − 1| · 100 = 19.99…, which rounds to 20 and reads "−20%"; cutting
    // the decimals would show 19.
    const QString sinal = r.valor > 1.0 ? QStringLiteral("+") : QStringLiteral("−");
    partes << local(lingua, r.pt, r.en, r.ja) + QLatin1Char(' ') + sinal + QString::number(n) + QLatin1Char('%');
  }
  return partes.join(QStringLiteral(" · "));
}

QString modos::local(const QString& lingua, const char* pt, const char* en, const char* ja) {
  if (lingua == QLatin1String("ja")) return QString::fromUtf8(ja);
  if (lingua == QLatin1String("en")) return QString::fromUtf8(en);
  return QString::fromUtf8(pt);
}

QString modos::local(const QString& lingua, const TextoL& texto) {
  if (lingua == QLatin1String("ja")) return deVista(texto.ja);
  if (lingua == QLatin1String("en")) return deVista(texto.en);
  return deVista(texto.pt);
}

std::optional<int> modos::inteiroDe(const Json& valor) {
  // The unsigned check must come first: nlohmann's `is_number_integer` also accepts unsigned
  // values, and one above the int64 range would turn negative in the read below.
  if (valor.is_number_unsigned()) {
    const auto u = valor.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(u);
  }
  if (valor.is_number_integer()) {
    const auto i = valor.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(i);
  }
  if (!valor.is_number_float()) return std::nullopt;
  const double d = valor.get<double>();
  // The cast truncates toward zero, so 2147483647.9 still fits and 2147483648.0 does not. Casting
  // a double outside the range of int is undefined, hence the test before it.
  if (!std::isfinite(d) || d <= static_cast<double>(std::numeric_limits<int>::min()) - 1 ||
      d >= static_cast<double>(std::numeric_limits<int>::max()) + 1)
    return std::nullopt;
  return static_cast<int>(d);
}
