// Window management of the app's top-level window. Bounds are the outer rectangle (frame and
// title bar included) in logical units.
#pragma once

#include <QRectF>
#include <QSizeF>

#include <qcoro/qcorotask.h>

#include <functional>

namespace plataforma {

enum class EventoJanela {
  movendo,          // during a move (may come many times)
  movida,           // after a move
  redimensionando,  // during a resize
  redimensionada,   // after a resize
  maximizada,
  desmaximizada,
  minimizada,
  restaurada,       // from minimised
  entrouTelaCheia,
  saiuTelaCheia,
};

class Janela {
public:
  static constexpr const char* nomePlugin = "janela";
  virtual ~Janela() = default;

  virtual QCoro::Task<> garantirInicializada() = 0;
  virtual QCoro::Task<bool> emTelaCheia() = 0;
  virtual QCoro::Task<> definirTelaCheia(bool ligada) = 0;
  virtual QCoro::Task<bool> maximizada() = 0;
  virtual QCoro::Task<bool> minimizada() = 0;
  virtual QCoro::Task<> desmaximizar() = 0;
  virtual QCoro::Task<QRectF> limites() = 0;
  virtual QCoro::Task<> definirLimites(QRectF limites, bool animar = false) = 0;
  virtual QCoro::Task<> definirTamanhoMinimo(QSizeF tamanho) = 0;

  virtual int ouvir(std::function<void(EventoJanela)> f) = 0;
  virtual void pararDeOuvir(int id) = 0;
};

}  // namespace plataforma
