// Stand-ins for the sub-steps of the match that are not written yet. Each keeps its real
// signature so the step loop, the commands and the snapshots run; whoever writes the real
// operation deletes its stand-in here.
#include <algorithm>

#include "ia.hpp"
#include "partida.hpp"

// Stand-in: inhibitors do not come back yet.
void Partida::_renascerInibidores() {}
// Stand-in: no creep waves yet.
void Partida::_ondas() {}
// Stand-in: camps stay empty.
void Partida::_acampamentosRenascer() {}
// Stand-in: heroes do not move or attack yet.
void Partida::_heroi(Heroi&) {}
// Stand-in: creeps do not act yet.
void Partida::_tropa(Tropa&) {}
// Stand-in: towers and cores do not shoot yet.
void Partida::_torre(Torre&) {}
// Stand-in: monsters do not act yet.
void Partida::_fera(Fera&) {}
// Stand-in: no projectiles fly yet.
void Partida::_projeteis() {}
// Stand-in: no zones pulse yet.
void Partida::_zonas() {}
// Stand-in: no buffs, burns, regeneration or income yet.
void Partida::_estados() {}
// Stand-in: the bridge heal spots do nothing yet.
void Partida::_curasPonte() {}
// Stand-in: healing does nothing yet.
void Partida::curar(Heroi&, Heroi&, double) {}
// Stand-in: self-healing does nothing yet.
void Partida::_curaPropria(Heroi&, double) {}
// Stand-in: item reactions are not shown yet.
void Partida::_efeitoItem(Heroi&, Heroi&, std::string_view) {}

// Stand-in: the definition's numbers at the hero's level only (no items, resonance, talent,
// buffs, passive or sentinel powers).
void Partida::_stats(Heroi& h) {
  const HeroiDef& d = *h.def;
  const int n = h.nivel - 1;
  const double base = (d.vida * 0.86 + d.vidaNivel * 0.82 * n) * (regras200 ? 0.92 : 1);
  const double novo = base * balanceamento.vidaCampeao(d.id);
  if (h.vidaMax > 1 && novo != h.vidaMax && h.vivo) h.vida = std::max(1.0, h.vida + (novo - h.vidaMax));
  h.vidaMax = novo;
  h.vida = std::min(h.vida, h.vidaMax);
  h.ataque = d.ataque + d.ataqueNivel * n;
  h.armadura = d.armadura + d.armaduraNivel * n;
  h.resistencia = d.resistencia + d.resistenciaNivel * n;
  h.velAtaque = std::min(2.5, d.velAtaque + d.velAtaqueNivel * n);
  h.alcance = d.alcance;
  h.velocidade = std::max(130.0, d.velocidade);
  h.regeneracao = 7 + 0.55 * n;
}

// Stand-in: damage is not dealt yet.
void Partida::causarDano(Unidade&, Unidade&, double, TipoDano, OpcoesDano) {}
// Stand-in: nothing is cast yet.
void Partida::lancar(Heroi&, const std::string&, std::optional<double>, std::optional<double>, std::optional<int>) {}
// Stand-in: the shop refuses everything yet.
bool Partida::comprar(Heroi&, std::string_view) { return false; }
// Stand-in: the shop refuses everything yet.
bool Partida::vender(Heroi&, int) { return false; }
// Stand-in: flasks cannot be drunk yet.
bool Partida::usarFrasco(Heroi&) { return false; }
// Stand-in: benefits cannot be chosen yet.
bool Partida::escolherBeneficio(Heroi&, std::string_view) { return false; }
// Stand-in: recall does not start yet.
void Partida::iniciarRetorno(Heroi&) {}
// Stand-in: the training lab does nothing yet.
void Partida::_ajustarTreino(Heroi&, const Json&) {}

// Stand-in: bots do not think yet.
void ia::pensarIa(Partida&, Heroi&) {}
// Stand-in: bots do not buy yet.
void ia::comprarIa(Partida&, Heroi&) {}
