/*
 * Converts match records from and to the server's JSON. Incoming fields pass through one text
 * reader that turns unusable values into none, which refuses the record for a required field and
 * keeps the default for an optional one.
 */
#include "src/partida/registros.hpp"

namespace {

// A record field as text: texts as they are, numbers in decimal; none for anything that
// cannot name a match, an address or a ticket (absent, null, empty, true/false, lists, maps).
std::optional<QString> campoTexto(const Json& mapa, const char* chave) {
  const auto it = mapa.find(chave);
  if (it == mapa.end()) return std::nullopt;
  if (it->is_string()) {
    QString s = QString::fromStdString(it->get<std::string>());
    if (s.isEmpty()) return std::nullopt;
    return s;
  }
  // The number 42 becomes "42", so a numeric id and its text form compare equal.
  if (it->is_number()) return QString::fromStdString(it->dump());
  return std::nullopt;
}

}  // namespace

std::optional<PartidaPronta> PartidaPronta::deJson(const Json& mapa) {
  if (!mapa.is_object()) return std::nullopt;
  auto id = campoTexto(mapa, "id");
  auto ws = campoTexto(mapa, "ws");
  auto ingresso = campoTexto(mapa, "ingresso");
  if (!id || !ws || !ingresso) return std::nullopt;
  PartidaPronta p;
  p.id = std::move(*id);
  p.ws = std::move(*ws);
  p.ingresso = std::move(*ingresso);
  if (auto modo = campoTexto(mapa, "modo")) p.modo = std::move(*modo);
  if (auto arena = campoTexto(mapa, "arena")) p.arena = std::move(*arena);
  return p;
}

// Looser than `deJson`: an empty text stays empty and other types give their JSON text, so a
// refused record still yields something to compare.
QString PartidaPronta::idDe(const Json& mapa) {
  if (!mapa.is_object()) return QStringLiteral("null");
  const auto it = mapa.find("id");
  if (it == mapa.end() || it->is_null()) return QStringLiteral("null");
  return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
}

// An `objetivo` other than "captura", the default "treino" included, goes out as "nucleo". `nome`
// and `balanceamento` are not sent.
Json TreinoConfig::paraServidor() const {
  Json m = {
      {"arena", arena.toStdString()},
      {"objetivo", objetivo == QLatin1String("captura") ? "captura" : "nucleo"},
      {"por_time", porTime},
      {"dificuldade", dificuldade},
      {"heroi", heroi.toStdString()},
      {"laboratorio", true},
  };
  if (!bots) m["bots"] = false;
  return m;
}
