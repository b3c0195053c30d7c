// Rules that several parts of the engine read: where a hero may shop, how far a skill may rank
// up, which structures may be attacked, the cooldown multiplier and the player rating.
#include <algorithm>

#include "partida.hpp"

namespace {

bool chaveDeSkill(std::string_view chave) { return chave == "s1" || chave == "s2" || chave == "s3" || chave == "ult"; }

}  // namespace

// A dead hero may buy in every mode. On ponte_caos a living one must be on the platform before 35
// seconds; elsewhere rule set 191 asks for 1.6 times its radius, at any time. The team number must
// be a valid index into the platforms.
bool Partida::podeComprar(const Heroi& h) const {
  const V2 p = arena.plataformas[static_cast<size_t>(h.time)];
  const double r = arena.raioPlataforma;
  if (modo == "ponte_caos") {
    if (!h.vivo) return true;
    return tempo < 35 && base::distancia(h.x, h.y, p.x, p.y) < r;
  }
  if (!regras191 || !h.vivo) return true;
  return base::distancia(h.x, h.y, p.x, p.y) < 1.6 * r;
}

int Partida::rankMax(const Heroi& h, std::string_view chave) const {
  if (chave == "ult") {
    if (h.nivel < 5) return 0;
    if (h.nivel <= 8) return 1;
    if (h.nivel <= 12) return 2;
    return 3;
  }
  const bool comCentelha = h.quarta && *h.quarta == "spell";
  if (chave == "s3" && comCentelha) return 0;
  // One rank for every two levels, rounded up: level 1 allows 1, level 3 allows 2, level 7 allows
  // 4. The fifth, from level 9, needs the spell in the fourth slot.
  return std::min(comCentelha ? 5 : 4, (h.nivel + 1) / 2);
}

bool Partida::podeEvoluir(const Heroi& h, std::string_view chave) const {
  // The key is checked first because rankMax would treat an unknown one as a basic skill.
  if (!regras200 || !chaveDeSkill(chave) || h.pontos <= 0) return false;
  return h.ranks.valor(chave, 0) < rankMax(h, chave);
}

// A lane is open when its tower with the highest nivel is dead; a lane without towers counts as
// closed.
bool Partida::_rotaAberta(int time, std::string_view rota) const {
  const Torre* interna = nullptr;
  for (const Torre* t : torres)
    if (t->time == time && base::mesmoTexto(t->rota, rota) && (!interna || t->nivel > interna->nivel)) interna = t;
  return interna && !interna->vivo;
}

bool Partida::podeAtacarEstrutura(const Torre& torre) const {
  if (torre.tipo == 11) return _rotaAberta(torre.time, torre.rota);

  if (torre.tipo == 5) {
    if (modo == "ponte_caos" && tempo < 720) return false;
    // Under rule set 205 the core needs a dead inhibitor whose lane is open too. A team with no
    // inhibitors falls through to the tower rule.
    if (regras205) {
      bool temInibidor = false;
      bool aberto = false;
      for (const Torre* i : inibidores) {
        if (i->time != torre.time) continue;
        temInibidor = true;
        if (!i->vivo && _rotaAberta(torre.time, i->rota)) aberto = true;
      }
      if (temInibidor) return aberto;
    }
    // The innermost tower of every lane of the team (the later one on equal tiers); the core
    // opens when the team has no lane tower or when one of these is dead.
    bool algumaTorre = false;
    for (size_t i = 0; i < torres.size(); ++i) {
      const Torre* t = torres[i];
      if (t->time != torre.time) continue;
      algumaTorre = true;
      if (t->vivo) continue;
      bool interna = true;
      for (size_t j = 0; j < torres.size() && interna; ++j) {
        const Torre* o = torres[j];
        if (j == i || o->time != t->time || !base::mesmoTexto(o->rota, t->rota)) continue;
        if (o->nivel > t->nivel || (o->nivel == t->nivel && j > i)) interna = false;
      }
      if (interna) return true;
    }
    return !algumaTorre;
  }

  // Living towers with a lower nivel protect the others on their lane, so tier 2 opens once tier 1
  // has fallen.
  for (const Torre* t : torres)
    if (t->vivo && t->time == torre.time && base::mesmoTexto(t->rota, torre.rota) && t->nivel < torre.nivel) return false;
  return true;
}

double Partida::recargaMult() const {
  return balanceamento.skillRecarga * (modo == "evento" ? balanceamento.eventoRecarga : 1);
}

double Partida::nota(const Heroi& h) const {
  const int k = h.abates, d = h.mortes, a = h.assistencias;
  const int kTime = abatesTime[static_cast<size_t>(h.time)];
  double danoTime = 0;
  for (const Heroi* o : herois)
    if (o->time == h.time) danoTime += o->danoHerois;
  // With 2 kills, 3 deaths, 4 assists, 10 team kills and a quarter of the team's hero damage, this
  // is about 2.2 + 4 + 2.8 - 2.7 + 1.8 + 1.5 = 9.6 before the last three terms. The max and the +
  // 1 keep the divisors above zero.
  double n = 1.1 * k + 4 + 0.7 * a - 0.9 * d + 3.0 * (k + a) / std::max(kTime, 1) + 6 * h.danoHerois / (danoTime + 1) +
             h.danoTorres / 4000 + h.cura / 4000 + h.danoRecebido / 12000;
  if (vencedor && *vencedor == h.time) n += 1.5;
  return std::clamp(n, 0.0, 15.0);
}
