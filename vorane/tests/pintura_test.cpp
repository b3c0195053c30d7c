// The canvas kit: layers with their compositing modes, blurred and inner-blurred draws (symmetry,
// energy, no seam between tiles), colour filters and their cache, the repeating image fill, the
// arc helper, display lists with bounds and culled replay, rasterisation at once and on a worker,
// and the stable hash of scenery seeds. Pixels are probed at chosen points.
#include "ui/pintura/canvas.hpp"
#include "ui/pintura/desenho.hpp"
#include "ui/pintura/desfoque.hpp"
#include "ui/pintura/filtro_cache.hpp"
#include "ui/pintura/geometria.hpp"
#include "ui/pintura/rasterizar.hpp"
#include "ui/pintura/semente.hpp"

#include "apoio/tarefas.hpp"

#include <QCoreApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace pintura;

// A new QImage holds undefined memory, so the fill is what gives unpainted pixels a known value.
// The transparent default lets an alpha probe tell painted from untouched.
QImage imagemPintura(int w, int h, QColor fundo = QColor(0, 0, 0, 0)) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(fundo);
  return img;
}

template <typename F>
QImage pintarPintura(int w, int h, F&& f, QColor fundo = QColor(0, 0, 0, 0)) {
  QImage img = imagemPintura(w, h, fundo);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  {
    // The inner scope ends the canvas while the painter it draws through is still alive.
    CanvasRaster c(p);
    f(c);
  }
  return img;
}

// For the premultiplied format QImage::pixel returns the stored value, so it is divided by its
// alpha before the comparison with a straight colour. White at half opacity is stored as (128,
// 128, 128, 128) and compares as (255, 255, 255, 128).
void pertoPintura(QRgb a, QColor esperado, int tol = 3, const char* onde = "") {
  const QColor c = QColor::fromRgba(qUnpremultiply(a));
  EXPECT_NEAR(c.red(), esperado.red(), tol) << onde;
  EXPECT_NEAR(c.green(), esperado.green(), tol) << onde;
  EXPECT_NEAR(c.blue(), esperado.blue(), tol) << onde;
  EXPECT_NEAR(c.alpha(), esperado.alpha(), tol) << onde;
}

// Total coverage, used as the energy of a draw. A blur moves alpha around without adding or losing
// any, so the blurred and the sharp sums should agree as long as the spread stays inside the
// image.
double somaAlfa(const QImage& img) {
  double s = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) s += qAlpha(img.pixel(x, y));
  return s;
}

TEST(PinturaCamadas, BuracoMascaraEAdicao) {
  // A hole cut by destination-out inside a layer shows the white below; the rest stays red.
  QImage buraco = pintarPintura(100, 100, [](Canvas& c) {
    // The layer confines the cut. Without it destination-out would erase the white background too
    // and the probe would find a transparent pixel.
    c.abrirCamada(QRectF(0, 0, 100, 100));
    c.retangulo(QRectF(0, 0, 100, 100), Tinta::deCor(Qt::red));
    // Destination-out uses only the alpha of the source, so the black never appears in the result.
    c.circulo({50, 50}, 20, Tinta::deCor(Qt::black).comComposicao(Composicao::destinoFora));
    c.fecharCamada();
  }, Qt::white);
  pertoPintura(buraco.pixel(50, 50), Qt::white);
  pertoPintura(buraco.pixel(5, 5), Qt::red);

  // A destination-in mask keeps the layer only where the mask is opaque (left half).
  QImage mascara = pintarPintura(100, 100, [](Canvas& c) {
    c.abrirCamada(QRectF(0, 0, 100, 100));
    c.retangulo(QRectF(0, 0, 100, 100), Tinta::deCor(Qt::blue));
    // The mode belongs to the layer and not to the rectangle. When the layer is merged its empty
    // right half takes part as well, and that is what clears the blue at x = 80.
    c.abrirCamada(QRectF(0, 0, 100, 100), {.composicao = Composicao::destinoDentro});
    c.retangulo(QRectF(0, 0, 50, 100), Tinta::deCor(Qt::white));
    c.fecharCamada();
    c.fecharCamada();
  });
  pertoPintura(mascara.pixel(20, 50), Qt::blue);
  EXPECT_EQ(qAlpha(mascara.pixel(80, 50)), 0);

  // Additive light: two pools of (100, 40, 0) add up to (200, 80, 0) where they overlap.
  QImage luz = pintarPintura(100, 100, [](Canvas& c) {
    const Tinta t = Tinta::deCor(QColor(100, 40, 0)).comComposicao(Composicao::adicao);
    c.circulo({40, 50}, 30, t);
    c.circulo({60, 50}, 30, t);
  }, Qt::black);
  // x = 50 lies 10 from both centres, inside both radii of 30, so 100 + 100 = 200 and 40 + 40 =
  // 80. x = 15 lies 25 from the first centre but 45 from the second, so it gets one pool only.
  pertoPintura(luz.pixel(50, 50), QColor(200, 80, 0));
  pertoPintura(luz.pixel(15, 50), QColor(100, 40, 0));

  // Inside a layer the canvas still reports the transform in its own units.
  pintarPintura(40, 40, [](Canvas& c) {
    c.transladar(5, 7);
    const QTransform fora = c.matriz();
    // The layer starts away from the origin on purpose: an offset of its own buffer leaking into
    // matriz() would move the mapped point, which must stay at (6, 8).
    c.abrirCamada(QRectF(10, 10, 20, 20));
    EXPECT_EQ(c.matriz().map(QPointF(1, 1)), fora.map(QPointF(1, 1)));
    c.fecharCamada();
  });

  // Source-atop paints only over what lies below; a layer at half opacity.
  QImage meia = pintarPintura(60, 60, [](Canvas& c) {
    c.retangulo(QRectF(0, 0, 30, 60), Tinta::deCor(Qt::white));
    // Source-atop keeps the alpha of what is below, so the half from x = 30 on, where nothing was
    // drawn, stays transparent.
    c.retangulo(QRectF(0, 0, 60, 30), Tinta::deCor(Qt::blue).comComposicao(Composicao::origemSobre));
    c.abrirCamada(QRectF(0, 30, 60, 30), {.opacidade = 0.5});
    c.retangulo(QRectF(0, 30, 60, 30), Tinta::deCor(Qt::black));
    c.fecharCamada();
  });
  pertoPintura(meia.pixel(15, 15), Qt::blue);
  EXPECT_EQ(qAlpha(meia.pixel(45, 15)), 0);
  // Black at 0.5 over white gives 255 * 0.5, about 128. Over the empty half the same layer leaves
  // black with an alpha of about 128.
  pertoPintura(meia.pixel(15, 45), QColor(128, 128, 128), 3);
  pertoPintura(meia.pixel(45, 45), QColor(0, 0, 0, 128), 3);
}

TEST(PinturaDesfoque, PontoSimetricoEEnergiaMantida) {
  const auto ponto = [](std::optional<double> sigma) {
    // With an odd side of 161 the centre 80.5 is the middle of pixel 80, so pixels 80 - d and 80 +
    // d are equally far from it and can be compared directly.
    return pintarPintura(161, 161, [&](Canvas& c) {
      Tinta t = Tinta::deCor(Qt::white);
      if (sigma) t = t.borrada(*sigma);
      c.circulo({80.5, 80.5}, 5, t);
    });
  };
  const QImage nitido = ponto(std::nullopt), borrado = ponto(8.0);
  EXPECT_NEAR(somaAlfa(borrado) / somaAlfa(nitido), 1.0, 0.02);
  // For a Gaussian the centre of a disc of radius 5 falls to 1 - exp(-25 / 128), about 0.18 or 45
  // of 255, well under the bound.
  EXPECT_LT(qAlpha(borrado.pixel(80, 80)), 128);  // spread out
  // Each distance is beyond the sharp radius of 5, so alpha found there comes from the blur alone.
  for (int d : {6, 12, 20}) {
    const int a = qAlpha(borrado.pixel(80 + d, 80));
    EXPECT_GT(a, 0) << d;
    EXPECT_NEAR(qAlpha(borrado.pixel(80 - d, 80)), a, 1) << d;
    EXPECT_NEAR(qAlpha(borrado.pixel(80, 80 + d)), a, 1) << d;
    EXPECT_NEAR(qAlpha(borrado.pixel(80, 80 - d)), a, 1) << d;
  }
  // A wide blur (on a reduced copy) keeps its energy and symmetry too.
  const auto largo = pintarPintura(301, 301, [](Canvas& c) { c.circulo({150.5, 150.5}, 20, Tinta::deCor(Qt::white).borrada(24)); });
  const auto nitidoLargo = pintarPintura(301, 301, [](Canvas& c) { c.circulo({150.5, 150.5}, 20, Tinta::deCor(Qt::white)); });
  // The image is large enough for the sum to be fair: radius 20 plus three sigmas of 24 is 92,
  // less than the 150 pixels from the centre to the border.
  EXPECT_NEAR(somaAlfa(largo) / somaAlfa(nitidoLargo), 1.0, 0.03);
  for (int d : {10, 30, 50}) {
    const int a = qAlpha(largo.pixel(150 + d, 150));
    EXPECT_GT(a, 0) << d;
    EXPECT_NEAR(qAlpha(largo.pixel(150 - d, 150)), a, 1) << d;
    EXPECT_NEAR(qAlpha(largo.pixel(150, 150 - d)), a, 1) << d;
  }
  // Sigma is in canvas units: under a scale of 2 the spread doubles in pixels.
  const QImage escalado = pintarPintura(161, 161, [](Canvas& c) {
    c.escalar(2, 2);
    // Scaled by 2 this is the same draw as borrado: centre 40.25 becomes 80.5, radius 2.5 becomes
    // 5 and sigma 4 becomes 8. The two can therefore be compared pixel by pixel.
    c.circulo({40.25, 40.25}, 2.5, Tinta::deCor(Qt::white).borrada(4));
  });
  EXPECT_NEAR(qAlpha(escalado.pixel(92, 80)), qAlpha(borrado.pixel(92, 80)), 4);
}

TEST(PinturaDesfoque, InternoSoDentroDaForma) {
  const QImage img = pintarPintura(200, 100, [](Canvas& c) {
    c.retangulo(QRectF(20, 20, 160, 60), Tinta::deCor(Qt::black).borradaDentro(10));
  });
  EXPECT_EQ(qAlpha(img.pixel(10, 50)), 0);     // nothing outside
  // The probe is 30 units from the top and bottom edges, three sigmas of 10, so hardly any of the
  // fade reaches it. The probe at x = 21 is only 1.5 units inside the left edge.
  EXPECT_GT(qAlpha(img.pixel(100, 50)), 180);  // full deep inside
  EXPECT_LT(qAlpha(img.pixel(21, 50)), 160);   // fuzzy at the edge
  EXPECT_GT(qAlpha(img.pixel(21, 50)), 0);
}

TEST(PinturaDesfoque, LadrilhosLadoALadoSemCostura) {
  for (double sigma : {9.0, 30.0, 70.0}) {  // at full size, and on copies reduced by 2 and by 8
  SCOPED_TRACE(sigma);
  CanvasGravador g;
  QPainterPath p;
  p.moveTo(20, 10);
  p.lineTo(108, 54);
  // The stroke crosses the seam at x = 64 halfway along its length, at y = 32, and the other two
  // shapes straddle the seam as well. A blur that dropped ink lying outside its own tile would
  // change brightness there.
  g.caminho(p, Tinta::deCor(QColor(200, 30, 90), 0.8).traco(14, Qt::RoundCap, Qt::RoundJoin).borrada(sigma));
  g.circulo({64, 40}, 12, Tinta::deCor(Qt::white).borrada(sigma / 2).comComposicao(Composicao::adicao));
  // The three draws use different sigmas in each round, for example 9, 4.5 and 3 in the first.
  g.retangulo(QRectF(40, 8, 50, 40), Tinta::deCor(Qt::black, 0.5).borradaDentro(sigma / 3));
  const auto d = g.terminar();
  // The picture rasterised in one piece is the reference that both tiles are held against.
  const QImage todo = rasterizar({.desenho = d, .tamanho = {128, 64}});
  const QImage esq = rasterizar({.desenho = d, .tamanho = {64, 64}});
  // The shift of -64 brings canvas column 64 to column 0 of the right tile.
  const QImage dir = rasterizar({.desenho = d, .tamanho = {64, 64}, .matriz = QTransform::fromTranslate(-64, 0)});
  int diferenca = 0;
  for (int y = 0; y < 64; ++y) {
    // Only the four columns on each side of the seam are compared, since a fault in the tiling
    // shows there first. Column 66 of the whole is column 2 of the right tile.
    for (int x = 60; x < 68; ++x) {
      const QRgb a = todo.pixel(x, y), b = x < 64 ? esq.pixel(x, y) : dir.pixel(x - 64, y);
      diferenca = std::max({diferenca, std::abs(qRed(a) - qRed(b)), std::abs(qAlpha(a) - qAlpha(b)),
                            std::abs(qBlue(a) - qBlue(b))});
    }
  }
  // One level is left for rounding. The alpha check after it keeps empty images from passing as
  // equal.
  EXPECT_LE(diferenca, 1);
  EXPECT_GT(qAlpha(todo.pixel(64, 32)), 0);
  }
}

TEST(PinturaFiltros, MatrizModularTingirECache) {
  QImage fonte = imagemPintura(4, 4, QColor(200, 100, 50));
  // One translucent pixel among opaque ones makes the identity and tint checks cover partial alpha
  // too.
  fonte.setPixelColor(1, 1, QColor(10, 220, 90, 128));
  const QImage igual = FiltroCor::matrizCor(FiltroCor::identidade()).aplicar(fonte);
  // The comparison is exact: the identity matrix must not lose a level to rounding, not even on
  // the translucent pixel.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(igual.pixel(x, y), fonte.pixel(x, y));
  const QImage cinza = FiltroCor::matrizCor(FiltroCor::cinza()).aplicar(fonte);
  const QColor c = cinza.pixelColor(0, 0);
  EXPECT_EQ(c.red(), c.green());
  EXPECT_EQ(c.green(), c.blue());
  // The weights give 42.52 + 71.52 + 3.61 = 117.65.
  EXPECT_NEAR(c.red(), 0.2126 * 200 + 0.7152 * 100 + 0.0722 * 50, 1);

  const QImage mod = FiltroCor::modular(QColor(128, 128, 128)).aplicar(fonte);
  // Modulation multiplies channel by channel over 255: 200 * 128 / 255 is about 100, and 100 and
  // 50 become 50 and 25.
  pertoPintura(mod.pixel(0, 0), QColor(100, 50, 25), 1);
  const QImage tinto = FiltroCor::tingir(QColor(0, 0, 255)).aplicar(fonte);
  pertoPintura(tinto.pixel(0, 0), QColor(0, 0, 255), 1);
  // Tinting replaces the colour but keeps the alpha of the source, here the 128 set above.
  EXPECT_EQ(qAlpha(tinto.pixel(1, 1)), 128);

  // Baked once per image and filter; the copy goes when the image does.
  CacheFiltros::limpar();
  {
    // The block bounds the life of arte, so that the count of zero after it can be checked. The
    // cache is shared by the whole process, hence the clearing beforehand, without which entries
    // of other tests would be counted.
    QImage arte = imagemPintura(8, 8, QColor(255, 255, 255));
    const FiltroCor f = FiltroCor::modular(QColor(0xD7, 0xD7, 0xDF));
    const QImage a = CacheFiltros::filtrada(arte, f), b = CacheFiltros::filtrada(arte, f);
    // Equal cache keys mean that both results share the same pixel data, so the second call did
    // not filter again.
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
    pertoPintura(a.pixel(3, 3), QColor(0xD7, 0xD7, 0xDF), 1);
    EXPECT_EQ(CacheFiltros::entradas(), 1);
  }
  EXPECT_EQ(CacheFiltros::entradas(), 0);

  // A filtered image draw and a filtered solid fill.
  QImage arte = imagemPintura(10, 10, QColor(255, 255, 255));
  const QImage desenhado = pintarPintura(20, 10, [&](Canvas& k) {
    k.imagem(arte, QRectF(0, 0, 10, 10), Tinta::deCor(Qt::white).filtrada(FiltroCor::modular(QColor(255, 0, 0))));
    // Yellow times cyan leaves only the green channel: (255 * 0, 255 * 255, 0 * 255) / 255 = (0,
    // 255, 0).
    k.retangulo(QRectF(10, 0, 10, 10), Tinta::deCor(QColor(255, 255, 0)).filtrada(FiltroCor::modular(QColor(0, 255, 255))));
  });
  pertoPintura(desenhado.pixel(5, 5), Qt::red, 1);
  pertoPintura(desenhado.pixel(15, 5), Qt::green, 1);
}

TEST(PinturaTextura, RepeteComAMatrizDeEscala) {
  QImage xadrez = imagemPintura(2, 1);
  xadrez.setPixelColor(0, 0, Qt::red);
  xadrez.setPixelColor(1, 0, Qt::blue);
  const QImage img = pintarPintura(60, 10, [&](Canvas& c) {
    // Scaled by 10, each texel covers 10 pixels and the pattern repeats every 20. The probes sit
    // near texel centres, away from the colour changes: 25 falls on the same texel as 5, and 55 on
    // the same as 15.
    c.retangulo(QRectF(0, 0, 60, 10), Tinta::deTextura(xadrez, QTransform::fromScale(10, 10), 1.0, Amostragem::baixa));
  });
  pertoPintura(img.pixel(5, 5), Qt::red);
  pertoPintura(img.pixel(15, 5), Qt::blue);
  pertoPintura(img.pixel(25, 5), Qt::red);  // repeats
  pertoPintura(img.pixel(55, 5), Qt::blue);
  // The opacity comes from the paint.
  const QImage meia = pintarPintura(20, 10, [&](Canvas& c) {
    c.retangulo(QRectF(0, 0, 20, 10), Tinta::deTextura(xadrez, QTransform::fromScale(10, 10), 0.5, Amostragem::baixa));
  });
  EXPECT_NEAR(qAlpha(meia.pixel(5, 5)), 128, 2);
}

TEST(PinturaGeometria, ArcoHorarioNaTela) {
  QPainterPath p;
  // Angles grow clockwise because y points down, the reverse of QPainterPath's own arc angles.
  // Angle 0 is (50 + 20, 50) and a quarter turn ends at (50, 50 + 20).
  arco(p, {50, 50}, 20, 0, std::numbers::pi / 2, true);
  const QPointF inicio = p.pointAtPercent(0), meio = p.pointAtPercent(0.5), fim = p.pointAtPercent(1);
  EXPECT_NEAR(inicio.x(), 70, 0.01);
  EXPECT_NEAR(inicio.y(), 50, 0.01);
  EXPECT_NEAR(fim.x(), 50, 0.01);
  EXPECT_NEAR(fim.y(), 70, 0.01);  // below the centre: clockwise on screen
  // The midpoint tells the quarter arc from the three-quarter arc going the other way, which has
  // the same ends but passes through the upper left.
  EXPECT_GT(meio.x(), 50);
  EXPECT_GT(meio.y(), 50);
}

TEST(PinturaDesenho, LimitesEReproducaoComCorte) {
  CanvasGravador g;
  g.retangulo(QRectF(0, 0, 10, 10), Tinta::deCor(Qt::red));
  g.salvar();
  g.transladar(100, 0);
  g.circulo({5, 5}, 5, Tinta::deCor(Qt::green));  // bounds (100, 0)..(110, 10)
  g.restaurar();
  // Half of the width of 4 reaches 2 units above y = 200, so the recorded bounds must start at 198
  // or higher up.
  g.linha({0, 200}, {10, 200}, Tinta::deCor(Qt::blue).traco(4, Qt::RoundCap));
  g.abrirCamada(QRectF(300, 300, 50, 50));
  g.retangulo(QRectF(300, 300, 50, 50), Tinta::deCor(Qt::white));
  g.fecharCamada();
  const auto d = g.terminar();

  const auto ovais = d->porTipo(TipoComando::oval);
  // The count is asserted, not just expected, because the lines below index the first element.
  ASSERT_EQ(ovais.size(), 1u);
  EXPECT_NEAR(ovais[0]->limites.left(), 100, 0.01);
  EXPECT_NEAR(ovais[0]->limites.right(), 110, 0.01);
  EXPECT_EQ(ovais[0]->tinta.cor, QColor(Qt::green));
  const auto linhas = d->porTipo(TipoComando::linha);
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_LE(linhas[0]->limites.top(), 198);  // the stroke's reach is part of the bounds

  // Replaying into a second recorder turns culling into something countable: only the commands
  // that survive the visible rectangle are recorded again.
  const auto repetir = [&](QRectF visivel) {
    CanvasGravador r;
    d->reproduzir(r, visivel);
    return r.terminar();
  };
  // x from 95 to 105 meets the circle's bounds at 100 to 110 but misses the red square, which ends
  // at 10. The line and the layer lie far below.
  const auto soCirculo = repetir(QRectF(95, 0, 10, 10));
  EXPECT_EQ(soCirculo->desenhos(), 1);
  EXPECT_EQ(soCirculo->porTipo(TipoComando::oval).size(), 1u);
  EXPECT_TRUE(soCirculo->porTipo(TipoComando::abrirCamada).empty());  // the layer is skipped whole
  const auto soCamada = repetir(QRectF(320, 320, 1, 1));
  // The rectangle inside the layer is the one draw. Opening the layer is recorded as a command but
  // not counted by desenhos().
  EXPECT_EQ(soCamada->desenhos(), 1);
  EXPECT_EQ(soCamada->porTipo(TipoComando::abrirCamada).size(), 1u);
  // The four draws are the square, the circle, the line and the rectangle inside the layer.
  EXPECT_EQ(repetir(QRectF(-100, 0, 1000, 1000))->desenhos(), 4);

  // Replayed onto a raster under a transform: the green circle lands at (100, 0) scaled by 0.5.
  const QImage img = rasterizar({.desenho = d, .tamanho = {200, 200}, .matriz = QTransform::fromScale(0.5, 0.5)});
  // At half scale the circle covers x 50 to 55 and y 0 to 5, so pixel (52, 2) is its centre. The
  // layer's square covers 150 to 175 both ways, which holds (170, 170).
  pertoPintura(img.pixel(52, 2), Qt::green, 40);
  pertoPintura(img.pixel(2, 2), Qt::red);
  pertoPintura(img.pixel(170, 170), Qt::white);
  // An empty size is not an error: the result is a null image.
  EXPECT_TRUE(rasterizar({.desenho = d, .tamanho = {0, 10}}).isNull());

  // A draw wholly outside a clip is not even recorded.
  CanvasGravador h;
  h.recortar(QRectF(0, 0, 10, 10));
  h.retangulo(QRectF(50, 50, 5, 5), Tinta::deCor(Qt::red));
  EXPECT_EQ(h.terminar()->desenhos(), 0);
}

TEST(PinturaDesenho, MesmoDesenhoDuasVezesMesmosComandos) {
  const auto gravar = [] {
    CanvasGravador g;
    // The generator is created inside the lambda, so each recording starts from the same state.
    // One shared by both calls would continue its sequence and give other circles.
    Sorteio s = sorteioDe("vale", 0x5EED);
    for (int i = 0; i < 50; ++i) g.circulo({s.real() * 100, s.real() * 100}, s.real() * 10, Tinta::deCor(Qt::white));
    return g.terminar();
  };
  const auto a = gravar(), b = gravar();
  ASSERT_EQ(a->comandos().size(), b->comandos().size());
  // Only the rectangles of the commands are compared; equal sizes were asserted first so that the
  // index holds for both lists.
  for (size_t i = 0; i < a->comandos().size(); ++i) EXPECT_EQ(a->comandos()[i].retangulo, b->comandos()[i].retangulo);
}

TEST(PinturaRaster, EmSegundoPlanoEntregaComAChave) {
  CanvasGravador g;
  g.retangulo(QRectF(0, 0, 8, 8), Tinta::deCor(Qt::red));
  const auto d = g.terminar();
  QObject contexto;
  std::vector<std::pair<QString, QImage>> prontos;
  Rasterizador::emSegundoPlano(&contexto, "t1", {.desenho = d, .tamanho = {8, 8}},
                               [&](const QString& k, QImage img) { prontos.emplace_back(k, img); });
  // The delivery writes to prontos by reference, so the test has to wait for it before reading the
  // list.
  EXPECT_TRUE(apoio::esperarAte([&] { return !prontos.empty(); }));
  ASSERT_EQ(prontos.size(), 1u);
  EXPECT_EQ(prontos[0].first, "t1");
  pertoPintura(prontos[0].second.pixel(4, 4), Qt::red);

  // A chosen executor decides when jobs complete; a gone context gets nothing.
  std::vector<std::function<void()>> fila;
  // This executor ignores the context and only queues the work. Dropping the result for a
  // destroyed context must therefore happen inside the delivery it is handed, which fila[1] calls
  // after outro is gone.
  Rasterizador::executor = [&](QObject*, Rasterizador::Trabalho t, Rasterizador::Entrega e) {
    fila.push_back([t, e] { e(t()); });
  };
  prontos.clear();
  auto outro = std::make_unique<QObject>();
  Rasterizador::emSegundoPlano(&contexto, "a", {.desenho = d, .tamanho = {8, 8}}, [&](const QString& k, QImage) { prontos.emplace_back(k, QImage()); });
  Rasterizador::emSegundoPlano(outro.get(), "b", {.desenho = d, .tamanho = {8, 8}}, [&](const QString& k, QImage) { prontos.emplace_back(k, QImage()); });
  Rasterizador::emSegundoPlano(&contexto, "c", {.desenho = d, .tamanho = {8, 8}}, [&](const QString& k, QImage) { prontos.emplace_back(k, QImage()); });
  outro.reset();
  // The jobs run in the reverse of the order they were requested, so the results arrive as c then
  // a, with b dropped in between.
  fila[2]();
  fila[1]();
  fila[0]();
  // The executor is static and its lambda refers to the local queue, so leaving it set would give
  // later tests a dangling reference.
  Rasterizador::executor = nullptr;
  ASSERT_EQ(prontos.size(), 2u);
  EXPECT_EQ(prontos[0].first, "c");
  EXPECT_EQ(prontos[1].first, "a");
}

TEST(PinturaRaster, MesmoDesenhoEmVariosTrabalhosAoMesmoTempo) {
  // One picture with paths, a clip path, text, a layer and blur, replayed by several workers at
  // once: every worker gets the same pixels.
  CanvasGravador g;
  QPainterPath p;
  p.moveTo(5, 5);
  p.cubicTo(60, 0, 0, 60, 60, 60);
  // Saving and restoring keeps the clip path on the yellow fill alone; the layer below is drawn
  // unclipped.
  g.salvar();
  g.recortar(p);
  g.retangulo(QRectF(0, 0, 64, 64), Tinta::deCor(Qt::yellow));
  g.restaurar();
  g.abrirCamada(QRectF(0, 0, 64, 64), {.opacidade = 0.8});
  g.caminho(p, Tinta::deCor(Qt::red).traco(6, Qt::RoundCap).borrada(2));
  g.texto({4, 40}, QStringLiteral("Vorane"), QFont(QStringLiteral("Inter"), 12), Tinta::deCor(Qt::white));
  g.fecharCamada();
  const auto d = g.terminar();
  // Drawn by a direct call before the jobs are queued, as the value each worker has to match.
  const QImage referencia = rasterizar({.desenho = d, .tamanho = {64, 64}});
  std::vector<std::pair<QString, QImage>> prontos;
  QObject contexto;
  for (int i = 0; i < 6; ++i)
    Rasterizador::emSegundoPlano(&contexto, QString::number(i), {.desenho = d, .tamanho = {64, 64}},
                                 [&](const QString& k, QImage img) { prontos.emplace_back(k, img); });
  ASSERT_TRUE(apoio::esperarAte([&] { return prontos.size() == 6; }));
  // QImage compares contents here, with no tolerance.
  for (const auto& [k, img] : prontos) EXPECT_EQ(img, referencia) << k.toStdString();
}

TEST(PinturaSemente, HashEstavel) {
  // Fixed values rather than two calls compared with each other: a changed hash would still agree
  // with itself but would alter the scenery grown from its seeds.
  EXPECT_EQ(hashEstavel(""), 0x811C9DC5u);
  EXPECT_EQ(hashEstavel("a"), 0xE40C292Cu);
  EXPECT_EQ(hashEstavel("foobar"), 0xBF9CF968u);
  EXPECT_NE(hashEstavel("vale"), hashEstavel("ruina"));
  Sorteio a = sorteioDe("vale", 0x3A7A), b = sorteioDe("vale", 0x3A7A);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.real(), b.real());
}

}  // namespace
