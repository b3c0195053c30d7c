// The gamepad plugin against a virtual SDL game controller: normalized events by role and the
// disconnection of the pad.
#include "plugins/controle_sdl.hpp"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using plataforma::BotaoControle;
using plataforma::EixoControle;
using plataforma::EventoControle;

TEST(ControleSdl, PadVirtualDaEventosNormalizadosEDesconexao) {
  ControleSdl controle;
  std::vector<EventoControle> eventos;
  QStringList desconectados;
  QString erro;
  const int id = controle.ouvir({[&](const EventoControle& e) { eventos.push_back(e); },
                                 [&](const QString& pad) { desconectados << pad; },
                                 [&](const QString& e) { erro = e; }});
  // The test never initializes SDL itself, so listening has to come before the virtual pad is
  // attached.
  ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();

  // No hats are declared: the d-pad counts as four buttons, and the button count is the last d-pad
  // index plus one.
  const int indice = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1, 0);
  ASSERT_GE(indice, 0) << SDL_GetError();
  controle.ler();  // the pad appears and is opened
  // A second handle on the same device, through which the test sets the pad's state; it needs its
  // own close.
  SDL_Joystick* joy = SDL_JoystickOpen(indice);
  ASSERT_NE(joy, nullptr) << SDL_GetError();
  // Events name the pad by its instance id as text, not by the device index used to attach and
  // open it.
  const QString pad = QString::number(SDL_JoystickInstanceID(joy));
  // Drops whatever opening the pad produced, so the checks below see only the next read.
  eventos.clear();

  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, 32767);  // stick pushed down
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_RIGHTX, -32768);
  controle.ler();
  auto achar = [&](auto&& condicao) { return std::find_if(eventos.begin(), eventos.end(), condicao) != eventos.end(); };
  EXPECT_TRUE(achar([&](const EventoControle& e) { return e.pad == pad && e.botao == BotaoControle::a && e.valor == 1.0; }));
  EXPECT_TRUE(achar([&](const EventoControle& e) { return e.botao == BotaoControle::cruzEsq && e.valor == 1.0; }));
  // SDL counts down as positive, so 32767 arrives as -1.0. The X axis keeps its sign, and its
  // -32768 also gives exactly -1.0, so both ends of SDL's uneven range reach full scale.
  EXPECT_TRUE(achar([&](const EventoControle& e) { return e.eixo == EixoControle::esqY && e.valor == -1.0; }));  // y up
  EXPECT_TRUE(achar([&](const EventoControle& e) { return e.eixo == EixoControle::dirX && e.valor == -1.0; }));

  eventos.clear();
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 0);
  controle.ler();
  // A release is an event of its own, with value 0.0.
  EXPECT_TRUE(achar([&](const EventoControle& e) { return e.botao == BotaoControle::a && e.valor == 0.0; }));

  SDL_JoystickClose(joy);
  SDL_JoystickDetachVirtual(indice);
  controle.ler();
  // Comparing the whole list also proves that the pad is reported once, under the id its events
  // carried.
  EXPECT_EQ(desconectados, QStringList{pad});

  // No listener left: nothing is delivered any more.
  controle.pararDeOuvir(id);
  eventos.clear();
  controle.ler();
  EXPECT_TRUE(eventos.empty());
}

}  // namespace
