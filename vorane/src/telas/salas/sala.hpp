// The custom room: a private room with two teams, Aurora (0) and Umbra (1), friends invited as
// players or spectators, one of five modes and a match without rank or rewards; player slots
// no one fills are played by the AI. The room lives on the server: the screen reads `GET /sala`
// when it opens, every 5 s in the foreground and at once on return to it, changes it with
// `POST /sala/<acao>` and reads it again after every change. Its players follow the room's
// queue with the shared `Fila` and open the ready match from here; its spectators watch the
// running match on the spectator screen.
//
//   co_await Nav::sala(this, jogo);   // pushes TelaSala(jogo, partida::abrirPartidaOnline)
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

class TelaSala final : public QWidget {
  Q_OBJECT
public:
  TelaSala(Jogo& jogo, partida::AbrirPartidaOnline abrirPartida, QWidget* pai = nullptr);
  ~TelaSala() override;

  Jogo& jogo;
  const partida::AbrirPartidaOnline abrirPartida;

  static constexpr int periodoMs = 5000;
  static constexpr QRgb corAurora = 0xFF27E8D2;
  static constexpr QRgb corUmbra = 0xFFFF4FA3;
  // Players per team for a room mode: 3 for "ponte", "gelo" and "captura", else 5.
  static int tamanhoTime(const QString& modo);
  // The slot row's height for the available height.
  static int alturaVaga(int alturaDisponivel);
  // The modes a room can be set to, in order.
  static const QStringList& modosSala();

  // ---- State (read by tests) ----
  std::optional<Json> dados;
  std::optional<QString> erro;
  bool ocupado = false;
  bool carregando = false;
  bool partidaAberta = false;
  bool primeiroPlano = true;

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
  QCoro::Task<> _carregar();
  QCoro::Task<> _acao(QString acao, Json corpo = Json::object());
  QCoro::Task<> _convidar(QString tipo);
  QCoro::Task<> _mudarTime(Json membro);
  QCoro::Task<> _verObservadores();
  QCoro::Task<> _assistir();
  void _mudouFila();
  QCoro::Task<> _partida(PartidaPronta pronta);
  QWidget* _time(int time, int tamanho, int alturaSlot);

  void _redesenhar();

signals:
  void redesenhado();

protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

private:
  void _agendarAbertura();
  QWidget* _semSala();
  QWidget* _naSala();

  Fila& _fila;
  QTimer _pulso;
  TelaVorane* _tela = nullptr;
  QVBoxLayout* _corpo = nullptr;
  bool _aberturaAgendada = false;
  int _alturaVista = 0;
};
