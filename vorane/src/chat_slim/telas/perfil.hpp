// The quick actions of another player's message: a sheet from the bottom with the author's
// name, the message's original text and one row per action that the game offers (profile,
// add friend, report message, report player, block).
//
//   const bool bloqueou = co_await perfil::acoesRapidasDaFala(this, acoes, fala, tema, tx, abrirPerfil);
#pragma once

#include "src/chat_slim/src/modelos.hpp"
#include "src/chat_slim/src/textos.hpp"
#include "src/chat_slim/telas/tema.hpp"
#include "ui/kit/glifos.hpp"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace perfil {

// One row of the sheet; a tap closes the sheet with `valor` ("chat-slim-acao-<valor>").
QWidget* linha(const QString& valor, Gx icone, const QString& rotulo, bool perigo, const TemaChatSlim& tema,
               std::function<void(QString)> fechar);

// Shows the sheet and runs the chosen action; true when it blocked the author. Dismissed, or
// `contexto` gone: false.
QCoro::Task<bool> acoesRapidasDaFala(QWidget* contexto, AcoesDoJogadorSlim acoes, FalaRef fala, const TemaChatSlim& tema,
                                     const TextosChatSlim& textos, std::function<QCoro::Task<bool>()> abrirPerfil);

}  // namespace perfil
