// The gamepad plugin over SDL2's game controllers. While someone listens it reads SDL's events
// on the UI thread every 8 ms, opens every pad that SDL knows the layout of and turns its
// buttons and axes into normalized events; a pad that goes away is reported as disconnected.
#pragma once

#include "src/plataforma/controle.hpp"
#include "src/plataforma/ouvintes.hpp"

#include <QTimer>

#include <map>

struct _SDL_GameController;

class ControleSdl final : public plataforma::Controle {
public:
  ControleSdl();
  ~ControleSdl() override;

  int ouvir(plataforma::OuvinteControle ouvinte) override;
  void pararDeOuvir(int id) override;

  // Reads and delivers the pending events now (the timer's work; tests call it directly).
  void ler();

private:
  bool iniciar();
  void encerrar();

  std::map<int, plataforma::OuvinteControle> _ouvintes;
  int _ultimo = 0;
  QTimer _leitura;
  bool _iniciado = false;
  std::map<int, _SDL_GameController*> _pads;  // SDL instance id -> open pad
};
