/*
 * Plays the opening animation, in which two comets meet at the centre, burst and reveal the logo.
 * One progress value from 0 to 1 drives it: the animation feeds `_aoProgresso`, which stores the
 * value, plays the sound at the impact and asks for a repaint, and `paintEvent` draws the whole
 * frame from that value. The start waits for the vignette to end. The natural end, a tap and a key
 * all lead to `_terminar`, which calls `_aoFim` at most once.
 */
#include "src/telas/abertura/intro/intro_vorane.hpp"

#include "src/arte/arte.hpp"
#include "src/casa/vinheta_da_casa.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/som.hpp"
#include "src/telas/abertura/intro/curvas.hpp"
#include "src/telas/abertura/intro/logo_vorane.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/tema.hpp"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <numbers>

using curvas::clamp01;

namespace intro {

// Wraps any number, negative ones included, to 0..2: -1 % 3 is -1 in C++, and adding 3 before the
// second remainder gives 2.
int cenaR(int cena) { return ((cena % 3) + 3) % 3; }

QString fundoIntro(int cena) {
  switch (cenaR(cena)) {
    case 0: {
      const QString chave = QStringLiteral("assets/art/telas/key_art.webp");
      return Arte::existe(chave) ? chave : Arte::fundoCarregamento();
    }
    case 1: return Arte::fundoCarregamento();
    default: return Arte::fundoLobby();
  }
}

// Tilts the comets' path by -30, 0 or 30 degrees for scenes 0, 1 and 2.
double anguloCometas(int cena) { return (cenaR(cena) - 1) * 30.0; }

// Built once, with a fixed seed for each spark, so the burst is the same in every frame and every
// run. The order of the draws matters: swapping two of them changes the whole pattern.
const std::vector<Fagulha>& fagulhas() {
  static const std::vector<Fagulha> lista = [] {
    std::vector<Fagulha> l;
    for (int i = 0; i < 70; ++i) {
      curvas::Sorteio01 s(static_cast<unsigned long long>(i) * 7919ULL);
      Fagulha f{};
      f.angulo = 2 * std::numbers::pi * s.proximo();
      f.distancia = 0.35 + 0.9 * s.proximo();
      f.raio = 1 + 2.2 * s.proximo();
      f.teal = s.logico();
      l.push_back(f);
    }
    return l;
  }();
  return lista;
}

namespace {

QPointF lerp(QPointF a, QPointF b, double u) { return a + (b - a) * u; }

}  // namespace

void pintarZelvancia(QPainter& p, QSizeF tamanho, double v) {
  const double w = tamanho.width(), h = tamanho.height();
  const QPointF c(w / 2, h / 2);
  // The comets' position along their path: it reaches 1, the centre, exactly at the impact and
  // stays there.
  const double t = curvas::easeIn(clamp01(v / IntroVorane::impacto));
  const double depois = v - IntroVorane::impacto;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  if (v < 0.46) {
    struct Cometa {
      QRgb cor;
      QPointF inicio;
      double lado;
    };
    // Stays 0 until the impact, then rises to 1 within 0.10 of progress, fading the comets out.
    const double k = clamp01(depois / 0.10);
    for (const Cometa& m : {Cometa{tema::cores::acento, {-0.1 * w, 0.85 * h}, -1}, Cometa{tema::cores::rosa, {1.1 * w, 0.15 * h}, +1}}) {
      const QPointF controle(c.x() + 0.05 * m.lado * w, c.y() + 0.55 * m.lado * h);
      // A quadratic Bézier by repeated interpolation, from the comet's start past the control
      // point to the centre.
      const auto b = [&](double u) { return lerp(lerp(m.inicio, controle, u), lerp(controle, c, u), u); };
      QPainterPath cauda;
      for (int j = 0; j <= 26; ++j) {
        // The tail covers the last 0.32 of the path in 27 points: at t = 0.5 it runs from 0.18 to
        // 0.5. Near the start the clamp gathers the early points at the origin, so the tail grows
        // out of it.
        const QPointF q = b(clamp01(t - 0.32 + j * 0.32 / 26));
        if (j == 0) cauda.moveTo(q);
        else cauda.lineTo(q);
      }
      const QColor cor = QColor::fromRgba(m.cor);
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(tema::comOpacidade(cor, 0.18 * (1 - k)), 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPath(cauda);
      p.setPen(QPen(tema::comOpacidade(tema::misturar(cor, Qt::white, 0.45), 1 - k), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPath(cauda);
      const QPointF cabeca = b(t);
      p.setPen(Qt::NoPen);
      p.setBrush(tema::comOpacidade(Qt::white, 0.25 * (1 - k)));
      p.drawEllipse(cabeca, 14, 14);
      p.setBrush(tema::comOpacidade(Qt::white, 1 - k));
      p.drawEllipse(cabeca, 7, 7);
    }
  }
  if (v >= IntroVorane::impacto) {
    const double d = clamp01(depois / 0.38);
    const double e = curvas::easeOut(d);
    // The white flash starts at 0.55 and is gone 0.12 after the impact; halfway, at 0.06, it is
    // 0.275.
    p.fillRect(QRectF(0, 0, w, h), tema::comOpacidade(Qt::white, 0.55 * (1 - clamp01(depois / 0.12))));
    const double maior = std::max(w, h), menor = std::min(w, h);
    p.setBrush(Qt::NoBrush);
    const QColor anel = tema::misturar(QColor::fromRgba(tema::cores::acento), QColor::fromRgba(tema::cores::rosa), d);
    p.setPen(QPen(tema::comOpacidade(anel, 1 - d), 6 * (1 - d) + 1));
    const double r = 0.62 * maior * e;
    p.drawEllipse(c, r, r);
    p.setPen(Qt::NoPen);
    for (const Fagulha& f : fagulhas()) {
      // Distances scale with the shorter side and the eased time, so the sparks leave the centre
      // quickly and then slow down.
      const QPointF pos = c + QPointF(std::cos(f.angulo), std::sin(f.angulo)) * menor * f.distancia * e;
      p.setBrush(tema::cor(f.teal ? tema::cores::acento : tema::cores::rosa, 0.9 * (1 - d)));
      const double raio = f.raio * (1 - 0.7 * d);
      p.drawEllipse(pos, raio, raio);
    }
    const double g = curvas::easeOut(clamp01((v - 0.38) / 0.30));
    const double base = 0.34 * menor * g;
    // The discs share one centre, so their faint opacities add up and the glow is strongest in the
    // middle.
    const std::pair<double, double> discos[]{{1.0, 0.07}, {0.7, 0.10}, {0.42, 0.14}};
    for (const auto& [fator, opacidade] : discos) {
      p.setBrush(tema::cor(tema::cores::acento, opacidade));
      p.drawEllipse(c, base * fator, base * fator);
    }
  }
  p.restore();
}

}  // namespace intro

IntroVorane::IntroVorane(std::function<void()> aoFim, int duracaoMs, int cena, QString lingua, QWidget* pai)
    : ControleVorane(pai), _aoFim(std::move(aoFim)), _duracao(std::max(1, duracaoMs)), _cena(cena), _lingua(std::move(lingua)) {
  setObjectName(QStringLiteral("intro-vorane"));
  // Qt no longer clears the widget before painting, so `paintEvent` must fill every pixel; its
  // first black fill does that.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAccessibleName(nomeAcessivel());
  // Read once: the platform's wish for no animations.
  _semAnimacoes = animacoes::desligadas();
  _t.setStartValue(0.0);
  _t.setEndValue(1.0);
  _t.setDuration(_duracao);
  _t.setEasingCurve(QEasingCurve::Linear);
  connect(&_t, &QVariantAnimation::valueChanged, this, [this](const QVariant& valor) { _aoProgresso(valor.toDouble()); });
  connect(&_t, &QAbstractAnimation::finished, this, [this] { _terminar(); });
  // The background art of the scene, decoded for the frame.
  const QString arte = intro::fundoIntro(_cena);
  // The pointer and the key are parameters, not captures: the lambda object dies at the end of
  // this statement, while a coroutine's parameters live in its frame across the await.
  [[maybe_unused]] auto leitura = [](QPointer<IntroVorane> eu, QString c) -> QCoro::Task<> {
    const bool ok = co_await ImagemArte::precarregar(c);
    if (eu && ok) eu->update();
  }(QPointer<IntroVorane>(this), arte);
  // Starts when the vignette has ended; nothing happens if the intro is gone by then.
  if (VinhetaDaCasa::fimCompleto()) {
    // Deferred to the event loop even when the vignette is already over, so nothing starts inside
    // the constructor.
    QTimer::singleShot(0, this, [this] { _comecar(); });
  } else {
    connect(&VinhetaDaCasa::sinalFim(), &FimVinheta::completou, this, [this] { _comecar(); }, Qt::QueuedConnection);
  }
}

IntroVorane::~IntroVorane() { _t.stop(); }

QString IntroVorane::nomeAcessivel() const { return Textos(_lingua).t(QStringLiteral("pular_abertura")); }

void IntroVorane::_comecar() {
  // Starts only from rest, so a second signal, or progress already set through `definirProgresso`,
  // does not restart it.
  if (_terminado || rodando() || _v > 0) return;
  if (_semAnimacoes) {
    // Without animations it jumps to the last frame, which is fully black, and ends on the next
    // turn of the event loop.
    definirProgresso(1.0);
    QTimer::singleShot(0, this, [this] { _terminar(); });
    return;
  }
  _t.start();
  // The keyboard skips it too, from its first frame.
  setFocus(Qt::OtherFocusReason);
}

void IntroVorane::definirProgresso(double v) { _aoProgresso(v); }

void IntroVorane::definirLingua(const QString& lingua) {
  if (lingua == _lingua) return;
  _lingua = lingua;
  setAccessibleName(nomeAcessivel());
  update();
}

void IntroVorane::_aoProgresso(double v) {
  v = clamp01(v);
  _v = v;
  // The flag keeps the sound to one playing even if the progress is set back and crosses the
  // impact again.
  if (!_somTocado && _v >= impacto) {
    _somTocado = true;
    Som::festa();
  }
  if (_v != _vPintado) update();
}

void IntroVorane::_terminar() {
  if (_terminado) return;
  // Set before the callback, so a call to `_terminar` from inside it does nothing. The callback
  // stays last because no member is read after it.
  _terminado = true;
  if (_aoFim) _aoFim();
}

void IntroVorane::mousePressEvent(QMouseEvent* e) {
  // A tap anywhere skips at once.
  e->accept();
  _terminar();
}

void IntroVorane::keyPressEvent(QKeyEvent* e) {
  const int k = e->key();
  if (k != Qt::Key_Escape && k != Qt::Key_Space && k != Qt::Key_Return && k != Qt::Key_Enter) {
    QWidget::keyPressEvent(e);
    return;
  }
  // Accepted even when the key does not skip, so that it does not travel on to a parent widget.
  e->accept();
  // Before it runs the vignette covers it: a key then belongs to the vignette.
  if (!e->isAutoRepeat() && (rodando() || _v > 0)) _terminar();
}

void IntroVorane::paintEvent(QPaintEvent*) {
  ++_pinturas;
  _vPintado = _v;
  const double v = _v;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QSizeF t = size();
  const QPointF centro(t.width() / 2, t.height() / 2);
  const QColor preto = QColor::fromRgba(tema::cores::quasePreto);
  p.fillRect(rect(), preto);

  // The art, covering, with a slow zoom-out.
  const QImage arte = ImagemArte::emCache(intro::fundoIntro(_cena));
  // Until the art is in the cache the frame stays black behind the effects; the preload in the
  // constructor asks for a repaint when it is ready.
  if (!arte.isNull()) {
    p.save();
    p.translate(centro);
    // Goes from 1.12 down to 1.04. It must stay at 1 or above, or the art would no longer reach
    // the edges.
    const double z = 1.12 - 0.08 * v;
    p.scale(z, z);
    const QSizeF s = QSizeF(arte.size()).scaled(t, Qt::KeepAspectRatioByExpanding);
    p.drawImage(QRectF(-s.width() / 2, -s.height() / 2, s.width(), s.height()), arte);
    p.restore();
  }
  // The black veil is opaque until 0.30 and thins to 0.45 by 0.70, so the art appears gradually
  // and stays dimmed behind the logo.
  p.fillRect(rect(), tema::comOpacidade(preto, 1 - 0.55 * curvas::easeOut(clamp01((v - 0.30) / 0.40))));

  p.save();
  p.translate(centro);
  p.rotate(intro::anguloCometas(_cena));
  p.translate(-centro);
  intro::pintarZelvancia(p, t, v);
  p.restore();

  const double b = curvas::easeOutBack(clamp01((v - 0.40) / 0.32));
  if (b > 0.02) {
    const double x = std::clamp(0.30 * t.height(), 70.0, 190.0);
    // The logo grows with b: 0.5 gives 1.125 * 0.5 = 0.5625 and 1 gives full size. When the curve
    // overshoots to 1.1, the scale dips to 0.975 before settling at 1.
    const double escala = (1.25 - 0.25 * b) * clamp01(b);
    p.save();
    p.translate(centro);
    p.scale(escala, escala);
    const double largura = std::min(t.width(), std::max(x * 3.6, LogoVorane::larguraTitulo(x, _lingua)));
    LogoVorane::pintar(p, QRectF(-largura / 2, -x / 2, largura, x), _lingua);
    p.restore();
  }

  tema::EstiloTexto dica = tema::corpoEstilo(13, {.cor = tema::cor(tema::cores::textoApagado, 0.8 * clamp01(4 * v))});
  tema::desenharTexto(p, QRectF(0, 0, t.width() - 24, t.height() - 20), dica, Textos(_lingua).t(QStringLiteral("toque_para_pular")),
                      Qt::AlignRight | Qt::AlignBottom, 1);

  // Fades to black over the last 0.14 of the progress: 0.93 gives half opacity. Drawn last so that
  // it covers the logo and the hint too.
  const double f = clamp01((v - 0.86) / 0.14);
  if (f > 0) p.fillRect(rect(), tema::comOpacidade(preto, f));
}
