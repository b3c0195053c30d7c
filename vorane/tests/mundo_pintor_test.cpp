// The world painter's frame on the recording canvas: the guard, the clock and the per-unit
// bookkeeping, the frame's own drawings (tower ranges, heal points, sanctuaries, wards, pings,
// vignette), the depth merge, the level and reduced-motion conditions, the fog of war and the
// weather; the sentinel kind icons. The whole arenas in every theme that dresses them go to
// build/<preset>/cenarios/, the fight frame at levels 0 and 2 to build/<preset>/telas/.
#include "src/partida/mundo/mundo_pintor.hpp"

#include "src/estado/notificador.hpp"
#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/mundo/mundo_pintor_cena.hpp"
#include "src/partida/mundo/sentinela_icone.hpp"
#include "src/partida/mundo/temas_mapa.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/pintura/desenho.hpp"

#include "apoio/cena_luta.hpp"
#include "apoio/tarefas.hpp"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace pintura;

const Json kRosterMundoPintor = Json::array({{{"slot", 0}, {"time", 0}, {"nome", "Ana"}, {"heroi", "aegis"}},
                                  {{"slot", 1}, {"time", 1}, {"nome", "IA"}, {"heroi", std::string(herois::tabelaHerois[3].id)}}});

// [id, kind, team, x, y, health, max, facing, bits, extras...]; heroes get [idx, level, shield, slot].
Json unidadeMundoPintor(int id, int tipo, int time, double x, double y, int vida = 500, int bits = 0, int slot = -1) {
  Json u = Json::array({id, tipo, time, x, y, vida, 600, 1, bits});
  if (tipo == 0)
    for (int e : {0, 5, 0, slot}) u.push_back(e);
  return u;
}

Json retratoMundoPintor(Json unidades, Json eu = Json::object()) {
  return {{"t", "s"}, {"tm", 1000}, {"a", 0}, {"u", std::move(unidades)}, {"fx", Json::array()}, {"eu", std::move(eu)}};
}

bool mesmaCorMundoPintor(const QColor& a, QRgb b) { return a.rgb() == QColor::fromRgba(b).rgb(); }

class MundoPintorTest : public ::testing::Test {
protected:
  void SetUp() override {
    animacoes::definirDesligadas(false);
    MundoPintor::_relogioAnterior = 0;
  }
  void TearDown() override { animacoes::definirDesligadas(std::nullopt); }

  EstadoCliente& estado(const std::string& arena = "vale") {
    _estado = std::make_unique<EstadoCliente>(arenas::arenaPorId(arena), ConfigControles{}, 0, 0, kRosterMundoPintor,
                                              TP(QStringLiteral("pt")));
    return *_estado;
  }
  // A painter over the state with the camera at (x, y), zoom 1.
  MundoPintor& pintor(double x, double y, int nivel = 2, bool parado = false) {
    _pintor = std::make_unique<MundoPintor>(*_estado, MundoPintor::AntesDePintar{}, _repintar, QStringLiteral("pt"),
                                            nivel, parado);
    _pintor->camX = x;
    _pintor->camY = y;
    return *_pintor;
  }
  std::shared_ptr<const Desenho> quadro(QSizeF tamanho = {1280, 720}) {
    CanvasGravador g;
    _pintor->paint(g, tamanho);
    return g.terminar();
  }
  // The ovals of a colour (rgb), as (radius, alpha, stroke) triples.
  static std::vector<const Comando*> ovais(const Desenho& d, QRgb cor) {
    std::vector<const Comando*> r;
    for (const Comando* c : d.porTipo(TipoComando::oval))
      if (mesmaCorMundoPintor(c->tinta.cor, cor)) r.push_back(c);
    return r;
  }
  static double raio(const Comando* c) { return c->retangulo.width() / 2; }

  Notificador<int> _repintar{0};
  std::unique_ptr<EstadoCliente> _estado;
  std::unique_ptr<MundoPintor> _pintor;
};

TEST_F(MundoPintorTest, SemAreaZoomOuCameraValidosNadaEDesenhadoEORelogioFica) {
  EstadoCliente& e = estado();
  e.relogio = 5;
  MundoPintor::_relogioAnterior = 2;
  struct Caso {
    QSizeF tamanho;
    double zoom, camX;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Caso& k : {Caso{{0, 720}, 1, 100}, Caso{{1280, 720}, 0, 100}, Caso{{1280, 720}, -1, 100},
                        Caso{{1280, 720}, nan, 100}, Caso{{1280, 720}, 1, nan},
                        Caso{{1280, std::numeric_limits<double>::infinity()}, 1, 100}}) {
    MundoPintor& m = pintor(k.camX, 100);
    int chamadas = 0;
    m.antesDePintar = [&](MundoPintor& p) {
      ++chamadas;
      p.zoom = k.zoom;
    };
    const auto d = quadro(k.tamanho);
    EXPECT_EQ(chamadas, 1);
    EXPECT_TRUE(d->comandos().empty());
    EXPECT_EQ(MundoPintor::_relogioAnterior, 2);
    EXPECT_EQ(m.dt, 0);
    EXPECT_EQ(m.pinturas, 0);
  }
}

TEST_F(MundoPintorTest, DtLimitadoERelogioQueVoltaDaZero) {
  EstadoCliente& e = estado();
  MundoPintor& m = pintor(2000, 1000, 0);
  e.relogio = 1;
  quadro();
  e.relogio = 2;
  quadro();
  EXPECT_DOUBLE_EQ(m.dt, 0.1);
  e.relogio = 2.05;
  quadro();
  EXPECT_NEAR(m.dt, 0.05, 1e-12);
  e.relogio = 1.5;
  quadro();
  EXPECT_EQ(m.dt, 0);
  EXPECT_EQ(MundoPintor::_relogioAnterior, 1.5);
  EXPECT_EQ(m.pinturas, 4);
}

TEST_F(MundoPintorTest, MapasPorUnidadeEsvaziadosAcimaDe600EFaixasNoMundo) {
  EstadoCliente& e = estado();
  MundoPintor& m = pintor(1000, 500, 0);
  for (int i = 0; i < 600; ++i) e.escudoVisto[i] = true, e.barraAtraso[i] = 0.5, e.barraAtrasoDesde[i] = 1;
  quadro();
  EXPECT_EQ(e.escudoVisto.size(), 600u);
  EXPECT_EQ(e.barraAtraso.size(), 600u);
  e.escudoVisto[600] = true;
  e.barraAtraso[600] = 0.5;
  quadro();
  EXPECT_TRUE(e.escudoVisto.empty());
  EXPECT_TRUE(e.barraAtraso.empty());
  EXPECT_TRUE(e.barraAtrasoDesde.empty());

  EXPECT_FALSE(m.areaFaixasMundo);
  m.zoom = 2;
  m.areaFaixas = QRectF(440, 100, 400, 60);
  quadro();
  ASSERT_TRUE(m.areaFaixasMundo);
  EXPECT_EQ(*m.areaFaixasMundo, QRectF(1000 - 100, 500 - 130, 200, 30));
  EXPECT_EQ(m.retanguloVisao, QRectF(1000 - 320, 500 - 180, 640, 360));
  EXPECT_EQ(m.retanguloAmplo, QRectF(1000 - 620, 500 - 480, 1240, 960));
}

TEST_F(MundoPintorTest, AlcanceDaTorreInimigaPorDistancia) {
  // Without "r200" or "r191" the tower range is 720; fade (720 + 450 - d) / 450.
  struct Caso {
    double d;
    bool disco, anel;
  };
  for (const Caso& k : {Caso{700, true, true}, Caso{1000, false, true}, Caso{1170, false, false}, Caso{1500, false, false}}) {
    EstadoCliente& e = estado();
    e.receber(retratoMundoPintor(Json::array({unidadeMundoPintor(1, 0, 0, 2000, 1000, 500, 0, 0), unidadeMundoPintor(2, 4, 1, 2000 + k.d, 1000),
                                   unidadeMundoPintor(3, 4, 0, 2100, 1000), unidadeMundoPintor(4, 4, 1, 2000, 1300, 0)})));
    pintor(2000, 1000, 0);
    const auto d = quadro();
    const auto r = ovais(*d, 0xFFFF5D5D);
    int discos = 0, aneis = 0;
    for (const Comando* c : r) {
      EXPECT_NEAR(raio(c), 720, 1e-9);
      EXPECT_NEAR(c->retangulo.center().x(), 2000 + k.d, 1e-9) << "only the living enemy tower";
      if (c->tinta.contorno) {
        ++aneis;
        EXPECT_EQ(c->tinta.largura, 14);
        EXPECT_NEAR(c->tinta.cor.alphaF(), 0.4 * std::clamp((1170 - k.d) / 450, 0.0, 1.0), 0.005);
      } else {
        ++discos;
        EXPECT_NEAR(c->tinta.cor.alphaF(), 0.07, 0.005);
      }
    }
    EXPECT_EQ(discos, k.disco ? 1 : 0) << k.d;
    EXPECT_EQ(aneis, k.anel ? 1 : 0) << k.d;
  }
  // The rule flags shorten the ranges.
  EstadoCliente& e = estado();
  e.receber(retratoMundoPintor(Json::array({unidadeMundoPintor(1, 0, 0, 2000, 1000, 500, 0, 0), unidadeMundoPintor(2, 4, 1, 2500, 1000),
                                 unidadeMundoPintor(3, 5, 1, 2000, 1500)}),
                    {{"r191", true}}));
  pintor(2000, 1000, 0);
  std::set<int> raios;
  const std::shared_ptr<const Desenho> d = quadro();
  for (const Comando* c : ovais(*d, 0xFFFF5D5D)) raios.insert(static_cast<int>(std::lround(raio(c))));
  EXPECT_EQ(raios, (std::set<int>{630, 610}));
}

TEST_F(MundoPintorTest, SemHeroiProprioNenhumAlcanceEArbustosA085) {
  EstadoCliente& e = estado();
  e.receber(retratoMundoPintor(Json::array({unidadeMundoPintor(2, 4, 1, 2100, 1000)})));
  pintor(2000, 1000, 0);
  EXPECT_TRUE(ovais(*quadro(), 0xFFFF5D5D).empty());
  EXPECT_EQ(MundoPintor::_opacidadeArbustos(nullptr), 0.85);
  UnidadeR u;
  EXPECT_EQ(MundoPintor::_opacidadeArbustos(&u), 0.85);
  u.estadoBits = 0x10;
  EXPECT_EQ(MundoPintor::_opacidadeArbustos(&u), 0.5);
}

TEST_F(MundoPintorTest, SantuariosPorDono) {
  EstadoCliente& e = estado();
  e.captura = Json{{"santuarios", Json::array({{{"dono", -1}, {"x", 1500}, {"y", 900}},
                                               {{"dono", 0}, {"x", 2000}, {"y", 900}},
                                               {{"dono", 1}, {"x", 2500}, {"y", 900}}})}};
  e.relogio = 0;
  pintor(2000, 1000, 0);
  const auto d = quadro();
  for (const auto& [cor, x] : std::vector<std::pair<QRgb, double>>{{0xFFB68CFF, 1500}, {0xFF27E8D2, 2000}, {0xFFFF4FA3, 2500}}) {
    const auto r = ovais(*d, cor);
    ASSERT_EQ(r.size(), 5u) << std::hex << cor;
    EXPECT_NEAR(raio(r[0]), 230, 1e-9);
    EXPECT_NEAR(r[0]->tinta.cor.alphaF(), 0.14, 0.005);
    EXPECT_TRUE(r[1]->tinta.contorno);
    EXPECT_NEAR(r[1]->retangulo.center().x(), x, 1e-9);
    // Dot 0 at angle 0 (t = 0), 245 from the centre.
    EXPECT_NEAR(r[2]->retangulo.center().x(), x + 245, 1e-9);
    EXPECT_NEAR(raio(r[2]), 12, 1e-9);
  }
}

TEST_F(MundoPintorTest, PingsSoOsMeusComSaDesligado) {
  EstadoCliente& e = estado();
  e.relogio = 1;
  e.pings = {Ping{0, 1900, 1000, QStringLiteral("atacar"), 0}, Ping{0, 2100, 1000, QStringLiteral("recuar"), 3},
             Ping{0, 2200, 1000, QStringLiteral("reunir"), 4}};
  pintor(2000, 1000, 0);
  auto d = quadro();
  ASSERT_EQ(ovais(*d, 0xFFFF5D5D).size(), 1u);
  EXPECT_EQ(ovais(*d, 0xFFFFC65C).size(), 1u);
  EXPECT_EQ(ovais(*d, 0xFF27E8D2).size(), 1u);
  const Comando* c = ovais(*d, 0xFFFF5D5D)[0];
  EXPECT_NEAR(raio(c), 60 + 90 * 0.5, 1e-9);  // frac(1.5)
  EXPECT_NEAR(c->tinta.cor.alphaF(), 0.7 * 0.75, 0.005);
  e.controles.sa = false;
  d = quadro();
  EXPECT_EQ(ovais(*d, 0xFFFF5D5D).size(), 1u);
  EXPECT_TRUE(ovais(*d, 0xFFFFC65C).empty());
  EXPECT_TRUE(ovais(*d, 0xFF27E8D2).empty());
}

TEST_F(MundoPintorTest, VigiasECurasDaPonte) {
  EstadoCliente& e = estado("ponte_caos");
  e.receber(retratoMundoPintor(Json::array(), {{"vg", Json::array({Json::array({1900, 1500})})},
                                    {"cura_ponte", Json::array({true, true, false, true, true})}}));
  pintor(2300, 1200, 0);
  const auto d = quadro();
  // Points 0 and 1 are flagged and inside the wide rectangle; point 2 is not flagged, point 3
  // is flagged but outside the wide rectangle, the fifth flag has no point.
  const auto curas = ovais(*d, 0x6656E7AE);
  ASSERT_EQ(curas.size(), 2u);
  EXPECT_EQ(curas[0]->retangulo.center(), QPointF(1840, 1510));
  EXPECT_EQ(curas[1]->retangulo.center(), QPointF(2620, 910));
  int cruz = 0;
  for (const Comando* c : d->porTipo(TipoComando::linha)) cruz += mesmaCorMundoPintor(c->tinta.cor, 0xFF53EDB0) ? 1 : 0;
  EXPECT_EQ(cruz, 4);
  // The ward: its ring in the own team's colour (team 0).
  const auto anel = ovais(*d, 0xFF27E8D2);
  ASSERT_EQ(anel.size(), 1u);
  EXPECT_NEAR(raio(anel[0]), 30, 1e-9);
}

TEST_F(MundoPintorTest, DecorNaMesmaAlturaFicaSobAUnidade) {
  std::vector<UnidadeR> us(2);
  us[0].id = 1, us[0].x = 100, us[0].y = 500;
  us[1].id = 2, us[1].x = 120, us[1].y = 800;
  const std::vector<const UnidadeR*> ordem = {&us[0], &us[1]};
  const std::vector<DecorArena> decor = {DecorArena(50, 400, 1, 0), DecorArena(60, 500, 1, 0),
                                         DecorArena(9000, 600, 1, 0), DecorArena(70, 900, 1, 0)};
  QStringList vistos;
  MundoPintor::_intercalar(
      ordem, decor, QRectF(0, 0, 1000, 1000), [&](const DecorArena& d) { vistos << QStringLiteral("d%1").arg(d.y); },
      [&](const UnidadeR& u) { vistos << QStringLiteral("u%1").arg(u.id); });
  EXPECT_EQ(vistos, (QStringList{"d400", "d500", "u1", "u2", "d900"}));

  // In front of the own hero and close: see-through; behind it or far to the side: not.
  UnidadeR meu;
  meu.x = 1000, meu.y = 1000;
  EXPECT_TRUE(MundoPintor::_translucido(DecorArena(1050, 1100, 1, 0), &meu));
  EXPECT_FALSE(MundoPintor::_translucido(DecorArena(1050, 1000, 1, 0), &meu));
  EXPECT_FALSE(MundoPintor::_translucido(DecorArena(1130, 1100, 1, 0), &meu));
  EXPECT_TRUE(MundoPintor::_translucido(DecorArena(1200, 1200, 480, 0, std::nullopt, 0.8), &meu));  // s = 2
  EXPECT_FALSE(MundoPintor::_translucido(DecorArena(1050, 1100, 1, 0), nullptr));
}

// Counts of the ambient and vignette draws of one frame.
struct Camadas {
  int clima = 0, rio = 0, vinheta = 0;
};

Camadas camadas(const Desenho& d, const TemaMapa& tema, const Paleta& p) {
  Camadas r;
  const QColor c = tema.clima().cor;
  for (const Comando& k : d.comandos()) {
    if (!desenha(k.tipo)) continue;
    if (k.tipo == TipoComando::oval && k.tinta.cor.rgb() == c.rgb() && k.retangulo.width() <= 7.1) ++r.clima;
    if (k.tipo == TipoComando::caminho && k.tinta.contorno && k.tinta.largura == 3 && k.tinta.cor.rgb() == p.brilho.rgb())
      ++r.rio;
    if (k.tipo == TipoComando::retangulo && k.tinta.gradiente && std::abs(k.tinta.gradiente->raio - 0.6 * 1280) < 1e-9)
      ++r.vinheta;
  }
  return r;
}

TEST_F(MundoPintorTest, NivelEMovimentoReduzidoEscolhemAsCamadas) {
  EstadoCliente& e = estado();
  e.relogio = 3;
  const auto cena = CenaArena::de(e.arena, e.mapa, e.tema);
  ASSERT_TRUE(cena->tema->textura(QStringLiteral("agua")));
  // The middle of the vale, where the river crosses.
  const double cx = e.arena.largura / 2, cy = e.arena.altura / 2;
  struct Caso {
    int nivel;
    bool parado;
    bool reduzido;
    bool clima;
    int rio;
    int vinheta;
  };
  for (const Caso& k : {Caso{0, false, false, false, 0, 0}, Caso{1, false, false, true, 3, 1},
                        Caso{2, false, false, true, 5, 1}, Caso{2, true, false, false, 0, 1},
                        Caso{2, false, true, true, 1, 1}}) {
    MundoPintor& m = pintor(cx, cy, k.nivel, k.parado);
    m.ambienteReduzido = k.reduzido;
    const Camadas c = camadas(*quadro(), *cena->tema, cena->paleta());
    EXPECT_EQ(c.clima > 0, k.clima) << k.nivel << k.parado;
    EXPECT_EQ(c.rio > 0 && c.rio % k.rio == 0, k.rio > 0) << k.nivel << k.parado << " " << c.rio;
    EXPECT_EQ(c.vinheta, k.vinheta) << k.nivel;
  }
  EXPECT_EQ(pintor(cx, cy, 1)._celulaClima(), 380);
  EXPECT_EQ(pintor(cx, cy, 3)._celulaClima(), 260);
  MundoPintor& m = pintor(cx, cy, 2);
  m.ambienteReduzido = true;
  EXPECT_EQ(m._celulaClima(), 540);
  EXPECT_TRUE(pintor(cx, cy, 0, false)._parado());
}

// ---- Fog of war ----

struct Furos {
  bool camada = false;
  std::vector<std::pair<double, double>> discos;  // (radius, cut strength)
};

Furos furos(const Desenho& d) {
  Furos r;
  for (const Comando& k : d.comandos()) {
    if (k.tipo == TipoComando::retangulo && mesmaCorMundoPintor(k.tinta.cor, 0xFF02060C) && std::abs(k.tinta.cor.alphaF() - 0.62) < 0.005)
      r.camada = true;
    if (k.tipo == TipoComando::oval && k.tinta.composicao == Composicao::destinoFora)
      r.discos.emplace_back(k.retangulo.width() / 2, k.tinta.cor.alphaF());
  }
  return r;
}

// The fog of one frame: the frame draws it as one image over the view grown by 1 dp; its layer
// (fill and holes) is recorded from the same sources.
Furos nevoaDoQuadro(MundoPintor& m, const Desenho& quadro) {
  const double dp = m._dp();
  const QRectF q = m.retanguloVisao.adjusted(-dp, -dp, dp, dp);
  int imagens = 0;
  for (const Comando* c : quadro.porTipo(TipoComando::imagem)) imagens += c->retangulo == q ? 1 : 0;
  const auto fontes = m._fontesNevoa(q, m.estado.unidadesAgora());
  EXPECT_EQ(imagens, fontes ? 1 : 0);
  if (!fontes) return {};
  CanvasGravador g;
  m._camadaNevoa(g, q, *fontes);
  return furos(*g.terminar());
}

TEST_F(MundoPintorTest, NevoaFontesAneisEDescartes) {
  // The middle of the vale is far from both bases.
  const double cx = arenas::arenaPorId("vale").largura / 2, cy = arenas::arenaPorId("vale").altura / 2;
  const Json r200 = {{"r200", true}};
  {
    // The own hero alone at the view's centre, zoom 2: its 820 x 0.88 core holds the whole view.
    EstadoCliente& e = estado();
    e.receber(retratoMundoPintor(Json::array({unidadeMundoPintor(1, 0, 0, cx, cy, 500, 0, 0)}), r200));
    MundoPintor& m = pintor(cx, cy, 2);
    m.zoom = 2;
    const Furos f = nevoaDoQuadro(*_pintor, *quadro());
    EXPECT_FALSE(f.camada);
    EXPECT_TRUE(f.discos.empty());
    // Without "r200" there is no fog either way; zoomed out, the fog shows with three rings.
    m.zoom = 0.5;
    const Furos g = nevoaDoQuadro(*_pintor, *quadro());
    EXPECT_TRUE(g.camada);
    ASSERT_EQ(g.discos.size(), 3u);
    EXPECT_NEAR(g.discos[0].first, 820, 1e-9);
    EXPECT_NEAR(g.discos[0].second, 0.35, 0.005);
    EXPECT_NEAR(g.discos[1].first, 820 * 0.94, 1e-9);
    EXPECT_NEAR(g.discos[1].second, 0.6, 0.005);
    EXPECT_NEAR(g.discos[2].first, 820 * 0.88, 1e-9);
    EXPECT_NEAR(g.discos[2].second, 1.0, 0.005);
    // Level 0: one hard hole.
    pintor(cx, cy, 0).zoom = 0.5;
    const Furos h = nevoaDoQuadro(*_pintor, *quadro());
    ASSERT_EQ(h.discos.size(), 1u);
    EXPECT_NEAR(h.discos[0].first, 820, 1e-9);
    EXPECT_NEAR(h.discos[0].second, 1.0, 0.005);
  }
  {
    // A dead own hero, an enemy hero and an enemy tower give no vision; a ward 100 units from
    // an own tower lies inside the tower's clear core and adds no disc; the own echo does.
    EstadoCliente& e = estado();
    Json eu = r200;
    eu["vg"] = Json::array({Json::array({cx + 100, cy})});
    e.receber(retratoMundoPintor(Json::array({unidadeMundoPintor(1, 0, 0, cx, cy, 0, 0, 0), unidadeMundoPintor(2, 0, 1, cx + 50, cy),
                                   unidadeMundoPintor(3, 4, 1, cx - 50, cy), unidadeMundoPintor(4, 4, 0, cx, cy + 2),
                                   unidadeMundoPintor(5, 1, 0, cx - 400, cy)}),
                      eu));
    pintor(cx, cy, 0).zoom = 0.5;
    const Furos f = nevoaDoQuadro(*_pintor, *quadro());
    ASSERT_TRUE(f.camada);
    std::vector<double> raios;
    for (const auto& [r, k] : f.discos) raios.push_back(r);
    EXPECT_EQ(raios, (std::vector<double>{950, 600}));
  }
  {
    // Nothing reaches the view: the whole view is fogged.
    EstadoCliente& e = estado();
    e.receber(retratoMundoPintor(Json::array({unidadeMundoPintor(1, 0, 0, 100, 100, 0, 0, 0)}), r200));
    pintor(cx, cy, 2);
    const Furos f = nevoaDoQuadro(*_pintor, *quadro());
    EXPECT_TRUE(f.camada);
    EXPECT_TRUE(f.discos.empty());
  }
  {
    // The base counts as a source of 1.6 × the base radius around the team's spawn point.
    EstadoCliente& e = estado();
    e.receber(retratoMundoPintor(Json::array(), r200));
    const V2 base = e.arena.plataformas[0];
    pintor(base.x + 1200, base.y, 0);
    const Furos f = nevoaDoQuadro(*_pintor, *quadro());
    ASSERT_EQ(f.discos.size(), 1u);
    EXPECT_NEAR(f.discos[0].first, 1.6 * e.arena.raioPlataforma, 1e-9);
  }
}

// The fog of one frame on a raster image under the frame's world transform; `gravada` records
// it first and replays the recording, which takes the stretched-image path.
QImage nevoaRaster(MundoPintor& m, bool gravada) {
  const QSizeF tam(1280, 720);
  const double dp = m._dp();
  const QRectF q = m.retanguloVisao.adjusted(-dp, -dp, dp, dp);
  QImage img(tam.toSize(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  CanvasRaster r(p);
  CanvasGravador g;
  Canvas& c = gravada ? static_cast<Canvas&>(g) : r;
  c.transladar(tam.width() / 2, tam.height() / 2);
  c.escalar(m.zoom, m.zoom);
  c.transladar(-m.camX, -m.camY);
  m._nevoa(c, q, m.estado.unidadesAgora());
  if (gravada) g.terminar()->reproduzir(r);
  return img;
}

TEST_F(MundoPintorTest, NevoaNoDispositivoIgualAGravadaESegueAsFontes) {
  const double cx = arenas::arenaPorId("vale").largura / 2, cy = arenas::arenaPorId("vale").altura / 2;
  const Json r200 = {{"r200", true}};
  for (int nivel : {0, 2}) {
    EstadoCliente& e = estado();
    e.receber(retratoMundoPintor(Json::array({unidadeMundoPintor(1, 0, 0, cx, cy, 500, 0, 0), unidadeMundoPintor(2, 1, 0, cx + 900, cy + 200)}), r200));
    MundoPintor& m = pintor(cx + 300, cy, nivel);
    m.zoom = 0.5;
    quadro();  // settles the view rectangle
    const QImage direta = nevoaRaster(m, false);
    const QImage gravada = nevoaRaster(m, true);
    // Same fog: the two differ only where the edges fall on slightly different pixel grids.
    double soma = 0;
    int maior = 0;
    for (int y = 0; y < 720; ++y)
      for (int x = 0; x < 1280; ++x) {
        const int d = std::abs(qAlpha(direta.pixel(x, y)) - qAlpha(gravada.pixel(x, y)));
        soma += d;
        maior = std::max(maior, d);
      }
    EXPECT_LT(soma / (1280.0 * 720.0), 1.0) << nivel;
    EXPECT_LT(maior, 60) << nivel;
    // The hero's core is clear, the far corner plain fog.
    const QPoint heroi(static_cast<int>(640 + (cx - m.camX) * m.zoom), 360);
    EXPECT_EQ(qAlpha(direta.pixel(heroi)), 0) << nivel;
    EXPECT_NEAR(qAlpha(direta.pixel(1279, 0)), 158, 1) << nivel;
    // The creep moves: its old place fogs over at once (the kept fog follows its sources).
    const QPoint creep(static_cast<int>(640 + (cx + 900 - m.camX) * m.zoom), static_cast<int>(360 + 200 * m.zoom));
    EXPECT_EQ(qAlpha(direta.pixel(creep)), 0) << nivel;
    e.receber(retratoMundoPintor(Json::array({unidadeMundoPintor(1, 0, 0, cx, cy, 500, 0, 0), unidadeMundoPintor(2, 1, 0, cx + 900, cy - 1400)}), r200));
    e.relogio += 1;
    EXPECT_GT(qAlpha(nevoaRaster(m, false).pixel(creep)), 100) << nivel;
  }
}

// ---- Weather ----

TEST(ClimaTest, ParticulasSaoFuncaoDaCelulaEDoTempo) {
  using mundo_pintor::particulaClima;
  // A negative speed moves non-dust particles up (away from the wrap); dust sinks 4 units a
  // second and drifts by 2.2 × the speed sideways (to the left at −10).
  const double b = 260;
  for (int i : {-3, 0, 2}) {
    for (int j : {-5, -1, 0, 4}) {
      const auto a = particulaClima(i, j, b, false, -10, 10);
      const auto z = particulaClima(i, j, b, false, -10, 10.5);
      EXPECT_GE(a.y - i * b, 0);
      EXPECT_LT(a.y - i * b, b);
      if (a.y - i * b > 6) { EXPECT_NEAR(z.y - a.y, -5, 1e-6) << i << "," << j; }
      const auto p = particulaClima(i, j, b, true, -10, 10);
      const auto q = particulaClima(i, j, b, true, -10, 10.5);
      const double sobe = q.y - p.y;
      if (p.y - i * b < b - 3) { EXPECT_NEAR(sobe, 2, 1e-6); }
      // Sideways the drift is 2.2 × −10 × 0.5 = −11 (plus the shared wobble of the cell).
      const double oscila = 8 * (std::sin(0.3 * 10.5 + p.e) - std::sin(0.3 * 10 + p.e));
      const double dx = q.x - p.x - oscila;
      if (std::abs(dx) < b / 2) { EXPECT_NEAR(dx, -11, 1e-6); }
      EXPECT_EQ(a.e, 157 * i + 173 * j);
    }
  }
  // Same cell and time, same particle: nothing is kept between frames.
  EXPECT_EQ(particulaClima(-7, -9, 380, false, 32, 4.25).y, particulaClima(-7, -9, 380, false, 32, 4.25).y);
  EXPECT_EQ(mundo_pintor::moduloPositivo(-1, 260), 259);
  EXPECT_EQ(mundo_pintor::moduloPositivo(-520, 260), 0);
}

TEST(ClimaTest, PontosComRestoNaoNegativoParaCelulasNegativas) {
  // A theme of dots in a known colour over a view at negative coordinates.
  auto tema = std::make_shared<const TemaMapa>(
      QStringLiteral("teste_clima"), Json{{"clima", {{"particula", "pontos"}, {"cor", "#123456"}, {"vel", -10}}}});
  ArenaDef a;
  a.id = "teste_clima";
  a.largura = 2000;
  a.altura = 2000;
  CenaArena cena(a, tema, nullptr, nullptr, {}, {});
  Notificador<int> n{0};
  EstadoCliente e(a, ConfigControles{}, 0, 0, kRosterMundoPintor, TP(QStringLiteral("pt")));
  MundoPintor m(e, {}, n, QStringLiteral("pt"), 2, false);
  CanvasGravador g;
  m._ambiente(g, QRectF(-1500, -1500, 1280, 720), cena, 7);
  const auto d = g.terminar();
  const auto pontos = d->porTipo(TipoComando::oval);
  ASSERT_FALSE(pontos.empty());
  for (const Comando* c : pontos) {
    const double r = c->retangulo.width() / 2;
    EXPECT_TRUE(std::abs(r - 1.5) < 1e-9 || std::abs(r - 2.5) < 1e-9 || std::abs(r - 3.5) < 1e-9) << r;
    EXPECT_GE(c->tinta.cor.alphaF(), 0.115);
    EXPECT_LE(c->tinta.cor.alphaF(), 0.265);
    EXPECT_EQ(c->tinta.cor.rgb(), QColor(0x12, 0x34, 0x56).rgb());
  }
  // No water tile: no shimmer.
  EXPECT_TRUE(d->porTipo(TipoComando::caminho).empty());
}

// ---- Shared helpers ----

TEST(MundoPintorAjudas, PorteAlturaTimeECor) {
  EXPECT_NEAR(Porte::fatorHeroi(herois::tabelaHerois[0]), 38.0 / 36, 1e-12);
  for (const auto& [tipo, s] : std::vector<std::pair<int, double>>{{0, 36}, {3, 30}, {4, 70}, {5, 130}, {9, 92}, {13, 22}, {99, 22}})
    EXPECT_EQ(Porte::sombra(tipo), s) << tipo;
  UnidadeR u;
  u.tipo = 0;
  u.extras = {0};
  EXPECT_NEAR(MundoPintor::_alturaDe(u), 96 * 38.0 / 36, 1e-9);
  u.extras = {999};
  EXPECT_NEAR(MundoPintor::_alturaDe(u), 96 * Porte::fatorHeroi(herois::tabelaHerois[49]), 1e-9);
  for (const auto& [tipo, h] : std::vector<std::pair<int, double>>{{4, 205}, {5, 340}, {8, 190}, {13, 96}, {42, 64}}) {
    u.tipo = tipo;
    EXPECT_EQ(MundoPintor::_alturaDe(u), h) << tipo;
  }
  EXPECT_EQ(MundoPintor::_sombraContato().cor.rgba(), 0x30000000u);
  EXPECT_EQ(MundoPintor::_sombraMiolo().cor.rgba(), 0x28000000u);
  EXPECT_EQ(MundoPintor::_tintaMarcas().amostragem, Amostragem::baixa);
  EXPECT_EQ(&MundoPintor::_tintaSprite(), &MundoPintor::_tintaSprite());
  EXPECT_EQ(MundoPintor::_corHeroi(5).rgba(), 0xFFFFBD4Au);
  EXPECT_EQ(MundoPintor::_corHeroi(-30).rgba(), herois::tabelaHerois[0].cor);
  EXPECT_EQ(MundoPintor::_corHeroi(4999).rgba(), herois::tabelaHerois[49].cor);

  Notificador<int> n{0};
  EstadoCliente e(arenas::arenaPorId("vale"), ConfigControles{}, 0, 0, kRosterMundoPintor, TP(QStringLiteral("pt")));
  MundoPintor m(e, {}, n);
  EfeitoVisual fx;
  fx.time = 1;
  EXPECT_FALSE(m._deMeuTime(0, fx));
  fx.time = 0;
  EXPECT_TRUE(m._deMeuTime(31, fx));
  fx.time = -1;  // neutral: the roster decides by hero index
  EXPECT_TRUE(m._deMeuTime(1, fx));    // "aegis", index 0, team 0
  EXPECT_FALSE(m._deMeuTime(32, fx));  // the hero at index 3 plays for team 1
  fx.time.reset();
  EXPECT_TRUE(m._deMeuTime(77, fx));   // nobody plays hero 7
}

// ---- Sentinel icons ----

TEST(SentinelaIcone, TiposForaDoIntervaloSaoAAnciaDourada) {
  for (int t : {4, 5, -1, -100, 1000}) {
    EXPECT_EQ(sentinela::nome(t), u"ancia") << t;
    EXPECT_EQ(sentinela::cor(t).rgba(), 0xFFFFDB79u);
    EXPECT_EQ(sentinela::simbolo(t).elementCount(), sentinela::simbolo(4).elementCount());
  }
  EXPECT_EQ(sentinela::caminhoIcone(-2), u"assets/art/objetivos/icone_tipo_ancia.png");
  const std::vector<std::pair<QString, QRgb>> tabela = {
      {"brasa", 0xFFFF9254}, {"mare", 0xFF54C9F5}, {"vendaval", 0xFF8AE8BE}, {"rocha", 0xFFC3A0EC}};
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(sentinela::nome(t), tabela[static_cast<size_t>(t)].first);
    EXPECT_EQ(sentinela::cor(t).rgba(), tabela[static_cast<size_t>(t)].second);
    const QRectF b = sentinela::simbolo(t).boundingRect();
    EXPECT_GE(b.left(), -1.0001);
    EXPECT_LE(b.right(), 1.0001);
  }
}

TEST(SentinelaIcone, SimboloNaoMudaATransformacao) {
  CanvasGravador g;
  g.transladar(10, 20);
  const QTransform antes = g.matriz();
  pintarTipoSentinela(g, {100, 50}, 4, 6);
  EXPECT_EQ(g.matriz(), antes);
  g.circulo({0, 0}, 1, Tinta::deCor(Qt::white));
  const auto d = g.terminar();
  const auto formas = d->porTipo(TipoComando::caminho);
  ASSERT_EQ(formas.size(), 1u);
  EXPECT_EQ(formas[0]->limites, QRectF(104, 64, 12, 12));
  EXPECT_EQ(formas[0]->tinta.cor.rgba(), 0xFFFFDB79u);
  EXPECT_EQ(d->porTipo(TipoComando::oval)[0]->limites.center(), QPointF(10, 20));
}

TEST(SentinelaIcone, SemArteDesenhaOSimboloDe1512Px) {
  IconeSentinela icone(9, 18);
  EXPECT_EQ(icone.size(), QSize(18, 18));
  EXPECT_FALSE(icone.comImagem());
  QImage img(18, 18, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  icone.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  int esquerda = 18, direita = -1;
  double cobertura = 0;
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 18; ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c.alpha() > 0) esquerda = std::min(esquerda, x), direita = std::max(direita, x);
      cobertura += c.alphaF();
    }
  // The diamond spans 9 ± 7.56, centred in the square: its area is d² / 2 for a diagonal d of
  // 15.12 px.
  EXPECT_NEAR(std::sqrt(2 * cobertura), 15.12, 0.25);
  EXPECT_EQ(esquerda, 1);
  EXPECT_EQ(direita, 16);
  EXPECT_TRUE(mesmaCorMundoPintor(img.pixelColor(9, 9), 0xFFFFDB79));
}

// The match HUD paints the element without a widget: the symbol until the packaged icon of the
// kind is decoded (its load asked by the first paint), then the icon; a kind without art keeps
// its symbol.
TEST(SentinelaIcone, PintadoNoHudMostraOIconeEmbaladoDepoisDeCarregado) {
  ArtePartida::_redefinir();
  const auto lerAntes = ArtePartida::ler;
  QImage vermelho(32, 32, QImage::Format_ARGB32);
  vermelho.fill(QColor(255, 0, 0));
  QByteArray png;
  {
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    vermelho.save(&b, "PNG");
  }
  const QString ancia = sentinela::caminhoIcone(4);
  ArtePartida::ler = [&](QString c) -> QCoro::Task<QByteArray> {
    if (c != ancia) throw std::runtime_error("sem arte");
    co_return png;
  };
  const auto pintar = [](int tipo) {
    QImage img(12, 12, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    IconeSentinela::pintar(p, QRectF(0, 0, 12, 12), tipo);
    p.end();
    return img.pixelColor(6, 6);
  };
  EXPECT_TRUE(mesmaCorMundoPintor(pintar(-3), 0xFFFFDB79)) << "the elder's diamond until the icon is decoded";
  ASSERT_TRUE(apoio::esperarAte([&] { return ArtePartida::img(ancia).has_value(); }));
  EXPECT_TRUE(mesmaCorMundoPintor(pintar(4), 0xFFFF0000));
  pintar(1);
  apoio::girar(std::chrono::milliseconds(20));
  EXPECT_TRUE(mesmaCorMundoPintor(pintar(1), 0xFF54C9F5)) << "the tide's drop: no art for it";
  ArtePartida::ler = lerAntes;
  ArtePartida::_redefinir();
}

// ---- Cached scenery ----

// Forwards every command to an immediate canvas without being one: the scenery draws live.
class CanvasRepasse : public Canvas {
public:
  explicit CanvasRepasse(Canvas& alvo) : _alvo(alvo) {}
  void executar(const Comando& c) override { _alvo.executar(c); }
  QTransform matriz() const override { return _alvo.matriz(); }

private:
  Canvas& _alvo;
};

// How far two frames differ: the share of pixels off by more than 24 in some channel, and the
// mean channel difference.
std::pair<double, double> diferenca(const QImage& a, const QImage& b) {
  qint64 longe = 0, soma = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      int m = 0;
      for (int sh = 0; sh < 32; sh += 8) m = std::max(m, std::abs(int((la[x] >> sh) & 0xFF) - int((lb[x] >> sh) & 0xFF)));
      longe += m > 24 ? 1 : 0;
      soma += m;
    }
  }
  const double n = static_cast<double>(a.width()) * a.height();
  return {static_cast<double>(longe) / n, static_cast<double>(soma) / n};
}

TEST(MundoPintorCache, DecorEArbustosDasImagensComoAoVivo) {
  animacoes::definirDesligadas(true);  // the same clock-free picture each time
  // Images an earlier painter left at another scale would make the first cached frame draw its
  // unit ovals live (the scale is settled on the second frame at it).
  MundoPintor::_esquecerImagensPartilhadas();
  apoio::CenaLuta cena = apoio::cenaLuta();
  apoio::aquecerCena(*cena.estado, 2);
  Notificador<int> n{0};
  MundoPintor m(*cena.estado, {}, n, QStringLiteral("pt"), 2, true);
  m.zoom = cena.zoom;
  // A camera off the pixel grid, so the images land up to half a pixel from the live shapes.
  m.camX = cena.camX + 0.37;
  m.camY = cena.camY - 0.61;
  const auto quadro = [&](bool vivo) {
    QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    CanvasRaster c(p);
    if (vivo) {
      CanvasRepasse r(c);
      m.paint(r, QSizeF(1280, 720));
    } else {
      m.paint(c, QSizeF(1280, 720));
    }
    return img;
  };
  const QImage vivo = quadro(true);
  EXPECT_EQ(CenaArena::_sprites.tamanho(), 0u);
  const QImage cache = quadro(false);
  EXPECT_TRUE(CenaArena::_sprites.ativo());
  EXPECT_GT(CenaArena::_sprites.tamanho(), 5u) << "decor and bush images";
  const QImage deNovo = quadro(false);  // drawn from the images made by the frame before
  EXPECT_EQ(deNovo, cache);
  const auto [longe, media] = diferenca(vivo, cache);
  EXPECT_LT(longe, 0.01) << "only edges move, by under a pixel";
  EXPECT_LT(media, 1.0);

  // A zoom met for one frame only (a pulse) draws live and keeps the images; met twice, the
  // images are made again at it.
  const std::size_t antes = CenaArena::_sprites.tamanho();
  m.zoom = cena.zoom * 1.05;
  quadro(false);
  EXPECT_FALSE(CenaArena::_sprites.ativo());
  EXPECT_EQ(CenaArena::_sprites.tamanho(), antes);
  quadro(false);
  EXPECT_TRUE(CenaArena::_sprites.ativo());
  EXPECT_LE(CenaArena::_sprites.bytes(), SpritesCena::kOrcamento);
  animacoes::definirDesligadas(std::nullopt);
}

// ---- Pictures ----

QString pastaMundoPintor(const QString& nome) {
  const QString p = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../") + nome);
  QDir().mkpath(p);
  return p;
}

TEST(MundoPintorCenarios, ArenaInteiraEmCadaTema) {
  animacoes::definirDesligadas(true);  // the same picture every run
  int fotos = 0;
  for (const char* id : {"vale", "gelo", "ruina", "ponte", "ponte_caos"}) {
    std::vector<QString> temas;
    for (const auto& t : TemasMapa::temas())
      if (t->plantas().contains(QString::fromLatin1(id))) temas.push_back(t->id);
    if (temas.empty()) temas.push_back(TemasMapa::nativo(QString::fromLatin1(id))->id);
    for (const QString& tema : temas) {
      EstadoCliente e(arenas::arenaPorId(id), ConfigControles{}, 0, 0, kRosterMundoPintor, TP(QStringLiteral("pt")));
      e.tema = tema;
      apoio::aquecerCena(e, 2);
      Notificador<int> n{0};
      const double largura = 1600;
      const double zoom = largura / e.arena.largura;
      const int altura = static_cast<int>(std::ceil(e.arena.altura * zoom));
      MundoPintor m(e, {}, n, QStringLiteral("pt"), 2, true);
      m.camX = e.arena.largura / 2;
      m.camY = e.arena.altura / 2;
      m.zoom = zoom;
      QImage img(static_cast<int>(largura), altura, QImage::Format_ARGB32_Premultiplied);
      img.fill(Qt::black);
      {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        CanvasRaster c(p);
        m.paint(c, QSizeF(img.size()));
      }
      const auto cena = CenaArena::de(e.arena, e.mapa, e.tema);
      // Drawn from the tiles: the middle is neither black nor the flat ground colour only.
      const QColor meio = img.pixelColor(img.width() / 2, img.height() / 2);
      EXPECT_NE(meio.rgb(), QColor(Qt::black).rgb()) << id << " " << tema.toStdString();
      EXPECT_TRUE(img.save(pastaMundoPintor(QStringLiteral("cenarios")) + QStringLiteral("/%1_%2.png").arg(QString::fromLatin1(id), tema)));
      ++fotos;
    }
  }
  EXPECT_EQ(fotos, 21);
  animacoes::definirDesligadas(std::nullopt);
}

TEST(MundoPintorCenarios, QuadroDaLuta5v5) {
  animacoes::definirDesligadas(false);
  apoio::CenaLuta cena = apoio::cenaLuta();
  EXPECT_GE(cena.herois, 4);
  ASSERT_TRUE(cena.estado->meuId);
  ASSERT_FALSE(cena.estado->unidadesAgora().empty());
  // The fight's own effects lie outside the view at this step: a burst around the heroes.
  for (EfeitoVisual& e : apoio::rajadaEfeitos(cena, cena.estado->relogio)) cena.estado->efeitos.push_back(std::move(e));
  for (int nivel : {0, 2}) {
    apoio::aquecerCena(*cena.estado, nivel);
    Notificador<int> n{0};
    MundoPintor m(*cena.estado, {}, n, QStringLiteral("pt"), nivel, nivel == 0);
    m.camX = cena.camX;
    m.camY = cena.camY;
    m.zoom = cena.zoom;
    QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    {
      QPainter p(&img);
      p.setRenderHint(QPainter::Antialiasing);
      CanvasRaster c(p);
      m.paint(c, QSizeF(1280, 720));
    }
    EXPECT_EQ(m.pinturas, 1);
    EXPECT_NE(img.pixelColor(640, 360).rgb(), QColor(Qt::black).rgb());
    EXPECT_TRUE(img.save(pastaMundoPintor(QStringLiteral("telas")) + QStringLiteral("/mundo_5v5_q%1.png").arg(nivel)));
  }
}

}  // namespace
