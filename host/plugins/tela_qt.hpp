// The display information plugin over Qt's screens. Qt already gives positions and sizes in
// logical units; the scale is the screen's device pixel ratio.
#pragma once

#include "src/plataforma/ouvintes.hpp"
#include "src/plataforma/tela.hpp"

#include <QObject>

class QScreen;

class TelaQt final : public plataforma::Tela {
public:
  TelaQt();
  ~TelaQt() override;

  QCoro::Task<std::vector<plataforma::Monitor>> todas() override;
  QCoro::Task<plataforma::Monitor> principal() override;
  int ouvir(std::function<void(const plataforma::EventoTela&)> f) override;
  void pararDeOuvir(int id) override { _ouvintes.remover(id); }

  static plataforma::Monitor monitorDe(const QScreen& tela);

private:
  void observar(QScreen* tela);

  QObject _contexto;  // owns the connections to the application and the screens
  plataforma::Ouvintes<plataforma::EventoTela> _ouvintes;
};
