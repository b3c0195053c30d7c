// The settled result of a match as the game API sends it, and the readers every end-of-match
// screen shares: the answer of "/partidas/<id>/resultado", typed reads of the result document and
// its player rows (each with its fixed default), the player's team, the other human players, and
// the end-of-match art paths.
//
//   const auto r = resultado::lerResposta(json);         // throws when "resultado" is not a map
//   if (r.estado == "pronto" && r.resultado) {
//     const int time = resultado::_meuTime(*r.resultado);
//     const auto outros = resultado::humanosDoResultado(*r.resultado);  // copies with "time"
//   }
#pragma once

#include "base.hpp"

#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace resultado {

// The answer of "/partidas/<id>/resultado".
struct RespostaResultado {
  QString estado;                    // "pronto", "cancelada", anything else: not settled yet
  std::optional<Json> resultado;     // the document; read only with "pronto"
  bool contaReiniciada = false;      // a fair-play decision reset the account
};

// Reads the answer. "resultado" is read only when "estado" is "pronto"; a present value that is
// not a map throws `ApiErro` "resultado_invalido". An answer that is not a map counts as empty.
RespostaResultado lerResposta(const Json& resposta);

// ---- Reading a document or a row (a value of the wrong type counts as absent) ----

// The member as an integer: a finite number with its fraction dropped, within the int range.
std::optional<int> inteiro(const Json& mapa, const char* chave);
int inteiro(const Json& mapa, const char* chave, int padrao);
// The same within [minimo, maximo]; a value outside it is absent.
std::optional<int> inteiro(const Json& mapa, const char* chave, int minimo, int maximo);
// A count, amount or level (0 .. 2^31-1, fraction dropped); `padrao` when absent or outside.
int contagem(const Json& mapa, const char* chave, int padrao);
// A team index: 0 or 1; any other value is absent.
std::optional<int> indiceTime(const Json& mapa, const char* chave);
// The member as a number, not truncated; `padrao` unless it is a finite number.
double real(const Json& mapa, const char* chave, double padrao);
// The same within [minimo, maximo]; `padrao` outside it.
double real(const Json& mapa, const char* chave, double padrao, double minimo, double maximo);

// The longest match the result of which is shown (a day); a longer "duracao_s" is absent.
inline constexpr double kMaxDuracaoS = 86400.0;
// The highest hero level shown; a row's "nivel" outside 1 .. kMaxNivel is not shown.
inline constexpr int kMaxNivel = 999;
// Rows read per team; a real match has far fewer.
inline constexpr std::size_t kMaxLinhasTime = 50;
// True only for the boolean true.
bool verdadeiro(const Json& mapa, const char* chave);
// The member as text: a text as it is, other scalars by the server-text rule; `padrao` when
// absent, null or not a scalar.
QString texto(const Json& mapa, const char* chave, const QString& padrao = {});
// The member when it is a map, else an empty map.
Json mapa(const Json& mapa, const char* chave);
// The member's entries that are maps, of its first `kMaxMapas` entries (a member that is not a
// list gives none).
inline constexpr std::size_t kMaxMapas = 100;
std::vector<Json> mapas(const Json& mapa, const char* chave);
// "placar" when it is a list of exactly two counts (as integers, never negative), else none.
std::optional<std::array<int, 2>> placar(const Json& resultado);
// "times": the first two entries that are lists (the teams 0 and 1), each with only its map
// entries, at most `kMaxLinhasTime` of them.
std::vector<std::vector<Json>> times(const Json& resultado);

// Two optional slots compare equal when both are missing.
inline bool mesmoSlot(const std::optional<int>& a, const std::optional<int>& b) { return a == b; }

// The player's team index: "eu_time" when it is 0 or 1, else the first team holding a row
// whose "slot" equals "eu_slot" (two missing values count as equal), else 0.
int _meuTime(const Json& resultado);

// The human players other than the player ("humano" true, "slot" not equal to "eu_slot"), in
// team and row order, each a copy with "time" set to its team index. The document is unchanged.
std::vector<Json> humanosDoResultado(const Json& resultado);

}  // namespace resultado

// The end-of-match art paths.
struct ArteFim {
  ArteFim() = delete;
  // "assets/art/ui/fim/fundo_placar_vitoria.webp" or "..._derrota.webp".
  static QString fundo(bool vitoria);
  // "assets/art/ui/fim/<nome>.webp"; none unless the name is a plain id (letters, digits, "_").
  static std::optional<QString> selo(const QString& nome);
  // The art name of a grade letter, "nota_" + the letter in lower case; none unless the letter
  // is a plain id once lowered.
  static std::optional<QString> nota(const QString& letra);
};
