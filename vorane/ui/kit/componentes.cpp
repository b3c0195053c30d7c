/*
 * Supplies the shared controls of the screens: buttons, spinners, counters, tabs and bars, plus
 * the functions that show messages and ask for confirmation. Each control keeps a params struct
 * and derives its size, its painting and its accessible name from it, so changes go through a
 * setter that refreshes whatever depends on them. Failures arrive as exception pointers and become
 * text through `Textos`, either in a toast, of which one is held for the whole process, or in an
 * error view with a retry button. `CarregaApi` joins these pieces: it awaits a load, drops
 * outdated answers and swaps its single child between spinner, error and content. Several elements
 * read their texts again when their locale changes, because they may be built before they have a
 * parent.
 */
#include "ui/kit/componentes.hpp"

#include "src/api.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/som.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/rolagem.hpp"
#include "ui/kit/rolagem_simples.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
using std::numbers::pi;
}  // namespace

namespace componentes {

// Paints in layers: gradient plate, gloss over the top (not on a secondary button), then the
// border. The painter is restored at the end, so a caller's opacity and transform survive.
void pintarBotao(QPainter& p, const QRectF& r, const CoresBotao& cores, double chanfro, bool secundario) {
  if (r.isEmpty()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath contorno = tema::caminhoChanfro(r, chanfro);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  // At least one stop is used, even when `paradas` is 0. Three stops land at 0, 0.5 and 1; a
  // single one is placed at 0, because dividing by n - 1 would then divide by zero.
  const std::size_t n = std::max<std::size_t>(1, cores.paradas);
  for (std::size_t i = 0; i < n; ++i)
    g.setColorAt(n == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(n - 1), QColor::fromRgba(cores.gradiente[i]));
  p.fillPath(contorno, g);
  if (!secundario) {
    // The inner save and restore confine the clip to the gloss; left active, it would also cut the
    // border drawn next.
    p.save();
    p.setClipPath(contorno);
    // The opacity is rounded to a whole 8-bit alpha step: 255 × 0.16 = 40.8 becomes 41, so 41/255.
    const QColor brilho = tema::cor(tema::cores::branco, qRound(255 * 0.16) / 255.0);
    p.fillRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.45), brilho);
    p.restore();
  }
  const double largura = secundario ? 1.4 : 1.2;
  p.setPen(QPen(tema::cor(cores.borda, secundario ? 0.75 : 0.9), largura, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  p.setBrush(Qt::NoBrush);
  // A pen is centred on its path, so the outline is inset by half its width to keep the whole
  // stroke inside `r`. The chamfer shrinks slightly with it and is held at 0 or more for small
  // corners.
  const double m = largura / 2;
  p.drawPath(tema::caminhoChanfro(r.adjusted(m, m, -m, -m), std::max(0.0, chanfro - m * 0.4)));
  p.restore();
}

// Draws three blades 120° apart around the centre, each a triangle about 40° (0.7 rad) wide with
// one long and one short edge. `v` is the loop phase from 0 to 1 and changes only the opacity
// here; turning the figure is left to the caller.
void pintarPrismaGiro(QPainter& p, const QRectF& r, double v) {
  constexpr QRgb cores[3] = {tema::cores::acento, tema::cores::roxo, tema::cores::rosa};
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
    // Each blade pulses between 0.55 and 1, a third of a turn apart. At v = 0 the first has sin 0
    // = 0 and so 0.55, while the other two have |sin| = 0.87 and so about 0.94. At v = 1 the
    // values are the same again, so the loop has no jump.
    const double opacidade = 0.55 + 0.45 * std::abs(std::sin(2 * pi * (i / 3.0 + v)));
    p.fillPath(lamina, tema::cor(cores[i], opacidade));
  }
  p.restore();
}

void pintarArcoGiro(QPainter& p, const QRectF& r, const QColor& cor, double espessura, double v) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(cor, espessura, Qt::SolidLine, Qt::FlatCap));
  p.setBrush(Qt::NoBrush);
  // Inset by half the thickness, so that the round stroke stays within `r`.
  const QRectF arco = r.adjusted(espessura / 2, espessura / 2, -espessura / 2, -espessura / 2);
  // The head turns once per loop while the arc grows and shrinks between 60° and 270°.
  const double inicio = 90 - 360 * v;
  // At v = 0 the arc starts at the top (90°) and spans 60°; at v = 0.5 it starts at the bottom and
  // spans 270°; at v = 1 it is back where it began, so the loop closes without a jump.
  const double extensao = 60 + 210 * std::abs(std::sin(pi * v));
  // Qt counts arc angles in sixteenths of a degree, anticlockwise; the negative span makes the arc
  // run clockwise.
  p.drawArc(arco, qRound(inicio * 16), qRound(-extensao * 16));
  p.restore();
}

}  // namespace componentes

// ---- BotaoVorane ----

BotaoVorane::BotaoVorane(ParamsBotao params, QWidget* pai)
    : ControleVorane(pai), _escala(90, QEasingCurve::OutCubic, this, [this] { update(); }) {
  // The spinner is set up before `definir`, which may already ask `atualizarGiro` to start or stop
  // it. It loops without end, and each step repaints the button.
  _giro.setStartValue(0.0);
  _giro.setEndValue(1.0);
  _giro.setDuration(1333);
  _giro.setLoopCount(-1);
  connect(&_giro, &QVariantAnimation::valueChanged, this, [this] { update(); });
  definir(std::move(params));
}

BotaoVorane::~BotaoVorane() = default;

// Replaces all params at once and refreshes everything derived from them: size policy, accessible
// name, active state, spinner and geometry. The button owns its icon, so the former one is deleted
// here unless the new params carry the same pointer, as happens when a caller copies the params
// and changes one field.
void BotaoVorane::definir(ParamsBotao params) {
  if (_params.icone && _params.icone != params.icone) delete _params.icone;
  _params = std::move(params);
  if (_params.icone) {
    // Painted by the button (so that it scales with the press), never shown on its own.
    _params.icone->setParent(this);
    _params.icone->hide();
  }
  // Without `larguraTotal` the width may shrink below the size hint but not grow past it; in a
  // narrow row the label is then scaled down by `reducaoRotulo`.
  setSizePolicy(_params.larguraTotal ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
  setAccessibleName(nomeAcessivel());
  atualizarAtivo();
  atualizarGiro();
  updateGeometry();
  update();
}

// Goes through `definir` with a copy, so that the spinner, the active state and the accessible
// name follow. The copy holds the same icon pointer, which keeps the icon from being deleted.
void BotaoVorane::definirCarregando(bool carregando) {
  ParamsBotao p = _params;
  p.carregando = carregando;
  definir(std::move(p));
}

void BotaoVorane::estadoAcessivel(QAccessible::State& estado) const {
  ControleVorane::estadoAcessivel(estado);
  estado.busy = _params.carregando;
}

// A busy button stays fully opaque even while inactive, so that its spinner does not look
// disabled; otherwise inactive means 45 %.
double BotaoVorane::opacidade() const { return ativo() || _params.carregando ? 1.0 : 0.45; }

// `pressionadoMudou` drives the animation between 0 and 1, so the button shrinks from full size to
// 96 % while it is held.
double BotaoVorane::escala() const { return 1.0 - 0.04 * _escala.suavizado(); }

QString BotaoVorane::textoRotulo() const { return _params.maiusculas ? _params.rotulo.toUpper() : _params.rotulo; }

// Measuring and painting both take the style from here, together with `textoRotulo`; a size or
// spacing applied in only one of them would make the label overflow or sit off centre.
tema::EstiloTexto BotaoVorane::estiloRotulo() const {
  const QColor cor = QColor::fromRgba(componentes::coresDe(_params.estilo).texto);
  const double tamanho = _params.grande ? 26 : 17;
  if (_params.maiusculas) return tema::tituloEstilo(tamanho, {.cor = cor, .espaco = _params.grande ? 3.0 : 1.4});
  return tema::corpoEstilo(tamanho, {.cor = cor, .peso = 600});
}

tema::EstiloTexto BotaoVorane::estiloSub() const {
  return tema::corpoEstilo(11, {.cor = tema::cor(componentes::coresDe(_params.estilo).texto, 0.8), .peso = 700});
}

// The width of the label row (or of the sub-label); a busy button keeps it, so that it does not
// jump when the spinner replaces the content.
double BotaoVorane::larguraConteudo() const {
  // The icon adds its own width and a gap of 8. The same sum returns in `reducaoRotulo` and
  // `paintEvent`, so the three must change together.
  double linha = tema::larguraTexto(estiloRotulo(), textoRotulo());
  if (_params.icone) linha += _params.icone->sizeHint().width() + 8;
  const double sub = _params.sub.isEmpty() ? 0 : tema::larguraTexto(estiloSub(), _params.sub);
  return std::ceil(std::max(linha, sub));
}

// Icon and label share a row, so the taller one counts; the sub-label adds a line below.
// `paintEvent` centres its content with this same height.
double BotaoVorane::alturaConteudo() const {
  double linha = estiloRotulo().alturaLinha();
  if (_params.icone) linha = std::max<double>(linha, _params.icone->sizeHint().height());
  if (!_params.sub.isEmpty()) linha += estiloSub().alturaLinha();
  return std::ceil(linha);
}

// The factor that fits the label into the width left by margins and icon: 200 wide with 150
// available gives 0.75. A label that fits, or an empty one, gives 1, which also avoids dividing by
// zero. The floor of 0.05 keeps the scale positive when margins and icon leave no room at all.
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

// Narrower than the size hint on purpose: a layout may squeeze the button to this width, since the
// label shrinks to fit. The height is not given up.
QSize BotaoVorane::minimumSizeHint() const {
  return {static_cast<int>(_params.grande ? 180 : 88), sizeHint().height()};
}

void BotaoVorane::acao() {
  // The callback is copied before the call: it may replace the params through `definir` or delete
  // the button, and the function being run has to outlive that.
  const auto f = _params.aoTocar;
  if (f) f();
}

void BotaoVorane::pressionadoMudou() { _escala.ir(pressionado() ? 1 : 0); }

// The spinner runs only while the button is both busy and visible, so a hidden one causes no
// repaints. `showEvent` calls this again, which starts it for a button made busy before it was
// shown.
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
  // Moving the centre to the origin, scaling and moving back makes the button shrink around its
  // middle. Everything painted below, the focus outline included, follows the press.
  p.translate(centro);
  p.scale(s, s);
  p.translate(-centro);

  const auto& cores = componentes::coresDe(_params.estilo);
  componentes::pintarBotao(p, r, cores, chanfro(), _params.estilo == EstiloBotao::secundario);

  // The spinner takes the place of the whole content, while the size hint still measures the
  // label, so the button keeps its size.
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
    // From here the block of label row and sub-label is centred vertically, and the row of icon
    // and label horizontally, using the label's width after reduction.
    const double hTudo = alturaConteudo();
    const double topo = (r.height() - hTudo) / 2;
    double x = (r.width() - (wIcone + wRotulo)) / 2;
    if (_params.icone) {
      const QSize si = _params.icone->sizeHint();
      // The icon is hidden and in no layout, so nothing else gives it a size before it is
      // rendered.
      _params.icone->resize(si);
      // `DrawChildren` alone leaves out the window background, which would otherwise cover the
      // plate behind the icon.
      _params.icone->render(&p, QPointF(x, topo + (hLinha - si.height()) / 2).toPoint(), QRegion(),
                            QWidget::DrawChildren);
      x += wIcone;
    }
    p.save();
    // The origin goes to the left end of the label at mid-height, so that scaling keeps the left
    // edge and the centre line in place.
    p.translate(x, topo + hLinha / 2);
    p.scale(red, red);
    // The text box uses the unreduced width because the painter is already scaled; the reduced
    // width would apply the factor twice.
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
    p.setPen(QPen(tema::cor(cores.texto, 0.85), 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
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

// Gives 0 while the animation has no value yet, so a paint before the first step is valid.
double Carregando::fase() const { return _laco.currentValue().isValid() ? _laco.currentValue().toDouble() : 0.0; }

QString Carregando::nomeAcessivel() const {
  return _params.texto.isEmpty() ? Textos::de(this).t(QStringLiteral("carregando")) : _params.texto;
}

// Without text it is the square alone. With text it is as wide as the wider of the two, and its
// height is the square, a gap of 10 and one line; `paintEvent` uses the same gap.
QSize Carregando::sizeHint() const {
  const int lado = static_cast<int>(std::ceil(_params.tamanho));
  if (_params.texto.isEmpty()) return {lado, lado};
  const auto e = tema::corpoEstilo(14, {.cor = tema::cor(tema::cores::textoApagado)});
  return {std::max(lado, static_cast<int>(std::ceil(tema::larguraTexto(e, _params.texto)))),
          lado + 10 + static_cast<int>(std::ceil(e.alturaLinha()))};
}

// The animation does not run before the first show. Hiding only pauses it, so a spinner shown
// again continues from the phase it had instead of starting over.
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
  // Centres the prism and its text as one block, not the prism alone.
  const double topo = (height() - s.height()) / 2.0;
  const QRectF quadrado((width() - t) / 2, topo, t, t);
  const double v = fase();
  p.save();
  // One full turn per loop around the square's centre, added to the pulse that `pintarPrismaGiro`
  // draws for the same phase.
  p.translate(quadrado.center());
  p.rotate(360 * v);
  p.translate(-quadrado.center());
  componentes::pintarPrismaGiro(p, quadrado, v);
  p.restore();
  if (!_params.texto.isEmpty()) {
    const auto e = tema::corpoEstilo(14, {.cor = tema::cor(tema::cores::textoApagado)});
    tema::desenharTexto(p, QRectF(0, quadrado.bottom() + 10, width(), e.alturaLinha()), e, _params.texto, Qt::AlignHCenter, 1);
  }
}

// ---- Messages, panels and routes ----

namespace {
// The toast on screen, if there is one. As a `QPointer` it turns null by itself when the toast is
// destroyed together with the root it sits on.
QPointer<QWidget> toastNaTela;

// A JSON text field, when present and a string.
std::optional<QString> textoDe(const Json& corpo, const char* campo) {
  // A JSON value that is not an object has no fields to look up, so it gives nothing, as do a
  // missing field and one of another type.
  if (!corpo.is_object()) return std::nullopt;
  const auto it = corpo.find(campo);
  if (it == corpo.end() || !it->is_string()) return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}
}  // namespace

namespace componentes {

// Shows a message over the root navigator and replaces the one on screen. With no context, or no
// root above it, nothing is shown and no sound is played.
void toast(QWidget* contexto, const QString& texto, bool erro) {
  Navegador* raiz = contexto ? Navegador::raiz(contexto) : nullptr;
  if (!raiz) return;
  if (erro) Som::erro();
  // Deleted at once, not later, so that two toasts never overlap; the `QPointer` is null from here
  // until the new one is stored.
  if (toastNaTela) delete toastNaTela.data();
  auto* rotulo = new TextoVorane(texto, tema::corpoEstilo(14.5, {.peso = 700}));
  rotulo->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  auto* painel = new PainelVorane(rotulo,
                                  {.recuo = {14, 10, 14, 10},
                                   .cor = QColor::fromRgba(erro ? 0xFF3A1220 : tema::cores::painelEscuro),
                                   .borda = QColor::fromRgba(erro ? tema::cores::erro : tema::cores::acento),
                                   .chanfro = 12,
                                   .opacidade = 0.88},
                                  raiz);
  painel->setObjectName(QStringLiteral("toast"));
  // Taps pass through to the screen underneath.
  painel->setAttribute(Qt::WA_TransparentForMouseEvents);
  painel->setAccessibleName(texto);
  // A margin of 12 on each side, up to a width of 520: a root 400 wide gives 376, one 800 wide
  // gives 520.
  const int largura = std::min(520, std::max(0, raiz->width() - 24));
  // The root has no layout that sizes the toast, so its height is worked out here from the wrapped
  // text. The 28 and the 20 are the panel's horizontal and vertical padding (14 + 14 and 10 + 10)
  // and must follow `recuo`.
  const int altura = rotulo->heightForWidth(largura - 28) + 20;
  painel->setGeometry((raiz->width() - largura) / 2, 10, largura, altura);
  painel->raise();
  painel->show();
  toastNaTela = painel;
  // With the panel as its context, the timer is dropped if a newer toast has deleted this one. The
  // comparison keeps it from clearing a pointer that belongs to another toast.
  QTimer::singleShot(duracaoToastMs, painel, [painel] {
    if (toastNaTela == painel) toastNaTela = nullptr;
    painel->deleteLater();
  });
}

QWidget* toastAtual() { return toastNaTela.data(); }

// Picks the most specific text available. For an `ApiErro` this is the server's own message when
// `conduta_auto` is an object, then a text that includes `nome` when its key exists (code "abc"
// looks for "e_abc_x"), then the text of the code. A null pointer or another exception gives the
// generic text.
QString textoErro(const Textos& tx, std::exception_ptr erro) {
  try {
    // Rethrowing is the way to learn the type held by an exception pointer; a null one must not be
    // rethrown, so it skips to the generic text.
    if (erro) std::rethrow_exception(erro);
  } catch (const ApiErro& e) {
    const Json& corpo = e.corpo;
    if (corpo.is_object()) {
      const auto conduta = corpo.find("conduta_auto");
      const std::optional<QString> mensagem = textoDe(corpo, "mensagem");
      if (conduta != corpo.end() && conduta->is_object() && mensagem) return *mensagem;
      const std::optional<QString> nome = textoDe(corpo, "nome");
      const QString chave = QStringLiteral("e_") + e.codigo + QStringLiteral("_x");
      if (nome && !nome->isEmpty() && Textos::tem(chave)) return tx.t(chave, {{QStringLiteral("x"), *nome}});
    }
    return tx.erro(e.codigo);
  } catch (...) {
  }
  return tx.erro(QStringLiteral("generico"));
}

// Callable from any failure path: exceptions raised while finding the text or showing it are
// swallowed here.
void mostrarErro(QWidget* contexto, std::exception_ptr erro) {
  try {
    toast(contexto, textoErro(Textos::de(contexto), erro), true);
  } catch (...) {
    // Reporting a failure must never fail in turn.
  }
}

namespace detalhe {

std::unique_ptr<Rota> rotaPainel(QWidget* conteudo, const OpcoesAbrirPainel& opcoes) {
  auto* painel = new PainelVorane(conteudo, {.recuo = {16, 10, 16, 14},
                                             .cor = QColor::fromRgba(tema::cores::superficie),
                                             .borda = tema::cor(tema::cores::acento, 0.6),
                                             .chanfro = 12,
                                             .opacidade = 0.97});
  // The same limit is handed to `posicoes::centro` below, so the panel's own maximum and its
  // placement agree.
  painel->setMaximumWidth(opcoes.largura);
  const QColor barreira = tema::cor(tema::cores::preto, qRound(255 * 0.62) / 255.0);
  auto rota = std::make_unique<RotaPopup>(painel, OpcoesPopup{.barreira = barreira,
                                                              .dispensavel = opcoes.fechavel,
                                                              .transicao = Transicao::painel(),
                                                              .posicionar = posicoes::centro(12, opcoes.largura, 0.94)});
  rota->setAccessibleName(Textos::de(static_cast<QWidget*>(nullptr)).t(QStringLiteral("fechar")));
  return rota;
}

void fecharPainel(const QPointer<Rota>& rota, std::any valor) {
  // `fechar` on the navigator names no route, so these checks make sure that the current one is
  // this panel's. A late or repeated call, such as a second tap on a button, then closes nothing
  // that lies beneath it.
  if (!rota || !rota->ativa() || !rota->ehAtual()) return;
  if (Navegador* nav = rota->navegador()) nav->fechar(std::move(valor));
}

}  // namespace detalhe

// Opens a panel with a question and two buttons and resumes once it closes. The strings are taken
// by value because a coroutine can outlive its caller's arguments; the texts are read from
// `contexto` before the wait, not after it.
QCoro::Task<bool> confirmar(QWidget* contexto, QString texto, QString titulo, OpcoesConfirmar opcoes) {
  const Textos tx = Textos::de(contexto);
  const QString rotuloSim = opcoes.sim.isEmpty() ? tx.t(QStringLiteral("confirmar")) : opcoes.sim;
  const QString rotuloNao = tx.t(QStringLiteral("cancelar"));
  const EstiloBotao estiloSim = opcoes.perigo ? EstiloBotao::perigo : EstiloBotao::primario;
  // Builds the content when given `fechar`, which each button calls with its answer. It captures
  // by copy, so it does not depend on the coroutine's locals.
  std::function<QWidget*(std::function<void(bool)>)> construtor = [=](std::function<void(bool)> fechar) -> QWidget* {
    auto* coluna = new QWidget;
    auto* l = new QVBoxLayout(coluna);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(new CabecalhoPainel(titulo));
    auto* pergunta = new TextoVorane(texto, tema::corpoEstilo(15));
    // As tall as the question when the screen has room; shorter, it scrolls.
    l->addWidget(new RolagemVorane(pergunta), 1);
    l->addSpacing(14);
    auto* linha = new QHBoxLayout;
    linha->setSpacing(10);
    linha->addStretch(1);
    linha->addWidget(new BotaoVorane({.rotulo = rotuloNao, .aoTocar = [fechar] { fechar(false); }, .estilo = EstiloBotao::secundario}));
    linha->addWidget(new BotaoVorane({.rotulo = rotuloSim, .aoTocar = [fechar] { fechar(true); }, .estilo = estiloSim}));
    l->addLayout(linha);
    return coluna;
  };
  OpcoesAbrirPainel o{.fechavel = true, .largura = 460};
  const std::optional<bool> r = co_await abrirPainel<bool>(contexto, construtor, o);
  // A panel closed without an answer gives no value, which counts as "no"; only the confirming
  // button yields true.
  co_return r.value_or(false);
}

std::unique_ptr<RotaPagina> rota(QWidget* tela, OpcoesRota opcoes) {
  return std::make_unique<RotaPagina>(tela, OpcoesPagina{.transicao = opcoes.animar ? Transicao::pagina() : Transicao::nenhuma(),
                                                         .dialogoTelaCheia = opcoes.fullscreenDialog});
}

}  // namespace componentes

// ---- Headers and states ----

CabecalhoPainel::CabecalhoPainel(QString titulo, QWidget* icone, QWidget* pai) : QWidget(pai) {
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 8);
  l->setSpacing(0);
  if (icone) {
    l->addWidget(icone, 0, Qt::AlignVCenter);
    l->addSpacing(10);
  }
  _titulo = new TextoVorane(titulo.toUpper(), tema::tituloEstilo(20, {.cor = QColor::fromRgba(tema::cores::acento)}));
  _titulo->definirMaxLinhas(2);
  l->addWidget(_titulo, 1, Qt::AlignVCenter);
  // The tap callback holds a guarded pointer, so a tap handled after the header is gone does
  // nothing.
  QPointer<CabecalhoPainel> eu(this);
  _fechar = new IconeToque(Gx::fechar, {.aoTocar = [eu] {
                                          if (!eu) return;
                                          // The navigator is looked up at the tap, not in the
                                          // constructor: a header is often built without a parent,
                                          // as in `confirmar`, and is not inside a route yet.
                                          Navegador* nav = Navegador::de(eu);
                                          if (nav && nav->podeFechar()) nav->talvezFechar();
                                        },
                                        .rotulo = Textos::de(this).t(QStringLiteral("fechar")),
                                        .cor = QColor::fromRgba(tema::cores::textoApagado),
                                        .tamanho = 22});
  l->addWidget(_fechar, 0, Qt::AlignVCenter);
}

TituloSecao::TituloSecao(QString titulo, IconeToque* acao, QWidget* pai) : QWidget(pai) {
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(12, 4, 0, 6);  // the accent bar (4) and its gap (8) are painted
  l->setSpacing(0);
  _titulo = new TextoVorane(titulo.toUpper(), tema::tituloEstilo(16, {.cor = QColor::fromRgba(tema::cores::textoClaro)}));
  _titulo->definirMaxLinhas(1);
  l->addWidget(_titulo, 1, Qt::AlignVCenter);
  if (acao) l->addWidget(acao, 0, Qt::AlignVCenter);
}

void TituloSecao::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect t = _titulo->geometry();
  // The bar is 16 high and centred on the title wherever the layout puts it. `QRect::center` gives
  // a whole pixel, and the added half reaches the middle of that pixel.
  p.fillRect(QRectF(0, t.center().y() - 8 + 0.5, 4, 16), QColor::fromRgba(tema::cores::acento));
}

EstadoVazio::EstadoVazio(QString texto, Gx icone, BotaoVorane* botao, QWidget* pai)
    : QWidget(pai), _texto(std::move(texto)), _icone(icone), _botao(botao) {
  auto* coluna = new QWidget;
  auto* c = new QVBoxLayout(coluna);
  c->setContentsMargins(16, 16, 16, 16);
  c->setSpacing(0);
  // This stretch and the one at the end centre the content in a tall area; in a short one both
  // collapse and the surrounding scroll area takes over.
  c->addStretch(1);
  c->addWidget(icones::iconeDe(icone, QColor::fromRgba(tema::cores::textoApagado), 40), 0, Qt::AlignHCenter);
  c->addSpacing(8);
  auto* t = new TextoVorane(_texto, tema::corpoEstilo(15, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  // Kept so that `trocarTexto` can change the sentence without building the view again.
  _rotulo = t;
  t->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  t->setMaximumWidth(420);
  c->addWidget(t, 0, Qt::AlignHCenter);
  if (_botao) {
    c->addSpacing(12);
    c->addWidget(_botao, 0, Qt::AlignHCenter);
  }
  c->addStretch(1);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(componentes::rolagemSimples(coluna));
}

namespace {

// The texts of a widget made with this parent: a widget without one has the default locale.
Textos textosDoLugar(const QWidget* pai) { return pai ? Textos::de(pai) : Textos::de(QLocale()); }

}  // namespace

// Status 0 is treated as having no connection and gets its own text and glyph; any other `ApiErro`
// is described by its code. Null and foreign exceptions give the generic message.
EstadoErro::Mensagem EstadoErro::mensagem(const Textos& tx, std::exception_ptr erro) {
  try {
    if (erro) std::rethrow_exception(erro);
  } catch (const ApiErro& e) {
    if (e.status == 0) return {tx.t(QStringLiteral("sem_rede_texto")), Gx::servidor};
    return {tx.erro(e.codigo), Gx::info};
  } catch (...) {
  }
  return {tx.erro(QStringLiteral("generico")), Gx::info};
}

void EstadoVazio::trocarTexto(QString texto) {
  _texto = std::move(texto);
  if (_rotulo) _rotulo->definirTexto(_texto);
}

// The message is worked out first for the other constructor; the exception is then kept so that
// `changeEvent` can word it again in another language.
EstadoErro::EstadoErro(std::exception_ptr erro, std::function<void()> aoTentar, QWidget* pai)
    : EstadoErro(mensagem(textosDoLugar(pai), erro), std::move(aoTentar), pai) {
  _erro = std::move(erro);
}

// Words the sentence and the button again in the new language. The glyph stays, since it depends
// on the error and not on the language.
void EstadoErro::changeEvent(QEvent* e) {
  EstadoVazio::changeEvent(e);
  if (e->type() != QEvent::LocaleChange) return;
  const Textos tx = Textos::de(this);
  trocarTexto(mensagem(tx, _erro).texto);
  if (BotaoVorane* b = botao()) {
    // Changing a copy of the button's current params keeps its callback and style; only the label
    // differs.
    ParamsBotao p = b->params();
    p.rotulo = tx.t(QStringLiteral("tentar_de_novo"));
    b->definir(std::move(p));
  }
}

// The button is made before the base class exists, so its label takes the language from `pai` and
// not from this widget.
EstadoErro::EstadoErro(Mensagem m, std::function<void()> aoTentar, QWidget* pai)
    : EstadoVazio(m.texto, m.glifo,
                  new BotaoVorane({.rotulo = textosDoLugar(pai).t(QStringLiteral("tentar_de_novo")),
                                   .aoTocar = std::move(aoTentar),
                                   .estilo = EstiloBotao::secundario}),
                  pai) {}

// ---- CarregaApi ----

CarregaApi::CarregaApi(ParamsCarregaApi params, QWidget* pai) : QWidget(pai), _params(std::move(params)) {
  _layout = new QVBoxLayout(this);
  _layout->setContentsMargins(0, 0, 0, 0);
  _local = locale().name();
  _pai = parentWidget();
  // With neither data nor error yet, this puts the spinner in place before the first load begins.
  mostrar();
  (void)recarregar();
}

// Loads again and shows the outcome. Calls may overlap: each takes a number, and only the latest
// may change the view. If load 1 is still waiting when load 2 starts, `_pedido` is 2, so the
// answer of load 1 is dropped whenever it arrives.
QCoro::Task<> CarregaApi::recarregar() {
  QPointer<CarregaApi> vivo(this);
  const std::uint64_t numero = ++_pedido;
  // Copied into the coroutine, so that the function outlives the element if that is destroyed
  // during the wait. After the `co_await`, members are reached only through `vivo`.
  const auto carregar = _params.carregar;
  std::optional<Json> dados;
  std::exception_ptr erro;
  try {
    if (!carregar) throw std::runtime_error("CarregaApi sem carregar");
    dados = co_await carregar();
  } catch (...) {
    erro = std::current_exception();
  }
  // Dropped when the element is gone or a newer load started meanwhile.
  if (!vivo || numero != vivo->_pedido) co_return;
  // A failure leaves earlier data in place. `mostrar` prefers data to an error, so a failed
  // refresh keeps the old content on screen, and the error view appears only when nothing was ever
  // loaded.
  if (dados) {
    vivo->_dados = std::move(dados);
    vivo->_erro = nullptr;
  } else {
    vivo->_erro = erro;
  }
  vivo->mostrar();
}

// Builds the view for the current state, data first, then error, then spinner, and puts it in
// place of the former one. The content is built anew on each call, so any state inside the old
// view is lost.
void CarregaApi::mostrar() {
  QWidget* nova = nullptr;
  if (_dados) {
    QPointer<CarregaApi> eu(this);
    nova = _params.construir ? _params.construir(this, *_dados, [eu] {
      if (eu) (void)eu->recarregar();
    })
                             : new QWidget;
  } else if (_erro) {
    QPointer<CarregaApi> eu(this);
    nova = new EstadoErro(_erro, [eu] {
      if (!eu) return;
      // Clearing the error first makes `mostrar` fall through to the spinner while the new attempt
      // runs.
      eu->_erro = nullptr;
      eu->mostrar();
      (void)eu->recarregar();
    }, this);
  } else {
    nova = new Carregando({.tamanho = 40});
  }
  if (_vista) {
    _layout->removeWidget(_vista);
    _vista->hide();
    // Deletion is deferred because this can run inside a callback of the old view: the retry
    // button that was tapped is one of its children.
    _vista->deleteLater();
  }
  _vista = nova;
  _layout->addWidget(_vista);
  _vista->show();
  emit mudou();
}

void CarregaApi::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::LocaleChange) return;
  const QString agora = locale().name();
  // Put into a (new) parent, the element takes that parent's locale: its first locale there,
  // which is only recorded. A change seen under the same parent fetches again.
  const bool novoPai = parentWidget() != _pai;
  // Recorded before the early return, so that a move to a parent with the same locale is noted
  // too; a later change there is then seen as a change and fetches again.
  _pai = parentWidget();
  if (agora == _local) return;
  _local = agora;
  if (!novoPai) (void)recarregar();
}

// ---- Display components ----

Selo::Selo(int contagem, QWidget* pai) : QWidget(pai), _contagem(contagem) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Takes its size at once, so that a parent without a layout can place it by its width, as
  // `BotaoIcone` does.
  resize(sizeHint());
}

// Empty for zero or less; 99 stays "99", and 100 or more becomes "99+", which bounds the width of
// the badge.
QString Selo::texto(int contagem) {
  if (contagem <= 0) return {};
  if (contagem >= 100) return QStringLiteral("99+");
  return QString::number(contagem);
}

namespace {
tema::EstiloTexto estiloSelo() {
  auto e = tema::corpoEstilo(10.5, {.altura = 1.1, .cor = Qt::white, .peso = 800});
  return e;
}
}  // namespace

QSize Selo::sizeHint() const {
  // Four pixels of room on each side of the digits, but never narrower than the height of 18, so
  // one digit gives a circle and more digits a pill.
  const double w = tema::larguraTexto(estiloSelo(), texto(_contagem)) + 8;
  return {static_cast<int>(std::ceil(std::max(18.0, w))), 18};
}

void Selo::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half the width of the 1.5 pen, so that the ring is not cut at the widget's edge.
  const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
  p.setPen(QPen(QColor::fromRgba(tema::cores::fundo), 1.5));
  p.setBrush(QColor::fromRgba(tema::cores::rosa));
  p.drawRoundedRect(r, 9, 9);
  const auto e = estiloSelo();
  p.setFont(e.fonte);
  p.setPen(e.cor);
  p.drawText(rect(), Qt::AlignCenter, texto(_contagem));
}

namespace {
// One tab: its plate, label and counter.
class Aba : public ToqueVorane {
public:
  Aba(QString rotulo, bool selecionada, int selo, std::function<void()> aoTocar) : ToqueVorane(nullptr, {}, nullptr) {
    auto* conteudo = new QWidget;
    auto* l = new QHBoxLayout(conteudo);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    tema::EstiloTexto e = tema::corpoEstilo(12, {.altura = 1.12,
                                                 .cor = tema::cor(selecionada ? tema::cores::branco : tema::cores::textoApagado),
                                                 .peso = 700});
    e.fonte.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    auto* texto = new TextoVorane(rotulo.toUpper(), e);
    texto->definirMaxLinhas(1);
    l->addWidget(texto, 0, Qt::AlignVCenter);
    if (selo > 0) l->addWidget(new Selo(selo), 0, Qt::AlignVCenter);
    // As tall as a tab with a counter pill, so that the tabs of a strip line up, labels centred.
    conteudo->setMinimumHeight(Selo(1).sizeHint().height());
    auto* placa = new PainelVorane(conteudo, {.recuo = {12, 5, 12, 5},
                                               .cor = QColor::fromRgba(selecionada ? tema::cores::acentoEscuro : tema::cores::superficie),
                                               .borda = QColor::fromRgba(selecionada ? tema::cores::acento : tema::cores::borda),
                                               .chanfro = 6,
                                               .opacidade = 0.88});
    // The plate ignores the mouse, so taps reach the tab that contains it.
    placa->setAttribute(Qt::WA_TransparentForMouseEvents);
    ToqueVorane::definir({.aoTocar = std::move(aoTocar), .rotulo = rotulo, .selecionado = selecionada, .tamanhoMinimo = 44});
    // The tap target already has its layout: the plate goes in as its child.
    definirFilho(placa);
  }
};
}  // namespace

Abas::Abas(ParamsAbas params, QWidget* pai) : QWidget(pai), _params(std::move(params)) {
  _fileira = new QWidget;
  auto* l = new QHBoxLayout(_fileira);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(6);
  for (int i = 0; i < static_cast<int>(_params.rotulos.size()); ++i) {
    // `selos` maps a tab's index to its counter and may leave tabs out; a missing entry counts as
    // 0 and shows no badge.
    const auto it = _params.selos.find(i);
    const int selo = it == _params.selos.end() ? 0 : it->second;
    auto aoEscolher = _params.aoEscolher;
    // The callback and the index are captured by value, so each tab reports its own position.
    auto* aba = new Aba(_params.rotulos[static_cast<std::size_t>(i)], i == _params.atual, selo, [aoEscolher, i] {
      if (aoEscolher) aoEscolher(i);
    });
    // A tab is never narrower than its label: a short strip scrolls instead of cutting labels.
    // (The tap target's own minimum, 44 square, would otherwise let the row squeeze it.)
    aba->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    aba->setMinimumWidth(std::max(aba->minimumWidth(), aba->sizeHint().width()));
    // Lets `eventFilter` see the focus arrive at a tab and scroll it into view.
    aba->installEventFilter(this);
    _abas.push_back(aba);
    l->addWidget(aba);
  }
  l->addStretch(1);
  _area = componentes::rolagemSimples(_fileira, Qt::Horizontal);
  _area->setMinimumHeight(_fileira->sizeHint().height());
  _area->viewport()->installEventFilter(this);
  _area->horizontalScrollBar()->installEventFilter(this);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(_area);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The width at which no tab is cut: the tabs plus the gaps of 6 between them, the same as the
// row's spacing. Tabs of 50, 60 and 70 give 180 + 12 = 192; no tabs give 0.
int Abas::larguraNatural() const {
  int w = 0;
  for (const ToqueVorane* aba : _abas) w += aba->sizeHint().width();
  if (!_abas.empty()) w += 6 * (static_cast<int>(_abas.size()) - 1);
  return w;
}

// Scrolls only when the selected tab is partly outside the view, so a strip that already shows it
// does not move. An index outside the tabs is ignored.
void Abas::mostrarSelecionada() {
  if (_params.atual < 0 || _params.atual >= static_cast<int>(_abas.size())) return;
  QWidget* aba = _abas[static_cast<std::size_t>(_params.atual)];
  const QRect r(aba->mapTo(_fileira, QPoint(0, 0)), aba->size());
  const int x = _area->horizontalScrollBar()->value();
  // `QRect::right` is the last pixel inside the tab, hence the `>=`: in a view 300 wide at offset
  // 0, a tab ending at pixel 299 fits and one ending at 300 does not.
  if (r.left() < x || r.right() >= x + _area->viewport()->width()) _area->ensureWidgetVisible(aba, 24, 0);
}

bool Abas::eventFilter(QObject* o, QEvent* e) {
  QScrollBar* barra = _area ? _area->horizontalScrollBar() : nullptr;
  // The tabs are filtered before the scroll area is created, so events can arrive while there is
  // no bar yet.
  if (!barra) return QWidget::eventFilter(o, e);
  if (o == barra && (e->type() == QEvent::Show || e->type() == QEvent::Hide)) {
    // The bar takes its height under the tabs only while the strip scrolls.
    const int h = _fileira->sizeHint().height() + (e->type() == QEvent::Show ? barra->sizeHint().height() : 0);
    _area->setMinimumHeight(h);
  } else if (o == _area->viewport() && e->type() == QEvent::Resize) {
    mostrarSelecionada();
  } else if (o == _area->viewport() && e->type() == QEvent::Wheel) {
    // The ordinary wheel turns the strip sideways; a strip that fits lets the page have it.
    auto* roda = static_cast<QWheelEvent*>(e);
    const QPoint d = roda->angleDelta();
    if (barra->maximum() > 0 && d.y() != 0 && d.x() == 0) {
      // A notch is 120 units and moves three single steps: with a step of 20 that is 60 pixels, to
      // the left when the wheel goes up. Multiplying before dividing keeps small deltas: 15 units
      // still move 7 pixels.
      barra->setValue(barra->value() - d.y() * 3 * barra->singleStep() / 120);
      return true;
    }
  } else if (e->type() == QEvent::FocusIn) {
    // The parent check leaves out the bar and the viewport, which share this filter. Moving
    // through the tabs by keyboard keeps the focused one visible, with a margin of 24.
    if (auto* aba = qobject_cast<QWidget*>(o); aba && aba->parentWidget() == _fileira) _area->ensureWidgetVisible(aba, 24, 0);
  }
  return QWidget::eventFilter(o, e);
}

BotaoIcone::BotaoIcone(ParamsBotaoIcone params, QWidget* pai) : ControleVorane(pai), _params(std::move(params)) {
  setToolTip(_params.rotulo);
  setFixedSize(sizeHint());
  if (_params.contagem > 0) {
    _selo = new Selo(_params.contagem, this);
    _selo->move(width() - _selo->width() + 4, -4);
  }
  atualizarAtivo();
}

// Adds the exact count after the label, as in "label (150)", where the badge would show only
// "99+".
QString BotaoIcone::nomeAcessivel() const {
  if (_params.contagem < 1) return _params.rotulo;
  return _params.rotulo + QStringLiteral(" (") + QString::number(_params.contagem) + QLatin1Char(')');
}

QSize BotaoIcone::sizeHint() const {
  const int lado = static_cast<int>(std::ceil(_params.tamanho));
  return {lado, lado};
}

void BotaoIcone::acao() {
  if (_params.aoTocar) _params.aoTocar();
}

void BotaoIcone::resizeEvent(QResizeEvent*) {
  if (_selo) _selo->move(width() - _selo->width(), 0);
}

void BotaoIcone::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
  p.setPen(QPen(tema::cor(tema::cores::ouro, 0.45), 1));
  p.setBrush(tema::cor(tema::cores::painelEscuro, 0.8));
  p.drawEllipse(r);
  // The glyph takes 54 % of the button's size, about 26 of 48, centred in the circle.
  const double g = 0.54 * _params.tamanho;
  const QPointF c = QRectF(rect()).center();
  icones::desenhar(p, _params.icone, QRectF(c.x() - g / 2, c.y() - g / 2, g, g), _params.cor);
  if (focoDeTeclado()) {
    // The focus outline follows the painted circle and not the square widget.
    QPainterPath forma;
    forma.addEllipse(r);
    desenharFoco(p, forma);
  }
}

namespace {

// Calls `aoEvento` with each event of the object it filters (and lets the event go on).
class FiltroLinguaChip final : public QObject {
public:
  // `dono` is only the owner that deletes the filter; installing it on an object is a separate
  // step.
  FiltroLinguaChip(QObject* dono, std::function<void(QEvent*)> aoEvento) : QObject(dono), _aoEvento(std::move(aoEvento)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    _aoEvento(e);
    // Returning false lets the watched object handle the event as usual.
    return false;
  }

private:
  std::function<void(QEvent*)> _aoEvento;
};

}  // namespace

ChipMoeda::ChipMoeda(ParamsChipMoeda params, QWidget* pai) : ControleVorane(pai), _params(std::move(params)) {
  const bool p = prismas();
  auto* conteudo = new QWidget;
  auto* l = new QHBoxLayout(conteudo);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  l->addWidget(new IconeMoeda(_params.moeda, 20), 0, Qt::AlignVCenter);
  l->addSpacing(6);
  _valor = new TextoVorane(Textos::de(this).n(_params.valor),
                           tema::tituloEstilo(17, {.cor = tema::cor(p ? tema::cores::roxoClaro : tema::cores::cianoClaro),
                                                   .espaco = 0.4}));
  _valor->definirMaxLinhas(1);
  l->addWidget(_valor, 0, Qt::AlignVCenter);
  // The plus sign appears only when a tap leads somewhere; without a callback the chip just shows
  // the amount.
  if (_params.aoTocar) {
    l->addSpacing(4);
    auto* mais = new PainelVorane(icones::iconeDe(Gx::mais, Qt::white, 13),
                                  {.recuo = {2, 2, 2, 2},  // the 13 glyph inset in the 18 square
                                   .cor = QColor::fromRgba(p ? tema::cores::roxo : tema::cores::acentoEscuro),
                                   .borda = Qt::transparent,
                                   .chanfro = 3,
                                   .opacidade = 1.0});
    mais->setFixedSize(18, 18);
    _mais = mais;
    l->addWidget(mais, 0, Qt::AlignVCenter);
  }
  auto* placa = new PainelVorane(conteudo, {.recuo = {6, 4, 4, 4},
                                             .cor = QColor::fromRgba(tema::cores::superficie),
                                             .borda = QColor::fromRgba(tema::cores::borda),
                                             .chanfro = 8,
                                             .opacidade = 0.78});
  // The plate covers the chip, so it has to let the mouse through for the chip itself to be
  // tapped.
  placa->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(placa, 0, Qt::AlignVCenter);
  setMinimumHeight(48);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  atualizarAtivo();
  // The amount is written in the numbers of the language of the place the chip is put in (made
  // before it has a parent, the chip starts in the default language's).
  auto* lingua = new FiltroLinguaChip(this, [this](QEvent* e) {
    if (e->type() != QEvent::LocaleChange || !_valor) return;
    const QString texto = Textos::de(this).n(_params.valor);
    // When both languages write the number alike, the layout is left alone.
    if (texto == _valor->texto()) return;
    _valor->definirTexto(texto);
    updateGeometry();
  });
  installEventFilter(lingua);
}

// Screen readers hear a button only while the chip can be activated; otherwise it is read as plain
// text.
QAccessible::Role ChipMoeda::papelAcessivel() const { return ativo() ? QAccessible::Button : QAccessible::StaticText; }

QString ChipMoeda::nomeAcessivel() const {
  const Textos tx = Textos::de(this);
  return tx.t(prismas() ? QStringLiteral("m_prismas") : QStringLiteral("m_lumens")) + QStringLiteral(": ") + tx.n(_params.valor);
}

// Formats the amount for the current language and asks for a new layout, since more digits need
// more width.
void ChipMoeda::definirValor(int valor) {
  if (valor == _params.valor) return;
  _params.valor = valor;
  _valor->definirTexto(Textos::de(this).n(valor));
  updateGeometry();
}

void ChipMoeda::acao() {
  if (_params.aoTocar) _params.aoTocar();
}

BarraProgresso::BarraProgresso(ParamsBarra params, QWidget* pai) : QWidget(pai), _params(std::move(params)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(static_cast<int>(std::ceil(_params.altura)));
}

void BarraProgresso::definirValor(double valor) {
  if (valor == _params.valor) return;
  _params.valor = valor;
  update();
}

double BarraProgresso::fracao(double valor) { return std::isnan(valor) ? 0.0 : std::clamp(valor, 0.0, 1.0); }

QSize BarraProgresso::sizeHint() const { return {120, static_cast<int>(std::ceil(_params.altura))}; }

void BarraProgresso::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The clip gives the track and the filled part the same chamfered outline, so neither needs a
  // path of its own.
  p.setClipPath(RecorteChanfro::caminho(QSizeF(size()), 0.5));
  p.fillRect(rect(), _params.fundo);
  const double w = width() * fracao(_params.valor);
  if (w <= 0) return;
  // The gradient spans the filled part and not the whole bar: at 0.25 of a width of 200 it runs
  // over 50 pixels, so the full colour is reached at the tip at any value.
  QLinearGradient g(0, 0, w, 0);
  g.setColorAt(0, tema::misturar(_params.cor, Qt::white, 0.3));
  g.setColorAt(1, _params.cor);
  p.fillRect(QRectF(0, 0, w, height()), g);
}
