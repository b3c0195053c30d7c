/*
 * Gives each sentinel kind a name, a colour and a vector symbol, and shows the kind as a packaged
 * picture or, failing that, as the symbol. The widget takes a picture already decoded or starts a
 * load that repaints it later; the static `pintar` keeps nothing and looks the picture up on every
 * call. Both ways end in the same painting helper, and pictures under 5 px on a side count as
 * missing in both.
 */
#include "src/partida/mundo/sentinela_icone.hpp"

#include "src/partida/mundo/arte_partida.hpp"

#include <QPainter>
#include <QPointer>

#include <array>
#include <cmath>

namespace {

// The first point opens the path and the rest add straight edges; closing it returns to the start,
// so the last point need not repeat the first.
QPainterPath poligono(std::initializer_list<QPointF> pontos) {
  QPainterPath p;
  bool primeiro = true;
  for (const QPointF& q : pontos) {
    if (primeiro) p.moveTo(q);
    else p.lineTo(q);
    primeiro = false;
  }
  p.closeSubpath();
  return p;
}

// Maps every kind outside 0..3 to slot 4, so -1 and 9 both give the elder, and the five-entry
// tables here are not read out of range.
int indice(int tipo) { return tipo >= 0 && tipo <= 3 ? tipo : 4; }

// Fire and forget: the image arrives later, the element may be gone by then.
QCoro::Task<> carregarImagem(QPointer<IconeSentinela> icone, QString caminho,
                             std::function<void(IconeSentinela&, QImage)> aplicar) {
  // The widget may be destroyed during this wait. The QPointer then turns null, and the check
  // after it keeps `aplicar` from touching a dead object.
  std::optional<QImage> img = co_await ArtePartida::carregar(caminho);
  if (icone && img && img->width() >= 5 && img->height() >= 5) aplicar(*icone, std::move(*img));
}

}  // namespace

QString sentinela::nome(int tipo) {
  static const std::array<QString, 5> nomes = {QStringLiteral("brasa"), QStringLiteral("mare"),
                                               QStringLiteral("vendaval"), QStringLiteral("rocha"),
                                               QStringLiteral("ancia")};
  return nomes[static_cast<std::size_t>(indice(tipo))];
}

QColor sentinela::cor(int tipo) {
  static constexpr std::array<QRgb, 5> cores = {0xFFFF9254, 0xFF54C9F5, 0xFF8AE8BE, 0xFFC3A0EC, 0xFFFFDB79};
  return QColor::fromRgba(cores[static_cast<std::size_t>(indice(tipo))]);
}

const QPainterPath& sentinela::simbolo(int tipo) {
  // Built once and returned by reference; the order must match the name and colour tables.
  static const std::array<QPainterPath, 5> simbolos = [] {
    QPainterPath gota;
    gota.moveTo(0, -1);
    gota.quadTo(1.4, 0.6, 0, 1);
    gota.quadTo(-1.4, 0.6, 0, -1);
    gota.closeSubpath();
    return std::array<QPainterPath, 5>{
        poligono({{0, -1}, {0.75, 0.25}, {0.3, 0.9}, {-0.5, 0.8}, {-0.8, 0.2}, {-0.25, -0.25}}),
        gota,
        poligono({{-1, -0.7}, {0.7, -0.7}, {1, -0.3}, {-0.3, 0.1}, {0.6, 0.1}, {-0.7, 1}, {-0.4, 0.25}, {-1, 0.25},
                  {0.4, -0.35}, {-1, -0.35}}),
        poligono({{-1, 0.6}, {-0.6, -0.6}, {0.3, -1}, {1, 0.1}, {0.6, 0.9}, {-0.6, 1}}),
        poligono({{0, -1}, {1, 0}, {0, 1}, {-1, 0}}),
    };
  }();
  return simbolos[static_cast<std::size_t>(indice(tipo))];
}

QString sentinela::caminhoIcone(int tipo) {
  return QStringLiteral("assets/art/objetivos/icone_tipo_%1.png").arg(nome(tipo));
}

void pintarTipoSentinela(pintura::Canvas& c, QPointF centro, int tipo, double escala) {
  c.salvar();
  c.transladar(centro.x(), centro.y());
  // Symbols live in -1..1, so `escala` is half the drawn width: 6 gives 12 across.
  c.escalar(escala, escala);
  c.caminho(sentinela::simbolo(tipo), pintura::Tinta::deCor(sentinela::cor(tipo)));
  c.restaurar();
}

IconeSentinela::IconeSentinela(int tipo_, double tamanho_, QWidget* pai) : QWidget(pai), tipo(tipo_), tamanho(tamanho_) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // A fractional size is rounded up to whole pixels, 18.5 to 19, while painting still uses the
  // exact size.
  const int l = static_cast<int>(std::ceil(tamanho));
  setFixedSize(l, l);
  const QString caminho = sentinela::caminhoIcone(tipo);
  if (std::optional<QImage> img = ArtePartida::img(caminho); img && img->width() >= 5 && img->height() >= 5) {
    _imagem = std::move(*img);
  } else {
    // The symbol shows until the load succeeds; a failed load leaves it in place.
    carregarImagem(this, caminho, [](IconeSentinela& i, QImage img) {
      i._imagem = std::move(img);
      i.update();
    });
  }
}

QSize IconeSentinela::sizeHint() const {
  const int l = static_cast<int>(std::ceil(tamanho));
  return {l, l};
}

namespace {

void pintarImagemOuSimbolo(QPainter& p, const QRectF& caixa, int tipo, const std::optional<QImage>& imagem) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  if (imagem) {
    p.drawImage(caixa, *imagem);
  } else {
    pintura::CanvasRaster c(p);
    // 0.42 of the width on each side of the centre leaves a margin: in a box 100 wide the symbol
    // spans 84.
    pintarTipoSentinela(c, caixa.center(), tipo, 0.42 * caixa.width());
  }
  p.restore();
}

// Only a decoded picture of 5 px or more counts (a smaller one is the bundle's stand-in).
std::optional<QImage> imagemUtil(std::optional<QImage> img) {
  if (img && img->width() >= 5 && img->height() >= 5) return img;
  return std::nullopt;
}

}  // namespace

void IconeSentinela::paintEvent(QPaintEvent*) {
  QPainter p(this);
  pintarImagemOuSimbolo(p, QRectF(0, 0, tamanho, tamanho), tipo, _imagem);
}

void IconeSentinela::pintar(QPainter& p, const QRectF& caixa, int tipo) {
  const QString caminho = sentinela::caminhoIcone(tipo);
  std::optional<QImage> img = imagemUtil(ArtePartida::img(caminho));
  // One shared load per path; a path known to be missing answers at once.
  if (!img) {
    // The load runs on after its task handle is dropped. This call still paints the symbol; a
    // later one finds the picture once it is decoded.
    [[maybe_unused]] auto carga = ArtePartida::carregar(caminho);
  }
  pintarImagemOuSimbolo(p, caixa, tipo, img);
}
