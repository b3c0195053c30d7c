// The match screen over the host's real gamepad plugin, driven by SDL's virtual game controller:
// the pad's A button casts the first skill and its left stick walks the hero.
#include "plugins/controle_sdl.hpp"

#include "jogo_tela_teste.hpp"

#include "src/plataforma/registro.hpp"

#include <SDL.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace jogo_tela_teste;
using A = JogoTelaAcesso;

struct ControleSdlNaPartida : Base {
  plataforma::Registro registro;
  std::shared_ptr<ControleSdl> controle = std::make_shared<ControleSdl>();
  plataforma::Registro* anterior = plataforma::registro();

  ControleSdlNaPartida() {
    registro.registrar<plataforma::Controle>(controle);
    plataforma::instalar(&registro);
  }
  ~ControleSdlNaPartida() override {
    tela.reset();
    plataforma::instalar(anterior);
  }
};

TEST_F(ControleSdlNaPartida, PadVirtualLancaEAnda) {
  novoEstado();
  const V2 inicio = estado->arena.plataformas[0] + V2(300, 0);
  meuHeroiEm(inicio.x, inicio.y);
  JogoTela& t = abrir();
  A::fpsOpcao(t) = 0;
  quadro(0);

  const int indice = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1, 0);
  ASSERT_GE(indice, 0) << SDL_GetError();
  controle->ler();  // the pad appears and is opened
  SDL_Joystick* joy = SDL_JoystickOpen(indice);
  ASSERT_NE(joy, nullptr) << SDL_GetError();

  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
  controle->ler();
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 0);
  controle->ler();
  std::size_t casts = 0;
  for (const Json& m : fonte.doTipo("cast")) casts += m.value("k", "") == "s1";
  EXPECT_EQ(casts, 1u);
  EXPECT_TRUE(A::gamepadAtivo(t).has_value());

  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, 32767);  // stick pushed down
  controle->ler();
  quadro();
  EXPECT_GT(A::eixo(t).x, 0.5);
  EXPECT_GT(A::eixo(t).y, 0.5);  // down on the screen

  // Unplugged: the walk stops and the pad no longer owns the input.
  SDL_JoystickClose(joy);
  SDL_JoystickDetachVirtual(indice);
  controle->ler();
  quadro();
  EXPECT_FALSE(A::gamepadAtivo(t).has_value());
  EXPECT_EQ(A::eixo(t), V2{});
}

}  // namespace
