// The bots: heroes played by the engine itself. A bot acts only through a player's inputs (the
// movement axis, the attack window with a named target, casts, purchases, recall and wards), so
// a match with bots replays exactly from its recorded commands. Random numbers are drawn from
// the match's generator at fixed points only: the ward roll and the pause after each decision
// (ia_pensar.cpp) and the two aim errors of every skill offered in a fight (ia_luta.cpp).
//
//   ia_pensar.cpp  the brain and its cadence, roles and lanes, team objectives, the jungle,
//                  lane play, attacking a unit and the inhibitor defence
//   ia_luta.cpp    the fight choice and the fight, skill use and item actives, flight, the trip
//                  home to shop and the purchases
#pragma once

#include <array>
#include <string>
#include <string_view>

class Partida;
class Unidade;
class Heroi;
class Torre;
class Fera;
struct SkillDef;

namespace ia {

// The brain of one hero. Every hero of the match gets one on the first bot decision, humans
// included, so that an autopilot switched on later plays with it.
struct Mente {
  std::string funcao;  // "top", "meio", "bot", "sup" or "selva"
  double reacao = 0.3;  // seconds between two decisions, before the random factor
  double erroMira = 100;  // largest aim error of a skill cast on each axis
  double coragem = 1;     // weight of the bot's own side when it decides to fight
  double limiarFuga = 0.3;  // health fraction below which the bot flees
  double proximaDecisao = 0;
  bool fugindo = false;
};

// The numbers of one bot difficulty.
struct Dificuldade {
  int nivel;  // the hero's `dificuldade`; the last row stands for every other value
  double reacao;
  double erroMira;
  double coragem;
  double limiarFuga;
};
// Easy, hard and (for any other value) normal.
inline constexpr std::array<Dificuldade, 3> kDificuldades = {{
    {1, 0.55, 200, 0.8, 0.38},
    {3, 0.15, 35, 1.1, 0.24},
    {2, 0.3, 100, 1.0, 0.3},
}};
// The row of a difficulty value.
const Dificuldade& dificuldade(int nivel);
// A brain for the role at the difficulty; the reaction time is scaled by the match's fine-tuning
// "ia_<n>_reacao" (1 when absent).
Mente novaMente(const Partida& partida, std::string funcao, int nivel);

// The shared plan of one team.
struct Time {
  double avaliadoEm = -1;
  // "", "colosso", "sentinela", "reagrupar" or "rota205:" + a lane name.
  std::string objetivo;
};
// The two team plans of a match, created with the match's first bot decision.
struct Times {
  std::array<Time, 2> planos;
};
Times& times(Partida& partida);

// Strength of a hero in the fight balance: health share × level factor × item factor.
double forca(const Heroi& heroi);

// ---- Thinking, roles and routes (ia_pensar.cpp) --------------------------------------------

// One possible decision of a bot or autopilot hero; called by the step loop.
void pensarIa(Partida& partida, Heroi& heroi);
// Roles and brains for every hero without a brain.
void _distribuirPapeis(Partida& partida);
std::string _objetivoDoTime(Partida& partida, int time);
// Acts on the team objective; false when the bot takes no part in it.
bool _fazerObjetivo(Partida& partida, Heroi& heroi, Mente& mente, std::string_view objetivo);
// The first living monster of the first camp of that kind that has one.
Fera* _feraDoAcampamento(Partida& partida, std::string_view tipo);
// Clears the bot's own jungle; false when there is nothing to clear.
bool _selva(Partida& partida, Heroi& heroi);
void _rota(Partida& partida, Heroi& heroi, Mente& mente);
std::string _rotaDoPapel(const Partida& partida, std::string_view funcao);
void _rotaFixa(Partida& partida, Heroi& heroi, Mente& mente, const std::string& rota);
// Attacks the unit when in reach and in sight, else walks to it.
void _atacarAlvo(Partida& partida, Heroi& heroi, Unidade& alvo);
// The first living lane tower, then core, not of the team that covers the point.
Torre* _torreInimigaCobrindo(Partida& partida, int time, double x, double y);
bool _defenderInibidor(Partida& partida, Heroi& heroi);

// ---- Fighting, skills, fleeing and buying (ia_luta.cpp) -------------------------------------

// The enemy hero to fight now, or null.
Heroi* _alvoDeLuta(Partida& partida, Heroi& heroi, Mente& mente);
void _lutar(Partida& partida, Heroi& heroi, Mente& mente, Heroi& alvo);
// Casts the skill when its rule allows; true when it was cast.
bool _tentarSkill(Partida& partida, Heroi& heroi, Mente& mente, const std::string& chave, const SkillDef& skill,
                  Heroi& alvo, double d);
// A living hero of the team within the radius (the bot included) is below the health fraction.
bool _aliadoFerido(const Partida& partida, const Heroi& heroi, double raio, double fracao);
void _ativosIa(Partida& partida, Heroi& heroi, Heroi& alvo, double d);
void _fugir(Partida& partida, Heroi& heroi);
// True when the bot is going home to shop, which ends its decision.
bool _voltarParaComprar(Partida& partida, Heroi& heroi);
// The same with the answer of partida.podeComprar(heroi) already known.
bool _voltarParaComprar(Partida& partida, Heroi& heroi, bool naLoja);
// Buys what the item advice names.
void comprarIa(Partida& partida, Heroi& heroi);

}  // namespace ia
