/*
 * Turns a balance document into a set of in-range numbers and back. An absent, non-numeric or
 * out-of-range plain field falls back to its default, while a bad fine-tuning entry is dropped.
 * One table drives both reading and writing of the plain fields. The fine-tuning entries live in
 * AjustesCombate, are read only when the document has a valid revision, and are reached through
 * the getters at the end, which supply a fallback for an absent key.
 */
#include "balanceamento.hpp"

#include <array>
#include <cmath>

namespace {

// One plain field: its key, default, inclusive bounds and target member. Each default in the table
// lies within its own bounds, so a value produced by deJson passes the same check when read again.
struct Campo {
  const char* chave;
  double padrao;
  double minimo;
  double maximo;
  double Balanceamento::*real;  // null for "captura_nivel_inicial", the one integer field
};

// Document order; the writer uses the same order.
constexpr std::array<Campo, 24> kCampos{{
    {"evento_ouro", 1, 0.7, 1.5, &Balanceamento::eventoOuro},
    {"evento_xp", 1, 0.7, 1.5, &Balanceamento::eventoXp},
    {"evento_vida", 1, 0.8, 1.3, &Balanceamento::eventoVida},
    {"evento_recarga", 1, 0.7, 1.3, &Balanceamento::eventoRecarga},
    {"ouro", 1, 0.5, 2, &Balanceamento::ouro},
    {"xp", 1, 0.5, 2, &Balanceamento::xp},
    {"vida_estrutura", 1, 0.65, 1.5, &Balanceamento::vidaEstrutura},
    {"dano_torre", 1, 0.7, 1.5, &Balanceamento::danoTorre},
    {"renascimento_base", 5, 3, 12, &Balanceamento::renascimentoBase},
    {"renascimento_nivel", 1.8, 1, 3, &Balanceamento::renascimentoNivel},
    {"renascimento_teto", 48, 25, 55, &Balanceamento::renascimentoTeto},
    {"fortificacao", 240, 60, 300, &Balanceamento::fortificacao},
    {"onda_intervalo", 30, 20, 40, &Balanceamento::ondaIntervalo},
    {"captura_alvo", 480, 120, 600, &Balanceamento::capturaAlvo},
    {"captura_tempo", 720, 300, 900, &Balanceamento::capturaTempo},
    {"captura_ouro_inicial", 1200, 300, 3000, &Balanceamento::capturaOuroInicial},
    {"captura_nivel_inicial", 3, 1, 6, nullptr},
    {"captura_xp_passiva", 6, 1, 10, &Balanceamento::capturaXpPassiva},
    {"skill_recarga", 1, 0.7, 1.3, &Balanceamento::skillRecarga},
    {"custo_itens", 1, 0.75, 1.25, &Balanceamento::custoItens},
    {"lucidez_duracao", 45, 15, 90, &Balanceamento::lucidezDuracao},
    {"lucidez_velocidade", 0.06, 0, 0.12, &Balanceamento::lucidezVelocidade},
    {"vigilia_duracao", 40, 15, 90, &Balanceamento::vigiliaDuracao},
    {"vigilia_regen", 0.003, 0, 0.008, &Balanceamento::vigiliaRegen},
}};

// A finite JSON number (booleans are not numbers here).
std::optional<double> numeroFinito(const Json& v) {
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

bool inteiroExato(double v) { return v == std::round(v); }

bool caractereDeId(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

// True when `chave` is prefixo + 1..32 id characters + sufixo; the id is returned in `id`.
bool casaPadrao(std::string_view chave, std::string_view prefixo, std::string_view sufixo, std::string_view* id = nullptr) {
  // The prefix and the suffix may not share characters: "campeao_vida" starts with "campeao_" and
  // ends with "_vida", but its 12 characters fall short of 14. Without this check the length of
  // the middle would wrap below zero.
  if (chave.size() < prefixo.size() + sufixo.size() + 1) return false;
  if (!chave.starts_with(prefixo) || !chave.ends_with(sufixo)) return false;
  const std::string_view meio = chave.substr(prefixo.size(), chave.size() - prefixo.size() - sufixo.size());
  if (meio.size() > 32) return false;
  for (char c : meio)
    if (!caractereDeId(c)) return false;
  if (id) *id = meio;
  return true;
}

// Accepts "ia_1_reacao" to "ia_3_reacao". The size of 11 is tested first, so index 3 exists.
bool chaveReacaoIa(std::string_view chave) {
  return chave.size() == 11 && chave.starts_with("ia_") && chave.ends_with("_reacao") && chave[3] >= '1' && chave[3] <= '3';
}

// The parts are peeled off in turn: "chefe_colosso_dano" leaves "colosso_dano", then "dano", which
// must match an aspect in full.
bool chaveChefe(std::string_view chave) {
  if (!chave.starts_with("chefe_")) return false;
  chave.remove_prefix(6);
  bool chefeValido = false;
  for (std::string_view chefe : {"sentinela_", "ancia_", "colosso_"}) {
    if (chave.starts_with(chefe)) {
      chave.remove_prefix(chefe.size());
      chefeValido = true;
      break;
    }
  }
  return chefeValido && (chave == "vida" || chave == "dano" || chave == "recompensa");
}

struct Limites {
  double minimo;
  double maximo;
};

// Bounds of a fine-tuning entry, first rule that matches; none for a key that is dropped.
std::optional<Limites> limitesDoAjuste(std::string_view chave, double valor) {
  // A fractional level such as 13.5 fails this rule, matches no later one and is dropped; the same
  // goes for frasco_preco. That lets nivelMax and precoFrasco cast to int without loss.
  if (chave == "nivel_max" && inteiroExato(valor)) return Limites{13, 15};
  if (chave == "frasco_preco" && inteiroExato(valor)) return Limites{80, 220};
  if (chave == "frasco_recarga") return Limites{30, 90};
  if (chave == "beneficio_forca") return Limites{0.7, 1.3};
  if (casaPadrao(chave, "arma_", "_custo")) return Limites{0.75, 1.25};
  if (chaveReacaoIa(chave)) return Limites{0.7, 1.5};
  if (casaPadrao(chave, "campeao_", "_vida")) return Limites{0.7, 1.3};
  if (chaveChefe(chave)) return Limites{0.7, 1.3};
  return std::nullopt;
}

}  // namespace

double AjustesCombate::valor(std::string_view chave, double padrao) const {
  const auto it = _ajustes.find(std::string(chave));
  return it == _ajustes.end() ? padrao : it->second;
}

// An object with too many entries is refused whole rather than cut short. Otherwise each entry
// stands alone: one without a finite number, a known key or an in-range value is skipped and the
// rest are kept.
AjustesCombate AjustesCombate::deJson(const Json& valor) {
  AjustesCombate r;
  if (!valor.is_object() || valor.size() > Balanceamento::kMaxAjustes) return r;
  for (const auto& [chave, v] : valor.items()) {
    const auto numero = numeroFinito(v);
    if (!numero) continue;
    const auto limites = limitesDoAjuste(chave, *numero);
    if (!limites || *numero < limites->minimo || *numero > limites->maximo) continue;
    r._ajustes[chave] = *numero;
    std::string_view id;
    // Weapon costs are stored a second time under the bare id, the key custoArma looks up.
    if (casaPadrao(chave, "arma_", "_custo", &id)) r._custosArmas[std::string(id)] = *numero;
  }
  return r;
}

Balanceamento Balanceamento::deJson(const Json& documento) {
  static const Json vazio = Json::object();
  // A non-object document reads as one with no fields, which gives all defaults. The empty object
  // is static so that the reference stays valid.
  const Json& doc = documento.is_object() ? documento : vazio;
  Balanceamento b;

  if (const auto it = doc.find("revisao"); it != doc.end()) {
    // The JSON library keeps unsigned and signed integers apart, so both are read. Negatives,
    // values above INT64_MAX and floating-point numbers leave the revision unset.
    if (it->is_number_unsigned()) {
      const uint64_t r = it->get<uint64_t>();
      if (r <= static_cast<uint64_t>(INT64_MAX)) b.revisao = static_cast<int64_t>(r);
    } else if (it->is_number_integer() && it->get<int64_t>() >= 0) {
      b.revisao = it->get<int64_t>();
    }
  }

  for (const Campo& campo : kCampos) {
    double valor = campo.padrao;
    if (const auto it = doc.find(campo.chave); it != doc.end()) {
      const auto numero = numeroFinito(*it);
      // The bounds are tested before rounding: for captura_nivel_inicial 2.5 becomes 3, but 6.4
      // gives the default 3, not 6.
      if (numero && *numero >= campo.minimo && *numero <= campo.maximo) valor = *numero;
    }
    if (campo.real)
      b.*campo.real = valor;
    else
      b.capturaNivelInicial = static_cast<int>(std::round(valor));  // halves away from zero
  }

  // Revision 0 counts as present, because this tests the optional and not its number.
  if (b.revisao) {
    const auto it = doc.find("ajustes");
    b.combate = AjustesCombate::deJson(it == doc.end() ? Json() : *it);
  }
  return b;
}

// Every table field is written, defaults included, while an unset revision and an empty
// fine-tuning set are left out.
Json Balanceamento::paraJson() const {
  Json j = Json::object();
  for (const Campo& campo : kCampos) {
    if (campo.real)
      j[campo.chave] = this->*campo.real;
    else
      j[campo.chave] = capturaNivelInicial;
  }
  if (revisao) j["revisao"] = *revisao;
  if (!combate.ajustes().empty()) {
    Json ajustes = Json::object();
    for (const auto& [chave, valor] : combate.ajustes()) ajustes[chave] = valor;
    j["ajustes"] = std::move(ajustes);
  }
  return j;
}

int Balanceamento::nivelMax() const { return static_cast<int>(combate.valor("nivel_max", 15)); }

int Balanceamento::precoFrasco() const { return static_cast<int>(combate.valor("frasco_preco", 120)); }

double Balanceamento::recargaFrasco() const { return combate.valor("frasco_recarga", 45); }

double Balanceamento::forcaBeneficio() const { return combate.valor("beneficio_forca", 1); }

double Balanceamento::custoArma(std::string_view itemId) const {
  const auto it = combate.custosArmas().find(std::string(itemId));
  return it == combate.custosArmas().end() ? 1 : it->second;
}

// Builds the key form that chaveChefe accepts, "chefe_sentinela_vida" from "sentinela" and "vida";
// another name or aspect finds no entry and gives 1.
double Balanceamento::ajusteChefe(std::string_view chefe, std::string_view aspecto) const {
  std::string chave = "chefe_";
  chave.append(chefe).append("_").append(aspecto);
  return combate.valor(chave, 1);
}

// Only ids of 1 to 32 characters from a-z, 0-9 and _ can have been stored by deJson; others give
// 1.
double Balanceamento::vidaCampeao(std::string_view heroiId) const {
  std::string chave = "campeao_";
  chave.append(heroiId).append("_vida");
  return combate.valor(chave, 1);
}
