/*
 * Holds the client's picture of a running match and turns it into units ready to draw. Server
 * messages enter through `receber`; a snapshot goes to `_retrato`, which adds a `Quadro`, adjusts
 * the server clock offset and reconciles the own hero. `quadro` runs on the local clock: it
 * advances `relogio`, yields the movement message to send and predicts the own hero with the same
 * step that reconciliation replays. `unidadesAgora` then blends two stored frames slightly in the
 * past and puts the predicted position over the own hero. Prediction and replay meet in
 * `pendentes`, where steps wait until the server acknowledges their sequence number.
 */
#include "src/partida/estado_cliente.hpp"

#include "dados/herois.hpp"
#include "src/estado/leitura_servidor.hpp"
#include "src/partida/leitura_partida.hpp"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <stdexcept>

namespace {

// The member of an object, or null.
const Json* campo(const Json& m, const char* chave) {
  // The result points into `m`, so it lasts no longer than `m`. A member holding JSON null still
  // gives a non-null pointer, which is why callers also check the type.
  const auto it = m.find(chave);
  return it == m.end() ? nullptr : &*it;
}

// An axis rounded the way it goes on the wire: written with 3 decimals and read back.
double tresCasas(double v) {
  char texto[64];
  std::snprintf(texto, sizeof texto, "%.3f", v);
  return std::strtod(texto, nullptr);
}

// Compares the squared length, so the limit is about 0.1414: (0.14, 0) gives 0.0196 and is still,
// (0.15, 0) gives 0.0225 and moves. That lies just above the 0.14 cut-off in `_passoMov`, so an
// input counted as moving always yields a step.
bool movendo(double mx, double my) { return mx * mx + my * my > 0.02; }

}  // namespace

// ---- UnidadeR ----

UnidadeR UnidadeR::deJson(const Json& l) {
  // The first nine entries have fixed places; the rest go to `extras` in order, so list entry 9
  // becomes `extras[0]`.
  if (!l.is_array() || l.size() < 9) throw std::invalid_argument("unidade: lista curta");
  UnidadeR u;
  u.id = leitura::inteiro(l[0]);
  u.tipo = leitura::inteiro(l[1]);
  u.time = leitura::inteiro(l[2]);
  u.x = leitura::numero(l[3]);
  u.y = leitura::numero(l[4]);
  u.vida = std::max(0, leitura::inteiro(l[5]));  // health is never below empty
  // At least 1, so a health fraction never divides by zero.
  u.vidaMax = std::max(1, leitura::inteiro(l[6]));
  u.lado = leitura::inteiro(l[7]);
  u.estadoBits = leitura::inteiro(l[8]);
  u.extras.reserve(l.size() - 9);
  for (std::size_t i = 9; i < l.size(); ++i) u.extras.push_back(leitura::inteiro(l[i]));
  return u;
}

// A direction fixed by `unidadesAgora` wins over the one sent, which heroes carry in extra 5 and
// other units in extra 1. Short lists fall back to the side: 4 for negative, else 0, the same
// numbering in eighths of a turn that `unidadesAgora` computes.
int UnidadeR::direcao8() const {
  if (direcaoFixa) return *direcaoFixa;
  return _temExtra(5, 1) ? _extra(heroi() ? 5 : 1, 0) : (lado < 0 ? 4 : 0);
}

// Without a fixed or sent animation the order of the tests decides: empty health beats attacking,
// and attacking beats moving, so a unit with both bits set gives 2.
int UnidadeR::animacao() const {
  if (animacaoFixa) return *animacaoFixa;
  if (_temExtra(6, 2)) return _extra(heroi() ? 6 : 2, 0);
  if (vida < 1) return 6;
  if (bit(bitAtacou)) return 2;
  if (bit(bitMoveu)) return 1;
  return 0;
}

// A missing, zero or negative duration takes a default by animation: 1200 for 6, 600 for 0 to 2
// and 700 for the others.
int UnidadeR::duracaoAnimacao() const {
  const int e = _extra(heroi() ? 8 : 4, 0);
  if (e > 0) return e;
  const int a = animacao();
  return a == 6 ? 1200 : a < 3 ? 600 : 700;
}

int UnidadeR::impactoIdade() const {
  if (impactoIdadeFixa) return *impactoIdadeFixa;
  return _extra(heroi() ? 9 : 5, 999999);
}

// The binary search needs `_indice` sorted by id, as `_retrato` leaves it. The result points into
// this frame and dies with it.
const UnidadeR* Quadro::unidade(int id) const {
  const auto it = std::lower_bound(_indice.begin(), _indice.end(), id, [](const auto& p, int v) { return p.first < v; });
  return it != _indice.end() && it->first == id ? &unidades[static_cast<std::size_t>(it->second)] : nullptr;
}

// ---- EstadoCliente ----

EstadoCliente::EstadoCliente(ArenaDef arena_, ConfigControles controles_, int slot_, int time_, Json roster_, TP tp_,
                             const Relogio& relogioPing, QObject* pai)
    : QObject(pai),
      arena(std::move(arena_)),
      mapa(arena),
      slot(slot_),
      time(time_),
      roster(std::move(roster_)),
      tp(std::move(tp_)),
      controles(std::move(controles_)),
      _relogioPing(relogioPing),
      _inicioPingMs(relogioPing.agoraMs()) {}

EstadoCliente::~EstadoCliente() = default;

// Both the sending of pings and the handling of their answers read this clock, so the two times
// can be subtracted.
qint64 EstadoCliente::cronometroMs() const { return _relogioPing.agoraMs() - _inicioPingMs; }

// Handlers throw on malformed content from any depth, and the catch below turns that into false.
// Ignored messages, such as an unknown type or one without `t`, still return true.
bool EstadoCliente::receber(const Json& m) {
  if (!m.is_object()) return false;
  const Json* t = campo(m, "t");
  if (!t || !t->is_string()) return true;
  const std::string& tipo = t->get_ref<const std::string&>();
  try {
    if ((tipo == "s" || tipo == "ev") && fim) {
      // The match is over: the view stays as the end found it.
    } else if (tipo == "s") {
      _retrato(m);
      emit mudou();
    } else if (tipo == "pong") {
      if (const Json* c = campo(m, "c"); c && c->is_number()) rede.responder(leitura::inteiro(*c), cronometroMs());
    } else if (tipo == "erro") {
      // A code that is not a string is kept as its JSON text: 12 becomes "12", and a missing code
      // becomes "null".
      const Json* c = campo(m, "codigo");
      erro = c && c->is_string() ? QString::fromStdString(c->get<std::string>())
                                 : QString::fromStdString(c ? c->dump() : "null");
      emit mudou();
    } else if (tipo == "placar") {
      placar = m;
      emit mudou();
    } else if (tipo == "ev") {
      const Json* l = campo(m, "l");
      if (!l || !l->is_array()) throw std::invalid_argument("ev: sem lista");
      for (const Json& ev : *l) {
        if (!ev.is_array()) throw std::invalid_argument("ev: evento não é lista");
        _evento(ev);  // notifies by itself
      }
    } else if (tipo == "fim") {
      if (fim) return true;  // the first end stands
      fim = m;
      emit mudou();
    } else if (tipo == "chat" || tipo == "chat_tr" || tipo == "chat_barrado" || tipo == "aviso_afk") {
      _chat(m);  // notifies by itself
    } else if (tipo == "emote") {
      _emote(m);
    }
    return true;
  } catch (const std::exception& e) {
    qDebug() << "estado da partida: mensagem" << QString::fromStdString(tipo) << "abandonada:" << e.what();
    return false;
  }
}

void EstadoCliente::_emote(const Json& m) {
  if (!visivel) return;
  const Json* s = campo(m, "slot");
  const Json* id = campo(m, "id");
  if (!s || !s->is_number() || !id || !id->is_string()) return;
  const int sl = leitura::inteiro(*s);
  if (silenciados.contains(sl) || silenciarTodos) return;
  // With `controles.me` off, only the player's own emotes are shown.
  if (!controles.me && sl != slot) return;
  // One entry per slot: a new emote replaces the previous one and restarts its time.
  emotes[sl] = {QString::fromStdString(id->get<std::string>()), relogio};
  emit mudou();
}

// May rewrite `extras[0]` with the index of the roster's hero, so later readers can use it against
// the hero table without checking. False tells the caller to drop the unit.
bool EstadoCliente::_heroiConhecido(UnidadeR& u) const {
  if (u.extras.empty()) return true;  // no index: the first hero, as every short list reads
  const int idx = u.extras[0];
  if (idx >= 0 && idx < static_cast<int>(herois::kTotalHerois)) return true;
  const Json* j = jogadorDoSlot(u.slot());
  const Json* h = j ? campo(*j, "heroi") : nullptr;
  if (!h || !h->is_string() || !herois::heroiExiste(h->get_ref<const std::string&>())) return false;
  u.extras[0] = herois::heroiPorId(h->get_ref<const std::string&>()).indice;
  return true;
}

// `tm` and `u` are read into locals first, so a throw there leaves the frames and the clock offset
// untouched. The later order matters: the frame and `meuId` must be stored before `ultimoMeu` can
// find the hero, and `vel` must be set before `_reconciliar` replays steps with it.
void EstadoCliente::_retrato(const Json& m) {
  // 1. The interpolated list is out of date.
  cacheUnidades.reset();
  cacheRelogio.reset();

  // 2. Server clock: jumps up at once, creeps down by 2 % per snapshot. A time before the
  // start of the match or past any match length is a broken snapshot.
  const Json* tm = campo(m, "tm");
  if (!tm || !tm->is_number()) throw std::invalid_argument("s: sem tm");
  const std::optional<double> tempo = leitura::real(*tm, 0, kMaxTempoMs);
  if (!tempo) throw std::invalid_argument("s: tm fora do intervalo");
  const double tempoMs = *tempo;

  // 3. The units, by id. The first entry of an id is the unit; later entries with the same id
  // are dropped, so a repeated id never replaces a unit already read. A hero whose index the
  // hero table lacks takes the hero its slot plays in the roster, or is dropped.
  const Json* u = campo(m, "u");
  if (!u || !u->is_array()) throw std::invalid_argument("s: sem u");
  std::vector<UnidadeR> lidas;
  lidas.reserve(u->size());
  for (const Json& l : *u) {
    UnidadeR un = UnidadeR::deJson(l);
    if (un.heroi() && !_heroiConhecido(un)) continue;
    lidas.push_back(std::move(un));
  }
  std::vector<std::pair<int, int>> ordem;  // (id, position), by id, positions in order within an id
  ordem.reserve(lidas.size());
  for (std::size_t i = 0; i < lidas.size(); ++i) ordem.emplace_back(lidas[i].id, static_cast<int>(i));
  std::stable_sort(ordem.begin(), ordem.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  // Example: ids 7, 3, 7 sort to (3,1), (7,0), (7,2). The last pair repeats the id before it, so
  // position 2 is marked and position 0 stays. The stable sort is what puts the earliest entry
  // first.
  std::vector<char> repetida(lidas.size(), 0);
  for (std::size_t k = 1; k < ordem.size(); ++k)
    if (ordem[k].first == ordem[k - 1].first) repetida[static_cast<std::size_t>(ordem[k].second)] = 1;
  Quadro q;
  q.tempoMs = tempoMs;
  q.unidades.reserve(lidas.size());
  for (std::size_t i = 0; i < lidas.size(); ++i)
    if (!repetida[i]) q.unidades.push_back(std::move(lidas[i]));
  // Built only after the repeats are gone, since dropping units shifts the positions that it
  // stores.
  q._indice.reserve(q.unidades.size());
  for (std::size_t i = 0; i < q.unidades.size(); ++i) q._indice.emplace_back(q.unidades[i].id, static_cast<int>(i));
  std::sort(q._indice.begin(), q._indice.end());
  const std::size_t descartadas = u->size() - q.unidades.size();
  // The flag keeps a server that repeats the fault in every snapshot from flooding the log.
  if (descartadas > 0 && !_avisouDescartes) {
    _avisouDescartes = true;
    qWarning() << "estado da partida:" << descartadas << "unidades descartadas num retrato (id repetido ou herói fora da tabela)";
  }

  // 4. Prepared: the changes start here.
  const double amostra = tempoMs - relogio * 1000;
  // A late snapshot gives a smaller sample, so the offset follows the least delayed ones. From
  // 5000, a sample of 5100 sets 5100 at once, while 4900 only lowers it to 4998. NaN means no
  // sample has come yet.
  if (std::isnan(offsetServidorMs) || amostra > offsetServidorMs) offsetServidorMs = amostra;
  else offsetServidorMs += (amostra - offsetServidorMs) * 0.02;
  for (const UnidadeR& un : q.unidades)
    if (un.heroi() && un.extras.size() > 3 && un.extras[3] == slot) {
      // If no hero in this snapshot has the own slot in extra 3, the earlier id is kept.
      meuId = un.id;
      break;
    }

  // 5. Newest six.
  quadros.push_back(std::move(q));
  while (quadros.size() > maxQuadros) quadros.pop_front();

  // 6. The own hero's private map.
  const Json* e = campo(m, "eu");
  if (!e || !e->is_object()) throw std::invalid_argument("s: sem eu");
  eu = *e;
  relogioRetrato = relogio;

  // 7. Death bookkeeping.
  const Json* morto = campo(eu, "morto_ms");
  const double mortoMs = morto && morto->is_number() ? morto->get<double>() : 0;
  if (mortoMs < 1) {
    _esquecerMinhaMorte();
    mortoMaxMs = 1;
  } else {
    // Keeps the largest remaining time seen during this death: as `morto_ms` falls from 8000 to
    // 3000, this stays 8000. It goes back to 1 once the hero is alive.
    mortoMaxMs = static_cast<int>(std::min<double>(std::max<double>(mortoMaxMs, std::trunc(mortoMs)), std::numeric_limits<int>::max()));
  }

  // 8, 9.
  if (const Json* c = campo(m, "captura"); c && !c->is_null()) captura = *c;
  else captura.reset();
  const Json* v = campo(eu, "vel");
  vel = v && v->is_number() ? v->get<double>() : 260;

  // 10. Reconciliation with the acknowledged movement.
  const Json* a = campo(m, "a");
  const int ack = a && a->is_number() ? leitura::inteiro(*a) : 0;
  _reconciliar(ultimoMeu(), ack);

  // 11. Effects.
  const Json* fx = campo(m, "fx");
  // The whole list is checked before `_eventos` runs, so no effect plays from a malformed one.
  if (!fx || !fx->is_array() || !std::all_of(fx->begin(), fx->end(), [](const Json& f) { return f.is_array(); }))
    throw std::invalid_argument("s: fx não é lista de listas");
  _eventos(m);
}

// Looks only in the newest frame: null when that one lacks the hero, even if an older frame has
// it.
const UnidadeR* EstadoCliente::ultimoMeu() const {
  if (quadros.empty() || !meuId) return nullptr;
  return quadros.back().unidade(*meuId);
}

// Speed grows with the stick from the cut-off up to `vel` at full tilt. With `vel` 260, half tilt
// gives 260 * (0.65 * 0.5 + 0.35) = 175.5 units per second. `dt` is in seconds.
V2 EstadoCliente::_passoMov(double x, double y, double mx, double my, double dt) const {
  const double m = std::clamp(std::hypot(mx, my), 0.0, 1.0);
  if (m < 0.14) return {x, y};
  const double passo = vel * (0.65 * m + 0.35) * dt;
  return mapa.mover(x, y, mx / m * passo, my / m * passo, 34);
}

// Starts from the server's position and replays the steps it has not acknowledged: with steps 5, 6
// and 7 pending and `a` at 6, only 7 is replayed.
void EstadoCliente::_reconciliar(const UnidadeR* u, int a) {
  if (!u) return;
  std::erase_if(pendentes, [a](const Passo& p) { return p.seq <= a; });
  V2 p{u->x, u->y};
  if (u->bit(UnidadeR::bitIncapaz | UnidadeR::bitTravado | UnidadeR::bitForcado) || u->vida < 1) {
    pendentes.clear();  // the server moves the hero
  } else {
    for (const Passo& s : pendentes) p = _passoMov(p.x, p.y, s.mx, s.my, s.dt);
  }
  // The drawn position jumps only the first time or when it is more than 600 away (|dx| + |dy|).
  // Smaller errors are left for `quadro` to ease out.
  if (!ancorado || std::abs(p.x - mostradoX) + std::abs(p.y - mostradoY) > 600) {
    mostradoX = p.x;
    mostradoY = p.y;
  }
  predX = p.x;
  predY = p.y;
  ancorado = true;
}

std::optional<Json> EstadoCliente::quadro(double dt, double mx, double my) {
  relogio += dt;
  const bool anda = movendo(mx, my);
  const bool andava = movendo(ultimoMx, ultimoMy);

  std::optional<Json> msg;
  // Compared with the last input sent, not the last frame's, so a slow drift of the stick still
  // adds up to a change.
  const bool igual = std::abs(mx - ultimoMx) <= 0.08 && std::abs(my - ultimoMy) <= 0.08 && anda == andava;
  // A held direction is repeated after 0.1 s; standing still is not repeated.
  const bool semNovidade = igual && (!anda || relogio - ultimoEnvio <= 0.1);
  // Changes while moving are spaced at least 0.033 s apart, but a stop goes out at once. A change
  // held back is not lost: the stored axes stay old, so the next frame sees it again.
  if (!semNovidade && (relogio - ultimoEnvio >= 0.033 || !anda)) {
    ultimoMx = mx;
    ultimoMy = my;
    ++seq;
    ultimoEnvio = relogio;
    msg = Json{{"t", "in"}, {"q", seq}, {"mx", tresCasas(mx)}, {"my", tresCasas(my)}};
  }

  if (const UnidadeR* u = ultimoMeu(); u && ancorado) {
    // In these states the server alone places the hero, so the prediction copies it. With
    // `bitRetorno` set, prediction resumes as soon as the input moves.
    const bool segue = u->bit(UnidadeR::bitIncapaz | UnidadeR::bitTravado | UnidadeR::bitForcado) || u->vida <= 0 ||
                       (u->bit(UnidadeR::bitRetorno) && !anda);
    if (segue) {
      predX = u->x;
      predY = u->y;
    } else if (movendo(ultimoMx, ultimoMy)) {
      const V2 p = _passoMov(predX, predY, ultimoMx, ultimoMy, dt);
      predX = p.x;
      predY = p.y;
      // Several frames can share one `seq`, since steps outnumber messages; they leave together
      // when it is acknowledged.
      pendentes.push_back({seq, ultimoMx, ultimoMy, dt});
      while (pendentes.size() > maxPendentes) pendentes.pop_front();
    }
    // At 60 frames per second this closes about 23 % of the gap per frame. The cap at 1 stops a
    // long frame from overshooting.
    const double a = std::min(1.0, 14 * dt);
    mostradoX += (predX - mostradoX) * a;
    mostradoY += (predY - mostradoY) * a;
  }

  _limpar();
  return msg;
}

// Draws 110 ms behind the estimated server time, so that a newer frame is usually there to blend
// towards. The reference is good only until the list is next rebuilt or reset.
const std::vector<UnidadeR>& EstadoCliente::unidadesAgora() {
  static const std::vector<UnidadeR> nenhuma;
  if (pausaVisual() && unidadesPausa) return *unidadesPausa;
  if (quadros.empty()) return nenhuma;
  if (cacheUnidades && cacheRelogio && *cacheRelogio == relogio) return *cacheUnidades;

  const double agoraServidor = relogio * 1000 + (std::isnan(offsetServidorMs) ? 0 : offsetServidorMs);
  const double render = agoraServidor - 110;

  const Quadro* antigo = &quadros.front();
  const Quadro* novo = &quadros.back();
  // Past the newest frame nothing is extrapolated: both ends are the same frame and `t` becomes 1.
  // Before the oldest, no pair matches and `t` clamps to 0.
  if (render >= novo->tempoMs) {
    antigo = novo;
  } else {
    for (std::size_t i = 0; i + 1 < quadros.size(); ++i) {
      if (quadros[i].tempoMs <= render && render <= quadros[i + 1].tempoMs) {
        antigo = &quadros[i];
        novo = &quadros[i + 1];
        break;
      }
    }
  }
  const double vao = novo->tempoMs - antigo->tempoMs;
  // Frames at 1000 and 1050 with `render` at 1020 give 0.4, so a unit going from x 100 to 200 is
  // drawn at 140.
  const double t = vao > 0 ? std::clamp((render - antigo->tempoMs) / vao, 0.0, 1.0) : 1.0;
  const bool meuAnda = movendo(ultimoMx, ultimoMy);

  std::vector<UnidadeR> lista;
  if (cacheUnidades) lista = std::move(*cacheUnidades);  // reuse the buffers
  lista.assign(novo->unidades.begin(), novo->unidades.end());
  for (UnidadeR& u : lista) {
    const bool meu = meuId && u.id == *meuId;
    // The own hero is predicted up to the present, so its animation ages by the present too, not
    // by the delayed time of the others.
    const double agoraUnidade = meu ? agoraServidor : render;
    const double desde = agoraUnidade - novo->tempoMs;
    // The ages start from the frame's fresh copy on each rebuild, so they never add up from one
    // call to the next. The upper bound keeps the value within an int.
    u.impactoIdadeFixa = static_cast<int>(std::max(0.0, std::min(std::round(u.impactoIdade() + desde), 2e9)));
    const double idade = u._temExtra(7, 3) ? u.idadeAnimacao() : 0;
    u.idadeVisualFixa = std::clamp(idade + desde, 0.0, static_cast<double>(u.duracaoAnimacao()));
    if (t < 1) {
      // A unit that jumped 500 or more between frames is not slid across the map; like one absent
      // from the older frame, it appears at its newer position.
      if (const UnidadeR* o = antigo->unidade(u.id); o && std::abs(u.x - o->x) + std::abs(u.y - o->y) < 500) {
        u.x = o->x + (u.x - o->x) * t;
        u.y = o->y + (u.y - o->y) * t;
      }
    }
    if (meu && ancorado) {
      u.x = mostradoX;
      u.y = mostradoY;
      if (std::abs(ultimoMx) > 0.1) u.lado = ultimoMx > 0 ? 1 : -1;
      if (meuAnda) {
        u.estadoBits |= UnidadeR::bitMoveu;
        // Only animations 0 and 1 give way to walking, so an attack or a death plays on.
        if (u.animacao() <= 1 && u.vida > 0) {
          // Rounds the angle to eighths of a turn, and the mask wraps negatives: (0, 1) gives 2,
          // (-1, 0) gives 4, and (0, -1) gives -2, which becomes 6.
          u.direcaoFixa = static_cast<int>(std::lround(std::atan2(ultimoMy, ultimoMx) / (std::numbers::pi / 4))) & 7;
          u.animacaoFixa = 1;
        }
      }
    }
  }
  cacheUnidades = std::move(lista);
  cacheRelogio = relogio;
  return *cacheUnidades;
}

void EstadoCliente::apresentar(bool v) {
  visivel = v;
  _limparEventos();
  emotes.clear();
  barraAtraso.clear();
  unidadesPausa.reset();
  cacheUnidades.reset();
  cacheRelogio.reset();
  if (v) {
    ancorado = false;
    // Passing the current `seq` drops every pending step, and with `ancorado` false the hero is
    // drawn straight at the server's position. Without a hero in the newest frame, the next
    // snapshot does the anchoring.
    _reconciliar(ultimoMeu(), seq);
  }
}

std::optional<Json> EstadoCliente::pingSeHora() {
  if (const auto c = rede.enviarSeHora(cronometroMs())) return Json{{"t", "ping"}, {"c", *c}};
  return std::nullopt;
}

const Json* EstadoCliente::jogadorDoSlot(int s) const {
  if (!roster.is_array()) return nullptr;
  for (const Json& j : roster) {
    if (!j.is_object()) continue;
    const Json* v = campo(j, "slot");
    // Compared as a double, so a fractional or huge slot simply fails to match instead of
    // throwing.
    if (v && v->is_number() && v->get<double>() == s) return &j;
  }
  return nullptr;
}

int EstadoCliente::timeDoSlot(int s) const {
  if (const Json* j = jogadorDoSlot(s)) {
    if (const Json* t = campo(*j, "time"); t && t->is_number()) {
      try {
        return leitura::inteiro(*t);
      } catch (const std::invalid_argument&) {
      }
    }
  }
  // Without a readable team in the roster, slots 0 to 4 are team 0 and higher ones team 1.
  return s > 4 ? 1 : 0;
}

bool EstadoCliente::slotExiste(int s) const {
  if (jogadorDoSlot(s)) return true;
  // A roster that names even one slot is taken as complete. Only one that names none falls back to
  // slots 0 to 9.
  if (roster.is_array())
    for (const Json& j : roster)
      if (j.is_object() && j.contains("slot")) return false;
  constexpr int kSlotsSemRoster = 10;
  return s >= 0 && s < kSlotsSemRoster;
}

void EstadoCliente::_limpar() {
  _expirarEventos();  // also plays the delayed level-up cues that are due
  if (!pausaVisual()) unidadesPausa.reset();
}

// ---- What the events and derived values read ----

namespace {

// A copy by value, so it outlives the frame or list it came from.
UnidadeVista vista(const UnidadeR& u) { return {u.id, u.tipo, u.time, u.x, u.y, u.heroiIdx(), u.slot()}; }

}  // namespace

std::optional<double> EstadoCliente::_tempoRetrato() const {
  if (quadros.empty()) return std::nullopt;
  return quadros.back().tempoMs;
}

std::optional<UnidadeVista> EstadoCliente::_unidadeRetrato(int id) const {
  if (quadros.empty()) return std::nullopt;
  if (const UnidadeR* u = quadros.back().unidade(id)) return vista(*u);
  return std::nullopt;
}

// Reads the blended list, so the position matches the one on screen, unlike `_unidadeRetrato`,
// which gives the newest snapshot's.
std::optional<UnidadeVista> EstadoCliente::_heroiDesenhado(int s) {
  for (const UnidadeR& u : unidadesAgora())
    if (u.heroi() && u.slot() == s) return vista(u);
  return std::nullopt;
}
