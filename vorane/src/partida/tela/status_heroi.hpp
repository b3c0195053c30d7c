// The own hero's status under the gold row: one chip per running timed buff with its seconds
// left, and for a passive that stores an amount, a bar of that amount and its time left.
//
//   StatusHeroi s(estado, heroiDef, "pt");
//   for (ElementoHud& e : s.build({x, y}, largura)) elementos.push_back(std::move(e));
//
// It keeps nothing: each HUD tick makes a new one from the client state.
#pragma once

#include "dados/herois.hpp"
#include "src/partida/estado_cliente.hpp"
#include "src/partida/tela/hud_camada.hpp"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

class StatusHeroi {
public:
  StatusHeroi(const EstadoCliente& estado, const HeroiDef& heroi, QString lingua);

  struct Buff {
    QString id;
    int segundos = 0;   // ms left rounded up
    QString texto;      // "12s"
    QString dica;       // name: description 12s
    QColor cor;
    Gx glifo = Gx::circulo;
  };
  // The buffs of the table, in the state's order.
  std::vector<Buff> buffs() const;
  // The memory row's value (stored / cap, 0..1) and amount, or none when it is not shown.
  struct Memoria {
    double fracao = 0;
    int quantia = 0;
    QString dica;
  };
  std::optional<Memoria> memoria() const;

  // The positioned chips and memory row from `origem`, wrapping at `largura`; empty when there
  // is nothing to show.
  std::vector<ElementoHud> build(QPointF origem, double largura) const;

private:
  const EstadoCliente& _estado;
  const HeroiDef& _heroi;
  QString _lingua;
};
