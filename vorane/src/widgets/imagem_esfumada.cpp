/*
 * Loads encoded art, crops it to the widget's shape, fades its edges and brings it in with an
 * opacity animation. A show or resize event calls _pedir, which serves a cached picture or starts
 * _gerar; that coroutine reads the bytes, renders on a worker thread, fills the cache and ends in
 * _mostrar. _chaveAtual holds the latest request, so a rendering that finishes late for an older
 * size is cached but not shown.
 */
#include "src/widgets/imagem_esfumada.hpp"

#include "src/arte/arte.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/arte_elementos.hpp"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>
#include <QPainter>
#include <QResizeEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>

namespace {

// A decoded picture narrower or lower than this counts as missing art.
constexpr int kMinimoLado = 5;

// Works as a queue with the oldest entry in front. It has no lock, so code that runs on a worker,
// such as renderizar, must not touch it.
std::vector<std::pair<QString, QImage>>& cacheCompartilhado() {
  static std::vector<std::pair<QString, QImage>> c;
  return c;
}

// The dash keeps an absent fade distinct from every real pair in the key.
QString textoFaixa(const std::optional<FaixaEsfumada>& f) {
  if (!f) return QStringLiteral("-");
  return QString::number(f->first) + u',' + QString::number(f->second);
}

// Smoothstep: the slope is zero at both ends, so a fade starts and stops without a visible line.
// 0.25 gives 0.15625 and 0.5 gives 0.5.
float suave(double q) {
  q = std::clamp(q, 0.0, 1.0);
  return static_cast<float>(q * q * (3 - 2 * q));
}

}  // namespace

std::function<QCoro::Task<QByteArray>(QString)> ImagemEsfumada::lerAsset = [](QString caminho) {
  return ImagemArte::lerAsset(std::move(caminho));
};

// Chooses between fallback and art once, for the widget's whole life. Nothing is loaded here,
// since the size is known only when the widget is shown or resized.
ImagemEsfumada::ImagemEsfumada(const ParamsImagemEsfumada& params, QWidget* pai)
    : QWidget(pai), esfumado(params), _fade(this, "opacidade") {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  _fade.setDuration(fadeMs);
  _fade.setStartValue(0.0);
  _fade.setEndValue(1.0);
  if (esfumado.reserva) {
    esfumado.reserva->setParent(this);
    // The explicit hide keeps the fallback from appearing together with its parent when the art
    // exists.
    esfumado.reserva->hide();
  }
  _mostraReserva = esfumado.caminho.isEmpty() || !Arte::existe(esfumado.caminho);
  if (_mostraReserva && esfumado.reserva) esfumado.reserva->show();
}

ImagemEsfumada::~ImagemEsfumada() { *_vivo = false; }

void ImagemEsfumada::definirOpacidade(double o) {
  _opacidade = o;
  update();
}

const std::vector<std::pair<QString, QImage>>& ImagemEsfumada::cache() { return cacheCompartilhado(); }
void ImagemEsfumada::limparCache() { cacheCompartilhado().clear(); }

// Sizes are rounded to whole logical units, so widths of 299.8 and 300.2 share one rendering.
QString ImagemEsfumada::_chaveDe(QSizeF t) const {
  const QString tamanho = QString::number(std::lround(t.width())) + u'x' + QString::number(std::lround(t.height()));
  return QStringList{esfumado.caminho, tamanho, QString::number(static_cast<int>(esfumado.alinhamento)),
                     textoFaixa(esfumado.esmaecerDireita), textoFaixa(esfumado.esmaecerBaixo),
                     textoFaixa(esfumado.esmaecerEsquerda), textoFaixa(esfumado.esmaecerTopo)}
      .join(u'|');
}

QSize ImagemEsfumada::tamanhoPixels(QSizeF t, double razao) {
  double d = std::clamp(std::isfinite(razao) ? razao : 1.0, 1.0, 2.0);
  const double lado = std::max(t.width(), t.height());
  // Shrinks the density so that the long side lands on the limit: 800 x 400 at ratio 2 would be
  // 1600 wide, so d becomes 1.375 and the result is 1100 x 550.
  if (lado * d > ladoMaximo) d = d * ladoMaximo / (lado * d);
  const auto px = [d](double v) { return static_cast<int>(std::clamp(std::round(v * d), 1.0, 4096.0)); };
  return {px(t.width()), px(t.height())};
}

std::vector<float> ImagemEsfumada::fatores(int n, const std::optional<FaixaEsfumada>& fim,
                                           const std::optional<FaixaEsfumada>& inicio) {
  std::vector<float> f(static_cast<std::size_t>(std::max(0, n)), 1.0f);
  for (int i = 0; i < n; ++i) {
    // The first element is at 0 and the last at 1; a single element would divide by zero, so it
    // counts as 0.
    const double u = n == 1 ? 0.0 : static_cast<double>(i) / (n - 1);
    float a = 1, b = 1;
    // With {0.7, 1.0}, position 0.85 is halfway and gives 0.5. If start equals end, one of the
    // first two branches applies, so the division by zero is not reached.
    if (fim) {
      const auto [s, e] = *fim;
      if (u <= s) a = 1;
      else if (u >= e) a = 0;
      else a = 1 - suave((u - s) / (e - s));
    }
    if (inicio) {
      const auto [s, e] = *inicio;
      if (u <= s) b = 0;
      else if (u >= e) b = 1;
      else b = suave((u - s) / (e - s));
    }
    f[static_cast<std::size_t>(i)] = a * b;
  }
  return f;
}

std::pair<QImage, QString> ImagemEsfumada::renderizar(const QByteArray& bytes, QSize px, Qt::Alignment al,
                                                      const ParamsImagemEsfumada& fades) {
  // QBuffer needs a non-const array that outlives the reader, hence the local copy.
  QByteArray dados = bytes;
  QBuffer buffer(&dados);
  buffer.open(QIODevice::ReadOnly);
  QImageReader leitor(&buffer);
  QImage arte = leitor.read();
  if (arte.isNull()) return {QImage(), leitor.errorString() + QStringLiteral(" (") + QString::number(bytes.size()) + QStringLiteral(" bytes)")};
  if (arte.width() < kMinimoLado || arte.height() < kMinimoLado) return {QImage(), QStringLiteral("picture too small")};
  const int W = px.width(), H = px.height();
  // Cover crop: the largest region with the proportions W : H, placed by the alignment.
  const double aw = arte.width(), ah = arte.height();
  QRectF origem;
  // Art wider than the target loses its sides, otherwise its top or bottom. Art of 1000 x 500 for
  // a 400 x 400 target keeps a region 500 wide, starting at x = 250 when centred.
  if (aw / ah > static_cast<double>(W) / H) {
    const double cw = ah * W / H;
    const double x = al & Qt::AlignLeft ? 0 : al & Qt::AlignRight ? aw - cw : (aw - cw) / 2;
    origem = QRectF(x, 0, cw, ah);
  } else {
    const double ch = aw * H / W;
    const double y = al & Qt::AlignTop ? 0 : al & Qt::AlignBottom ? ah - ch : (ah - ch) / 2;
    origem = QRectF(0, y, aw, ch);
  }
  // Premultiplied RGBA throughout: scaling all four channels by the factor fades a pixel
  // without changing its colour, also where the art is already partly transparent.
  QImage img(W, H, QImage::Format_RGBA8888_Premultiplied);
  if (img.isNull()) return {QImage(), QStringLiteral("out of memory")};
  img.fill(Qt::transparent);
  {
    // The painter must end with this block, before scanLine changes the same pixels directly.
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, W, H), arte, origem);
  }
  // Frees the full-size decoded picture before the pixel loops.
  arte = QImage();
  // Each pixel's factor is its column's times its row's, so the curve is computed W + H times
  // instead of W x H.
  const std::vector<float> colunas = fatores(W, fades.esmaecerDireita, fades.esmaecerEsquerda);
  const std::vector<float> linhas = fatores(H, fades.esmaecerBaixo, fades.esmaecerTopo);
  for (int y = 0; y < H; ++y) {
    uchar* linha = img.scanLine(y);
    const float fy = linhas[static_cast<std::size_t>(y)];
    for (int x = 0; x < W; ++x) {
      const float f = colunas[static_cast<std::size_t>(x)] * fy;
      if (f >= 1.0f) continue;
      uchar* px4 = linha + 4 * x;
      for (int k = 0; k < 4; ++k) px4[k] = static_cast<uchar>(std::lround(px4[k] * f));
    }
  }
  return {img, QString()};
}

// Ignores empty or non-finite sizes and a repeat of the current key. The key is recorded before
// the work starts, so further events at the same size do not start a second rendering.
void ImagemEsfumada::_pedir(QSizeF tamanho, double razao) {
  if (_mostraReserva) return;
  if (!std::isfinite(tamanho.width()) || !std::isfinite(tamanho.height()) || tamanho.width() <= 0 || tamanho.height() <= 0)
    return;
  const QString chave = _chaveDe(tamanho);
  if (_chaveAtual == chave) return;
  _chaveAtual = chave;
  for (const auto& [k, img] : cacheCompartilhado())
    if (k == chave) {
      _mostrar(img);
      return;
    }
  [[maybe_unused]] auto tarefa = _gerar(chave, tamanhoPixels(tamanho, razao));
}

// The widget may be destroyed while this is suspended, so whatever is needed later is copied into
// the coroutine first.
QCoro::Task<> ImagemEsfumada::_gerar(QString chave, QSize pixels) {
  std::weak_ptr<bool> vivo = _vivo;
  const ParamsImagemEsfumada fades = esfumado;
  QByteArray bytes;
  QString erro;
  try {
    bytes = co_await lerAsset(fades.caminho);
  } catch (const std::exception& e) {
    erro = QString::fromUtf8(e.what());
  }
  QImage img;
  if (erro.isEmpty()) {
    auto [r, falha] = co_await QtConcurrent::run(&ImagemEsfumada::renderizar, bytes, pixels, fades.alinhamento, fades);
    img = std::move(r);
    erro = falha;
  }
  if (img.isNull()) {
    qDebug().noquote() << QStringLiteral("imagem_esfumada: ") + (erro.isEmpty() ? QStringLiteral("unknown error") : erro);
    co_return;
  }
  auto& c = cacheCompartilhado();
  // Two instances can render the same key at once; removing the earlier entry keeps each key
  // single.
  std::erase_if(c, [&](const auto& e) { return e.first == chave; });
  c.emplace_back(chave, img);
  while (static_cast<int>(c.size()) > tamanhoCache) c.erase(c.begin());
  // The picture is cached even if its widget is gone. Expiry must be tested first, because
  // _chaveAtual belongs to the widget.
  if (vivo.expired() || _chaveAtual != chave) co_return;
  _mostrar(std::move(img));
}

void ImagemEsfumada::_mostrar(QImage img) {
  // Must be read before the assignment: only the first picture fades in, later ones replace it at
  // the current opacity.
  const bool primeira = _imagemAtual.isNull();
  _imagemAtual = std::move(img);
  if (primeira) {
    if (animacoes::desligadas()) definirOpacidade(1);
    else _fade.start();
  }
  update();
}

void ImagemEsfumada::resizeEvent(QResizeEvent*) {
  if (esfumado.reserva) esfumado.reserva->setGeometry(rect());
  // A hidden widget requests nothing; showEvent asks with the size it has by then.
  if (isVisible()) _pedir(size(), devicePixelRatioF());
}

void ImagemEsfumada::showEvent(QShowEvent*) { _pedir(size(), devicePixelRatioF()); }

void ImagemEsfumada::paintEvent(QPaintEvent*) {
  if (_mostraReserva || _imagemAtual.isNull()) return;
  QPainter p(this);
  p.setOpacity(_opacidade);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // Stretches the picture to the widget, which covers both the reduced density and an older size
  // still shown while a new one renders.
  p.drawImage(QRectF(rect()), _imagemAtual);
}
