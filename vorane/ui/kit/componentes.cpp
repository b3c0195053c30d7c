#include "ui/kit/componentes.hpp"

#include "src/l10n/textos.hpp"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
QColor c(QRgb argb, double opacidade = 1.0) { return tema::cor(argb, opacidade); }
constexpr double pi = std::numbers::pi;
}  // namespace

namespace componentes {

void pintarBotao(QPainter& p, const QRectF& r, const CoresBotao& cores, double chanfro, bool secundario) {
  if (r.isEmpty()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath contorno = tema::caminhoChanfro(r, chanfro);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  const std::size_t n = std::max<std::size_t>(1, cores.paradas);
  for (std::size_t i = 0; i < n; ++i)
    g.setColorAt(n == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(n - 1), QColor::fromRgba(cores.gradiente[i]));
  p.fillPath(contorno, g);
  if (!secundario) {
    p.save();
    p.setClipPath(contorno);
    p.fillRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.45), QColor(255, 255, 255, qRound(255 * 0.16)));
    p.restore();
  }
  const double largura = secundario ? 1.4 : 1.2;
  p.setPen(QPen(c(cores.borda, secundario ? 0.75 : 0.9), largura, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  p.setBrush(Qt::NoBrush);
  const double m = largura / 2;
  p.drawPath(tema::caminhoChanfro(r.adjusted(m, m, -m, -m), std::max(0.0, chanfro - m * 0.4)));
  p.restore();
}

void pintarPrismaGiro(QPainter& p, const QRectF& r, double v) {
  constexpr QRgb cores[3] = {0xFF27E8D2, 0xFFB68CFF, 0xFFFF4FA3};
  const QPointF centro = r.center();
  const double raio = std::min(r.width(), r.height()) / 2;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 3; ++i) {
    const double a = i * 2 * pi / 3;
    QPainterPath lamina;
    lamina.moveTo(centro);
    lamina.lineTo(centro + QPointF(std::cos(a), std::sin(a)) * raio);
    lamina.lineTo(centro + QPointF(std::cos(a + 0.7), std::sin(a + 0.7)) * (0.62 * raio));
    lamina.closeSubpath();
    const double opacidade = 0.55 + 0.45 * std::abs(std::sin(2 * pi * (i / 3.0 + v)));
    p.fillPath(lamina, c(cores[i], opacidade));
  }
  p.restore();
}

void pintarArcoGiro(QPainter& p, const QRectF& r, const QColor& cor, double espessura, double v) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(cor, espessura, Qt::SolidLine, Qt::FlatCap));
  p.setBrush(Qt::NoBrush);
  const QRectF arco = r.adjusted(espessura / 2, espessura / 2, -espessura / 2, -espessura / 2);
  // The head turns once per loop while the arc grows and shrinks between 60° and 270°.
  const double inicio = 90 - 360 * v;
  const double extensao = 60 + 210 * std::abs(std::sin(pi * v));
  p.drawArc(arco, qRound(inicio * 16), qRound(-extensao * 16));
  p.restore();
}

}  // namespace componentes

// ---- BotaoVorane ----

BotaoVorane::BotaoVorane(ParamsBotao params, QWidget* pai)
    : ControleVorane(pai), _escala(90, QEasingCurve::OutCubic, this, [this] { update(); }) {
  _giro.setStartValue(0.0);
  _giro.setEndValue(1.0);
  _giro.setDuration(1333);
  _giro.setLoopCount(-1);
  connect(&_giro, &QVariantAnimation::valueChanged, this, [this] { update(); });
  definir(std::move(params));
}

BotaoVorane::~BotaoVorane() = default;

void BotaoVorane::definir(ParamsBotao params) {
  if (_params.icone && _params.icone != params.icone) delete _params.icone;
  _params = std::move(params);
  if (_params.icone) {
    // Painted by the button (so that it scales with the press), never shown on its own.
    _params.icone->setParent(this);
    _params.icone->hide();
  }
  setSizePolicy(_params.larguraTotal ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
  setAccessibleName(nomeAcessivel());
  atualizarAtivo();
  atualizarGiro();
  updateGeometry();
  update();
}

void BotaoVorane::definirCarregando(bool carregando) {
  ParamsBotao p = _params;
  p.carregando = carregando;
  definir(std::move(p));
}

void BotaoVorane::estadoAcessivel(QAccessible::State& estado) const {
  ControleVorane::estadoAcessivel(estado);
  estado.busy = _params.carregando;
}

double BotaoVorane::opacidade() const { return ativo() || _params.carregando ? 1.0 : 0.45; }

double BotaoVorane::escala() const { return 1.0 - 0.04 * _escala.suavizado(); }

QString BotaoVorane::textoRotulo() const { return _params.maiusculas ? _params.rotulo.toUpper() : _params.rotulo; }

tema::EstiloTexto BotaoVorane::estiloRotulo() const {
  const QColor cor = QColor::fromRgba(componentes::coresDe(_params.estilo).texto);
  const double tamanho = _params.grande ? 26 : 17;
  if (_params.maiusculas) return tema::tituloEstilo(tamanho, {.cor = cor, .espaco = _params.grande ? 3.0 : 1.4});
  return tema::corpoEstilo(tamanho, {.cor = cor, .peso = 600});
}

tema::EstiloTexto BotaoVorane::estiloSub() const {
  return tema::corpoEstilo(11, {.cor = c(componentes::coresDe(_params.estilo).texto, 0.8), .peso = 700});
}

// The width of the label row (or of the sub-label); a busy button keeps it, so that it does not
// jump when the spinner replaces the content.
double BotaoVorane::larguraConteudo() const {
  double linha = tema::larguraTexto(estiloRotulo(), textoRotulo());
  if (_params.icone) linha += _params.icone->sizeHint().width() + 8;
  const double sub = _params.sub.isEmpty() ? 0 : tema::larguraTexto(estiloSub(), _params.sub);
  return std::ceil(std::max(linha, sub));
}

double BotaoVorane::alturaConteudo() const {
  double linha = estiloRotulo().alturaLinha();
  if (_params.icone) linha = std::max<double>(linha, _params.icone->sizeHint().height());
  if (!_params.sub.isEmpty()) linha += estiloSub().alturaLinha();
  return std::ceil(linha);
}

double BotaoVorane::reducaoRotulo() const {
  const double rotulo = tema::larguraTexto(estiloRotulo(), textoRotulo());
  double disponivel = width() - 2 * margemH();
  if (_params.icone) disponivel -= _params.icone->sizeHint().width() + 8;
  if (rotulo <= 0 || rotulo <= disponivel) return 1.0;
  return std::max(0.05, disponivel / rotulo);
}

QSize BotaoVorane::sizeHint() const {
  const double minW = _params.grande ? 180 : 88, minH = _params.grande ? 64 : 48;
  const double w = larguraConteudo();
  return {static_cast<int>(std::ceil(std::max(minW, w + 2 * margemH()))),
          static_cast<int>(std::ceil(std::max(minH, alturaConteudo() + 12)))};
}

QSize BotaoVorane::minimumSizeHint() const {
  return {static_cast<int>(_params.grande ? 180 : 88), sizeHint().height()};
}

void BotaoVorane::acao() {
  const auto f = _params.aoTocar;
  if (f) f();
}

void BotaoVorane::pressionadoMudou() { _escala.ir(pressionado() ? 1 : 0); }

void BotaoVorane::atualizarGiro() {
  if (_params.carregando && isVisible()) {
    if (_giro.state() != QAbstractAnimation::Running) _giro.start();
  } else {
    _giro.stop();
  }
}

void BotaoVorane::showEvent(QShowEvent* e) {
  atualizarGiro();
  ControleVorane::showEvent(e);
}

void BotaoVorane::hideEvent(QHideEvent* e) {
  _giro.stop();
  ControleVorane::hideEvent(e);
}

void BotaoVorane::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setOpacity(opacidade());
  const QRectF r(rect());
  const QPointF centro = r.center();
  const double s = escala();
  p.translate(centro);
  p.scale(s, s);
  p.translate(-centro);

  const auto& cores = componentes::coresDe(_params.estilo);
  componentes::pintarBotao(p, r, cores, chanfro(), _params.estilo == EstiloBotao::secundario);

  if (_params.carregando) {
    const double v = _giro.currentValue().isValid() ? _giro.currentValue().toDouble() : 0.0;
    componentes::pintarArcoGiro(p, QRectF(centro.x() - 11, centro.y() - 11, 22, 22), QColor::fromRgba(cores.texto), 2.4, v);
  } else {
    const auto er = estiloRotulo();
    const QString texto = textoRotulo();
    const double red = reducaoRotulo();
    const double wRotulo = tema::larguraTexto(er, texto) * red;
    const double wIcone = _params.icone ? _params.icone->sizeHint().width() + 8 : 0;
    const double hLinha = std::max<double>(er.alturaLinha(), _params.icone ? _params.icone->sizeHint().height() : 0);
    const double hTudo = alturaConteudo();
    const double topo = (r.height() - hTudo) / 2;
    double x = (r.width() - (wIcone + wRotulo)) / 2;
    if (_params.icone) {
      const QSize si = _params.icone->sizeHint();
      _params.icone->resize(si);
      _params.icone->render(&p, QPointF(x, topo + (hLinha - si.height()) / 2).toPoint(), QRegion(),
                            QWidget::DrawChildren);
      x += wIcone;
    }
    p.save();
    p.translate(x, topo + hLinha / 2);
    p.scale(red, red);
    const double wNatural = tema::larguraTexto(er, texto);
    tema::desenharTexto(p, QRectF(0, -er.alturaLinha() / 2, wNatural + 2, er.alturaLinha()), er, texto,
                        Qt::AlignLeft | Qt::AlignVCenter, 1);
    p.restore();
    if (!_params.sub.isEmpty()) {
      const auto es = estiloSub();
      tema::desenharTexto(p, QRectF(margemH(), topo + hLinha, r.width() - 2 * margemH(), es.alturaLinha()), es, _params.sub,
                          Qt::AlignHCenter | Qt::AlignTop, 1);
    }
  }
  if (focoDeTeclado()) {
    p.setPen(QPen(c(cores.texto, 0.85), 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tema::caminhoChanfro(r.adjusted(3.5, 3.5, -3.5, -3.5), std::max(0.0, chanfro() - 2)));
  }
}

// ---- Carregando ----

Carregando::Carregando(ParamsCarregando params, QWidget* pai) : QWidget(pai), _params(std::move(params)) {
  AcessoVorane::instalar();
  _laco.setStartValue(0.0);
  _laco.setEndValue(1.0);
  _laco.setDuration(1400);
  _laco.setLoopCount(-1);
  connect(&_laco, &QVariantAnimation::valueChanged, this, [this] { update(); });
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

double Carregando::fase() const { return _laco.currentValue().isValid() ? _laco.currentValue().toDouble() : 0.0; }

QString Carregando::nomeAcessivel() const {
  return _params.texto.isEmpty() ? Textos::de(this).t(QStringLiteral("carregando")) : _params.texto;
}

QSize Carregando::sizeHint() const {
  const int lado = static_cast<int>(std::ceil(_params.tamanho));
  if (_params.texto.isEmpty()) return {lado, lado};
  const auto e = tema::corpoEstilo(14, {.cor = c(tema::cores::textoApagado)});
  return {std::max(lado, static_cast<int>(std::ceil(tema::larguraTexto(e, _params.texto)))),
          lado + 10 + static_cast<int>(std::ceil(e.alturaLinha()))};
}

void Carregando::showEvent(QShowEvent* e) {
  if (_laco.state() == QAbstractAnimation::Paused) _laco.resume();
  else if (_laco.state() == QAbstractAnimation::Stopped) _laco.start();
  QWidget::showEvent(e);
}

void Carregando::hideEvent(QHideEvent* e) {
  _laco.pause();
  QWidget::hideEvent(e);
}

void Carregando::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QSize s = sizeHint();
  const double t = _params.tamanho;
  const double topo = (height() - s.height()) / 2.0;
  const QRectF quadrado((width() - t) / 2, topo, t, t);
  const double v = fase();
  p.save();
  p.translate(quadrado.center());
  p.rotate(360 * v);
  p.translate(-quadrado.center());
  componentes::pintarPrismaGiro(p, quadrado, v);
  p.restore();
  if (!_params.texto.isEmpty()) {
    const auto e = tema::corpoEstilo(14, {.cor = c(tema::cores::textoApagado)});
    tema::desenharTexto(p, QRectF(0, quadrado.bottom() + 10, width(), e.alturaLinha()), e, _params.texto, Qt::AlignHCenter, 1);
  }
}
