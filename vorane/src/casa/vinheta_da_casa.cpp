/*
 * Plays a short opening sequence over the app's content: two marks, one after the other, over
 * drifting particles, with a hint for skipping. `porCima` stacks the vignette on the content; the
 * vignette waits for its logos and a first paint, then a ticker moves the progress `_v` from 0 to
 * 1, and all drawing is derived from `_v`. The end of the run, a tap, a key, the accessible button
 * and the safety timer all meet in `_sair`, which hides the vignette and later lets `_concluir`
 * mark the end and call the owner. The end flags and the signal behind `fim` are static, shared by
 * all vignettes of the run.
 */
#include "src/casa/vinheta_da_casa.hpp"

#include "src/arte/arte.hpp"
#include "src/telas/abertura/intro/curvas.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/tema.hpp"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <cmath>

using curvas::clamp01;

namespace vinheta {

// Built once, from a fixed seed. Each particle takes five draws in a set order, so adding,
// removing or moving a draw changes the particles that follow.
const std::vector<Particula>& particulas() {
  static const std::vector<Particula> lista = [] {
    std::vector<Particula> l;
    curvas::Sorteio01 s(7);
    for (int i = 0; i < 38; ++i) {
      Particula q{};
      q.x0 = s.proximo();
      q.y0 = s.proximo();
      q.velocidade = 0.6 + s.proximo();
      q.raio = 1.2 + 2.6 * s.proximo();
      q.fase = s.proximo();
      l.push_back(q);
    }
    return l;
  }();
  return lista;
}

// Stateless: each position follows from `v` alone, so any progress can be painted directly. `s` is
// the elapsed time in seconds.
void pintarParticulas(QPainter& p, QSizeF tamanho, double v, QColor cor, int totalMs) {
  const double s = totalMs * v / 1000.0;
  // The particles fade in over the first sixth of the sequence.
  const double entrada = clamp01(6 * v);
  p.setPen(Qt::NoPen);
  for (const Particula& q : particulas()) {
    // Only the fraction of the climb is used, so a particle leaving at the top re-enters at the
    // bottom: y0 0.95, speed 1 and s = 1 give 1.04, fraction 0.04, drawn at 96% of the height.
    const double subida = q.y0 + 0.09 * s * q.velocidade;
    const double y = (1 - (subida - std::floor(subida))) * tamanho.height();
    const double x = q.x0 * tamanho.width() + 10 * std::sin(6.28 * q.fase + 1.3 * s);
    // The opacity pulses between 0.25 and 0.6 before the fade-in factor; `fase` keeps the
    // particles out of step.
    const double o = (0.25 + 0.35 * (0.5 + 0.5 * std::sin(6.28 * q.fase + 3 * s))) * entrada;
    p.setBrush(tema::comOpacidade(cor, o));
    p.drawEllipse(QPointF(x, y), q.raio, q.raio);
  }
}

// `p` is the progress of one mark: it enters until 0.26, holds until 0.8 and leaves until 1. The
// scale grows from 0.9 to 1 on entry and on to 1.04 on exit; reduced motion keeps it at 1 and
// leaves just the fade.
CurvasMarca curvasMarca(double p, bool reduzido) {
  const double entrada = curvas::easeOutCubic(clamp01(p / 0.26));
  const double saida = curvas::easeInCubic(clamp01((p - 0.8) / 0.2));
  const double o = clamp01((1 - saida) * entrada);
  return {entrada, saida, o, reduzido ? 1.0 : 0.9 + 0.1 * entrada + 0.04 * saida};
}

// The width is 32% of the space, between 110 and 560, and the height 0.56 of it. A height above
// 36% of the space shrinks both: 1000x500 gives 320x179.2, while 1000x400 is capped at a height of
// 144 and so a width of about 257. The cap may take the width below 110.
QSizeF caixaLogo(QSizeF espaco) {
  double w = std::clamp(0.32 * espaco.width(), 110.0, 560.0);
  double h = 0.56 * w;
  if (h > 0.36 * espaco.height()) {
    h = 0.36 * espaco.height();
    w = h / 0.56;
  }
  return {w, h};
}

// Paints glow, logo and credit around `centro`. Without an image the name is written in the logo's
// box, so a logo that failed to load still leaves a mark.
void pintarMarca(QPainter& p, const Marca& m, QPointF centro, const QImage& imagem) {
  if (!m.visivel) return;
  const CurvasMarca c = curvasMarca(m.p, m.reduzido);
  p.save();
  // The glow does not scale with the box.
  QRadialGradient brilho(centro, m.brilho);
  brilho.setColorAt(0, tema::comOpacidade(m.acento, 0.3 * c.entrada * c.opacidade));
  brilho.setColorAt(1, tema::comOpacidade(m.acento, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(brilho);
  p.drawEllipse(centro, m.brilho, m.brilho);

  // With the origin at the centre, the scale grows the box evenly to all sides and the mark stays
  // in place.
  p.translate(centro);
  p.scale(c.escala, c.escala);
  const double w = m.caixa.width(), h = m.caixa.height();
  const QRectF caixa(-w / 2, -h / 2, w, h);
  p.setOpacity(c.opacidade);
  if (!imagem.isNull()) {
    QSizeF s = QSizeF(imagem.size()).scaled(caixa.size(), Qt::KeepAspectRatio);
    const QRectF alvo(caixa.center() - QPointF(s.width() / 2, s.height() / 2), s);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(alvo, imagem);
  } else {
    tema::EstiloTexto nome = tema::tituloEstilo(26, {.cor = m.corTexto, .espaco = 0, .peso = 700});
    tema::desenharTexto(p, caixa, nome, m.nome, Qt::AlignCenter);
  }
  // The credit's colour already carries `c.opacidade`; leaving the painter's opacity on would
  // apply the fade twice.
  p.setOpacity(1);
  // The credit may be wider than the logo, by 40% of its width but at least 70 on each side: a 320
  // wide box gives 128 per side, 576 in all. It starts a tenth of the box height below the box and
  // has room for two lines.
  const double alem = std::max(0.4 * w, 70.0);
  tema::EstiloTexto credito = tema::corpoEstilo(std::clamp(0.085 * h, 10.0, 14.0),
                                               {.cor = tema::comOpacidade(m.corTexto, 0.62 * c.opacidade), .peso = 500});
  credito.fonte.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
  const QRectF areaCredito(caixa.left() - alem, caixa.top() + 1.1 * h, w + 2 * alem, credito.alturaLinha() * 2 + 2);
  tema::desenharTexto(p, areaCredito, credito, m.credito, Qt::AlignHCenter | Qt::AlignTop, 2);
  p.restore();
}

}  // namespace vinheta

namespace {

// The particles in their own layer: repainted only when the progress moved.
class CamadaParticulas final : public QWidget {
public:
  explicit CamadaParticulas(QWidget* pai) : QWidget(pai) { setAttribute(Qt::WA_TransparentForMouseEvents); }
  void definir(double v) {
    // An equal value is dropped only after a first paint; before that an update is requested
    // anyway.
    if (v == _v && _pintou) return;
    _v = v;
    update();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    _pintou = true;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    vinheta::pintarParticulas(p, size(), _v, QColor::fromRgba(tema::cores::acento),
                              static_cast<int>(VinhetaDaCasa::_total.count()));
  }

private:
  double _v = 0;
  bool _pintou = false;
};

// The skip hint for accessibility: a button named by the hint's text that exits the vignette.
// The vignette paints the text; taps reach the vignette itself.
class DicaPular final : public QWidget, public AcessoVorane {
public:
  DicaPular(VinhetaDaCasa* vinheta, QString texto) : QWidget(vinheta), _vinheta(vinheta) {
    AcessoVorane::instalar();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    definirTexto(std::move(texto));
  }
  // Sets both names, the widget's accessible name and the text that `nomeAcessivel` returns, so
  // they stay equal after a language change.
  void definirTexto(QString texto) {
    setAccessibleName(texto);
    _texto = std::move(texto);
  }
  QAccessible::Role papelAcessivel() const override { return QAccessible::Button; }
  QString nomeAcessivel() const override { return _texto; }
  void estadoAcessivel(QAccessible::State&) const override {}
  bool acionarAcessivel() override {
    _vinheta->_sair();
    return true;
  }

private:
  VinhetaDaCasa* _vinheta;
  QString _texto;
};

// The marks and the hint, over the particles.
class CamadaMarcas final : public QWidget {
public:
  explicit CamadaMarcas(VinhetaDaCasa* v) : QWidget(v), _v(v) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    _v->pintarMarcas(p);
  }

private:
  VinhetaDaCasa* _v;
};

// The layer: the content and, while it is shown, the vignette over it.
class PortaDaCasa final : public QWidget {
public:
  PortaDaCasa(QWidget* conteudo, const Relogio& relogio) : _conteudo(conteudo), _mostrando(!VinhetaDaCasa::terminou()) {
    setObjectName(QStringLiteral("porta-da-casa"));
    _conteudo->setParent(this);
    if (_mostrando) {
      _vinheta = new VinhetaDaCasa([this] { _fechar(); }, relogio, this);
      _vinheta->raise();
    }
  }
  bool mostrando() const { return _mostrando; }

protected:
  void resizeEvent(QResizeEvent*) override {
    _conteudo->setGeometry(rect());
    if (_vinheta) _vinheta->setGeometry(rect());
  }
  QSize sizeHint() const override { return _conteudo->sizeHint(); }

private:
  // Runs as the vignette's `_aoFim`, from inside its own `_concluir`, so the vignette must not be
  // deleted here directly: `deleteLater` lets that call return first. Clearing the pointer keeps
  // `resizeEvent` off the dying widget.
  void _fechar() {
    _mostrando = false;
    if (_vinheta) {
      _vinheta->hide();
      _vinheta->deleteLater();
      _vinheta = nullptr;
    }
  }

  QWidget* _conteudo;
  QPointer<VinhetaDaCasa> _vinheta;
  bool _mostrando;
};

// Never deleted, so that a vignette destroyed late in the run can still emit through it.
FimVinheta& _sinal() {
  static FimVinheta* s = new FimVinheta;  // for the whole run
  return *s;
}

}  // namespace

// ---- Static members ----

const QString& VinhetaDaCasa::nomeFabricante() {
  static const QString nome = QStringLiteral("Zorq");
  return nome;
}

const QString& VinhetaDaCasa::nomeEstudio() {
  static const QString nome = QStringLiteral("Ponteverde Estúdio");
  return nome;
}

// The keys are a mark's prefix plus the result of `variante`; `pintarMarcas` joins them the same
// way, so both must change together.
const std::vector<std::pair<QString, QString>>& VinhetaDaCasa::logos() {
  static const std::vector<std::pair<QString, QString>> mapa{
      {QStringLiteral("zorq-clara"), QStringLiteral("assets/casa/zorq_clara.png")},
      {QStringLiteral("zorq-escura"), QStringLiteral("assets/casa/zorq_escura.png")},
      {QStringLiteral("pw-clara"), QStringLiteral("assets/casa/ponteverde_clara.png")},
      {QStringLiteral("pw-escura"), QStringLiteral("assets/casa/ponteverde_escura.png")},
  };
  return mapa;
}

QString VinhetaDaCasa::logo(const QString& chave) {
  for (const auto& [k, caminho] : logos())
    if (k == chave) return caminho;
  return {};
}

FimVinheta& VinhetaDaCasa::sinalFim() { return _sinal(); }
bool VinhetaDaCasa::fimCompleto() { return _fimCompleto; }

// A caller that comes after the end returns at once, since the signal will not be emitted again
// for it.
QCoro::Task<> VinhetaDaCasa::fim() {
  if (_fimCompleto) co_return;
  co_await qCoro(&_sinal(), &FimVinheta::completou);
}

// The flag is set before the signal goes out, so code resumed by it already sees the end as
// complete. Repeated calls do not emit again.
void VinhetaDaCasa::_marcarFim() {
  _terminou = true;
  if (_fimCompleto) return;
  _fimCompleto = true;
  emit _sinal().completou();
}

// Clears the flags but keeps the signal object, so existing connections stay and the next
// `_marcarFim` emits again.
void VinhetaDaCasa::_reiniciar() {
  _terminou = false;
  _fimCompleto = false;
}

// Warms the logos one after the other. A failing one is skipped, so the remaining ones are still
// tried and the caller can always go on.
QCoro::Task<> VinhetaDaCasa::preparar() {
  for (const auto& [chave, caminho] : logos()) {
    (void)chave;
    try {
      co_await ImagemArte::precarregar(caminho);
    } catch (...) {
    }
  }
}

// The returned widget has no parent yet and takes `conteudo` as its child; a null content is
// replaced by an empty widget.
QWidget* VinhetaDaCasa::porCima(QWidget* conteudo, const Relogio& relogio) {
  return new PortaDaCasa(conteudo ? conteudo : new QWidget, relogio);
}

// Locale names are cut to their language, "pt_BR" to "pt". Order: the app's language if the
// vignette has texts for it, then the device's, then the app's even without texts, then "en". App
// "fr_FR" on device "ja_JP" gives "ja"; on "de_DE" it gives "fr", whose texts come out in English.
// "c", from the neutral C locale, is not taken as a language.
QString VinhetaDaCasa::_lingua(const QString& aparelho, const QString& app) {
  static const QStringList proprias{QStringLiteral("pt"), QStringLiteral("ja"), QStringLiteral("es"), QStringLiteral("en")};
  const QString doApp = app.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
  // The app's language first, so that the vignette and the screens after it speak alike.
  if (proprias.contains(doApp)) return doApp;
  const QString dispositivo = aparelho.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
  if (proprias.contains(dispositivo)) return dispositivo;
  if (!doApp.isEmpty() && doApp != QLatin1String("c")) return doApp;
  return QStringLiteral("en");
}

QString VinhetaDaCasa::_textoPular(const QString& lingua) {
  if (lingua == QLatin1String("pt")) return QStringLiteral("Toque para pular");
  if (lingua == QLatin1String("ja")) return QStringLiteral("タップでスキップ");
  if (lingua == QLatin1String("es")) return QStringLiteral("Toca para saltar");
  return QStringLiteral("Tap to skip");
}

QString VinhetaDaCasa::textoDireitos(const QString& lingua) {
  if (lingua == QLatin1String("pt")) return QStringLiteral("© 2026 Zorq. Todos os direitos reservados.");
  if (lingua == QLatin1String("es")) return QStringLiteral("© 2026 Zorq. Todos los derechos reservados.");
  return QStringLiteral("© 2026 Zorq. All rights reserved.");
}

QString VinhetaDaCasa::textoCredito(const QString& lingua) {
  if (lingua == QLatin1String("pt")) return QStringLiteral("Desenvolvido por Ponteverde Estúdio");
  if (lingua == QLatin1String("es")) return QStringLiteral("Desarrollado por Ponteverde Estudio");
  if (lingua == QLatin1String("ja")) return QStringLiteral("開発：Ponteverde Studio");
  return QStringLiteral("Developed by Ponteverde Studio");
}

// Names the logo's shade, not the background's: a dark background needs the light logo, "clara".
QString VinhetaDaCasa::variante() {
  return QColor::fromRgba(tema::cores::fundo).lightnessF() < 0.5 ? QStringLiteral("clara") : QStringLiteral("escura");
}

QColor VinhetaDaCasa::corTexto() {
  return variante() == QLatin1String("clara") ? QColor(Qt::white) : QColor::fromRgba(0xFF171531);
}

// ---- The vignette ----

VinhetaDaCasa::VinhetaDaCasa(std::function<void()> aoFim, const Relogio& relogio, QWidget* pai)
    : QWidget(pai), _aoFim(std::move(aoFim)), _relogio(relogio) {
  setObjectName(QStringLiteral("vinheta-da-casa"));
  // Qt does not clear the background for an opaque widget, so `paintEvent` has to fill the whole
  // rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  _particulas = new CamadaParticulas(this);
  _marcas = new CamadaMarcas(this);
  _dica = new DicaPular(this, _textoPular(lingua()));
  _timerSeguranca.setSingleShot(true);
  connect(&_timerSeguranca, &QTimer::timeout, this, [this] { _sair(); });
  // After the first frame: the safety net for a sequence that stalls.
  QTimer::singleShot(0, this, [this] {
    if (!_saindo) _relogio.iniciar(_timerSeguranca, seguranca);
  });
  // Once: the logos are warmed, or 1200 ms passed, whichever comes first, then the begin step.
  _preparado = true;
  const QPointer<VinhetaDaCasa> vivo(this);
  // The pointer is a parameter and not a capture: parameters are copied into the coroutine's
  // frame, while captures would die with the temporary lambda at the first suspension. It is null
  // if the vignette went away while the logos loaded.
  [[maybe_unused]] auto logos = [](QPointer<VinhetaDaCasa> v) -> QCoro::Task<> {
    co_await preparar();
    if (v) v->_comecar();
  }(vivo);
  _relogio.depois(esperaLogos, this, [this] { _comecar(); });
  _posicionar();
}

// Marks the end without calling `_aoFim`: when the owner is deleting its children, its own members
// are already gone.
VinhetaDaCasa::~VinhetaDaCasa() {
  _timerSeguranca.stop();
  if (_ticador) _ticador->stop();
  // The intro never waits for a vignette that is gone.
  if (!_concluido) {
    _concluido = true;
    _marcarFim();
  }
}

void VinhetaDaCasa::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::LocaleChange) return;
  if (auto* dica = dynamic_cast<DicaPular*>(_dica)) dica->definirTexto(_textoPular(lingua()));
  if (_marcas) _marcas->update();
}

// Reads the parent's locale, which stands for the app's language; without a parent the device's
// decides.
QString VinhetaDaCasa::lingua() const {
  const QString app = parentWidget() ? parentWidget()->locale().name() : QString();
  return _lingua(QLocale::system().name(), app);
}

// Called by both the logo loading and the time limit; the first call wins. The ticker starts a
// moment after the first paint, so the opening is not spent before anything is visible.
void VinhetaDaCasa::_comecar() {
  if (_comecou || _saindo) return;
  _comecou = true;
  const auto seguir = [this] {
    if (!_saindo) _andar();
  };
  const auto depoisDoQuadro = [this, seguir] { _relogio.depois(aposPrimeiroQuadro, this, seguir); };
  if (_pintado) depoisDoQuadro();
  else _aoPrimeiroQuadro = depoisDoQuadro;
  // Without a paint the sequence starts anyway after this limit. If both routes fire, `_andar`
  // ignores the second because the ticker exists.
  _relogio.depois(limitePrimeiroQuadro, this, seguir);
}

void VinhetaDaCasa::_andar() {
  if (_ticador || _saindo) return;
  _ultimoMs = 0;
  _ticador = new vinheta::Ticador([this](int ms) { _quadro(ms); }, this);
  _ticador->start();
}

// Progress adds up the steps between ticks and does not follow the total elapsed time. Each step
// is limited to `passoMaximoMs`, so after a stall the animation continues where it was and does
// not jump; the run then lasts longer than `_total`.
void VinhetaDaCasa::_quadro(int decorridoMs) {
  if (_saindo) return;
  int dt = decorridoMs - _ultimoMs;
  _ultimoMs = decorridoMs;
  dt = std::clamp(dt, 0, passoMaximoMs);
  const double v = std::clamp(_v + static_cast<double>(dt) / static_cast<double>(_total.count()), 0.0, 1.0);
  if (v != _v) {
    _v = v;
    static_cast<CamadaParticulas*>(_particulas)->definir(_v);
    _marcas->update();
  }
  if (_v >= 1.0) {
    _ticador->stop();
    _sair();
  }
}

// Places the progress directly. It does not leave at 1 by itself, and a running ticker continues
// from the new value.
void VinhetaDaCasa::_definirProgresso(double v) {
  _v = clamp01(v);
  static_cast<CamadaParticulas*>(_particulas)->definir(_v);
  _marcas->update();
}

// The one way out, whatever the cause. `_saindo` is set first, so a second tap, a late tick or a
// pending start does nothing. The end is reported only after the `saida` delay.
void VinhetaDaCasa::_sair() {
  if (_saindo) return;
  _saindo = true;
  _timerSeguranca.stop();
  if (_ticador) _ticador->stop();
  // Nothing is drawn from now on, and input reaches the app.
  hide();
  _relogio.depois(saida, this, [this] { _concluir(); });
}

// `_concluido` is set before the callbacks, so the destructor does not mark the end a second time.
void VinhetaDaCasa::_concluir() {
  if (_concluido) return;
  _concluido = true;
  _marcarFim();
  if (_aoFim) _aoFim();
}


void VinhetaDaCasa::_posicionar() {
  _particulas->setGeometry(rect());
  // With animations off the particles are hidden, while the marks still run, without their
  // scaling.
  _particulas->setVisible(!_saindo && !animacoes::desligadas());
  _marcas->setGeometry(rect());
  const int alturaDica = 24;
  // The hint's widget paints nothing; it gives assistive tools a place matching the text drawn in
  // `pintarMarcas`.
  _dica->setGeometry(0, height() - bordaDica - alturaDica, width(), alturaDica);
}

// Asks for the explicit hidden state, so the answer also holds while the window itself is not
// shown.
bool VinhetaDaCasa::comParticulas() const { return !_particulas->isHidden(); }

void VinhetaDaCasa::resizeEvent(QResizeEvent*) { _posicionar(); }

void VinhetaDaCasa::showEvent(QShowEvent*) {
  _posicionar();
  // The keyboard skips it as well as the pointer, without a click first.
  setFocus(Qt::OtherFocusReason);
}

// Accepting the press keeps it from travelling on to the parent widget.
void VinhetaDaCasa::mousePressEvent(QMouseEvent* e) {
  e->accept();
  _sair();
}

void VinhetaDaCasa::keyPressEvent(QKeyEvent* e) {
  const int k = e->key();
  if (k != Qt::Key_Escape && k != Qt::Key_Space && k != Qt::Key_Return && k != Qt::Key_Enter) {
    QWidget::keyPressEvent(e);
    return;
  }
  e->accept();
  // Repeats of a held key are consumed without effect, so a key still down from before the
  // vignette does not skip it.
  if (!e->isAutoRepeat()) _sair();
}

void VinhetaDaCasa::paintEvent(QPaintEvent*) {
  if (!_pintado) {
    _pintado = true;
    // The stored step is emptied before it runs, so it runs once however often the widget
    // repaints.
    if (auto f = std::exchange(_aoPrimeiroQuadro, {})) f();
  }
  if (_saindo) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QSizeF t = size();
  const QPointF centro(t.width() / 2, t.height() / 2);
  p.fillRect(rect(), QColor::fromRgba(tema::cores::fundo));
  QRadialGradient radial(centro, 1.1 * std::min(t.width(), t.height()));
  radial.setColorAt(0, QColor::fromRgba(tema::cores::fundo));
  radial.setColorAt(1, QColor::fromRgba(tema::cores::quasePreto));
  p.fillRect(rect(), radial);
}

// The two marks share one progress, half each: `_v` 0.25 is the first mark at 0.5, fully shown,
// and `_v` 0.75 the same for the second. At exactly 0.5 the second is the visible one, so there is
// no moment with both or neither selected.
void VinhetaDaCasa::pintarMarcas(QPainter& p) {
  if (_saindo) return;
  const QSizeF t = size();
  const QPointF centro(t.width() / 2, t.height() / 2);
  const bool reduzido = animacoes::desligadas();
  const QString l = lingua();
  const QString var = variante();
  const QColor texto = corTexto();
  vinheta::Marca base{.reduzido = reduzido,
                      .acento = QColor::fromRgba(tema::cores::acento),
                      .caixa = vinheta::caixaLogo(t),
                      .brilho = 0.42 * std::min(t.width(), t.height()),
                      .corTexto = texto};
  vinheta::Marca fabricante = base;
  fabricante.p = clamp01(2 * _v);
  fabricante.visivel = _v < 0.5;
  fabricante.credito = textoDireitos(l);
  fabricante.nome = nomeFabricante();
  fabricante.logo = logo(QStringLiteral("zorq-") + var);
  vinheta::pintarMarca(p, fabricante, centro, ImagemArte::emCache(fabricante.logo));
  vinheta::Marca estudio = base;
  estudio.p = clamp01(2 * _v - 1);
  estudio.visivel = _v >= 0.5;
  estudio.credito = textoCredito(l);
  estudio.nome = nomeEstudio();
  estudio.logo = logo(QStringLiteral("pw-") + var);
  vinheta::pintarMarca(p, estudio, centro, ImagemArte::emCache(estudio.logo));

  // The hint stays invisible until a tenth of the sequence, then rises to an opacity of 0.55 at
  // `_v` 0.2375 and holds it; skipping works before it can be read.
  tema::EstiloTexto dica = tema::corpoEstilo(13, {.cor = tema::comOpacidade(texto, std::clamp(4 * _v - 0.4, 0.0, 0.55))});
  dica.fonte.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
  const double alturaDica = dica.alturaLinha();
  tema::desenharTexto(p, QRectF(0, t.height() - bordaDica - alturaDica, t.width(), alturaDica), dica, _textoPular(l),
                      Qt::AlignHCenter | Qt::AlignBottom, 1);
}
