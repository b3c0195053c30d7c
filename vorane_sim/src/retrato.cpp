/*
 * Turns the state of a match into JSON: a snapshot for one hero, a scoreboard, the final result, a
 * team's events and the end message. The snapshot starts from a slot, takes that hero's team,
 * keeps the units and effects the team may see, and adds the hero's own state. The visibility
 * marks are read as they stand on each unit, so they must be up to date before a snapshot is
 * taken. Units, effects and several lists are positional arrays, so the order in which values are
 * appended is part of the format. The match is read through a const reference and nothing is kept
 * between calls.
 */
#include "retrato.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "dados/itens.hpp"

namespace retrato {

namespace {

constexpr int64_t kTeto = 999999;  // largest value of a clamped field
// Seconds, equal to the 1200 ms that animacao gives a death, so a unit leaves the snapshot when
// its death animation is over.
constexpr double kVisivelAposMorte = 1.2;

// Nearest integer, halves away from zero.
int64_t arred(double v) {
  // Written as a negated test so that NaN, which fails every comparison, also gives 0. The bound
  // lies just below the 64-bit limit (about 9.22e18), beyond which the result of llround is
  // unspecified.
  if (!(std::abs(v) < 9e18)) return 0;
  return std::llround(v);
}

// Negative values become 0 and large ones stop at the ceiling: -5 gives 0 and 1500000 gives
// 999999.
int64_t limitar(int64_t v) { return std::clamp<int64_t>(v, 0, kTeto); }

// Milliseconds until `ate`, 0 once it has passed.
int64_t msAte(const Partida& p, double ate) { return p.tempo < ate ? arred((ate - p.tempo) * 1000) : 0; }

// Milliseconds since `desde`.
int64_t idade(const Partida& p, double desde) { return arred((p.tempo - desde) * 1000); }

// Appends a key to an object under construction; the caller never repeats a key, so the
// search that Json's own insertion does is skipped.
void por(Json& objeto, std::string_view chave, Json valor) {
  // The value must already be an object, because get_ref throws on another type; that is why
  // callers start from Json::object(). A repeated key would be stored twice.
  objeto.get_ref<Json::object_t&>().emplace_back(std::string(chave), std::move(valor));
}

// Takes integers only: a real in the braces is a narrowing conversion and does not compile, so
// callers round with arred or floor first.
Json lista(std::initializer_list<int64_t> valores) {
  Json l = Json::array();
  auto& a = l.get_ref<Json::array_t&>();
  a.reserve(valores.size());
  for (int64_t v : valores) a.emplace_back(v);
  return l;
}

// Starting from an explicit array makes an empty container come out as [] and not as null.
template <class C>
Json listaDe(const C& valores) {
  Json l = Json::array();
  for (const auto& v : valores) l.push_back(v);
  return l;
}

// The start is in match seconds but the duration in milliseconds; codificarUnidade turns the start
// into an age before it is sent.
struct Animacao {
  int codigo;
  double inicio;
  int64_t duracaoMs;
};

// The order of the tests is the priority: death hides a cast, a cast hides an attack and an attack
// hides walking.
Animacao animacao(const Partida& p, const Unidade& u) {
  if (!u.vivo) return {6, u.morreuEm, 1200};
  if (const Heroi* h = u.comoHeroi(); h && p.tempo - h->lancouEm < 0.7) {
    int codigo = 5;
    // Any other skill keeps code 5, and so does s3 when rule set 200 is off.
    if (h->ultimaSkill == "s1") codigo = 3;
    else if (h->ultimaSkill == "s2") codigo = 4;
    else if (h->ultimaSkill == "s3" && p.regras200) codigo = 7;
    return {codigo, h->lancouEm, 700};
  }
  // The attack lasts 0.9 of the interval between attacks, at most 0.6 s. With 2 attacks per second
  // it is 0.45 s, sent as 450; at 1.5 or fewer it is 0.6 s. The floor of 0.5 keeps a zero attack
  // speed from dividing by zero.
  const double d = std::min(0.9 / std::max(u.velAtaque, 0.5), 0.6);
  if (p.tempo - u.ultimoAtaque < d) return {2, u.ultimoAtaque, arred(d * 1000)};
  // Walking and standing have no start of their own: with 0 here, the age sent is simply the match
  // time, up to the ceiling.
  if (p.tempo - u.ultimoPasso < 0.2) return {1, 0, 0};
  return {0, 0, 0};
}

// The unit goes into the snapshot of `time`.
bool incluida(const Partida& p, const Unidade& u, int time) {
  if (u.estrutura()) return true;
  // Comes before the team test, so a unit dead for too long is dropped for its own team as well.
  if (!u.vivo && p.tempo - u.morreuEm > kVisivelAposMorte) return false;
  if (u.time == time || u.visivelPor[static_cast<size_t>(time)]) return true;
  // The visibility pass marks a dead unit as seen by its own team alone. A dead enemy is therefore
  // tested by the point where it lies, so that its death can still be shown to a team with sight
  // there.
  return !u.vivo && p.pontoVisivel(time, u.x, u.y);
}

// The type comes first, then the rounded data: a placed ward gives ["vg", hero id, x, y]. The
// effect's own position and team are not part of this list.
Json efeito(const Fx& f) {
  Json l = Json::array();
  auto& a = l.get_ref<Json::array_t&>();
  a.reserve(f.dados.size() + 1);
  a.emplace_back(f.tipo);
  for (double d : f.dados) a.emplace_back(arred(d));
  return l;
}

constexpr std::array<std::string_view, 4> kChavesEvolucao = {"s1", "s2", "s3", "ult"};

// Full cooldown of a skill at its rank, as casting computes it.
int64_t recargaCheia(const Partida& p, const Heroi& h, const SkillDef& s, std::string_view chave, int rankTeto) {
  // A skill not yet learned has rank 0 and is counted as rank 1. For example, a 10 s cooldown with
  // a reduction of 0.2 and a match multiplier of 1 gives 8000 ms.
  const int rank = std::clamp(h.ranks.valor(chave, 0), 1, rankTeto);
  return arred(s.recargaNo(rank) * (1 - h.reducaoRecarga) * p.recargaMult() * 1000);
}

Json sentinelas(const Partida& p, const Heroi& h) {
  Json atuais = Json::array();
  for (const Acampamento& a : p.acampamentos)
    for (const Fera* f : a.feras)
      if (f->tipo == 8 && f->vivo) atuais.push_back(f->variante);
  Json s = Json::object();
  por(s, "proxima", p.proximaSentinela());
  por(s, "atuais", std::move(atuais));
  por(s, "pilhas", {listaDe(p.pilhas[0]), listaDe(p.pilhas[1])});
  por(s, "almas", listaDe(p.almas));
  por(s, "abates", listaDe(p.abatesSentinela));
  por(s, "ancia_ms", limitar(msAte(p, h.anciaAte)));
  return s;
}

}  // namespace

// Each condition sets its own bit and several can hold at once: a slowed unit that is walking
// inside a bush gives 1 + 8 + 16 = 25. Changing a bit's value changes the format.
int _estado(const Partida& p, const Unidade& u) {
  const double t = p.tempo;
  const Heroi* h = u.comoHeroi();
  int e = 0;
  if (t - u.ultimoPasso < 0.2) e |= 1;
  if (t - u.ultimoAtaque < 0.3) e |= 2;
  // Being stunned and being pushed share one bit, as rooted and stasis do in 4096 below; the
  // receiver cannot tell them apart.
  if (t < u.atordoadoAte || t < u.empurradoAte) e |= 4;
  if (t < u.lentoAte) e |= 8;
  if (u.arbusto >= 0) e |= 16;
  if (u.escudo > 0 && t < u.escudoAte) e |= 32;
  if (h && h->retornoAte > 0) e |= 64;
  if (const Torre* torre = u.comoTorre(); torre && u.estrutura() && !p.podeAtacarEstrutura(*torre)) e |= 128;
  if (h && t < h->investidaAte) e |= 256;
  if (h && h->temBuff("furia")) e |= 512;
  if (h && h->temBuff("fluxo")) e |= 1024;
  // The team must be 0 or 1 before it is used as an index: a unit of neither team would read
  // outside the array.
  if ((u.tipo == 0 || u.ehTropa()) && (u.time == 0 || u.time == 1) && t < p.fortalecidoAte[static_cast<size_t>(u.time)])
    e |= 2048;
  if (t < u.presoAte || t < u.estaseAte) e |= 4096;
  if (h && h->auto_ && !h->bot) e |= 8192;
  return e;
}

Json codificarUnidade(const Partida& p, const Unidade& u) {
  Json l = Json::array();
  auto& a = l.get_ref<Json::array_t&>();
  // The size of a hero's array: 9 common fields, 5 of its own and 8 closing ones. Any other unit
  // has a single field in the middle and 18 in all, so the closing fields start at index 14 for a
  // hero and at 10 for the rest.
  a.reserve(22);
  a.emplace_back(u.id);
  a.emplace_back(u.tipo);
  a.emplace_back(u.time);
  a.emplace_back(arred(u.x));
  a.emplace_back(arred(u.y));
  // Rounded up so that a unit with 0.3 life left shows 1 and not 0; life below zero shows 0.
  a.emplace_back(limitar(arred(std::ceil(u.vida))));
  a.emplace_back(arred(u.vidaMax));
  a.emplace_back(u.lado);
  a.emplace_back(_estado(p, u));
  if (const Heroi* h = u.comoHeroi()) {
    a.emplace_back(h->def->indice);
    a.emplace_back(h->nivel);
    // The amount may outlast its time, so an expired shield is sent as 0.
    a.emplace_back(p.tempo < h->escudoAte ? arred(h->escudo) : 0);
    a.emplace_back(h->slot);
    a.emplace_back(h->skin);
  } else if (const Torre* t = u.comoTorre()) {
    a.emplace_back(t->nivel);
  } else if (const Fera* f = u.comoFera()) {
    a.emplace_back(f->variante);
  } else {
    // Keeps the middle field present for units with nothing to put there, so the closing fields do
    // not shift.
    a.emplace_back(0);
  }
  const Animacao anim = animacao(p, u);
  a.emplace_back(u.direcao);
  a.emplace_back(anim.codigo);
  a.emplace_back(limitar(idade(p, anim.inicio)));
  a.emplace_back(anim.duracaoMs);
  a.emplace_back(limitar(idade(p, u.atingidoEm)));
  // The components are scaled by 1000 to keep three decimals in an integer: 0.707 is sent as 707.
  a.emplace_back(arred(u.golpeDx * 1000));
  a.emplace_back(arred(u.golpeDy * 1000));
  a.emplace_back(msAte(p, u.curaReduzidaAte));
  return l;
}

Json estadoDoHeroi(const Partida& p, const Heroi& h) {
  const Balanceamento& bal = p.balanceamento;
  const bool r200 = p.regras200;
  Json eu = Json::object();
  // Rounded down, so the hero is never shown gold it does not have: 299.9 is sent as 299.
  por(eu, "ouro", static_cast<int64_t>(std::floor(h.ouro)));
  por(eu, "evolucao", p.evolucao);
  por(eu, "arvore", p.arvoreItens);
  por(eu, "r191", p.regras191);
  por(eu, "loja_aqui", p.podeComprar(h));
  if (p.modo == "ponte_caos") {
    Json curas = Json::array();
    for (double a : p.curasPonte) curas.push_back(p.tempo >= a);
    por(eu, "cura_ponte", std::move(curas));
  }
  if (p.evolucao) por(eu, "custo_itens", bal.custoItens);
  else por(eu, "custo_itens", 1);
  if (p.evolucao && !bal.custosArmas().empty()) {
    Json custos = Json::object();
    for (const auto& [id, fator] : bal.custosArmas()) por(custos, id, fator);
    por(eu, "custos_armas", std::move(custos));
  }
  if (bal.revisao) por(eu, "bal_rev", *bal.revisao);
  por(eu, "memoria", p.tempo < h.memoriaAte ? arred(h.memoria) : 0);
  por(eu, "memoria_ms", msAte(p, h.memoriaAte));
  por(eu, "xp", lista({static_cast<int64_t>(std::floor(h.xp)), arred(h.xpProximo())}));
  por(eu, "nv", h.nivel);
  if (p.taticas) {
    por(eu, "quarta", h.quarta ? Json(*h.quarta) : Json());
    por(eu, "frasco", h.frasco ? Json(h.frasco->id()) : Json());
    por(eu, "frasco_ms", msAte(p, h.frascoAte));
    por(eu, "frasco_preco", bal.precoFrasco());
    por(eu, "beneficio_ms", msAte(p, h.beneficioAte));
  }

  Json cd = Json::object();
  // A skill with no recorded cooldown falls back to time 0, which has already passed, and gives 0
  // ms.
  for (std::string_view k : {"s1", "s2", "ult", "spell"}) por(cd, k, msAte(p, h.recargas.valor(k, 0.0)));
  if (r200)
    for (std::string_view k : {"s3", "ativo"}) por(cd, k, msAte(p, h.recargas.valor(k, 0.0)));
  por(eu, "cd", std::move(cd));

  const HeroiDef& def = *h.def;
  // The full cooldowns, against which the remaining ones in "cd" can be measured. The rank ceiling
  // is 3 for "ult" and 5 for the others; "spell" takes neither the hero's reduction nor the match
  // multiplier.
  Json cdt = Json::object();
  por(cdt, "s1", recargaCheia(p, h, def.s1, "s1", 5));
  por(cdt, "s2", recargaCheia(p, h, def.s2, "s2", 5));
  por(cdt, "ult", recargaCheia(p, h, def.ult, "ult", 3));
  if (r200) por(cdt, "s3", recargaCheia(p, h, def.s3, "s3", 5));
  por(cdt, "spell", arred(itens::centelhaPorId(h.centelha).recarga * 1000));
  por(eu, "cdt", std::move(cdt));

  // Ranks go out unclamped, so an unlearned skill is 0 here although its full cooldown is that of
  // rank 1.
  Json rk = Json::object();
  for (std::string_view k : {"s1", "s2", "ult"}) por(rk, k, h.ranks.valor(k, 0));
  if (r200) por(rk, "s3", h.ranks.valor("s3", 0));
  por(eu, "rk", std::move(rk));

  if (r200) por(eu, "r200", true);
  if (p.regras205) {
    por(eu, "r205", true);
    por(eu, "sentinela205", sentinelas(p, h));
    Json inibidores = Json::array();
    for (const Torre* i : p.inibidores) {
      inibidores.push_back(
          {i->id, i->time, i->rota, arred(i->x), arred(i->y), i->vivo, limitar(msAte(p, i->renasceEm))});
    }
    por(eu, "inibidores", std::move(inibidores));
  }
  if (r200) {
    por(eu, "pts", h.pontos);
    Json evo = Json::array();
    for (std::string_view k : kChavesEvolucao)
      if (p.podeEvoluir(h, k)) evo.push_back(k);
    por(eu, "evo", std::move(evo));
    por(eu, "auto_ev", h.autoEvoluir);

    Json obj = Json::array();
    for (const Acampamento& a : p.acampamentos) {
      if (a.def->tipo != "sentinela" && a.def->tipo != "colosso") continue;
      const bool vivo = a.vivo();
      obj.push_back({a.def->tipo, arred(a.def->x), arred(a.def->y), vivo, vivo ? 0 : msAte(p, a.renasceEm)});
    }
    por(eu, "obj", std::move(obj));
    por(eu, "vg_c", h.vigiasCargas);
    // With both charges in hand nothing is recharging and the stored time is an old one, so 0 is
    // sent.
    por(eu, "vg_ms", h.vigiasCargas > 1 ? 0 : msAte(p, h.vigiaRecargaAte));
    Json vg = Json::array();
    // Wards of the whole team, not just this hero's.
    for (const Vigia& v : p.vigias)
      if (v.time == h.time) vg.push_back(lista({arred(v.x), arred(v.y), msAte(p, v.expira)}));
    por(eu, "vg", std::move(vg));

    Json atv = Json::array();
    // The index sent is the item's place in the inventory, so skipped items still count: an active
    // item after a passive one is sent as 1.
    for (size_t i = 0; i < h.itens.size(); ++i) {
      const ItemDef* item = itens::itemPorId(h.itens[i]);
      if (!item || !item->ativo) continue;
      // The cooldown is keyed by item id, so two copies of an item share it. No entry means no
      // cooldown, sent as 0.
      const double* ate = h.recargas.achar("at_" + h.itens[i]);
      atv.push_back(lista({static_cast<int64_t>(i), ate ? msAte(p, *ate) : 0, arred(item->recargaAtivo * 1000)}));
    }
    por(eu, "atv", std::move(atv));
  }

  por(eu, "it", listaDe(h.itens));
  Json buf = Json::array();
  // Each entry is a [name, ms] pair. On an object, push_back would take such a two-element list as
  // a key and its value, so buf has to be an array from the start.
  for (const Buff& b : h.buffs) buf.push_back({b.nome, msAte(p, b.ate)});
  por(eu, "buf", std::move(buf));
  por(eu, "morto_ms", h.vivo ? 0 : msAte(p, h.renasceEm));
  por(eu, "retorno_ms", h.retornoAte > 0 ? msAte(p, h.retornoAte) : 0);
  por(eu, "vel", arred(h.velocidade));
  // Positional as well. Attack speed, critical, cooldown reduction and life steal are multiplied
  // by 100 before rounding: a reduction of 0.15 is sent as 15.
  por(eu, "st",
      lista({arred(h.ataque), arred(h.poder), arred(h.armadura), arred(h.resistencia), arred(h.velAtaque * 100),
             arred(h.critico * 100), arred(h.reducaoRecarga * 100), arred(h.rouboVida * 100), arred(h.vidaMax),
             arred(h.regeneracao)}));
  por(eu, "spell", h.centelha);
  por(eu, "cs", h.abatesTropas);
  por(eu, "kda", lista({h.abates, h.mortes, h.assistencias}));
  por(eu, "auto", h.auto_);
  return eu;
}

Json retratoPara(const Partida& p, int slot) {
  const Heroi* h = p.heroiDoSlot(slot);
  // An unknown slot gives a JSON null, not an empty snapshot.
  if (!h) return Json();
  const int time = h->time;

  Json unidades = Json::array();
  auto& u = unidades.get_ref<Json::array_t&>();
  u.reserve(p.unidades.size());
  for (const Unidade* unidade : p.unidades)
    if (incluida(p, *unidade, time)) u.push_back(codificarUnidade(p, *unidade));

  Json efeitos = Json::array();
  Json times = Json::array();
  for (const Fx& f : p.fx) {
    // An effect of team -1 goes to both teams; one of another team goes only when its point is in
    // sight.
    if (f.time != time && f.time != -1 && !p.pontoVisivel(time, f.x, f.y)) continue;
    efeitos.push_back(efeito(f));
    // Runs parallel to efeitos: entry i here is the team of effect i, so both must be appended
    // together.
    times.push_back(f.time);
  }

  Json s = Json::object();
  por(s, "t", "s");
  por(s, "k", p.tick);
  por(s, "tm", arred(p.tempo * 1000));
  por(s, "a", h->ultimaSeq);
  por(s, "u", std::move(unidades));
  por(s, "fx", std::move(efeitos));
  por(s, "fx_time", std::move(times));
  por(s, "eu", estadoDoHeroi(p, *h));
  if (p.modo == "captura")
    por(s, "captura", p.captura.paraJson(p.balanceamento.capturaAlvo, p.balanceamento.capturaTempo));
  return s;
}

Json placar(const Partida& p) {
  std::array<double, 2> ouro{0, 0};
  Json jogadores = Json::array();
  for (const Heroi* h : p.herois) {
    // Adds up the total gold, not what is left to spend, and rounds only the sum: 100.4 and 100.4
    // give 201, not 200. The hero's team must be 0 or 1.
    ouro[static_cast<size_t>(h->time)] += h->ouroTotal;
    Json j = Json::object();
    por(j, "slot", h->slot);
    por(j, "time", h->time);
    por(j, "nome", h->nome);
    por(j, "heroi", h->def->id);
    por(j, "bot", h->bot);
    por(j, "auto", h->auto_);
    por(j, "k", h->abates);
    por(j, "d", h->mortes);
    por(j, "a", h->assistencias);
    por(j, "nv", h->nivel);
    por(j, "it", listaDe(h->itens));
    por(j, "cs", h->abatesTropas);
    por(j, "vivo", h->vivo);
    por(j, "renasce_ms", h->vivo ? 0 : limitar(msAte(p, h->renasceEm)));
    por(j, "spell", h->centelha);
    jogadores.push_back(std::move(j));
  }
  Json pl = Json::object();
  por(pl, "t", "placar");
  por(pl, "tm", arred(p.tempo * 1000));
  por(pl, "k", listaDe(p.abatesTime));
  por(pl, "torres", listaDe(p.torresDerrubadas));
  por(pl, "ouro", lista({arred(ouro[0]), arred(ouro[1])}));
  por(pl, "zelv", lista({msAte(p, p.fortalecidoAte[0]), msAte(p, p.fortalecidoAte[1])}));
  por(pl, "jogadores", std::move(jogadores));
  return pl;
}

Json resultado(const Partida& p) {
  // Ratings first, once per hero; the best of each team is the first with the highest rating.
  std::vector<double> notas;
  notas.reserve(p.herois.size());
  std::array<const Heroi*, 2> melhor{nullptr, nullptr};
  std::array<double, 2> melhorNota{0, 0};
  for (const Heroi* h : p.herois) {
    const double n = p.nota(*h);
    notas.push_back(n);
    const auto t = static_cast<size_t>(h->time);
    // The null test takes a team's first hero whatever its rating, so a team with no rating above
    // 0 still has a best one. The strict comparison keeps the earlier hero on a tie.
    if (!melhor[t] || n > melhorNota[t]) {
      melhor[t] = h;
      melhorNota[t] = n;
    }
  }

  Json jogadores = Json::array();
  for (size_t i = 0; i < p.herois.size(); ++i) {
    const Heroi* h = p.herois[i];
    // Without a winner both flags are false, so nobody gets "mvp" or "mvp_derrota".
    const bool venceu = p.vencedor && *p.vencedor == h->time;
    const bool perdeu = p.vencedor && *p.vencedor != h->time;
    const bool melhorDoTime = melhor[static_cast<size_t>(h->time)] == h;
    Json j = Json::object();
    por(j, "slot", h->slot);
    por(j, "time", h->time);
    por(j, "conta", nullptr);
    por(j, "nome", h->nome);
    por(j, "bot", h->bot);
    por(j, "heroi", h->def->id);
    por(j, "k", h->abates);
    por(j, "d", h->mortes);
    por(j, "a", h->assistencias);
    por(j, "ouro", arred(h->ouroTotal));
    por(j, "nivel", h->nivel);
    por(j, "dano_herois", arred(h->danoHerois));
    por(j, "dano_torres", arred(h->danoTorres));
    por(j, "dano_recebido", arred(h->danoRecebido));
    por(j, "cura", arred(h->cura));
    por(j, "abates_tropas", h->abatesTropas);
    por(j, "itens", listaDe(h->itens));
    por(j, "mvp", venceu && melhorDoTime);
    por(j, "mvp_derrota", perdeu && melhorDoTime);
    // Kept as a real with one decimal: 7.26 becomes 7.3.
    por(j, "nota", std::round(notas[i] * 10) / 10);
    por(j, "desconectado_s", 0);
    por(j, "abandonou", h->abandonou);
    jogadores.push_back(std::move(j));
  }

  Json r = Json::object();
  por(r, "vencedor", p.vencedor ? Json(*p.vencedor) : Json());
  por(r, "fim", p.motivoFim);
  por(r, "duracao_s", arred(p.tempo));
  por(r, "versao_sim", Partida::kVersaoSim);
  por(r, "jogadores", std::move(jogadores));
  return r;
}

std::optional<Json> eventosPara(const Partida& p, int time) {
  Json l = Json::array();
  for (const Json& e : p.eventos) {
    // A "sinal" event carries its team in second place and reaches that team alone; the rest go to
    // both. The size is tested first because indexing a const array past its end is undefined.
    if (e.size() >= 2 && e[0] == "sinal" && e[1] != time) continue;
    l.push_back(e);
  }
  // No value, rather than a message with an empty list, tells the caller there is nothing for this
  // team.
  if (l.empty()) return std::nullopt;
  Json m = Json::object();
  por(m, "t", "ev");
  por(m, "l", std::move(l));
  return m;
}

Json mensagemFim(const Partida& p) {
  Json m = Json::object();
  por(m, "t", "fim");
  Json r = resultado(p);
  // Moves the result's keys up beside "t", in their order. por does not look for duplicates, so
  // the result must not gain a "t" key of its own.
  for (auto& [chave, valor] : r.get_ref<Json::object_t&>()) por(m, chave, std::move(valor));
  return m;
}

}  // namespace retrato
