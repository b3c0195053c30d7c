// The onboarding guide: a five-step tour over the lobby, narrated by the hero "mirel". Each
// step is one spotlight overlay (`HolofoteGuia`) with her lines; four steps point at a lobby
// control and open its screen when it is tapped. Progress is stored after every step (a tour
// that was interrupted resumes where it stopped); skipping ends it for good. Passing the fifth
// step asks the server for the one-time gift, announced in a closing panel.
//
//   const bool fim = co_await guia::rodarGuia(lobby, jogo, acao, {{AlvoGuia::herois, "inicio-herois"}}, false);
#pragma once

#include "src/estado/notificador.hpp"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class Jogo;
class QWidget;

// The lobby controls a step can point at, in order.
enum class AlvoGuia { herois, preparar, missoes, jogar };

// One step of the tour (constant data).
struct PassoGuia {
  std::vector<QString> textos;    // text keys of the narrator's lines
  std::optional<AlvoGuia> alvo;   // the control the step points at
  int expressao = 0;              // the narrator's medallion cell
};

namespace guia {

inline constexpr int totalPassos = 5;
inline const QString chavePasso = QStringLiteral("vq_guia_passo");
inline const QString chaveFim = QStringLiteral("vq_guia_fim");
// Set while a gift that was due could not be asked for (a failed request); the lobby asks again.
inline const QString chavePremioPendente = QStringLiteral("vq_guia_premio_pendente");
inline const QString heroiNarrador = QStringLiteral("mirel");

using AcaoGuia = std::function<QCoro::Task<>(AlvoGuia alvo)>;

// The five steps.
const std::vector<PassoGuia>& passos();
// The lines of one showing of step `p` of a run that began at `inicio` (a resumed run greets
// with "g_retomar" before its first step).
std::vector<QString> linhasDaVez(int p, int inicio);

// Runs the tour over the lobby `contexto`; true when the fifth step was passed, false when it
// was skipped or the lobby went away.
QCoro::Task<bool> rodarGuia(QWidget* contexto, Jogo& jogo, AcaoGuia acao, std::map<AlvoGuia, QString> alvos, bool doZero);

// The gift at the end of the tour: asks the server, shows the closing panel, then celebrates.
QCoro::Task<> _premio(QWidget* contexto, Jogo& jogo);

// Asks again for a gift whose request failed (the flag "vq_guia_premio_pendente"); the flag is
// cleared once the server answered for it. Does nothing while the flag is not set.
QCoro::Task<> retomarPremio(QWidget* contexto, Jogo& jogo);

// The replay requests: raised by one for each; the lobby runs the tour from the start.
Notificador<int>& pedidoReverGuia();
// Closes every page above the first one, then raises `pedidoReverGuia`.
void pedirReverTutorial(QWidget* contexto);

}  // namespace guia
