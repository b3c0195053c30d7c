// Stand-ins of the app state for services that arrive with their own work. Each keeps the
// interface its callers use and does the least that is true without the service; the work
// that builds the real member deletes its stand-in here.
#include "src/estado/jogo.hpp"

// Session pulse, live events, session loss, account blocks, party invitations.

// Stand-in: live events and the 2 s pulse are not started yet.
void Jogo::_ligarCanais() {}
// Stand-in: there is no live-events client to stop yet.
void Jogo::_pararAoVivo() {}
// Stand-in: a session the server ended stays until the player signs out.
QCoro::Task<> Jogo::perderSessao(QString) { co_return; }
// Stand-in: a 423 answer fails its request and changes nothing else.
void Jogo::_bloquear(const Json&) {}
// Stand-in: the invitation list stays as it is.
QCoro::Task<> Jogo::lerConvitesGrupo() { co_return; }

// Training balance.

// Stand-in: the balance stays the stored one.
QCoro::Task<> Jogo::atualizarBalanceamento() { co_return; }
// Stand-in: a balance inside the state document is not kept yet.
QCoro::Task<bool> Jogo::_guardarBalanceamento(Json) { co_return false; }

// Store-review prompt (none on the desktop channel until it exists).

// Stand-in: answers are not reported to the prompt.
void Jogo::_aoResponder(const QString&, const QString&, int) {}
// Stand-in: no prompt is built for the player.
void Jogo::_armarAvaliacao() {}
// Stand-in: forgets the prompt's player; there is no prompt to wait for.
QCoro::Task<> Jogo::_encerrarAvaliacao() {
  avaliacaoDe.reset();
  co_return;
}
// Stand-in: no prompt to tell.
void Jogo::_avaliacaoEmPartida(bool) {}

// Sound, graphics and the app lifecycle.

// Stand-in: no sound service to load the mix into.
QCoro::Task<> Jogo::_carregarMixagem() { co_return; }
// Stand-in: no stored graphics choice to load.
QCoro::Task<> Jogo::_carregarGraficos() { co_return; }
// Stand-in: no graphics preference notifier to listen to (`_graficosMudaram` is its listener).
void Jogo::_ouvirGraficos() {}
// Stand-in: no sound service to apply `som`, `musica`, `vibracao` and `volume` to.
void Jogo::_aplicarSom() {}
// Stand-in: `primeiroPlano` stays true (nothing reports the window's state yet).
void Jogo::_observarCicloDeVida() {}
