// The accept-match dialog: while the queue is in its accept state, one modal dialog over the
// menu scenery asks the player to accept or decline, shows the countdown ring, one square per
// player who must answer and the answer's error; it closes itself once the queue moves on.
//
//   // on every notification of the queue (safe to repeat: one dialog at a time):
//   if (fila.estado == EstadoFila::aceitar) semEsperar(aceitar_partida::mostrarAceitarPartida(this, fila));
#pragma once

#include <QColor>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <vector>

class BotaoVorane;
class Fila;
class IconeVorane;
class TextoVorane;

namespace aceitar_partida {
// Shows the dialog when the queue is in its accept state and none is open; completes when it
// has closed (at once when nothing was shown). Afterwards, when the queue put the player back
// at the front and is searching again, shows that notice once.
QCoro::Task<> mostrarAceitarPartida(QWidget* contexto, Fila& fila);
// A dialog is open now.
bool dialogoAberto();
}  // namespace aceitar_partida

// The countdown ring: a dark disc, a faint full circle and an arc of `fracao` turns in `cor`,
// clockwise from the top.
class AnelContagem final : public QWidget {
  Q_OBJECT
public:
  explicit AnelContagem(QWidget* pai = nullptr);
  // Repaints only when the fraction or the colour changed.
  void definir(double fracao, QColor cor);
  double fracao() const { return _fracao; }
  const QColor& cor() const { return _cor; }
  int pinturas() const { return _pinturas; }

protected:
  void paintEvent(QPaintEvent*) override;

private:
  double _fracao = 0;
  QColor _cor;
  int _pinturas = 0;
};

// The dialog body, updated from the queue every 200 ms and on each of its notifications.
class PainelAceitarPartida final : public QWidget {
  Q_OBJECT
public:
  explicit PainelAceitarPartida(Fila& fila, QWidget* pai = nullptr);
  ~PainelAceitarPartida() override;

  // Reads the queue again (the timer and the queue's notifications call it).
  void atualizar();

  Fila& fila() const { return _fila; }
  AnelContagem* anel() const { return _anel; }
  TextoVorane* segundos() const { return _segundos; }
  IconeVorane* marcaAceito() const { return _check; }
  TextoVorane* modo() const { return _modo; }
  TextoVorane* aguardando() const { return _aguardando; }
  TextoVorane* aviso() const { return _aviso; }
  BotaoVorane* recusar() const { return _recusar; }
  BotaoVorane* aceitar() const { return _aceitar; }
  QWidget* botoes() const { return _botoes; }
  // The squares of the players who must answer (hidden without a check); filled = accepted.
  QWidget* linhaQuadrados() const { return _linhaQuadrados; }
  int quadrados() const;
  int quadradosCheios() const;

protected:
  // Texts in the language of the place the dialog is shown in (known once it is placed).
  void changeEvent(QEvent* e) override;

private:
  void _filaMudou();

  Fila& _fila;
  QTimer _timer;
  bool _fechando = false;
  AnelContagem* _anel;
  TextoVorane* _segundos;
  IconeVorane* _check;
  TextoVorane* _titulo = nullptr;
  TextoVorane* _modo;
  QWidget* _linhaQuadrados;
  TextoVorane* _aguardando;
  QWidget* _botoes;
  BotaoVorane* _recusar;
  BotaoVorane* _aceitar;
  TextoVorane* _aviso;
};
