/*
 * Draws the game's logo, either from decoded art for the language or as a title built from font
 * outlines, and offers it as a widget too. The widget's paint event asks for the decoding once and
 * then goes through the static pintar, which takes the art if the cache holds it and otherwise
 * falls back to pintarTitulo. The static painters start no decoding themselves, so a caller that
 * uses them directly gets the title until the art is in the cache. Measuring and painting the
 * title share montar, which keeps their sizes in step.
 */
#include "src/telas/abertura/intro/logo_vorane.hpp"

#include "src/arte/arte.hpp"
#include "src/l10n/textos.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/tema.hpp"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <cmath>

namespace {

struct Titulo {
  QPainterPath nome;       // "VORANE", its baseline at 0, left at 0
  QPainterPath subtitulo;  // below it
  QRectF caixa;            // of both
};

// Sizes grow with x: at x = 100 the title has 62 px letters spaced by 9, the subtitle 20 px
// letters spaced by 7, and the gap between them is 10. The narrower line is shifted by half the
// difference in width.
Titulo montar(double x, const QString& lingua) {
  Titulo t;
  QFont fNome = tema::tituloEstilo(0.62 * x).fonte;
  // A small x would round to 0, which is no valid pixel size: x = 0.5 gives 0.31, rounded to 0,
  // raised to 1.
  fNome.setPixelSize(std::max(1, static_cast<int>(std::lround(0.62 * x))));
  fNome.setLetterSpacing(QFont::AbsoluteSpacing, 0.09 * x);
  QFont fSub = tema::tituloEstilo(0.2 * x, {.peso = 600}).fonte;
  fSub.setPixelSize(std::max(1, static_cast<int>(std::lround(0.2 * x))));
  fSub.setLetterSpacing(QFont::AbsoluteSpacing, 0.07 * x);
  fSub.setWeight(QFont::DemiBold);
  const QString sub = Textos(lingua).t(QStringLiteral("subtitulo_logo")).toUpper();
  QPainterPath n;
  n.addText(0, 0, fNome, QStringLiteral("VORANE"));
  QPainterPath s;
  s.addText(0, 0, fSub, sub);
  const QRectF bn = n.boundingRect(), bs = s.boundingRect();
  const double largura = std::max(bn.width(), bs.width());
  // Centred over each other; the subtitle a little under the title.
  t.nome = n.translated(-bn.left() + (largura - bn.width()) / 2, -bn.top());
  t.subtitulo = s.translated(-bs.left() + (largura - bs.width()) / 2, bn.height() + 0.1 * x - bs.top());
  t.caixa = QRectF(0, 0, largura, bn.height() + 0.1 * x + bs.height());
  return t;
}

}  // namespace

LogoVorane::LogoVorane(double altura, QString lingua, QWidget* pai) : QWidget(pai), _altura(altura), _lingua(std::move(lingua)) {
  AcessoVorane::instalar();
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAccessibleName(nomeAcessivel());
  setMinimumHeight(static_cast<int>(std::ceil(altura)));
}

QString LogoVorane::nomeAcessivel() const { return Textos(_lingua).t(QStringLiteral("nome_jogo")); }

bool LogoVorane::pintado() const { return !Arte::existe(Arte::logoDe(_lingua)) || ImagemArte::emCache(Arte::logoDe(_lingua)).isNull(); }

double LogoVorane::larguraTitulo(double x, const QString& lingua) { return montar(x, lingua).caixa.width(); }

// Asks whether the art exists, not whether it is decoded, so the hint stays the same when the art
// replaces the title. With art, a height of 100 asks for 320 by 100.
QSize LogoVorane::sizeHint() const {
  // The painted title keeps room for its glow on both sides.
  const double largura = Arte::existe(Arte::logoDe(_lingua)) ? _altura * 3.2 : larguraTitulo(_altura, _lingua) + 0.4 * _altura;
  return {static_cast<int>(std::ceil(largura)), static_cast<int>(std::ceil(_altura))};
}

void LogoVorane::pintarTitulo(QPainter& p, const QRectF& caixa, const QString& lingua) {
  const double x = caixa.height();
  if (x <= 0 || caixa.width() <= 0) return;
  const Titulo t = montar(x, lingua);
  // Scaled down to fit, never up.
  const double escala = std::min({1.0, caixa.width() / t.caixa.width(), caixa.height() / t.caixa.height()});
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(caixa.center());
  p.scale(escala, escala);
  p.translate(-t.caixa.center());
  // The teal glow: the title blurred by drawing it small and scaling it up smoothly.
  const double fator = 8;
  // The margin of 22 leaves the glow room to spread past the letters. A title of 400 by 80 gives
  // an area of 444 by 124 and an image of 55 by 15 pixels.
  const QRectF area = t.caixa.adjusted(-22, -22, 22, 22);
  QImage brilho(std::max(1, static_cast<int>(area.width() / fator)), std::max(1, static_cast<int>(area.height() / fator)),
                QImage::Format_ARGB32_Premultiplied);
  brilho.fill(Qt::transparent);
  {
    QPainter q(&brilho);
    q.setRenderHint(QPainter::Antialiasing);
    q.scale(1 / fator, 1 / fator);
    q.translate(-area.topLeft());
    q.fillPath(t.nome, tema::cor(tema::cores::acento, 0.9));
  }
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(area, brilho);
  QLinearGradient grad(t.nome.boundingRect().topLeft(), t.nome.boundingRect().topRight());
  grad.setColorAt(0, QColor::fromRgba(tema::cores::acento));
  grad.setColorAt(0.5, Qt::white);
  grad.setColorAt(1, QColor::fromRgba(tema::cores::rosa));
  p.fillPath(t.nome, grad);
  p.fillPath(t.subtitulo, QColor::fromRgba(tema::cores::ouro));
  p.restore();
}

void LogoVorane::pintar(QPainter& p, const QRectF& caixa, const QString& lingua) {
  const QString caminho = Arte::logoDe(lingua);
  const QImage arte = Arte::existe(caminho) ? ImagemArte::emCache(caminho) : QImage();
  if (arte.isNull()) {
    pintarTitulo(p, caixa, lingua);
    return;
  }
  const QSizeF s = QSizeF(arte.size()).scaled(caixa.size(), Qt::KeepAspectRatio);
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRectF(caixa.center() - QPointF(s.width() / 2, s.height() / 2), s), arte);
  p.restore();
}

void LogoVorane::paintEvent(QPaintEvent*) {
  const QString caminho = Arte::logoDe(_lingua);
  if (!_pedido && Arte::existe(caminho) && ImagemArte::emCache(caminho).isNull()) {
    // Decoded once; the title stands in meanwhile.
    _pedido = true;
    // The pointer and path are parameters because the coroutine copies those into its frame;
    // captures would die with this temporary lambda while the decoding still runs.
    [[maybe_unused]] auto t = [](QPointer<LogoVorane> eu, QString c) -> QCoro::Task<> {
      if (co_await ImagemArte::precarregar(c) && eu) eu->update();
    }(QPointer<LogoVorane>(this), caminho);
  }
  QPainter p(this);
  const double x = std::min<double>(_altura, height());
  pintar(p, QRectF((width() - width()) / 2.0, (height() - x) / 2, width(), x), _lingua);
}
