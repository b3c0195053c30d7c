// The studio vignette that covers the whole app at start: the maker's mark, then the studio's,
// over a dark radial background with rising teal particles and a "tap to skip" hint.
//
//   layout->addWidget(VinhetaDaCasa::porCima(navegador, relogio));   // the root, once
//   co_await VinhetaDaCasa::fim();                                    // the intro waits on it
//
// Timeline: the logo images are warmed (at most 1200 ms); then the vignette waits for the first
// painted frame plus 300 ms (at most 1800 ms); then 3000 ms of progress advance on the frame
// ticker, at most 50 ms per tick, so a hitch at start slows the vignette instead of cutting a
// mark short. A tap, the skip hint, the end of the progress or the 7000 ms safety timer exit:
// the vignette draws nothing from then on and, 260 ms later, completes `fim` and closes the
// layer. `fim` completes once per run, also when the vignette is destroyed before its end, and
// a layer made again after the end shows the content alone.
#pragma once

#include "src/servicos/relogio.hpp"

#include <QAbstractAnimation>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

class QPainter;

// The one-shot end of the vignette (a signal emitted once per run).
class FimVinheta final : public QObject {
  Q_OBJECT
signals:
  void completou();
};

namespace vinheta {

// A frame ticker on Qt's animation timer (stepped by tests through the animation driver): calls
// `aoQuadro` with the time elapsed since it started, once per frame.
class Ticador final : public QAbstractAnimation {
public:
  explicit Ticador(std::function<void(int)> aoQuadro, QObject* pai = nullptr)
      : QAbstractAnimation(pai), _aoQuadro(std::move(aoQuadro)) {}
  int duration() const override { return -1; }

protected:
  void updateCurrentTime(int ms) override {
    if (_aoQuadro) _aoQuadro(ms);
  }

private:
  std::function<void(int)> _aoQuadro;
};

struct Particula {
  double x0, y0, velocidade, raio, fase;
};

// The 38 particles, made once from the seed 7.
const std::vector<Particula>& particulas();
// Paints the particles at progress `v` of a run of `totalMs`.
void pintarParticulas(QPainter& p, QSizeF tamanho, double v, QColor cor, int totalMs);

struct Marca {
  double p = 0;  // local progress 0..1
  bool visivel = false;
  bool reduzido = false;
  QColor acento;
  QSizeF caixa;  // w × h of the logo
  QString credito;
  double brilho = 0;  // glow radius m
  QString nome;
  QString logo;  // asset path
  QColor corTexto;
};

// The mark's opacity (o), fade-in (in) and fade-out (out) at its progress.
struct CurvasMarca {
  double entrada, saida, opacidade, escala;
};
CurvasMarca curvasMarca(double p, bool reduzido);
// Paints one mark centred on `centro`; the logo `imagem` when it is not null, else the name.
void pintarMarca(QPainter& p, const Marca& m, QPointF centro, const QImage& imagem);

// The logo box for the space W × H: 0.32 W within 110..560 wide, 0.56 as high, at most 0.36 H.
QSizeF caixaLogo(QSizeF espaco);

}  // namespace vinheta

class VinhetaDaCasa final : public QWidget {
  Q_OBJECT

public:
  static constexpr std::chrono::milliseconds esperaLogos{1200};
  static constexpr std::chrono::milliseconds tempoMarca{1500};
  static constexpr std::chrono::milliseconds _total{3000};
  static constexpr std::chrono::milliseconds aposPrimeiroQuadro{300};
  static constexpr std::chrono::milliseconds limitePrimeiroQuadro{1800};
  static constexpr std::chrono::milliseconds seguranca{7000};
  static constexpr std::chrono::milliseconds saida{260};
  static constexpr int passoMaximoMs = 50;
  static constexpr int bordaDica = 28;

  // The brand names (accessibility labels and the stand-ins of missing logos).
  static const QString& nomeFabricante();
  static const QString& nomeEstudio();

  // `aoFim` closes the layer; timers run on `relogio`, which must outlive the vignette.
  explicit VinhetaDaCasa(std::function<void()> aoFim, const Relogio& relogio = Relogio::sistema(), QWidget* pai = nullptr);
  ~VinhetaDaCasa() override;

  // The layer: `conteudo` with the vignette over it until the vignette ends (the content alone
  // when the vignette has ended in this run already).
  static QWidget* porCima(QWidget* conteudo, const Relogio& relogio = Relogio::sistema());
  // Completes when the vignette has ended or was torn down (at once when it has already).
  static QCoro::Task<> fim();
  static FimVinheta& sinalFim();
  static bool fimCompleto();
  static bool terminou() { return _terminou; }
  // Warms the image cache with the four logos, one after the other (failures ignored).
  static QCoro::Task<> preparar();
  // The logo map: "zorq-clara", "zorq-escura", "pw-clara", "pw-escura" → asset path.
  static const std::vector<std::pair<QString, QString>>& logos();
  static QString logo(const QString& chave);

  // The language of the texts: the device's when it is pt, ja, es or en; else the app's when
  // there is one; else "en".
  static QString _lingua(const QString& aparelho, const QString& app);
  static QString _textoPular(const QString& lingua);
  static QString textoDireitos(const QString& lingua);
  static QString textoCredito(const QString& lingua);

  // For tests: a fresh run (the end not signalled, the vignette not yet shown).
  static void _reiniciar();

  // State, for tests and the layer.
  double progresso() const { return _v; }
  bool saindo() const { return _saindo; }
  bool concluido() const { return _concluido; }
  bool andando() const { return _ticador != nullptr; }
  bool comecou() const { return _comecou; }
  // The particles' layer is shown (not under reduced motion).
  bool comParticulas() const;
  QString lingua() const;
  // The variant of the logos and the text colour by the background's luminance.
  static QString variante();
  static QColor corTexto();

  // For tests and pictures: the progress set directly.
  void _definirProgresso(double v);

  // Paints the two marks and the skip hint for the current progress (nothing once exiting).
  void pintarMarcas(QPainter& p);

  // Exit: a tap, the skip hint, the safety timer, the end of the progress.
  void _sair();

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  // Escape, Space or Enter skip it as a tap does.
  void keyPressEvent(QKeyEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;
  // The app's language arrives with its locale: the skip hint follows it.
  void changeEvent(QEvent*) override;

private:
  void _comecar();
  void _andar();
  void _quadro(int decorridoMs);
  void _concluir();
  static void _marcarFim();
  void _posicionar();

  std::function<void()> _aoFim;
  const Relogio& _relogio;
  double _v = 0;
  QTimer _timerSeguranca;
  bool _concluido = false;
  bool _saindo = false;
  bool _preparado = false;
  bool _comecou = false;
  bool _pintado = false;
  std::function<void()> _aoPrimeiroQuadro;
  vinheta::Ticador* _ticador = nullptr;
  int _ultimoMs = 0;
  QWidget* _particulas = nullptr;
  QWidget* _marcas = nullptr;
  QWidget* _dica = nullptr;

  static inline bool _terminou = false;
  static inline bool _fimCompleto = false;
};
