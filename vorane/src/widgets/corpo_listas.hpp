// What the list screens (the friends, the mailbox) are built with: their body, whose columns sit
// side by side with margins and gaps of 12 and are emptied and made again from the screen's last
// document; the fill of that body asked for from inside an event, run once the event has ended
// (a tapped row or button may still be running); and the transparent scroll area their lists
// scroll in.
//
//   _corpo = new CorpoListas(QStringLiteral("correio-corpo"));
//   _corpo->esvaziar();  _corpo->colunas()->addWidget(esquerda);   // in the screen's fill
//   ReconstrucaoAdiada _reconstrucao{this, [this] { _preencher(); }};
//   _reconstrucao.pedir();                                           // from a tap
#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;

class CorpoListas final : public QWidget {
  Q_OBJECT
public:
  explicit CorpoListas(const QString& nome, QWidget* pai = nullptr);

  QHBoxLayout* colunas() const { return _colunas; }
  // Removes every column (`componentes::esvaziar`).
  void esvaziar();

private:
  QHBoxLayout* _colunas;
};

// A fill asked for from inside an event: `preencher` runs once the event has ended, once for any
// number of asks before then, unless `dono` is gone.
class ReconstrucaoAdiada {
public:
  ReconstrucaoAdiada(QObject* dono, std::function<void()> preencher) : _dono(dono), _preencher(std::move(preencher)) {}

  void pedir();
  bool pendente() const { return _pendente; }

private:
  QObject* _dono;
  std::function<void()> _preencher;
  bool _pendente = false;
};
