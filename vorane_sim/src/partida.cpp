// Construction of a match, the step loop, the end rules and the surrender vote.
#include "partida.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "dados/herois.hpp"
#include "dados/itens.hpp"
#include "ia.hpp"

namespace {

// Fourth action a hero gets from its roster choice (tactical matches only).
std::string quartaDe(const std::optional<std::string>& escolha, bool regras200) {
  return std::string(taticas::quartaAcao(escolha ? std::optional<std::string_view>(*escolha) : std::nullopt, regras200));
}

}  // namespace

// The initialisers run in the class's declaration order, so mapa is built from the member arena
// and not from arena_, which has been moved from by then. Keep arena declared before mapa.
Partida::Partida(ArenaDef arena_, bool arvoreItens_, Balanceamento balanceamento_, std::vector<JogadorCfg> roster,
                 std::string modo_, bool regras191_, bool regras200_, bool regras205_, int64_t seed, bool taticas_,
                 OpcoesPartida opcoes)
    : arena(std::move(arena_)),
      mapa(arena),
      sorteio(seed),
      modo(std::move(modo_)),
      treino(opcoes.treino),
      laboratorioTreino(opcoes.laboratorioTreino),
      evolucao(opcoes.evolucao),
      arvoreItens(arvoreItens_),
      regras191(regras191_),
      regras200(regras200_),
      regras205(regras205_),
      taticas(taticas_),
      balanceamento(std::move(balanceamento_)) {
  // _criarHerois uses the team as an index into two-element arrays, so any other value has to be
  // turned away before it runs.
  for (const JogadorCfg& j : roster)
    if (j.time != 0 && j.time != 1) throw std::invalid_argument("Partida: roster team must be 0 or 1");

  _montarGradeArbustos();
  // Structures come before heroes because ids and places in `unidades` follow the order of
  // creation, and later passes walk that list in order.
  _criarEstruturas();
  _criarHerois(roster);

  acampamentos.reserve(arena.acampamentos.size());
  // Each camp keeps the address of its definition inside this match's own const arena, which stays
  // put because a Partida cannot be copied.
  for (const AcampamentoDef& def : arena.acampamentos) acampamentos.push_back({&def, def.primeiraVez, {}});

  // The sentinel order has a generator of its own from the same seed, so the shuffle takes
  // nothing from the match's generator.
  Sorteio proprio(seed);
  ordemSentinelas = {0, 1, 2, 3};
  // A shuffle from the back: place 3 swaps with one of 0..3, place 2 with one of 0..2, place 1
  // with one of 0..1. Only swaps happen, so the list stays a permutation of the four kinds.
  for (int j = 3; j >= 1; --j) {
    const int k = static_cast<int>(proprio.proximo() % static_cast<uint32_t>(j + 1));
    std::swap(ordemSentinelas[j], ordemSentinelas[k]);
  }

  proximaOnda = arena.primeiraOnda;
}

// Towers must be listed first: the inhibitor step searches `torres` for each lane's innermost
// tower and works out its own position from it.
void Partida::_criarEstruturas() {
  const bool captura_ = modo == "captura";
  const bool caos = modo == "ponte_caos";
  // The event factor reaches inhibitors and cores only; lane towers are left out of it.
  const double vidaEvento = modo == "evento" ? balanceamento.eventoVida : 1;

  double fatorTorre = 1, fatorNucleo = 1;
  // regras205 is tested first, so its lower factors win when regras200 is on as well. The chaos
  // bridge keeps full structure health under every rule set.
  if (!caos) {
    if (regras205) fatorTorre = 0.28, fatorNucleo = 0.38;
    else if (regras200) fatorTorre = 0.42, fatorNucleo = 0.48;
  }
  const double alcanceTorre = regras200 ? 600 : regras191 ? 630 : 720;
  const double alcanceNucleo = regras200 ? 590 : regras191 ? 610 : 680;
  const double fatorArena = arena.vidaEstruturas;

  // Lane towers. In "captura" they are created (and take their ids) but join no list.
  constexpr double kVidaTorre[] = {2900, 3300, 3700};
  for (const TorreDef& def : arena.torres) {
    Torre t(novoId(), 4, def.time, def.rota, def.indice, def.x, def.y, 70);
    // Indices outside 0..2 take the nearest entry of the table. With regras205 and the other
    // factors at 1, a tower of index 1 gets 3300 × 0.28 = 924 health.
    t.vidaMax = kVidaTorre[std::clamp(def.indice, 0, 2)] * fatorArena * balanceamento.vidaEstrutura * fatorTorre;
    t.vida = t.vidaMax;
    t.ataque = balanceamento.danoTorre * 270;
    t.armadura = 30;
    t.resistencia = 30;
    t.alcance = alcanceTorre;
    t.velAtaque = 0.85;
    t.velProjetil = 1500;
    if (captura_) continue;
    // The lists must point at the stored object, since t dies with this iteration. The storage is
    // a deque, whose growth at the end leaves the addresses of earlier units valid.
    Torre& guardada = _criar<Torre>(std::move(t));
    torres.push_back(&guardada);
    unidades.push_back(&guardada);
  }

  // Inhibitors: per team and lane, behind the lane's innermost tower.
  if (regras205 && !captura_) {
    for (int time = 0; time < 2; ++time) {
      for (const auto& [rota, pontos] : arena.rotas) {
        const Torre* interna = nullptr;
        // The innermost tower is the one with the highest nivel; on equal levels the later one in
        // `torres` is taken.
        for (const Torre* t : torres)
          if (t->time == time && t->rota == rota && (!interna || t->nivel >= interna->nivel)) interna = t;
        // A lane where the team has no tower gets no inhibitor.
        if (!interna) continue;
        const V2 nucleo = arena.nucleos[time];
        // The inhibitor stands 45 % of the way from the tower to the core: a tower at x = 1000 and
        // a core at x = 600 give 1000 - 400 × 0.45 = 820.
        const double x = interna->x + (nucleo.x - interna->x) * 0.45;
        const double y = interna->y + (nucleo.y - interna->y) * 0.45;
        Torre& inib = _criar<Torre>(novoId(), 11, time, rota, interna->nivel + 1, x, y, 58);
        inib.vidaMax = 850 * fatorArena * balanceamento.vidaEstrutura * vidaEvento;
        inib.vida = inib.vidaMax;
        inib.armadura = 30;
        inib.resistencia = 30;
        inibidores.push_back(&inib);
        unidades.push_back(&inib);
      }
    }
  }

  // Cores. In "captura" they are created but join no list.
  for (int time = 0; time < 2; ++time) {
    const V2 p = arena.nucleos[time];
    // The id is drawn before the mode test, so the two cores use up their ids in "captura" too and
    // heroes are numbered after them.
    const int id = novoId();
    if (captura_) continue;
    Torre& n = _criar<Torre>(id, 5, time, "base", 9, p.x, p.y, 110);
    n.vidaMax = 5000 * fatorArena * balanceamento.vidaEstrutura * vidaEvento * fatorNucleo;
    n.vida = n.vidaMax;
    n.ataque = balanceamento.danoTorre * 230;
    n.armadura = 30;
    n.resistencia = 30;
    n.alcance = alcanceNucleo;
    n.velAtaque = 1;
    n.velProjetil = 1500;
    // The loop runs team 0, then team 1, which is what makes the index in `nucleos` equal the
    // team. In "captura" the list stays empty.
    nucleos.push_back(&n);
    unidades.push_back(&n);
  }
}

void Partida::_criarHerois(const std::vector<JogadorCfg>& roster) {
  const bool captura_ = modo == "captura";
  std::array<int, 2> porTime{0, 0};
  // The team sizes are counted in a pass of their own because the placement below needs the final
  // size before the first hero is made.
  for (const JogadorCfg& j : roster) ++porTime[j.time];
  std::array<int, 2> criados{0, 0};
  const int nivelMax = balanceamento.nivelMax();

  for (const JogadorCfg& j : roster) {
    const HeroiDef& def = herois::heroiPorId(j.heroi);
    const int n = porTime[j.time];
    const int i = criados[j.time]++;
    const V2 plataforma = arena.plataformas[j.time];
    const double x = plataforma.x + (j.time == 0 ? 60 : -60);
    // Centres the team on its platform with 70 units between heroes: five stand at -140, -70, 0,
    // 70 and 140, two at -35 and 35. The division must stay in floating point for even team sizes.
    const double y = plataforma.y + (i - (n - 1) / 2.0) * 70;

    Heroi& h = _criar<Heroi>(novoId(), def, j.slot, j.time, nivelMax, x, y);
    h.nome = j.nome;
    h.rota = j.rota;
    h.bot = j.bot;
    h.dificuldade = j.dificuldade;
    h.skin = j.skin;
    h.centelha = j.centelha.empty() ? std::string(def.centelha) : j.centelha;
    if (taticas) h.quarta = quartaDe(j.quarta, regras200);
    // Resolved before the talent, whose default is the first one of this very resonance.
    h.ressonancia = &itens::ressonanciaPorId(j.ressonancia.empty() ? def.ressonancia : std::string_view(j.ressonancia));
    h.talento = j.talento.empty() ? std::string(h.ressonancia->talentos[0].id) : j.talento;
    h.autoEvoluir = j.bot;
    h.ouro = captura_ ? balanceamento.capturaOuroInicial : arena.ouroInicial;
    h.ranks["s1"] = 1;

    const int nivelInicial = captura_ ? balanceamento.capturaNivelInicial : arena.nivelInicial;
    // Level 1 is covered by the s1 rank above, so a starting level of 3 makes two calls, at levels
    // 2 and 3. The level is set before each call so that _subirSkill sees the level being gained.
    for (int v = 2; v <= nivelInicial; ++v) {
      h.nivel = v;
      _subirSkill(h);
    }
    // Runs once level, ranks, resonance and talent are in place; current health is filled from the
    // maximum only afterwards.
    _stats(h);
    h.vida = h.vidaMax;

    herois.push_back(&h);
    unidades.push_back(&h);
  }
}

Heroi* Partida::heroiDoSlot(int slot) {
  for (Heroi* h : herois)
    if (h->slot == slot) return h;
  return nullptr;
}

const Heroi* Partida::heroiDoSlot(int slot) const {
  for (const Heroi* h : herois)
    if (h->slot == slot) return h;
  return nullptr;
}

double Partida::tempoMax() const {
  // Caps long arenas at 1080 s: a limit of 1500 becomes 1080, while 900 stays 900.
  if (regras200 && modo != "ponte_caos" && arena.tempoLimite > 1080) return 1080;
  return arena.tempoLimite;
}

bool Partida::anciaLiberada() const { return abatesSentinela[0] > 3 || abatesSentinela[1] > 3; }

int Partida::proximaSentinela() const {
  if (anciaLiberada()) return 4;
  // The order repeats every four appearances: with the order 2, 0, 3, 1 and five already appeared,
  // 5 % 4 = 1 gives kind 0.
  return ordemSentinelas[static_cast<size_t>(sentinelasSurgidas % 4)];
}

void Partida::passo() {
  // Returning before the lists are cleared leaves the deciding step's effects and events readable.
  if (vencedor) return;
  tempo += kPasso;
  tick += 1;
  // Both lists hold the output of one step. They are emptied before the commands are processed, so
  // what the commands add survives until the owner reads it.
  fx.clear();
  eventos.clear();

  // The structures' filing holds for this step only, also when a stage throws.
  _arquivarEstruturas();
  struct FimDoArquivo {
    Partida& p;
    ~FimDoArquivo() { p._estruturasArquivadas = false; }
  } fimDoArquivo{*this};

  _marcar("entradas");
  _processarEntradas();

  if (regras205) {
    _marcar("renascerInibidores");
    _renascerInibidores();
  }
  if (modo != "captura") {
    _marcar("ondas");
    _ondas();
    _marcar("acampamentosRenascer");
    _acampamentosRenascer();
  }

  // The lists hold from here to the clearing of the dead, also when a stage throws.
  _indexarUnidades();
  struct FimDoIndice {
    Partida& p;
    ~FimDoIndice() { p.indiceValido = false; }
  } fimDoIndice{*this};

  const bool caos = modo == "ponte_caos";
  for (Heroi* h : herois) {
    // A dead hero whose time has come only respawns here; it first thinks and acts in the next
    // step.
    if (h->vivo) {
      if (h->bot || h->auto_) {
        if (h->pontos > 0) {
          _marcar("evoluirSozinho");
          _evoluirSozinho(*h);
        }
        _marcar("pensarIa");
        ia::pensarIa(*this, *h);
      }
      _marcar("heroi");
      _heroi(*h);
    } else if (tempo >= h->renasceEm) {
      if (caos && (h->auto_ || h->bot)) {
        _marcar("comprarIa");
        ia::comprarIa(*this, *h);
      }
      _marcar("renascer");
      _renascer(*h);
    }
  }

  // Units created during this pass wait for the next step. The copy keeps the places of
  // `unidades`, which only grows until the dead are cleared, so a unit's place names it in the
  // grid too.
  _copiaUnidades.assign(unidades.begin(), unidades.end());
  _montarGradeUnidades();
  {
    // The grid serves this pass only, however it ends.
    struct FimDaGrade {
      Partida& p;
      ~FimDaGrade() { p.gradeValida = false; }
    } fimDaGrade{*this};
    for (size_t i = 0; i < _copiaUnidades.size(); ++i) {
      Unidade* u = _copiaUnidades[i];
      // A unit killed earlier in this same pass is still in the copy and must not act.
      if (!u->vivo) continue;
      switch (u->classe) {
        case ClasseUnidade::tropa:
          _marcar("tropa");
          _tropa(*u->comoTropa());
          _arquivarDeNovo(i);
          break;
        case ClasseUnidade::torre:
          // Inhibitors are Torre objects too, but of kind 11, and take no step here.
          if (u->tipo == 4 || u->tipo == 5) {
            _marcar("torre");
            _torre(*u->comoTorre());
          }
          break;
        case ClasseUnidade::fera:
          _marcar("fera");
          _fera(*u->comoFera());
          _arquivarDeNovo(i);
          break;
        // Heroes have already acted in the loop above.
        case ClasseUnidade::heroi:
        case ClasseUnidade::unidade: break;
      }
    }
  }

  _marcar("projeteis");
  _projeteis();
  _marcar("zonas");
  _zonas();
  _marcar("estados");
  _estados();

  if (caos) {
    _marcar("curasPonte");
    _curasPonte();
    // Holds on the step that crosses 720 s: at 720.03 the step before stood near 719.96. One step
    // later both times lie past 720 and the test fails.
    if (tempo >= 720 && tempo - kPasso < 720) eventos.push_back(Json::array({"ponte_selos_abertos"}));
  }

  // Dropped before the dead are removed, because the lists and the places in _listasDe describe
  // `unidades` as it was when they were built.
  indiceValido = false;
  _marcar("limparMortos");
  _limparMortos();
  if (regras200) {
    _marcar("vigias");
    _vigias();
  }
  _marcar("visao");
  _visao();
  if (modo == "captura") {
    _marcar("captura");
    captura.passo(herois);
  }
  _marcar("checarFim");
  _checarFim();
}

void Partida::_indexarUnidades() {
  tropasDoPasso.clear();
  for (auto& lista : inimigosDoTime) lista.clear();
  _listasDe.assign(unidades.size(), 0);
  for (size_t i = 0; i < unidades.size(); ++i) {
    Unidade* u = unidades[i];
    uint8_t& listas = _listasDe[i];
    // A team 0 creep is marked kListaTropas and kListaContra(1), 1 + 4 = 5. A neutral unit can
    // only join the creep list, as the next test skips the rest.
    if (u->ehTropa() || u->classe == ClasseUnidade::tropa) {
      tropasDoPasso.push_back(u);
      listas |= kListaTropas;
    }
    if (u->time == 2) continue;
    if (u->time != 0) {
      inimigosDoTime[0].push_back(u);
      listas |= kListaContra(0);
    }
    if (u->time != 1) {
      inimigosDoTime[1].push_back(u);
      listas |= kListaContra(1);
    }
  }
  indiceValido = true;
}

void Partida::_checarFim() {
  // A winner set earlier in the step stands; neither the score nor the clock replaces it.
  if (vencedor) return;
  if (modo == "captura") {
    const double alvo = balanceamento.capturaAlvo;
    const double limite = balanceamento.capturaTempo;
    const auto& p = captura.pontos;
    if (p[0] < alvo && p[1] < alvo && tempo < limite) return;
    // Points closer than 0.001 count as level and the match plays on. With a limit of 600 s, the
    // first real lead from then on wins, and at 660 s a match still level goes to the scoreboard.
    if (std::abs(p[0] - p[1]) >= 0.001) {
      vencedor = p[0] > p[1] ? 0 : 1;
      motivoFim = "captura";
    } else if (tempo >= limite + 60) {
      _decidirPorPlacar();
      motivoFim = "captura";
    }
    return;
  }
  if (tempo >= tempoMax()) {
    _decidirPorPlacar();
    motivoFim = "tempo";
  }
}

void Partida::_decidirPorPlacar() {
  std::array<double, 2> pontos{};
  for (int t = 0; t < 2; ++t) {
    double ouro = 0;
    for (const Heroi* h : herois)
      if (h->time == t) ouro += h->ouroTotal;
    // The weights rank towers, then kills, then gold earned: 3 towers, 20 kills and 45000 gold
    // make 3020450. The ranking is strict while a team has fewer than 1000 kills and less than
    // 100000 gold.
    pontos[t] = torresDerrubadas[t] * 1000000.0 + abatesTime[t] * 1000.0 + ouro / 100;
  }
  vencedor = pontos[0] >= pontos[1] ? 0 : 1;
}

void Partida::votarRendicao(int slot, bool voto) {
  const Heroi* eleitor = heroiDoSlot(slot);
  if (!eleitor) return;
  double aPartirDe = arena.rendicaoApos;
  // Under regras200 a long arena that opens the vote at 300 s opens it at 480 instead; arenas
  // limited to 1080 s or less keep their own time.
  if (regras200 && arena.rendicaoApos < 480 && arena.tempoLimite > 1080) aPartirDe = 480;
  // An early vote is dropped, not stored for later.
  if (tempo < aPartirDe) return;

  // One vote is kept per slot, so a later call replaces it and a player can withdraw a yes.
  votosRendicao[slot] = voto;

  const int time = eleitor->time;
  int sim = 0, total = 0;
  for (const Heroi* h : herois) {
    // Bots count neither as voters nor toward the total; a player who has not voted counts as a
    // no.
    if (h->time != time || h->bot) continue;
    ++total;
    if (votosRendicao.valor(h->slot, false)) ++sim;
  }
  // Reached when a bot's slot votes in a team of bots. Without this return, 0 of 0 would pass as
  // unanimous below.
  if (total == 0) return;
  eventos.push_back(Json::array({"render", time, sim, total}));
  // One or two players must all agree; from three on, one may be missing: 2 of 3, 4 of 5.
  if (!vencedor && (sim == total || (total > 2 && sim >= total - 1))) {
    vencedor = 1 - time;
    motivoFim = "rendicao";
  }
}

void Partida::_zerarRecargas(Heroi& heroi) {
  // Cooldowns are stored as end times on the match clock, so the entries stay and simply end now.
  for (auto& [chave, ate] : heroi.recargas) ate = tempo;
}

void Partida::_queimar(Unidade& fonte, Unidade& alvo, TipoDano tipo, double danoPorSegundo, double duracao) {
  // Each call appends a burn with its own end and leaves earlier ones untouched. The source is
  // kept by address, which stays valid for units made by _criar, as they live until the match
  // ends.
  alvo.queimaduras.push_back({&fonte, danoPorSegundo, tempo + duracao, tipo});
}
