// One match: its whole authoritative state and the fixed-step simulation that advances it. The
// owner builds a Partida from a roster and a few rule switches, passes player commands with
// `entrada` between steps, calls `passo` once per 1/15 s of match time and reads the snapshot,
// scoreboard, events and result (retrato.hpp) after each step. The same seed and the same
// commands delivered before the same steps give the same match, bit for bit.
//
// The class is large and its definitions are split by concern over several files:
//   partida.cpp           construction, the step loop, the end rules and the surrender vote
//   partida_entradas.cpp  command intake
//   partida_visao.cpp     vision, bushes and wards
//   partida_regras.cpp    rules read from several places: where a hero may shop, skill-rank
//                         bounds, which structures may be attacked, the cooldown multiplier and
//                         the player rating
//   partida_morte.cpp     death, kill credit and rewards, gold and experience, respawn and the
//                         clean-up of the dead
//   partida_ranks.cpp     skill ranks gained by levels and the spending of skill points
//   partida_estatisticas.cpp  hero statistics
//   partida_dano.cpp      damage, shields and the item reactions to damage
//   partida_estados.cpp   per-step states (buffs, income, regeneration, auras, burns) and healing
//   partida_projeteis.cpp projectiles, zones and what one hit does
//   partida_movimento.cpp hero movement, target choice, basic attacks, knock-back and dashes
//   partida_skills.cpp    skill casting: the checks, the aim, the eight skill kinds, cooldowns
//   partida_centelhas.cpp  spells and item actives
//   partida_loja.cpp      the shop: offer, prices, buying, selling, flasks and benefits, and the
//                         next item to aim for
//   partida_retorno.cpp   the recall home and the training lab
//   partida_ondas.cpp     creep waves, jungle camps and the return of inhibitors
//   partida_estruturas.cpp  towers and cores, creeps, monsters and the relic
//   partida_grade.cpp     the unit grid of the unit pass
//
// Members whose name starts with an underscore are internal to the engine: the step's own
// sub-steps and helpers. They are public so that every part of the engine (the bots, the capture
// mode, the replay reader) and the tests can reach them.
//
// Speed-ups of the step (the step's search lists, the unit grid, the filing of structures, the
// table of open walk cells) must visit the same units in the same order as a walk over the whole
// unit list: every message stays byte-identical and the cross-build hash
// (vorane_sim/tests/determinismo_cruzado.hpp) does not change.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "balanceamento.hpp"
#include "base.hpp"
#include "captura.hpp"
#include "dados/arenas.hpp"
#include "mapa.hpp"
#include "unidades.hpp"

namespace ia {
struct Times;  // the bots' team plans, defined with the bots
}

// One roster entry.
struct JogadorCfg {
  int slot = 0;  // 0..9, unique in the match
  int time = 0;  // 0 or 1
  std::string nome;
  std::string heroi;                 // unknown ids play "aegis"
  std::string centelha;              // empty = the hero's default spell
  std::string ressonancia;           // empty = the hero's default resonance
  std::string talento;               // empty = the resonance's first talent
  std::string rota;                  // preferred lane, read by the bots
  std::optional<std::string> quarta;  // fourth action (tactical rules only)
  int skin = 0;
  bool bot = false;
  int dificuldade = 2;
};

// The constructor's named options.
struct OpcoesPartida {
  bool evolucao = true;
  bool laboratorioTreino = false;
  bool treino = false;
};

// A placed ward.
struct Vigia {
  int time = 0;
  int slot = 0;  // owner's roster slot
  double x = 0;
  double y = 0;
  double expira = 0;
};

// A command waiting for the next step.
struct EntradaPendente {
  int slot = 0;
  Json comando;
};

// A queued command as the engine reads it, every field checked and converted: texts taken as
// they come or in their JSON text form ("null" when missing); numbers finite and in range, or
// absent; flags true only when they are the boolean true.
struct ComandoLido {
  std::string t;
  std::string k;                 // "cast", "evoluir", "beneficio"
  std::string item;              // "comprar"
  std::string tipo;              // "sinal"
  std::optional<double> ax, ay;  // "cast": aim point
  std::optional<int> alvo;       // "cast": target unit id
  std::optional<double> x, y;    // "sinal", "vigia"
  int slot = -1;                 // "vender": inventory position, -1 when absent
  bool on = false;               // "auto", "auto_evoluir"
  bool voto = false;             // "render"

  static ComandoLido ler(const Json& comando);
};

// The named flags of Partida::causarDano.
struct OpcoesDano {
  bool basico = false;
  bool critico = false;
  bool silencioso = false;
  bool skill = false;
};

class Partida {
public:
  // Real length of one step.
  static constexpr double kPasso = 1.0 / 15;
  // Simulation rules version written into every result.
  static constexpr std::string_view kVersaoSim = "2.0.5";

  // Throws std::invalid_argument when a roster entry's team is neither 0 nor 1.
  Partida(ArenaDef arena, bool arvoreItens, Balanceamento balanceamento, std::vector<JogadorCfg> roster,
          std::string modo, bool regras191, bool regras200, bool regras205, int64_t seed, bool taticas,
          OpcoesPartida opcoes = {});

  // Entities refer to each other and to the arena by address.
  Partida(const Partida&) = delete;
  Partida& operator=(const Partida&) = delete;

  // ---- Owner interface ---------------------------------------------------------------------

  // One step of 1/15 s; does nothing once `vencedor` is set.
  void passo();
  // Accepts one command of the player of a slot (partida_entradas.cpp).
  void entrada(int slot, const Json& comando);
  void votarRendicao(int slot, bool voto);
  // The first hero with that slot, or null.
  Heroi* heroiDoSlot(int slot);
  const Heroi* heroiDoSlot(int slot) const;
  int novoId() { return proximoId++; }

  // Time limit of this match.
  double tempoMax() const;
  // Some team has taken more than 3 sentinel objectives.
  bool anciaLiberada() const;
  // The next sentinel objective to appear: 4 (the elder) once released.
  int proximaSentinela() const;

  // ---- Rules read from several parts (partida_regras.cpp) ----------------------------------

  // The hero stands where shopping is allowed now.
  bool podeComprar(const Heroi& heroi) const;
  // Highest rank a skill key may reach at the hero's level.
  int rankMax(const Heroi& heroi, std::string_view chave) const;
  // One skill point may be spent on the key now.
  bool podeEvoluir(const Heroi& heroi, std::string_view chave) const;
  // This tower, core or inhibitor may be attacked now.
  bool podeAtacarEstrutura(const Torre& torre) const;
  // The innermost lane tower of that team on that lane exists and is dead.
  bool _rotaAberta(int time, std::string_view rota) const;
  // Multiplier of every skill cooldown.
  double recargaMult() const;
  // The player's rating, 0..15.
  double nota(const Heroi& heroi) const;

  // ---- Vision, bushes and wards (partida_visao.cpp) ----------------------------------------

  // Index of the first bush whose disc strictly contains the point, or -1.
  int arbustoDe(double x, double y) const;
  // Some living unit of the team is strictly within its sight radius of the point, or some
  // ward of the team strictly within 650 (bushes are not considered).
  bool pontoVisivel(int time, double x, double y) const;
  // Places a ward toward (x, y), its own position for a missing coordinate; false when refused.
  bool colocarVigia(Heroi& heroi, std::optional<double> x, std::optional<double> y);
  // Sight radius of a living unit of that kind.
  double raioVisao(const Unidade& u) const;
  void _vigias();
  void _visao();

  // ---- Step, end and cooldown helpers (partida.cpp) ----------------------------------------

  void _processarEntradas();  // partida_entradas.cpp
  void _checarFim();
  // Sets `vencedor` by the score tie-break (exact ties go to team 0).
  void _decidirPorPlacar();
  // Every cooldown of the hero ends now.
  void _zerarRecargas(Heroi& heroi);
  // Adds a burn to the target, ending `duracao` seconds from now.
  void _queimar(Unidade& fonte, Unidade& alvo, TipoDano tipo, double danoPorSegundo, double duracao);

  // ---- Waves, camps and inhibitors (partida_ondas.cpp) -------------------------------------

  void _renascerInibidores();
  // Sends a wave down every lane when one is due.
  void _ondas();
  // Creates one creep of the kind at (x, y), with its statistics for the current minute; it
  // joins `unidades`.
  Tropa& _criarTropa(int tipo, int time, const std::string& rota, std::vector<double> caminho, double x, double y);
  // Fills every empty camp whose time has come.
  void _acampamentosRenascer();

  // ---- Towers, creeps and monsters (partida_estruturas.cpp) --------------------------------

  void _torre(Torre& torre);
  void _tropa(Tropa& tropa);
  // The creep's best target now, or null.
  Unidade* _alvoTropa(Tropa& tropa);
  // Moves the creep by (dx, dy) plus the push of the creeps it overlaps.
  void _moverTropa(Tropa& tropa, double dx, double dy);
  // A monster's or a relic's step.
  void _fera(Fera& fera);

  // ---- Sub-steps and operations of the other files -----------------------------------------

  // Per-step states, healing.
  void _estados();
  void _curasPonte();
  void curar(Heroi& curador, Heroi& alvo, double quantidade);
  void _curaPropria(Heroi& heroi, double quantidade);
  // Statistics, damage, death, rewards and respawn.
  void _stats(Heroi& heroi);
  void causarDano(Unidade& atacante, Unidade& alvo, double dano, TipoDano tipo, OpcoesDano opcoes = {});
  void _morrer(Unidade& vitima, Unidade& matador);
  void darOuro(Heroi& heroi, double quantidade);
  void darXp(Heroi& heroi, double quantidade);
  void _renascer(Heroi& heroi);
  void _limparMortos();
  // Skill ranks.
  void _subirSkill(Heroi& heroi);
  bool evoluir(Heroi& heroi, std::string_view chave);
  void _evoluirSozinho(Heroi& heroi);
  // Casting: skills, spell, item actives and the attack order.
  void lancar(Heroi& heroi, const std::string& chave, std::optional<double> ax, std::optional<double> ay,
              std::optional<int> alvo);
  // Shop and inventory (partida_loja.cpp; where a hero may shop is podeComprar above).
  // The match offers this item under its rule switches.
  bool itemDisponivel(const ItemDef& item) const;
  // The item's own price with the balance factors.
  int precoItem(const ItemDef& item) const;
  // Positions in `itens` of the held components a purchase of `item` would use, in recipe order.
  std::vector<int> pecasUsadas(const std::vector<std::string>& itens, const ItemDef& item) const;
  // The price to pay with those components held, never below 0.
  int precoCompra(const std::vector<std::string>& itens, const ItemDef& item) const;
  // Buys a flask or an item; false when refused.
  bool comprar(Heroi& heroi, std::string_view id);
  // Sells the item at an inventory position for 60 % of its current price.
  bool vender(Heroi& heroi, int posicao);
  bool usarFrasco(Heroi& heroi);
  bool escolherBeneficio(Heroi& heroi, std::string_view id);
  void _aplicarBeneficio(Heroi& heroi, BeneficioTatico beneficio);
  // The item the hero should aim for next (what the bots buy toward), or null; price, offer and
  // shop area are left to the buyer.
  const ItemDef* proximoItem(const Heroi& heroi) const;
  const ItemDef* _proximoItemCalculado(const Heroi& heroi) const;
  // Recall and training lab (partida_retorno.cpp).
  void iniciarRetorno(Heroi& heroi);
  // One training-lab action, named by the command's "acao".
  void _ajustarTreino(Heroi& heroi, const Json& comando);

  // ---- Combat helpers (partida_estatisticas.cpp, partida_dano.cpp, partida_estados.cpp) ----

  // Sentinel power of a team (0, 1) for a sentinel kind (0..3): its stacks, +3 for its soul.
  int poderSentinela(int time, int tipo) const;
  // Gives the receiver a shield strengthened by the giver's healing power; shields add up and
  // the longest expiry covers the sum.
  void _escudo(Heroi& doador, Unidade& alvo, double quantidade, double duracao);
  // Ends a running recall.
  void _cancelarRetorno(Heroi& heroi);
  // The item reactions to one damage instance (called by causarDano only).
  void _efeitosItensDano(Unidade& atacante, Unidade& alvo, bool basico, bool skill, double dano);
  // Tells the clients that an item of `dono` reacted on `alvo`.
  void _efeitoItem(Heroi& dono, Unidade& alvo, std::string_view id);

  // ---- Projectiles, zones and hits (partida_projeteis.cpp) ---------------------------------

  // The projectile pass and the zone pass of a step.
  void _projeteis();
  void _zonas();
  // One skill hit: damage with the skill flag, the on-hit passive, then the crowd control.
  void _acertarSkill(Heroi& lancador, Unidade& alvo, const SkillDef& skill, double dano, double origemX,
                     double origemY);
  // The caster's passive that reacts to a skill hit.
  void _aoAcertarSkill(Heroi& lancador, Unidade& alvo, double dano);
  // The skill's crowd-control effect on a living target, pushed away from the origin.
  void _efeito(Unidade& fonte, Unidade& alvo, const SkillDef& skill, double origemX, double origemY);
  // One basic-attack hit of any unit, with the hero's on-hit items and buffs.
  void _acertoBasico(Unidade& atacante, Unidade& alvo, bool critico, double dano);

  // ---- Hero movement and attacks (partida_movimento.cpp) -----------------------------------

  // The hero's step: dash, stunned or knocked back, recall, walk, attack, in that priority.
  void _heroi(Heroi& heroi);
  // One step of the dash in progress.
  void _avancar(Heroi& heroi);
  // The hero's basic-attack target, or null.
  Unidade* _alvoBasico(Heroi& heroi);
  // May the attacker attack the target now.
  bool alvoValido(const Unidade& atacante, const Unidade& alvo) const;
  // Chases until in range, then attacks when ready.
  void _perseguirEAtacar(Unidade& unidade, Unidade& alvo);
  // One basic attack now: at once in melee, a homing projectile when ranged.
  void _golpe(Unidade& unidade, Unidade& alvo);
  // Moves a body by (dx, dy), sliding along walls and kept out of towers and cores.
  void _moverUnidade(Unidade& unidade, double dx, double dy);
  // Pushes p, where the body moving from (x0, y0) would stand, out of every living lane tower
  // and every core in turn (towers first, in list order).
  void _afastarDasEstruturas(const Unidade& unidade, double x0, double y0, V2& p) const;
  // One step of knock-back slide.
  void _empurrao(Unidade& unidade);
  // Points the hero's movement axis along the bot path toward the point.
  void andarAte(Heroi& heroi, double x, double y);

  // The open walk cells of the map for _moverUnidade: cell (c, l) of the walk grid is open when
  // it and its eight neighbours lie whole inside the arena and are walkable. The fit points of a
  // body that reach at most 39 units from its centre stay in the nine cells around the centre's,
  // so the body fits wherever that cell is open and such a move needs no walk test. The map never
  // changes, so the table is worked out once, at the first move.
  // The index of the open cell (colunas × row + column) where such a body centred at (x, y) fits,
  // or -1 when the cell is not open or the body is larger.
  long _celulaAberta(double x, double y, double raio) const;
  void _montarCelulasAbertas();
  bool _celulasAbertasProntas = false;
  std::vector<uint8_t> _celulasAbertas;  // colunas × linhas of the map, index colunas × row + column
  // Per walk cell, 1 when no structure's push reaches it (see _arquivarEstruturas): worked out
  // with the structures' filing and valid while it is.
  std::vector<uint8_t> _celulasSemEstrutura;
  static constexpr size_t kMaxCelulasAbertas = size_t{1} << 22;  // larger maps keep no tables

  // ---- Skill casting (partida_skills.cpp), spells and item actives (partida_centelhas.cpp) --
  // (lancar, declared with the sub-steps above, lives in partida_skills.cpp.)

  // The hero may cast the third skill: rule set 200 and a fourth action other than "spell".
  bool temS3(const Heroi& heroi) const;
  // A skill of the caster may hit the target; `travado` (a locked target) also asks that the
  // caster's team sees it or that it stands within 300.
  bool alvoValidoSkill(const Heroi& lancador, const Unidade& alvo, bool travado = false) const;
  // The nearest living, seen enemy unit strictly within the distance (structures and the relic
  // excluded; heroes only with soHerois), or null.
  Unidade* maisProximoInimigo(const Unidade& unidade, double distancia, bool soHerois = false) const;
  // Runs the skill's kind; false only when a targeted leap finds no target.
  bool _executarSkill(Heroi& heroi, const SkillDef& skill, int rank, V2 dir, double miraX, double miraY);
  // The leap of a targeted skill onto the target, and its hit.
  void _saltarNoAlvo(Heroi& heroi, const SkillDef& skill, int rank, Unidade& alvo);
  // Casts the hero's spell toward the optional aim point.
  void _centelha(Heroi& heroi, std::optional<double> ax, std::optional<double> ay);
  // Uses the active of the item in an inventory slot; true when it ran and its cooldown started.
  bool usarAtivo(Heroi& heroi, int slot, std::optional<double> ax, std::optional<double> ay);

  // ---- Helpers of death, rewards and respawn (partida_morte.cpp) ---------------------------
  // (_morrer, darOuro, darXp, _renascer and _limparMortos live there too; the skill-rank
  // operations _subirSkill, evoluir and _evoluirSozinho in partida_ranks.cpp.)

  // Multipliers of every gold and experience gain.
  double _ouroMult() const;
  double _xpMult() const;
  // Shares experience between the team's living heroes within 1150 of the point, plus
  // `garantido` when it is alive.
  void _repartirXp(int time, double x, double y, double quantidade, Heroi* garantido = nullptr);
  // The team's living heroes within the radius of the point, in roster order.
  std::vector<Heroi*> _heroisPerto(int time, double x, double y, double raio) const;
  // The hero credited with the kill, or null.
  Heroi* _creditoHeroi(const Unidade& vitima, Unidade& matador);
  // Seconds a hero dying now waits before it respawns.
  double _tempoRenascer(const Heroi& heroi) const;

  // ---- Unit storage ------------------------------------------------------------------------

  // Creates a unit owned by the match until the match ends; it joins no list by itself.
  template <class T, class... A>
  T& _criar(A&&... argumentos) {
    if constexpr (std::is_same_v<T, Heroi>) return _armazem.herois.emplace_back(std::forward<A>(argumentos)...);
    else if constexpr (std::is_same_v<T, Tropa>) return _armazem.tropas.emplace_back(std::forward<A>(argumentos)...);
    else if constexpr (std::is_same_v<T, Torre>) return _armazem.torres.emplace_back(std::forward<A>(argumentos)...);
    else if constexpr (std::is_same_v<T, Fera>) return _armazem.feras.emplace_back(std::forward<A>(argumentos)...);
    else {
      static_assert(std::is_same_v<T, Unidade>, "units only");
      return _armazem.avulsas.emplace_back(std::forward<A>(argumentos)...);
    }
  }

  // ---- State, in declaration order ---------------------------------------------------------

  const ArenaDef arena;  // as played (already varied)
  Mapa mapa;
  Sorteio sorteio;
  const std::string modo;
  const bool treino;
  const bool laboratorioTreino;
  const bool evolucao;
  const bool arvoreItens;
  const bool regras191;
  const bool regras200;
  const bool regras205;
  const bool taticas;
  const Balanceamento balanceamento;
  Captura captura;
  double tempo = 0;
  int tick = 0;
  int proximoId = 1;
  std::vector<Unidade*> unidades;  // creation order: towers, inhibitors, cores, heroes, then the rest
  std::vector<Heroi*> herois;      // roster order
  std::vector<Torre*> torres;      // lane towers
  std::vector<Torre*> nucleos;     // index = team
  std::vector<Torre*> inibidores;
  std::vector<int> ordemSentinelas;
  int sentinelasSurgidas = 0;
  std::array<std::array<int, 4>, 2> pilhas{};
  std::array<int, 2> abatesSentinela{0, 0};
  std::array<int, 2> almas{-1, -1};
  std::vector<Projetil> projeteis;
  std::vector<Zona> zonas;
  std::vector<Acampamento> acampamentos;
  std::vector<Fx> fx;
  std::vector<Json> eventos;  // each a list whose first element is its kind
  double proximaOnda = 0;
  int ondaNumero = 0;
  std::optional<int> vencedor;
  std::string motivoFim;
  std::array<int, 2> abatesTime{0, 0};
  std::array<int, 2> torresDerrubadas{0, 0};
  bool primeiroAbate = false;
  MapaPequeno<int, bool> votosRendicao;
  std::vector<Vigia> vigias;
  std::vector<EntradaPendente> filaEntradas;
  std::array<double, 2> fortalecidoAte{0, 0};
  std::array<double, 4> curasPonte{75, 75, 75, 75};
  double ultimoSegundo = 0;
  // The bots' two team plans, made with the first bot decision (ia::times).
  std::shared_ptr<ia::Times> timesIa;

  // Test observer: when set, every stage of `passo` appends its name as it runs.
  std::vector<std::string>* _rastro = nullptr;

  // Lists of the step's units for the searches of the heroes, bots, creeps and towers. `passo`
  // builds them once every unit of the step exists (after commands, waves and camps) and keeps
  // them until the dead are cleared: no unit is added or removed in between. Each keeps the
  // order of `unidades`, so a search over one finds exactly what a search over `unidades` with
  // the same filter finds. Outside that window (a direct call from a test) `indiceValido` is
  // false and the searches walk `unidades`.
  bool indiceValido = false;
  std::vector<Unidade*> tropasDoPasso;  // creep kinds (Unidade::ehTropa) and the Tropa objects
  // By team t (0 or 1): the units whose team is neither t nor 2, the neutral monsters.
  std::array<std::vector<Unidade*>, 2> inimigosDoTime;
  // What a search over `unidades` that skips the team `time` and the neutral team may walk.
  const std::vector<Unidade*>& candidatosContra(int time) const {
    return indiceValido && (time == 0 || time == 1) ? inimigosDoTime[static_cast<size_t>(time)] : unidades;
  }
  // What a search over `unidades` that only takes creeps (by kind or by class) may walk.
  const std::vector<Unidade*>& candidatosTropas() const { return indiceValido ? tropasDoPasso : unidades; }
  // Builds those lists (passo calls it; a test may too, to search as the step does).
  void _indexarUnidades();

  // ---- The unit grid of the unit pass (partida_grade.cpp) ----------------------------------

  // During the unit pass (towers, creeps, monsters) the units of the lists above are also filed
  // by squares of kLadoGradeUnidades, so that a tower's or a creep's search reads only the squares
  // its reach covers. Heroes and structures do not move in that pass, and a creep or a monster
  // moves only in its own step, after which `passo` files it again; so the filing always holds
  // the units' current squares. A search takes the filed units of its list in `unidades` order
  // and tests each exactly as the walk of the whole list does: it finds the same units in the
  // same order, only without the ones its reach test would turn away. Outside the pass
  // `gradeValida` is false and searches walk their lists.
  static constexpr double kLadoGradeUnidades = 400;
  // The lists, as bits: tropasDoPasso, inimigosDoTime[time].
  static constexpr uint8_t kListaTropas = 1;
  static constexpr uint8_t kListaContra(int time) { return static_cast<uint8_t>(2u << time); }
  bool gradeValida = false;
  // Files every unit of the lists by its position now; needs the lists (indiceValido).
  void _montarGradeUnidades();
  // Files unidades[indice] again after it may have moved.
  void _arquivarDeNovo(size_t indice);
  // When the grid holds, gathers every unit of the list `lista` that may lie within `alcance` of
  // (x, y) along both axes (a superset: units farther than that are left out, some nearer than
  // that from the same squares are not) for _cadaPerto, and answers true. False when the grid
  // does not hold or the numbers are not plain coordinates; the caller then walks its list.
  bool _unidadesPerto(double x, double y, double alcance, uint8_t lista);
  // Calls f on each unit _unidadesPerto gathered, in `unidades` order.
  template <class F>
  void _cadaPerto(F&& f) const {
    for (size_t w = 0; w < _palavrasDaGrade; ++w)
      for (uint64_t bits = _bitsPerto[w]; bits != 0; bits &= bits - 1)
        f(unidades[w * 64 + static_cast<size_t>(std::countr_zero(bits))]);
  }
  // The largest |raio| of the filed creeps: their searches widen their reach by it.
  double raioMaxTropas() const { return _raioMaxTropas; }

private:
  // The lane towers and cores filed by squares of kLadoGradeEstruturas for the push of
  // _afastarDasEstruturas. Square k lists, by index in towers-then-cores order, every structure
  // whose push may reach a point of the square: within its radius plus 0.8 × kRaioCorpoMaximo,
  // and one unit more, on both axes. Structures never move during a step, so `passo` files them
  // at its start (again only when one of them changed) and the filing holds until it returns.
  static constexpr double kLadoGradeEstruturas = 100;
  static constexpr double kRaioCorpoMaximo = 200;  // larger bodies test every structure
  struct EstruturaArquivada {
    const Torre* torre;
    double x, y, raio;
    bool operator==(const EstruturaArquivada&) const = default;
  };
  bool _estruturasArquivadas = false;
  int _colunasEstruturas = 0, _linhasEstruturas = 0;
  std::vector<EstruturaArquivada> _estruturas;
  std::vector<int> _inicioCasaEstruturas;
  std::vector<int> _estruturasDaCasa;
  std::vector<EstruturaArquivada> _estruturasAgora;  // scratch of the comparison
  void _arquivarEstruturas();

  // The unit grid (see _montarGradeUnidades). Units are named by their place in `unidades` when
  // the lists were built, and sets of units are bit sets over those places: per list and square
  // (at list × squares + square), the list's units filed in it; the units outside the grid
  // (always gathered, kept per list); per list, its units. By place: the lists holding the unit
  // and the square it is filed in (kForaDaGrade: outside the grid, kSempreFora: outside for good,
  // its radius not being a number; kNaoArquivada: in no list). Per list and row (at list × rows +
  // row), bit c is set while square c of the row holds units of the list. A grid is made for at
  // most 64 columns and kPalavrasGrade × 64 units. The filing is kept from one step to the next
  // while the units and their lists stay the same (each unit is then only filed again where it
  // stands now), and made anew otherwise.
  static constexpr size_t kPalavrasGrade = 4;
  using BitsUnidades = std::array<uint64_t, kPalavrasGrade>;
  static constexpr int kForaDaGrade = -1;
  static constexpr int kNaoArquivada = -2;
  static constexpr int kSempreFora = -3;
  int _colunasGrade = 0, _linhasGrade = 0;
  double _fimGradeX = 0, _fimGradeY = 0;
  std::vector<uint8_t> _listasDe;
  std::vector<Unidade*> _unidadesDaGrade;  // the units filed, by place
  std::vector<uint8_t> _listasDaGrade;     // their lists when filed
  std::vector<int> _casaDe;
  std::vector<V2> _posicaoDe;  // where the unit stood when last filed (a unit that stays needs no new square)
  std::vector<BitsUnidades> _bitsCasas;
  std::vector<int> _contagemCasas;  // units per list and square
  std::vector<uint64_t> _casasOcupadas;
  std::array<BitsUnidades, 3> _bitsFora{};  // per list, its units outside the grid
  std::array<BitsUnidades, 3> _bitsListas{};  // tropas, contra 0, contra 1
  BitsUnidades _bitsPerto{};                  // the last gathering
  size_t _palavrasDaGrade = 0;  // the words of a bit set that may hold filed units
  double _raioMaxTropas = 0;
  int _casaNaGrade(const Unidade& u) const;
  void _porNaCasa(int casa, size_t indice);
  void _tirarDaCasa(int casa, size_t indice);

  void _montarGradeArbustos();
  void _criarEstruturas();
  void _criarHerois(const std::vector<JogadorCfg>& roster);
  // The rewards of _morrer by the victim's class (partida_morte.cpp).
  void _morrerTropa(Unidade& tropa, Unidade& matador, int recompensado);
  void _morrerFera(Fera& fera, Unidade& matador, Heroi* credito);
  void _morrerEstrutura(Torre& torre, Heroi* credito);
  void _morrerHeroi(Heroi& vitima, Unidade& matador, Heroi* credito, int recompensado);
  void _marcar(std::string_view etapa) {
    if (_rastro) _rastro->emplace_back(etapa);
  }

  // Owners of every unit ever created (stable addresses).
  struct Armazem {
    std::deque<Heroi> herois;
    std::deque<Tropa> tropas;
    std::deque<Torre> torres;
    std::deque<Fera> feras;
    std::deque<Unidade> avulsas;  // training dummies
  } _armazem;
  std::vector<Unidade*> _copiaUnidades;  // the step's snapshot of `unidades` for the unit pass
  std::vector<Unidade*> _copiaInvestida;  // the dash's snapshot of `unidades` (its hits may kill)
  std::vector<Unidade*> _copiaPancada;   // the colossus slam's snapshot of `unidades`
  // Living units of one team as the vision pass reads them: position, squared sight, bush.
  struct Olho {
    double x, y, raio2;
    int arbusto;
  };
  // Each team's living units, in list order, in the first _nOlhos places (the lists only grow,
  // so the pass writes in place).
  std::array<std::vector<Olho>, 2> _olhos;
  std::array<size_t, 2> _nOlhos{0, 0};
  // For each team, the living units that are neither its own nor structures: the ones whose sight
  // the vision pass has to test (in list order, the first _nATestar places).
  std::array<std::vector<Unidade*>, 2> _aTestar;
  std::array<size_t, 2> _nATestar{0, 0};
  std::vector<V2> _vigiasDoTime;  // the wards of the team the vision pass is working out
  // The box around each run of kOlhosPorBloco eyes (in _olhos order) outside which none of them
  // sees a unit (_montarBlocosOlhos).
  static constexpr size_t kOlhosPorBloco = 8;
  struct BlocoOlhos {
    double x0, x1, y0, y1;
  };
  std::vector<BlocoOlhos> _blocosOlhos;  // the first _nBlocosOlhos places (the list only grows)
  size_t _nBlocosOlhos = 0;
  void _montarBlocosOlhos(const Olho* olhos, size_t n);  // the boxes of a team's eyes
  // The bushes that may hold a point of each square of the arena (kLadoGradeArbustos units), in
  // index order: square k's are _arbustosDaCasa[_inicioCasa[k] .. _inicioCasa[k + 1]).
  static constexpr double kLadoGradeArbustos = 200;
  int _colunasArbustos = 0, _linhasArbustos = 0;
  std::vector<int> _inicioCasa;
  std::vector<int> _arbustosDaCasa;

  // What the statistics last resolved from one hero's definition, inventory, resonance and
  // talent; used again while all of them stay the same (looking items up by id is most of the
  // work of a recomputation).
  struct ResumoHeroi {
    const HeroiDef* def = nullptr;
    std::vector<std::string> itens;
    const RessonanciaDef* ressonancia = nullptr;
    std::string talento;
    Bonus total;           // items in inventory order, then the resonance
    bool botas = false;    // holds "botas_relampago"
    double roubo = 0, recarga = 0, curaEscudo = 0, rastro = 0, feras = 0;  // talent shares
    double vidaCampeao = 1;  // balance health factor of the hero
  };
  const ResumoHeroi& _resumo(const Heroi& heroi);
  std::vector<ResumoHeroi> _resumos;  // by position in `herois`
  ResumoHeroi _resumoAvulso;          // for a hero not in `herois` yet
  // The last answer of proximoItem for each hero (by position in `herois`) with all it depends
  // on: the hero's table entry and items and the enemies' table entries (the bots ask every
  // decision, and the answer changes only with a purchase).
  struct UltimoProximoItem {
    const HeroiDef* def = nullptr;  // none yet: a hero always has one, so the first ask works it out
    std::vector<std::string> itens;
    std::vector<const HeroiDef*> inimigos;
    const ItemDef* item = nullptr;
  };
  mutable std::vector<UltimoProximoItem> _ultimosProximoItem;
  // Scratch lists of the damage auras: one hero's auras (damage, radius) and the units they see.
  std::vector<std::pair<double, double>> _auras;
  std::vector<Unidade*> _alvosAura;
};
