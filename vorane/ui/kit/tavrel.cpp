/*
 * Assembles tappable rows, links and buttons, a dialog frame and a busy bar out of the kit's base
 * widgets and the `tema` colours. The tappable elements with text hand their action and label to
 * `ToqueVorane` first, then build their content from the stored members and pass it to `encher`.
 * The frame stacks title, content and actions in one column and paints its own outline. The busy
 * bar is driven by show and hide events, and its painting follows the state of its animation.
 */
#include "ui/kit/tavrel.hpp"

#include "ui/kit/animacoes.hpp"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Makes the content of a tap target fill it instead of sitting in its centre.
void encher(ToqueVorane* toque, QWidget* filho) {
  // The child must be in the layout before its alignment is cleared, because `setAlignment` acts
  // only on a widget the layout already holds.
  toque->definirFilho(filho);
  toque->layout()->setAlignment(filho, {});
}

}  // namespace

// ---- GlifoTavrel ----

GlifoTavrel::GlifoTavrel(Gx glifo, double tamanho, QWidget* pai)
    : IconeVorane({.glifo = glifo, .tamanho = tamanho, .cor = tema::cor(tema::cores::textoClaro)}, pai) {}

// ---- EsperaTavrel ----

EsperaTavrel::EsperaTavrel(QWidget* pai) : QWidget(pai) {
  setFixedHeight(3);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  _laco.setStartValue(0.0);
  _laco.setEndValue(1.0);
  _laco.setDuration(1200);
  // -1 repeats without end, so only `hideEvent` stops the loop.
  _laco.setLoopCount(-1);
  connect(&_laco, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void EsperaTavrel::showEvent(QShowEvent*) {
  // With animations off the loop stays stopped, which `paintEvent` shows as a solid bar instead of
  // a moving segment.
  if (!animacoes::desligadas()) _laco.start();
}

void EsperaTavrel::hideEvent(QHideEvent*) { _laco.stop(); }

void EsperaTavrel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRectF r(rect());
  if (_laco.state() != QAbstractAnimation::Running) {
    p.fillRect(r, tema::cor(tema::cores::acento));
    return;
  }
  // A segment of a third of the width runs across a faint track.
  p.fillRect(r, tema::cor(tema::cores::acento, 0.25));
  const double v = _laco.currentValue().toDouble();
  const double largura = r.width() / 3;
  // The segment starts just outside the left edge and ends just outside the right one, so the jump
  // back is not seen. At width 120 it is 40 wide: x is -40 at v = 0, 40 at v = 0.5 and 120 at v =
  // 1.
  p.fillRect(QRectF(-largura + v * (r.width() + largura), 0, largura, r.height()), tema::cor(tema::cores::acento));
}

// ---- PainelTavrel ----

PainelTavrel::PainelTavrel(std::optional<QString> titulo, QWidget* conteudo, std::vector<QWidget*> acoes, QWidget* pai)
    : QWidget(pai), _conteudo(conteudo ? conteudo : new QWidget) {
  setMaximumWidth(larguraMaxima);
  auto* coluna = new QVBoxLayout(this);
  coluna->setContentsMargins(16, 16, 16, 16);
  coluna->setSpacing(0);
  // Without a title the gap below it is left out too, and `titulo()` stays nullptr.
  if (titulo) {
    _titulo = new TextoVorane(*titulo, tema::tituloEstilo(17, {.cor = tema::cor(tema::cores::textoClaro)}));
    _titulo->setObjectName(QStringLiteral("tavrel:painel-titulo"));
    coluna->addWidget(_titulo);
    coluna->addSpacing(10);
  }
  // Only the vertical policy changes: Preferred lets the content shrink below its size hint when
  // height is short. `_conteudo` is never null here, as an empty widget replaces a null argument.
  _conteudo->setSizePolicy(_conteudo->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
  coluna->addWidget(_conteudo, 1);
  if (!acoes.empty()) {
    coluna->addSpacing(10);
    auto* fim = new LayoutFimTavrel(8, 4);
    for (QWidget* a : acoes) fim->addWidget(a);
    coluna->addLayout(fim);
  }
}

void PainelTavrel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset keeps the 1-pixel stroke, centred on the path, wholly inside the widget.
  const QPainterPath forma = tema::caminhoBisel(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14);
  p.fillPath(forma, tema::cor(tema::cores::superficie));
  p.setPen(QPen(tema::cor(tema::cores::borda), 1));
  p.drawPath(forma);
}

// ---- LinhaTavrel ----

LinhaTavrel::LinhaTavrel(QString titulo, std::optional<QString> subtitulo, std::function<void()> aoTocar, QWidget* pai)
    : ToqueVorane(nullptr, {.aoTocar = std::move(aoTocar), .rotulo = subtitulo ? titulo + QLatin1Char('\n') + *subtitulo : titulo, .tamanhoMinimo = 44},
                  pai),
      _titulo(std::move(titulo)), _subtitulo(std::move(subtitulo)) {
  auto* coluna = new QWidget;
  auto* l = new QVBoxLayout(coluna);
  l->setContentsMargins(14, 10, 14, 10);
  l->setSpacing(4);
  // The text comes from the members because the parameters have been moved from. The base is
  // initialised before them, so its label could still read both strings.
  auto* t = new TextoVorane(_titulo, tema::corpoEstilo(14.5, {.cor = tema::cor(tema::cores::textoClaro), .peso = 650}));
  t->setObjectName(QStringLiteral("tavrel:linha-titulo"));
  l->addWidget(t);
  if (_subtitulo) {
    auto* s = new TextoVorane(*_subtitulo, tema::corpoEstilo(12.5, {.cor = tema::cor(tema::cores::textoApagado)}));
    s->setObjectName(QStringLiteral("tavrel:linha-subtitulo"));
    l->addWidget(s);
  }
  encher(this, coluna);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// ---- LinkTavrel ----

LinkTavrel::LinkTavrel(std::optional<Gx> glifo, QString texto, std::function<void()> aoTocar, QWidget* pai)
    : ToqueVorane(nullptr, {.aoTocar = std::move(aoTocar), .rotulo = texto, .tamanhoMinimo = 44}, pai), _texto(std::move(texto)), _glifo(glifo) {
  // `aoTocar` was moved into the base's parameters, so whether there is an action is asked there.
  const bool ligado = static_cast<bool>(params().aoTocar);
  const QColor cor = ligado ? tema::cor(tema::cores::acento) : tema::cor(tema::cores::textoApagado);
  auto* linha = new QWidget;
  auto* l = new QHBoxLayout(linha);
  l->setContentsMargins(10, 8, 10, 8);
  l->setSpacing(8);
  if (_glifo) {
    auto* g = new GlifoTavrel(*_glifo, 18);
    // `GlifoTavrel` starts in the light colour, so only a link without an action needs its glyph
    // recoloured.
    if (!ligado) g->definir({.glifo = *_glifo, .tamanho = 18, .cor = cor});
    l->addWidget(g, 0, Qt::AlignVCenter);
  }
  auto* t = new TextoVorane(_texto, tema::corpoEstilo(13.5, {.cor = cor, .peso = 700}));
  l->addWidget(t, 1, Qt::AlignVCenter);
  encher(this, linha);
}

// ---- BotaoTavrel ----

BotaoTavrel::BotaoTavrel(std::function<void()> aoTocar, QString texto, QWidget* pai)
    : ToqueVorane(nullptr, {.aoTocar = std::move(aoTocar), .rotulo = texto, .tamanhoMinimo = 44}, pai), _texto(std::move(texto)) {
  auto* rotulo = new TextoVorane(_texto, tema::corpoEstilo(14, {.cor = tema::cor(tema::cores::textoClaro), .peso = 700}));
  rotulo->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  auto* placa = new PainelVorane(rotulo, {.recuo = {12, 10, 12, 10},
                                          .cor = tema::cor(tema::cores::acentoEscuro),
                                          .borda = tema::cor(tema::cores::acento),
                                          .chanfro = 12,
                                          .opacidade = 0.88});
  if (!ativo()) {
    // The effect fades the plate together with its text, while the 0.88 above thins only the fill:
    // disabled, the fill ends near 0.88 × 0.45 ≈ 0.40.
    auto* efeito = new QGraphicsOpacityEffect(placa);
    efeito->setOpacity(opacidadeDesligado);
    placa->setGraphicsEffect(efeito);
  }
  encher(this, placa);
}

// ---- AcaoIconeTavrel ----

AcaoIconeTavrel::AcaoIconeTavrel(QString dica, std::function<void()> aoTocar, Gx glifo, QWidget* pai)
    : IconeToque(glifo, {.aoTocar = std::move(aoTocar), .rotulo = std::move(dica), .cor = tema::cor(tema::cores::textoApagado), .tamanho = 22}, pai) {}

void AcaoIconeTavrel::definirAcao(std::function<void()> aoTocar) {
  // `definir` takes the whole set of parameters, so the current ones are copied and only the
  // action replaced; glyph, tooltip, colour and size carry over.
  ParamsIconeToque p = paramsIcone();
  p.aoTocar = std::move(aoTocar);
  definir(std::move(p));
}

// ---- LayoutFimTavrel ----

LayoutFimTavrel::LayoutFimTavrel(int espacoH, int espacoV, QWidget* pai)
    : FluxoVorane({.espacoH = espacoH, .espacoV = espacoV, .alinhamento = Qt::AlignRight | Qt::AlignVCenter}, pai) {}
