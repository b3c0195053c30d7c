// The bot's decision: its brain and cadence, the roles and lanes of a team, the team objectives,
// the jungle, lane play, attacking one unit and the inhibitor defence. The fight, the flight and
// the shopping live in ia_luta.cpp.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "ia.hpp"
#include "partida.hpp"

namespace ia {

namespace {

double fracao(const Unidade& u) { return u.vida / u.vidaMax; }

double distancia(const Unidade& a, const Unidade& b) { return base::distancia(a.x, a.y, b.x, b.y); }

// The roles a team may take on its arena, in the order they are handed out.
std::vector<std::string> papeisAbertos(const ArenaDef& arena, size_t tamanhoTime) {
  std::vector<std::string> r;
  // The list may be shorter than the team; `_distribuirPapeis` gives "meio" to heroes left without
  // an open role. With fewer than three lanes, a team of two gets only "meio", while from three
  // heroes on there is also one "selva".
  if (arena.id == "gelo") r = {"top", "bot", "sup"};
  else if (arena.rotas.size() < 3 && tamanhoTime < 3) r = {"meio", "meio", "meio"};
  else if (arena.rotas.size() < 3) r = {"meio", "selva", "meio", "meio", "meio"};
  else r = {"top", "meio", "bot", "selva", "sup"};
  // Comes last because it replaces whatever the lane count chose above.
  if (arena.id == "ruina") r.assign(5, "meio");
  return r;
}

// A roster lane preference read as a role.
std::string papelDaPreferencia(const std::string& rota) {
  if (rota == "topo") return "top";
  if (rota == "base") return "bot";
  if (rota == "suporte") return "sup";
  // Names that need no translation pass through unchanged; one that is not an open role is simply
  // refused by `tomar`.
  return rota;
}

// Takes the first occurrence of the role out of the open list; false when it is not there.
bool tomar(std::vector<std::string>& abertos, const std::string& papel) {
  const auto it = std::find(abertos.begin(), abertos.end(), papel);
  if (it == abertos.end()) return false;
  // Only one occurrence goes, so a list with "meio" several times can serve several heroes.
  abertos.erase(it);
  return true;
}

// Living heroes of the team.
int vivos(const Partida& p, int time) {
  return static_cast<int>(
      std::count_if(p.herois.begin(), p.herois.end(), [time](const Heroi* h) { return h->vivo && h->time == time; }));
}

// The points of the lane, or null when the arena lacks it.
const std::vector<V2>* pontosDaRota(const Rotas& rotas, std::string_view nome) {
  for (const auto& [chave, pontos] : rotas)
    if (base::mesmoTexto(chave, nome)) return &pontos;
  // A non-null result points into `rotas` and lives only as long as that container.
  return nullptr;
}

bool temRota(const Rotas& rotas, std::string_view nome) { return pontosDaRota(rotas, nome) != nullptr; }

// `substr` shortens the count when the text is shorter than the prefix, so a short text compares
// unequal instead of failing.
bool comecaCom(std::string_view texto, std::string_view prefixo) { return texto.substr(0, prefixo.size()) == prefixo; }

constexpr std::string_view kPrefixoRota205 = "rota205:";
// The skills a bot may use in the jungle, in the order it tries them.
constexpr std::string_view kSkillsSelva[] = {"s1", "s2", "s3"};

const SkillDef& skillDe(const HeroiDef& d, std::string_view chave) {
  if (chave == "s1") return d.s1;
  if (chave == "s2") return d.s2;
  if (chave == "s3") return d.s3;
  return d.ult;
}

bool pronta(const Partida& p, const Heroi& h, std::string_view chave) {
  // The skill must be learned and off cooldown. A key without a cooldown entry reads as 0 and
  // counts as ready, as does a cooldown that ends exactly now.
  return h.ranks.valor(chave, 0) > 0 && !(h.recargas.valor(chave, 0.0) > p.tempo);
}

void parar(Heroi& h) {
  h.movX = 0;
  h.movY = 0;
}

}  // namespace

const Dificuldade& dificuldade(int nivel) {
  for (const Dificuldade& d : kDificuldades)
    if (d.nivel == nivel) return d;
  return kDificuldades.back();
}

Mente novaMente(const Partida& partida, std::string funcao, int nivel) {
  const Dificuldade& d = dificuldade(nivel);
  // The key uses the value passed in, not the row found: a level of 7 takes the normal row but
  // reads "ia_7_reacao".
  const double ajuste = partida.balanceamento.combate.valor("ia_" + std::to_string(nivel) + "_reacao", 1);
  Mente m;
  m.funcao = std::move(funcao);
  m.reacao = d.reacao * ajuste;
  m.erroMira = d.erroMira;
  m.coragem = d.coragem;
  m.limiarFuga = d.limiarFuga;
  return m;
}

Times& times(Partida& partida) {
  if (!partida.timesIa) partida.timesIa = std::make_shared<Times>();
  return *partida.timesIa;
}

double forca(const Heroi& h) {
  // At full health, level 15 with six items gives 1 × 1.6 × 1.72 = 2.752, while level 1 with none
  // gives about 0.67. Half the health halves either result.
  return fracao(h) * (h.nivel / 15.0 + 0.6) * (1 + 0.12 * static_cast<double>(h.itens.size()));
}

void _distribuirPapeis(Partida& p) {
  for (int time = 0; time < 2; ++time) {
    // Roles are dealt in three passes: roster preference (rule set 205 only), the hero
    // definition's lane, then whatever is still open. Within a pass the earlier hero in `p.herois`
    // wins a contested role.
    std::vector<Heroi*> equipe;
    for (Heroi* h : p.herois)
      if (h->time == time) equipe.push_back(h);
    std::vector<std::string> abertos = papeisAbertos(p.arena, equipe.size());
    std::vector<std::optional<std::string>> papel(equipe.size());

    if (p.regras205) {
      for (size_t i = 0; i < equipe.size(); ++i) {
        std::string preferido = papelDaPreferencia(equipe[i]->rota);
        if (tomar(abertos, preferido)) papel[i] = std::move(preferido);
      }
    }
    for (size_t i = 0; i < equipe.size(); ++i) {
      if (papel[i]) continue;
      std::string daDefinicao(equipe[i]->def->rota);
      if (tomar(abertos, daDefinicao)) papel[i] = std::move(daDefinicao);
    }
    for (size_t i = 0; i < equipe.size(); ++i) {
      if (papel[i]) continue;
      if (abertos.empty()) {
        papel[i] = "meio";
      } else {
        papel[i] = abertos.front();
        abertos.erase(abertos.begin());
      }
    }
    // Heroes that already have a brain took part in the dealing, so their roles were used up, but
    // their brain and its state are kept.
    for (size_t i = 0; i < equipe.size(); ++i)
      if (!equipe[i]->mente) equipe[i]->mente = std::make_shared<Mente>(novaMente(p, *papel[i], equipe[i]->dificuldade));
  }
}

void pensarIa(Partida& p, Heroi& h) {
  if (!h.mente) _distribuirPapeis(p);
  Mente& m = *h.mente;
  const double t = p.tempo;
  // Leaves before the first random draw, so a hero that is still waiting does not advance the
  // match's generator.
  if (t < m.proximaDecisao) return;

  // Now and then a bot with both ward charges drops one ahead of it.
  if (p.regras200 && h.vigiasCargas == 2 && t > 90) {
    // One chance in 40 per decision. The number is drawn only when the conditions above hold;
    // drawing it elsewhere or more often would shift every later random number and make recorded
    // matches replay differently.
    if (p.sorteio.proximo() % 40 == 0) {
      // `direcao` counts eighths of a turn: 2 gives 90 degrees, which puts the ward 400 units
      // along positive y.
      const double angulo = h.direcao * (std::numbers::pi / 4);
      p.colocarVigia(h, h.x + 400 * std::cos(angulo), h.y + 400 * std::sin(angulo));
    }
  }
  // Set before the decision itself, so every early return below is paced too. A draw of 0 gives
  // 0.75 times the reaction time and a draw near 1 gives almost 1.25 times: with 0.3 s, between
  // 0.225 and 0.375 s.
  m.proximaDecisao = t + m.reacao * (0.75 + 0.5 * p.sorteio.real());

  Time& plano = times(p).planos[static_cast<size_t>(h.time)];
  // The first bot of the team to decide after a second has passed refreshes the plan for all of
  // them. The initial -1 lets this happen even at time 0, since 0 - (-1) = 1.
  if (t - plano.avaliadoEm >= 1) {
    plano.avaliadoEm = t;
    plano.objetivo = _objetivoDoTime(p, h.time);
  }

  // Buying changes neither where the bot stands nor whether it lives, so the answer also serves
  // the trip home below.
  const bool naLoja = p.podeComprar(h);
  if (naLoja) comprarIa(p, h);

  const double f = fracao(h);
  // Two thresholds keep the bot from wavering: a normal bot starts to flee below 0.3 and goes on
  // until it is above 0.85, so at 0.5 it may be fleeing or fighting depending on where it came
  // from.
  if (f < m.limiarFuga) m.fugindo = true;
  if (m.fugindo) {
    if (f > 0.85) {
      m.fugindo = false;
    } else {
      _fugir(p, h);
      return;
    }
  }

  // From here on the first step that takes the decision ends it, so the order is the priority:
  // shopping trip, inhibitor defence, hero fight, then the work of the mode or the lane.
  if (_voltarParaComprar(p, h, naLoja)) return;
  if (p.regras205 && _defenderInibidor(p, h)) return;
  if (Heroi* alvo = _alvoDeLuta(p, h, m)) {
    _lutar(p, h, m, *alvo);
    return;
  }

  if (base::mesmoTexto(p.modo, "captura")) {
    std::vector<const Santuario*> opcoes;
    for (const Santuario& s : p.captura.santuarios)
      if (s.dono != h.time) opcoes.push_back(&s);
    // When the team holds every sanctuary, the bots spread over all of them to guard them.
    if (opcoes.empty())
      for (const Santuario& s : p.captura.santuarios) opcoes.push_back(&s);
    if (opcoes.empty()) return;
    // The slot spreads the team over the choices: with two options, slot 3 takes index 3 % 2 = 1.
    // The remainder needs the empty check above.
    const Santuario& s = *opcoes[static_cast<size_t>(h.slot) % opcoes.size()];
    if (base::distancia(h.x, h.y, s.posicao.x, s.posicao.y) > 75) p.andarAte(h, s.posicao.x, s.posicao.y);
    else parar(h);
    return;
  }

  // `_fazerObjetivo` receives a view of this copy, which stays valid whatever happens to the
  // shared plan during the call.
  const std::string objetivo = plano.objetivo;
  // Before minute 8 only the jungler leaves its work for the team objective. A false answer from
  // `_fazerObjetivo` lets the bot go on to its jungle or lane.
  if (!objetivo.empty() &&
      (base::mesmoTexto(m.funcao, "selva") || t / 60 >= 8 || base::mesmoTexto(objetivo, "reagrupar")) &&
      _fazerObjetivo(p, h, m, objetivo))
    return;
  if (base::mesmoTexto(m.funcao, "selva") && _selva(p, h)) return;
  _rota(p, h, m);
}

std::string _objetivoDoTime(Partida& p, int time) {
  const double t = p.tempo;
  // Only living heroes count, so a plan can appear or vanish with each death and respawn at the
  // next evaluation.
  const int a = vivos(p, time);
  const int e = vivos(p, 1 - time);

  if (p.regras205 && t / 60 >= 8 && a >= 3 && a >= e) {
    // The first enemy inhibitor in list order that is down or open to attack names the lane. This
    // comes before the camps, so such a lane outranks both monsters.
    for (const Torre* i : p.inibidores)
      if (i->time != time && (!i->vivo || p.podeAtacarEstrutura(*i))) return std::string(kPrefixoRota205) + i->rota;
  }
  // "colosso" and "sentinela" have no fixed priority between them: the first camp in the list that
  // meets its condition wins. The colossus needs strictly more living heroes than the enemy, while
  // equal numbers are enough for the sentinel.
  for (const Acampamento& c : p.acampamentos) {
    if (!c.vivo()) continue;
    if (base::mesmoTexto(c.def->tipo, "colosso") && a >= 3 && a > e) return "colosso";
    if (base::mesmoTexto(c.def->tipo, "sentinela") && a >= e && t > 130 && (!p.regras205 || a >= 2)) return "sentinela";
  }
  if (t / 60 >= 10 && a >= 4 && a > e) return "reagrupar";
  return "";
}

bool _fazerObjetivo(Partida& p, Heroi& h, Mente& m, std::string_view objetivo) {
  if (p.regras205 && comecaCom(objetivo, kPrefixoRota205)) {
    // Cuts the prefix off: "rota205:top" sends the bot down "top".
    _rotaFixa(p, h, m, std::string(objetivo.substr(kPrefixoRota205.size())));
    return true;
  }
  if (objetivo == "reagrupar") {
    _rotaFixa(p, h, m, "meio");
    return true;
  }
  // The remaining objective texts are also camp types, so the text itself finds the camp. The plan
  // can be up to a second old, hence null when the monster has died in the meantime.
  Fera* fera = _feraDoAcampamento(p, objetivo);
  if (!fera) return false;
  if (objetivo == "sentinela") {
    if (!base::mesmoTexto(m.funcao, "selva") && !base::mesmoTexto(m.funcao, "meio") && !base::mesmoTexto(m.funcao, "sup"))
      return false;
    // Under rule set 205, variant 4 or three sentinels already taken by the team widens the call
    // from 2600 to 4200 units, drawing in bots from farther away.
    const bool longe = p.regras205 && (fera->variante == 4 || p.abatesSentinela[static_cast<size_t>(h.time)] >= 3);
    if (distancia(h, *fera) > (longe ? 4200 : 2600)) return false;
  }
  _atacarAlvo(p, h, *fera);
  // The limit grows with level: at level 10 the spell is used below 40 × 10 + 450 = 850 health.
  if (base::mesmoTexto(h.centelha, "ceifa") && fera->vida < 40 * h.nivel + 450)
    p.lancar(h, "spell", fera->x, fera->y, std::nullopt);
  return true;
}

Fera* _feraDoAcampamento(Partida& p, std::string_view tipo) {
  for (const Acampamento& c : p.acampamentos) {
    if (c.def->tipo != tipo) continue;
    for (Fera* f : c.feras)
      if (f->vivo) return f;
  }
  return nullptr;
}

bool _selva(Partida& p, Heroi& h) {
  // The side is read from the start of the camp's id: "a_" for team 0, "u_" for team 1. Camps with
  // any other id are never cleared here.
  const std::string_view lado = h.time == 0 ? "a_" : "u_";
  const Acampamento* acampamento = nullptr;
  double melhor = 0;
  for (const Acampamento& c : p.acampamentos) {
    if (!comecaCom(c.def->id, lado)) continue;
    const auto primeira = std::find_if(c.feras.begin(), c.feras.end(), [](const Fera* f) { return f->vivo; });
    if (primeira == c.feras.end()) continue;
    const bool buff = base::mesmoTexto(c.def->tipo, "furia") || base::mesmoTexto(c.def->tipo, "fluxo");
    // The lowest value wins, and these two camp types count as 600 units nearer: one at 1500
    // scores 900 and beats a plain camp at 1000.
    const double valor = distancia(h, **primeira) - (buff ? 600 : 0);
    if (!acampamento || valor < melhor) {
      acampamento = &c;
      melhor = valor;
    }
  }
  if (!acampamento) return false;

  Fera* alvo = nullptr;
  // The weakest living monster goes first; on equal health the earlier one stays. There is at
  // least one, because only camps with a living monster were considered above.
  for (Fera* f : acampamento->feras)
    if (f->vivo && (!alvo || f->vida < alvo->vida)) alvo = f;

  const double d = distancia(h, *alvo);
  if (base::mesmoTexto(h.centelha, "ceifa") && alvo->vida < 40 * h.nivel + 450 && d < 420)
    p.lancar(h, "spell", alvo->x, alvo->y, std::nullopt);
  for (std::string_view chave : kSkillsSelva) {
    if (!pronta(p, h, chave)) continue;
    const SkillDef& s = skillDe(*h.def, chave);
    // Other skill types are never used in the jungle. The range shares leave a margin: a cone with
    // range 500 is used only within 400, a projectile with that range within 300.
    const bool cabe = (s.tipo == TipoSkill::cone && d < 0.8 * s.alcance) ||
                      (s.tipo == TipoSkill::projetil && d < 0.6 * s.alcance) ||
                      (s.tipo == TipoSkill::proprio && d < 300);
    if (!cabe) continue;
    p.lancar(h, std::string(chave), alvo->x, alvo->y, std::nullopt);
    // At most one skill per decision; the basic attack order below is given whether or not one was
    // cast.
    break;
  }
  _atacarAlvo(p, h, *alvo);
  return true;
}

std::string _rotaDoPapel(const Partida& p, std::string_view funcao) {
  const Rotas& rotas = p.arena.rotas;
  // An arena without "top" is answered with "meio" unchecked; `_rotaFixa` copes if that lane is
  // absent as well.
  if (!temRota(rotas, "top")) return "meio";
  if (funcao == "top") return "top";
  if (funcao == "bot" || funcao == "sup") return "bot";
  // Also the answer for a jungler with nothing left to clear.
  return temRota(rotas, "meio") ? "meio" : "top";
}

void _rota(Partida& p, Heroi& h, Mente& m) { _rotaFixa(p, h, m, _rotaDoPapel(p, m.funcao)); }

void _rotaFixa(Partida& p, Heroi& h, Mente& m, const std::string& pedida) {
  const Rotas& rotas = p.arena.rotas;
  if (rotas.empty()) return;
  // A lane the arena lacks (regrouping in the middle of a two-lane arena) falls back to the
  // lane of the bot's role, then to the arena's first lane.
  std::string_view rota = pedida;
  const std::vector<V2>* achados = pontosDaRota(rotas, rota);
  // Declared outside the block because `rota` becomes a view of it and is still compared with lane
  // names further down.
  std::string doPapel;
  if (!achados) {
    doPapel = _rotaDoPapel(p, m.funcao);
    rota = doPapel;
    achados = pontosDaRota(rotas, rota);
  }
  if (!achados) {
    // The lane list is not empty here, thanks to the check at the top.
    rota = rotas.begin()->first;
    achados = &rotas.begin()->second;
  }
  const std::vector<V2>& pontos = *achados;

  const int time = h.time;
  const V2 nucleoInimigo = p.arena.nucleos[static_cast<size_t>(1 - time)];
  const V2 nucleoProprio = p.arena.nucleos[static_cast<size_t>(time)];

  // The creep of this lane nearest the enemy core anchors the bot.
  const Tropa* frente = nullptr;
  double frenteD = 0;
  for (Unidade* u : p.candidatosTropas()) {
    const Tropa* tr = u->comoTropa();
    if (!tr || !tr->vivo || tr->time != time || !base::mesmoTexto(tr->rota, rota)) continue;
    const double d = base::distancia(tr->x, tr->y, nucleoInimigo.x, nucleoInimigo.y);
    if (!frente || d < frenteD) {
      frente = tr;
      frenteD = d;
    }
  }
  // Without a creep in the lane, the balance of strength is measured around the bot itself.
  const Unidade& ancora = frente ? static_cast<const Unidade&>(*frente) : h;

  double s = 0, f = 0;
  for (const Heroi* o : p.herois) {
    if (!o->vivo || base::dist2(o->x, o->y, ancora.x, ancora.y) > 1600.0 * 1600.0) continue;
    if (o->time == time) s += forca(*o);
    else if (o->visivelPor[static_cast<size_t>(time)]) f += forca(*o);
  }
  // The lead must be clear: 2.0 against 1.5 is not enough, since 1.5 × 1.5 = 2.25.
  const bool seguro = f == 0 || s > 1.5 * f;

  // The lane target: last hits first, structures last.
  Unidade* alvo = nullptr;
  double melhor = 0;
  // The bot's own numbers, read once: nothing in the walk moves the bot or changes its reach.
  const double alcanceBusca = h.alcance + 420;
  const double hx = h.x, hy = h.y;
  for (Unidade* u : p.candidatosContra(time)) {
    if (!u->vivo || u->time == time || u->time == 2 || u->tipo == 0) continue;
    // Farther than the reach along one axis leaves the edge beyond it too, without the root or
    // the target rules.
    const double limite = alcanceBusca + u->raio;
    if (limite >= 0 && (base::alemNoEixo(u->x - hx, limite) || base::alemNoEixo(u->y - hy, limite))) continue;
    if (!p.alvoValido(h, *u)) continue;
    const double borda = distancia(h, *u) - u->raio;
    if (borda > h.alcance + 420) continue;
    if (u->ehTropa()) {
      const Torre* cobre = _torreInimigaCobrindo(p, time, u->x, u->y);
      // A creep covered by an enemy structure is a target only while that structure aims at a unit
      // whose `tipo` is not 0. An idle structure rules the creep out, since the bot could become
      // its next target.
      if (cobre && (!cobre->alvo || cobre->alvo->tipo == 0)) continue;
    } else if (u->tipo == 4 || u->tipo == 5) {
      // A structure busy with a creep may be attacked at once. Otherwise the bot needs a safe
      // lane, two living creeps of its team within 650 units (422500 is 650 squared) and more than
      // 60 % health.
      const bool miraTropa = u->alvo && u->alvo->ehTropa();
      if (!miraTropa) {
        int tropas = 0;
        for (const Unidade* c : p.candidatosTropas())
          if (c->vivo && c->ehTropa() && c->time == time && base::dist2(c->x, c->y, u->x, u->y) < 422500) ++tropas;
        if (!(seguro && tropas >= 2 && fracao(h) > 0.6)) continue;
      }
    }
    // The lowest score wins. With 100 attack, a creep at 90 health and 200 units from the edge
    // scores 90 - 1000 + 100 = -810, ahead of one at 400 health with 500. Structures carry 600
    // extra.
    double nota = u->vida;
    if (u->vida <= 1.05 * h.ataque) nota -= 1000;
    nota += 0.5 * borda;
    if (u->estrutura()) nota += 600;
    if (!alvo || nota < melhor) {
      alvo = u;
      melhor = nota;
    }
  }
  if (alvo) {
    _atacarAlvo(p, h, *alvo);
    return;
  }

  // Looks farther than the walk above, which stops at the bot's reach plus 420, so a bot in a safe
  // lane walks on to an open inhibitor.
  if (p.regras205 && seguro) {
    for (Torre* i : p.inibidores) {
      if (i->vivo && i->time != time && base::mesmoTexto(i->rota, rota) && p.podeAtacarEstrutura(*i) &&
          distancia(h, *i) < 1500) {
        _atacarAlvo(p, h, *i);
        return;
      }
    }
  }

  V2 objetivo;
  if (!frente) {
    // Without a creep to follow, the bot waits by its team's living tower of this lane nearest the
    // enemy core, or by its own core when none stands.
    const Torre* torre = nullptr;
    double torreD = 0;
    for (const Torre* t : p.torres) {
      if (!t->vivo || t->time != time || !base::mesmoTexto(t->rota, rota)) continue;
      const double d = base::distancia(t->x, t->y, nucleoInimigo.x, nucleoInimigo.y);
      if (!torre || d < torreD) {
        torre = t;
        torreD = d;
      }
    }
    const V2 origem = torre ? V2{torre->x, torre->y} : nucleoProprio;
    V2 ponto = pontos.front();
    double pontoD = base::distancia(origem.x, origem.y, ponto.x, ponto.y);
    for (const V2& q : pontos) {
      const double d = base::distancia(origem.x, origem.y, q.x, q.y);
      if (d < pontoD) {
        ponto = q;
        pontoD = d;
      }
    }
    // Halfway between that structure and the nearest lane point, then 200 toward the enemy core.
    // With the structure at (1000, 0), the point at (1200, 0) and the core farther along x, the
    // bot goes to (1300, 0).
    objetivo = (origem + ponto) * 0.5 + (nucleoInimigo - origem).unit() * 200;
  } else {
    const V2 c{frente->x, frente->y};
    const V2 recuo = (nucleoProprio - c).unit();
    // Positive values stay behind the creep, toward the own core: 260 for heroes with a projectile
    // attack, 140 for the others. In a safe lane -60 puts the bot slightly ahead of it.
    const double k = seguro ? -60 : h.def->velProjetil > 0 ? 260 : 140;
    objetivo = c + recuo * k;
  }
  // The 90-unit tolerance lets the bot stand still instead of correcting its position at every
  // decision.
  if (base::distancia(h.x, h.y, objetivo.x, objetivo.y) > 90) p.andarAte(h, objetivo.x, objetivo.y);
  else parar(h);
}

void _atacarAlvo(Partida& p, Heroi& h, Unidade& alvo) {
  const double borda = distancia(h, alvo) - alvo.raio;
  if (borda <= h.alcance + 380 && p.mapa.linhaLivre(h.x, h.y, alvo.x, alvo.y)) {
    parar(h);
    // The window outlasts the longest unscaled pause between decisions, 0.55 × 1.25 = 0.6875 s for
    // an easy bot, so the next decision can renew it before it lapses. Shortening it or slowing
    // the reactions would leave gaps in the attack.
    h.atacarAte = p.tempo + 0.7;
    h.alvoId = alvo.id;
  } else {
    p.andarAte(h, alvo.x, alvo.y);
  }
}

Torre* _torreInimigaCobrindo(Partida& p, int time, double x, double y) {
  // Gives the first match in list order, not the nearest structure; callers only need to know that
  // the point is covered and by what.
  for (const std::vector<Torre*>* lista : {&p.torres, &p.nucleos})
    for (Torre* t : *lista) {
      // The structure's own tests first (they settle half the list with two loads), then the
      // distance: farther than the reach along one axis is farther in distance too, no root needed.
      if (!t->vivo || t->time == time) continue;
      const double limite = t->alcance + 60;
      if (limite >= 0 && (base::alemNoEixo(t->x - x, limite) || base::alemNoEixo(t->y - y, limite))) continue;
      if (base::distancia(t->x, t->y, x, y) < limite) return t;
    }
  return nullptr;
}

bool _defenderInibidor(Partida& p, Heroi& h) {
  for (const Torre* inibidor : p.inibidores) {
    // Only bots within 2000 units of the inhibitor answer, so the others keep to their own work.
    if (inibidor->time != h.time || base::dist2(h.x, h.y, inibidor->x, inibidor->y) > 2000.0 * 2000.0) continue;
    Unidade* ameaca = nullptr;
    for (Unidade* u : p.candidatosContra(h.time)) {
      // The distance first: it turns most units away.
      if (base::dist2(u->x, u->y, inibidor->x, inibidor->y) > 750.0 * 750.0) continue;
      if (!u->vivo || u->time == h.time || u->time == 2 || !p.alvoValido(h, *u)) continue;
      // A unit of `tipo` 12 replaces any other kind whatever its health, and is then replaced only
      // by a weaker one of the same kind. Between two different kinds without a 12, the first one
      // found stays.
      if (!ameaca || (u->tipo == 12 && ameaca->tipo != 12) || (u->tipo == ameaca->tipo && u->vida < ameaca->vida))
        ameaca = u;
    }
    if (ameaca) {
      _atacarAlvo(p, h, *ameaca);
      return true;
    }
  }
  return false;
}

}  // namespace ia
