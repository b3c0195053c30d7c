/*
 * Turns SDL game controller events into the app's own events and hands them to registered
 * listeners. The first listener starts SDL's controller subsystem and the polling timer; each tick
 * then drains the event queue, opening and closing pads as they come and go and translating
 * buttons and axes through two lookup tables. Callbacks run inside that tick, so a listener may
 * register or remove listeners while an event is being delivered.
 */
#include "plugins/controle_sdl.hpp"

#include <SDL.h>

#include <algorithm>
#include <optional>

using plataforma::BotaoControle;
using plataforma::EixoControle;
using plataforma::EventoControle;

namespace {

struct BotaoSdl {
  SDL_GameControllerButton sdl;
  BotaoControle botao;
};

constexpr BotaoSdl botoes[] = {
    {SDL_CONTROLLER_BUTTON_A, BotaoControle::a},
    {SDL_CONTROLLER_BUTTON_B, BotaoControle::b},
    {SDL_CONTROLLER_BUTTON_X, BotaoControle::x},
    {SDL_CONTROLLER_BUTTON_Y, BotaoControle::y},
    {SDL_CONTROLLER_BUTTON_BACK, BotaoControle::voltar},
    {SDL_CONTROLLER_BUTTON_GUIDE, BotaoControle::guia},
    {SDL_CONTROLLER_BUTTON_START, BotaoControle::iniciar},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, BotaoControle::analogicoEsq},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, BotaoControle::analogicoDir},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, BotaoControle::ombroEsq},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, BotaoControle::ombroDir},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, BotaoControle::cruzCima},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, BotaoControle::cruzBaixo},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, BotaoControle::cruzEsq},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, BotaoControle::cruzDir},
};

struct EixoSdl {
  SDL_GameControllerAxis sdl;
  EixoControle eixo;
  double sinal;  // SDL's sticks point down for positive y; ours point up
};

constexpr EixoSdl eixos[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, EixoControle::esqX, 1},
    {SDL_CONTROLLER_AXIS_LEFTY, EixoControle::esqY, -1},
    {SDL_CONTROLLER_AXIS_RIGHTX, EixoControle::dirX, 1},
    {SDL_CONTROLLER_AXIS_RIGHTY, EixoControle::dirY, -1},
    {SDL_CONTROLLER_AXIS_TRIGGERLEFT, EixoControle::gatilhoEsq, 1},
    {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, EixoControle::gatilhoDir, 1},
};

// A button missing from the table gives no value, and `ler` then drops its event.
std::optional<BotaoControle> botaoDe(Uint8 b) {
  for (const auto& e : botoes) {
    if (e.sdl == b) return e.botao;
  }
  return std::nullopt;
}

const EixoSdl* eixoDe(Uint8 a) {
  for (const auto& e : eixos) {
    if (e.sdl == a) return &e;
  }
  return nullptr;
}

QString idDoPad(SDL_JoystickID id) { return QString::number(id); }

}  // namespace

ControleSdl::ControleSdl() {
  // About 125 polls a second, but only once `ouvir` has started the timer.
  _leitura.setInterval(8);
  QObject::connect(&_leitura, &QTimer::timeout, [this] { ler(); });
}

ControleSdl::~ControleSdl() { encerrar(); }

int ControleSdl::ouvir(plataforma::OuvinteControle ouvinte) {
  const int id = ++_ultimo;
  // Stored before the start is tried, so a listener whose start failed stays registered and gets
  // events if a later `ouvir` call manages to start SDL. Its error callback runs before this call
  // returns the id.
  _ouvintes.emplace(id, ouvinte);
  if (!_iniciado && !iniciar()) {
    const QString erro = QStringLiteral("controles indisponíveis: ") + QString::fromUtf8(SDL_GetError());
    if (ouvinte.erro) ouvinte.erro(erro);
    return id;
  }
  _leitura.start();
  return id;
}

void ControleSdl::pararDeOuvir(int id) {
  _ouvintes.erase(id);
  // Only the polling stops here; the subsystem and the open pads stay as they are until
  // `encerrar`, so a new listener just restarts the timer.
  if (_ouvintes.empty()) _leitura.stop();
}

bool ControleSdl::iniciar() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window is Qt's, not SDL's: SDL must deliver pad events whatever window has the focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
  _iniciado = true;
  return true;
}

void ControleSdl::encerrar() {
  if (!_iniciado) return;
  // The pads are closed while the subsystem that owns them is still running.
  for (auto& [id, pad] : _pads) SDL_GameControllerClose(pad);
  _pads.clear();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  _iniciado = false;
}

void ControleSdl::ler() {
  if (!_iniciado) return;
  auto avisar = [this](const EventoControle& e) {
    // Iterating over a copy keeps the loop valid when a callback changes `_ouvintes`. The lookup
    // before each call skips a listener removed by an earlier callback; one added meanwhile first
    // hears the next event.
    const auto copia = _ouvintes;
    for (const auto& [id, o] : copia) {
      if (_ouvintes.count(id) && o.evento) o.evento(e);
    }
  };
  auto desconectar = [this](const QString& pad) {
    const auto copia = _ouvintes;
    for (const auto& [id, o] : copia) {
      if (_ouvintes.count(id) && o.desconectado) o.desconectado(pad);
    }
  };

  // Nothing else in the program reads SDL's event queue: every event is taken, the pads' kept.
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_CONTROLLERDEVICEADDED: {
        // In an added event `which` is a device index, while in the removed, button and axis
        // events it is the instance id. The map is therefore keyed by the instance id read from
        // the opened pad.
        if (SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which)) {
          const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
          // SDL counts opens per device, so closing here only undoes the extra open and leaves the
          // stored pad usable.
          if (!_pads.emplace(id, pad).second) SDL_GameControllerClose(pad);  // already open
        }
        break;
      }
      case SDL_CONTROLLERDEVICEREMOVED: {
        const auto it = _pads.find(ev.cdevice.which);
        if (it == _pads.end()) break;
        SDL_GameControllerClose(it->second);
        _pads.erase(it);
        desconectar(idDoPad(ev.cdevice.which));
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        const auto botao = botaoDe(ev.cbutton.button);
        if (!botao) break;
        avisar({idDoPad(ev.cbutton.which), botao, std::nullopt, ev.type == SDL_CONTROLLERBUTTONDOWN ? 1.0 : 0.0});
        break;
      }
      case SDL_CONTROLLERAXISMOTION: {
        const EixoSdl* e = eixoDe(ev.caxis.axis);
        if (!e) break;
        // The raw range is -32768 to 32767, so the lowest value divides to slightly below -1 and
        // is clamped. A left stick pushed fully up gives -32768, then -1.0, and with the sign -1
        // arrives as 1.0.
        const double v = std::clamp(ev.caxis.value / 32767.0, -1.0, 1.0) * e->sinal;
        avisar({idDoPad(ev.caxis.which), std::nullopt, e->eixo, v});
        break;
      }
      default:
        break;
    }
  }
}
