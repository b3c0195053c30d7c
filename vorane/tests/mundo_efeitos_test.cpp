// The world painter's effect layers on the recording canvas: the gated counts of each kind by
// rendering level and effects level, strips and their fallbacks with the strip frame, the
// anchoring scale, the item activation, the ground effects, the aim and the locked-target ring,
// and the whole pass over the fight scene. The effect gallery goes to
// build/<preset>/telas/efeitos_galeria.png.
#include "src/partida/mundo/mundo_pintor.hpp"

#include "dados/itens.hpp"
#include "src/estado/notificador.hpp"
#include "src/pacotes/pacote_bundle.hpp"
#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/mundo/mundo_pintor_efeitos.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/pintura/desenho.hpp"
#include "ui/pintura/filtro_cache.hpp"

#include "apoio/cena_luta.hpp"
#include "apoio/tarefas.hpp"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace {

using namespace pintura;
using apoio::executar;

constexpr double kPi = std::numbers::pi;

// Slot 0 (team 0) plays hero index 0, slot 1 (team 1) hero index 3.
const Json kRosterMundoEfeitos = Json::array({{{"slot", 0}, {"time", 0}, {"nome", "Ana"}, {"heroi", std::string(herois::tabelaHerois[0].id)}},
                                  {{"slot", 1}, {"time", 1}, {"nome", "IA"}, {"heroi", std::string(herois::tabelaHerois[3].id)}}});

// Encodes the image in memory so the replaced reader can serve it as file content. The bytes are
// PNG even for a path ending in .webp, and PNG is lossless, so the frame colours survive the round
// trip.
QByteArray pngMundoEfeitos(const QImage& img) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return bytes;
}

// Six hues 60 degrees apart, 0 to 300 for i from 0 to 5. An index of 6 would ask for hue 360,
// which is outside the range QColor accepts.
QColor corQuadro(int i) { return QColor::fromHsv(i * 60, 230, 230); }

// A 6-frame strip of 16-pixel frames, one colour per frame.
QImage faixaSintetica() {
  // The width is 6 frames of 16 pixels, so frame q starts at x = 16 q. Tests name the drawn frame
  // by that offset: 16 is frame 1, 48 is frame 3 and 80 is the last one.
  QImage img(96, 16, QImage::Format_ARGB32);
  for (int q = 0; q < 6; ++q)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) img.setPixelColor(q * 16 + x, y, corQuadro(q));
  return img;
}

// Builds a unit with 500 of 600 life unless told otherwise; a life of 0 makes a dead one for the
// target choice.
UnidadeR unidadeMundoEfeitos(int id, int tipo, int time, double x, double y, int vida = 500) {
  UnidadeR u;
  u.id = id, u.tipo = tipo, u.time = time, u.x = x, u.y = y, u.vida = vida, u.vidaMax = 600;
  // Only type 0 gets the extra values. The fourth one follows the team, 0 for team 0 and 1
  // otherwise, matching the slots in the roster above.
  if (tipo == 0) u.extras = {0, 5, 0, time == 0 ? 0 : 1, 0, 0, 0, 0, 600};
  return u;
}

// Both sides go through rgb(), which forces alpha to 255, so opacity plays no part. A
// half-transparent white paint still matches 0xFFFFFFFF, which lets the tests find a colour while
// it fades.
bool mesmaCor(const QColor& a, QRgb b) { return a.rgb() == QColor::fromRgba(b).rgb(); }

// Draws of one kind, optionally of one colour (rgb) and fill or stroke.
int contar(const Desenho& d, TipoComando tipo, std::optional<QRgb> cor = std::nullopt,
           std::optional<bool> contorno = std::nullopt) {
  int n = 0;
  for (const Comando* c : d.porTipo(tipo)) {
    // An absent filter lets the command through. A colour of 0 given here would mean black, so
    // callers whose tables use 0 for no colour must leave the argument out instead.
    if (cor && !mesmaCor(c->tinta.cor, *cor)) continue;
    if (contorno && c->tinta.contorno != *contorno) continue;
    ++n;
  }
  return n;
}

const QStringList kFaixas = {"impacto_fisico", "impacto_magico", "impacto_verdadeiro", "impacto_critico", "cura",
                             "escudo_quebra",  "escudo_ativo",   "abate",              "queda_torre"};
const QString kEstrela = QStringLiteral("assets/art/efeitos/combate/estrela_ascensao.webp");

// Each test gets its own state, painter and art store, with file reads answered from the arquivos
// map. The painter is declared after the state and the repaint notifier it was built with, so it
// is destroyed before both of them.
class EfeitosTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Forces animations on for the test whatever the surrounding setting is; TearDown removes the
    // override by passing nullopt.
    animacoes::definirDesligadas(false);
    ArtePartida::_redefinir();
    CacheFiltros::limpar();
    // A path that was not put into arquivos throws, so a strip or icon exists in a test only if
    // that test loaded it. The lambda holds this fixture's pointer, so the hook must not outlive
    // the fixture.
    ArtePartida::ler = [this](QString c) -> QCoro::Task<QByteArray> {
      if (!arquivos.contains(c)) throw ErroDeAsset(c);
      co_return arquivos.value(c);
    };
    novoEstado(0);
    // Unit 7 is the viewer's hero and the default anchor. Unit 8 is an enemy hero 300 to its
    // right, and unit 20 is an enemy tower far enough away to fall outside the smaller view
    // rectangle used in the visibility test.
    unidades = {unidadeMundoEfeitos(7, 0, 0, 1000, 1000), unidadeMundoEfeitos(8, 0, 1, 1300, 1000), unidadeMundoEfeitos(20, 4, 1, 1600, 1200)};
  }
  void TearDown() override {
    // The original reader goes back first, since the lambda installed in SetUp points at this
    // fixture, and the art cache is then reset so that synthetic images do not leak into later
    // tests.
    ArtePartida::ler = _lerAntes;
    ArtePartida::_redefinir();
    animacoes::definirDesligadas(std::nullopt);
  }
  void novoEstado(int time) {
    // The painter works on the state object it was given, so it is dropped before that object is
    // replaced. Assigning the new state first would leave the old painter referring to a destroyed
    // one.
    _pintor.reset();
    // The viewer's slot follows the team, slot 0 for team 0 and slot 1 for team 1, so that it
    // agrees with the roster entry of the same slot.
    _estado = std::make_unique<EstadoCliente>(arenas::arenaPorId("vale"), ConfigControles{}, time == 0 ? 0 : 1, time,
                                              kRosterMundoEfeitos, TP(QStringLiteral("pt")));
    _pintor = std::make_unique<MundoPintor>(*_estado, MundoPintor::AntesDePintar{}, _repintar, QStringLiteral("pt"), 2,
                                            false);
    // Wide enough to hold the three default units, so records anchored on them count as visible
    // unless a test narrows the rectangle or moves the record.
    _pintor->retanguloAmplo = QRectF(0, 0, 3000, 2000);
  }
  void arte(const QString& caminho, const QImage& img) {
    arquivos.insert(caminho, pngMundoEfeitos(img));
    // The load is run to its end here, so the image is ready for the next draw. A failed ASSERT in
    // a helper leaves only the helper, and the test itself goes on after recording the failure.
    ASSERT_TRUE(executar(ArtePartida::carregar(caminho))) << caminho.toStdString();
  }
  void faixas() {
    // Every strip name gets the same picture, so a drawn colour or offset tells which frame was
    // used but not which strip it came from.
    for (const QString& n : kFaixas) arte(ArtePartida::vfx(n), faixaSintetica());
  }
  // Sets the rendering level on the painter, and the player's effects level and the graphics cap
  // on the state. The last two are separate limits: a blast keeps its sparks with ef 1 and cap 2
  // but loses them with ef 2 and cap 1. Calling novoEstado later replaces both objects and these
  // levels with them.
  void niveis(int q, int ef = 2, int limite = 2) {
    _pintor->qualidade = q;
    _estado->controles.ef = ef;
    _estado->controles.limiteEfeitos = limite;
  }
  // The map holds pointers into the unidades vector, so it must be built again after that vector
  // is reassigned or grown.
  UnidadesPorId porId() const {
    UnidadesPorId m;
    for (const UnidadeR& u : unidades) m.emplace(u.id, &u);
    return m;
  }
  // One record through the pass at clock t (nothing when it is not visible).
  std::shared_ptr<const Desenho> desenhar(const EfeitoVisual& e, double t) {
    CanvasGravador g;
    const UnidadesPorId m = porId();
    if (e.tipo == u"a" || e.tipo == u"z") {
      // The ground kinds skip the visibility test here, because the ground layer applies it before
      // it gets this far; the zone test below goes through that layer to cover it.
      _pintor->_efeitoChao(g, e, t);
    } else if (_pintor->_efeitoVisivel(e, m, _pintor->retanguloAmplo, t)) {
      // These four kinds belong to the combat drawing and the rest to the general one. The gallery
      // repeats this split, so a kind moved between the two functions has to move in both places.
      if (e.tipo == u"vfx" || e.tipo == u"cura" || e.tipo == u"eq" || e.tipo == u"it") _pintor->_efeitoCombate(g, e, m, t);
      else _pintor->_efeito(g, e, m, t);
    }
    return g.terminar();
  }
  std::shared_ptr<const Desenho> mira(const MiraAtiva& m) {
    CanvasGravador g;
    // The shooter is also in the list of units passed in, as in a real frame, so the target choice
    // has to leave it out by itself.
    _pintor->_mira(g, unidades[0], m, unidades);
    return g.terminar();
  }
  // A record of the kind on unit 7 (and from 7 to 8 for a bolt) that started at 0 and lasts d.
  static EfeitoVisual fx(const char* tipo, double d = 1, int sub = 0) {
    EfeitoVisual e;
    e.tipo = QString::fromLatin1(tipo);
    e.duracao = d;
    e.alvo = 7;
    e.objeto = 7;
    e.origem = 7;
    e.variante = sub;
    // Values are filled in for every kind at once, and each drawing reads the ones it needs. With
    // speed 800 and range 400, a projectile reaches its end at t = 0.5.
    e.x = 1000, e.y = 1000, e.x2 = 1200, e.y2 = 1000;
    e.raio = 150, e.alcance = 400, e.largura = 60, e.velocidade = 800, e.dx = 1, e.dy = 0;
    // A bolt needs two different ends. With unit 7 as both origin and target it would have no
    // length.
    if (e.tipo == u"b") e.alvo = 8;
    return e;
  }

  QHash<QString, QByteArray> arquivos;
  std::vector<UnidadeR> unidades;
  Notificador<int> _repintar{0};
  std::unique_ptr<EstadoCliente> _estado;
  std::unique_ptr<MundoPintor> _pintor;

private:
  // Initialised when the fixture is constructed, which happens before SetUp replaces the reader,
  // so this keeps the original for TearDown.
  std::function<QCoro::Task<QByteArray>(QString)> _lerAntes = ArtePartida::ler;
};

// ---- Gated counts by level ----

TEST_F(EfeitosTest, ContagensPorTipoNivelEEfeitos) {
  struct Caso {
    const char* tipo;
    int sub;
    int q, ef, limite;
    // Progress from 0 to 1. The records last 1 and start at 0, so the same number also serves as
    // the clock.
    double p;
    TipoComando comando;
    // 0 means that the colour is not checked and every command of the kind counts.
    QRgb cor;
    int esperado;
    const char* nota;
  };
  const QRgb branco = 0xFFFFFFFF, ouro = 0xFFFFC65C;
  // The pale tint expected for the kill diamonds: team 0's colour blended with white by 0.7. It
  // matches only because the loop sets the killer's team to 0.
  const QRgb diamante = misturarCor(QColor::fromRgba(0xFF27E8D2), Qt::white, 0.7).rgba();
  // No strip or star is loaded in this test, so the counts are those of the drawn shapes alone.
  // Rows come in groups that change one limit at a time, or cross a threshold in progress: the
  // beam of sl is there at 0.3, giving 9 lines, and gone at 0.7, leaving 8.
  const Caso casos[] = {
      {"h", 0, 0, 2, 2, 0.5, TipoComando::linha, branco, 1, "hit: 1 ray at q0"},
      {"h", 0, 2, 2, 2, 0.5, TipoComando::linha, branco, 5, "hit: 5 rays"},
      {"h", 0, 2, 0, 2, 0.5, TipoComando::linha, branco, 5, "hit rays stay at E0"},
      {"h", 1, 2, 2, 2, 0.5, TipoComando::linha, 0xFFFFE08A, 10, "critical burst rays"},
      {"h", 1, 2, 0, 2, 0.5, TipoComando::linha, 0xFFFFE08A, 0, "no burst at E0"},
      {"h", 1, 0, 2, 2, 0.5, TipoComando::linha, 0xFFFFE08A, 0, "no burst at q0"},
      {"h", 1, 0, 2, 2, 0.5, TipoComando::linha, ouro, 1, "critical hit at q0: one gold ray"},
      {"g", 0, 0, 2, 2, 0.5, TipoComando::oval, 0xFFFFD24A, 1, "1 coin at q0"},
      {"g", 0, 2, 2, 2, 0.5, TipoComando::oval, 0xFFFFD24A, 6, "6 coins"},
      {"g", 0, 2, 0, 2, 0.5, TipoComando::oval, 0xFFFFD24A, 0, "no coins at E0"},
      {"g", 0, 2, 2, 0, 0.5, TipoComando::oval, branco, 0, "no highlights with the graphics cap at 0"},
      {"abate", 0, 0, 2, 2, 0.5, TipoComando::caminho, diamante, 1, "1 diamond at q0"},
      {"abate", 0, 2, 2, 2, 0.5, TipoComando::caminho, diamante, 12, "12 diamonds"},
      {"sl", 0, 0, 2, 2, 0.3, TipoComando::linha, 0xFFB68CFF, 2, "beam + 1 ray at q0"},
      {"sl", 0, 2, 2, 2, 0.3, TipoComando::linha, 0xFFB68CFF, 9, "beam + 8 rays"},
      {"sl", 0, 2, 2, 2, 0.7, TipoComando::linha, 0xFFB68CFF, 8, "the beam is gone past 0.625"},
      {"u", 0, 0, 2, 2, 0.5, TipoComando::caminho, 0, 1, "1 aura arc at q0"},
      {"u", 0, 2, 2, 2, 0.5, TipoComando::caminho, 0, 3, "3 aura arcs"},
      {"nv", 0, 0, 2, 2, 0.5, TipoComando::oval, ouro, 1, "1 level-up ring at q0"},
      {"nv", 0, 2, 2, 2, 0.5, TipoComando::oval, ouro, 3, "3 level-up rings"},
      {"nv", 0, 0, 2, 2, 0.5, TipoComando::oval, 0xFFFFF2B0, 1, "1 sparkle at q0 without the star"},
      {"nv", 0, 2, 2, 2, 0.5, TipoComando::oval, 0xFFFFF2B0, 3, "3 sparkles"},
      {"T", 0, 0, 2, 2, 0.5, TipoComando::oval, ouro, 1, "1 shock ring at q0"},
      {"T", 0, 2, 2, 2, 0.5, TipoComando::oval, ouro, 3, "3 shock rings"},
      {"o", 0, 0, 2, 2, 0.3, TipoComando::oval, 0, 2, "blast at q0: ring and core"},
      {"o", 0, 2, 2, 2, 0.3, TipoComando::oval, 0, 12, "blast: 10 sparks, ring, core"},
      {"o", 0, 2, 1, 2, 0.3, TipoComando::oval, 0, 12, "sparks at E1 with full graphics effects"},
      {"o", 0, 2, 2, 1, 0.3, TipoComando::oval, 0, 2, "no sparks with graphics effects 1"},
      {"o", 0, 2, 0, 2, 0.3, TipoComando::oval, 0, 2, "no sparks at E0"},
      {"o", 0, 2, 2, 2, 0.7, TipoComando::oval, 0, 2, "no burst from 0.6 on"},
      {"o", 0, 2, 2, 2, 0.3, TipoComando::imagem, 0, 1, "blast glow"},
      {"o", 0, 0, 2, 2, 0.3, TipoComando::imagem, 0, 0, "no glow at q0"},
      {"o", 0, 2, 2, 1, 0.3, TipoComando::imagem, 0, 0, "no glow with graphics effects 1"},
  };
  for (const Caso& k : casos) {
    niveis(k.q, k.ef, k.limite);
    EfeitoVisual e = fx(k.tipo, 1, k.sub);
    // The killer's team picks the burst colour, so it has to be 0 for the expected diamond tint to
    // match.
    if (e.tipo == u"abate") e.relacao = 0;
    if (e.tipo == u"g") e.alvo = 7;
    const auto d = desenhar(e, k.p);
    // The zero in the table is turned into an absent filter here; passed on as it is, it would
    // count black commands only.
    const int n = k.cor ? contar(*d, k.comando, k.cor) : contar(*d, k.comando);
    EXPECT_EQ(n, k.esperado) << k.nota << " (" << k.tipo << " q" << k.q << " ef" << k.ef << " lim" << k.limite << ")";
  }
}

TEST_F(EfeitosTest, GradientesSoDoNivel1EmDiante) {
  // Level 0 is the flat look, 1 the first level with gradients, and 3 shows that higher levels
  // keep them.
  for (int q : {0, 1, 3}) {
    niveis(q);
    const auto golpe = desenhar(fx("h", 1, 0), 0.5);
    const auto zona = desenhar(fx("z", 10), 2);
    const auto nivel = desenhar(fx("nv"), 0.5);
    const auto proj = desenhar(fx("p", 1), 0.2);
    bool gGolpe = false, gZona = false, gNivel = false, gProj = false;
    // One gradient among the ovals is enough. A hit draws several shapes, and this does not fix
    // which of them carries it.
    for (const Comando* c : golpe->porTipo(TipoComando::oval)) gGolpe |= bool(c->tinta.gradiente);
    for (const Comando* c : zona->porTipo(TipoComando::oval)) gZona |= bool(c->tinta.gradiente);
    for (const Comando* c : nivel->porTipo(TipoComando::retangulo)) gNivel |= bool(c->tinta.gradiente);
    for (const Comando* c : proj->porTipo(TipoComando::linha)) gProj |= bool(c->tinta.gradiente);
    EXPECT_EQ(gGolpe, q >= 1) << q;
    EXPECT_EQ(gZona, q >= 1) << q;
    EXPECT_EQ(gNivel, q >= 1) << q;
    EXPECT_EQ(gProj, q >= 1) << q;
    EXPECT_EQ(contar(*zona, TipoComando::caminho), 6) << "the six turning dashes at every level";
  }
}

// ---- Strips and fallbacks ----

TEST_F(EfeitosTest, QuadroDaFaixaEmVoltaDeCadaSexto) {
  faixas();
  // Level 1 is the lowest level at which a strip is drawn, so this also covers that threshold.
  niveis(1);
  for (int j = 1; j <= 6; ++j) {
    // Samples just before and just after each change of frame. For j = 1, p = 0.1627 gives 6p =
    // 0.976 and frame 0, while p = 0.1707 gives 1.024 and frame 1.
    for (double delta : {-0.004, 0.004}) {
      const double p = j / 6.0 + delta;
      // The progress is capped at 0.999 before scaling, so p = 1.004 gives 5.994 and frame 5.
      // Without the cap, the index 6 would point past the end of the strip.
      const int esperado = std::min(5, static_cast<int>(std::floor(6 * std::min(p, 0.999))));
      const auto d = desenhar(fx("vfx", 1, 1), p);
      ASSERT_EQ(contar(*d, TipoComando::imagem), 1) << p;
      EXPECT_EQ(d->porTipo(TipoComando::imagem)[0]->origem, QRectF(16 * esperado, 0, 16, 16)) << p;
      EXPECT_EQ(contar(*d, TipoComando::oval), 0) << "no ring with the strip drawn";
    }
  }
  // Past the end the strip stays on its last frame.
  const auto d = desenhar(fx("vfx", 1, 1), 3);
  // 80 is 16 times 5, the start of the last frame.
  EXPECT_EQ(d->porTipo(TipoComando::imagem)[0]->origem.x(), 80);
}

TEST_F(EfeitosTest, FaixasOuSeusSubstitutosPorNivel) {
  struct Caso {
    const char* tipo;
    int sub;
    int q, ef;
    bool carregadas;
    int imagens;      // strip frames drawn
    QRgb substituto;  // colour of the fallback drawing, 0 when none
    int substitutos;
  };
  // A strip appears only when it is loaded, the level is at least 1 and effects are above 0;
  // failing any one of these is enough to lose it. The vfx and cura kinds then draw one oval in
  // its place, while for eq, T and abate the rows check only that no strip is drawn.
  const Caso casos[] = {
      {"vfx", 1, 0, 2, true, 0, 0xFFB48CFF, 1},   {"vfx", 1, 1, 2, true, 1, 0xFFB48CFF, 0},
      {"vfx", 2, 2, 0, true, 0, 0xFFFFFFFF, 1},   {"vfx", 2, 2, 2, false, 0, 0xFFFFFFFF, 1},
      {"cura", 0, 0, 2, true, 0, 0xFF58E08F, 1},  {"cura", 0, 2, 2, true, 1, 0xFF58E08F, 0},
      {"eq", 0, 0, 2, true, 0, 0, 0},             {"eq", 0, 2, 0, true, 0, 0, 0},
      {"eq", 0, 2, 2, true, 1, 0, 0},             {"eq", 0, 2, 2, false, 0, 0, 0},
      {"T", 0, 2, 2, true, 1, 0, 0},              {"T", 0, 2, 0, true, 0, 0, 0},
      {"abate", 0, 2, 2, true, 1, 0, 0},          {"abate", 0, 2, 0, true, 0, 0, 0},
      {"abate", 0, 0, 2, true, 0, 0, 0},
  };
  for (const Caso& k : casos) {
    // Cleared for each row, otherwise strips loaded by an earlier row would still be there in the
    // rows that test their absence.
    ArtePartida::_redefinir();
    if (k.carregadas) faixas();
    niveis(k.q, k.ef);
    const auto d = desenhar(fx(k.tipo, 1, k.sub), 0.3);
    // The kill burst draws one more white-tinted image from level 1 on, even with effects at 0, so
    // it is subtracted. At q2 with strips the count is 2 and 2 - 1 = 1 strip; at q2 and ef 0 it is
    // 1 and leaves 0.
    EXPECT_EQ(contar(*d, TipoComando::imagem, 0xFFFFFFFF) - (k.q >= 1 && std::string(k.tipo) == "abate" ? 1 : 0),
              k.imagens)
        << k.tipo << " q" << k.q << " ef" << k.ef << " loaded " << k.carregadas;
    // A zero colour leaves the fallback unchecked for that row rather than asserting that nothing
    // was drawn.
    if (k.substituto) {
      EXPECT_EQ(contar(*d, TipoComando::oval, k.substituto), k.substitutos) << k.tipo << " q" << k.q;
    }
  }
}

TEST_F(EfeitosTest, GolpeCriticoComFaixaEGolpeMagicoSemFaixa) {
  faixas();
  niveis(2);
  // Critical: burst and strip, no procedural disc, ring or rays.
  auto d = desenhar(fx("h", 0.375, 1), 0.1);
  EXPECT_EQ(contar(*d, TipoComando::linha, 0xFFFFE08A), 10);
  EXPECT_EQ(contar(*d, TipoComando::linha, 0xFFFFC65C), 0);
  EXPECT_EQ(contar(*d, TipoComando::oval), 0);
  // The glow is recorded first and the strip on top of it, which is why the last image is the one
  // whose frame is checked next.
  EXPECT_EQ(contar(*d, TipoComando::imagem), 2) << "glow and strip";
  // Strip frame k = age / 0.375: 0.1 / 0.375 * 6 = 1.6 -> 1.
  EXPECT_EQ(d->porTipo(TipoComando::imagem).back()->origem.x(), 16);
  // The extra magic hit never uses a strip: the light-blue procedural hit.
  d = desenhar(fx("h", 0.18, 2), 0.09);
  // The strips are loaded and the level allows them, so it is the variant alone that keeps the
  // image out.
  EXPECT_EQ(contar(*d, TipoComando::imagem), 0);
  EXPECT_EQ(contar(*d, TipoComando::linha, 0xFF9FE6FF), 5);
  EXPECT_EQ(contar(*d, TipoComando::oval, 0xFF9FE6FF, true), 1);
  // The strip kind at q0: no strip, one ray, the flat disc.
  niveis(0);
  d = desenhar(fx("h", 0.3, 0), 0.15);
  EXPECT_EQ(contar(*d, TipoComando::imagem), 0);
  EXPECT_EQ(contar(*d, TipoComando::linha), 1);
  EXPECT_EQ(contar(*d, TipoComando::oval, 0xFFFFFFFF, false), 1);
}

TEST_F(EfeitosTest, EstrelaDoNivelEFaiscasSubstitutas) {
  // Two squares wide on purpose: the drawing is expected to take only the left 64 by 64 part, not
  // to squeeze the whole picture into the target.
  QImage estrela(128, 64, QImage::Format_ARGB32);
  estrela.fill(Qt::yellow);
  arte(kEstrela, estrela);
  // The star is drawn even at level 0, unlike the strips, and the sparkles stand in for it only
  // when its image is missing.
  niveis(0);
  auto d = desenhar(fx("nv", 1.2), 0.6);
  EXPECT_EQ(contar(*d, TipoComando::oval, 0xFFFFF2B0), 0) << "no sparkle at q0 with the star";
  ASSERT_EQ(contar(*d, TipoComando::imagem), 1);
  const Comando* c = d->porTipo(TipoComando::imagem)[0];
  EXPECT_EQ(c->origem, QRectF(0, 0, 64, 64));
  EXPECT_EQ(c->retangulo.size(), QSizeF(68, 68));
  const double h = MundoPintor::_alturaDe(unidades[0]);
  // The star rises 82 over its life from 28 above the unit's head. Clock 0.6 of a duration of 1.2
  // is progress 0.5, so it has climbed 41 at this point.
  EXPECT_NEAR(c->retangulo.center().y(), 1000 - h - 28 - 82 * 0.5, 1e-9);
  // Animations off: no star, everything else as before.
  _estado->movimentoReduzido = true;
  d = desenhar(fx("nv", 1.2), 0.6);
  EXPECT_EQ(contar(*d, TipoComando::imagem), 0);
  EXPECT_EQ(contar(*d, TipoComando::oval, 0xFFFFC65C), 1);
}

// ---- Progress, anchoring, visibility ----

TEST_F(EfeitosTest, DuracaoZeroContaComoUmCentesimo) {
  niveis(2);
  EfeitoVisual e = fx("r", 0);
  e.inicio = 5;
  // Arrival flash radius 120 f + 20.
  const auto raio = [&](double t) { return desenhar(e, t)->porTipo(TipoComando::oval)[0]->retangulo.width() / 2; };
  // A duration of 0 is taken as 0.01, so 0.005 after the start is half way: f = 0.5 and the radius
  // is 120 * 0.5 + 20 = 80. Before the start f stays at 1, giving 140, and after the end it stays
  // at 0, giving 20.
  EXPECT_NEAR(raio(5.005), 80, 1e-6);
  EXPECT_NEAR(raio(5.01), 20, 1e-6);
  EXPECT_NEAR(raio(9), 20, 1e-6) << "past its end it keeps the end state";
  EXPECT_NEAR(raio(4), 140, 1e-6);
}

TEST_F(EfeitosTest, AncoradosA48Por95EMundiaisEmTamanhoCheio) {
  niveis(2);
  // Run from both sides to show that the burst takes the killer's own team colour and not one
  // relative to the viewer.
  for (int viewer : {0, 1}) {
    novoEstado(viewer);
    EfeitoVisual e = fx("abate", 1.1);
    e.relacao = 1;
    const auto d = desenhar(e, 0);
    const auto t = d->porTipo(TipoComando::transformar);
    ASSERT_EQ(t.size(), 1u);
    // The factor 48/95 is about 0.505. It is applied about the anchor, so the anchor stays put and
    // the drawing shrinks around it.
    EXPECT_DOUBLE_EQ(t[0]->matriz->m11(), 48.0 / 95.0);
    EXPECT_EQ(t[0]->matriz->map(QPointF(1000, 1000)), QPointF(1000, 1000)) << "about the victim's position";
    const Comando* anel = nullptr;
    for (const Comando* c : d->porTipo(TipoComando::oval))
      if (c->tinta.contorno) anel = c;
    ASSERT_TRUE(anel);
    EXPECT_TRUE(mesmaCor(anel->tinta.cor, 0xFFFF4FA3)) << "killer's team 1 for viewer " << viewer;
    // The rectangle is recorded before scaling, so it is mapped through the matrix to get the size
    // in the world. The expected 50.526 is 100 * 48/95.
    const double largura = t[0]->matriz->mapRect(anel->retangulo).width();
    EXPECT_NEAR(largura, 50.526, 0.01);
  }
  // A unit-anchored kind scales about the unit's feet; a world-space kind draws unscaled.
  auto d = desenhar(fx("e", 0.5), 0.1);
  ASSERT_EQ(d->porTipo(TipoComando::transformar).size(), 1u);
  EXPECT_EQ(d->porTipo(TipoComando::transformar)[0]->matriz->map(QPointF(1000, 1000)), QPointF(1000, 1000));
  // These kinds use distances that matter in the world, such as paths and areas, so the anchoring
  // scale must not touch them.
  for (const char* k : {"p", "b", "o", "c", "i", "sl", "g"})
    EXPECT_TRUE(desenhar(fx(k, 1), 0.3)->porTipo(TipoComando::transformar).empty()) << k;
}

TEST_F(EfeitosTest, VisibilidadePorUnidadeOuArea) {
  const UnidadesPorId m = porId();
  const QRectF amplo(500, 500, 1000, 1000);  // right and bottom edges at 1500
  struct Caso {
    EfeitoVisual e;
    bool visivel;
    const char* nota;
  };
  // The drawing checks at the end of the test pick entries 2 and 3 by position, so a new case has
  // to be added after them.
  std::vector<Caso> casos;
  // Takes the record by value, changes the copy and returns it, so each case can state only how it
  // differs from the default.
  auto com = [](EfeitoVisual e, auto f) {
    f(e);
    return e;
  };
  casos.push_back({fx("h"), true, "anchor inside"});
  casos.push_back({com(fx("h"), [](EfeitoVisual& e) { e.alvo = 20; }), false, "anchor (1600, 1200) outside"});
  // Being visible and having something to draw are separate questions. A record whose unit is gone
  // passes this test, and the drawing then finds no anchor and leaves the canvas empty.
  casos.push_back({com(fx("h"), [](EfeitoVisual& e) { e.alvo = 99; }), true, "anchor gone: visible, draws nothing"});
  casos.push_back({com(fx("b"), [](EfeitoVisual& e) { e.origem = 99; }), true, "bolt without its shooter"});
  // The square reaches 300 from its centre here. From x = 1790 it extends to 1490, inside the edge
  // at 1500; from 1800 it ends exactly on the edge, and touching does not count.
  casos.push_back({com(fx("o"), [](EfeitoVisual& e) { e.x = 1790; e.alcance = 0; }), true, "blast square reaches in"});
  casos.push_back({com(fx("o"), [](EfeitoVisual& e) { e.x = 1800; e.alcance = 0; }), false, "blast square touches only"});
  casos.push_back({com(fx("i"), [](EfeitoVisual& e) { e.x = e.x2 = 1805; }), false, "blink 305 away"});
  // Either end is enough: the start is 305 from the edge and too far, but the landing point is
  // only 200 away.
  casos.push_back({com(fx("i"), [](EfeitoVisual& e) { e.x = 1805; e.x2 = 1700; }), true, "blink lands within 300"});
  casos.push_back({com(fx("p"), [](EfeitoVisual& e) { e.x = -900; e.velocidade = 0; }), false, "projectile far left"});
  // The test follows the projectile's current position, not its start: -900 + 1000 * 1.5 = 600,
  // which is inside the rectangle that begins at 500.
  casos.push_back({com(fx("p"), [](EfeitoVisual& e) { e.x = -900; e.velocidade = 1000; e.alcance = 5000; }), true,
                   "projectile flown into the view at t = 1.5"});
  casos.push_back({com(fx("o"), [](EfeitoVisual& e) { e.raio = -5; }), false, "negative radius"});
  // A NaN makes every ordered comparison false, so it could slip through a range check written the
  // wrong way round. The record must be refused before any drawing uses it.
  casos.push_back({com(fx("c"), [](EfeitoVisual& e) { e.dx = std::numeric_limits<double>::quiet_NaN(); }), false,
                   "NaN direction"});
  casos.push_back({com(fx("zz"), [](EfeitoVisual& e) { e.alvo = 99; }), true, "unknown kind"});
  // The clock of 1.5 lies past the duration of 1 these records have, so this also shows that the
  // function does not hide a record for having ended.
  for (const Caso& k : casos) EXPECT_EQ(_pintor->_efeitoVisivel(k.e, m, amplo, 1.5), k.visivel) << k.nota;

  // What is visible but has nothing to draw on records nothing; an unknown kind draws nothing.
  EXPECT_EQ(desenhar(casos[2].e, 0.3)->desenhos(), 0);
  EXPECT_EQ(desenhar(casos[3].e, 0.1)->desenhos(), 0);
  EXPECT_EQ(desenhar(fx("zz"), 0.1)->desenhos(), 0);
}

TEST_F(EfeitosTest, PassagemSegueComRegistrosInutilizaveis) {
  niveis(2);
  _estado->efeitos.clear();
  EfeitoVisual ruim = fx("o");
  ruim.raio = -1;
  EfeitoVisual nan = fx("c");
  nan.dy = std::numeric_limits<double>::quiet_NaN();
  EfeitoVisual bom = fx("e", 0.5);
  // The two unusable records come before the good one, so the test fails if either of them stops
  // the pass instead of being skipped.
  _estado->efeitos = {ruim, nan, bom};
  CanvasGravador g;
  _pintor->_camadaEfeitos(g, porId(), 0.1);
  const auto d = g.terminar();
  EXPECT_EQ(contar(*d, TipoComando::oval), 1) << "only the shield gain";
}

// ---- Item activation ----

TEST_F(EfeitosTest, AtivacaoDeItem) {
  niveis(2);
  // The position in the item table is what the record carries as its variant. The checks for 0 or
  // more make sure that both names are still in the table, since a negative variant would quietly
  // test the unknown-item drawing.
  const int botas = itens::posicaoItem("botas_relampago");
  const int egide = itens::posicaoItem("egide_crepusculo");
  ASSERT_GE(botas, 0);
  ASSERT_GE(egide, 0);
  QImage icone(32, 32, QImage::Format_ARGB32);
  icone.fill(Qt::red);
  // Only the boots get an icon. The aegis has none, so the single image counted for it further
  // down can only be the strip.
  arte(ArtePartida::iconeItem(QStringLiteral("botas_relampago")), icone);

  // Out-of-table items: ring, dark disc, gold outline, no icon.
  for (int sub : {47, -1}) {
    const auto d = desenhar(fx("it", 0.9, sub), 0.3);
    EXPECT_EQ(contar(*d, TipoComando::oval), 3) << sub;
    // The two gold strokes are the outer ring and the outline of the disc; with the black disc
    // they make up the three ovals.
    EXPECT_EQ(contar(*d, TipoComando::oval, 0xFFFFC65C, true), 2) << sub;
    EXPECT_EQ(contar(*d, TipoComando::oval, 0xFF000000, false), 1) << sub;
    EXPECT_EQ(contar(*d, TipoComando::imagem), 0) << sub;
  }
  // Lightning boots: three bolts at every level, the icon clipped to its circle.
  for (int q : {0, 1, 2}) {
    for (int ef : {0, 2}) {
      niveis(q, ef);
      const auto d = desenhar(fx("it", 0.9, botas), 0.3);
      EXPECT_EQ(contar(*d, TipoComando::caminho, 0xFF7FD4FF), 3) << q << " " << ef;
      EXPECT_EQ(contar(*d, TipoComando::imagem), 1);
      EXPECT_EQ(d->porTipo(TipoComando::recortar).size(), 1u);
    }
  }
  // The aegis draws the active-shield strip only from level 1 and with effects on.
  faixas();
  niveis(0);
  EXPECT_EQ(contar(*desenhar(fx("it", 0.9, egide), 0.5), TipoComando::imagem), 0);
  niveis(2);
  auto d = desenhar(fx("it", 0.9, egide), 0.5);
  ASSERT_EQ(contar(*d, TipoComando::imagem), 1);
  // The strip runs over the whole duration: 0.5 / 0.9 * 6 = 3.33, so frame 3, which starts at 3 *
  // 16 = 48.
  EXPECT_EQ(d->porTipo(TipoComando::imagem)[0]->origem.x(), 48);
  EXPECT_EQ(contar(*d, TipoComando::oval, 0xFFD7A6FF, true), 2);
  // The icon square grows to 26 dp over the first 0.15 and rises 26 dp.
  niveis(2);
  d = desenhar(fx("it", 0.9, botas), 0.45);
  const Comando* img = d->porTipo(TipoComando::imagem)[0];
  EXPECT_NEAR(img->retangulo.width(), 26, 1e-9);
  const double h = MundoPintor::_alturaDe(unidades[0]);
  // At 0.45 of 0.9 the progress is 0.5, so half of the 26 rise is done, which is the 13. The
  // growth ended at 0.15, so the width has already reached its full 26.
  EXPECT_NEAR(img->retangulo.center().y(), 1000 - 1.25 * h - 13, 1e-9);
}

// ---- World-space drawings ----

TEST_F(EfeitosTest, ProjetilParadoEProjetilNoFimDoAlcance) {
  niveis(2);
  EfeitoVisual e = fx("p", 0);
  // With no speed the projectile has no travel time to derive, and its position must still be
  // finite and stay at the start at every clock value.
  e.velocidade = 0;
  for (double t : {0.0, 0.5, 3.0}) {
    const auto d = desenhar(e, t);
    EXPECT_EQ(d->porTipo(TipoComando::oval)[0]->retangulo.center(), QPointF(1000, 1000)) << t;
  }
  e = fx("p", 0.5);
  e.velocidade = 800, e.alcance = 400;
  for (double t : {0.25, 0.5, 2.0}) {
    const auto d = desenhar(e, t);
    // The distance is speed times age, capped by the range: 200 at t = 0.25, 400 at 0.5 and still
    // 400 at 2.0, where the uncapped value would be 1600.
    EXPECT_EQ(d->porTipo(TipoComando::oval)[0]->retangulo.center(), QPointF(1000 + std::min(400.0, 800 * t), 1000)) << t;
  }
}

TEST_F(EfeitosTest, ProjeteisBasicosPorChave) {
  niveis(2);
  struct Caso {
    int chave;
    QRgb nucleo;
    double raio;
  };
  const QColor pal = QColor::fromRgba(0xFFFFE4A8);
  // The key selects the look. Key 103 has a fixed pale colour, 104 and 105 take the shooter's team
  // colour with a larger core, and 3 takes the colour of that entry in the hero table. The core is
  // the colour blended half way to white.
  const Caso casos[] = {
      {103, misturarCor(pal, Qt::white, 0.5).rgba(), 4.5},
      {104, misturarCor(QColor::fromRgba(0xFF27E8D2), Qt::white, 0.5).rgba(), 8},  // shooter 7 is on team 0
      {105, misturarCor(QColor::fromRgba(0xFF27E8D2), Qt::white, 0.5).rgba(), 8},
      {3, misturarCor(QColor::fromRgba(herois::tabelaHerois[3].cor), Qt::white, 0.5).rgba(), 4.5},
  };
  for (const Caso& k : casos) {
    EfeitoVisual e = fx("b", 0.22);
    e.codigo = k.chave;
    const auto d = desenhar(e, 0.11);
    ASSERT_EQ(contar(*d, TipoComando::oval), 1) << k.chave;
    const Comando* c = d->porTipo(TipoComando::oval)[0];
    EXPECT_TRUE(mesmaCor(c->tinta.cor, k.nucleo)) << k.chave;
    EXPECT_DOUBLE_EQ(c->retangulo.width() / 2, k.raio) << k.chave;
    // The glow follows the core: radius 22 around the large core of 8 and 14 around the small one
    // of 4.5.
    EXPECT_EQ(d->porTipo(TipoComando::imagem)[0]->retangulo.width() / 2, k.raio > 5 ? 22 : 14);
    // Half way from the shooter's chest to the target's.
    EXPECT_NEAR(c->retangulo.center().x(), 1150, 1e-9);
    // The bolt leaves at 0.55 of the shooter's height and lands at 0.45 of the target's. With both
    // 96 tall that is 52.8 and 43.2 above the ground, so the middle is 48 up, at y = 952.
    EXPECT_NEAR(c->retangulo.center().y(), 1000 - 0.5 * (0.55 * 96 + 0.45 * 96), 1e-9);
  }
}

TEST_F(EfeitosTest, ConeExplosoesEOuro) {
  niveis(2);
  // A cone of 90 degrees covers 45 on each side of its direction (down here).
  EfeitoVisual e = fx("c", 0.32);
  e.dx = 0, e.dy = 1, e.largura = 90, e.alcance = 200;
  auto d = desenhar(e, 1);
  const QPainterPath& setor = d->porTipo(TipoComando::caminho)[0]->caminho;
  // Element 0 is the tip of the sector and the last one closes it back there, so elements 1 and
  // count - 2 are the two ends of the rim.
  const QPointF a = setor.elementAt(1), b = setor.elementAt(setor.elementCount() - 2);
  const double ang1 = std::atan2(a.y() - 1000, a.x() - 1000), ang2 = std::atan2(b.y() - 1000, b.x() - 1000);
  // The y axis points down, so a direction of (0, 1) is the angle pi/2, and 45 degrees to each
  // side gives pi/4 and 3 pi/4. The order of the two ends is left open.
  EXPECT_NEAR(std::min(ang1, ang2), kPi / 4, 1e-3);
  EXPECT_NEAR(std::max(ang1, ang2), 3 * kPi / 4, 1e-3);
  EXPECT_NEAR(std::hypot(a.x() - 1000, a.y() - 1000), 200, 1e-6);

  // Two blasts starting at different times turn their sparks differently.
  const auto faiscas = [&](double inicio) {
    EfeitoVisual o = fx("o", 0.45);
    o.inicio = inicio;
    std::vector<QPointF> r;
    const auto d = desenhar(o, inicio + 0.1);  // kept alive: the commands point into it
    for (const Comando* c : d->porTipo(TipoComando::oval))
      if (!c->tinta.contorno) r.push_back(c->retangulo.center());
    return r;
  };
  const auto f1 = faiscas(0), f2 = faiscas(0.3);
  // Ten sparks and the filled core; the ring is a stroke and was left out. The sparks are recorded
  // first, so entry 0 is one of them.
  ASSERT_EQ(f1.size(), 11u);
  EXPECT_NE(f1[0], f2[0]);
  // The turn depends on the start time alone, so drawing the same blast again puts the spark in
  // the same place. A random turn would make it jump from frame to frame.
  EXPECT_EQ(faiscas(0)[0], f1[0]);

  // Gold: nothing at E0.
  niveis(2, 0);
  EXPECT_EQ(desenhar(fx("g", 0.9), 0.4)->desenhos(), 0);
}

// ---- Unit-anchored drawings ----

TEST_F(EfeitosTest, RetornoCobreUmQuartoAPartirDoTopo) {
  niveis(2);
  // Clock 1 of a duration of 4 is a quarter of the circle. With radius 70 it runs from the top at
  // (1000, 930) to the right at (1070, 1000).
  const auto d = desenhar(fx("R", 4), 1);
  const QPainterPath& arco = d->porTipo(TipoComando::caminho)[0]->caminho;
  const QPointF ini = arco.elementAt(0), fim = arco.currentPosition();
  EXPECT_NEAR(ini.x(), 1000, 1e-6);
  EXPECT_NEAR(ini.y(), 930, 1e-6);
  EXPECT_NEAR(fim.x(), 1070, 1e-6);
  EXPECT_NEAR(fim.y(), 1000, 1e-6);
  // Clockwise: the middle of the arc lies up and to the right.
  const QPointF meio = arco.pointAtPercent(0.5);
  EXPECT_GT(meio.x(), 1000);
  EXPECT_LT(meio.y(), 1000);
}

// ---- Ground effects ----

TEST_F(EfeitosTest, AreasAnunciadasPorLado) {
  niveis(2);
  const QRgb vermelho = 0xFFFF5D5D;
  const QRgb heroi3 = herois::tabelaHerois[3].cor, heroi0 = herois::tabelaHerois[0].cor;
  struct Caso {
    std::optional<int> time;
    // The hero index is the key divided by 10: 31 is hero 3, 71 is hero 7 and 1 is hero 0.
    int chave;
    QRgb cor;
    const char* nota;
  };
  // The viewer is on team 0. A team of 0 or 1 in the record decides the side directly; when it is
  // absent or -1, the side comes from the roster entry that plays the hero, and a hero found in no
  // entry counts as the viewer's side.
  const Caso casos[] = {
      {1, 1, vermelho, "enemy team: red whatever the key"},
      {0, 31, heroi3, "own team: the caster's colour"},
      {std::nullopt, 31, vermelho, "no team: the roster puts hero 3 on team 1"},
      {-1, 1, heroi0, "neutral: hero 0 is on the own team"},
      {std::nullopt, 71, herois::tabelaHerois[7].cor, "hero in no roster entry: own side"},
  };
  for (const Caso& k : casos) {
    EfeitoVisual e = fx("a", 0.5);
    e.time = k.time;
    e.codigo = k.chave;
    const auto d = desenhar(e, 0.25);
    const auto ov = d->porTipo(TipoComando::oval);
    ASSERT_EQ(ov.size(), 3u) << k.nota;
    for (const Comando* c : ov) EXPECT_TRUE(mesmaCor(c->tinta.cor, k.cor)) << k.nota;
    // The inner disc grows with the delay: 0.25 of 0.5 is half way, so its radius is 75 of 150.
    EXPECT_NEAR(ov[1]->retangulo.width() / 2, 75, 1e-9) << "inner disc at half";
  }
  // Delay 0: the inner disc is full at once.
  EfeitoVisual e = fx("a", 0.05);
  e.inicio = 2;
  e.duracao = 0;
  // The clock is 0.01 past the start, which is the shortest duration counted, so the disc has just
  // reached the full radius.
  EXPECT_NEAR(desenhar(e, 2.01)->porTipo(TipoComando::oval)[1]->retangulo.width() / 2, 150, 1e-9);
  // A zone only ever takes the hero colour.
  EfeitoVisual z = fx("z", 5);
  z.time = 1;
  z.codigo = 31;
  // The recording is kept in a variable because the loop below walks over pointers into it.
  const auto dz = desenhar(z, 1);
  for (const Comando* c : dz->porTipo(TipoComando::caminho)) EXPECT_TRUE(mesmaCor(c->tinta.cor, heroi3));
}

TEST_F(EfeitosTest, ZonasNaBordaDoRetanguloAmploERaioZero) {
  niveis(0);
  _pintor->retanguloAmplo = QRectF(0, 0, 1000, 1000);
  EfeitoVisual borda = fx("z", 5);
  // The rim reaches x = 1100 - 150 = 950, inside the right edge at 1000, so the zone must be drawn
  // although its centre is not in the rectangle.
  borda.x = 1100, borda.y = 500, borda.raio = 150;  // centre outside, rim inside
  EfeitoVisual longe = borda;
  longe.x = 1200;  // rim touching only
  EfeitoVisual zero = fx("z", 5);
  zero.x = 500, zero.y = 500, zero.raio = 0;
  _estado->efeitos = {borda, longe, zero};
  CanvasGravador g;
  // This goes through the whole ground layer, which filters the records, whereas the helper used
  // in the other tests calls the drawing directly.
  _pintor->_camadaChao(g, 1);
  const auto d = g.terminar();
  ASSERT_EQ(contar(*d, TipoComando::oval), 1) << "only the zone reaching in; radius 0 draws nothing";
  EXPECT_EQ(d->porTipo(TipoComando::oval)[0]->retangulo.center(), QPointF(1100, 500));
  EXPECT_FALSE(d->porTipo(TipoComando::oval)[0]->tinta.gradiente) << "flat at q0";
  // Six dashes are those of a single zone, so neither of the other two records left any behind.
  EXPECT_EQ(contar(*d, TipoComando::caminho), 6);
}

// ---- Aim and target ring ----

TEST_F(EfeitosTest, FormasDaMira) {
  // Range 80 still shows a 120 ring; width 12 is drawn 30 wide.
  MiraAtiva m{.forma = Mira::linha, .dirX = 0, .dirY = 1, .alcance = 80, .largura = 12};
  auto d = mira(m);
  ASSERT_FALSE(d->porTipo(TipoComando::oval).empty());
  EXPECT_DOUBLE_EQ(d->porTipo(TipoComando::oval)[0]->retangulo.width() / 2, 120);
  const auto r = d->porTipo(TipoComando::retangulo);
  ASSERT_EQ(r.size(), 2u);
  // The strip is recorded in the aim's own frame, starting at the hero and running along +x,
  // although the aim points down. It keeps the true range of 80, and only the width is raised from
  // 12 to 30.
  EXPECT_EQ(r[0]->retangulo, QRectF(0, -15, 80, 30));
  EXPECT_FALSE(r[0]->tinta.contorno);
  EXPECT_TRUE(r[1]->tinta.contorno);
  for (const Comando* c : r) EXPECT_TRUE(mesmaCor(c->tinta.cor, 0xFFFFFFFF));

  // Circle with no drag: on the hero, with a line of length 0.
  m = MiraAtiva{.forma = Mira::circulo, .forca = 0, .alcance = 500, .raio = 200, .largura = 40};
  d = mira(m);
  const auto ov = d->porTipo(TipoComando::oval);
  // The first oval is the range ring and the second the area of effect, which is the one checked
  // for its place and radius.
  ASSERT_EQ(ov.size(), 3u);
  EXPECT_EQ(ov[1]->retangulo.center(), QPointF(1000, 1000));
  EXPECT_DOUBLE_EQ(ov[1]->retangulo.width() / 2, 200);
  EXPECT_EQ(d->porTipo(TipoComando::linha)[0]->linha.length(), 0);

  // Cancelling: every part red.
  m.cancelar = true;
  m.forca = 0.5;
  d = mira(m);
  for (const Comando& c : d->comandos()) {
    // Saves, transforms and clips are commands too but carry no meaningful paint, so only those
    // that draw are checked for colour.
    if (!desenha(c.tipo)) continue;
    EXPECT_TRUE(mesmaCor(c.tinta.cor, 0xFFFF5D5D));
  }

  // Cone: a sector of the range.
  m = MiraAtiva{.forma = Mira::cone, .alcance = 300, .largura = 60};
  d = mira(m);
  EXPECT_EQ(contar(*d, TipoComando::caminho), 2);
}

TEST_F(EfeitosTest, EscolhaDoAlvoDaMira) {
  const MiraAtiva m{.forma = Mira::alvo, .dirX = 1, .dirY = 0, .forca = 1, .alcance = 400};
  // The aimed point: the hero at (1000, 1000) plus direction times strength times range, so 400 to
  // the right. Candidates are compared by their distance to this point, while reach is measured
  // from the hero.
  const QPointF P(1400, 1000);
  struct Caso {
    std::vector<UnidadeR> outros;
    std::optional<int> escolhido;
    const char* nota;
  };
  // In the first row the hero is about 224 from the aimed point and the echo exactly on it, yet
  // the hero wins, because kind is compared before distance. In the second, 5 away beats 10.
  const Caso casos[] = {
      {{unidadeMundoEfeitos(8, 0, 1, 1300, 1200), unidadeMundoEfeitos(9, 3, 1, 1400, 1000)}, 8, "the hero over a nearer echo"},
      {{unidadeMundoEfeitos(9, 3, 1, 1400, 1010), unidadeMundoEfeitos(10, 1, 1, 1395, 1000)}, 10, "no hero: the nearest other unit"},
      {{unidadeMundoEfeitos(8, 0, 1, 1430, 1000)}, 8, "range + 30 is in reach"},
      {{unidadeMundoEfeitos(8, 0, 1, 1440, 1000)}, std::nullopt, "range + 40 is not"},
      {{unidadeMundoEfeitos(20, 4, 1, 1300, 1000), unidadeMundoEfeitos(21, 5, 1, 1300, 1000), unidadeMundoEfeitos(22, 11, 1, 1300, 1000),
        unidadeMundoEfeitos(23, 10, 1, 1300, 1000)},
       std::nullopt, "towers, cores, inhibitors and relics never"},
      {{unidadeMundoEfeitos(8, 0, 0, 1300, 1000), unidadeMundoEfeitos(9, 0, 1, 1300, 1000, 0)}, std::nullopt, "allies and the dead never"},
      {{unidadeMundoEfeitos(8, 0, 1, 1300, 1000), unidadeMundoEfeitos(9, 0, 1, 1300, 1000)}, 8, "equal distance: the first stays"},
  };
  for (const Caso& k : casos) {
    std::vector<UnidadeR> lista{unidades[0]};
    lista.insert(lista.end(), k.outros.begin(), k.outros.end());
    // The result points into lista, so the list must stay alive and unchanged while it is used.
    // The same list then goes through the full aim drawing, so choice and highlight are checked
    // against each other.
    const UnidadeR* a = _pintor->_alvoDaMira(lista[0], m, P, lista);
    EXPECT_EQ(a ? std::optional<int>(a->id) : std::nullopt, k.escolhido) << k.nota;
    CanvasGravador g;
    _pintor->_mira(g, lista[0], m, lista);
    const auto d = g.terminar();
    // The highlight: a line to the target and four brackets.
    EXPECT_EQ(contar(*d, TipoComando::caminho, 0xFFFF5D5D), k.escolhido ? 4 : 0) << k.nota;
  }
  // Not while cancelling.
  MiraAtiva c = m;
  c.cancelar = true;
  // The same enemy is chosen in the rows above, so the missing brackets can only come from
  // cancelling.
  std::vector<UnidadeR> lista{unidades[0], unidadeMundoEfeitos(8, 0, 1, 1300, 1000)};
  CanvasGravador g;
  _pintor->_mira(g, lista[0], c, lista);
  EXPECT_EQ(contar(*g.terminar(), TipoComando::caminho), 0);
}

TEST_F(EfeitosTest, AnelDoAlvoParadoEGirando) {
  const UnidadeR alvo = unidadeMundoEfeitos(8, 0, 1, 1300, 1000);
  // The ellipse is 2.6 a wide and 1.15 a high, about 135.7 by 60.0 with a = 52.2.
  const double a = 1.45 * 36, W = 2.6 * a, H = 1.15 * a;
  _pintor->semAnimacao = true;
  CanvasGravador g;
  // With animation off the clock must not matter. An arbitrary 12.3 would turn the ring visibly if
  // it were still used.
  _pintor->_alvoNoChao(g, alvo, 12.3);
  auto d = g.terminar();
  const auto arcos = d->porTipo(TipoComando::caminho);
  ASSERT_EQ(arcos.size(), 8u) << "four dashes and four chevrons";
  // The dashes come first in the recording and start at the right, bottom, left and top, a quarter
  // turn apart; with y pointing down that is clockwise.
  const QPointF inicios[] = {{1300 + W / 2, 1000}, {1300, 1000 + H / 2}, {1300 - W / 2, 1000}, {1300, 1000 - H / 2}};
  for (int i = 0; i < 4; ++i) {
    const QPainterPath& p = arcos[static_cast<std::size_t>(i)]->caminho;
    EXPECT_NEAR(p.elementAt(0).x, inicios[i].x(), 1e-6) << i;
    EXPECT_NEAR(p.elementAt(0).y, inicios[i].y(), 1e-6) << i;
    // 60 degrees clockwise on the ellipse.
    const QPointF fim = p.currentPosition();
    const double th = i * kPi / 2 + kPi / 3;
    EXPECT_NEAR(fim.x(), 1300 + W / 2 * std::cos(th), 0.05) << i;
    EXPECT_NEAR(fim.y(), 1000 + H / 2 * std::sin(th), 0.05) << i;
  }
  // Turning: at t the dashes start 1.6 t further.
  _pintor->semAnimacao = false;
  _pintor->qualidade = 2;
  // The same recorder is used again. Entry 0 below must be the first dash of this pass, so the
  // test relies on terminar() leaving the recorder empty.
  _pintor->_alvoNoChao(g, alvo, 1);
  d = g.terminar();
  const QPointF p0 = d->porTipo(TipoComando::caminho)[0]->caminho.elementAt(0);
  // cos 1.6 is about -0.03 and sin 1.6 about 1, so the first dash has moved from the right end of
  // the ellipse to just left of its bottom, near (1298, 1030).
  EXPECT_NEAR(p0.x(), 1300 + W / 2 * std::cos(1.6), 0.05);
  EXPECT_NEAR(p0.y(), 1000 + H / 2 * std::sin(1.6), 0.05);
}

// ---- Figures copied from images ----

// Coverage (sum of alpha), its centroid and the mean unpremultiplied colour of an image.
struct MomentosImagem {
  double massa = 0;
  QPointF centro;
  double r = 0, g = 0, b = 0;
};
// Expects a premultiplied image, whose stored channels already carry the alpha weight. A straight
// ARGB image would let faint pixels count as much as solid ones and give a wrong mean colour.
MomentosImagem momentos(const QImage& img) {
  MomentosImagem m;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      const double a = qAlpha(p);
      m.massa += a;
      // The half moves the sample to the middle of the pixel, so the centroid is in the same
      // coordinates the canvas draws in.
      m.centro += a * QPointF(x + 0.5, y + 0.5);
      m.r += qRed(p), m.g += qGreen(p), m.b += qBlue(p);  // premultiplied: weighted by alpha
    }
  // An empty image keeps the zero values instead of dividing by zero, and the zero-opacity check
  // relies on reading a coverage of 0.
  if (m.massa > 0) {
    m.centro /= m.massa;
    // Undoes the premultiplication on the sums: a channel of 200 at alpha 128 is stored as about
    // 100, and 100 * 255 / 128 gives 199 back.
    m.r *= 255 / m.massa, m.g *= 255 / m.massa, m.b *= 255 / m.massa;
  }
  return m;
}

// The free drawing functions may stamp a prepared image instead of drawing the shape. That cannot
// match pixel for pixel, so the comparison uses coverage, centroid and mean colour; where the
// image is not used, exact equality is required.
TEST(EfeitosFiguras, ImagemDaFiguraComoODesenhoAoVivo) {
  using namespace mundo_pintor::efeitos;
  QImage estrela(16, 16, QImage::Format_ARGB32_Premultiplied);
  estrela.fill(Qt::transparent);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      estrela.setPixelColor(x, y, QColor(255, 255, 255, std::max(0, 255 - 30 * (std::abs(x - 8) + std::abs(y - 8)))));
  // Opacity, low sampling and a colour filter together, so that an image which loses any one of
  // them on the way shows up in the coverage or the mean colour.
  Tinta filtrada = Tinta::deCor(Qt::white, 0.6);
  filtrada.amostragem = Amostragem::baixa;
  filtrada.filtro = std::make_shared<const FiltroCor>(FiltroCor::modular(QColor(255, 120, 40)));
  auto trilha = std::make_shared<Gradiente>();
  trilha->tipo = Gradiente::Tipo::linear;
  trilha->a = QPointF(-60, 10);
  trilha->b = QPointF(70, -40);
  trilha->paradas = {{0.0, QColor(80, 200, 255, 0)}, {1.0, QColor(80, 200, 255, 220)}};
  Tinta rastro = Tinta::deCor(Qt::white).traco(24, Qt::RoundCap);
  rastro.gradiente = trilha;
  // Each figure with the live draw it stands for and how far their coverage may part: a stroke
  // rasterised under the world scale covers a few per cent more than the same stroke drawn at
  // device size, and sizes move to their buckets.
  struct Caso {
    const char* nome;
    std::function<void(Canvas&)> figura, aoVivo;
    double folga = 0.03;
  };
  const Tinta disco = Tinta::deCor(QColor(40, 220, 120), 0.5);
  const Tinta anel = Tinta::deCor(QColor(255, 80, 160), 0.7).traco(7);
  const Tinta radial = Tinta::radial({0, 0}, 90, {{0.0, QColor(255, 200, 0, 20)}, {1.0, QColor(255, 200, 0, 160)}});
  const Tinta raio = Tinta::deCor(QColor(250, 250, 120), 0.9).traco(5, Qt::RoundCap);
  const Caso casos[] = {
      {"disc", [&](Canvas& c) { circulo(c, {0, 0}, 44, disco); }, [&](Canvas& c) { c.circulo({0, 0}, 44, disco); }},
      {"ring", [&](Canvas& c) { oval(c, caixa({5, 0}, 110, 50), anel); }, [&](Canvas& c) { c.oval(caixa({5, 0}, 110, 50), anel); },
       0.08},
      {"circular ring", [&](Canvas& c) { circulo(c, {3, -2}, 70, anel); }, [&](Canvas& c) { c.circulo({3, -2}, 70, anel); },
       0.08},
      {"radial disc", [&](Canvas& c) { circulo(c, {0, 0}, 90, radial); }, [&](Canvas& c) { c.circulo({0, 0}, 90, radial); }},
      {"line", [&](Canvas& c) { linha(c, {-80, 30}, {90, -20}, raio); }, [&](Canvas& c) { c.linha({-80, 30}, {90, -20}, raio); }},
      {"gradient trail", [&](Canvas& c) { linha(c, trilha->a, trilha->b, rastro); },
       [&](Canvas& c) { c.linha(trilha->a, trilha->b, rastro); }},
      {"stretched image", [&](Canvas& c) { imagem(c, estrela, QRectF(0, 0, 16, 16), caixa({10, -5}, 70, 70), filtrada); },
       [&](Canvas& c) { c.imagem(estrela, QRectF(0, 0, 16, 16), caixa({10, -5}, 70, 70), filtrada); }},
  };
  // Under the frame's kind of transform, at a fractional device position.
  const auto pintar = [](const std::function<void(Canvas&)>& f, double giro) {
    QImage img(320, 240, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    CanvasRaster c(p);
    // The fractional offset keeps shapes off the pixel grid, so a figure that rounds its position
    // badly shows up in the centroid check.
    c.transladar(160.37, 118.81);
    c.escalar(0.8, 0.8);
    c.girar(giro);
    f(c);
    return img;
  };
  for (const Caso& k : casos) {
    for (int vez = 0; vez < 2; ++vez) {  // the image is made, then reused
      const QImage copia = pintar(k.figura, 0), viva = pintar(k.aoVivo, 0);
      const MomentosImagem a = momentos(copia), b = momentos(viva);
      // Makes sure the live draw left something on the image; otherwise the ratio below would mean
      // nothing.
      ASSERT_GT(b.massa, 1000) << k.nome;
      EXPECT_NEAR(a.massa / b.massa, 1, k.folga) << k.nome << " coverage and opacity";
      EXPECT_LT(std::hypot(a.centro.x() - b.centro.x(), a.centro.y() - b.centro.y()), 0.75) << k.nome << " placement";
      EXPECT_NEAR(a.r, b.r, 3) << k.nome;
      EXPECT_NEAR(a.g, b.g, 3) << k.nome;
      EXPECT_NEAR(a.b, b.b, 3) << k.nome;
    }
    // A rotated canvas draws the live shape; a recording keeps the live command.
    EXPECT_EQ(pintar(k.figura, 0.3), pintar(k.aoVivo, 0.3)) << k.nome;
    CanvasGravador g, h;
    k.figura(g);
    k.aoVivo(h);
    const auto d = g.terminar(), e = h.terminar();
    // A recording can be replayed at another scale, so it must hold the shape itself as one
    // command with the same bounds, not a stamped image.
    ASSERT_EQ(d->desenhos(), 1) << k.nome;
    ASSERT_EQ(e->desenhos(), 1) << k.nome;
    EXPECT_EQ(d->limites(), e->limites()) << k.nome;
  }
  // Nothing at zero opacity; a shape the images cannot take (blurred) is drawn live.
  EXPECT_EQ(momentos(pintar([&](Canvas& c) { circulo(c, {0, 0}, 44, disco.comOpacidade(0)); }, 0)).massa, 0);
  const Tinta borrada = disco.borrada(6);
  EXPECT_EQ(pintar([&](Canvas& c) { circulo(c, {0, 0}, 44, borrada); }, 0),
            pintar([&](Canvas& c) { c.circulo({0, 0}, 44, borrada); }, 0));
}

// The stroke function rasterises some paths by itself. The test needs both halves: those paths
// must look like the live stroke without being identical to it, and paths it cannot reproduce must
// come out identical, because they were handed on.
TEST(EfeitosFiguras, TracosEmPixelsComoOTracoAoVivo) {
  using namespace mundo_pintor::efeitos;
  const auto arcoDe = [](QPointF centro, double r, double a, double s) {
    QPainterPath p;
    arco(p, centro, r, r, a, s);
    return p;
  };
  const auto reta = [](QPointF a, QPointF b) {
    QPainterPath p(a);
    p.lineTo(b);
    return p;
  };
  QPainterPath raio({-60, 40});
  for (const QPointF d : {QPointF(30, -42), QPointF(-24, 0), QPointF(30, -48)}) raio.lineTo(raio.currentPosition() + d);
  // The first arc ends at angle 0.7 and the second starts at 2.3, so one path carries two dashes
  // with a gap between them that must stay empty.
  QPainterPath doisArcos = arcoDe({0, 0}, 90, 0.2, 0.5);
  arco(doisArcos, {0, 0}, 90, 90, 2.3, 0.5);
  const Tinta redondo = Tinta::deCor(QColor(120, 230, 255), 0.7).traco(7, Qt::RoundCap, Qt::RoundJoin);
  // The same paint is accepted on the dashes and refused on the bolt further down: the limit is
  // the sharp corner with a miter join, not the paint alone.
  const Tinta plano = Tinta::deCor(QColor(255, 160, 60), 0.6).traco(7);  // flat caps, miter joins
  const Tinta fino = Tinta::deCor(QColor(255, 255, 255), 0.9).traco(1.4, Qt::RoundCap, Qt::RoundJoin);
  struct Caso {
    const char* nome;
    QPainterPath caminho;
    Tinta tinta;
  };
  const Caso casos[] = {
      {"round-capped arc", arcoDe({10, 0}, 110, -0.4, 1.1), redondo},
      {"flat-capped dashes with miter joins", doisArcos, plano},
      {"thin ray", reta({-50, -10}, {70, 35}), fino},
      {"bolt with sharp round joins", raio, redondo},
  };
  const auto pintar = [](const std::function<void(Canvas&)>& f, double giro) {
    QImage img(320, 240, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    CanvasRaster c(p);
    c.transladar(160.37, 118.81);
    c.escalar(0.8, 0.8);
    c.girar(giro);
    f(c);
    return img;
  };
  for (const Caso& k : casos) {
    const QImage proprio = pintar([&](Canvas& c) { tracar(c, k.caminho, k.tinta); }, 0);
    const QImage vivo = pintar([&](Canvas& c) { c.caminho(k.caminho, k.tinta); }, 0);
    const MomentosImagem a = momentos(proprio), b = momentos(vivo);
    ASSERT_GT(b.massa, 1000) << k.nome;
    EXPECT_NEAR(a.massa / b.massa, 1, 0.03) << k.nome << " coverage and opacity";
    EXPECT_LT(std::hypot(a.centro.x() - b.centro.x(), a.centro.y() - b.centro.y()), 0.1) << k.nome << " placement";
    EXPECT_NEAR(a.r, b.r, 3) << k.nome;
    EXPECT_NEAR(a.g, b.g, 3) << k.nome;
    EXPECT_NEAR(a.b, b.b, 3) << k.nome;
    // Identical images would mean that the call had fallen through to the live stroke, and the
    // tolerances above would then have compared it with itself.
    EXPECT_NE(proprio, vivo) << k.nome << " is rasterised here";
    // A rotated canvas and a recording get the live stroke.
    EXPECT_EQ(pintar([&](Canvas& c) { tracar(c, k.caminho, k.tinta); }, 0.3),
              pintar([&](Canvas& c) { c.caminho(k.caminho, k.tinta); }, 0.3))
        << k.nome;
    CanvasGravador g;
    tracar(g, k.caminho, k.tinta);
    const auto d = g.terminar();
    ASSERT_EQ(d->porTipo(TipoComando::caminho).size(), 1u) << k.nome;
    EXPECT_EQ(d->porTipo(TipoComando::caminho)[0]->caminho, k.caminho) << k.nome;
  }
  // What would not draw the same goes to the raster engine: a sharp miter join, a curve, a
  // square cap.
  const auto igualAoVivo = [&](const QPainterPath& p, const Tinta& t) {
    // Equality on an unrotated canvas shows that the path was handed on, since a stroke rasterised
    // here differs from the live one as checked above.
    return pintar([&](Canvas& c) { tracar(c, p, t); }, 0) == pintar([&](Canvas& c) { c.caminho(p, t); }, 0);
  };
  EXPECT_TRUE(igualAoVivo(raio, plano)) << "sharp miter joins";
  QPainterPath curva({-50, 0});
  curva.quadTo(0, -60, 50, 0);
  EXPECT_TRUE(igualAoVivo(curva, redondo)) << "a curve";
  EXPECT_TRUE(igualAoVivo(raio, Tinta::deCor(Qt::white).traco(6, Qt::SquareCap, Qt::RoundJoin))) << "square caps";
}

// ---- The whole frame ----

QString pasta(const QString& nome) {
  // The folder sits beside the one that holds the test program, so the result does not depend on
  // the working directory. It is created on demand, and an existing one is left as it is.
  const QString p = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../") + nome);
  QDir().mkpath(p);
  return p;
}

TEST(EfeitosQuadro, LutaDesenhaOsEfeitosNoQuadro) {
  animacoes::definirDesligadas(false);
  apoio::CenaLuta cena = apoio::cenaLuta();
  Notificador<int> n{0};
  MundoPintor m(*cena.estado, {}, n, QStringLiteral("pt"), 2, false);
  // The camera is copied from the scene by hand, so that the fight and its effects fall inside the
  // 1280 by 720 frame.
  m.camX = cena.camX;
  m.camY = cena.camY;
  m.zoom = cena.zoom;
  const auto quadro = [&] {
    CanvasGravador g;
    m.paint(g, QSizeF(1280, 720));
    return g.terminar();
  };
  // Counted before the burst is added, as the baseline for the comparison. The state is shared
  // with the painter, so the records pushed below appear in the next frame without further calls.
  const int sem = quadro()->desenhos();
  for (EfeitoVisual& e : apoio::rajadaEfeitos(cena, cena.estado->relogio)) cena.estado->efeitos.push_back(std::move(e));
  const auto com = quadro();
  EXPECT_GT(com->desenhos(), sem + 40) << "the effect layers draw into the fight frame";
  // The kill burst's ring is in the frame, in the killer's team colour.
  EXPECT_GE(contar(*com, TipoComando::oval, 0xFFFF4FA3, true), 1);
}

// The gallery: every kind at mid progress, at q0 and q2, without and with synthetic strips.
TEST_F(EfeitosTest, Galeria) {
  struct Celula {
    const char* tipo;
    int sub;
    int chave;
  };
  const int botas = itens::posicaoItem("botas_relampago"), egide = itens::posicaoItem("egide_crepusculo");
  // The 28 entries fill the 7 by 4 cells exactly. The probes at the end refer to entries 22 and 26
  // by position, so a change of order has to be carried over there.
  const Celula celulas[] = {{"p", 0, 31},    {"b", 0, 104},   {"o", 0, 12},    {"c", 0, 23},     {"i", 0, 42},
                            {"sl", 0, 0},    {"g", 0, 0},     {"u", 0, 51},    {"s", 0, 0},      {"sp", 0, 0},
                            {"e", 0, 0},     {"h", 0, 0},     {"h", 1, 0},     {"h", 2, 0},      {"nv", 0, 0},
                            {"R", 0, 0},     {"r", 0, 0},     {"T", 0, 0},     {"abate", 0, 0},  {"vfx", 1, 0},
                            {"vfx", 2, 0},   {"cura", 0, 0},  {"eq", 0, 0},    {"it", botas, 0}, {"it", egide, 0},
                            {"a", 0, 31},    {"a", 0, 1},     {"z", 0, 61}};
  const int colunas = 7, linhas = 4, lado = 160;
  const double zoom = 0.5;  // 320 world units a cell
  QImage img(2 * colunas * lado, 2 * linhas * lado, QImage::Format_ARGB32_Premultiplied);
  img.fill(QColor(0x10, 0x16, 0x1E));
  // Painter and canvas are held by pointers so that they can be ended before the image is saved
  // and read.
  auto painter = std::make_unique<QPainter>(&img);
  painter->setRenderHint(QPainter::Antialiasing);
  auto canvas = std::make_unique<CanvasRaster>(*painter);
  CanvasRaster& c = *canvas;
  _pintor->zoom = zoom;
  _pintor->retanguloAmplo = QRectF(-1e6, -1e6, 2e6, 2e6);
  // The block number picks two things: its remainder by 2 the level, 0 or 2 from left to right,
  // and its half the row, without strips above and with them below. Block 3 is therefore q2 with
  // strips.
  for (int bloco = 0; bloco < 4; ++bloco) {
    const int q = bloco % 2 == 0 ? 0 : 2;
    const bool comFaixas = bloco >= 2;
    ArtePartida::_redefinir();
    if (comFaixas) faixas();
    niveis(q);
    for (int i = 0; i < static_cast<int>(std::size(celulas)); ++i) {
      const Celula& k = celulas[i];
      // The top left pixel of the cell. For block 3 and entry 22 the column is 7 + 1 and the row 4
      // + 3, which gives (1280, 1120).
      const double ox = ((bloco % 2) * colunas + i % colunas) * lado, oy = ((bloco / 2) * linhas + i / colunas) * lado;
      // The cell's world: its own unit at the middle, 160 units below the cell's centre line.
      unidades = {unidadeMundoEfeitos(7, 0, 0, 0, 60), unidadeMundoEfeitos(8, 0, 1, 120, -20)};
      EfeitoVisual e = fx(k.tipo, 1, k.sub);
      e.codigo = k.chave;
      e.x = -120, e.y = 60, e.x2 = 120, e.y2 = 40;
      e.raio = 110, e.alcance = 260, e.largura = 70, e.velocidade = 400;
      // Kinds drawn around a single point go to the middle of the cell; the others run from -120
      // to 120 across it.
      if (e.tipo == u"a" || e.tipo == u"z" || e.tipo == u"o" || e.tipo == u"abate") e.x = 0;
      if (e.tipo == u"a") e.time = k.chave == 1 ? 1 : 0;
      if (e.tipo == u"c") e.dx = 0.8, e.dy = -0.6;
      e.relacao = 1;
      // Mid progress; the hits at their own durations.
      if (e.tipo == u"h") e.duracao = k.sub == 1 ? 0.375 : k.sub == 0 ? 0.3 : 0.18;
      // At 0.3 the projectile has flown 400 * 0.3 = 120 from x = -120, which puts it in the middle
      // of its cell.
      const double t = e.tipo == u"p" ? 0.3 : 0.5 * e.duracao;
      c.salvar();
      // The clip is set before the move and the scale, so it is in image pixels. The save and
      // restore around the cell are needed because clips add up: without them the second cell
      // would be cut down to nothing.
      c.recortar(QRectF(ox, oy, lado, lado));
      c.transladar(ox + lado / 2.0, oy + lado / 2.0);
      c.escalar(zoom, zoom);
      c.circulo({0, 60}, 14, Tinta::deCor(QColor(0x60, 0x70, 0x80)));
      // Built after the units were replaced above; a map made earlier would point at the old ones.
      const UnidadesPorId m = porId();
      if (e.tipo == u"a" || e.tipo == u"z") _pintor->_efeitoChao(c, e, t);
      else if (e.tipo == u"vfx" || e.tipo == u"cura" || e.tipo == u"eq" || e.tipo == u"it")
        _pintor->_efeitoCombate(c, e, m, t);
      else _pintor->_efeito(c, e, m, t);
      c.restaurar();
    }
  }
  // The canvas draws through the painter, so it goes first. The painter must then end before the
  // image is saved and its pixels are read.
  canvas.reset();
  painter.reset();
  ASSERT_TRUE(img.save(pasta(QStringLiteral("telas")) + QStringLiteral("/efeitos_galeria.png")));

  // Probes: the enemy telegraphed area is red at its middle; at q2 with strips the kill burst
  // cell shows a strip frame's colour, at q0 the same cell shows none of them.
  const auto celula = [&](int bloco, int i) {
    return QPoint(((bloco % 2) * colunas + i % colunas) * lado + lado / 2, ((bloco / 2) * linhas + i / colunas) * lado + lado / 2);
  };
  // The area is centred at world y = 60, which at zoom 0.5 is 30 pixels below the middle of the
  // cell. Block 1 is q2 without strips.
  const QColor area = img.pixelColor(celula(1, 26) + QPoint(0, 30));
  EXPECT_GT(area.red(), area.green() + 40) << "enemy area red";
  const auto temQuadro = [&](int bloco, int i) {
    const QPoint o = celula(bloco, i);
    // Looks at every second pixel within 70 of the middle, which stays inside the 160-pixel cell.
    // A difference below 6 in each channel is accepted.
    for (int dy = -70; dy <= 70; dy += 2)
      for (int dx = -70; dx <= 70; dx += 2) {
        const QColor p = img.pixelColor(o + QPoint(dx, dy));
        for (int f = 0; f < 6; ++f)
          if (std::abs(p.red() - corQuadro(f).red()) < 6 && std::abs(p.green() - corQuadro(f).green()) < 6 &&
              std::abs(p.blue() - corQuadro(f).blue()) < 6)
            return true;
      }
    return false;
  };
  EXPECT_TRUE(temQuadro(3, 22)) << "shield-break strip at q2";
  // Both blocks have the strips loaded and differ only in the level, so the missing colours come
  // from level 0 and not from missing art.
  EXPECT_FALSE(temQuadro(2, 22)) << "no strip at q0";
}

}  // namespace
