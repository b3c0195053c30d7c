// The airship offer over the lobby's home page: now and then an airship flies for 16 s towing a
// banner with one timed offer of the shop; a tap opens the shop on its offers tab, the close glyph
// hides that offer for the rest of the local day.
//
//   auto* dirigivel = new DirigivelOferta(jogo, false, pagina);
//   dirigivel->setGeometry(W - 12 - 180, 54, 180, 54);
//
// Scheduling: a first attempt 6 s after the element is made, then one every 8 s. An attempt
// flies only while the element's route is the top one, "oferta_viva.ligada" of the state document
// is not false and at least "intervalo_min" minutes (20 by default) have passed since the time
// kept in "vq_dirigivel_ultimo"; it then reads `GET /ofertas`, keeps the offers not bought, not
// closed today and with more than 60 s left, and carries the heaviest ("marco" 300, "iniciante"
// 200, plus the discount; ties keep the server's order). One attempt runs at a time: a tick
// that finds an attempt waiting for its answer does nothing. All times come from the app
// state's clock.
#pragma once

#include "base.hpp"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

class Jogo;
class TextoVorane;
class ToqueVorane;
class IconeToque;

// The airship picture for the flight value `v` (0..1): envelope, ribs, fin, gondola, a lantern
// that pulses five times per flight and a propeller that turns thirty times.
class _Dirigivel final : public QWidget {
  Q_OBJECT
public:
  explicit _Dirigivel(QWidget* pai = nullptr);
  // Repaints only when `v` changed.
  void definir(double v);
  double v() const { return _v; }
  int pinturas() const { return _pinturas; }
  QSize sizeHint() const override { return {48, 44}; }
  // The drawing in a box of `tamanho` at the origin.
  static void pintar(QPainter& p, QSizeF tamanho, double v);

protected:
  void paintEvent(QPaintEvent*) override;

private:
  double _v = 0;
  int _pinturas = 0;
};

class DirigivelOferta final : public QWidget {
  Q_OBJECT
public:
  static constexpr qint64 duracaoVooMs = 16000;
  static constexpr qint64 primeiraTentativaMs = 6000;
  static constexpr qint64 periodoMs = 8000;

  DirigivelOferta(Jogo& jogo, bool grande = false, QWidget* pai = nullptr);
  ~DirigivelOferta() override;

  Jogo& jogo;
  const bool grande;

  // The offer on show (none while hidden) and the flight.
  const std::optional<Json>& oferta() const { return _oferta; }
  bool voando() const { return _inicioVoo.has_value(); }
  double valorVoo() const { return _v; }
  _Dirigivel* desenho() const { return _desenho; }
  ToqueVorane* alvo() const { return _alvo; }
  IconeToque* botaoFechar() const { return _botaoFechar; }
  const QString& textoVisivel() const { return _textoVisivel; }
  QString rotuloAcessivel() const { return _rotulo; }
  // Attempts that ran past the "already waiting" check, and `GET /ofertas` sent.
  int buscas() const { return _buscas; }

  // One attempt to launch a flight.
  QCoro::Task<> _talvez();
  // Dismisses the offer on show for today.
  void _fechar();
  // The banner's tap: tap sound, stop, hide, the shop on "ofertas".
  void _tocar();
  // Today's local date "YYYY-MM-DD" on the app state's clock.
  QString _hoje() const;

  // Rules, without state.
  // Remaining time: "<d>d <h>h", "<m>min" under an hour, else "<h>h <m>min".
  static QString _resta(qint64 segundos);
  // The weight of an offer ("marco" 300, "iniciante" 200, else 0, plus the discount).
  static qint64 peso(const Json& oferta);
  // The offers that may fly, heaviest first, equal weights in the server's order.
  static std::vector<Json> candidatas(const Json& resposta, const QStringList& fechadas, const QString& hoje);
  // The dismissal list after closing `instancia` today: today's entries, then the new one.
  static QStringList fecharHoje(const QStringList& fechadas, const QString& hoje, const QString& instancia);
  // The banner's texts for `oferta` in `lingua`: the two visible lines and the accessibility label.
  struct Textos2 {
    QString visivel;
    QString rotulo;
  };
  static Textos2 textos(const Json& oferta, const QString& lingua);

  QSize sizeHint() const override;

protected:
  void changeEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent*) override;

private:
  bool _rotaAtual() const;
  QStringList _lerFechadas() const;
  void _voar(Json oferta);
  void _parar();
  void _quadro();
  void _montar();

  std::optional<Json> _oferta;
  std::optional<qint64> _inicioVoo;
  double _v = 0;
  bool _esperando = false;
  int _buscas = 0;
  QTimer _periodo;
  QTimer _quadros;
  QWidget* _caixa = nullptr;
  ToqueVorane* _alvo = nullptr;
  _Dirigivel* _desenho = nullptr;
  TextoVorane* _texto = nullptr;
  IconeToque* _botaoFechar = nullptr;
  QString _textoVisivel;
  QString _rotulo;
  std::shared_ptr<bool> _vivo = std::make_shared<bool>(true);
};
