// What the match HUD reads off the client state, as plain values: the clock and score, the
// frame-rate and ping grades, the next build item and its quick-buy list, the ally portraits,
// the tracked objective, the target panel's unit and the end of the match. Every function is
// pure over its inputs, so the HUD's elements and their tests read the same answers.
#pragma once

#include "base.hpp"
#include "src/partida/estado_cliente.hpp"
#include "src/partida/registros.hpp"

#include <QColor>
#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace hud {

// Team colour by team index: 0 teal, anything else pink.
QColor corTime(int time);

// Whole seconds (rounded down) as minutes ":" seconds, each at least two digits: 425 -> "07:05",
// 6005 -> "100:05"; not finite or negative -> "00:00".
QString relogio(double segundos);
// The score pair (own, enemy): the capture points when the capture map has them, else the
// kills of the last "placar", else 0 : 0.
std::pair<int, int> pontos(const EstadoCliente& e);
// The capture goal ("alvo" to the nearest integer) in capture mode, else none.
std::optional<int> metaCaptura(const EstadoCliente& e);
// k, d, a of the private map; 0/0/0 when missing or malformed.
std::array<int, 3> kdaSeguro(const EstadoCliente& e);
// The creep score "cs"; 0 when missing.
int creepScore(const EstadoCliente& e);

// The FPS text colour: green from the good mark (27 for a 30 fps target, else 50), gold from 25,
// else red.
QColor corFps(double fps, int fpsAlvo);
// The ping text: "<ping> ms", or "—" before the first measurement.
QString textoPing(std::optional<int> pingMs);
// The ping text colour: no ping grey; loss above 0.10 or ping from 150 red; loss above 0.02 or
// ping from 80 gold; else green.
QColor corPing(std::optional<int> pingMs, double perda);

// An id from the server that may become part of an asset path: `^[a-z0-9_]+$`.
bool idSeguro(const QString& id);
// The asset path of an id from outside, or empty (the element's glyph fallback) when unsafe.
QString caminhoItem(const QString& id);
QString caminhoHeroi(const QString& id);

// The next item of the build: none with 6 items held; else the first id of `build` that is in
// the match's catalogue, has a definition, is not held and is not boots while boots are held.
std::optional<QString> proximoItem(const EstadoCliente& e, const std::vector<QString>& build);
// The quick-buy list: [next], or with recipes on and gold short [next, first part not owned].
std::vector<QString> listaRapida(const EstadoCliente& e, const std::optional<QString>& proximo);

struct Aliado {
  QString heroi;          // roster "heroi" (may be unsafe; the painter checks it)
  int slot = -1;
  bool vivo = false;      // in the newest snapshot with hp >= 1
  double vida = 0;        // hp / max hp, 0..1 (0 when missing or dead)
};
// Roster entries of the own team whose "slot" is not the own slot (the state's slot, also while
// the own unit is missing), in roster order, at most 4.
std::vector<Aliado> aliados(const EstadoCliente& e);

// Whole seconds rounded up: 2001 -> 3, 0 -> 0.
int segundosAcima(int ms);
// The flask button's text: "<s> s" while cooling down, else "V".
QString textoFrasco(int frascoMs);

// The tracked objective: alive ones first, then fewer milliseconds; none without objectives.
std::optional<ObjetivoMapa> objetivoSeguido(const EstadoCliente& e);
// ceil(ms / 1000) as m:ss (95 400 -> "1:36").
QString tempoObjetivo(int ms);
struct LinhasObjetivo {
  QString nome, status, rotulo;
  std::optional<QString> proxima;     // "Próxima: ..." under r205
  std::optional<int> anciaS;          // elder timer in seconds under r205, while above 0
  bool r205 = false;
};
LinhasObjetivo linhasObjetivo(const EstadoCliente& e, const ObjetivoMapa& o);

// The target panel's unit: the validated locked target, else the last unit the own hero damaged
// while younger than 4 s; alive, in the newest snapshot and not of the own team. `travado` tells
// which source it came from.
struct AlvoPainel {
  UnidadeR unidade;
  bool travado = false;
};
std::optional<AlvoPainel> alvoDoPainel(const EstadoCliente& e, std::optional<int> travado);
// The target's title: a hero's level, a sentinel's type name under r205, else the kind name.
QString tituloAlvo(const EstadoCliente& e, const UnidadeR& u);

// "vencedor" of the end map equals the own team (none or no end: false).
bool venci(const EstadoCliente& e);
// The outcome handed back by the end screen's continue button.
FimPartida fimPartida(const EstadoCliente& e, const QString& partidaId, bool online);

// A scoreboard row's name: "nome", plus " · IA" / " · AI" for a bot.
QString nomeNoPlacar(const Json& jogador, const TP& tp);
// The first six item ids of "it" (texts only).
std::vector<QString> itensNoPlacar(const Json& jogador);
// The rows of team `time` of the newest "placar", in list order.
std::vector<Json> linhasPlacar(const EstadoCliente& e, int time);

}  // namespace hud
