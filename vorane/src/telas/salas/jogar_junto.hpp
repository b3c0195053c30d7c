// What the party screen and the custom room share: reading their server documents and playing
// the match their queue made ready (sound, music, the online opener, the queue's end and the
// results screen).
//
// Both screens follow the app state's shared queue only up to the ready match: the accept check
// and the explanation of a queue failure stay with the lobby under them, which listens to the
// same queue.
#pragma once

#include "base.hpp"
#include "src/partida/tela/entrada_partida.hpp"
#include "src/partida/registros.hpp"
#include "src/servicos/tarefas.hpp"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <vector>

class Jogo;

namespace jogar_junto {

// The map entries of the list `chave` of `mapa` (anything else is skipped).
std::vector<Json> mapasDe(const Json& mapa, const char* chave);
// The map `chave` of `mapa`, or null.
Json mapaDe(const Json& mapa, const char* chave);
// True when `tela` has no route or its route is the top one.
bool noTopo(const QWidget* tela);

// Runs a task without waiting for it; its failure is dropped.
using tarefas::semEsperar;

// The match path from the found alert to the results screen: the alert, the music paused, the
// player marked in a match around `abrir`, the queue concluded (when the outcome carries
// `venceu`) or dropped locally, and the results when there is no outcome or it is online. The
// caller's busy flag and its clean-up (`limpar`) stay with the caller; `tela` going away stops
// the path before anything else opens.
QCoro::Task<> jogarPartida(QPointer<QWidget> tela, Jogo& jogo, partida::AbrirPartidaOnline abrir, PartidaPronta pronta);
// The clean-up after the path, in every case: the queue dropped locally, the menu music back
// and, while `tela` is still there, the app state reloaded (its failure ignored).
void limparAposPartida(QPointer<QWidget> tela, Jogo& jogo);

}  // namespace jogar_junto
