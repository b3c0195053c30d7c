// The custom room: a private room with two teams, Aurora (0) and Umbra (1), friends invited as
// players or spectators, one of five modes and a match without rank or rewards; player slots
// no one fills are played by the AI. The room lives on the server: the screen is a
// `TelaJogarJunto` over "/sala" that reads nothing while a match from here runs. Its players
// follow the room's queue with the shared `Fila` and open the ready match from here; its
// spectators watch the running match on the spectator screen.
//
//   co_await Nav::sala(this, jogo);   // pushes TelaSala(jogo, partida::abrirPartidaOnline)
#pragma once

#include "base.hpp"
#include "src/telas/salas/jogar_junto.hpp"
#include "ui/kit/tema.hpp"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class TelaSala final : public TelaJogarJunto {
  Q_OBJECT
public:
  TelaSala(Jogo& jogo, partida::AbrirPartidaOnline abrirPartida, QWidget* pai = nullptr);

  // Players per team for a room mode: 3 for "ponte", "gelo" and "captura", else 5.
  static int tamanhoTime(const QString& modo);
  // The slot row's height for the available height.
  static int alturaVaga(int alturaDisponivel);
  // The modes a room can be set to, in order.
  static const QStringList& modosSala();

  // ---- Derived values ----
  Json _sala() const;  // null when in no room
  std::vector<Json> _membros() const;
  Json _eu() const;    // null when the own id is not listed
  bool _lider() const;
  bool _ativa() const;
  QString modo() const;
  bool euJogador() const;
  bool euEspectador() const;

  // ---- Work ----
  QCoro::Task<> _convidar(QString tipo);
  QCoro::Task<> _mudarTime(Json membro);
  QCoro::Task<> _verObservadores();
  QCoro::Task<> _assistir();
  QWidget* _time(int time, int tamanho, int alturaSlot);

protected:
  void resizeEvent(QResizeEvent* e) override;
  void _desenhar() override;
  // No read while a match from here runs.
  bool _podeLer() const override { return !partidaAberta; }
  // Only the room's players follow its queue and play its match.
  std::optional<QString> _modoDaFila(const Json& fila) const override;
  bool _jogaAPartida() const override { return euJogador(); }

private:
  QWidget* _semSala();
  QWidget* _naSala();

  int _alturaVista = 0;
};
