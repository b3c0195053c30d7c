// The party screen: create a party, invite friends, see who is in it and who is ready, answer
// the party invitations addressed to the player; the leader picks the mode and starts the
// search. The server owns the party: the screen reads `GET /grupo` when it opens, every 5 s in
// the foreground (not while a match from here runs) and at once on return to the foreground,
// and changes it only through `POST /grupo/<acao>`, each followed by a fresh read. When the
// server queues the party, the screen follows that queue with the shared `Fila`; a ready match
// opens from here while the screen is on top and the app in the foreground.
//
//   co_await Nav::grupoLista(this, jogo);   // pushes TelaGrupo(jogo, partida::abrirPartidaOnline)
#pragma once

#include "base.hpp"
#include "src/partida/tela/entrada_partida.hpp"
#include "src/partida/registros.hpp"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class Fila;
class Jogo;
class QVBoxLayout;
class TelaVorane;
class TextoVorane;

class TelaGrupo final : public QWidget {
  Q_OBJECT
public:
  TelaGrupo(Jogo& jogo, partida::AbrirPartidaOnline abrirPartida, QWidget* pai = nullptr);
  ~TelaGrupo() override;

  Jogo& jogo;
  const partida::AbrirPartidaOnline abrirPartida;

  // What the screen shows, after the table of its states (a later row wins).
  enum class Estado { carregando, semGrupo, membro, lider, procurando, emPartida };
  Estado estado() const;

  // ---- State (read by tests) ----
  std::optional<Json> dados;    // the last `GET /grupo` document
  std::optional<QString> erro;  // code of the last failed read
  bool carregando = false;
  bool ocupado = false;
  bool partidaAberta = false;
  bool primeiroPlano = true;

  static constexpr int periodoMs = 5000;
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
  // Reads the party. A read answered after a party or queue action started (`_geracaoAcoes`
  // moved) is dropped and read again, and a read asked for while one is out runs when it ends,
  // so an answer from before a cancel never makes the screen follow the queue again.
  QCoro::Task<> _carregar();
  int _geracaoAcoes = 0;
  bool _lerDeNovo = false;
  QCoro::Task<> _acao(QString acao, Json corpo = Json::object());
  QCoro::Task<> _convidar();
  QCoro::Task<> _modo();
  void _mudouFila();
  QCoro::Task<> _partida(PartidaPronta pronta);

  // Redraws the body from the state.
  void _redesenhar();

signals:
  void redesenhado();

protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

private:
  void _agendarAbertura();
  QWidget* _lista();
  QWidget* _rodape();

  Fila& _fila;
  QTimer _pulso;
  TelaVorane* _tela = nullptr;
  QVBoxLayout* _corpo = nullptr;
  bool _vetoInstalado = false;
  bool _aberturaAgendada = false;
  int _colunas = 0;
};
