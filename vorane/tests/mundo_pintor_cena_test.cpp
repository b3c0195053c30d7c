// The arena scenery: the recording of the ground and bush pictures (on small synthetic arenas
// and the real ones), the scenery cache by key, and the ground tiles, placeholder, bushes,
// warm-up and minimap image with a manual executor that completes the worker jobs in the order
// a test chooses. The whole "vale" drawn from its level-1 tiles goes to build/<preset>/cenarios/.
#include "src/partida/mundo/mundo_pintor_cena.hpp"

#include "src/pacotes/pacote_bundle.hpp"
#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/mundo/base_desenhada.hpp"
#include "src/partida/mundo/temas_mapa.hpp"
#include "ui/pintura/desenho.hpp"
#include "ui/pintura/filtro_cache.hpp"
#include "ui/pintura/rasterizar.hpp"

#include "apoio/tarefas.hpp"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace pintura;
using apoio::executar;

QByteArray pngMundoPintorCena(int w, int h, QColor cor) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(cor);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return bytes;
}

// 2500 x 1500: 3 columns and 2 rows of tiles; a vertical river at x = 1500, a road, bushes.
ArenaDef arenaPequena(std::vector<Caminho> extra = {}) {
  ArenaDef a;
  a.id = "teste_cena";
  a.largura = 2500;
  a.altura = 1500;
  a.caminhos = {{{{1500, 0}, {1500, 1500}}, 300, "rio"}, {{{200, 700}, {2300, 700}}, 300, "rota"}};
  for (Caminho& c : extra) a.caminhos.push_back(std::move(c));
  a.plataformas = {V2{300, 700}, V2{2200, 700}};
  a.nucleos = {V2{500, 700}, V2{2000, 700}};
  a.raioPlataforma = 300;
  a.arbustos = {{600, 400, 80}, {1100, 1100, 90}, {2000, 300, 70}};
  return a;
}

std::vector<const Comando*> decks(const Desenho& d) {
  std::vector<const Comando*> r;
  for (const Comando* c : d.porTipo(TipoComando::retanguloArredondado))
    if (c->rx == 30) r.push_back(c);
  return r;
}

double distanciaAoCaminho(QPointF p, const std::vector<V2>& pts) {
  double melhor = 1e18;
  for (size_t k = 0; k + 1 < pts.size(); ++k) {
    const QPointF a(pts[k].x, pts[k].y), b(pts[k + 1].x, pts[k + 1].y);
    const QPointF ab = b - a;
    const double l2 = QPointF::dotProduct(ab, ab);
    const double t = l2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / l2, 0.0, 1.0) : 0;
    const QPointF q = a + t * ab - p;
    melhor = std::min(melhor, std::hypot(q.x(), q.y()));
  }
  return melhor;
}

class CenaTest : public ::testing::Test {
protected:
  void SetUp() override {
    ArtePartida::_redefinir();
    TemasMapa::_redefinir();
    CacheFiltros::limpar();
    CenaArena::_redefinir();
    ArtePartida::ler = [this](QString c) -> QCoro::Task<QByteArray> {
      if (!arquivos.contains(c)) throw ErroDeAsset(c);
      co_return arquivos.value(c);
    };
    Rasterizador::executor = [this](QObject*, Rasterizador::Trabalho t, Rasterizador::Entrega e) {
      if (modo == Modo::imediato) e(t());
      else if (modo == Modo::falhar) e(QImage());
      else fila.emplace_back(std::move(t), std::move(e));
    };
  }
  void TearDown() override {
    // Jobs a test left waiting end as failures, so no coroutine stays suspended.
    while (!fila.empty()) concluir(0, false);
    Rasterizador::executor = nullptr;
    CenaArena::_redefinir();
    ArtePartida::ler = _lerAntes;
    ArtePartida::_redefinir();
  }
  QImage arte(const QString& caminho, int w = 64, int h = 64) {
    arquivos.insert(caminho, pngMundoPintorCena(w, h, QColor(90, 160, 60)));
    return executar(ArtePartida::carregar(caminho)).value_or(QImage());
  }
  // Completes the job at index i: its real image, or a failure.
  void concluir(size_t i, bool ok = true) {
    ASSERT_LT(i, fila.size());
    auto job = std::move(fila[i]);
    fila.erase(fila.begin() + static_cast<std::ptrdiff_t>(i));
    job.second(ok ? job.first() : QImage());
    // The awaiting coroutines resume through the event loop.
    for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
  }
  std::shared_ptr<CenaArena> cena(const ArenaDef& a) {
    mapas.push_back(std::make_unique<Mapa>(a));
    return CenaArena::de(a, *mapas.back(), QString());
  }
  static QString chaveTile(int c, int l) { return *CenaArena::_chaveTiles + u':' + QString::number(c) + u':' + QString::number(l); }
  static bool temTile(const QString& k) {
    return std::any_of(CenaArena::_tiles.begin(), CenaArena::_tiles.end(), [&](const auto& t) { return t.chave == k; });
  }

  enum class Modo { manual, imediato, falhar };
  Modo modo = Modo::manual;
  std::vector<std::pair<Rasterizador::Trabalho, Rasterizador::Entrega>> fila;
  std::vector<std::unique_ptr<Mapa>> mapas;
  QHash<QString, QByteArray> arquivos;

private:
  std::function<QCoro::Task<QByteArray>(QString)> _lerAntes = ArtePartida::ler;
};

// ---- Recording ----

TEST_F(CenaTest, PonteTemEstrelasSemMataSemPenhascoSemDecorPlana) {
  const ArenaDef& ponte = arenas::arenaPonte();
  const Mapa mapa(ponte);
  const auto tema = TemasMapa::de(std::nullopt, "ponte");
  const auto c = CenaArena::_gravar(ponte, mapa, tema);
  int estrelas = 0;
  for (const Comando* k : c->chao->porTipo(TipoComando::oval))
    if (k->tinta.cor.rgb() == qRgb(255, 255, 255) && !k->tinta.contorno && k->retangulo.width() >= 2 && k->retangulo.width() < 8)
      ++estrelas;
  EXPECT_EQ(estrelas, 900);
  // No cliff edge: nothing is drawn shifted upwards.
  for (const Comando& k : c->chao->comandos())
    if (k.tipo == TipoComando::transformar) { EXPECT_NE(k.matriz->dy(), -46); }
  EXPECT_TRUE(MundoPintorChao::_arvores(ponte, mapa, *tema).empty());
  EXPECT_TRUE(MundoPintorDecor::posicionar(ponte, mapa, *tema).fundo.empty());

  // The valley has its cliff edge (three shifts) and no star field.
  const ArenaDef& vale = arenas::arenaVale();
  const auto v = CenaArena::_gravar(vale, Mapa(vale), TemasMapa::de(std::nullopt, "vale"));
  int acima = 0;
  for (const Comando& k : v->chao->comandos())
    if (k.tipo == TipoComando::transformar && (k.matriz->dy() == -46 || k.matriz->dy() == -41 || k.matriz->dy() == -23)) ++acima;
  EXPECT_EQ(acima, 3);
}

TEST_F(CenaTest, DecksSoOndeARotaAtravessaORio) {
  const auto tema = TemasMapa::de(std::nullopt, "teste_cena");
  const auto gravar = [&](std::vector<Caminho> extra) {
    const ArenaDef a = arenaPequena(std::move(extra));
    return CenaArena::_gravar(a, Mapa(a), tema);
  };
  // The base road crosses: one deck, centred on the river, sized from its width.
  const auto base = gravar({});
  ASSERT_EQ(decks(*base->chao).size(), 1u);
  EXPECT_EQ(decks(*base->chao)[0]->retangulo, QRectF(QPointF(1500 - 190, 700 - 142.5), QPointF(1500 + 190, 700 + 142.5)));
  // A road that touches the line at its ends or runs along it, a trail and a "ponte" lane that
  // cross it: no further deck; the "ponte" lane gets its two rails (18 wide, blur 12).
  const auto outros = gravar({{{{200, 1200}, {1500, 1200}, {1500, 1400}, {2300, 1400}}, 200, "rota"},
                              {{{200, 300}, {2300, 300}}, 120, "trilha"},
                              {{{200, 100}, {2300, 100}}, 160, "ponte"}});
  EXPECT_EQ(decks(*outros->chao).size(), 1u);
  int trilhos = 0;
  for (const Comando* k : outros->chao->porTipo(TipoComando::linha))
    if (k->tinta.largura == 18 && k->tinta.desfoque && k->tinta.desfoque->sigma == 12) ++trilhos;
  EXPECT_EQ(trilhos, 2);
}

TEST_F(CenaTest, DeckDeArenaVariadaFicaNoSeuRio) {
  for (const int64_t semente : {11, 12345, 987654}) {
    const ArenaDef a = arenas::arenaDaPartida("vale", true, true, true, semente);
    ASSERT_TRUE(a.variada);
    const auto c = CenaArena::_gravar(a, Mapa(a), TemasMapa::de(std::nullopt, "vale"));
    const auto ds = decks(*c->chao);
    EXPECT_FALSE(ds.empty());
    for (const Comando* d : ds) {
      bool noRio = false;
      for (const Caminho& r : a.caminhos)
        if (r.tipo == "rio" && distanciaAoCaminho(d->retangulo.center(), r.pontos) < r.largura / 2) noRio = true;
      EXPECT_TRUE(noRio) << semente << " " << d->retangulo.center().x() << "," << d->retangulo.center().y();
    }
  }
}

TEST_F(CenaTest, ArbustosAlternamImagensELimites) {
  const auto tema = std::make_shared<const TemaMapa>(
      QStringLiteral("tb"), Json::parse(R"({"pasta": "assets/art/temas/tb", "arbustos": ["a.png", "b.png", "falta.png"]})"));
  const QImage a = arte("assets/art/temas/tb/a.png", 64, 64);
  const QImage b = arte("assets/art/temas/tb/b.png", 64, 32);
  const ArenaDef arena = arenaPequena();
  const auto c = CenaArena::_gravar(arena, Mapa(arena), tema);
  const auto imgs = c->arbustos->porTipo(TipoComando::imagem);
  ASSERT_EQ(imgs.size(), 12u);
  for (size_t k = 0; k < 12; ++k) EXPECT_EQ(imgs[k]->imagem.cacheKey(), (k / 4) % 2 == 0 ? a.cacheKey() : b.cacheKey()) << k;
  ASSERT_EQ(c->limitesArbustos.size(), 3u);
  const double r = 90, cc = 0.95 * r;
  const double w = 0.9 * r + cc + 8, h = 0.7 * r + cc * 0.5 + 8;
  const QRectF l = c->limitesArbustos[1];
  EXPECT_NEAR(l.width(), w, 1e-9);
  EXPECT_NEAR(l.height(), h, 1e-9);
  EXPECT_EQ(l.center(), QPointF(1100, 1100));

  // Without art: procedural bushes (7 + 1 circles each) in squares of side (1.05 r + 4) · 2.
  const auto p = CenaArena::_gravar(arena, Mapa(arena), TemasMapa::de(std::nullopt, "teste_cena"));
  EXPECT_EQ(p->arbustos->porTipo(TipoComando::oval).size(), 24u);
  EXPECT_NEAR(p->limitesArbustos[0].width(), (1.05 * 80 + 4) * 2, 1e-9);
}

TEST_F(CenaTest, GravarDuasVezesDaOMesmoEDecorEmOrdemDeY) {
  const ArenaDef& vale = arenas::arenaVale();
  const Mapa mapa(vale);
  const auto tema = TemasMapa::de(std::nullopt, "vale");
  const auto a = CenaArena::_gravar(vale, mapa, tema);
  const auto b = CenaArena::_gravar(vale, mapa, tema);
  ASSERT_EQ(a->chao->comandos().size(), b->chao->comandos().size());
  for (size_t i = 0; i < a->chao->comandos().size(); ++i) {
    ASSERT_EQ(a->chao->comandos()[i].tipo, b->chao->comandos()[i].tipo) << i;
    ASSERT_EQ(a->chao->comandos()[i].limites, b->chao->comandos()[i].limites) << i;
  }
  EXPECT_EQ(a->arbustos->comandos().size(), b->arbustos->comandos().size());
  EXPECT_EQ(a->limitesArbustos, b->limitesArbustos);
  ASSERT_EQ(a->decor.size(), b->decor.size());
  for (size_t i = 0; i < a->decor.size(); ++i) {
    EXPECT_EQ(a->decor[i].x, b->decor[i].x);
    EXPECT_EQ(a->decor[i].y, b->decor[i].y);
  }
  const PedidoRaster pa{.desenho = a->chao, .tamanho = {384, 384}, .matriz = QTransform::fromScale(0.375, 0.375).translate(-3072, -1024)};
  PedidoRaster pb = pa;
  pb.desenho = b->chao;
  EXPECT_EQ(rasterizar(pa), rasterizar(pb));

  EXPECT_TRUE(std::is_sorted(a->decor.begin(), a->decor.end(), [](const DecorArena& x, const DecorArena& y) { return x.y < y.y; }));
  EXPECT_GE(a->decor.size(), BaseDesenhada::pecas(vale, *tema).size());
  // The late fields: one river path with its bounds grown by 10.
  ASSERT_EQ(a->rios().size(), 1u);
  EXPECT_EQ(a->limitesRios()[0], a->rios()[0].boundingRect().adjusted(-10, -10, 10, 10));
  EXPECT_EQ(a->paleta().chao, Paleta::doTema(*tema).chao);
  EXPECT_EQ(&a->vida(), &a->vida());
}

// ---- Scenery cache ----

TEST_F(CenaTest, TexturaQueChegaDaNovaChaveENovaGravacao) {
  const ArenaDef arena = arenaPequena();
  const auto c1 = cena(arena);
  EXPECT_EQ(CenaArena::de(arena, *mapas.back(), QString()), c1);
  c1->pintarChao(*std::make_unique<CanvasGravador>(), QRectF(0, 0, 500, 500), 1);
  const int g1 = CenaArena::_geracaoTiles;
  const QString k1 = c1->_chaveCena();
  EXPECT_TRUE(k1.contains(QStringLiteral(":false:"))) << k1.toStdString();
  // The ground texture arrives: another key, another recording, the old one kept.
  arte(*c1->tema->textura(QStringLiteral("chao")));
  const auto c2 = cena(arena);
  EXPECT_NE(c2, c1);
  EXPECT_NE(c2->_chaveCena(), k1);
  EXPECT_EQ(CenaArena::_cache.size(), 2u);
  CanvasGravador g;
  c2->pintarChao(g, QRectF(0, 0, 500, 500), 1);
  EXPECT_EQ(CenaArena::_geracaoTiles, g1 + 1);
  EXPECT_EQ(CenaArena::_chaveGeral, c2->_chaveCena());
  EXPECT_TRUE(CenaArena::_chaveTiles->startsWith(c2->_chaveCena()));
  // A new art generation drops the arena's older entries; other arenas stay.
  ArenaDef outra = arenaPequena();
  outra.id = "outra_cena";
  cena(outra);
  executar(ArtePartida::definirQualidade(1, {.escala = 0.5}));
  cena(arena);
  std::vector<QString> chaves;
  for (const auto& [k, v] : CenaArena::_cache) chaves.push_back(k);
  ASSERT_EQ(chaves.size(), 2u);
  EXPECT_TRUE(chaves[0].startsWith(QStringLiteral("outra_cena:")));
  EXPECT_TRUE(chaves[1].endsWith(u':' + QString::number(ArtePartida::geracaoEscala())));
}

// ---- Tiles ----

TEST_F(CenaTest, VistaSobreBordasDesenhaTodoLadrilhoInclusiveNegativo) {
  const auto c = cena(arenaPequena());
  const QRectF vista(-100, -100, 1200, 1200);  // columns and rows -1..1
  CanvasGravador g;
  c->pintarChao(g, vista, 1);
  auto d = g.terminar();
  EXPECT_EQ(d->porTipo(TipoComando::retangulo).size(), 9u);  // flat colour while nothing is ready
  EXPECT_EQ(CenaArena::_pendentes.size(), 2u);
  for (int i = 0; i < 10 && CenaArena::_tiles.size() < 9; ++i) {
    while (!fila.empty()) concluir(0);
    c->pintarChao(g, vista, 1);
    g.terminar();
  }
  ASSERT_EQ(CenaArena::_tiles.size(), 9u);
  EXPECT_TRUE(temTile(chaveTile(-1, -1)));
  c->pintarChao(g, vista, 1);
  d = g.terminar();
  const auto imgs = d->porTipo(TipoComando::imagem);
  ASSERT_EQ(imgs.size(), 9u);
  EXPECT_EQ(imgs[0]->retangulo, QRectF(-1024, -1024, 1024, 1024));
  EXPECT_EQ(imgs[8]->retangulo, QRectF(1024, 1024, 1024, 1024));
  EXPECT_EQ(imgs[0]->imagem.size(), QSize(512, 512));
  EXPECT_EQ(imgs[0]->tinta.amostragem, Amostragem::baixa);
  // A view edge on a tile border takes the tile beyond it.
  c->pintarChao(g, QRectF(0, 0, 1024, 1024), 1);
  EXPECT_EQ(g.terminar()->porTipo(TipoComando::imagem).size(), 4u);
}

TEST_F(CenaTest, NivelZeroComTresFaltandoSoDoisTrabalhos) {
  const auto c = cena(arenaPequena());
  const QRectF vista(10, 10, 2100, 400);  // three tiles of row 0
  CanvasGravador g;
  c->pintarChao(g, vista, 0);
  EXPECT_EQ(CenaArena::_pendentes.size(), 2u);
  EXPECT_EQ(fila.size(), 3u);  // two tiles and the placeholder
  c->pintarChao(g, vista, 0);
  EXPECT_EQ(fila.size(), 3u);
  concluir(0);  // tile 0; at level 0 its bush tile follows
  ASSERT_EQ(fila.size(), 3u);
  concluir(2);
  EXPECT_TRUE(CenaArena::_tilesArbustos.contains(chaveTile(0, 0)));
  EXPECT_EQ(CenaArena::_tiles.front().imagem.size(), QSize(384, 384));
  EXPECT_EQ(CenaArena::_tilesArbustos.value(chaveTile(0, 0)).size(), QSize(192, 192));
  EXPECT_EQ(CenaArena::_pendentes.size(), 1u);
  c->pintarChao(g, vista, 0);
  EXPECT_TRUE(CenaArena::_pendentes.contains(chaveTile(2, 0)));
  EXPECT_EQ(CenaArena::_pendentes.size(), 2u);
}

TEST_F(CenaTest, TrocaDeNivelDescartaLadrilhosGuardaOGeralESoltaOAtrasado) {
  const auto c = cena(arenaPequena());
  const QRectF vista(10, 10, 2100, 400);
  CanvasGravador g;
  c->pintarChao(g, vista, 1);
  concluir(2);  // the placeholder
  ASSERT_TRUE(CenaArena::_imagemGeral);
  EXPECT_EQ(CenaArena::_imagemGeral->size(), QSize(300, 180));  // ceil(2500 · 0.12) x ceil(1500 · 0.12)
  concluir(0);
  ASSERT_EQ(CenaArena::_tiles.size(), 1u);
  const int g1 = CenaArena::_geracaoTiles;
  c->pintarChao(g, vista, 2);
  EXPECT_EQ(CenaArena::_geracaoTiles, g1 + 1);
  EXPECT_TRUE(CenaArena::_chaveTiles->endsWith(QStringLiteral(":2")));
  EXPECT_TRUE(CenaArena::_imagemGeral);
  // The late level-1 tile is released, never stored; the level-2 jobs are the new ones.
  EXPECT_EQ(fila.size(), 3u);
  concluir(0);
  EXPECT_TRUE(CenaArena::_tiles.empty());
  EXPECT_EQ(CenaArena::_pendentes.size(), 2u);
  EXPECT_TRUE(CenaArena::_falhou.empty());
  // Missing tiles show the placeholder's slice of them.
  g.terminar();
  c->pintarChao(g, vista, 2);
  const auto quadro = g.terminar();  // the commands live as long as their picture
  const auto imgs = quadro->porTipo(TipoComando::imagem);
  ASSERT_EQ(imgs.size(), 3u);
  EXPECT_EQ(imgs[1]->origem, QRectF(1024 * 0.12, 0, 1024 * 0.12, 1024 * 0.12));
}

TEST_F(CenaTest, AquecimentoNumNivelEQuadrosNoutroDescartam) {
  modo = Modo::imediato;
  const auto c = cena(arenaPequena());
  executar(c->preaquecer(2));
  EXPECT_EQ(CenaArena::_tiles.size(), 6u);
  EXPECT_EQ(CenaArena::_bytesTiles, 6LL * 768 * 768 * 4);
  CanvasGravador g;
  modo = Modo::manual;
  c->pintarChao(g, QRectF(0, 0, 500, 500), 3);
  EXPECT_TRUE(CenaArena::_tiles.empty());
  EXPECT_EQ(CenaArena::_bytesTiles, 0);
}

TEST_F(CenaTest, OrcamentoNuncaDespejaOUnicoLadrilho) {
  const auto c = cena(arenaPequena());
  CanvasGravador g;
  c->pintarChao(g, QRectF(10, 10, 1500, 400), 1);
  CenaArena::_bytesTiles = 170LL * 1024 * 1024;
  concluir(0);
  ASSERT_EQ(CenaArena::_tiles.size(), 1u);
  const QString primeiro = CenaArena::_tiles.front().chave;
  // The second tile pushes the oldest out; the one just stored remains.
  concluir(0);
  ASSERT_EQ(CenaArena::_tiles.size(), 1u);
  EXPECT_NE(CenaArena::_tiles.front().chave, primeiro);
  EXPECT_EQ(CenaArena::_bytesTiles, 170LL * 1024 * 1024 + 512 * 512 * 4);
}

TEST_F(CenaTest, LadrilhoQueFalhouFicaNoGeralEOAquecimentoTentaDeNovo) {
  const auto c = cena(arenaPequena());
  const QRectF vista(10, 10, 100, 100);
  CanvasGravador g;
  c->pintarChao(g, vista, 1);
  ASSERT_EQ(fila.size(), 2u);
  concluir(1);          // placeholder
  concluir(0, false);   // the tile fails
  EXPECT_TRUE(CenaArena::_falhou.contains(chaveTile(0, 0)));
  EXPECT_TRUE(CenaArena::_pendentes.empty());
  g.terminar();
  for (int i = 0; i < 3; ++i) c->pintarChao(g, vista, 1);
  EXPECT_TRUE(fila.empty());  // not retried by frames
  EXPECT_EQ(g.terminar()->porTipo(TipoComando::imagem).size(), 3u);
  modo = Modo::imediato;
  executar(c->preaquecer(1));
  EXPECT_TRUE(temTile(chaveTile(0, 0)));
  EXPECT_EQ(CenaArena::_tiles.size(), 6u);
}

TEST_F(CenaTest, GeralQueFalhaDeixaACorPlana) {
  modo = Modo::falhar;
  const auto c = cena(arenaPequena());
  CanvasGravador g;
  c->pintarChao(g, QRectF(10, 10, 100, 100), 1);
  c->pintarChao(g, QRectF(10, 10, 100, 100), 1);
  const auto d = g.terminar();
  EXPECT_FALSE(CenaArena::_imagemGeral);
  EXPECT_EQ(d->porTipo(TipoComando::retangulo).size(), 2u);
  EXPECT_EQ(d->porTipo(TipoComando::retangulo)[0]->tinta.cor, c->paleta().chao);
}

TEST_F(CenaTest, ArbustosEmCamadaRecortadaOuLadrilhosNoNivelZero) {
  const auto c = cena(arenaPequena());
  CanvasGravador g;
  // Level 1: the layer is bounded by the visible part of the bushes that meet the view.
  const QRectF vista(0, 0, 620, 1000);
  c->pintarArbustos(g, vista, 1, 0.85);
  auto d = g.terminar();
  const auto camadas = d->porTipo(TipoComando::abrirCamada);
  ASSERT_EQ(camadas.size(), 1u);
  EXPECT_EQ(camadas[0]->retangulo, c->limitesArbustos[0].intersected(vista));
  EXPECT_NEAR(camadas[0]->tinta.cor.alphaF(), 0.85, 0.01);
  // No bush in the view: nothing at all, not even an empty layer; a bound that only touches
  // the view's edge does not count.
  c->pintarArbustos(g, QRectF(1300, 0, 200, 200), 1, 0.85);
  c->pintarArbustos(g, QRectF(c->limitesArbustos[0].right(), 0, 100, 1000), 1, 0.85);
  EXPECT_TRUE(g.terminar()->comandos().empty());

  // Level 0 with one bush tile of the view missing: drawn live; all present: the tiles.
  const QRectF dois(10, 10, 1500, 500);
  c->pintarChao(g, dois, 0);
  concluir(0);
  concluir(2);  // tile (0, 0) and its bushes
  c->pintarArbustos(g, dois, 0, 0.5);
  d = g.terminar();
  EXPECT_EQ(d->porTipo(TipoComando::abrirCamada).size(), 1u);
  while (!fila.empty()) concluir(0);
  c->pintarChao(g, dois, 0);
  g.terminar();
  c->pintarArbustos(g, dois, 0, 0.5);
  d = g.terminar();
  EXPECT_TRUE(d->porTipo(TipoComando::abrirCamada).empty());
  ASSERT_EQ(d->porTipo(TipoComando::imagem).size(), 2u);
  EXPECT_NEAR(d->porTipo(TipoComando::imagem)[0]->tinta.cor.alphaF(), 0.5, 0.01);
}

TEST_F(CenaTest, LadrilhosSemCosturaForaDaGradeDePixels) {
  const auto c = cena(arenaPequena());
  c->_trocarTiles(1);
  QImage verde(512, 512, QImage::Format_ARGB32_Premultiplied);
  verde.fill(QColor(40, 200, 90));
  for (int linha = 0; linha < 2; ++linha)
    for (int coluna = 0; coluna < 2; ++coluna) CenaArena::_tiles.push_back({chaveTile(coluna, linha), verde});
  // Zoom 0.8 with the tile corner (1024, 1024) at device (200.4, 150.7): inside a pixel.
  QImage img(400, 300, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::black);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    CanvasRaster canvas(p);
    canvas.transladar(200.4, 150.7);
    canvas.escalar(0.8, 0.8);
    canvas.transladar(-1024, -1024);
    c->pintarChao(canvas, QRectF(1024 - 200.4 / 0.8, 1024 - 150.7 / 0.8, 400 / 0.8, 300 / 0.8), 1);
  }
  int costura = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) costura += img.pixel(x, y) == verde.pixel(0, 0) ? 0 : 1;
  EXPECT_EQ(costura, 0) << "every pixel wholly covered by one tile";
  EXPECT_TRUE(fila.empty()) << "all tiles ready, no job";
}

TEST_F(CenaTest, MiniaturaNadaDepoisAImagemPedidaUmaVez) {
  const auto c = cena(arenaPequena());
  EXPECT_FALSE(c->miniatura());
  EXPECT_EQ(fila.size(), 1u);
  EXPECT_FALSE(c->miniatura());
  EXPECT_EQ(fila.size(), 1u);
  concluir(0);
  ASSERT_TRUE(c->miniatura());
  EXPECT_EQ(c->miniatura()->size(), QSize(150, 90));
  EXPECT_TRUE(fila.empty());

  // A failure leaves none for good.
  modo = Modo::falhar;
  ArenaDef outra = arenaPequena();
  outra.id = "outra_cena";
  const auto o = cena(outra);
  EXPECT_FALSE(o->miniatura());
  EXPECT_FALSE(o->miniatura());
}

TEST_F(CenaTest, TamanhosDeUmaArenaDe7200Por4000) {
  ArenaDef a = arenaPequena();
  a.largura = 7200;
  a.altura = 4000;
  modo = Modo::falhar;
  const auto c = cena(a);
  int trabalhos = 0;
  Rasterizador::executor = [&](QObject*, Rasterizador::Trabalho, Rasterizador::Entrega e) {
    ++trabalhos;
    e(QImage());
  };
  executar(c->preaquecer(1));
  EXPECT_EQ(trabalhos, 32);
  const std::vector<int> mib = {18, 32, 72, 128};
  const std::vector<int> cabem = {284, 160, 71, 40};
  for (int n = 0; n < 4; ++n) {
    const qint64 t = static_cast<qint64>(CenaArena::pixelsTile(n)) * CenaArena::pixelsTile(n) * 4;
    EXPECT_EQ(32 * t / (1024 * 1024), mib[static_cast<size_t>(n)]) << n;
    EXPECT_EQ(CenaArena::kOrcamentoTiles / t, cabem[static_cast<size_t>(n)]) << n;
  }
  EXPECT_EQ(CenaArena::pixelsTile(7), 1024);
  Rasterizador::executor = [](QObject*, Rasterizador::Trabalho t, Rasterizador::Entrega e) { e(t()); };
  const auto vazio = CanvasGravador().terminar();
  EXPECT_EQ(executar(CenaArena::_rasterizar(vazio, QRectF(0, 0, 7200, 4000), 0.12))->size(), QSize(864, 480));
  EXPECT_EQ(executar(CenaArena::_rasterizar(vazio, QRectF(0, 0, 7200, 4000), 0.06))->size(), QSize(432, 240));
  EXPECT_FALSE(executar(CenaArena::_rasterizar(vazio, QRectF(0, 0, 0, 4000), 0.06)));
}

TEST_F(CenaTest, AquecimentoCobreTudoOQueACameraAlcancaDentroDoOrcamento) {
  ArenaDef a = arenaPequena();
  a.largura = 7200;
  a.altura = 4000;
  const auto c = cena(a);
  // Every job completes at once with a blank tile of its size: no picture is rasterised.
  int lado = 0;
  Rasterizador::executor = [&](QObject*, Rasterizador::Trabalho, Rasterizador::Entrega e) {
    QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    e(std::move(img));
  };
  struct Caso {
    QSizeF meiaVista;
    int nivel;
    int colunas[2], linhas[2];  // first and last warmed
  };
  // Half the widest view of a 1280 x 720 screen; a view wider than the ground's margin reaches
  // no further than it; the top level holds 40 tiles, so the arena's 32 and 8 of the rim.
  const std::vector<Caso> casos = {
      {{}, 1, {0, 7}, {0, 3}},
      {{941.2, 529.4}, 1, {-1, 7}, {-1, 4}},
      {{5000, 5000}, 1, {-2, 8}, {-2, 5}},
      {{941.2, 529.4}, 3, {-1, 7}, {-1, 4}},
  };
  for (const Caso& k : casos) {
    CenaArena::_redefinir();
    lado = CenaArena::pixelsTile(k.nivel);
    executar(c->preaquecer(k.nivel, k.meiaVista));
    const int todos = (k.colunas[1] - k.colunas[0] + 1) * (k.linhas[1] - k.linhas[0] + 1);
    const qint64 bytes = qint64(lado) * lado * 4;
    const int esperados = static_cast<int>(std::min<qint64>(todos, CenaArena::kOrcamentoTiles / bytes));
    EXPECT_EQ(static_cast<int>(CenaArena::_tiles.size()), esperados) << k.nivel << " " << k.meiaVista.width();
    EXPECT_LE(CenaArena::_bytesTiles, CenaArena::kOrcamentoTiles);
    for (int l = 0; l < 4; ++l)
      for (int col = 0; col < 8; ++col) EXPECT_TRUE(temTile(chaveTile(col, l))) << col << ":" << l;
    EXPECT_FALSE(temTile(chaveTile(k.colunas[0] - 1, 0)));
    EXPECT_FALSE(temTile(chaveTile(k.colunas[1] + 1, 0)));
    EXPECT_FALSE(temTile(chaveTile(0, k.linhas[1] + 1)));
    // Painting a view at the far corner of what the camera can reach starts no job.
    if (esperados == todos) {
      CanvasGravador g;
      c->pintarChao(g, QRectF(a.largura + k.meiaVista.width() - 10, a.altura + k.meiaVista.height() - 10, 5, 5), k.nivel);
      EXPECT_TRUE(CenaArena::_pendentes.isEmpty());
    }
  }
  Rasterizador::executor = [](QObject*, Rasterizador::Trabalho t, Rasterizador::Entrega e) { e(t()); };
}

TEST_F(CenaTest, TexturaTemaEOTexDoCaminho) {
  const auto t = std::make_shared<const TemaMapa>(QStringLiteral("t"),
                                                  Json::parse(R"({"pasta": "assets/art/temas/t", "tiles": {"caminho": "c.png"}})"));
  EXPECT_FALSE(CenaArena::texturaTema(*t, Qt::red, 0.7).textura);
  arte("assets/art/temas/t/c.png");
  const Tinta a = CenaArena::texturaTema(*t, Qt::red, 0.7, {.alfa = 0.4});
  const Tinta b = MundoPintorChao::_tex(*t, QStringLiteral("caminho"), Qt::red, {.alfa = 0.4, .escala = 0.7});
  ASSERT_TRUE(a.textura);
  EXPECT_EQ(a.textura->matriz, b.textura->matriz);
  EXPECT_EQ(a.cor, b.cor);
  EXPECT_EQ(*a.filtro, *b.filtro);
}

TEST_F(CenaTest, ValeInteiroDosLadrilhosDeNivelUm) {
  modo = Modo::imediato;
  const ArenaDef& vale = arenas::arenaVale();
  const auto c = cena(vale);
  executar(c->preaquecer(1), std::chrono::seconds(120));
  const double e = 0.125;
  QImage img(static_cast<int>(vale.largura * e), static_cast<int>(vale.altura * e), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::black);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(e, e);
    CanvasRaster canvas(p);
    const QRectF vista(0, 0, vale.largura, vale.altura);
    c->pintarChao(canvas, vista, 1);
    c->pintarArbustos(canvas, vista, 1, 0.85);
  }
  EXPECT_TRUE(CenaArena::_pendentes.empty());
  const QString pasta = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../cenarios"));
  QDir().mkpath(pasta);
  EXPECT_TRUE(img.save(pasta + QStringLiteral("/vale_vale_ladrilhos.png")));
  // Drawn from tiles, not the flat colour: the middle of the river is not the ground colour.
  EXPECT_NE(img.pixelColor(static_cast<int>(3600 * e), static_cast<int>(300 * e)).rgb(), c->paleta().chao.rgb());
}

}  // namespace
