/*
 * Photographs the app's widget tree into an image of bounded size and lets the player black out
 * parts of it before it becomes an attachment. Covers are kept normalised to 0..1, so the same
 * rectangles serve the scaled preview and the full-size picture. Gestures on the surface feed
 * iniciarArrasto, moverArrasto and terminarArrasto; anexar then burns the covers into a copy,
 * encodes it and hands it to the closing callback. revisarCaptura puts this review in a popup
 * route and waits for its result. A session that turns invalid replaces the review with a notice
 * and a close link.
 */
#include "tavrel/telas/captura.hpp"

#include "ui/kit/navegador.hpp"
#include "ui/kit/tavrel.hpp"
#include "ui/kit/tema.hpp"

#include <QBuffer>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// ---- The boundary ----

TavrelCaptura::TavrelCaptura(QWidget* filho, QWidget* pai) : QWidget(pai), _filho(filho ? filho : new QWidget) {
  setObjectName(QStringLiteral("tavrel:captura"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(_filho);
  // The latest instance built takes over the shared pointer, so an older boundary that is still
  // alive is no longer photographed.
  _limite = this;
}

TavrelCaptura::~TavrelCaptura() {
  // A newer boundary may have replaced this one already; clearing the pointer without the test
  // would leave capturar without a target.
  if (_limite == this) _limite = nullptr;
}

TavrelCaptura* TavrelCaptura::limite() { return _limite.data(); }

double TavrelCaptura::razao(QSizeF logico) {
  const double maior = std::max(logico.width(), logico.height());
  if (!(maior > 0)) return 1.0;
  // A 3840 x 2160 window gives 1920 / 3840 = 0.5 and a picture of 1920 x 1080. For 1280 x 720 the
  // quotient is 1.5 and the clamp keeps 1.0, so nothing is enlarged.
  return std::clamp(ladoMaximo / maior, 0.01, 1.0);
}

std::optional<QImage> TavrelCaptura::capturar() {
  TavrelCaptura* alvo = limite();
  // Not laid out: hidden, or never given a size.
  if (!alvo || !alvo->isVisible() || alvo->width() <= 0 || alvo->height() <= 0) return std::nullopt;
  const QSize logico = alvo->size();
  const double r = razao(QSizeF(logico));
  // Each side keeps at least one pixel: a 4000 x 1 strip has ratio 0.48, its height would round to
  // 0, and a QImage with a zero side is null.
  const QSize pixels(std::max(1, static_cast<int>(std::lround(logico.width() * r))),
                     std::max(1, static_cast<int>(std::lround(logico.height() * r))));
  QImage imagem(pixels, QImage::Format_ARGB32_Premultiplied);
  if (imagem.isNull()) return std::nullopt;
  // A new QImage has uninitialised pixels, so whatever the widgets leave unpainted has to get a
  // defined colour first.
  imagem.fill(Qt::black);
  {
    // The inner scope ends the painter before the image is returned; a QImage should not be handed
    // on while a painter is still active on it.
    QPainter p(&imagem);
    if (!p.isActive()) return std::nullopt;
    p.scale(r, r);
    alvo->render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  }
  return imagem;
}

// ---- Burning the covers ----

QImage queimarCapas(const QImage& imagem, const std::vector<QRectF>& capas) {
  QImage copia(imagem.size(), QImage::Format_ARGB32_Premultiplied);
  if (copia.isNull()) return {};
  copia.fill(Qt::transparent);
  QPainter p(&copia);
  // Smoothed edges would mix the black with the picture along the border of a cover and let part
  // of the original show through.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.drawImage(QPoint(0, 0), imagem);
  const double w = imagem.width(), h = imagem.height();
  for (const QRectF& c : capas) {
    // Edges are rounded outwards, so a pixel touched by a cover is blackened whole. The corner
    // points of a QRect are inclusive, hence the -1: at width 1000, a cover from 0.1005 to 0.2004
    // spans 100.5 to 200.4 and fills columns 100 to 200.
    const QRect pixels(QPoint(static_cast<int>(std::floor(c.left() * w)), static_cast<int>(std::floor(c.top() * h))),
                       QPoint(static_cast<int>(std::ceil(c.right() * w)) - 1, static_cast<int>(std::ceil(c.bottom() * h)) - 1));
    // A click without movement can give an empty cover: at width 1000, left and right both 0.25
    // give columns 250 to 249, which is not valid and paints nothing.
    if (pixels.isValid()) p.fillRect(pixels, Qt::black);
  }
  return copia;
}

// ---- The review ----

namespace {

// The screenshot under the drawing gestures, at the picture's aspect ratio.
class Superficie final : public QWidget {
public:
  Superficie(RevisaoTavrel& revisao, const QImage& imagem) : _revisao(revisao), _imagem(imagem) {
    setObjectName(QStringLiteral("tavrel:revisao-superficie"));
    setCursor(Qt::CrossCursor);
    // As wide as the content; as high as the aspect ratio asks, less when the dialog is short.
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Maximum);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int largura) const override {
    if (_imagem.width() <= 0) return 0;
    // A 1920 x 1080 picture shown 540 wide needs 303.75 and gets a height of 304.
    return static_cast<int>(std::lround(largura * double(_imagem.height()) / _imagem.width()));
  }
  QSize sizeHint() const override { return {RevisaoTavrel::largura, heightForWidth(RevisaoTavrel::largura)}; }
  QSize minimumSizeHint() const override { return {80, 40}; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(rect()), _imagem);
    const double w = width(), h = height();
    // Covers are scaled by the widget's current size, so they stay over the same part of the
    // picture when the dialog is resized.
    auto pintar = [&](const QRectF& c) { p.fillRect(QRectF(c.left() * w, c.top() * h, c.width() * w, c.height() * h), Qt::black); };
    for (const QRectF& c : _revisao.capas()) pintar(c);
    if (auto a = _revisao.arrasto()) pintar(*a);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && !_revisao.ocupado()) _revisao.iniciarArrasto(e->position());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    // A move event reports no single button, so the held buttons are tested instead.
    if (e->buttons() & Qt::LeftButton) _revisao.moverArrasto(e->position());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) {
      // The release position is taken as the last point first, otherwise the cover would end at
      // the previous move event.
      _revisao.moverArrasto(e->position());
      _revisao.terminarArrasto();
    }
  }

private:
  RevisaoTavrel& _revisao;
  const QImage& _imagem;
};

}  // namespace

RevisaoTavrel::RevisaoTavrel(TavrelSessao& sessao, QImage imagem, TavrelTextos textos, Fechar fechar, QWidget* pai)
    : QWidget(pai), _sessao(&sessao), _imagem(std::move(imagem)), _textos(std::move(textos)), _fechar(std::move(fechar)) {
  setObjectName(QStringLiteral("tavrel:revisao"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Has to be known before the build, which chooses between the review and the notice by this
  // flag.
  _valida = _sessaoValida();
  _construir();
  connect(&sessao, &NotificadorBase::mudou, this, [this] { _aoMudarSessao(); });
  // The guard may be destroyed without turning invalid first. QPointer is already null when
  // destroyed is emitted, so _sessaoValida answers false in the handler.
  connect(&sessao, &QObject::destroyed, this, [this] { _aoMudarSessao(); });
}

void RevisaoTavrel::_aoMudarSessao() {
  // Both signals can arrive for one guard; only a real change of state rebuilds the panel.
  if (_valida == _sessaoValida()) return;
  _valida = _sessaoValida();
  _inicio.reset();
  _atual.reset();
  _construir();
}

RevisaoTavrel::~RevisaoTavrel() = default;

void RevisaoTavrel::_construir() {
  if (_painel) {
    // The old panel leaves the layout and is hidden now but deleted through the event loop, so a
    // rebuild reached from one of its own handlers does not destroy a widget still in use.
    layout()->removeWidget(_painel);
    _painel->deleteLater();
    _painel->hide();
  }
  // Both pointed into the old panel. The notice sets neither again, which is why the other methods
  // test them for null.
  _superficie = nullptr;
  _textoErro = nullptr;
  QPointer<RevisaoTavrel> vivo(this);
  auto fechar = [vivo](const std::optional<TavrelAnexo>& r) {
    if (vivo && vivo->_fechar) vivo->_fechar(r);
  };
  const auto estiloTexto = tema::corpoEstilo(13.5, {.cor = QColor::fromRgba(tema::cores::textoClaro)});
  if (!_valida) {
    auto* texto = new TextoVorane(_textos.t(QStringLiteral("conta_alterada")), estiloTexto);
    texto->setObjectName(QStringLiteral("tavrel:erro"));
    auto* link = new LinkTavrel(std::nullopt, _textos.t(QStringLiteral("fechar")), [fechar] { fechar(std::nullopt); });
    link->setObjectName(QStringLiteral("tavrel:revisao-fechar"));
    _painel = new PainelTavrel(std::nullopt, texto, {link});
  } else {
    auto* conteudo = new QWidget;
    conteudo->setFixedWidth(largura);
    auto* l = new QVBoxLayout(conteudo);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    l->addWidget(new TextoVorane(_textos.t(QStringLiteral("revisar")), estiloTexto));
    _textoErro = new TextoVorane(QString(), tema::corpoEstilo(13, {.cor = QColor::fromRgba(tema::cores::erro), .peso = 600}));
    _textoErro->setObjectName(QStringLiteral("tavrel:erro"));
    l->addWidget(_textoErro);
    _superficie = new Superficie(*this, _imagem);
    l->addWidget(_superficie);
    auto* limparLink = new LinkTavrel(std::nullopt, _textos.t(QStringLiteral("limpar")), [vivo] {
      if (vivo && !vivo->_ocupado) vivo->limpar();
    });
    limparLink->setObjectName(QStringLiteral("tavrel:limpar"));
    l->addWidget(limparLink, 0, Qt::AlignLeft);
    auto* cancelar = new LinkTavrel(std::nullopt, _textos.t(QStringLiteral("cancelar")), [vivo, fechar] {
      if (vivo && !vivo->_ocupado) fechar(std::nullopt);
    });
    cancelar->setObjectName(QStringLiteral("tavrel:cancelar"));
    auto* anexarBotao = new BotaoTavrel([vivo] {
      if (vivo && !vivo->_ocupado) vivo->anexar();
    }, _textos.t(QStringLiteral("anexar_print")));
    anexarBotao->setObjectName(QStringLiteral("tavrel:anexar-print"));
    _painel = new PainelTavrel(_textos.t(QStringLiteral("print")), conteudo, {cancelar, anexarBotao});
    _mostrarErro();
  }
  layout()->addWidget(_painel);
  updateGeometry();
}

void RevisaoTavrel::_mostrarErro() {
  if (!_textoErro) return;
  _textoErro->definirTexto(_erro.value_or(QString()));
  _textoErro->setVisible(_erro.has_value());
}

std::optional<QRectF> RevisaoTavrel::arrasto() const {
  if (!_inicio || !_atual) return std::nullopt;
  return normalizar(*_inicio, *_atual);
}

QRectF RevisaoTavrel::normalizar(QPointF a, QPointF b) const {
  // Without a surface, or with one of zero size, the divisor is 1 instead of 0. On a 540 x 304
  // surface, a drag from (270, 152) to (-20, 400) gives (0.5, 0.5) and (0, 1), so the cover runs
  // from (0, 0.5) to (0.5, 1).
  const double w = _superficie ? std::max(1, _superficie->width()) : 1;
  const double h = _superficie ? std::max(1, _superficie->height()) : 1;
  auto ponto = [&](QPointF p) { return QPointF(std::clamp(p.x() / w, 0.0, 1.0), std::clamp(p.y() / h, 0.0, 1.0)); };
  const QPointF na = ponto(a), nb = ponto(b);
  return QRectF(QPointF(std::min(na.x(), nb.x()), std::min(na.y(), nb.y())), QPointF(std::max(na.x(), nb.x()), std::max(na.y(), nb.y())));
}

void RevisaoTavrel::iniciarArrasto(QPointF ponto) {
  if (!_valida || _ocupado) return;
  _inicio = ponto;
  _atual = ponto;
  if (_superficie) _superficie->update();
}

void RevisaoTavrel::moverArrasto(QPointF ponto) {
  if (!_inicio) return;
  _atual = ponto;
  if (_superficie) _superficie->update();
}

void RevisaoTavrel::terminarArrasto() {
  if (auto a = arrasto()) _capas.push_back(*a);
  cancelarArrasto();
}

void RevisaoTavrel::cancelarArrasto() {
  _inicio.reset();
  _atual.reset();
  if (_superficie) _superficie->update();
}

void RevisaoTavrel::limpar() {
  _capas.clear();
  cancelarArrasto();
}

void RevisaoTavrel::anexar() {
  if (!_sessaoValida() || _ocupado) return;
  _ocupado = true;
  _erro.reset();
  _mostrarErro();
  // Every cover, the one still being dragged included, burned into a copy at the screenshot's
  // own size; only that copy is encoded.
  std::vector<QRectF> capas = _capas;
  if (auto a = arrasto()) capas.push_back(*a);
  QByteArray png;
  {
    QImage queimada = queimarCapas(_imagem, capas);
    if (!queimada.isNull()) {
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      if (!queimada.save(&buffer, "PNG")) png.clear();
    }
  }
  _ocupado = false;
  // The guard is asked again after the encoding; a picture finished for a session that has ended
  // is dropped without closing the dialog.
  if (!_sessaoValida()) return;
  // An empty array stands for a failed copy or a failed encoding. These two tests also meet the
  // size rules of the TavrelAnexo constructor, which would throw otherwise.
  if (png.isEmpty() || png.size() > TavrelAnexo::limite) {
    _erro = _textos.t(QStringLiteral("anexo_invalido"));
    _mostrarErro();
    return;
  }
  const std::optional<TavrelAnexo> anexo(std::in_place, std::move(png), QStringLiteral("image/png"), QStringLiteral("captura.png"));
  _fechar(anexo);
}

QCoro::Task<std::optional<TavrelAnexo>> revisarCaptura(QWidget* contexto, QImage imagem_, TavrelTextos textos_, TavrelSessao& sessao) {
  // Everything the caller gave is taken before the wait: the guard and the context only here.
  QImage imagem = std::move(imagem_);
  const TavrelTextos textos = std::move(textos_);
  Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
  if (!nav || imagem.isNull()) co_return std::nullopt;
  // The callback is created before the route it must close, so both share this holder, filled once
  // the route exists. Being a QPointer, it reads null after the route is destroyed.
  auto alvo = std::make_shared<QPointer<Rota>>();
  auto* revisao = new RevisaoTavrel(sessao, std::move(imagem), textos, [alvo](const std::optional<TavrelAnexo>& r) {
    Rota* rota = alvo->data();
    // A second click while the dialog is leaving, or with another route on top, must not close a
    // different route.
    if (!rota || !rota->ativa() || !rota->ehAtual()) return;
    if (Navegador* n = rota->navegador()) {
      if (r) n->fechar(std::any(*r));
      else n->fechar();
    }
  });
  const QColor barreira = tema::cor(tema::cores::preto, qRound(255 * 0.54) / 255.0);
  std::unique_ptr<Rota> rota = std::make_unique<RotaPopup>(revisao, OpcoesPopup{.nome = QStringLiteral("tavrel:revisao"),
                                                               .barreira = barreira,
                                                               .rotuloBarreira = textos.t(QStringLiteral("fechar")),
                                                               .posicionar = posicoes::centro(12, PainelTavrel::larguraMaxima,
                                                                                              PainelTavrel::fracaoAltura)});
  *alvo = rota.get();
  QCoro::Task<std::optional<TavrelAnexo>> empurrado = nav->empurrar<TavrelAnexo>(std::move(rota));
  std::optional<TavrelAnexo> resultado = co_await std::move(empurrado);
  co_return resultado;
}
