// The party screen: create a party, invite friends, see who is in it and who is ready, answer
// the party invitations addressed to the player; the leader picks the mode and starts the
// search. The server owns the party: the screen is a `TelaJogarJunto` over "/grupo" whose reads
// keep their order (one answered after a party or queue action started is read again) and none
// starts while an action runs (the action reads when it ends). When the server queues the party, the screen follows that queue
// with the shared `Fila`; a ready match opens from here while the screen is on top and the app
// in the foreground.
//
//   co_await Nav::grupoLista(this, jogo);   // pushes TelaGrupo(jogo, partida::abrirPartidaOnline)
#pragma once

#include "base.hpp"
#include "src/telas/salas/jogar_junto.hpp"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class TelaGrupo final : public TelaJogarJunto {
  Q_OBJECT
public:
  TelaGrupo(Jogo& jogo, partida::AbrirPartidaOnline abrirPartida, QWidget* pai = nullptr);

  // What the screen shows, after the table of its states (a later row wins).
  enum class Estado { carregando, semGrupo, membro, lider, procurando, emPartida };
  Estado estado() const;

  // Modes the pick-only selector offers that a party cannot queue for.
  static bool modoDeFila(const QString& modo);

  // ---- Derived values ----
  Json grupo() const;            // "grupo" as a map, else null
  std::vector<Json> membros() const;
  std::vector<Json> convites() const;
  QString meuId() const;
  Json meuMembro() const;        // null when the player is not listed
  bool lider() const;
  bool procurando() const;       // the shared queue runs and no match from here runs

  // ---- Work ----
  QCoro::Task<> _convidar();
  QCoro::Task<> _modo();

protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void _desenhar() override;
  // No read while an action runs.
  bool _podeLer() const override { return !ocupado; }
  std::optional<QString> _modoDaFila(const Json& fila) const override;

private:
  QWidget* _lista();
  QWidget* _rodape();

  bool _vetoInstalado = false;
  int _colunas = 0;
};
