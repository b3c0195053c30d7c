// Display information: the monitors, their work areas and their changes. Positions and sizes
// are in the display's logical units; `escala` turns them into physical pixels.
#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

namespace plataforma {

struct Monitor {
  QString id;
  QString nome;
  QSizeF tamanho;
  std::optional<QPointF> posicaoVisivel;  // the work area (without task bars)
  std::optional<QSizeF> tamanhoVisivel;
  std::optional<double> escala;           // physical pixels per logical unit
};

struct EventoTela {
  QString tipo;  // "adicionada", "removida" or "alterada"
  Monitor monitor;
};

class Tela {
public:
  static constexpr const char* nomePlugin = "tela";
  virtual ~Tela() = default;

  // Every monitor, the primary first. May fail with `ErroPlataforma`.
  virtual QCoro::Task<std::vector<Monitor>> todas() = 0;
  // May fail with `ErroPlataforma` (no monitor).
  virtual QCoro::Task<Monitor> principal() = 0;

  virtual int ouvir(std::function<void(const EventoTela&)> f) = 0;
  virtual void pararDeOuvir(int id) = 0;
};

}  // namespace plataforma
