// The world painter's units, labels, bars and combat numbers, the match text caches and the
// minimap. Atlases are generated 6 x 8 grids with one colour per cell, so the drawn cell is read
// back from the recorded source rectangle or from the pixels. The unit gallery goes to
// build/<preset>/telas/unidades_galeria.png and the fight minimap to telas/minimapa_5v5.png.
#include "src/partida/mundo/minimapa.hpp"
#include "src/partida/mundo/mundo_pintor.hpp"
#include "src/partida/mundo/numeros_combate.hpp"

#include "src/estado/notificador.hpp"
#include "src/pacotes/pacote_bundle.hpp"
#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/mundo/mundo_pintor_cena.hpp"
#include "src/partida/textos_partida.hpp"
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
#include <limits>

namespace {

using namespace pintura;
using apoio::executar;

// The two players share the hero id and differ in side: slot 0 is a person on side 0, slot 1 a bot
// on side 1.
const Json kRosterUnidadesPintor = Json::array({{{"slot", 0}, {"time", 0}, {"nome", "Ana"}, {"heroi", "aegis"}},
                                  {{"slot", 1}, {"time", 1}, {"nome", "Bot · AI"}, {"heroi", "aegis"}, {"bot", true}}});

// PNG keeps pixels exactly, so colours can be compared for equality after the image is encoded,
// loaded and painted. The bytes are PNG even where a test stores them under a path ending in
// .webp.
QByteArray pngUnidadesPintor(const QImage& img) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return bytes;
}

// The hue moves 7 degrees per step of column * 8 + row, and with rows 0 to 7 that sum is different
// for each cell. The largest is (5 * 8 + 7) * 7 = 329, so the modulo never folds two cells of the
// grid onto one hue. Cell (3, 6) gets hue 210 and value 60 + 12 + 120 = 192.
QColor corCelula(int coluna, int linha) { return QColor::fromHsv((coluna * 8 + linha) * 7 % 360, 200, 60 + 4 * coluna + 20 * linha % 190); }

// A 6 x 8 atlas of 16-pixel cells, one colour per cell.
QImage atlasGrade() {
  QImage img(96, 128, QImage::Format_ARGB32);
  for (int l = 0; l < 8; ++l)
    for (int c = 0; c < 6; ++c)
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) img.setPixelColor(c * 16 + x, l * 16 + y, corCelula(c, l));
  return img;
}

// The folder sits beside the directory of the executable, not under the current directory, so the
// pictures land in the same place wherever the test is started from. It is created if absent.
QString pastaUnidadesPintor(const QString& nome) {
  const QString p = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../") + nome);
  QDir().mkpath(p);
  return p;
}

// Fixture that feeds ArtePartida from memory and records what the painter draws. The reader and
// the loaded art are static, hence shared with the other tests of the process, so they are reset
// before and after each test.
class UnidadesTest : public ::testing::Test {
protected:
  // The static caches are emptied before the state and the painter exist, so no image or filter
  // left by an earlier test can be drawn in this one.
  void SetUp() override {
    animacoes::definirDesligadas(false);
    ArtePartida::_redefinir();
    CacheFiltros::limpar();
    // Only paths a test put in arquivos can be read; any other throws ErroDeAsset, which is how a
    // test makes an atlas missing and drives the painter to its fallbacks. The lambda holds this,
    // so it must not stay installed after the fixture is gone.
    ArtePartida::ler = [this](QString c) -> QCoro::Task<QByteArray> {
      if (!arquivos.contains(c)) throw ErroDeAsset(c);
      co_return arquivos.value(c);
    };
    // The state is built first because the painter is constructed on a reference to it.
    _estado = std::make_unique<EstadoCliente>(arenas::arenaPorId("vale"), ConfigControles{}, 0, 0, kRosterUnidadesPintor,
                                              TP(QStringLiteral("pt")));
    _pintor = std::make_unique<MundoPintor>(*_estado, MundoPintor::AntesDePintar{}, _repintar, QStringLiteral("pt"), 2,
                                            false);
  }
  void TearDown() override {
    // The reader saved at construction goes back in, which drops the lambda that points at this
    // fixture.
    ArtePartida::ler = _lerAntes;
    ArtePartida::_redefinir();
    animacoes::definirDesligadas(std::nullopt);
  }
  // Registers the image and runs the load to its end, so the art is already there for the next
  // paint and no test has to wait. Art that a test wants absent is simply not passed here.
  void arte(const QString& caminho, const QImage& img) {
    arquivos.insert(caminho, pngUnidadesPintor(img));
    ASSERT_TRUE(executar(ArtePartida::carregar(caminho))) << caminho.toStdString();
  }
  // The id is copied with its explicit length, so it needs no terminating zero.
  static QString idHeroi() { return QString::fromLatin1(herois::tabelaHerois[0].id.data(), herois::tabelaHerois[0].id.size()); }
  // Builds a hero of side 0, alive with 500 of 600 health, standing at (500, 500) with id 7. In
  // extras, index 0 is the place in the hero table, 2 the shield, 5 the facing, 6 the animation, 7
  // its age in ms and 8 its length, 600 ms. Tests that overwrite single entries depend on this
  // order.
  static UnidadeR heroi(int anim, int idade = 0, int bits = 0, int dir = 0) {
    UnidadeR u;
    u.id = 7, u.tipo = 0, u.time = 0, u.x = 500, u.y = 500, u.vida = 500, u.vidaMax = 600, u.estadoBits = bits;
    u.extras = {0, 5, 0, 0, 0, dir, anim, idade, 600};
    return u;
  }
  // Records one unit's commands instead of rasterising them. The same painter serves each call in
  // a test, so what it remembers about a unit id carries over from one call to the next; the
  // shield test relies on that.
  std::shared_ptr<const Desenho> desenhar(const UnidadeR& u, double t = 1.0, bool meu = false) {
    CanvasGravador g;
    _pintor->_unidade(g, u, meu, t);
    return g.terminar();
  }
  // Gives the first image command, or null when no image was drawn. The pointer goes into the
  // recording, so it is valid only while that Desenho is alive.
  static const Comando* imagem(const Desenho& d) {
    const auto l = d.porTipo(TipoComando::imagem);
    return l.empty() ? nullptr : l.front();
  }

  // Encoded images by asset path; this is the whole asset store the installed reader sees.
  QHash<QString, QByteArray> arquivos;
  // Members are destroyed in reverse order, so the painter goes first, then the state and the
  // notifier it was built with. Keep this declaration order.
  Notificador<int> _repintar{0};
  std::unique_ptr<EstadoCliente> _estado;
  std::unique_ptr<MundoPintor> _pintor;

private:
  // Initialised when the fixture is constructed, which is before SetUp replaces the reader, so it
  // holds the one to put back.
  std::function<QCoro::Task<QByteArray>(QString)> _lerAntes = ArtePartida::ler;
};

// ---- Units ----

TEST_F(UnidadesTest, QuadroELinhaDoAtlasPorAnimacaoEDirecao) {
  const QString h = idHeroi();
  arte(ArtePartida::atlasHeroi(h, 0, QStringLiteral("walk")), atlasGrade());
  arte(ArtePartida::atlasHeroi(h, 0, QStringLiteral("attack")), atlasGrade());
  // Walk: floor(12 t + 0.37 id) mod 6 at t = 1, id 7 -> floor(14.59) = 14 -> 2; facing 3.
  auto d = desenhar(heroi(1, 0, 0x1, 3));
  ASSERT_TRUE(imagem(*d));
  // Columns are frames and rows are facings: frame 2 starts at x = 32 and facing 3 at y = 48.
  EXPECT_EQ(imagem(*d)->origem, QRectF(2 * 16, 3 * 16, 16, 16));
  // Attack: clamp(floor(6 * 300 / 600)) = 3; facing 6.
  d = desenhar(heroi(2, 300, 0x2, 6));
  EXPECT_EQ(imagem(*d)->origem, QRectF(3 * 16, 6 * 16, 16, 16));

  // Read back from the pixels: the drawn body has the cell's colour.
  QImage img(1000, 1000, QImage::Format_ARGB32_Premultiplied);
  // An opaque black ground makes a body that was not drawn read as black instead of as a cell
  // colour.
  img.fill(Qt::black);
  {
    QPainter p(&img);
    CanvasRaster c(p);
    _pintor->_unidade(c, heroi(2, 300, 0x2, 6), false, 1.0);
  }
  // The unit's y is at its feet, so the sample is taken 40 above them, inside the body. The cell
  // has a single colour, so scaling it cannot blend in another and the exact comparison holds.
  EXPECT_EQ(img.pixelColor(500, 500 - 40).rgb(), corCelula(3, 6).rgb());
}

TEST_F(UnidadesTest, S3RecuaParaS2AtaqueEParadoComOTempoDeS3) {
  // The local string hides the function of the same name until the end of this test.
  const QString h = idHeroi(), pastaUnidadesPintor = ArtePartida::pastaHeroi(h, 0);
  const UnidadeR u = heroi(7, 500, 0, 1);  // s3 at 500 of 600 ms: frame 5
  // The atlases are added from the last choice to the first: idle, attack, s2. Each has another
  // cell size, 16, 32 and 48 pixels, so the source rectangle tells which one was picked, while
  // column 5 and row 1 must stay the same throughout.
  arte(pastaUnidadesPintor + QStringLiteral("/anim_idle.webp"), atlasGrade());
  auto d = desenhar(u);
  EXPECT_EQ(imagem(*d)->origem, QRectF(5 * 16, 16, 16, 16));
  // Doubling the sheet to 192 x 256 keeps the 6 x 8 grid and makes the cells 32 pixels, so the
  // expected rectangle also shows that the cell size is taken from the image.
  QImage maior = atlasGrade().scaled(192, 256);
  arte(pastaUnidadesPintor + QStringLiteral("/anim_attack.webp"), maior);
  d = desenhar(u);
  EXPECT_EQ(imagem(*d)->origem, QRectF(5 * 32, 32, 32, 32));
  arte(pastaUnidadesPintor + QStringLiteral("/anim_s2.webp"), atlasGrade().scaled(288, 384));
  d = desenhar(u);
  EXPECT_EQ(imagem(*d)->origem, QRectF(5 * 48, 48, 48, 48));
}

TEST_F(UnidadesTest, BalancoSoNoParadoESaltoDeDuasPosesSemAtlas) {
  const QString h = idHeroi();
  arte(ArtePartida::atlasHeroi(h, 0, QStringLiteral("idle")), atlasGrade());
  // Walking with only the idle atlas: lifted and rotated.
  const double t = 0.1;
  auto d = desenhar(heroi(1, 0, 0x1), t);
  const auto trans = d->porTipo(TipoComando::transformar);
  ASSERT_FALSE(trans.empty());
  const double A = MundoPintor::_alturaDe(heroi(1));
  // With t = 0.1 the sine is of 1.2 + 7 = 8.2, about 0.94, so the body is lifted by some 0.028 of
  // its height. The 7 equals the id that heroi sets. The absolute value keeps the lift upwards, as
  // y grows downwards.
  EXPECT_NEAR(trans[0]->matriz->dy(), 500 - 0.03 * A * std::abs(std::sin(12 * t + 7)), 1e-6);
  bool girou = false;
  // Moves and plain scales leave m12 at zero, so a value other than zero in one of the transforms
  // shows the rotation.
  for (const Comando* c : trans) girou |= std::abs(c->matriz->m12()) > 1e-6;
  EXPECT_TRUE(girou);

  // No atlases: the poses andar1 / andar2 every 1/6 s, hopping.
  ArtePartida::_redefinir();
  // Each pose is one uniform cell, (0, 0) or (1, 0), so a single pixel tells which of the two was
  // drawn.
  arte(ArtePartida::sprite(h, 0, QStringLiteral("andar1")), QImage(atlasGrade().copy(0, 0, 16, 16)));
  arte(ArtePartida::sprite(h, 0, QStringLiteral("andar2")), QImage(atlasGrade().copy(16, 0, 16, 16)));
  UnidadeR andando = heroi(1, 0, 0x1);
  // The QImage is copied out before the temporary recording dies at the end of the statement. Time
  // 0 lies in the first sixth of a second and 0.2 in the second one, 0.167 to 0.333, hence the two
  // poses.
  const QImage a1 = imagem(*desenhar(andando, 0.0))->imagem;
  const QImage a2 = imagem(*desenhar(andando, 0.2))->imagem;
  EXPECT_EQ(a1.pixelColor(2, 2).rgb(), corCelula(0, 0).rgb());
  EXPECT_EQ(a2.pixelColor(2, 2).rgb(), corCelula(1, 0).rgb());
}

TEST_F(UnidadesTest, CriaturaMortaCinzaAte1200EDepoisSomeTorreAchatada) {
  UnidadeR creep;
  creep.id = 3, creep.tipo = 1, creep.time = 1, creep.x = 100, creep.y = 100, creep.vida = 0;
  // Units that are not heroes carry a shorter extras list, with the age in ms at index 3. At 1000
  // the dead creep is still within its 1200 ms.
  creep.extras = {0, 0, 6, 1000};
  arte(ArtePartida::unidade(1, 1, 0), atlasGrade().copy(0, 0, 16, 16));
  auto d = desenhar(creep);
  ASSERT_TRUE(imagem(*d));
  ASSERT_TRUE(imagem(*d)->tinta.filtro);
  EXPECT_EQ(imagem(*d)->tinta.filtro->tipo(), FiltroCor::Tipo::matriz);
  creep.extras[3] = 1201;
  // One ms past the limit nothing at all is recorded, so no leftover of the creep remains on the
  // ground.
  EXPECT_EQ(desenhar(creep)->desenhos(), 0);

  UnidadeR torre;
  torre.id = 4, torre.tipo = 4, torre.time = 1, torre.x = 100, torre.y = 100, torre.vida = 0;
  // The age is far beyond the creep's 1200 ms on purpose: a destroyed tower has to stay visible.
  torre.extras = {0, 0, 6, 99999};
  arte(ArtePartida::unidade(4, 1, 0), atlasGrade().copy(0, 0, 16, 16));
  d = desenhar(torre);
  ASSERT_TRUE(imagem(*d));
  const auto trans = d->porTipo(TipoComando::transformar);
  bool achatada = false;
  // m22 is the vertical scale, so this looks for the transform that squashes the tower to 0.55 of
  // its height.
  for (const Comando* c : trans) achatada |= std::abs(c->matriz->m22() - 0.55) < 1e-9;
  EXPECT_TRUE(achatada);
}

TEST_F(UnidadesTest, OpacidadeNoArbustoFiltrosEEscudo) {
  arte(ArtePartida::sprite(idHeroi(), 0, QStringLiteral("parado")), atlasGrade().copy(0, 0, 16, 16));
  // Bit 0x10 marks a unit in a bush. An ally is then drawn at 0.6 opacity; the enemy below has the
  // same bits and only another side, and stays opaque.
  UnidadeR aliado = heroi(0, 0, 0x10);
  EXPECT_NEAR(imagem(*desenhar(aliado))->tinta.cor.alphaF(), 0.6, 0.01);
  UnidadeR inimigo = aliado;
  inimigo.time = 1;
  EXPECT_NEAR(imagem(*desenhar(inimigo))->tinta.cor.alphaF(), 1.0, 0.01);

  // Stun over root: gold; dead: grey whatever the flags.
  UnidadeR u = heroi(0, 0, 0x4 | 0x1000);
  // The tint is ARGB, and its alpha 0x55 is 85 of 255, one third, so the art still shows through
  // it.
  EXPECT_EQ(imagem(*desenhar(u))->tinta.filtro->cor().rgba(), 0x55FFE066u);
  u.estadoBits = 0x1000;
  EXPECT_EQ(imagem(*desenhar(u))->tinta.filtro->cor().rgba(), 0x5577FF99u);
  u.estadoBits = 0x4 | 0x1000;
  // The flags stay as they were; only the health drops to zero, and the colour tint gives way to
  // the grey matrix.
  u.vida = 0;
  EXPECT_EQ(imagem(*desenhar(u))->tinta.filtro->tipo(), FiltroCor::Tipo::matriz);

  // One "eq" when a shield ends on a living unit; none when it dies shielded.
  _estado->efeitos.clear();
  // Bit 0x20 is the shield. The painter finds its end by comparing with its previous paint of the
  // same id: the first call stores the shield, the second sees it gone and adds the effect, and
  // the third has to add nothing.
  UnidadeR s = heroi(0, 0, 0x20);
  desenhar(s);
  s.estadoBits = 0;
  desenhar(s);
  desenhar(s);
  ASSERT_EQ(_estado->efeitos.size(), 1u);
  EXPECT_EQ(_estado->efeitos[0].tipo, u"eq");
  EXPECT_EQ(_estado->efeitos[0].alvo, 7);
  EXPECT_DOUBLE_EQ(_estado->efeitos[0].duracao, 0.5);
  // Another id starts with no memory of the first unit. It is painted shielded and then with zero
  // health, so the effect count must remain 1.
  s.id = 8, s.estadoBits = 0x20;
  desenhar(s);
  s.estadoBits = 0x20, s.vida = 0;
  desenhar(s);
  EXPECT_EQ(_estado->efeitos.size(), 1u);
}

TEST_F(UnidadesTest, Nivel0SemSombrasNemBrilhoComODiscoBrancoParado) {
  _pintor->qualidade = 0;
  UnidadeR u = heroi(0, 0, 0x20);
  auto d = desenhar(u);
  int sombras = 0, discos = 0;
  for (const Comando* c : d->porTipo(TipoComando::oval)) {
    // Shadows and discs are both filled ovals without a stroke, so they can only be told apart by
    // colour: black with alpha 0x30 against white at 0.12.
    if (!c->tinta.contorno && c->tinta.cor.rgba() == 0x30000000u) ++sombras;
    if (!c->tinta.contorno && c->tinta.cor.red() == 255 && std::abs(c->tinta.cor.alphaF() - 0.12) < 0.01) ++discos;
  }
  EXPECT_EQ(sombras, 0);
  EXPECT_EQ(discos, 1);
  // No art is loaded for this unit, so an image command in its recording can only be the glow.
  UnidadeR nucleo;
  nucleo.id = 9, nucleo.tipo = 5, nucleo.x = 10, nucleo.y = 10, nucleo.vida = 10;
  EXPECT_TRUE(desenhar(nucleo)->porTipo(TipoComando::imagem).empty());  // no glow at level 0
  _pintor->qualidade = 2;
  d = desenhar(nucleo);
  EXPECT_EQ(d->porTipo(TipoComando::imagem).size(), 1u);  // the glow
  EXPECT_EQ(MundoPintor::_brilhoImg().size(), QSize(64, 64));
  // The glow is nearly opaque in the centre and fully transparent at the corner, so the square
  // edge of the image does not show when it is drawn.
  EXPECT_GE(qAlpha(MundoPintor::_brilhoImg().pixel(32, 32)), 240);
  EXPECT_EQ(qAlpha(MundoPintor::_brilhoImg().pixel(0, 0)), 0);
}

TEST_F(UnidadesTest, FitaDeEfeitoSoComNivelDeEfeitosAcimaDeZero) {
  QImage fita(96, 16, QImage::Format_ARGB32);
  fita.fill(Qt::red);
  arte(ArtePartida::vfx(QStringLiteral("escudo_ativo")), fita);
  struct Caso {
    int ef, limite, qualidade;
    bool desenha;
  };
  // The three levels all have to be above zero. The rows with a 1 show that a low level still
  // draws, and the last three set one level to zero at a time while the others stay at 2.
  for (const Caso& k : {Caso{2, 2, 2, true}, Caso{1, 2, 1, true}, Caso{2, 1, 2, true}, Caso{0, 2, 2, false},
                        Caso{2, 0, 2, false}, Caso{2, 2, 0, false}}) {
    _estado->controles.ef = k.ef;
    _estado->controles.limiteEfeitos = k.limite;
    _pintor->qualidade = k.qualidade;
    CanvasGravador g;
    // The return value has to agree with the recording, because a caller uses it to choose between
    // the strip and its fallback.
    EXPECT_EQ(_pintor->_vfx(g, QStringLiteral("escudo_ativo"), {0, 0}, 40, 1, 1), k.desenha)
        << k.ef << " " << k.limite << " " << k.qualidade;
    EXPECT_EQ(g.terminar()->porTipo(TipoComando::imagem).size(), k.desenha ? 1u : 0u);
  }
  // With the strip off the shield falls back to the white disc.
  _estado->controles.ef = 0;
  _pintor->qualidade = 2;
  int discos = 0;
  const auto d = desenhar(heroi(0, 0, 0x20));  // kept alive: the commands point into it
  for (const Comando* c : d->porTipo(TipoComando::oval))
    if (!c->tinta.contorno && c->tinta.cor.red() == 255 && std::abs(c->tinta.cor.alphaF() - 0.12) < 0.01) ++discos;
  EXPECT_EQ(discos, 1);
}

// ---- Texts ----

TEST(CachePartidaTest, MenosRecenteSaiUmaVezEChavePresenteNaoCria) {
  std::vector<int> descartados;
  // The callback receives each value that is pushed out, and the limit is two entries.
  CachePartida<QString, int> c([&](const int& v) { descartados.push_back(v); }, 2);
  int criados = 0;
  // The second argument is used only when the key is missing, and criados counts how often that
  // happens.
  const auto obter = [&](const char* k, int v) { return c.obter(QString::fromLatin1(k), [&] { ++criados; return v; }); };
  obter("a", 1);
  obter("b", 2);
  // The stored 1 comes back, not 99. The access also makes a the more recent entry, which leaves b
  // as the next to go.
  EXPECT_EQ(obter("a", 99), 1);
  EXPECT_EQ(criados, 2);
  EXPECT_TRUE(descartados.empty());
  obter("c", 3);
  // The limit was reached with a and b; adding c removes b, so its value 2 is dropped exactly
  // once.
  EXPECT_EQ(descartados, std::vector<int>{2});
  EXPECT_FALSE(c.contem(QStringLiteral("b")));
  // A failing create leaves it unchanged.
  EXPECT_THROW(c.obter(QStringLiteral("d"), []() -> int { throw std::runtime_error("x"); }), std::runtime_error);
  // The cache was full when create threw. Had it made room before calling create, a would be
  // missing here.
  EXPECT_EQ(c.chaves(), (std::vector<QString>{QStringLiteral("a"), QStringLiteral("c")}));
  try {
    // A limit below one is refused on construction, and the message has to begin with the name of
    // the argument.
    CachePartida<int, int> zero([](const int&) {}, 0);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("limite"));
  }
}

TEST(RotulosTest, TextoDoRotuloPorNc) {
  using mundo_pintor::nomeSobreCabeca;
  const QString pt = QStringLiteral("pt");
  // The last argument picks the form: 0 the player's name, 1 the hero's, 2 both. An empty player
  // name falls back to the hero's.
  EXPECT_EQ(nomeSobreCabeca(false, "Égide", "", pt, 0), u"Égide");
  // Spaces around the player's name are trimmed.
  EXPECT_EQ(nomeSobreCabeca(false, "Égide", " Ana ", pt, 0), u"Ana");
  EXPECT_EQ(nomeSobreCabeca(false, "Égide", "Ana", pt, 1), u"Égide");
  EXPECT_EQ(nomeSobreCabeca(false, "Égide", "Ana", pt, 2), u"Ana · Égide");
  // The names are compared without case, accented letters included, so a player named like the
  // hero does not get the same word twice.
  EXPECT_EQ(nomeSobreCabeca(false, "Égide", "éGIDE", pt, 2), u"Égide");
  EXPECT_EQ(nomeSobreCabeca(true, "Égide", "Bot · AI", pt, 0), u"Bot · IA");
  // Every AI or IA ending is taken off the bot's name first, here two of them, and then a single
  // one is added back in the label's language: IA for pt, and AI for en and ja.
  EXPECT_EQ(nomeSobreCabeca(true, "Égide", "Bot · ai · IA", pt, 2), u"Bot · Égide · IA");
  EXPECT_EQ(nomeSobreCabeca(true, "Aegis", "Bot", QStringLiteral("en"), 0), u"Bot · AI");
  EXPECT_EQ(nomeSobreCabeca(true, "Aegis", "Bot", QStringLiteral("ja"), 0), u"Bot · AI");
}

TEST(RotulosTest, TresRotulosSobrepostosFicam3Separados) {
  const auto r = mundo_pintor::separarRotulosHerois(
      {{1, QRectF(0, 100, 50, 20)}, {2, QRectF(10, 95, 50, 20)}, {3, QRectF(20, 80, 50, 20)}, {4, QRectF(500, 90, 10, 10)}}, 3);
  EXPECT_EQ(r.at(1), QRectF(0, 100, 50, 20));
  // Labels move upwards only. The second one's bottom goes to 97 and its top to 77, so the third,
  // which then meets it, ends at 74. The fourth shares no x range with the others and keeps its
  // place.
  EXPECT_DOUBLE_EQ(r.at(2).bottom(), 100 - 3);
  EXPECT_DOUBLE_EQ(r.at(3).bottom(), r.at(2).top() - 3);
  EXPECT_EQ(r.at(4), QRectF(500, 90, 10, 10));
}

TEST_F(UnidadesTest, ZoomQuantizadoESemSombraNoNivel0) {
  UnidadeR h = heroi(0);
  _pintor->zoom = 1.0;
  const auto a = _pintor->_nomeHeroi(h);
  _pintor->zoom = 1.04;
  const auto b = _pintor->_nomeHeroi(h);
  _pintor->zoom = 1.07;
  const auto c = _pintor->_nomeHeroi(h);
  ASSERT_TRUE(a && b && c);
  // An equal cacheKey means the very same image, so 1.04 falls in the zoom step of 1.0 and the
  // text is not rasterised again. 1.07 is in another step and gets its own image.
  EXPECT_EQ(a->imagem.cacheKey(), b->imagem.cacheKey());
  EXPECT_NE(a->imagem.cacheKey(), c->imagem.cacheKey());
  EXPECT_DOUBLE_EQ(a->caixa.left(), -8);
  _pintor->qualidade = 0;
  const auto d = _pintor->_nomeHeroi(h);
  // Without a shadow the margin around the text shrinks from 8 to 2, which gives the 4 added to
  // the width below.
  EXPECT_DOUBLE_EQ(d->caixa.left(), -2);
  EXPECT_NEAR(d->imagem.width(), std::ceil((d->largura + 4) * 2), 0.01);
  // A hero index outside the table is clamped.
  h.extras[0] = 999;
  EXPECT_TRUE(_pintor->_nomeHeroi(h));
}

// ---- Bars ----

struct FaixaUnidadesPintor {
  const Comando* c;
};

TEST_F(UnidadesTest, BarraDeTropaSoAbaixoDaVidaCheiaSemBt) {
  UnidadeR creep;
  creep.id = 3, creep.tipo = 1, creep.time = 0, creep.x = 100, creep.y = 100, creep.vida = 300, creep.vidaMax = 300;
  _estado->controles.bt = false;
  CanvasGravador g;
  // terminar hands over the recording and leaves the canvas empty, so one recorder serves several
  // paints in a row.
  _pintor->_barra(g, creep, false);
  EXPECT_EQ(g.terminar()->desenhos(), 0);
  // One point below the maximum is already enough to show the bar.
  creep.vida = 299;
  _pintor->_barra(g, creep, false);
  EXPECT_GT(g.terminar()->desenhos(), 0);
  creep.vida = 300;
  _estado->controles.bt = true;
  _pintor->_barra(g, creep, false);
  EXPECT_GT(g.terminar()->desenhos(), 0);
}

// Tick columns of a tick image: x positions where a dark line starts (top row).
std::vector<int> colunas(const QImage& img, int linha) {
  // Counts the starts of runs, not pixels, so a line two pixels wide is one entry. Alpha up to 20
  // is taken as empty, which ignores faint edges: alphas 0, 60, 60, 0, 60 give columns 1 and 4.
  std::vector<int> r;
  bool antes = false;
  for (int x = 0; x < img.width(); ++x) {
    const bool aqui = qAlpha(img.pixel(x, linha)) > 20;
    if (aqui && !antes) r.push_back(x);
    antes = aqui;
  }
  return r;
}

TEST(BarrasTest, MarcasA4000E4001) {
  const QImage a = MundoPintor::_gravarMarcas(4000, true);
  EXPECT_EQ(a.size(), QSize(204, 26));
  // Row 1 crosses the short and the long marks. Up to 4000 there is one each 100 points, 100 to
  // 3900, so 39; the two ends get none. The long ones, at 1000, 2000 and 3000, are the only ones
  // down at row 24.
  EXPECT_EQ(colunas(a, 1).size(), 39u);
  EXPECT_EQ(colunas(a, 24).size(), 3u);  // the long ones reach the bottom
  const QImage b = MundoPintor::_gravarMarcas(4001, false);
  EXPECT_EQ(b.size(), QSize(192, 17));
  // Just above 4000 the step grows from 100 to 250, so the marks thin out instead of filling the
  // bar: 4001 / 250 leaves 16 of them.
  EXPECT_EQ(colunas(b, 1).size(), 16u);  // 250 .. 4000
  // A maximum near the int range: no marks, and no endless loop.
  const QImage c = MundoPintor::_gravarMarcas(std::numeric_limits<int>::max(), true);
  EXPECT_TRUE(colunas(c, 1).empty());
}

TEST_F(UnidadesTest, RastroEsperaEncolheESomeNaCura) {
  UnidadeR h = heroi(0);
  h.vida = 480;  // 80 %
  CanvasGravador g;
  _estado->relogio = 10;
  // The step is small but not zero, so a trail that began to shrink too early would show up in the
  // exact comparisons that follow.
  _pintor->dt = 0.016;
  _pintor->_barra(g, h, false);
  h.vida = 300;  // 50 %
  _pintor->_barra(g, h, false);
  // barraAtraso holds a fraction of the bar by unit id. The health fell from 0.8 to 0.5 at clock
  // 10, and the trail still stands at 0.8.
  EXPECT_DOUBLE_EQ(_estado->barraAtraso[7], 0.8);
  _estado->relogio = 10.3;
  _pintor->_barra(g, h, false);
  EXPECT_DOUBLE_EQ(_estado->barraAtraso[7], 0.8);
  // The wait is over somewhere between 0.3 and 0.4 s after the hit. From there the trail shrinks
  // by dt: 0.09 in a step of 0.1 s, to 0.71.
  _estado->relogio = 10.4;
  _pintor->dt = 0.1;
  _pintor->_barra(g, h, false);
  EXPECT_NEAR(_estado->barraAtraso[7], 0.8 - 0.09, 1e-9);
  h.vida = 540;
  _pintor->_barra(g, h, false);
  // 540 of 600 is 0.9, above the trail's 0.71, so the trail jumps to the health at once. The start
  // of the wait is erased too, so the next hit begins a fresh one.
  EXPECT_DOUBLE_EQ(_estado->barraAtraso[7], 0.9);
  EXPECT_FALSE(_estado->barraAtrasoDesde.contains(7));
}

// The fill colours of a bar (its non-stroked rectangles and rounded ends).
std::vector<QRgb> preenchimentos(const Desenho& d) {
  // Colours come out grouped by command type, not in paint order, so callers may only ask whether
  // one is present. Strokes are left out because they belong to frames and rings.
  std::vector<QRgb> r;
  for (const TipoComando tipo : {TipoComando::retangulo, TipoComando::caminho})
    for (const Comando* c : d.porTipo(tipo))
      if (!c->tinta.contorno) r.push_back(c->tinta.cor.rgba());
  return r;
}

bool contemUnidadesPintor(const std::vector<QRgb>& l, QRgb v) { return std::find(l.begin(), l.end(), v) != l.end(); }

TEST_F(UnidadesTest, CoresEscudoCortadoEAnel) {
  UnidadeR h = heroi(0);
  h.vida = 300;
  // The hero lacks 300 points and the shield is 600, so half of it has no room in the bar.
  h.extras[2] = 600;  // shield larger than the missing health
  CanvasGravador g;
  _pintor->_barra(g, h, false);
  auto d = g.terminar();
  const QRectF R = _pintor->_retanguloBarra(h);
  // The shield is cut at the bar's end: its last piece (the rounded end) reaches the right side.
  double fimEscudo = -1;
  for (const TipoComando tipo : {TipoComando::retangulo, TipoComando::caminho})
    for (const Comando* c : d->porTipo(tipo))
      if (c->tinta.cor.red() == 255 && c->tinta.cor.green() == 255 && std::abs(c->tinta.cor.alphaF() - 0.9) < 0.01)
        fimEscudo = std::max(fimEscudo, tipo == TipoComando::caminho ? c->caminho.boundingRect().right() : c->retangulo.right());
  EXPECT_NEAR(fimEscudo, R.right(), 1e-6);
  EXPECT_TRUE(contemUnidadesPintor(preenchimentos(*d), 0xFF3FB7FF));
  for (const Comando* c : d->porTipo(TipoComando::caminho)) EXPECT_FALSE(c->tinta.contorno) << "no ring on other heroes";

  // This switches to the other set of side colours; the minimap test expects the same blue and
  // orange for ally and enemy.
  _estado->controles.ct = true;
  UnidadeR creep;
  creep.id = 3, creep.tipo = 1, creep.time = 0, creep.x = 100, creep.y = 100, creep.vida = 10, creep.vidaMax = 300;
  _pintor->_barra(g, creep, false);
  EXPECT_TRUE(contemUnidadesPintor(preenchimentos(*g.terminar()), 0xFF57BDFF));
  h.time = 1;
  _pintor->_barra(g, h, false);
  EXPECT_TRUE(contemUnidadesPintor(preenchimentos(*g.terminar()), 0xFFFF943F));
  UnidadeR neutro = creep;
  // Side 2 is neither ally nor enemy and has a colour of its own.
  neutro.time = 2, neutro.tipo = 9;
  _pintor->_barra(g, neutro, false);
  EXPECT_TRUE(contemUnidadesPintor(preenchimentos(*g.terminar()), 0xFFFFA23F));
  h.time = 0;
  // The third argument marks the player's own hero. Its colour must win over the ally's even
  // though ct is still on.
  _pintor->_barra(g, h, true);
  d = g.terminar();
  EXPECT_TRUE(contemUnidadesPintor(preenchimentos(*d), 0xFF46E07A));
  (void)d;
}

// Every layer of the bar lies inside its rounded shape: the corner pixels show the dark frame,
// the straight sides and the inside the fill; the marks image carries the same corners.
TEST_F(UnidadesTest, BarraCortadaNoRetanguloArredondado) {
  _pintor->zoom = 0.25;  // 4 world units a pixel: the corners span several pixels
  UnidadeR fera;  // a jungle monster's bar: no level badge over its left end
  // The health is full, so the fill reaches both ends of the bar and either side can be sampled.
  fera.id = 9, fera.tipo = 8, fera.time = 2, fera.x = 500, fera.y = 500, fera.vida = 600, fera.vidaMax = 600;
  const QRectF R = _pintor->_retanguloBarra(fera);
  QImage img(1000, 1000, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::black);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    CanvasRaster c(p);
    _pintor->_barra(c, fera, false, nullptr);
  }
  // The canvas itself is not scaled, so an offset inside R is also an offset in pixels; the zoom
  // only changes how large the bar is made.
  const auto px = [&](double dx, double dy) { return img.pixelColor(static_cast<int>(R.left() + dx), static_cast<int>(R.top() + dy)); };
  const QColor barra = QColor::fromRgba(0xFFFFA23F);
  // The tolerance of 24 per channel leaves room for blended pixels and is still far from the dark
  // frame.
  const auto perto = [](const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 && std::abs(a.blue() - b.blue()) < 24;
  };
  const double baixo = R.height() - 1;
  // The offsets stay a little inside the rectangle, so after the cut to whole pixels each sample
  // is in the bar's box but outside its rounded shape.
  for (const auto& [dx, dy] : {std::pair{0.5, 0.5}, {R.width() - 1.5, 0.5}, {0.5, baixo}, {R.width() - 1.5, baixo}})
    EXPECT_LT(px(dx, dy).lightness(), 40) << "corner " << dx << ", " << dy;
  EXPECT_TRUE(perto(px(0.5, 0.6 * R.height()), barra)) << "the straight left side";
  EXPECT_TRUE(perto(px(R.width() - 1.5, 0.6 * R.height()), barra)) << "the straight right side";
  EXPECT_TRUE(perto(px(20, 0.7 * R.height()), barra));

  // The marks end at the corners: a mark by the right end keeps out of the top-right corner.
  const QImage marcas = MundoPintor::_gravarMarcas(101, true);
  // With a maximum of 101 the mark for 100 falls at 100 / 101 of 204 pixels, about column 202,
  // next to the right end. In the top row the rounded corner cuts it away; at row 8 the side is
  // straight and it shows.
  EXPECT_EQ(qAlpha(marcas.pixel(202, 0)), 0);
  EXPECT_GT(qAlpha(marcas.pixel(202, 8)), 20);
}

// ---- Numbers ----

TEST(NumerosTest, EstilosETextos) {
  const TP pt(QStringLiteral("pt")), en(QStringLiteral("en"));
  EfeitoVisual e;
  e.tipo = QStringLiteral("d"), e.valor = 230, e.variante = 3, e.relacao = 0;
  auto s = mundo_pintor::estiloNumero(e, en);
  // A damage number with variant 3 gets the exclamation mark, the larger size and the stronger
  // pop.
  EXPECT_EQ(s.texto, u"230!");
  EXPECT_EQ(s.tamanho, 21);
  EXPECT_EQ(s.preenchimento, 0xFFFF7A2Eu);
  EXPECT_EQ(s.pop, 2);
  // Only the relation changes, from 0 to 1, and with it the fill and outline colours.
  e.relacao = 1;
  s = mundo_pintor::estiloNumero(e, en);
  EXPECT_EQ(s.preenchimento, 0xFFFF5252u);
  EXPECT_EQ(s.contorno, 0xFF2E0000u);
  e.relacao = 2, e.variante = 1;
  EXPECT_EQ(mundo_pintor::estiloNumero(e, en).tamanho, 11);
  e.tipo = QStringLiteral("abate_meu"), e.valor = 0;
  // With no gold to announce the text falls back to a word, so "+0 gold" is not shown.
  EXPECT_EQ(mundo_pintor::estiloNumero(e, en).texto, u"Takedown");
  e.valor = 300;
  EXPECT_EQ(mundo_pintor::estiloNumero(e, en).texto, u"+300 gold");
  const double passos[] = {1, 1, 1, 5.0 / 6, 4.0 / 6, 3.0 / 6, 1.0 / 6, 0};
  // Full until 0.62 of the life, then six equal steps of 0.38 / 6, about 0.063, down to zero. The
  // 0.01 puts each sample just past the start of a step: 0.63 is still 1, and the next one is 5/6.
  const double us[] = {0, 0.61, 0.63, 0.62 + 0.38 / 6 + 0.01, 0.62 + 2 * 0.38 / 6 + 0.01, 0.62 + 3 * 0.38 / 6 + 0.01,
                       0.62 + 5 * 0.38 / 6 + 0.01, 1};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(mundo_pintor::opacidadeNumero(us[i]), passos[i], 1e-9) << i;
}

TEST_F(UnidadesTest, NumeroSegueAUnidadeSobeEFogeDasFaixas) {
  UnidadeR alvo = heroi(0);
  UnidadesPorId porId{{7, &alvo}};
  EfeitoVisual e;
  e.tipo = QStringLiteral("abate_meu"), e.valor = 300, e.alvo = 7, e.inicio = 0, e.duracao = 1.2;
  _estado->meuId = 7;
  // With the rise turned off the number stays put, so its place can be computed exactly at any
  // moment of its life.
  _estado->controles.tr = false;
  CanvasGravador g;
  _pintor->_numero(g, e, porId, 0.6);
  auto d = g.terminar();
  ASSERT_EQ(d->porTipo(TipoComando::imagem).size(), 1u);
  // The number is drawn around the origin, so mapping (0, 0) through its first transform gives its
  // centre on the screen.
  const auto centro = [](const Desenho& d) { return d.porTipo(TipoComando::transformar)[0]->matriz->map(QPointF()); };
  // The key must match the one the painter just used: text, size, fill and outline. The creator
  // throws, so the lookup proves that the text is in the cache and does not rasterise a second
  // one.
  const TextoRasterizado& r = NumerosCombate::instancia().cache.obter(
      {QStringLiteral("+300 ouro"), 24.0, 0xFFFFC65Cu, 0xFF3A2400u}, []() -> TextoRasterizado { throw std::logic_error("ausente"); });
  // The number's box is taller than its text by 0.4 of the font size, here 9.6.
  const double h = r.altura + 0.4 * 24;
  // No rise with "tr" off: its bottom 3 dp over the bar's badge and label.
  EXPECT_NEAR(centro(*d).y(), _pintor->_placa(alvo)->top() - 3 - h / 2, 1e-6);
  EXPECT_NEAR(centro(*d).x(), 500, 1e-6);
  // Banners overlapping: 8 dp below them.
  _pintor->areaFaixasMundo = QRectF(300, 300, 400, 100);
  _pintor->_numero(g, e, porId, 0.6);
  d = g.terminar();
  EXPECT_NEAR(centro(*d).y(), 408 + h / 2, 1e-6);
  // The target gone: nothing.
  _pintor->_numero(g, e, UnidadesPorId{}, 0.6);
  EXPECT_EQ(g.terminar()->desenhos(), 0);
}

// Numbers one snapshot gives one unit (a hit and its gold, two hits) are born at the same instant
// with the same side jitter, and numbers born a moment apart or on heroes side by side meet too:
// each is stepped above the ones drawn before it for as long as they live; a number far from the
// others keeps its own place.
TEST_F(UnidadesTest, NumerosQueSeEncontramNaoSeSobrepoem) {
  _pintor->retanguloVisao = QRectF(0, 0, 1600, 900);
  _pintor->retanguloAmplo = _pintor->retanguloVisao.adjusted(-300, -300, 300, 300);
  UnidadeR a = heroi(0);
  UnidadeR b = heroi(0);
  // At 600 units to the side the second hero's number meets none of the first one's, so it serves
  // as the undisturbed reference.
  b.id = 8, b.time = 1, b.x = 1100;
  const UnidadesPorId porId{{7, &a}, {8, &b}};
  const auto numero = [](const char* tipo, int alvo, int valor, double inicio) {
    EfeitoVisual e;
    e.tipo = QString::fromLatin1(tipo), e.alvo = alvo, e.valor = valor, e.inicio = inicio, e.duracao = 0.9;
    return e;
  };
  // The results come in the order of this list. The number that started at 9.8 is last, so after
  // it ends the indices 0 to 3 still mean the same effects.
  _estado->efeitos = {numero("d", 7, 154, 10), numero("g", 7, 19, 10), numero("d", 7, 88, 10), numero("d", 8, 154, 10),
                      numero("d", 7, 60, 9.8)};
  for (double t : {10.0, 10.3, 10.6, 10.85}) {
    CanvasGravador g;
    const std::vector<QRectF> r = _pintor->_numeros(g, porId, t);
    // The last number lives from 9.8 to 10.7, so the first three instants see five numbers and
    // 10.85 sees four.
    ASSERT_EQ(r.size(), t < 10.7 ? 5u : 4u) << t;
    for (size_t i = 0; i < r.size(); ++i)
      for (size_t j = i + 1; j < r.size(); ++j) EXPECT_FALSE(r[i].intersects(r[j])) << i << " and " << j << " at " << t;
    // The gold comes after the hit in the list, so it is the one that has to give way, and it goes
    // entirely above.
    EXPECT_LT(r[1].bottom(), r[0].top()) << t;
    // The same hit on the other unit is where the first one is on its own unit.
    EXPECT_NEAR(r[3].top(), r[0].top(), 1e-6) << t;
  }
}

// Every kind of number, on a hero whose label was pushed up by the one in front, on the front
// hero, on a tower and on a hurt creep, at 0.8 zoom: it is born just above its unit's bar, badge,
// label or health number (a number of the front hero above the back hero's too, which would
// otherwise be in its way) and from then to its end it touches none of them.
TEST_F(UnidadesTest, NumeroNasceAcimaDaBarraEDoNomeENuncaOsCobre) {
  _pintor->zoom = 0.8;
  const double dp = _pintor->_dp();
  _pintor->retanguloVisao = QRectF(0, 0, 1600, 900);
  UnidadeR frente = heroi(0);
  UnidadeR atras = heroi(0);
  atras.id = 8, atras.time = 1, atras.x = 520, atras.y = 480, atras.extras[3] = 1;
  UnidadeR torre;
  torre.id = 9, torre.tipo = 4, torre.time = 1, torre.x = 900, torre.y = 600, torre.vida = 1200, torre.vidaMax = 1500;
  UnidadeR creep;
  creep.id = 10, creep.tipo = 1, creep.time = 1, creep.x = 300, creep.y = 600, creep.vida = 200, creep.vidaMax = 300;
  _estado->meuId = 7;
  // The hero at the back, with the smaller y, is painted before the one in front.
  const std::vector<const UnidadeR*> ordem{&atras, &frente, &creep, &torre};
  // The map gives each moved label's vertical shift by unit id; a negative shift is up.
  const std::map<int, double> desloc = _pintor->_rotulos(ordem);
  ASSERT_TRUE(desloc.count(8)) << "the back hero's label moves up";
  EXPECT_LT(desloc.at(8), 0);
  const UnidadesPorId porId{{7, &frente}, {8, &atras}, {9, &torre}, {10, &creep}};
  std::map<int, QRectF> placas;
  // Dereferenced without a check, since each of the four units is expected to have a plate.
  for (const auto& [id, u] : porId) placas[id] = *_pintor->_placaNoQuadro(*u);
  struct Caso {
    const char* tipo;
    // acimaDe is the id of the unit whose plate the number starts above. For numbers on hero 7 it
    // is 8, because the back hero's plate is higher and in the way.
    int alvo, origem, variante, relacao, valor, acimaDe;
  };
  for (const Caso k : {Caso{"d", 8, 7, 3, 0, 230, 8}, Caso{"d", 8, 7, 0, 0, 95, 8}, Caso{"d", 7, 8, 1, 1, 120, 8},
                       Caso{"+", 7, 0, 0, 0, 60, 8}, Caso{"g", 7, 0, 0, 0, 25, 8}, Caso{"abate_meu", 7, 0, 0, 0, 300, 8},
                       Caso{"d", 9, 7, 2, 0, 180, 9}, Caso{"d", 10, 8, 0, 2, 45, 10}}) {
    EfeitoVisual e;
    e.tipo = QString::fromLatin1(k.tipo), e.alvo = k.alvo, e.origem = k.origem, e.variante = k.variante, e.relacao = k.relacao,
    e.valor = k.valor, e.inicio = 10, e.duracao = e.tipo == u"abate_meu" ? 1.2 : 0.9;
    const std::string nome = std::string(k.tipo) + " on " + std::to_string(k.alvo);
    // This samples the life at 25 points, from 0 to 0.96, and stops before the end, where no
    // rectangle is promised.
    for (double f = 0; f < 0.99; f += 0.04) {
      CanvasGravador g;
      const std::optional<QRectF> ret = _pintor->_numero(g, e, porId, e.inicio + f * e.duracao);
      ASSERT_TRUE(ret) << nome;
      for (const auto& [id, placa] : placas) EXPECT_FALSE(ret->intersects(placa)) << nome << " over " << id << " at " << f;
      if (f == 0) {
        // The gap is 3 dp and not 3 world units, so it has to be converted at this zoom.
        EXPECT_NEAR(ret->bottom(), placas.at(k.acimaDe).top() - 3 * dp, 1e-6) << nome << ": born just above";
      }
    }
  }
}

TEST(PlacasTest, DescerAbaixoDasAreas) {
  const QRectF placa(100, 100, 80, 20);
  struct Caso {
    const char* nome;
    std::vector<QRectF> areas;
    double limite, esperado;
  };
  // The plate covers y 100 to 120 and the gap is 4. Over the area that ends at 130 it goes down by
  // 130 + 4 - 100 = 34, and with the one that ends at 152 by 56. An area that only touches its top
  // edge does not count. With a limit of 120 the moved foot, at 154, would pass it, so the plate
  // is not moved.
  const Caso casos[] = {
      {"no areas", {}, 1000, 0},
      {"an area beside it", {QRectF(200, 90, 50, 50)}, 1000, 0},
      {"an area ending at its top", {QRectF(90, 60, 100, 40)}, 1000, 0},
      {"an area over it", {QRectF(90, 90, 100, 40)}, 1000, 34},
      {"a second area met once moved", {QRectF(150, 112, 100, 40), QRectF(90, 80, 100, 30)}, 1000, 56},
      {"clearing it would pass its foot", {QRectF(90, 90, 100, 40)}, 120, 0},
  };
  for (const Caso& c : casos) EXPECT_DOUBLE_EQ(mundo_pintor::descerAbaixoDe(placa, c.areas, 4, c.limite), c.esperado) << c.nome;
  // Upwards, for the numbers: over the plate it meets, then over the one that move brings it to.
  EXPECT_DOUBLE_EQ(mundo_pintor::subirAcimaDe(placa, {QRectF(200, 100, 50, 50)}, 3), 0);
  // The bottom goes to 110 - 3 = 107, a move of -13.
  EXPECT_DOUBLE_EQ(mundo_pintor::subirAcimaDe(placa, {QRectF(90, 110, 100, 40)}, 3), -13);
  // The first area does not touch the plate at the start. The second sends it to y 87 to 107,
  // where it meets the first, so its bottom ends at 80 - 3 = 77, a move of -43. A single pass in
  // list order would miss this.
  EXPECT_DOUBLE_EQ(mundo_pintor::subirAcimaDe(placa, {QRectF(150, 80, 100, 10), QRectF(90, 110, 100, 40)}, 3), -43);
}

// ---- Minimap ----

TEST_F(UnidadesTest, MinimapaMarcasCoresPingsECamera) {
  _estado->meuId = 1;
  UnidadeR torre;
  torre.id = 2, torre.tipo = 4, torre.time = 1, torre.x = 1000, torre.y = 1000, torre.vida = 0;
  UnidadeR inib = torre;
  // It is a copy of the destroyed tower, so its health is zero as well.
  inib.id = 3, inib.tipo = 11;
  UnidadeR morto = heroi(0);
  morto.id = 4, morto.vida = 0;
  UnidadeR meu = heroi(0);
  meu.id = 1;
  UnidadeR aliado = heroi(0);
  aliado.id = 5;
  UnidadeR inimigo = heroi(0);
  inimigo.id = 6, inimigo.time = 1;
  _estado->unidadesPausa = {torre, inib, morto, meu, aliado, inimigo};
  // A pause that does not end makes unidadesAgora give the paused list as it stands, so the
  // positions do not depend on snapshots or on time.
  _estado->pausaAte = 1e18;
  _estado->controles.tr = true;
  _estado->relogio = 0;
  if (_estado->unidadesAgora().size() != 6u) GTEST_SKIP() << "the paused view is not available";
  _estado->pings = {Ping{0, 10, 10, QStringLiteral("ok"), 0}, Ping{0, 20, 20, QStringLiteral("ok"), 3}};
  _estado->controles.sa = false;
  // The arguments are the camera's centre and the size of its view, so the frame starts at 100 -
  // 1500 = -1400 and 100 - 1000 = -900.
  MinimapaPintor m{*_estado, 100, 100, 3000, 2000};
  CanvasGravador g;
  m.paint(g, QSizeF(200, 200 * _estado->arena.altura / _estado->arena.largura));
  auto d = g.terminar();
  std::vector<QRgb> discos;
  for (const Comando* c : d->porTipo(TipoComando::oval))
    if (!c->tinta.contorno && std::abs(c->retangulo.width() - 300) < 1e-9) discos.push_back(c->tinta.cor.rgba());
  // The colours come in unit order: the player's own hero, the ally, the enemy. The width of 300
  // that picks them out is in map units, as the picture itself is only 200 wide.
  EXPECT_EQ(discos, (std::vector<QRgb>{0xFFFFC65C, 0xFF27E8D2, 0xFFFF4FA3}));  // the dead hero gone
  int aneisPing = 0;
  for (const Comando* c : d->porTipo(TipoComando::oval)) aneisPing += std::abs(c->retangulo.width() - 520) < 1e-9;
  // The two pings differ in their place and in the last field, and at clock 0 only one of them
  // shows its ring.
  EXPECT_EQ(aneisPing, 1);
  bool quadradoEscuro = false, camera = false;
  for (const Comando* c : d->porTipo(TipoComando::retangulo)) {
    quadradoEscuro |= c->retangulo.width() == 150 && c->tinta.cor.black() > 250 && std::abs(c->tinta.cor.alphaF() - 0.54) < 0.01;
    // The frame must be recorded whole, with its negative corner, and not trimmed to the map.
    camera |= c->tinta.contorno && c->retangulo == QRectF(-1400, -900, 3000, 2000);
  }
  EXPECT_TRUE(quadradoEscuro);
  EXPECT_TRUE(camera);  // beyond the map's edge
  bool diamanteCinza = false;
  for (const Comando* c : d->porTipo(TipoComando::caminho)) diamanteCinza |= c->tinta.cor.rgba() == 0xFF393E4Cu;
  EXPECT_TRUE(diamanteCinza);

  _estado->controles.ct = true;
  g = CanvasGravador();
  m.paint(g, QSizeF(200, 100));
  d = g.terminar();
  discos.clear();
  for (const Comando* c : d->porTipo(TipoComando::oval))
    if (!c->tinta.contorno && std::abs(c->retangulo.width() - 300) < 1e-9) discos.push_back(c->tinta.cor.rgba());
  // With ct on, the ally and the enemy change colour while the player's own disc keeps its gold.
  EXPECT_EQ(discos, (std::vector<QRgb>{0xFFFFC65C, 0xFF57BDFF, 0xFFFF943F}));
}

TEST_F(UnidadesTest, MinimapaSentinelasSoComR205) {
  UnidadeR s;
  // The two units differ only in extras: one has an entry and the other none.
  s.id = 30, s.tipo = 8, s.time = 2, s.x = 500, s.y = 500, s.vida = 100, s.extras = {1};
  UnidadeR sem = s;
  sem.id = 31, sem.extras = {};
  _estado->unidadesPausa = {s, sem};
  _estado->pausaAte = 1e18;
  _estado->controles.tr = true;
  if (_estado->unidadesAgora().size() != 2u) GTEST_SKIP() << "the paused view is not available";
  MinimapaPintor m{*_estado, 0, 0, 10, 10};
  // Counts the plain circles, known by their width of 140, and the paths. The total of paths is
  // not tied to the sentinels alone, so only its growth between two calls means something.
  const auto marcas = [&] {
    CanvasGravador g;
    m.paint(g, QSizeF(200, 100));
    const auto d = g.terminar();
    int circulos = 0;
    for (const Comando* c : d->porTipo(TipoComando::oval)) circulos += std::abs(c->retangulo.width() - 140) < 1e-9;
    return std::pair(circulos, static_cast<int>(d->porTipo(TipoComando::caminho).size()));
  };
  const auto [c0, p0] = marcas();
  EXPECT_EQ(c0, 2);
  // Only this flag changes between the two paints, so the circle that turns into a path is due to
  // it.
  _estado->eu["r205"] = true;
  const auto [c1, p1] = marcas();
  EXPECT_EQ(c1, 1);  // the sentinel without extras stays the plain circle
  EXPECT_GT(p1, p0);
}

TEST(MinimapaFundoTest, LanesDoFundoNasCoresDaArenaEUmaEntradaPorChave) {
  const ArenaDef& vale = arenas::arenaPorId("vale");
  const auto d = MinimapaPintor::_fundo(vale);
  // The same pointer comes back, so the background is recorded once per arena and then reused.
  EXPECT_EQ(MinimapaPintor::_fundo(vale), d);
  bool rio = false;
  for (const Comando* c : d->porTipo(TipoComando::caminho)) rio |= c->tinta.cor.rgba() == 0xFF2A5FB0u;
  // The expectation is read from the arena's own definition, so the test holds whether or not that
  // map has a river.
  EXPECT_EQ(rio, std::any_of(vale.caminhos.begin(), vale.caminhos.end(), [](const Caminho& k) { return k.tipo == "rio"; }));
  EXPECT_EQ(d->porTipo(TipoComando::oval).size(), vale.clareiras.size());
}

// ---- Pictures ----

TEST_F(UnidadesTest, GaleriaDeUnidades) {
  QImage img(1400, 500, QImage::Format_ARGB32_Premultiplied);
  img.fill(QColor(30, 40, 35));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  CanvasRaster c(p);
  // The first row is painted with no art and the second with atlases. The order matters, as art
  // loaded for the second row stays loaded and would also be used by the first.
  for (int linha = 0; linha < 2; ++linha) {
    for (int tipo = 0; tipo <= 13; ++tipo) {
      UnidadeR u;
      u.id = tipo + 1, u.tipo = tipo, u.time = tipo % 2, u.x = 60 + tipo * 95, u.y = 220 + linha * 240;
      u.vida = 300, u.vidaMax = 600;
      if (tipo == 0) u.extras = {tipo, 3, 0, 0};
      if (linha == 1) {
        const QString caminho = tipo == 0 ? ArtePartida::atlasHeroi(idHeroi(), 0, QStringLiteral("idle"))
                                          : ArtePartida::atlasUnidade(tipo, u.time, 0, QStringLiteral("idle"));
        // Art that is already loaded is not encoded and loaded again.
        if (!ArtePartida::img(caminho)) {
          arquivos.insert(caminho, pngUnidadesPintor(atlasGrade()));
          executar(ArtePartida::carregar(caminho));
        }
      }
      c.salvar();
      if (tipo == 4 || tipo == 5) {
        // Moving to the unit's feet, scaling and moving back keeps that point fixed, so the two
        // large structures shrink to 40 % without leaving their column.
        c.transladar(u.x, u.y);
        c.escalar(0.4, 0.4);
        c.transladar(-u.x, -u.y);
      }
      _pintor->_unidade(c, u, tipo == 0 && linha == 0, 1.0);
      c.restaurar();
      // The bar is painted after the transform is restored, so it keeps its full size even on the
      // shrunken units.
      _pintor->_barra(c, u, false);
    }
  }
  // The painter has to finish before the image is saved, since it is declared in the same scope
  // and would otherwise still be active.
  p.end();
  EXPECT_TRUE(img.save(pastaUnidadesPintor(QStringLiteral("telas")) + QStringLiteral("/unidades_galeria.png")));
}

TEST(MinimapaCenaTest, MinimapaDaLuta5v5) {
  apoio::CenaLuta cena = apoio::cenaLuta();
  // A reference into the scene, which therefore has to live until the end of the test.
  EstadoCliente& e = *cena.estado;
  QImage img(400, static_cast<int>(400 * e.arena.altura / e.arena.largura), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::black);
  {
    QPainter p(&img);
    // The screen size is divided by the zoom, as the view is given in world units.
    MinimapaPintor m{e, cena.camX, cena.camY, 1280 / cena.zoom, 720 / cena.zoom};
    m.pintar(p, QSizeF(img.size()));
  }
  // The image was filled with black, so any other colour in the middle shows that the map was
  // painted over it.
  EXPECT_NE(img.pixelColor(img.width() / 2, img.height() / 2).rgb(), QColor(Qt::black).rgb());
  EXPECT_TRUE(img.save(pastaUnidadesPintor(QStringLiteral("telas")) + QStringLiteral("/minimapa_5v5.png")));
}

}  // namespace
