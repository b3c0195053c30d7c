// Death, rewards and respawn: what follows a unit's death (kill credit, assists, gold and
// experience, objective rewards, structures falling, the core ending the match), the economy
// primitives every other part pays through, the hero respawn and the step's clean-up of the dead.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "partida.hpp"

namespace {

// How long damage from an enemy hero counts for the kill credit and assists.
constexpr double kJanelaCredito = 10;
// Dead creeps and monsters stay listed this long so clients can show them dying.
constexpr double kVisivelAposMorte = 1.2;
// Radius of the heroes sharing a creep's gold when no hero landed the kill.
constexpr double kRaioOuroTropa = 900;
// Radius of the heroes sharing experience.
constexpr double kRaioXp = 1150;
// A support this close to a kill (squared distance, strictly below) assists without a hit.
constexpr double kRaioAssistenciaTecela2 = 810000;
// Objective rewards for the whole team.
constexpr double kDuracaoAncia = 90;
constexpr double kDuracaoFortalecido = 90;
constexpr double kRenascerInibidor = 240;
// Tower rewards.
constexpr double kOuroTorreTime = 90;
constexpr double kOuroTorreCredito = 130;
constexpr double kXpTorre = 120;
// Hero kill rewards.
constexpr double kOuroAbateBase = 220;
constexpr double kOuroAbateNivel = 12;
constexpr double kOuroAssistencia = 95;  // shared by the assisting heroes, then x 1.6
constexpr double kXpAbateBase = 60;
constexpr double kXpAbateNivel = 34;
constexpr double kRecompensaPasso = 60;
constexpr double kRecompensaMax = 300;
// Gap between kills that still counts as one multi-kill.
constexpr double kJanelaMultiAbate = 10;

// The jungle buffs, both lasting 90 s.
Buff buffFuria(double t) { return {.nome = "furia", .ate = t + 90, .ataquePct = 0.12}; }
Buff buffFluxo(double t) { return {.nome = "fluxo", .ate = t + 90, .recargaPct = 0.12, .regenPct = 0.01}; }

// Replaces the hero's buffs of that name by the new one.
void trocarBuff(Heroi& h, Buff novo) {
  std::erase_if(h.buffs, [&](const Buff& b) { return b.nome == novo.nome; });
  h.buffs.push_back(std::move(novo));
}

bool temItem(const Heroi& h, std::string_view id) { return std::find(h.itens.begin(), h.itens.end(), id) != h.itens.end(); }

int slotDe(const Heroi* h) { return h ? h->slot : -1; }

}  // namespace

// ---- Economy ----------------------------------------------------------------------------------

double Partida::_ouroMult() const {
  double m = balanceamento.ouro;
  if (modo == "evento") m *= balanceamento.eventoOuro;
  if (regras200) m *= 1.2;
  return m;
}

double Partida::_xpMult() const {
  double m = balanceamento.xp;
  if (modo == "evento") m *= balanceamento.eventoXp;
  if (regras200) m *= 1.3;
  return m;
}

void Partida::darOuro(Heroi& heroi, double quantidade) {
  const double g = quantidade * _ouroMult();
  heroi.ouro += g;
  heroi.ouroTotal += g;
}

void Partida::darXp(Heroi& heroi, double quantidade) {
  if ((!heroi.vivo && quantidade <= 0) || heroi.nivel >= heroi.nivelMax) return;
  heroi.xp += quantidade * _xpMult();
  // Short of the next level (the level is below the cap here) nothing else changes.
  if (!(heroi.xp >= heroi.xpProximo())) return;
  while (heroi.nivel < heroi.nivelMax && heroi.xp >= heroi.xpProximo()) {
    heroi.xp -= heroi.xpProximo();
    heroi.nivel += 1;
    _subirSkill(heroi);
    _stats(heroi);
    // Every fifth level opens a short window to pick a tactical benefit.
    if (taticas && heroi.vivo && !heroi.bot && heroi.nivel % 5 == 0) heroi.beneficioAte = tempo + 15;
    fx.push_back({"nv", heroi.x, heroi.y, heroi.time, {static_cast<double>(heroi.id), static_cast<double>(heroi.nivel)}});
  }
  if (heroi.nivel >= heroi.nivelMax) heroi.xp = 0;
}

std::vector<Heroi*> Partida::_heroisPerto(int time, double x, double y, double raio) const {
  std::vector<Heroi*> r;
  const double r2 = raio * raio;
  for (Heroi* h : herois)
    if (h->vivo && h->time == time && base::dist2(h->x, h->y, x, y) <= r2) r.push_back(h);
  return r;
}

void Partida::_repartirXp(int time, double x, double y, double quantidade, Heroi* garantido) {
  std::vector<Heroi*> recebem = _heroisPerto(time, x, y, kRaioXp);
  if (garantido && garantido->vivo && std::find(recebem.begin(), recebem.end(), garantido) == recebem.end())
    recebem.push_back(garantido);
  if (recebem.empty()) return;
  // Sharing raises the total: each of n heroes gets (1 + 0.18 (n - 1)) / n of the amount.
  const double n = static_cast<double>(recebem.size());
  const double cada = quantidade * (1 + 0.18 * (n - 1)) / n;
  for (Heroi* h : recebem) darXp(*h, cada);
}

// ---- Death ------------------------------------------------------------------------------------

Heroi* Partida::_creditoHeroi(const Unidade& vitima, Unidade& matador) {
  if (Heroi* h = matador.comoHeroi()) return h;
  Heroi* melhor = nullptr;
  double quando = 0;
  for (const auto& [slot, em] : vitima.atingidoPorSlot) {
    if (tempo - em > kJanelaCredito || (melhor && em <= quando)) continue;
    Heroi* h = heroiDoSlot(slot);
    if (!h || h->time == vitima.time) continue;
    melhor = h;
    quando = em;
  }
  return melhor;
}

void Partida::_morrer(Unidade& vitima, Unidade& matador) {
  if (!vitima.vivo) return;
  const double t = tempo;
  vitima.vivo = false;
  vitima.morreuEm = t;
  vitima.vida = 0;

  Heroi* credito = _creditoHeroi(vitima, matador);
  int recompensado = vitima.time == 0 ? 1 : 0;
  if (vitima.time == 2) recompensado = credito ? credito->time : matador.time;

  if (vitima.ehTropa()) {
    _morrerTropa(vitima, matador, recompensado);
  } else if (vitima.tipo >= 6 && vitima.tipo <= 10) {
    if (Fera* fera = vitima.comoFera()) _morrerFera(*fera, matador, credito);
  } else if (vitima.estrutura()) {
    if (Torre* torre = vitima.comoTorre()) _morrerEstrutura(*torre, credito);
  } else if (Heroi* heroi = vitima.comoHeroi()) {
    _morrerHeroi(*heroi, matador, credito, recompensado);
  }
}

void Partida::_morrerTropa(Unidade& tropa, Unidade& matador, int recompensado) {
  const Tropa* t = tropa.comoTropa();
  const double ouro = t ? t->ouro : 0;
  const double xp = t ? t->xp : 0;
  if (Heroi* h = matador.comoHeroi()) {
    darOuro(*h, ouro);
    h->abatesTropas += 1;
    fx.push_back({"g", tropa.x, tropa.y, h->time, {static_cast<double>(h->id), std::round(ouro)}});
  } else {
    // Killed by a tower or a creep: the heroes nearby share a part of the gold.
    const std::vector<Heroi*> perto = _heroisPerto(recompensado, tropa.x, tropa.y, kRaioOuroTropa);
    for (Heroi* h : perto) darOuro(*h, 0.55 * ouro / static_cast<double>(perto.size()));
  }
  _repartirXp(recompensado, tropa.x, tropa.y, xp);
}

void Partida::_morrerFera(Fera& fera, Unidade& matador, Heroi* credito) {
  const double t = tempo;
  if (regras205) {
    for (Acampamento& a : acampamentos)
      if (a.def->id == fera.acampamento && !a.vivo()) a.renasceEm = t + a.def->intervalo;
  }
  if (fera.tipo == 10) return;  // a relic rewards whoever touches it, not here

  Heroi* r = credito ? credito : matador.comoHeroi();
  if (!r) return;
  const int time = r->time;
  const auto doTime = [&](auto&& fazer) {
    for (Heroi* h : herois)
      if (h->time == time) fazer(*h);
  };

  if (taticas && r->vivo && !r->frasco) {
    if (fera.tipo == 8) r->frasco = Frasco::vigor;
    else if (fera.tipo == 9) r->frasco = Frasco::guarda;
  }

  if (fera.tipo == 8) {
    if (regras205) {
      if (fera.variante == 4) {
        doTime([&](Heroi& h) {
          if (h.vivo) h.anciaAte = t + kDuracaoAncia;
        });
        eventos.push_back(Json::array({"ancia", time}));
      } else if (fera.variante >= 0 && fera.variante < 4) {
        pilhas[static_cast<size_t>(time)][static_cast<size_t>(fera.variante)] += 1;
        if (++abatesSentinela[static_cast<size_t>(time)] == 4) {
          almas[static_cast<size_t>(time)] = fera.variante;
          eventos.push_back(Json::array({"alma", time, fera.variante}));
        }
      }
      eventos.push_back(Json::array({"proxima_sentinela", proximaSentinela()}));
    }
    doTime([&](Heroi& h) {
      darOuro(h, fera.ouro);
      darXp(h, fera.xp);
      if (evolucao && !regras205)
        trocarBuff(h, {.nome = "lucidez", .ate = t + balanceamento.lucidezDuracao,
                       .velocidadePct = balanceamento.lucidezVelocidade});
    });
    eventos.push_back(Json::array({"objetivo", "sentinela", time, r->slot}));
    return;
  }

  if (fera.tipo == 9) {
    fortalecidoAte[static_cast<size_t>(time)] = t + kDuracaoFortalecido;
    doTime([&](Heroi& h) {
      darOuro(h, fera.ouro);
      if (evolucao)
        trocarBuff(h, {.nome = "vigilia", .ate = t + balanceamento.vigiliaDuracao, .regenPct = balanceamento.vigiliaRegen});
    });
    _repartirXp(time, fera.x, fera.y, fera.xp, r);
    eventos.push_back(Json::array({"objetivo", "colosso", time, r->slot}));
    return;
  }

  // Small camps and buff monsters.
  const double g = fera.ouro * (r->talento == "predador" ? 1.15 : 1);
  darOuro(*r, g);
  fx.push_back({"g", fera.x, fera.y, time, {static_cast<double>(r->id), std::round(g)}});
  _repartirXp(time, fera.x, fera.y, fera.xp, r);
  if (fera.tipo == 7) {
    Buff b = fera.variante != 0 ? buffFluxo(t) : buffFuria(t);
    const std::string nome = b.nome;
    trocarBuff(*r, std::move(b));
    eventos.push_back(Json::array({"buff", nome, time, r->slot}));
  }
}

void Partida::_morrerEstrutura(Torre& torre, Heroi* credito) {
  const int outro = 1 - torre.time;
  if (torre.tipo == 11) {
    torre.renasceEm = tempo + kRenascerInibidor;
    eventos.push_back(Json::array({"inibidor", torre.time, torre.rota}));
    eventos.push_back(Json::array({"super_tropas", outro, torre.rota}));
    return;
  }
  if (torre.tipo == 5) {
    // The first end rule that fires holds; a second core falling in the same step changes nothing.
    if (!vencedor) {
      vencedor = outro;
      motivoFim = "nucleo";
    }
    eventos.push_back(Json::array({"nucleo", torre.time}));
    return;
  }
  torresDerrubadas[static_cast<size_t>(outro)] += 1;
  for (Heroi* h : herois)
    if (h->time != torre.time) darOuro(*h, kOuroTorreTime);
  if (credito) darOuro(*credito, kOuroTorreCredito);
  _repartirXp(outro, torre.x, torre.y, kXpTorre);
  eventos.push_back(Json::array({"torre", torre.time, torre.rota, torre.nivel, slotDe(credito)}));
  fx.push_back({"T", torre.x, torre.y, -1, {static_cast<double>(torre.id)}});
}

void Partida::_morrerHeroi(Heroi& v, Unidade& matador, Heroi* h, int recompensado) {
  const double t = tempo;
  v.mortes += 1;
  v.renasceEm = t + _tempoRenascer(v);
  v.retornoAte = 0;
  v.investidaAte = 0;
  v.escudo = 0;
  v.buffs.clear();
  v.anciaAte = 0;
  v.queimaduras.clear();

  const int s = v.sequencia;
  const double recompensa = s >= 3 ? std::min(kRecompensaMax, (s - 2) * kRecompensaPasso) : 0;
  v.sequencia = 0;

  abatesTime[static_cast<size_t>(recompensado)] += 1;

  // Assists: every enemy hero that hit the victim lately (in the order they first hit it), then
  // the killer's supports standing close by.
  std::vector<Heroi*> assist;
  for (const auto& [slot, em] : v.atingidoPorSlot) {
    if (t - em > kJanelaCredito) continue;
    Heroi* a = heroiDoSlot(slot);
    if (a && a != h && a->time != v.time && std::find(assist.begin(), assist.end(), a) == assist.end())
      assist.push_back(a);
  }
  if (h) {
    for (Heroi* a : herois) {
      if (a == h || !a->vivo || a->time != h->time || a->def->papel != Papel::tecela) continue;
      if (base::dist2(a->x, a->y, v.x, v.y) >= kRaioAssistenciaTecela2) continue;
      if (std::find(assist.begin(), assist.end(), a) == assist.end()) assist.push_back(a);
    }
  }

  if (h) {
    h->abates += 1;
    h->sequencia += 1;
    h->multiAbate = t - h->ultimoAbateEm >= kJanelaMultiAbate ? 1 : h->multiAbate + 1;
    h->ultimoAbateEm = t;
    darOuro(*h, kOuroAbateBase + kOuroAbateNivel * v.nivel + recompensa);
  }

  // The harvest crown heals the killer and each assisting hero once, however many they hold.
  const auto colher = [&](Heroi& a) {
    if (!a.vivo || !temItem(a, "coroa_colheita")) return;
    _efeitoItem(a, a, "coroa_colheita");
    _curaPropria(a, 0.12 * a.vidaMax);
  };
  if (h) colher(*h);
  for (Heroi* a : assist) colher(*a);

  const double porAssistencia = kOuroAssistencia / static_cast<double>(std::max<size_t>(1, assist.size())) * 1.6;
  for (Heroi* a : assist) {
    a->assistencias += 1;
    darOuro(*a, porAssistencia);
  }

  _repartirXp(recompensado, v.x, v.y, kXpAbateBase + kXpAbateNivel * v.nivel, h);

  const bool primeiro = !primeiroAbate;
  primeiroAbate = true;
  eventos.push_back(Json::array({"abate", slotDe(h), v.slot, static_cast<int>(assist.size()), primeiro,
                                 h ? h->multiAbate : 0, h ? h->sequencia : 0, matador.tipo}));
  v.atingidoPorSlot.clear();
}

// ---- Respawn and clean-up ---------------------------------------------------------------------

double Partida::_tempoRenascer(const Heroi& heroi) const {
  double r = balanceamento.renascimentoBase + balanceamento.renascimentoNivel * heroi.nivel;
  const double minutos = tempo / 60;
  if (regras200) {
    if (minutos > 8) r += (minutos - 8) * 2;
  } else if (minutos > 15) {
    r += (minutos - 15) * 0.5;
  }
  if (arena.id == "ponte") r *= 0.8;
  else if (arena.id == "ruina") r *= 0.7;
  if (treino) r = std::min(r, 6.0);
  return std::min(r, balanceamento.renascimentoTeto);
}

void Partida::_renascer(Heroi& heroi) {
  // Beside the team's platform, toward the centre, the team's heroes 50 apart in roster order.
  int k = 0, m = 0;
  for (const Heroi* h : herois) {
    if (h->time != heroi.time) continue;
    if (h == &heroi) k = m;
    ++m;
  }
  const V2 p = arena.plataformas[static_cast<size_t>(heroi.time)];
  heroi.x = p.x + (heroi.time == 0 ? 60 : -60);
  heroi.y = p.y + (k - (m - 1) / 2.0) * 50;

  heroi.vivo = true;
  heroi.atordoadoAte = 0;
  heroi.presoAte = 0;
  heroi.lentoAte = 0;
  heroi.empurradoAte = 0;
  heroi.curaReduzidaAte = 0;
  heroi.curaReducao = 0;
  heroi.atingidoEm = -99;
  heroi.memoria = 0;
  heroi.memoriaAte = 0;

  _stats(heroi);
  heroi.vida = heroi.vidaMax;
  fx.push_back({"r", heroi.x, heroi.y, -1, {static_cast<double>(heroi.id)}});
}

void Partida::_limparMortos() {
  const double t = tempo;
  std::erase_if(unidades, [t](const Unidade* u) {
    if (u->vivo || t - u->morreuEm <= kVisivelAposMorte) return false;
    return !(u->tipo == 0 || u->tipo == 4 || u->tipo == 5 || u->tipo == 11);
  });
  // A cleared camp waits its interval. A relic camp keeps its taken relic listed and the time
  // set when the relic was taken.
  for (Acampamento& a : acampamentos) {
    // The camp's state first: nearly every step every camp is either empty or alive, and then the
    // kind is never read.
    if (a.feras.empty() || a.vivo() || a.def->tipo == "reliquia") continue;
    a.renasceEm = std::max(a.renasceEm, t + a.def->intervalo);
    a.feras.clear();
  }
}
