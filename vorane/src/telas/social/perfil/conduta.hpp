// The player's conduct: the band display (the server's band, never derived from a score), the
// badge of the own profile header, the conduct page and the short date it and the match history
// use.
//
//   layout->addWidget(new perfil::FaixaConduta("boa", 87));
//   co_await perfil::abrirConduta(this, jogo);     // GET /conduta in a 620-wide panel
//   perfil::dataCurta(Json("2026-03-05T14:07:00")) == "05/03/26 14:07"
#pragma once

#include "base.hpp"
#include "ui/kit/tema.hpp"

#include <QColor>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class Jogo;

namespace perfil {

// How a band is drawn: lit bars (of four) and colour.
struct Faixa {
  int barras = 1;
  QRgb cor = tema::cores::erro;
};
// exemplar 4 green, boa 3 teal, atencao 2 amber, anything else 1 red.
Faixa faixaDe(const QString& faixa);

// The shield, four bars and "Conduct: <band>" in the band colour; one accessible element whose
// label carries " (<score>/100)" only when a score is given.
class FaixaConduta final : public QWidget {
  Q_OBJECT
public:
  FaixaConduta(QString faixa, std::optional<int> nota, const QString& lingua, QWidget* pai = nullptr);
  const QString faixa;
  const std::optional<int> nota;
  const Faixa desenho;
  const QString texto;  // "Conduct: Good"
};

// The badge of the own header: the band of the app state with its score and, under it, the
// current queue block in red; a tap opens the conduct page.
class SeloConduta final : public QWidget {
  Q_OBJECT
public:
  SeloConduta(Jogo& jogo, const QString& lingua, QWidget* pai = nullptr);
  FaixaConduta* faixa() const { return _faixa; }
  // The block text shown (empty without one).
  const QString& bloqueio() const { return _bloqueio; }
  QWidget* toque() const { return _toque; }

private:
  FaixaConduta* _faixa;
  QString _bloqueio;
  QWidget* _toque;
};

// One event strip's delta as shown: "+3", "0", "-5", and whether it is drawn green.
struct DeltaConduta {
  QString texto;
  bool positivo = true;
};
DeltaConduta deltaConduta(const Json& evento);
// The text key of an event kind: "cd_denuncia" for any tipo starting with "denuncia", else
// "cd_" + tipo.
QString chaveEvento(const QString& tipo);

// The content of the conduct page over its loader (tests build it directly).
class PaginaConduta final : public QWidget {
  Q_OBJECT
public:
  PaginaConduta(Jogo& jogo, const QString& lingua, QWidget* pai = nullptr);
  QWidget* carregador() const { return _carregador; }
  // Built from a document.
  static QWidget* corpo(const Json& documento, const QString& lingua);

private:
  QWidget* _carregador;
};

// Opens the conduct page (620 wide, 75 % of the screen high); completes when it closes.
QCoro::Task<> abrirConduta(QWidget* contexto, Jogo& jogo);

// "dd/MM/y HH:mm" in local time with the year modulo 100 without a leading zero; "" for a value
// that is not an ISO 8601 date and time.
QString dataCurta(const Json& valor);

}  // namespace perfil
