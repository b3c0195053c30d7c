/*
 * Reads the settled match result out of untrusted-shape JSON and builds the end-of-match art
 * paths. Every typed reader looks its member up through one helper and falls back to none, a
 * default or an empty container on a wrong type; only a malformed result document throws. The team
 * functions build on these readers: `times` fixes the team numbering, and `_meuTime` and
 * `humanosDoResultado` both use its indexes.
 */
#include "src/partida/resultado_documento.hpp"

#include "src/api.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/leitura_servidor.hpp"
#include "src/estado/texto_servidor.hpp"

#include <climits>
#include <cmath>

namespace resultado {

namespace {

// The pointer refers into `m`, so it must not outlive it. A member holding JSON null still gives a
// non-null pointer, which is why some callers test `is_null` as well.
const Json* membro(const Json& m, const char* chave) {
  if (!m.is_object()) return nullptr;
  const auto it = m.find(chave);
  return it == m.end() ? nullptr : &*it;
}

// A number with its fraction dropped, within [minimo, maximo]; compared as a double before any
// conversion, so a value outside the range is never converted.
std::optional<int> comoInteiro(const Json* v, int minimo = INT_MIN, int maximo = INT_MAX) {
  if (!v || !v->is_number()) return std::nullopt;
  if (v->is_number_integer()) {
    const auto n = leitura::inteiro(*v, minimo, maximo);
    return n ? std::optional<int>(static_cast<int>(*n)) : std::nullopt;
  }
  // Truncation comes before the range check, so for a range starting at 0 a value of -0.5 is
  // accepted as 0, while -1.2 becomes -1 and is refused.
  const double d = std::trunc(v->get<double>());
  if (!std::isfinite(d) || d < static_cast<double>(minimo) || d > static_cast<double>(maximo)) return std::nullopt;
  return static_cast<int>(d);
}

}  // namespace

RespostaResultado lerResposta(const Json& resposta) {
  RespostaResultado r;
  r.estado = texto(resposta, "estado");
  r.contaReiniciada = verdadeiro(resposta, "contaReiniciada");
  if (r.estado == QLatin1String("pronto")) {
    if (const Json* doc = membro(resposta, "resultado"); doc && !doc->is_null()) {
      // Throwing keeps a malformed document apart from an absent or null one, which leaves
      // `resultado` empty with the state still "pronto".
      if (!doc->is_object()) throw ApiErro(QStringLiteral("resultado_invalido"), 200);
      r.resultado = *doc;
    }
  }
  return r;
}

std::optional<int> inteiro(const Json& m, const char* chave) { return comoInteiro(membro(m, chave)); }

int inteiro(const Json& m, const char* chave, int padrao) { return inteiro(m, chave).value_or(padrao); }

std::optional<int> inteiro(const Json& m, const char* chave, int minimo, int maximo) {
  return comoInteiro(membro(m, chave), minimo, maximo);
}

int contagem(const Json& m, const char* chave, int padrao) { return comoInteiro(membro(m, chave), 0, INT_MAX).value_or(padrao); }

// The fraction is dropped here too: 1.9 reads as team 1, and 2 is none.
std::optional<int> indiceTime(const Json& m, const char* chave) { return comoInteiro(membro(m, chave), 0, 1); }

double real(const Json& m, const char* chave, double padrao) {
  const Json* v = membro(m, chave);
  if (!v || !v->is_number()) return padrao;
  const double d = v->get<double>();
  return std::isfinite(d) ? d : padrao;
}

double real(const Json& m, const char* chave, double padrao, double minimo, double maximo) {
  return leitura::real(m, chave, minimo, maximo).value_or(padrao);
}

bool verdadeiro(const Json& m, const char* chave) {
  const Json* v = membro(m, chave);
  return v && v->is_boolean() && v->get<bool>();
}

QString texto(const Json& m, const char* chave, const QString& padrao) {
  const Json* v = membro(m, chave);
  // Lists and maps are refused before the conversion, so `textoServidor` only gets scalars.
  if (!v || v->is_null() || v->is_structured()) return padrao;
  return textoServidor(*v);
}

Json mapa(const Json& m, const char* chave) {
  const Json* v = membro(m, chave);
  return v && v->is_object() ? *v : Json::object();
}

std::vector<Json> mapas(const Json& m, const char* chave) {
  std::vector<Json> saida;
  const Json* v = membro(m, chave);
  if (!v || !v->is_array()) return saida;
  // The limit applies before the map filter, so skipped entries use up places: 30 non-maps among
  // the first 100 leave at most 70.
  for (const Json& e : leitura::limitar(*v, kMaxMapas, chave))
    if (e.is_object()) saida.push_back(e);
  return saida;
}

std::optional<std::array<int, 2>> placar(const Json& resultado) {
  const Json* v = membro(resultado, "placar");
  if (!v || !v->is_array() || v->size() != 2) return std::nullopt;
  const auto a = comoInteiro(&(*v)[0], 0, INT_MAX);
  const auto b = comoInteiro(&(*v)[1], 0, INT_MAX);
  // One bad half drops the whole score: [12, 9.7] reads as 12 and 9, but [3, -1] gives none.
  if (!a || !b) return std::nullopt;
  return std::array<int, 2>{*a, *b};
}

std::vector<std::vector<Json>> times(const Json& resultado) {
  std::vector<std::vector<Json>> saida;
  const Json* v = membro(resultado, "times");
  if (!v || !v->is_array()) return saida;
  for (const Json& time : *v) {
    // A skipped entry takes no team number: in [null, A, B], A becomes team 0 and B team 1.
    if (!time.is_array()) continue;
    std::vector<Json> linhas;
    for (const Json& linha : leitura::limitar(time, kMaxLinhasTime, "resultado.times"))
      if (linha.is_object()) linhas.push_back(linha);
    // A list without usable rows is still added, so an empty team 0 does not shift team 1 down.
    saida.push_back(std::move(linhas));
    // Only 0 and 1 are teams: a third list is nobody's.
    if (saida.size() == 2) break;
  }
  return saida;
}

int _meuTime(const Json& r) {
  // A valid "eu_time" wins without looking at the rows. Otherwise, with "eu_slot" 7 and team slots
  // {3, 4} and {7, 8}, the search returns 1.
  if (const auto t = indiceTime(r, "eu_time")) return *t;
  const std::optional<int> eu = inteiro(r, "eu_slot");
  const auto lista = times(r);
  for (size_t i = 0; i < lista.size(); ++i)
    for (const Json& linha : lista[i])
      if (mesmoSlot(inteiro(linha, "slot"), eu)) return static_cast<int>(i);
  return 0;
}

std::vector<Json> humanosDoResultado(const Json& r) {
  std::vector<Json> saida;
  const std::optional<int> eu = inteiro(r, "eu_slot");
  const auto lista = times(r);
  for (size_t i = 0; i < lista.size(); ++i)
    for (const Json& linha : lista[i]) {
      if (!verdadeiro(linha, "humano")) continue;
      if (mesmoSlot(inteiro(linha, "slot"), eu)) continue;
      Json copia = linha;
      // Overwrites a "time" the row may already carry, so the value uses the same numbering as
      // `_meuTime` and the two can be compared to tell allies from opponents.
      copia["time"] = static_cast<int>(i);
      saida.push_back(std::move(copia));
    }
  return saida;
}

}  // namespace resultado

QString ArteFim::fundo(bool vitoria) {
  return QStringLiteral("assets/art/ui/fim/fundo_placar_") + (vitoria ? QStringLiteral("vitoria") : QStringLiteral("derrota")) +
         QStringLiteral(".webp");
}

std::optional<QString> ArteFim::selo(const QString& nome) {
  // The name goes straight into a path, so it is checked before being joined.
  if (!Arte::idValido(nome)) return std::nullopt;
  return QStringLiteral("assets/art/ui/fim/") + nome + QStringLiteral(".webp");
}

// Gives a name, not a path: "S" becomes "nota_s", which `selo` can turn into the file path. A
// grade such as "A+" is not a plain id and gives none.
std::optional<QString> ArteFim::nota(const QString& letra) {
  const QString minuscula = letra.toLower();
  if (!Arte::idValido(minuscula)) return std::nullopt;
  return QStringLiteral("nota_") + minuscula;
}
