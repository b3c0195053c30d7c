// The loading screen of a match: both teams as rows of player cards with each player's load
// percentage, the arena and its map theme, the own loading progress and one tip. It keeps no
// state: the match flows build it and call `definir` whenever their inputs change, and every
// value (the tip included) is worked out again from the inputs and the clock.
#pragma once

#include "base.hpp"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class CenarioMenu;

class CarregamentoTela : public QWidget {
  Q_OBJECT
public:
  // The local time used by the tip (tests give their own).
  static inline std::function<QDateTime()> agora;

  // The roster, the own slot, the arena id, the theme, the other players' load percent by slot
  // and the own load fraction 0..1.
  CarregamentoTela(Json roster, int slot, QString arena, std::optional<QString> tema, std::map<int, int> cargas,
                   double minhaCarga, QWidget* pai = nullptr);
  void definir(Json roster, int slot, QString arena, std::optional<QString> tema, std::map<int, int> cargas,
               double minhaCarga);
  Json roster;
  int slot;
  QString arena;
  std::optional<QString> tema;
  std::map<int, int> cargas;
  double minhaCarga;

  struct Carta {
    int slot = -1;
    QString heroi;
    bool propria = false;
    bool bot = false;
    double p = 0;  // load fraction
    QColor cor;    // gold, or the team's colour
    QString percentual;  // "55%"
    bool verde = false;  // p reached 1
    QString nome;
  };
  struct Fila {
    std::vector<Carta> cartas;
    int partes = 0;  // equal shares of the width (empty ones appended up to 5)
  };
  int meuTime() const;
  Fila fila(int time) const;
  static Carta carta(const Json& m, int time, int slot, const std::map<int, int>& cargas, double progresso);
  QString dica() const;
  // The badge's theme name and colour.
  QString nomeTema() const;
  QColor corTema() const;
  QString idTema() const;
  CenarioMenu* cenario() const { return _cenario; }
  // The theme badge's accessibility node (labelled once painted).
  QWidget* selo() const { return _selo; }

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  void pintar(QPainter& p);
  void pintarFila(QPainter& p, const QRectF& r, const Fila& f);
  void pintarCarta(QPainter& p, const QRectF& r, const Carta& c);
  std::vector<Json> _entradas() const;

  CenarioMenu* _cenario;
  QWidget* _camada;
  QWidget* _selo;
};
