// The two doors into a match: `abrirPartidaOnline` for a match the matchmaking queue found and
// `abrirTreinoLocal` for a training match against bots run on this device. Both keep the
// content downloads out of the way for the whole match (`semDownload`), show the match as a
// full-screen route over the context's navigator and give back its outcome.
//
//   std::optional<FimPartida> fim = co_await partida::abrirPartidaOnline(this, pronta);
//   if (fim && fim->treinoLocal) fim = co_await partida::abrirTreinoLocal(this, config);
//
// The lobby, the party and the custom rooms receive the online opener as a callable value
// (`AbrirPartidaOnline`), so that their tests can record what they would open.
#pragma once

#include "src/partida/registros.hpp"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace partida {

// Opens an online match from a ready-match record; gives its outcome. `permitirTreinoLocal`:
// the opener accepts a local training match instead when the server does not answer.
using AbrirPartidaOnline = std::function<QCoro::Task<std::optional<FimPartida>>(QWidget* contexto, PartidaPronta pronta,
                                                                               bool permitirTreinoLocal)>;

// The online match route (`FluxoPartida::online`) inside the content hold. None when the
// context is gone before the route opens, or when the player left a server-run training from
// hero select.
QCoro::Task<std::optional<FimPartida>> abrirPartidaOnline(QWidget* contexto, PartidaPronta pronta,
                                                         bool permitirTreinoLocal = false);
// The training screen as a full-screen route inside the content hold. None when the context is
// gone before the route opens, or when the player left hero select.
QCoro::Task<std::optional<FimPartida>> abrirTreinoLocal(QWidget* contexto, TreinoConfig config);

// Runs `acao` with the content downloads held back: the game's content manager is suspended
// before it (a failure of the suspension is logged and the action runs anyway) and released
// exactly once after it; another manager is paused only when it was downloading, waiting in
// the server's queue or verifying, and resumed afterwards. A failure of the action reaches the
// caller after the release.
QCoro::Task<std::optional<FimPartida>> semDownload(std::function<QCoro::Task<std::optional<FimPartida>>()> acao);

}  // namespace partida
