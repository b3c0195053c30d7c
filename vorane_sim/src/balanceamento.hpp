// Balance settings of a match: the tunable numbers the game server publishes as a JSON
// document. Reading never fails: every missing, mistyped or out-of-bounds value takes its
// default, so any JSON object yields a complete value.
//
// Written back (`paraJson`) as one normalised text, so two documents hold the same settings
// exactly when their texts are equal: the app state compares a refreshed training balance with
// the one it holds that way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base.hpp"

// Fine-tuning entries accepted from the "ajustes" object, in document order.
class AjustesCombate {
public:
  using Mapa = nlohmann::ordered_map<std::string, double>;

  AjustesCombate() = default;

  // Every accepted entry, key -> value.
  const Mapa& ajustes() const { return _ajustes; }
  // For every accepted "arma_<id>_custo" key: item id -> price factor.
  const Mapa& custosArmas() const { return _custosArmas; }

  // Value of an accepted entry, or `padrao` when there is none.
  double valor(std::string_view chave, double padrao) const;

  bool operator==(const AjustesCombate&) const = default;

private:
  friend class Balanceamento;
  static AjustesCombate deJson(const Json& valor);

  Mapa _ajustes;
  Mapa _custosArmas;
};

class Balanceamento {
public:
  // Most entries an "ajustes" object may have; a larger one is ignored whole.
  static constexpr size_t kMaxAjustes = 150;

  // The defaults (the same as deJson of an empty object).
  Balanceamento() = default;

  static Balanceamento deJson(const Json& documento);
  // The normalised document: fixed key order, reals as reals, deterministic text.
  Json paraJson() const;

  int nivelMax() const;
  int precoFrasco() const;
  double recargaFrasco() const;
  double forcaBeneficio() const;
  const AjustesCombate::Mapa& custosArmas() const { return combate.custosArmas(); }
  double custoArma(std::string_view itemId) const;
  // boss: "sentinela", "ancia" or "colosso"; aspecto: "vida", "dano" or "recompensa".
  double ajusteChefe(std::string_view chefe, std::string_view aspecto) const;
  double vidaCampeao(std::string_view heroiId) const;

  bool operator==(const Balanceamento&) const = default;

  double eventoOuro = 1;
  double eventoXp = 1;
  double eventoVida = 1;
  double eventoRecarga = 1;
  double ouro = 1;
  double xp = 1;
  double vidaEstrutura = 1;
  double danoTorre = 1;
  double renascimentoBase = 5;
  double renascimentoNivel = 1.8;
  double renascimentoTeto = 48;
  double fortificacao = 240;
  double ondaIntervalo = 30;
  double capturaAlvo = 480;
  double capturaTempo = 720;
  double capturaOuroInicial = 1200;
  int capturaNivelInicial = 3;
  double capturaXpPassiva = 6;
  double skillRecarga = 1;
  double custoItens = 1;
  double lucidezDuracao = 45;
  double lucidezVelocidade = 0.06;
  double vigiliaDuracao = 40;
  double vigiliaRegen = 0.003;

  std::optional<int64_t> revisao;
  AjustesCombate combate;
};
