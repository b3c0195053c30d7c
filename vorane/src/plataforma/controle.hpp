// Gamepad input: normalized events of every connected pad, and disconnections.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace plataforma {

// Buttons by role (the layout of the common console pad).
enum class BotaoControle {
  a, b, x, y,
  ombroEsq, ombroDir,
  gatilhoEsq, gatilhoDir,  // pads that report their triggers as buttons
  voltar, iniciar, guia,
  cruzCima, cruzBaixo, cruzEsq, cruzDir,
  analogicoEsq, analogicoDir,  // stick presses
};

// Sticks -1..1 with y positive upwards; triggers 0..1.
enum class EixoControle { esqX, esqY, dirX, dirY, gatilhoEsq, gatilhoDir };

struct EventoControle {
  QString pad;  // the pad's id, stable while it stays connected
  std::optional<BotaoControle> botao;
  std::optional<EixoControle> eixo;
  double valor = 0;  // buttons 0 (released) or 1 (pressed); axes as above
};

struct OuvinteControle {
  std::function<void(const EventoControle&)> evento;
  std::function<void(const QString& pad)> desconectado;
  std::function<void(const QString& erro)> erro;  // the input is unavailable or failed
};

class Controle {
public:
  static constexpr const char* nomePlugin = "controle";
  virtual ~Controle() = default;

  // Starts delivering events to `ouvinte` (on the UI thread); the id removes it.
  virtual int ouvir(OuvinteControle ouvinte) = 0;
  virtual void pararDeOuvir(int id) = 0;
};

}  // namespace plataforma
