// The desktop lobby of a signed-in player and the offline lobby.
//
//   new Lobby(jogo, partida::abrirPartidaOnline, true, true);   // the root's home when signed in
//   new LobbyOffline(jogo);                                     // the home when the server is down
//
// `Lobby` holds its state `LobbyState` (lobby_interno.hpp): the entry notices, live banners,
// device hand-off questions, the link-account reminder, the lobby guide, the friends poll and
// the queue reactions up to opening a ready match through `abrirPartida` and its results. It
// draws the desktop shell (top bar, page area with its own navigator, social column) over the
// menu scenery, with the live banner sliding over it.
//
// `LobbyOffline` offers what works without the server: the training setup, the controls
// tutorial and a retry of the connection (`Jogo::tentarDeNovo`).
#pragma once

#include "src/partida/tela/entrada_partida.hpp"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class Jogo;
class LobbyState;
class TelaSemRede;

class Lobby final : public QWidget {
  Q_OBJECT
public:
  // `raiz`: the root's home; `desktop`: the desktop shell (the only one there is).
  Lobby(Jogo& jogo, partida::AbrirPartidaOnline abrirPartida, bool raiz, bool desktop);

  Jogo& jogo;
  const partida::AbrirPartidaOnline abrirPartida;
  const bool raiz;
  const bool desktop;

  LobbyState& estado() const { return *_estado; }

private:
  LobbyState* _estado;
};

class LobbyOffline final : public QWidget {
  Q_OBJECT
public:
  explicit LobbyOffline(Jogo& jogo);

  Jogo& jogo;
  bool tentando() const { return _tentando; }
  TelaSemRede* semRede() const { return _semRede; }
  QWidget* atalhoTreinamento() const { return _atalho; }

  // Tries the server again; completes when the answer was handled.
  QCoro::Task<> tentar();

private:
  bool _tentando = false;
  TelaSemRede* _semRede;
  QWidget* _atalho;
};
