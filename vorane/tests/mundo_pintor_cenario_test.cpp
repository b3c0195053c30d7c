// Ground details and forest, arena decor and team bases, on small synthetic arenas (a river
// crossed by a road, a widened base with "base" clearings, a plaza with notches in its border)
// and the five real arenas: the seeded plans, the commands of the recording canvas and pixels of
// the rasterised pictures. Pictures of "vale" and "ruina" go to build/<preset>/cenarios/.
#include "src/partida/mundo/base_desenhada.hpp"
#include "src/partida/mundo/mundo_pintor_chao.hpp"
#include "src/partida/mundo/mundo_pintor_decor.hpp"

#include "src/pacotes/pacote_bundle.hpp"
#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/mundo/temas_mapa.hpp"
#include "ui/pintura/desenho.hpp"
#include "ui/pintura/filtro_cache.hpp"
#include "ui/pintura/rasterizar.hpp"

#include "apoio/tarefas.hpp"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace pintura;
using apoio::executar;

constexpr double kPiMundoPintorCenario = std::numbers::pi;

QColor argb(quint32 v) { return QColor::fromRgba(v); }

// Encodes a picture of one flat colour as PNG bytes in memory, so the tests feed the art cache
// real file contents. The buffer writes into `bytes`, and it must be open before `save` can use
// it.
QByteArray pngMundoPintorCenario(int w, int h, QColor cor) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(cor);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return bytes;
}

// The list holds addresses, so it relies on each function returning a reference to an arena that
// outlives the vector.
std::vector<const ArenaDef*> arenasReais() {
  return {&arenas::arenaVale(), &arenas::arenaRuina(), &arenas::arenaGelo(), &arenas::arenaPonte(), &arenas::arenaPonteCaos()};
}

// 3000 x 2000: a vertical river at x = 1500 crossed by a horizontal road, a trail and a clearing.
ArenaDef arenaRio() {
  ArenaDef a;
  a.id = "teste_rio";
  a.largura = 3000;
  a.altura = 2000;
  // Order matters here: the lanes are recorded in this order, and tests pick them by index, so the
  // river is 0, the road 1 and the trail 2.
  a.caminhos = {{{{1500, 0}, {1500, 2000}}, 300, "rio"},
                {{{200, 1000}, {2800, 1000}}, 400, "rota"},
                {{{600, 400}, {600, 1600}}, 160, "trilha"}};
  // The clearing spans y 280 to 720 and the road y 800 to 1200, so they do not overlap and a pixel
  // at the clearing's centre tests the clearing alone.
  a.clareiras = {{2400, 500, 220, "clareira"}};
  a.plataformas = {V2{300, 1000}, V2{2700, 1000}};
  a.nucleos = {V2{500, 1000}, V2{2500, 1000}};
  a.raioPlataforma = 500;
  return a;
}

// Gives each test empty art, theme and filter caches, and an art reader that serves PNG bytes from
// `arquivos` instead of real files. A test calls `arte` for the pictures it wants present; a path
// it did not add counts as missing, which is how the tests reach the procedural drawing.
class CenarioTest : public ::testing::Test {
protected:
  void SetUp() override {
    // These caches are static and shared by the whole test program; without the resets, art or
    // themes loaded by one test would change what the next one draws.
    ArtePartida::_redefinir();
    TemasMapa::_redefinir();
    CacheFiltros::limpar();
    // The body is a coroutine, so the throw for an unknown path is stored in the task and reaches
    // whoever awaits it, as a failed read would. The lambda captures the fixture and must be taken
    // out before the fixture is destroyed.
    ArtePartida::ler = [this](QString c) -> QCoro::Task<QByteArray> {
      if (!arquivos.contains(c)) throw ErroDeAsset(c);
      co_return arquivos.value(c);
    };
  }
  void TearDown() override {
    // Puts back the reader saved at construction; the one from `SetUp` points into this fixture
    // and would dangle after the test.
    ArtePartida::ler = _lerAntes;
    ArtePartida::_redefinir();
  }
  // Puts decoded art for the path into the match art cache.
  QImage arte(const QString& caminho, int w = 64, int h = 64, QColor cor = QColor(200, 40, 90)) {
    // The bytes must be registered before the load, because the reader looks the path up in
    // `arquivos`.
    arquivos.insert(caminho, pngMundoPintorCenario(w, h, cor));
    const auto img = executar(ArtePartida::carregar(caminho));
    EXPECT_TRUE(img.has_value()) << caminho.toStdString();
    // Copies of a QImage keep its `cacheKey`, so tests compare the returned picture's key with a
    // recorded one to prove which art was drawn. A failed load gives a null image after the
    // failure is reported.
    return img.value_or(QImage());
  }

  QHash<QString, QByteArray> arquivos;

private:
  // A member initialiser runs before `SetUp`, so this still captures the reader that was in place
  // before the test.
  std::function<QCoro::Task<QByteArray>(QString)> _lerAntes = ArtePartida::ler;
};

// Builds a theme straight from JSON, without going through `TemasMapa`. The id is "t" each time,
// so themes made here differ by their contents and not by their id.
std::shared_ptr<const TemaMapa> tema(const char* json) {
  return std::make_shared<const TemaMapa>(QStringLiteral("t"), Json::parse(json));
}

// ---- Ground: texture paint, walkable shape ----

TEST_F(CenarioTest, TexturaComBrilhoEscalaEFallback) {
  const auto t = tema(R"({"pasta": "assets/art/temas/t", "tiles": {"chao": "chao.png", "caminho": "cam.png", "agua": "agua.png"},
                          "brilho_tex": {"agua": 1.7}})");
  // Not loaded: the plain colour at the opacity.
  Tinta plana = MundoPintorChao::_tex(*t, "chao", QColor(10, 20, 30), {.alfa = 0.5});
  EXPECT_FALSE(plana.textura);
  // An opacity of 0.5 becomes 0.5 · 255 = 127.5, rounded to 128.
  EXPECT_EQ(plana.cor.rgba(), QColor(10, 20, 30, 128).rgba());

  const QImage chao = arte("assets/art/temas/t/chao.png");
  arte("assets/art/temas/t/cam.png");
  arte("assets/art/temas/t/agua.png");
  const Tinta tex = MundoPintorChao::_tex(*t, "chao", QColor(10, 20, 30), {.alfa = 0.38, .escala = 0.61});
  ASSERT_TRUE(tex.textura);
  EXPECT_EQ(tex.textura->imagem.cacheKey(), chao.cacheKey());
  // The scale asked for is multiplied by 1.4 and by a factor of the texture's role: 0.61 · 1.4 ·
  // 0.85 = 0.7259 for "chao". The road below passes no scale, which leaves 1.4 · 0.62 = 0.868.
  EXPECT_NEAR(tex.textura->matriz.m11(), 0.61 * 1.4 * 0.85, 1e-9);
  EXPECT_NEAR(tex.textura->matriz.m22(), 0.61 * 1.4 * 0.85, 1e-9);
  EXPECT_EQ(tex.textura->amostragem, Amostragem::media);
  EXPECT_NEAR(tex.cor.alphaF(), 0.38, 0.01);
  // With a texture the paint colour is white and carries just the opacity; the fallback colour
  // passed in must not tint the art.
  EXPECT_EQ(tex.cor.rgb(), QColor(Qt::white).rgb());
  ASSERT_TRUE(tex.filtro);
  EXPECT_EQ(*tex.filtro, FiltroCor::modular(QColor(209, 209, 209)));  // round(0.82 · 255)
  const Tinta cam = MundoPintorChao::_tex(*t, "caminho", Qt::gray);
  EXPECT_NEAR(cam.textura->matriz.m11(), 1.4 * 0.62, 1e-9);
  // 143 is 0.56 · 255 = 142.8 rounded, so the road texture is darker than the ground's 209.
  EXPECT_EQ(*cam.filtro, FiltroCor::modular(QColor(143, 143, 143)));
  // A brightness above 1 in the theme is clamped to 1.
  EXPECT_EQ(*MundoPintorChao::_tex(*t, "agua", Qt::blue).filtro, FiltroCor::modular(QColor(255, 255, 255)));

  // Decoded at half size: each texel covers twice the world units, so the art covers the same area.
  executar(ArtePartida::definirQualidade(2, {.escala = 0.5}));
  const auto t2 = tema(R"({"pasta": "assets/art/temas/t2", "tiles": {"chao": "meia.png"}})");
  const QImage metade = arte("assets/art/temas/t2/meia.png", 1024, 512);  // reduced from 512 px up
  EXPECT_EQ(metade.width(), 512);
  // The factor 2 makes up for the halved width (1024 to 512 pixels): 2 · 1.4 · 0.85 = 2.38 world
  // units per texel.
  EXPECT_NEAR(MundoPintorChao::_tex(*t2, "chao", Qt::black).textura->matriz.m11(), 2 * 1.4 * 0.85, 1e-9);
  executar(ArtePartida::definirQualidade(2, {.escala = 1.0}));  // drops the arena textures
  // Needed after the quality change: without the reload `_tex` would return the plain black
  // fallback and the painted pixel below would not show the art.
  arte("assets/art/temas/t/chao.png");

  // Painted: the texture modulated by the brightness.
  CanvasGravador g;
  g.retangulo(QRectF(0, 0, 20, 20), MundoPintorChao::_tex(*t, "chao", Qt::black));
  const QImage img = rasterizar({.desenho = g.terminar(), .tamanho = {20, 20}});
  const QColor c = img.pixelColor(10, 10);
  // 200 · 209 / 255 is 163 and 40 · 209 / 255 is 32 in integer division; the tolerance of 2
  // absorbs that truncation and the rasteriser's rounding.
  EXPECT_NEAR(c.red(), 200 * 209 / 255, 2);
  EXPECT_NEAR(c.green(), 40 * 209 / 255, 2);
}

TEST_F(CenarioTest, FormaAndavelComExtraNegativoGrande) {
  const ArenaDef a = arenaRio();
  CanvasGravador g;
  // The extra is added to a lane's full width and half of it to a clearing's radius, so both edges
  // move by the same distance. At -1000 the lanes would get 300 - 1000 = -700 and the like, and
  // the radius 220 - 500 = -280; both are held at 1.
  MundoPintorChao::_formaAndavel(g, a, Tinta::deCor(QColor(1, 2, 3), 0.5), {.extra = -1000});
  // `porTipo` returns pointers into the recorded picture, so the picture is kept in a variable for
  // as long as those commands are read.
  const auto d = g.terminar();
  const auto linhas = d->porTipo(TipoComando::caminho);
  ASSERT_EQ(linhas.size(), 3u);  // every lane, the river included
  for (const Comando* c : linhas) {
    EXPECT_TRUE(c->tinta.contorno);
    EXPECT_DOUBLE_EQ(c->tinta.largura, 1);
    EXPECT_EQ(c->tinta.ponta, Qt::RoundCap);
    EXPECT_EQ(c->tinta.cor.rgba(), QColor(1, 2, 3, 128).rgba());
  }
  const auto ovais = d->porTipo(TipoComando::oval);
  // The one oval is the clearing; the platforms add nothing to this shape.
  ASSERT_EQ(ovais.size(), 1u);
  EXPECT_DOUBLE_EQ(ovais[0]->retangulo.width(), 2);  // radius never below 1

  CanvasGravador h;
  MundoPintorChao::_formaAndavel(h, a, Tinta::deCor(Qt::white), {.extra = 26});
  const auto e = h.terminar();
  // Index 1 is the road: 400 + 26 = 426. The clearing grows by 13 on each side, to a radius of
  // 233.
  EXPECT_DOUBLE_EQ(e->porTipo(TipoComando::caminho)[1]->tinta.largura, 426);
  EXPECT_DOUBLE_EQ(e->porTipo(TipoComando::oval)[0]->retangulo.width(), 2 * (220 + 13));
}

// ---- Forest ----

TEST_F(CenarioTest, MataSemArvoresNaPonteOuSemCores) {
  const auto semMata = tema(R"({"pasta": "assets/art/temas/t"})");
  // An empty "mata" object is enough to turn the forest on, so the empty result for the bridge
  // arena comes from the arena and not from the theme.
  const auto comMata = tema(R"({"mata": {}})");
  const ArenaDef& ponte = arenas::arenaPonte();
  EXPECT_TRUE(MundoPintorChao::_arvores(ponte, Mapa(ponte), *comMata).empty());
  const ArenaDef& vale = arenas::arenaVale();
  const Mapa mapaVale(vale);
  EXPECT_TRUE(MundoPintorChao::_arvores(vale, mapaVale, *semMata).empty());
  CanvasGravador g;
  MundoPintorChao::_mata(g, vale, mapaVale, *semMata);
  EXPECT_EQ(g.terminar()->desenhos(), 0);
}

TEST_F(CenarioTest, MataDasArenasReais) {
  const auto comMata = tema(R"({"mata": {"claro": "#FF357A58"}})");
  for (const ArenaDef* a : arenasReais()) {
    if (a->id == "ponte") continue;
    const Mapa mapa(*a);
    const auto arvores = MundoPintorChao::_arvores(*a, mapa, *comMata);
    ASSERT_FALSE(arvores.empty()) << a->id;
    int borda = 0;
    for (size_t i = 0; i < arvores.size(); ++i) {
      const ArvoreMata& t = arvores[i];
      EXPECT_FALSE(mapa.andavel(t.x, t.y)) << a->id;
      // Trees come in ascending y, equal values allowed, so when drawn in list order a tree lower
      // on the map overlaps the one behind it.
      if (i > 0) { EXPECT_LE(arvores[i - 1].y, t.y); }
      EXPECT_GE(t.tom, 0);
      EXPECT_LT(t.tom, 1);
      bool perto = false;
      // Looks at twelve points, 30 degrees apart, on a circle of 40 around the tree. If one of
      // them is walkable the tree belongs to the forest's edge and must have a small crown of 30
      // up to 38; otherwise its radius starts at 58.
      for (int k = 0; k < 12; ++k)
        perto = perto || mapa.andavel(t.x + std::cos(k * kPiMundoPintorCenario / 6) * 40, t.y + std::sin(k * kPiMundoPintorCenario / 6) * 40);
      if (perto) {
        ++borda;
        EXPECT_GE(t.raio, 30);
        EXPECT_LT(t.raio, 38);
      } else {
        EXPECT_GE(t.raio, 58);
      }
    }
    // Guards against a vacuous pass: without any edge tree the small-radius checks above would
    // never run.
    EXPECT_GT(borda, 0) << a->id;
    // The same trees at every match.
    const auto denovo = MundoPintorChao::_arvores(*a, mapa, *comMata);
    ASSERT_EQ(denovo.size(), arvores.size());
    EXPECT_EQ(denovo.back().x, arvores.back().x);
  }

  // Every shadow lies below every crown; 2 shadows and 13 crown circles per tree.
  const ArenaDef a = arenaRio();
  const Mapa mapa(a);
  const size_t n = MundoPintorChao::_arvores(a, mapa, *comMata).size();
  CanvasGravador g;
  MundoPintorChao::_mata(g, a, mapa, *comMata);
  const auto d = g.terminar();
  const auto ovais = d->porTipo(TipoComando::oval);
  // With 10 trees this would be 150 ovals: 0 to 19 the shadows, 20 the first crown circle. Drawing
  // tree by tree would put a crown circle among the first 2n and fail the black check.
  ASSERT_EQ(ovais.size(), 15 * n);
  for (size_t i = 0; i < 2 * n; ++i) EXPECT_EQ(ovais[i]->tinta.cor.rgb(), QColor(Qt::black).rgb());
  // The theme sets just "claro", so this colour is the built-in default for "escuro".
  EXPECT_EQ(ovais[2 * n]->tinta.cor, argb(0xFF081F16));  // the first crown circle: escuro
}

// ---- Ground details ----

TEST_F(CenarioTest, DetalhesCandidatosECores) {
  ArenaDef grande;
  grande.id = "grande";
  grande.largura = 7200;
  grande.altura = 4000;
  // One rectangle covers the whole arena, so no candidate is rejected as unwalkable and the plan's
  // sizes must equal its candidate counts.
  grande.areas = {{0, 0, 7200, 4000}};
  const PlanoDetalhes p = MundoPintorChao::_planoDetalhes(grande, Mapa(grande));
  // The arena has 28 800 000 square units: 320 patches are one per 90 000, and 4114 details about
  // one per 7 000.
  EXPECT_EQ(p.candidatosManchas, 320);
  EXPECT_EQ(p.candidatosDetalhes, 4114);
  EXPECT_EQ(p.manchas.size(), 320u);  // all walkable
  EXPECT_EQ(p.detalhes.size(), 4114u);
  int tufos = 0, brilhos = 0, pedras = 0;
  for (const DetalheChao& d : p.detalhes) {
    tufos += d.tipo == DetalheChao::Tipo::tufo;
    brilhos += d.tipo == DetalheChao::Tipo::brilho;
    pedras += d.tipo == DetalheChao::Tipo::pedra;
  }
  // Shares rather than exact counts: 0.62 ± 0.04 of 4114 accepts roughly 2387 to 2715 tufts, and
  // 0.12 ± 0.03 accepts 371 to 617 glints.
  EXPECT_NEAR(tufos / 4114.0, 0.62, 0.04);
  EXPECT_NEAR(brilhos / 4114.0, 0.12, 0.03);
  EXPECT_GT(pedras, 0);

  // One colour: the two built-in colours; three colours: only the first two.
  const auto coresDosTufos = [&](const char* json) {
    const auto t = tema(json);
    // The copy keeps the large arena's walkable area, so the area has to be replaced together with
    // the size.
    ArenaDef pequena = grande;
    pequena.largura = 1200;
    pequena.altura = 800;
    pequena.areas = {{0, 0, 1200, 800}};
    CanvasGravador g;
    MundoPintorChao::_detalhesChao(g, pequena, Mapa(pequena), Paleta::doTema(*t), *t);
    QSet<QRgb> cores;
    const auto d = g.terminar();
    // Tufts are the details recorded as lines. `rgb()` drops the opacity, so tufts of one colour
    // at different opacities count once in the set.
    for (const Comando* c : d->porTipo(TipoComando::linha)) cores.insert(c->tinta.cor.rgb());
    return cores;
  };
  EXPECT_EQ(coresDosTufos(R"({"detalhes": ["#FF112233"]})"), (QSet<QRgb>{argb(0xFF2F7A4A).rgb(), argb(0xFF4F9A5A).rgb()}));
  EXPECT_EQ(coresDosTufos(R"({"detalhes": ["#FF112233", "#FF445566", "#FF778899"]})"),
            (QSet<QRgb>{argb(0xFF112233).rgb(), argb(0xFF445566).rgb()}));
}

TEST_F(CenarioTest, DetalhesSoNoChaoAbertoAndavel) {
  const ArenaDef a = arenaRio();
  const auto t = TemasMapa::nativo("vale");
  CanvasGravador g;
  MundoPintorChao::_detalhesChao(g, a, Mapa(a), Paleta::doTema(*t), *t);
  const auto d = g.terminar();
  const auto camadas = d->porTipo(TipoComando::abrirCamada);
  ASSERT_EQ(camadas.size(), 2u);
  // The details go into a layer that reaches 200 beyond the arena on each side. The second layer
  // is a mask: destination-in keeps the details just where the mask has paint, and the road's
  // middle is taken out of that mask with destination-out.
  EXPECT_EQ(camadas[0]->retangulo, QRectF(-200, -200, 3400, 2400));
  EXPECT_EQ(camadas[1]->tinta.composicao, Composicao::destinoDentro);
  int cortes = 0;
  for (const Comando* c : d->porTipo(TipoComando::caminho))
    if (c->tinta.composicao == Composicao::destinoFora) {
      ++cortes;
      // The cut is 0.74 · 400 - 50 = 246 wide, so on the road centred at y = 1000 it covers y 877
      // to 1123. The point at y = 1180 checked below lies outside the cut but still on the road,
      // which ends at 1200.
      EXPECT_DOUBLE_EQ(c->tinta.largura, 0.74 * 400 - 50);
    }
  EXPECT_EQ(cortes, 1);  // the road only: no cut for the trail, no mask stroke for the river

  const QImage img = rasterizar({.desenho = d, .tamanho = {750, 500}, .matriz = QTransform::fromScale(0.25, 0.25)});
  // Takes arena coordinates: at a scale of 0.25 the river point (1500, 400) is pixel (375, 100).
  const auto alfa = [&](double x, double y) { return qAlpha(img.pixel(static_cast<int>(x / 4), static_cast<int>(y / 4))); };
  EXPECT_EQ(alfa(1500, 400), 0);   // river
  EXPECT_EQ(alfa(1000, 1000), 0);  // paved middle of the road
  EXPECT_EQ(alfa(200, 200), 0);    // not walkable
  EXPECT_GT(alfa(1000, 1180), 0);  // the road's edge band
  EXPECT_GT(alfa(2400, 500), 0);   // clearing
  EXPECT_GT(alfa(600, 600), 0);    // trail (no cut)
}

// ---- Decor ----

TEST_F(CenarioTest, EscolherPorPesos) {
  std::vector<std::optional<QImage>> imagens;
  for (QColor c : {Qt::red, Qt::green, Qt::blue}) {
    QImage i(8, 8, QImage::Format_ARGB32_Premultiplied);
    i.fill(c);
    imagens.emplace_back(i);
  }
  // A weight is expressed by repeating the index, and the value from 0 up to 1 picks a position in
  // the list: 0.4999 · 4 = 1.99 gives position 1, image 0, while 0.5 · 4 = 2 gives image 1.
  const std::vector<int> lista = {0, 0, 1, 2};  // weights 2, 1, 1
  const auto cor = [&](double v) { return MundoPintorDecor::escolher(lista, v, imagens)->pixelColor(0, 0); };
  for (double v : {0.0, 0.25, 0.4999}) EXPECT_EQ(cor(v), QColor(Qt::red)) << v;
  for (double v : {0.5, 0.7499}) EXPECT_EQ(cor(v), QColor(Qt::green)) << v;
  for (double v : {0.75, 0.9999}) EXPECT_EQ(cor(v), QColor(Qt::blue)) << v;
  // An entry without art drops out; none left gives none.
  imagens[0].reset();
  EXPECT_EQ(cor(0.0), QColor(Qt::green));
  // With image 0 gone the list shrinks to {1, 2} and the value spreads over what is left: 0.6 · 2
  // = 1.2 gives position 1, image 2. The gap is closed, so the missing art's share is divided
  // among the others.
  EXPECT_EQ(cor(0.6), QColor(Qt::blue));
  EXPECT_FALSE(MundoPintorDecor::escolher({0, 0}, 0.3, imagens));
}

TEST_F(CenarioTest, DecorDeFundoSoEmLinhasEColunasPares) {
  const auto t = TemasMapa::nativo("vale");
  bool algum = false;
  for (const ArenaDef* a : arenasReais()) {
    const Mapa mapa(*a);
    const PosicaoDecor p = MundoPintorDecor::posicionar(*a, mapa, *t);
    if (a->id == "ponte") {
      EXPECT_TRUE(p.fundo.empty());
      for (const DecorArena& d : p.borda) EXPECT_GE(d.variacao, 0.55);
    }
    EXPECT_FALSE(p.borda.empty()) << a->id;
    for (const DecorArena& d : p.fundo) {
      algum = true;
      // Recovers the grid cell from the jittered position. The jitter is at most 30, under half
      // the step of 92, so rounding finds the right cell: x = 40 gives 300 / 92 = 3.26, column 3,
      // whose centre is 16.
      const double k = std::round((d.x + 260) / 92), l = std::round((d.y + 260) / 92);
      const double c = -260 + 92 * k, u = -260 + 92 * l;
      EXPECT_LE(std::abs(d.x - c), 30);
      // The parity is that of the centre's coordinate over 92, not of the index k. Column 3 is at
      // 16, and 16 / 92 rounds to 0, even; column 4 is at 108, which rounds to 1, odd. So the
      // accepted columns are those with odd k, and rows work alike.
      EXPECT_EQ(std::llround(c / 92) % 2, 0) << d.x;
      EXPECT_EQ(std::llround(u / 92) % 2, 0) << d.y;
      EXPECT_GE(d.variacao, 0.35);
    }
    for (size_t i = 1; i < p.borda.size(); ++i) EXPECT_LE(p.borda[i - 1].y, p.borda[i].y);
    for (const DecorArena& d : p.borda) {
      EXPECT_FALSE(mapa.andavel(d.x, d.y));
      EXPECT_FALSE(d.imagem);  // no art loaded: procedural
    }
  }
  EXPECT_TRUE(algum);
}

TEST_F(CenarioTest, DestaquesLuzesETranslucidez) {
  const auto t = tema(R"({"pasta": "assets/art/temas/t", "decor": [
      {"arq": "a.png", "papel": "destaque", "luz": true}, {"arq": "b.png", "papel": "destaque", "luz": 1}]})");
  // Both pictures have the same size, so the cache key is what tells the lit art from the unlit
  // one.
  const QImage a = arte("assets/art/temas/t/a.png", 40, 80);
  arte("assets/art/temas/t/b.png", 40, 80);
  const ArenaDef& vale = arenas::arenaVale();
  const PosicaoDecor p = MundoPintorDecor::posicionar(vale, Mapa(vale), *t);
  int comArte = 0, luzesEsperadas = 0;
  for (const DecorArena& d : p.borda) {
    // Only accent decor (b < 0.16, tamanho = b + 0.8) gets art; ordinary decor stays procedural.
    EXPECT_EQ(d.imagem.has_value(), d.tamanho < 0.96) << d.tamanho;
    comArte += d.imagem.has_value();
    if (d.imagem && d.imagem->cacheKey() == a.cacheKey()) ++luzesEsperadas;
  }
  // Both counts must be positive, or the light checks that follow would have nothing to examine.
  EXPECT_GT(comArte, 0);
  EXPECT_GT(luzesEsperadas, 0);

  const Paleta paleta = Paleta::doTema(*t);
  CanvasGravador g;
  PosicaoDecor soBorda = p;
  // Clearing the background keeps whatever it would record out of the oval count.
  soBorda.fundo.clear();
  MundoPintorDecor::desenharNoChao(g, soBorda, *t, paleta);
  const auto d = g.terminar();
  const auto ovais = d->porTipo(TipoComando::oval);
  ASSERT_EQ(static_cast<int>(ovais.size()), 3 * luzesEsperadas);  // "luz": 1 is not exactly true
  const DecorArena* primeira = nullptr;
  // Ground lights are recorded in border order, so the first piece with the lit art owns ovals 0
  // to 2.
  for (const DecorArena& e : p.borda)
    if (e.imagem && e.imagem->cacheKey() == a.cacheKey()) {
      primeira = &e;
      break;
    }
  ASSERT_TRUE(primeira);
  // The three radii are 210 times 1, 0.66 and 0.36, scaled by the piece's size: at 0.9 they become
  // 189, 124.74 and 68.04. Being additive, the circles build up towards the centre, 0.045 + 0.06 +
  // 0.06 = 0.165.
  const double raios[] = {210, 138.6, 75.6}, alfas[] = {0.045, 0.06, 0.06};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(ovais[static_cast<size_t>(i)]->retangulo.width() / 2, raios[i] * primeira->tamanho, 1e-6);
    EXPECT_EQ(ovais[static_cast<size_t>(i)]->tinta.composicao, Composicao::adicao);
    EXPECT_NEAR(ovais[static_cast<size_t>(i)]->tinta.cor.alphaF(), alfas[i], 0.004);
    EXPECT_EQ(ovais[static_cast<size_t>(i)]->tinta.cor.rgb(), paleta.brilho.rgb());
  }

  // Translucent: 0.38 without anchor (with the FFD7D7DF filter), 0.5 anchored, procedural opaque.
  const auto opacidade = [&](const DecorArena& e, bool translucido) {
    CanvasGravador h;
    e.desenhar(h, "vale", {.translucido = translucido});
    return h.terminar();
  };
  const DecorArena solta(100, 100, 1.2, 0.5, a);
  const auto ds = opacidade(solta, true);
  const auto s = ds->porTipo(TipoComando::imagem);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_NEAR(s[0]->tinta.cor.alphaF(), 0.38, 0.004);
  ASSERT_TRUE(s[0]->tinta.filtro);
  EXPECT_EQ(*s[0]->tinta.filtro, FiltroCor::modular(argb(0xFFD7D7DF)));
  // Without an anchor the size is a scale: 200 · 1.2 = 240 high, and the 40 x 80 art makes that
  // 120 wide. A fifth of the height, 48, hangs below the piece's y.
  EXPECT_NEAR(s[0]->retangulo.height(), 240, 1e-9);
  EXPECT_NEAR(s[0]->retangulo.width(), 120, 1e-9);
  EXPECT_NEAR(s[0]->retangulo.bottom(), 100 + 0.2 * 240, 1e-9);
  // Reading through the temporary picture is allowed here because it lives until the end of the
  // full expression.
  EXPECT_NEAR(opacidade(solta, false)->porTipo(TipoComando::imagem)[0]->tinta.cor.alphaF(), 1, 1e-6);
  const DecorArena ancorada(100, 100, 170, 0, a, 0.9375);
  const auto dan = opacidade(ancorada, true);
  const auto an = dan->porTipo(TipoComando::imagem);
  EXPECT_NEAR(an[0]->tinta.cor.alphaF(), 0.5, 0.004);
  EXPECT_FALSE(an[0]->tinta.filtro);
  // With an anchor the size is the width in world units: 170 wide gives 340 high for this art. The
  // anchor is the fraction of the height above y, 0.9375 · 340 = 318.75.
  EXPECT_NEAR(an[0]->retangulo.top(), 100 - 0.9375 * 340, 1e-9);
  const DecorArena procedural(100, 100, 1, 0.3);
  const auto dp = opacidade(procedural, true);
  // Black ovals are skipped, so the check covers the coloured parts, which stay opaque even when
  // translucency is asked for.
  for (const Comando* c : dp->porTipo(TipoComando::oval))
    if (c->tinta.cor.rgb() != QColor(Qt::black).rgb()) { EXPECT_EQ(c->tinta.cor.alpha(), 255); }
}

TEST_F(CenarioTest, DecorProceduralPorTipo) {
  const Paleta paleta = Paleta::doTema(*TemasMapa::nativo("vale"));
  const auto contar = [&](const char* tipo) {
    CanvasGravador g;
    MundoPintorDecor::_decorCodigo(g, tipo, paleta, 500, 500, 1.5, 0.4);
    return g.terminar();
  };
  const auto cristal = contar("cristal");
  ASSERT_EQ(cristal->desenhos(), 1);
  // Sizes scale with the 1.5 passed in: the crystal rises 90 · 1.5 = 135 above its point, and the
  // pillar below is 70 · 1.5 by 150 · 1.5, centred 40 · 1.5 = 60 above it.
  EXPECT_NEAR(cristal->porTipo(TipoComando::caminho)[0]->limites.top(), 500 - 135, 1);
  const auto pilar = contar("pilar");
  ASSERT_EQ(pilar->porTipo(TipoComando::retanguloArredondado).size(), 1u);
  EXPECT_EQ(pilar->porTipo(TipoComando::retanguloArredondado)[0]->retangulo, QRectF(500 - 52.5, 500 - 60 - 112.5, 105, 225));
  // A type with no drawing of its own falls back to the tree, whose second oval mixes two greens
  // by the last argument, 0.4.
  const auto arvore = contar("qualquer");
  ASSERT_EQ(arvore->porTipo(TipoComando::oval).size(), 3u);
  EXPECT_EQ(arvore->porTipo(TipoComando::oval)[1]->tinta.cor, misturarCor(argb(0xFF0F3B2E), argb(0xFF1E5A43), 0.4));
}

// ---- Team bases ----

TEST_F(CenarioTest, BasesPecasEspelhadasEProcedurais) {
  EXPECT_EQ(Cores::time(0), argb(0xFF27E8D2));
  EXPECT_EQ(Cores::time(1), argb(0xFFFF4FA3));
  // An index other than 0 or 1 takes the second team's colour here.
  EXPECT_EQ(Cores::time(7), argb(0xFFFF4FA3));
  const ArenaDef& vale = arenas::arenaVale();
  const auto t = TemasMapa::nativo("vale");
  const auto pecas = BaseDesenhada::pecas(vale, *t);
  // Five pieces per team, team 0 first, in the same slot order: 4 and 9 are the shops, 2 and 7
  // stand by the cores. Tests and art checks rely on these positions.
  ASSERT_EQ(pecas.size(), 10u);
  for (const DecorArena& p : pecas) {
    EXPECT_FALSE(p.imagem);  // no art at all: every piece is drawn procedurally
    EXPECT_TRUE(p.desenho);
    EXPECT_EQ(p.variacao, 0);
  }
  const V2 n1 = vale.plataformas[1], c1 = vale.nucleos[1], n0 = vale.plataformas[0];
  // The x offset changes sign between the teams: the shop is 470 left of platform 1 here and 470
  // right of platform 0 below.
  EXPECT_DOUBLE_EQ(pecas[9].x, n1.x - 470);
  EXPECT_DOUBLE_EQ(pecas[9].y, n1.y - 390);
  EXPECT_DOUBLE_EQ(pecas[9].tamanho, 300);
  EXPECT_EQ(pecas[9].ancora, 0.86);
  EXPECT_DOUBLE_EQ(pecas[4].x, n0.x + 470);
  EXPECT_DOUBLE_EQ(pecas[0].x, n0.x + 203.59);
  EXPECT_DOUBLE_EQ(pecas[6].y, n1.y + 284.70);
  EXPECT_DOUBLE_EQ(pecas[7].x, c1.x + 140);
  EXPECT_DOUBLE_EQ(pecas[8].y, c1.y + 330);
  EXPECT_EQ(pecas[5].ancora, 0.9375);

  // The flat pieces without art: no image at all, the ring in the team colour.
  CanvasGravador g;
  BaseDesenhada::chao(g, vale, *t, Paleta::doTema(*t));
  const auto d = g.terminar();
  EXPECT_TRUE(d->porTipo(TipoComando::imagem).empty());
  int aneis = 0;
  for (const Comando* c : d->porTipo(TipoComando::oval))
    if (c->tinta.contorno && c->tinta.largura == 5 && std::abs(c->retangulo.width() - 2 * vale.raioPlataforma) < 1e-6) ++aneis;
  EXPECT_EQ(aneis, 2);

  // With art: the shop image at 400 and the pillar art from the global template.
  const QImage loja = arte(*t->pecaBase("loja", "umbra"), 100, 80);
  const QImage pilar = arte("assets/art/temas/base/pilar_aurora_3.webp", 30, 90);
  const auto comArte = BaseDesenhada::pecas(vale, *t);
  ASSERT_TRUE(comArte[9].imagem);
  EXPECT_EQ(comArte[9].imagem->cacheKey(), loja.cacheKey());
  // The shop is 400 with art and 300 when drawn procedurally, so loading art changes the size as
  // well as the look.
  EXPECT_DOUBLE_EQ(comArte[9].tamanho, 400);
  ASSERT_TRUE(comArte[2].imagem);
  EXPECT_EQ(comArte[2].imagem->cacheKey(), pilar.cacheKey());
  // Art is looked up piece by piece: one loaded pillar does not give its neighbour a picture.
  EXPECT_FALSE(comArte[3].imagem);
}

TEST_F(CenarioTest, PracaEMuralhas) {
  ArenaDef a = arenaRio();
  a.clareiras = {{800, 1000, 300, "base"}, {900, 900, 350, "base"}, {700, 700, 350, "base"}, {2200, 1000, 200, "base"},
                 {2300, 1000, 500, "clareira"}};
  // The largest "base" clearing on the team's side wins: 350 beats 300 for team 0. Team 1 gets the
  // one of 200, because the bigger one of 500 is not of type "base".
  EXPECT_EQ(BaseDesenhada::praca(a, 0)->raio, 350);
  EXPECT_EQ(BaseDesenhada::praca(a, 0)->x, 900);  // the first of equal radius
  EXPECT_EQ(BaseDesenhada::praca(a, 1)->raio, 200);
  a.clareiras.pop_back();
  a.clareiras.erase(a.clareiras.begin() + 3);
  // With no "base" clearing left on its side, team 1 gets none instead of borrowing one from team
  // 0.
  EXPECT_FALSE(BaseDesenhada::praca(a, 1));

  // A plaza in walkable ground with two notches: one catching sample angles 78, 79, 0, 1, 2
  // (a run across angle 0, drawn as two) and one catching only angle 38 (dropped).
  ArenaDef m;
  m.id = "muralha";
  m.largura = 2000;
  m.altura = 2000;
  const Clareira praca{1000, 1000, 400, "base"};
  m.clareiras = {praca};
  // The rectangles leave two holes: x 1440 to 1480, y 920 to 1080 on the right, and x 520 to 560,
  // y 1040 to 1080 on the left. Samples are 4.5 degrees apart; at a radius of 460, say, angle 2 is
  // 72 units off the axis and inside the right hole, while angle 3 is 107 off and outside.
  m.areas = {{0, 0, 520, 2000},   {560, 0, 880, 2000},    {1480, 0, 520, 2000}, {520, 0, 40, 1040},
             {520, 1080, 40, 920}, {1440, 0, 40, 920},    {1440, 1080, 40, 920}};
  const Mapa mapa(m);
  const auto corridas = BaseDesenhada::corridasMuralha(praca, mapa, m);
  // The run that starts at angle 0 comes first, and 78 and 79 are not joined to it across the
  // wrap.
  EXPECT_EQ(corridas, (std::vector<std::vector<int>>{{0, 1, 2}, {78, 79}}));

  CanvasGravador g;
  const auto t = TemasMapa::nativo("vale");
  BaseDesenhada::_muralhas(g, praca, 0, mapa, m, *t, Paleta::doTema(*t));
  const auto d = g.terminar();
  EXPECT_EQ(d->porTipo(TipoComando::caminho).size(), 8u);               // four strokes per run
  EXPECT_EQ(d->porTipo(TipoComando::retanguloArredondado).size(), 6u);  // merlons 0, 2 and 0
  EXPECT_EQ(d->porTipo(TipoComando::oval).size(), 4u * 5 + 2);          // two towers per run, two team dots
  // The two-angle run is one short stroke.
  const auto caminhos = d->porTipo(TipoComando::caminho);
  // Four strokes per run put the second run at indexes 4 to 7; two elements are one move and one
  // line.
  EXPECT_EQ(caminhos[5]->caminho.elementCount(), 2);

  // With segment art only the segments are drawn.
  arte(*t->pecaBase("muralha_seg", "aurora"), 40, 20);
  CanvasGravador h;
  BaseDesenhada::_muralhas(h, praca, 0, mapa, m, *t, Paleta::doTema(*t));
  const auto e = h.terminar();
  EXPECT_EQ(e->porTipo(TipoComando::imagem).size(), 3u);
  // Equal to the image count, so no stroke, merlon, tower or team dot is recorded beside the
  // segments.
  EXPECT_EQ(e->desenhos(), 3);

  // The widened vale gets a plaza and wall for each team in the ground picture.
  const ArenaDef ampla = arenas::ampliarBase(arenas::arenaVale());
  ASSERT_TRUE(BaseDesenhada::praca(ampla, 0));
  ASSERT_TRUE(BaseDesenhada::praca(ampla, 1));
  CanvasGravador k;
  BaseDesenhada::chao(k, ampla, *t, Paleta::doTema(*t));
  CanvasGravador estreita;
  BaseDesenhada::chao(estreita, arenas::arenaVale(), *t, Paleta::doTema(*t));
  EXPECT_GT(k.terminar()->desenhos(), estreita.terminar()->desenhos() + 40);
}

TEST_F(CenarioTest, BrilhoVivoECelulas) {
  const std::pair<int, int> padrao{4, 2};
  EXPECT_EQ(BaseDesenhada::celulaBrilho(0, padrao, 8), (std::pair{0, 0}));
  // At 8 cells per second, 0.5 s is cell 4; on 4 columns that is column 4 % 4 = 0 and row 4 / 4 =
  // 1. After 8 cells, at 1 s, the cycle starts over.
  EXPECT_EQ(BaseDesenhada::celulaBrilho(0.5, padrao, 8), (std::pair{0, 1}));
  EXPECT_EQ(BaseDesenhada::celulaBrilho(1.0, padrao, 8), (std::pair{0, 0}));
  EXPECT_EQ(BaseDesenhada::celulaBrilho(0.25, padrao, 8), (std::pair{2, 0}));
  EXPECT_EQ(BaseDesenhada::celulaBrilho(0.5, {0, 2}, 8), (std::pair{0, 1}));   // below 1: 4 x 2
  EXPECT_EQ(BaseDesenhada::celulaBrilho(0.5, {3, -1}, 8), (std::pair{0, 1}));
  // 8e300 does not fit an integer, so the time has to be brought into range before the conversion.
  EXPECT_EQ(BaseDesenhada::celulaBrilho(1e300, padrao, 8), (std::pair{0, 0}));

  const ArenaDef& vale = arenas::arenaVale();
  const auto t = TemasMapa::nativo("vale");
  CanvasGravador vazio;
  BaseDesenhada::viva(vazio, vale, *t, 0.5);
  EXPECT_EQ(vazio.terminar()->desenhos(), 0);  // no glow art: nothing
  arte(*t->pecaBase("brilho", "umbra"), 400, 200);
  CanvasGravador g;
  BaseDesenhada::viva(g, vale, *t, 0.5);
  const auto dv = g.terminar();
  const auto imgs = dv->porTipo(TipoComando::imagem);
  ASSERT_EQ(imgs.size(), 1u);  // the team without art is skipped
  // The 400 x 200 sheet has 4 x 2 cells of 100 pixels, and 0.5 s selects column 0, row 1.
  EXPECT_EQ(imgs[0]->origem, QRectF(0, 100, 100, 100));
  EXPECT_EQ(imgs[0]->tinta.amostragem, Amostragem::baixa);
  // The glow is 430 square, centred on the platform in x; in y 0.6 of it, 258, lies above the
  // platform's centre and 172 below.
  EXPECT_EQ(imgs[0]->retangulo, QRectF(vale.plataformas[1].x - 215, vale.plataformas[1].y - 258, 430, 430));
}

TEST_F(CenarioTest, PilarTranslucidoMantemSombraEEmblema) {
  const auto opacidades = [](bool bandeira) {
    CanvasGravador g;
    BaseDesenhada::_pilarCodigo(g, {0, 0}, 0, bandeira, true);
    // Opacities in recording order, rounded to hundredths because a colour stores its alpha as an
    // integer and 0.35 does not come back exactly. A changed drawing order fails the comparison
    // too.
    std::vector<double> r;
    const auto d = g.terminar();
    for (const Comando& c : d->comandos())
      if (desenha(c.tipo)) r.push_back(std::round(static_cast<double>(c.tinta.cor.alphaF()) * 100) / 100.0);
    return r;
  };
  EXPECT_EQ(opacidades(true), (std::vector<double>{0.35, 1, 0.5, 0.7}));        // shadow, pole, banner, emblem
  EXPECT_EQ(opacidades(false), (std::vector<double>{0.35, 0.5, 0.5, 0.7, 0.5}));  // shadow, plinth, shaft, inlay, tip
}

// ---- Whole scenery parts ----

std::shared_ptr<const Desenho> gravarPecas(const ArenaDef& a, const TemaMapa& t) {
  // Records the scenery from back to front. The forest goes before the walkable shape so that the
  // ground covers crowns reaching over its edge; details, base floors and flat decor then lie on
  // that ground, and the upright pieces come last.
  const Mapa mapa(a);
  const Paleta paleta = Paleta::doTema(t);
  CanvasGravador g;
  // The wall colour reaches 1200 beyond the arena on each side, so the picture's borders have
  // paint under them.
  g.retangulo(QRectF(-1200, -1200, a.largura + 2400, a.altura + 2400), Tinta::deCor(paleta.parede));
  MundoPintorChao::_mata(g, a, mapa, t);
  MundoPintorChao::_formaAndavel(g, a, Tinta::deCor(paleta.chao));
  MundoPintorChao::_detalhesChao(g, a, mapa, paleta, t);
  BaseDesenhada::chao(g, a, t, paleta);
  const PosicaoDecor p = MundoPintorDecor::posicionar(a, mapa, t);
  MundoPintorDecor::desenharNoChao(g, p, t, paleta);
  std::vector<DecorArena> em_pe = p.borda;
  for (DecorArena& d : BaseDesenhada::pecas(a, t)) em_pe.push_back(std::move(d));
  // Border decor and base pieces are two separate lists, so they must be sorted together to
  // overlap properly. The stable sort keeps pieces of equal y in insertion order, which the test
  // of identical recordings relies on.
  std::stable_sort(em_pe.begin(), em_pe.end(), [](const DecorArena& x, const DecorArena& y) { return x.y < y.y; });
  for (const DecorArena& d : em_pe) d.desenhar(g, t.id);
  return g.terminar();
}

TEST_F(CenarioTest, MesmaArenaDuasVezesMesmosComandos) {
  const ArenaDef a = arenas::ampliarBase(arenas::arenaVale());
  const auto t = TemasMapa::nativo("vale");
  const auto x = gravarPecas(a, *t), y = gravarPecas(a, *t);
  // Stops here on a mismatch, since the loop reads both lists up to the first one's size.
  ASSERT_EQ(x->comandos().size(), y->comandos().size());
  for (size_t i = 0; i < x->comandos().size(); ++i) {
    const Comando &p = x->comandos()[i], &q = y->comandos()[i];
    ASSERT_EQ(p.tipo, q.tipo) << i;
    EXPECT_EQ(p.limites, q.limites) << i;
    EXPECT_EQ(p.retangulo, q.retangulo) << i;
    EXPECT_EQ(p.tinta.cor, q.tinta.cor) << i;
    EXPECT_EQ(p.caminho, q.caminho) << i;
  }
}

TEST_F(CenarioTest, FigurasDasPecas) {
  const QString pasta = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../cenarios"));
  QDir().mkpath(pasta);
  for (const ArenaDef& a : {arenas::ampliarBase(arenas::arenaVale()), arenas::arenaRuina()}) {
    // The arena's id chooses both the theme and the file name, so each run overwrites the previous
    // pictures.
    const auto t = TemasMapa::nativo(QString::fromStdString(a.id));
    const auto d = gravarPecas(a, *t);
    const double e = 0.2;
    const QImage img = rasterizar({.desenho = d,
                                   .tamanho = QSize(static_cast<int>(a.largura * e), static_cast<int>(a.altura * e)),
                                   .matriz = QTransform::fromScale(e, e)});
    ASSERT_FALSE(img.isNull());
    ASSERT_TRUE(img.save(pasta + QStringLiteral("/pecas_%1.png").arg(QString::fromStdString(a.id))));
    // The spawn platform shows its team colour ring; deep in the wall area lies forest or wall.
    const V2 n0 = a.plataformas[0];
    // One pixel covers 5 world units at this scale. Team 0's colour has green 232 against red 39,
    // so comparing the two channels still works when the thin ring is blended with the ground.
    const QColor anel = img.pixelColor(static_cast<int>(n0.x * e), static_cast<int>((n0.y - 291) * e));
    EXPECT_GT(anel.green(), anel.red()) << a.id;
    EXPECT_EQ(img.pixelColor(2, 2).alpha(), 255);
  }
}

}  // namespace
