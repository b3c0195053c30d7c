// The match art catalogue: the asset paths (hero folders with match and built-in skins, units),
// the cache and its shared loads, failures and missing content, decode sizes by level and the
// reduced arena textures, quality changes, pivots, match cosmetics, the match list and the
// preload. Images are made in the test (PNG and WebP) and served by a fake reader.
#include "src/partida/mundo/arte_partida.hpp"

#include "src/estado/notificador.hpp"
#include "src/pacotes/pacote_bundle.hpp"
#include "src/partida/mundo/temas_mapa.hpp"
#include "src/partida/tela/emotes_partida.hpp"
#include "src/servicos/cosmeticos.hpp"

#include "apoio/impressao.hpp"
#include "apoio/tarefas.hpp"

#include <QBuffer>
#include <QImage>
#include <QSet>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using apoio::esperarAte;
using apoio::executar;
using namespace std::chrono_literals;

// Encodes a one-colour picture in memory and returns the file bytes, so a test picks size and
// format without files on disk. The colour carries no meaning: the tests compare sizes, cache keys
// and presence, not pixels.
QByteArray imagem(int largura, int altura, const char* formato = "PNG") {
  QImage img(largura, altura, QImage::Format_ARGB32);
  img.fill(QColor(200, 40, 90));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // `qstrcmp` gives 0 for equal strings, so WebP is written at quality 60 and any other format
  // with -1, which leaves the quality to Qt.
  img.save(&buffer, formato, qstrcmp(formato, "WEBP") == 0 ? 60 : -1);
  return bytes;
}

// Path → bytes, with read counts, reads in flight, a delay, failures and held paths.
class LeitorFalso {
public:
  // A path without an entry here fails in `ler` with the same error as one listed in `falhar`, so
  // a test can make a file absent just by not adding it.
  QHash<QString, QByteArray> arquivos;
  QHash<QString, int> leituras;
  // Wins over `arquivos`: a path present in both still throws. A test mends such a path by
  // clearing this set and giving it bytes.
  QSet<QString> falhar;
  QSet<QString> segurar;  // these reads wait until `liberar`
  // With zero and no hold, `ler` has nothing to wait for and finishes inside the call. Tests that
  // need two loads to overlap must set a delay or hold the path.
  std::chrono::milliseconds atraso{0};
  int total = 0;
  int emVoo = 0;
  // High-water mark of `emVoo`. It only grows, so the preload test can read the peak after all
  // reads have ended.
  int maxEmVoo = 0;

  // The set is emptied before the signal because each woken read checks it again. In the other
  // order the reads would find their path still held and go back to waiting, with no further
  // signal to come.
  void liberar() {
    segurar.clear();
    emit _liberado.mudou();
  }

  // The path is taken by value: the coroutine may suspend, and a reference could outlive the
  // caller's string. Both counters rise on entry, before any wait or failure, so held and failing
  // reads count too.
  QCoro::Task<QByteArray> ler(QString caminho) {
    ++total;
    ++leituras[caminho];
    ++emVoo;
    maxEmVoo = std::max(maxEmVoo, emVoo);
    if (atraso > 0ms) co_await QCoro::sleepFor(atraso);
    while (segurar.contains(caminho)) co_await qCoro(&_liberado, &NotificadorBase::mudou);
    // Lowered before the failure check, so a read that throws leaves the in-flight count as well.
    // The exception travels in the task and reaches whoever awaits it.
    --emVoo;
    if (falhar.contains(caminho) || !arquivos.contains(caminho)) throw ErroDeAsset(caminho);
    co_return arquivos.value(caminho);
  }

private:
  // One signal shared by all held reads. The loop in `ler` makes each of them decide for itself
  // whether its own path is free.
  NotificadorBase _liberado;
};

// The art classes are reached through static functions, so their state would pass from one test to
// the next. The fixture resets it on both sides of a test and puts hooks into `ArtePartida` that
// answer from its own members.
class ArtePartidaTest : public ::testing::Test {
protected:
  void SetUp() override {
    ArtePartida::_redefinir();
    TemasMapa::_redefinir();
    Cosmeticos::_redefinir();
    // These hooks capture the fixture, so they may not stay installed after it is destroyed;
    // `TearDown` replaces all three.
    ArtePartida::ler = [this](QString c) { return leitor.ler(std::move(c)); };
    ArtePartida::faltando = [this](const QString& c) { return faltam.contains(c); };
    ArtePartida::lerEmbutido = [this](const QString& c) -> std::optional<QByteArray> {
      if (!embutidos.contains(c)) return std::nullopt;
      return embutidos.value(c);
    };
  }
  void TearDown() override {
    // Whatever is still held lands in a cache that is reset below.
    leitor.liberar();
    // Loads still under way use `leitor`, which dies with the fixture, so they get up to two
    // seconds to finish before the hooks are put back. Held reads must be released first, or this
    // wait would run its full time.
    esperarAte([&] { return ArtePartida::_pendentes() == 0; }, 2s);
    ArtePartida::ler = _lerAntes;
    ArtePartida::faltando = _faltandoAntes;
    ArtePartida::lerEmbutido = {};
    ArtePartida::_redefinir();
  }

  // Runs one load to its end on the event loop. An empty result means that no image came out,
  // whatever the cause: refused path, missing content, failed read or unusable bytes.
  std::optional<QImage> carregar(const QString& c) { return executar(ArtePartida::carregar(c)); }

  LeitorFalso leitor;
  // Content reported as not on the device. It differs from `leitor.falhar`: a path in here is not
  // read at all, while a failing path is read once and then remembered as missing.
  QSet<QString> faltam;
  QHash<QString, QByteArray> embutidos;

private:
  // Member initialisers run while the fixture is being built, before `SetUp`, so these two keep
  // the hooks that were in place before the fake ones.
  std::function<QCoro::Task<QByteArray>(QString)> _lerAntes = ArtePartida::ler;
  std::function<bool(const QString&)> _faltandoAntes = ArtePartida::faltando;
};

// ---- Paths ----

TEST_F(ArtePartidaTest, CaminhosDeIconesEUnidades) {
  EXPECT_EQ(ArtePartida::iconeItem("brasa_viva"), "assets/art/itens/brasa_viva.png");
  EXPECT_EQ(ArtePartida::iconeHeroi("aegis"), "assets/art/herois/aegis/icone.webp");
  EXPECT_EQ(ArtePartida::iconeSkill("aegis", "passiva"), "assets/art/skills/aegis_passiva.png");
  EXPECT_EQ(ArtePartida::iconeCentelha("salto"), "assets/art/centelhas/salto.png");
  EXPECT_EQ(ArtePartida::liga("ouro"), "assets/art/ligas/ouro.png");
  EXPECT_EQ(ArtePartida::vfx("cura"), "assets/art/efeitos/combate/cura.webp");
  // An id from outside that is not plain never becomes part of a path.
  EXPECT_EQ(ArtePartida::iconeHeroi("../x"), "assets/art/herois/-/icone.webp");

  struct Caso {
    int tipo, time, variante;
    const char* caminho;
  };
  // `time` 0 selects aurora, and both 1 and 2 give umbra, as the type 3 row shows. Variants
  // outside the known ones fall to a default: type 6 with variant 5 gives "_1", type 8 with 7 or
  // -2 gives "ancia". Variant -1 of type 8 is the plain sprite. Types 0, 10 and 13 have no art and
  // give an empty path.
  const Caso casos[] = {
      {1, 0, 0, "assets/art/unidades/eco_aurora_corpo.png"},  {2, 1, 0, "assets/art/unidades/eco_umbra_distancia.png"},
      {3, 2, 0, "assets/art/unidades/eco_umbra_cerco.png"},   {4, 0, 0, "assets/art/unidades/torre_aurora.png"},
      {5, 1, 0, "assets/art/unidades/nucleo_umbra.png"},      {6, 2, 1, "assets/art/unidades/fera_pequena_2.png"},
      {6, 2, 0, "assets/art/unidades/fera_pequena_1.png"},    {6, 2, 5, "assets/art/unidades/fera_pequena_1.png"},
      {7, 2, 1, "assets/art/unidades/fera_fluxo.png"},        {7, 2, 3, "assets/art/unidades/fera_furia.png"},
      {8, 2, -1, "assets/art/unidades/sentinela.png"},        {8, 2, 0, "assets/art/unidades/sentinela_brasa.png"},
      {8, 2, 1, "assets/art/unidades/sentinela_mare.png"},    {8, 2, 2, "assets/art/unidades/sentinela_vendaval.png"},
      {8, 2, 3, "assets/art/unidades/sentinela_rocha.png"},   {8, 2, 4, "assets/art/unidades/sentinela_ancia.png"},
      {8, 2, 7, "assets/art/unidades/sentinela_ancia.png"},   {8, 2, -2, "assets/art/unidades/sentinela_ancia.png"},
      {9, 2, 0, "assets/art/unidades/colosso.png"},           {11, 0, 0, "assets/art/unidades/inibidor_aurora.png"},
      {12, 1, 0, "assets/art/unidades/eco_umbra_super.png"},  {10, 0, 0, ""},
      {0, 0, 0, ""},                                          {13, 0, 0, ""},
  };
  for (const Caso& c : casos) EXPECT_EQ(ArtePartida::unidade(c.tipo, c.time, c.variante), c.caminho) << c.tipo << "/" << c.variante;

  EXPECT_EQ(ArtePartida::atlasUnidade(1, 0, 0, "walk"), "assets/art/unidades/eco_aurora_corpo_anim_walk.webp");
  // The atlas ignores the variant: type 8 with variant 3 has its own sprite,
  // "sentinela_rocha.png", but shares the "sentinela" atlas with the other variants.
  EXPECT_EQ(ArtePartida::atlasUnidade(8, 2, 3, "idle"), "assets/art/unidades/sentinela_anim_idle.webp");
  // A unit without a sprite gives an empty path, not a bare "_anim_idle.webp" suffix.
  EXPECT_EQ(ArtePartida::atlasUnidade(10, 0, 0, "idle"), "");
}

TEST_F(ArtePartidaTest, PastaDoHeroiComSkinDaPartidaEmbutidaOuPropria) {
  // "korvash_abissal" is a packaged skin of a hero without a built-in skin; "xyz_lenda" has no folder.
  ArtePartida::definirCosmeticosDaPartida(Json::array({{{"heroi", "korvash"}, {"skin", "korvash_abissal"}},
                                                       {{"heroi", "aegis"}, {"skin", "xyz_lenda"}},
                                                       {{"heroi", "mirel"}, {"skin", "korvash_abissal"}}}));
  // The match skin answers only for skin number 1. Numbers 0 and 2 of the same hero go to the hero
  // folder, though the roster names a skin for it.
  EXPECT_EQ(ArtePartida::pastaHeroi("korvash", 1), "assets/art/skins/korvash_abissal");
  EXPECT_EQ(ArtePartida::pastaHeroi("korvash", 2), "assets/art/herois/korvash");
  EXPECT_EQ(ArtePartida::pastaHeroi("korvash", 0), "assets/art/herois/korvash");
  // No folder for the match skin: the hero's built-in skin.
  EXPECT_EQ(ArtePartida::pastaHeroi("aegis", 1), "assets/art/skins/aegis_eclipse");
  // The match skin's folder lacks its standing sprite: the built-in skin, then the hero folder.
  faltam.insert("assets/art/skins/korvash_abissal/sprite_parado.png");
  // The folder is chosen again on each call, so this one standing sprite, reported missing after
  // the roster was set, changes both answers. Mirel still has a built-in skin to fall to; korvash
  // has none and ends at the hero folder.
  EXPECT_EQ(ArtePartida::pastaHeroi("mirel", 1), "assets/art/skins/mirel_coral");
  EXPECT_EQ(ArtePartida::pastaHeroi("korvash", 1), "assets/art/herois/korvash");
  faltam.insert("assets/art/skins/mirel_coral/sprite_parado.png");
  EXPECT_EQ(ArtePartida::pastaHeroi("mirel", 1), "assets/art/herois/mirel");
  // Without a match skin the built-in skin serves skin number 1.
  EXPECT_EQ(ArtePartida::pastaHeroi("vex", 1), "assets/art/skins/vex_aurora");
  EXPECT_EQ(ArtePartida::pastaHeroi("vex", 2), "assets/art/herois/vex");

  // Sprites, atlases and expression sheets all start from the folder that `pastaHeroi` picks, so
  // the fallbacks checked above hold for them too.
  EXPECT_EQ(ArtePartida::sprite("vex", 1, "andar1"), "assets/art/skins/vex_aurora/sprite_andar1.png");
  EXPECT_EQ(ArtePartida::atlasHeroi("vex", 0, "ult"), "assets/art/herois/vex/anim_ult.webp");
  EXPECT_EQ(ArtePartida::expressoes("vex", 1), "assets/art/skins/vex_aurora/expressoes.webp");
  EXPECT_EQ(ArtePartida::retrato("vex", QStringLiteral("vex_aurora")), "assets/art/skins/vex_aurora/retrato.webp");
  // A portrait is chosen by skin id, not by number, and its own file is what is checked: with only
  // this file missing, the hero's portrait is used. An id without a folder, or no id, ends at the
  // same portrait.
  faltam.insert("assets/art/skins/vex_aurora/retrato.webp");
  EXPECT_EQ(ArtePartida::retrato("vex", QStringLiteral("vex_aurora")), "assets/art/herois/vex/retrato.webp");
  EXPECT_EQ(ArtePartida::retrato("vex", QStringLiteral("xyz_lenda")), "assets/art/herois/vex/retrato.webp");
  EXPECT_EQ(ArtePartida::retrato("vex"), "assets/art/herois/vex/retrato.webp");
}

TEST_F(ArtePartidaTest, CosmeticosDaPartidaPorHeroiESlot) {
  // Skins are kept by hero and chromas by slot, so each entry can lose one and keep the other.
  // Nyra keeps her skin although her slot is unusable. A number such as 1e300 has no defined
  // conversion to `int`, so the range must be checked before converting.
  const Json roster = Json::array({
      {{"heroi", "aegis"}, {"skin", "aegis_classica"}, {"slot", 0}},
      {{"heroi", "mirel"}, {"skin", "mirel_coral"}, {"croma", "aegis_eclipse.safira"}, {"slot", 1}},  // chroma of another skin
      {{"heroi", "vex"}, {"croma", "aegis_eclipse.ouro"}, {"slot", 2}},                               // no skin: applies
      {{"heroi", "torvak"}, {"skin", "aegis_eclipse"}, {"croma", "aegis_eclipse.esmeralda"}, {"slot", 3.0}},
      {{"heroi", "kiro"}, {"skin", ""}, {"croma", "nada.nada"}, {"slot", 4}},
      {{"heroi", "nyra"}, {"skin", "nyra_sakura"}, {"croma", "aegis_eclipse.ouro"}, {"slot", 1e300}},  // slot out of range
      "não é objeto",
  });
  ArtePartida::definirCosmeticosDaPartida(roster);
  // Aegis is absent because "aegis_classica" is not kept as a match skin. Vex names no skin and
  // kiro an empty one, so they have no entry either. The last element of the roster is not an
  // object and is skipped.
  const QHash<QString, QString> esperadas{{"mirel", "mirel_coral"}, {"torvak", "aegis_eclipse"}, {"nyra", "nyra_sakura"}};
  EXPECT_EQ(ArtePartida::skinsDaPartida(), esperadas);
  EXPECT_FALSE(ArtePartida::cromaDoSlot(0));
  EXPECT_FALSE(ArtePartida::cromaDoSlot(1));
  ASSERT_TRUE(ArtePartida::cromaDoSlot(2));
  EXPECT_EQ(*ArtePartida::cromaDoSlot(2), Cosmeticos::cromas().buscar("aegis_eclipse.ouro")->matriz);
  // The slot came as 3.0: a whole number written as a floating-point value counts as slot 3.
  ASSERT_TRUE(ArtePartida::cromaDoSlot(3));
  EXPECT_EQ(*ArtePartida::cromaDoSlot(3), Cosmeticos::cromas().buscar("aegis_eclipse.esmeralda")->matriz);
  // "nada.nada" is not in the chroma catalogue, so the slot gets no matrix even though the slot
  // number itself is good.
  EXPECT_FALSE(ArtePartida::cromaDoSlot(4));

  // A new roster replaces the old one whole.
  ArtePartida::definirCosmeticosDaPartida(Json::array());
  EXPECT_TRUE(ArtePartida::skinsDaPartida().isEmpty());
  EXPECT_FALSE(ArtePartida::cromaDoSlot(2));
}

// ---- Loading ----

TEST_F(ArtePartidaTest, DuasCargasDoMesmoCaminhoLeemUmaVezEDaoAMesmaImagem) {
  const QString c = "assets/art/itens/brasa_viva.png";
  leitor.arquivos[c] = imagem(32, 16);
  // The delay keeps the first load under way when the second call comes, so the second has to join
  // it instead of finding the image in the cache.
  leitor.atraso = 5ms;
  auto a = ArtePartida::carregar(c);
  auto b = ArtePartida::carregar(c);
  // Counts paths being loaded, not callers: two calls for one path make 1. `img` only looks in the
  // cache and starts nothing, so it is still empty here.
  EXPECT_EQ(ArtePartida::_pendentes(), 1);
  EXPECT_FALSE(ArtePartida::img(c));
  const std::optional<QImage> ia = executar(std::move(a));
  const std::optional<QImage> ib = executar(std::move(b));
  ASSERT_TRUE(ia);
  ASSERT_TRUE(ib);
  EXPECT_EQ(leitor.leituras.value(c), 1);
  // Copies of a `QImage` share their pixels and their cache key, while two separate decodes would
  // have different keys. Equal keys therefore prove one decode given to both callers, not merely
  // two equal pictures.
  EXPECT_EQ(ia->cacheKey(), ib->cacheKey());
  EXPECT_EQ(ia->size(), QSize(32, 16));
  ASSERT_TRUE(ArtePartida::img(c));
  EXPECT_EQ(ArtePartida::img(c)->cacheKey(), ia->cacheKey());
  // Cached: no new read.
  EXPECT_TRUE(carregar(c));
  EXPECT_EQ(leitor.total, 1);
}

TEST_F(ArtePartidaTest, FalhaFicaFaltandoAteEsquecer) {
  const QString ruim = "assets/art/efeitos/combate/cura.webp";
  const QString quebrado = "assets/art/efeitos/combate/abate.webp";
  const QString minusculo = "assets/art/efeitos/combate/escudo_ativo.webp";
  // Four ways to end without an image: the read throws, the bytes do not decode, both sides are 4
  // px, or only the height is. The 8×8 image accepted further down shows that the size limit lies
  // between 4 and 8.
  leitor.falhar.insert(ruim);
  leitor.arquivos[quebrado] = QByteArray("não é imagem");
  const QString baixo = "assets/art/efeitos/combate/escudo_quebra.webp";
  leitor.arquivos[minusculo] = imagem(4, 4);  // the bundle's substitute for a remote file
  leitor.arquivos[baixo] = imagem(100, 4, "WEBP");
  for (const QString& c : {ruim, quebrado, minusculo, baixo}) {
    EXPECT_FALSE(carregar(c)) << c.toStdString();
    EXPECT_FALSE(ArtePartida::img(c));
    EXPECT_FALSE(carregar(c));  // at once, from the missing entry
    EXPECT_EQ(leitor.leituras.value(c), 1) << c.toStdString();
  }
  leitor.falhar.clear();
  leitor.arquivos[ruim] = imagem(8, 8);
  leitor.arquivos[minusculo] = imagem(64, 64, "WEBP");
  // The count of forgettings is compared with its value just before the call, so the check does
  // not depend on where it started.
  const int esquecimentos = ArtePartida::esquecimentos();
  ArtePartida::esquecerFaltantes();
  EXPECT_EQ(ArtePartida::esquecimentos(), esquecimentos + 1);
  EXPECT_TRUE(carregar(ruim));
  EXPECT_TRUE(carregar(minusculo));
  // Forgetting only allows another try. The bytes of this path are still no image, so it fails
  // again, while the two paths that got good files now load.
  EXPECT_FALSE(carregar(quebrado));
  EXPECT_EQ(leitor.leituras.value(ruim), 2);
}

// A paint asks on every frame: one read per path, and a missing or failed path is asked again
// only after the content changes (`esquecerFaltantes`), never again and again before it.
TEST_F(ArtePartidaTest, PedirDeCadaQuadroLeUmaVezEDeNovoDepoisDeEsquecer) {
  const QString bom = "assets/art/itens/brasa_viva.png";
  const QString ruim = "assets/art/itens/coroa_colheita.png";
  const QString remoto = "assets/art/herois/aegis/anim_walk.webp";
  leitor.arquivos[bom] = imagem(16, 16);
  leitor.falhar.insert(ruim);
  leitor.arquivos[remoto] = imagem(60, 80, "WEBP");
  faltam.insert(remoto);
  // With a delay, the three frames below run while the first reads are still under way, so the
  // repeated requests meet a pending load, not a cached image.
  leitor.atraso = 5ms;
  for (int quadro = 0; quadro < 3; ++quadro)
    for (const QString& c : {bom, ruim, remoto}) ArtePartida::pedir(c);
  ASSERT_TRUE(esperarAte([&] { return ArtePartida::_pendentes() == 0 && ArtePartida::img(bom).has_value(); }));
  // One more frame once everything has settled: now the requests meet a cached image, a remembered
  // failure and content that is not there. None of them may start a read.
  for (const QString& c : {bom, ruim, remoto}) ArtePartida::pedir(c);
  // Gives the event loop time to run, so that a read started by mistake would show in the counts
  // below.
  apoio::girar(20ms);
  EXPECT_EQ(leitor.leituras.value(bom), 1);
  EXPECT_EQ(leitor.leituras.value(ruim), 1);
  EXPECT_EQ(leitor.leituras.value(remoto), 0);
  // The content arrives and the failure is mended: both are asked again, once.
  faltam.clear();
  leitor.falhar.clear();
  leitor.arquivos[ruim] = imagem(8, 8);
  ArtePartida::esquecerFaltantes();
  for (int quadro = 0; quadro < 3; ++quadro)
    for (const QString& c : {bom, ruim, remoto}) ArtePartida::pedir(c);
  ASSERT_TRUE(esperarAte([&] { return ArtePartida::img(ruim).has_value() && ArtePartida::img(remoto).has_value(); }));
  EXPECT_EQ(leitor.leituras.value(bom), 1);
  // One read that failed and one after the forgetting. The good path stays at 1, because
  // forgetting drops failures and not loaded images, and the remote path gets its first read only
  // now.
  EXPECT_EQ(leitor.leituras.value(ruim), 2);
  EXPECT_EQ(leitor.leituras.value(remoto), 1);
  // An empty path, as `unidade` gives for a type without art, is ignored before it reaches the
  // reader.
  ArtePartida::pedir(QString());
  EXPECT_EQ(leitor.leituras.value(QString()), 0);
}

TEST_F(ArtePartidaTest, ConteudoQueFaltaNaoELidoNemGuardado) {
  const QString c = "assets/art/herois/aegis/anim_walk.webp";
  leitor.arquivos[c] = imagem(60, 80, "WEBP");
  faltam.insert(c);
  EXPECT_FALSE(carregar(c));
  EXPECT_EQ(leitor.total, 0);
  // Not a missing entry: once the content arrives it loads without `esquecerFaltantes`.
  faltam.clear();
  EXPECT_TRUE(carregar(c));
  EXPECT_EQ(leitor.total, 1);
}

TEST_F(ArtePartidaTest, CaminhoRecusadoNuncaELido) {
  for (const QString c : {"assets/art/temas/../../segredo.png", "/etc/passwd", "C:/arte.png", "assets\\art\\x.png",
                          "assets//art/x.png", ""}) {
    // The reader does hold an image under each refused path, so a path that slipped through would
    // load. A total of zero reads shows that the refusal comes before the reader is asked.
    leitor.arquivos[c] = imagem(8, 8);
    EXPECT_FALSE(carregar(c)) << c.toStdString();
  }
  EXPECT_EQ(leitor.total, 0);
}

TEST_F(ArtePartidaTest, LargurasDeDecodificacaoPorNivel) {
  struct Caso {
    const char* caminho;
    int nivel;
    QSize origem;
    QSize esperado;
  };
  // The height follows the width in proportion: 1152×1536 at level 1 becomes 576 wide, half the
  // source, and so 768 high. Levels 0, 1 and 2 give widths of 384, 576 and 1152 for hero and large
  // creature atlases.
  const Caso casos[] = {
      // Unit atlases: 384 px at every level, narrower sources scaled up.
      {"assets/art/unidades/eco_aurora_corpo_anim_walk.webp", 2, {768, 1024}, {384, 512}},
      {"assets/art/unidades/eco_umbra_cerco_anim_idle.webp", 0, {192, 256}, {384, 512}},
      // Large creature atlases and hero atlases: by level.
      {"assets/art/unidades/colosso_anim_attack.webp", 0, {1152, 1536}, {384, 512}},
      {"assets/art/unidades/sentinela_anim_idle.webp", 1, {1152, 1536}, {576, 768}},
      {"assets/art/unidades/fera_furia_anim_death.webp", 2, {1152, 1536}, {1152, 1536}},
      {"assets/art/herois/aegis/anim_walk.webp", 0, {1152, 1536}, {384, 512}},
      {"assets/art/skins/aegis_eclipse/anim_ult.webp", 1, {1152, 1536}, {576, 768}},
      {"assets/art/herois/aegis/anim_s3.webp", 2, {1152, 1536}, {1152, 1536}},
      // Everything else at its own size.
      {"assets/art/herois/aegis/sprite_parado.png", 0, {300, 200}, {300, 200}},
      {"assets/art/herois/aegis/expressoes.webp", 0, {900, 300}, {900, 300}},
      {"assets/art/temas/vale/chao.webp", 0, {2048, 1024}, {2048, 1024}},
  };
  for (const Caso& c : casos) {
    // The level must be set before the load, since an image is decoded for the level in force when
    // its load starts.
    executar(ArtePartida::definirQualidade(c.nivel));
    leitor.arquivos[c.caminho] = imagem(c.origem.width(), c.origem.height(), "WEBP");
    const std::optional<QImage> img = carregar(c.caminho);
    ASSERT_TRUE(img) << c.caminho;
    EXPECT_EQ(img->size(), c.esperado) << c.caminho << " nível " << c.nivel;
    // A scaled atlas still reports 1.0 on both axes. Only the reduced arena textures carry a ratio
    // back to their source size.
    EXPECT_EQ(ArtePartida::proporcaoTextura(*img), std::make_pair(1.0, 1.0));
  }
}

TEST_F(ArtePartidaTest, TexturasDaArenaNaEscalaDeResolucao) {
  executar(ArtePartida::definirQualidade(2, {.escala = 0.75}));
  struct Caso {
    const char* caminho;
    QSize origem;
    const char* formato;
    QSize esperado;
  };
  // At scale 0.75 a 2048×1024 texture becomes 1536×768. Small ones stay whole: 400×300 and 511×100
  // keep their size, while 600×1200 is reduced to 450×900. Both the arena and the theme folders
  // count as arena textures.
  const Caso casos[] = {
      {"assets/art/temas/deserto_vidro/chao.webp", {2048, 1024}, "WEBP", {1536, 768}},
      {"assets/art/arenas/vale/caminho.png", {400, 300}, "PNG", {400, 300}},
      {"assets/art/arenas/vale/parede.png", {1000, 1000}, "PNG", {750, 750}},
      {"assets/art/temas/mare_coral/agua.webp", {600, 1200}, "WEBP", {450, 900}},
      {"assets/art/temas/base/praca_aurora.webp", {511, 100}, "WEBP", {511, 100}},
      // Not an arena texture: its own size.
      {"assets/art/efeitos/combate/cura.webp", {2048, 1024}, "WEBP", {2048, 1024}},
  };
  for (const Caso& c : casos) {
    leitor.arquivos[c.caminho] = imagem(c.origem.width(), c.origem.height(), c.formato);
    const std::optional<QImage> img = carregar(c.caminho);
    ASSERT_TRUE(img) << c.caminho;
    EXPECT_EQ(img->size(), c.esperado) << c.caminho;
    const auto [fx, fy] = ArtePartida::proporcaoTextura(*img);
    // The ratio is source size over decoded size, so 2048 / 1536 is about 1.33, and a texture left
    // at its own size gives 1.0. It lets a painter keep working in source pixels.
    EXPECT_DOUBLE_EQ(fx, double(c.origem.width()) / c.esperado.width()) << c.caminho;
    EXPECT_DOUBLE_EQ(fy, double(c.origem.height()) / c.esperado.height()) << c.caminho;
  }
  const auto [fx, fy] = ArtePartida::proporcaoTextura(*ArtePartida::img("assets/art/temas/deserto_vidro/chao.webp"));
  EXPECT_DOUBLE_EQ(fx, 2048.0 / 1536.0);
  EXPECT_DOUBLE_EQ(fy, 1024.0 / 768.0);
  // The record goes with the image, also into copies a painter makes of it.
  QImage copia = *ArtePartida::img("assets/art/temas/deserto_vidro/chao.webp");
  // Writing a pixel detaches the copy and gives it a new cache key. A ratio looked up by key would
  // be lost here, so it has to travel inside the image.
  copia.setPixel(0, 0, 0);
  EXPECT_DOUBLE_EQ(ArtePartida::proporcaoTextura(copia).first, 2048.0 / 1536.0);
}

TEST_F(ArtePartidaTest, DefinirQualidadeLimitaEDescartaOQueMudou) {
  const QString atlas = "assets/art/herois/aegis/anim_walk.webp";
  const QString atlasUnidade = "assets/art/unidades/eco_aurora_corpo_anim_walk.webp";
  const QString textura = "assets/art/temas/vale/chao.webp";
  const QString icone = "assets/art/itens/brasa_viva.png";
  const QString faltante = "assets/art/arenas/vale/vazio.webp";
  for (const QString& c : {atlas, atlasUnidade, textura, icone}) leitor.arquivos[c] = imagem(600, 600);
  // Loads whatever is not cached at the moment, so each step below starts from a full cache.
  // `faltante` has no file and leaves a missing entry instead of an image.
  auto encher = [&] {
    for (const QString& c : {atlas, atlasUnidade, textura, icone, faltante}) carregar(c);
  };
  auto presentes = [&] {
    QStringList r;
    for (const QString& c : {atlas, atlasUnidade, textura, icone})
      if (ArtePartida::img(c)) r << c;
    return r;
  };

  EXPECT_EQ(ArtePartida::nivelTextura(), 2);
  EXPECT_EQ(ArtePartida::escalaArena(), 1.0);
  encher();
  // Only the scale changes: textures go (the missing one too), atlases stay.
  const int geracao = ArtePartida::geracaoEscala();
  // 0.3 is below the lowest scale and is raised to 0.5. The generation goes up by one because the
  // scale in force really changed from 1.0.
  executar(ArtePartida::definirQualidade(2, {.escala = 0.3}));
  EXPECT_EQ(ArtePartida::escalaArena(), 0.5);
  EXPECT_EQ(ArtePartida::geracaoEscala(), geracao + 1);
  EXPECT_EQ(presentes(), QStringList({atlas, atlasUnidade, icone}));
  const int leituras = leitor.leituras.value(faltante);
  carregar(faltante);
  // A second read proves that the missing entry went away with the textures; had it stayed, the
  // load would have failed at once without reading.
  EXPECT_EQ(leitor.leituras.value(faltante), leituras + 1);

  // Only the level changes: atlases go, textures stay; the scale generation stays.
  encher();
  // Level -4 is limited to 0. The scale repeats the value already in force, so the textures stay
  // valid and the generation does not move.
  executar(ArtePartida::definirQualidade(-4, {.escala = 0.5}));
  EXPECT_EQ(ArtePartida::nivelTextura(), 0);
  EXPECT_EQ(ArtePartida::geracaoEscala(), geracao + 1);
  // The unit atlas goes too, although its decoded width is 384 at each level: the cut follows the
  // kind of file, not whether its size would change.
  EXPECT_EQ(presentes(), QStringList({textura, icone}));

  // Level 5 acts as 2; the same values again return at once, even with a load pending.
  encher();
  executar(ArtePartida::definirQualidade(5, {.escala = 0.5}));
  EXPECT_EQ(ArtePartida::nivelTextura(), 2);
  leitor.arquivos["assets/art/itens/coroa_colheita.png"] = imagem(8, 8);
  // The held read keeps a load pending. A real change of quality would wait for it, so a task that
  // is ready at once shows that equal values return before that wait. Level 2 equals the limited 5
  // from above.
  leitor.segurar.insert("assets/art/itens/coroa_colheita.png");
  auto pendente = ArtePartida::carregar("assets/art/itens/coroa_colheita.png");
  auto mesma = ArtePartida::definirQualidade(2, {.escala = 0.5});
  EXPECT_TRUE(mesma.isReady());
  leitor.liberar();
  EXPECT_TRUE(executar(std::move(pendente)));
}

TEST_F(ArtePartidaTest, CargaDoNivelAntigoNaoPousaDepoisDoCorte) {
  const QString atlas = "assets/art/herois/aegis/anim_idle.webp";
  leitor.arquivos[atlas] = imagem(1152, 1536, "WEBP");
  leitor.segurar.insert(atlas);
  auto carga = ArtePartida::carregar(atlas);
  bool qualidadePronta = false;
  // The flag is a parameter, not a capture. Captures live in the lambda object, a temporary that
  // is gone after this statement, while the coroutine is still suspended; the reference parameter
  // is kept in the coroutine's own frame.
  auto qualidade = [](bool& pronta) -> QCoro::Task<> {
    co_await ArtePartida::definirQualidade(0);
    pronta = true;
  }(qualidadePronta);
  apoio::girar(20ms);
  // The level change waits for the load started under level 2.
  EXPECT_FALSE(qualidadePronta);
  // The new level is not visible while the change waits, so a load started now would still be one
  // of the old level.
  EXPECT_EQ(ArtePartida::nivelTextura(), 2);
  leitor.liberar();
  ASSERT_TRUE(esperarAte([&] { return qualidadePronta; }));
  const std::optional<QImage> antiga = executar(std::move(carga));
  ASSERT_TRUE(antiga);
  // The caller that began the load under level 2 still gets its full-size image. Only the cache
  // drops it, so later loads cannot pick up a picture of the wrong size.
  EXPECT_EQ(antiga->width(), 1152);
  // The full-size image was trimmed; the next load decodes at the new level.
  EXPECT_FALSE(ArtePartida::img(atlas));
  const std::optional<QImage> nova = carregar(atlas);
  ASSERT_TRUE(nova);
  EXPECT_EQ(nova->width(), 384);
}

TEST_F(ArtePartidaTest, ConservarAnimacoesSoCortaArteAnimada) {
  const QStringList todos = {"assets/art/herois/aegis/anim_walk.webp",       "assets/art/herois/mirel/anim_walk.webp",
                             "assets/art/unidades/colosso_anim_idle.webp",    "assets/art/herois/mirel/expressoes.webp",
                             "assets/art/herois/mirel/sprite_parado.png",     "assets/art/temas/vale/chao.webp",
                             "assets/art/itens/brasa_viva.png",               "assets/art/efeitos/combate/cura.webp"};
  for (const QString& c : todos) {
    leitor.arquivos[c] = imagem(8, 8);
    carregar(c);
  }
  carregar("assets/art/herois/vex/anim_s1.webp");  // a missing entry of an atlas: trimmed too
  // The list names what may stay among the animated art: atlases, sprites and expression sheets.
  // Mirel's sheet and standing sprite go because they are not in it, while scenery, icons and
  // effects stay without being named.
  ArtePartida::conservarAnimacoes({"assets/art/herois/aegis/anim_walk.webp"});
  QStringList ficaram;
  for (const QString& c : todos)
    if (ArtePartida::img(c)) ficaram << c;
  EXPECT_EQ(ficaram, QStringList({"assets/art/herois/aegis/anim_walk.webp", "assets/art/temas/vale/chao.webp",
                                  "assets/art/itens/brasa_viva.png", "assets/art/efeitos/combate/cura.webp"}));
  carregar("assets/art/herois/vex/anim_s1.webp");
  // The first read left a missing entry, and the cut removed it, so the path is read again.
  EXPECT_EQ(leitor.leituras.value("assets/art/herois/vex/anim_s1.webp"), 2);
}

// Leaving a match: the atlases and unit sprites go, the expression sheets (the results screen
// draws them), scenery, icons and effects stay.
TEST_F(ArtePartidaTest, SoltarAnimacoesGuardaExpressoesEArteDasTelas) {
  const QStringList todos = {"assets/art/herois/aegis/anim_walk.webp",    "assets/art/unidades/colosso_anim_idle.webp",
                             "assets/art/herois/mirel/sprite_parado.png",  "assets/art/herois/mirel/expressoes.webp",
                             "assets/art/temas/vale/chao.webp",            "assets/art/itens/brasa_viva.png"};
  for (const QString& c : todos) {
    leitor.arquivos[c] = imagem(8, 8);
    carregar(c);
  }
  // Takes no list, so even the aegis atlas goes. Unlike `conservarAnimacoes`, it spares the
  // expression sheets.
  ArtePartida::soltarAnimacoes();
  QStringList ficaram;
  for (const QString& c : todos)
    if (ArtePartida::img(c)) ficaram << c;
  EXPECT_EQ(ficaram, QStringList({"assets/art/herois/mirel/expressoes.webp", "assets/art/temas/vale/chao.webp",
                                  "assets/art/itens/brasa_viva.png"}));
}

// ---- Pivots ----

TEST_F(ArtePartidaTest, PivosEmbutidosEBaixadosPorCima) {
  // The packaged file is read through `lerEmbutido` and the downloaded one through the ordinary
  // reader, under another path. The odd values (an empty list, a string, a string inside a list)
  // feed the fallback rows of the table below.
  embutidos["assets/art/pivos.json"] = QByteArray(R"({
    "assets/art/herois/aegis": {"idle": [0.8, 0.81, 0.82], "walk": [0.7], "attack": [], "s1": "x", "corpo": 0.6},
    "assets/art/herois/mirel": {"idle": [0.5], "corpo": 0.4},
    "assets/art/unidades/colosso": {"idle": [0.9, "x"]}
  })");
  leitor.arquivos["dados/pivos.json"] = QByteArray(R"({"assets/art/herois/mirel": {"walk": [0.33]}, "novo": {"corpo": 0.5}})");
  executar(ArtePartida::carregarPivos());
  struct Caso {
    const char* chave;
    const char* anim;
    int linha;
    double pe, corpo;
  };
  // `pe` comes from the row list of the animation and `corpo` from the record, each with its own
  // default, 0.93 and 0.88. "idle" of aegis has three rows, so row 40 is limited to index 2 and
  // gives 0.82. "ult" has no list and borrows row 2 of "idle", also 0.82.
  const Caso casos[] = {
      {"assets/art/herois/ninguem", "idle", 0, 0.93, 0.88},  // no record
      {"assets/art/herois/aegis", "idle", 1, 0.81, 0.6},
      {"assets/art/herois/aegis", "idle", 40, 0.82, 0.6},   // past the end: the last row
      {"assets/art/herois/aegis", "idle", -3, 0.8, 0.6},    // negative: the first row
      {"assets/art/herois/aegis", "ult", 2, 0.82, 0.6},     // no list: "idle"
      {"assets/art/herois/aegis", "walk", 5, 0.7, 0.6},
      {"assets/art/herois/aegis", "attack", 0, 0.93, 0.6},  // an empty list does not fall back
      {"assets/art/herois/aegis", "s1", 0, 0.93, 0.6},      // not a list
      {"assets/art/unidades/colosso", "idle", 1, 0.93, 0.88},
      // The downloaded record replaced the packaged one whole: no "idle", no "corpo".
      {"assets/art/herois/mirel", "walk", 0, 0.33, 0.88},
      {"assets/art/herois/mirel", "idle", 0, 0.93, 0.88},
      {"novo", "idle", 0, 0.93, 0.5},
  };
  for (const Caso& c : casos) {
    const auto [pe, corpo] = ArtePartida::pivo(c.chave, c.anim, c.linha);
    EXPECT_DOUBLE_EQ(pe, c.pe) << c.chave << " " << c.anim << " " << c.linha;
    EXPECT_DOUBLE_EQ(corpo, c.corpo) << c.chave << " " << c.anim;
  }
  // Loaded once until forgotten.
  executar(ArtePartida::carregarPivos());
  EXPECT_EQ(leitor.leituras.value("dados/pivos.json"), 1);
  // Downloaded pivots not on the device: never read; a malformed packaged file gives the defaults.
  embutidos["assets/art/pivos.json"] = QByteArray("{quebrado");
  faltam.insert("dados/pivos.json");
  // Forgetting also drops the pivots already loaded; without it `carregarPivos` would return at
  // once, as it did just above, and the malformed file would go unseen.
  ArtePartida::esquecerFaltantes();
  executar(ArtePartida::carregarPivos());
  EXPECT_EQ(leitor.leituras.value("dados/pivos.json"), 1);
  EXPECT_EQ(ArtePartida::pivo("assets/art/herois/aegis", "idle", 1), std::make_pair(0.93, 0.88));

  // Forgotten while a read runs: the waiter is not left hanging, the next read answers it.
  faltam.clear();
  leitor.segurar.insert("dados/pivos.json");
  ArtePartida::esquecerFaltantes();
  auto espera = ArtePartida::carregarPivos();
  embutidos["assets/art/pivos.json"] = QByteArray(R"({"k": {"corpo": 0.25}})");
  // This lands while the read started by `espera` is still held, so the result of that read is out
  // of date when it arrives.
  ArtePartida::esquecerFaltantes();
  leitor.liberar();
  executar(std::move(espera));
  // One read from the first load, one that was held and then discarded, and one more that answers
  // the waiter. The step with the content missing added none.
  EXPECT_EQ(leitor.leituras.value("dados/pivos.json"), 3);
  EXPECT_DOUBLE_EQ(ArtePartida::pivo("k", "idle", 0).second, 0.25);
}

// ---- The match list and the preload ----

TEST_F(ArtePartidaTest, ListaDaPartidaNaOrdem) {
  ArtePartida::definirCosmeticosDaPartida(Json::array({{{"heroi", "korvash"}, {"skin", "korvash_abissal"}}}));
  const std::vector<QString> lista = ArtePartida::listaDaPartida("vale", {{"korvash", 1}, {"aegis", 0}});
  std::vector<QString> esperada;
  // Per hero the order is the expression sheet, the four sprites, then the atlases with "s3" last.
  // The order matters because the whole list is compared below.
  auto heroi = [&](const QString& pasta) {
    esperada.push_back(pasta + "/expressoes.webp");
    for (const char* p : {"parado", "andar1", "andar2", "ataque"}) esperada.push_back(pasta + "/sprite_" + p + ".png");
    for (const char* a : {"idle", "walk", "attack", "s1", "s2", "ult", "death", "s3"}) esperada.push_back(pasta + "/anim_" + a + ".webp");
  };
  heroi("assets/art/skins/korvash_abissal");
  heroi("assets/art/herois/aegis");
  const QString u = "assets/art/unidades/";
  for (const char* s : {"eco_aurora_corpo", "eco_umbra_corpo", "eco_aurora_distancia", "eco_umbra_distancia", "eco_aurora_cerco",
                        "eco_umbra_cerco", "torre_aurora", "torre_umbra", "nucleo_aurora", "nucleo_umbra", "inibidor_aurora",
                        "inibidor_umbra", "eco_aurora_super", "eco_umbra_super", "fera_pequena_1", "fera_pequena_2", "fera_furia",
                        "fera_fluxo", "sentinela", "sentinela_brasa", "sentinela_mare", "sentinela_vendaval", "sentinela_rocha",
                        "sentinela_ancia", "colosso"})
    esperada.push_back(u + s + ".png");
  // Without a theme the ground files come from the folder of the arena itself. The decor numbers
  // are not in counting order: 4 comes before 2.
  const QString v = "assets/art/arenas/vale/";
  for (const char* s : {"chao.webp", "caminho.webp", "parede.webp", "agua.webp", "decor_1.png", "decor_4.png", "decor_2.png",
                        "decor_3.png", "decor_5.png", "decor_6.png", "arbusto.png"})
    esperada.push_back(v + s);
  for (const char* time : {"aurora", "umbra"}) {
    const QString t = time;
    esperada.push_back("assets/art/temas/base/praca_" + t + ".webp");
    esperada.push_back("assets/art/temas/base/fonte_" + t + ".webp");
    esperada.push_back("assets/art/temas/base/fonte_" + t + "_brilho.webp");
    // These names do not depend on the team, yet they are added in each pass of the team loop, so
    // the list holds them twice. That costs no second load, as `preCarregar` counts a repeated
    // path once.
    for (const char* s : {"loja_base", "plataforma_nascimento", "muralha_seg_1", "muralha_canto", "nucleo_pedestal"})
      esperada.push_back(QStringLiteral("assets/art/temas/vale/") + s + ".webp");
    for (int n = 1; n <= 4; ++n) esperada.push_back("assets/art/temas/base/pilar_" + t + "_" + QString::number(n) + ".webp");
  }
  for (const char* e : {"oi", "gg", "rir", "choro", "bravo", "coracao", "joinha", "susto", "dormindo", "estrela", "pensando",
                        "vitoria", "pipoca", "desculpa", "fogo", "cristal"})
    esperada.push_back(QStringLiteral("assets/art/emotes/emote_") + e + ".webp");
  // Shorter than the sprite list above: towers, cores and inhibitors have no atlas, and the
  // sentinel variants share a single one.
  for (const char* s : {"eco_aurora_corpo", "eco_umbra_corpo", "eco_aurora_distancia", "eco_umbra_distancia", "eco_aurora_cerco",
                        "eco_umbra_cerco", "eco_aurora_super", "eco_umbra_super", "fera_pequena_1", "fera_pequena_2", "fera_furia",
                        "fera_fluxo", "sentinela", "colosso"})
    for (const char* a : {"idle", "walk", "attack", "death"}) esperada.push_back(u + s + "_anim_" + a + ".webp");
  for (const char* s : {"impacto_fisico", "impacto_magico", "impacto_verdadeiro", "impacto_critico", "cura", "escudo_quebra",
                        "escudo_ativo", "abate", "queda_torre", "estrela_ascensao"})
    esperada.push_back(QStringLiteral("assets/art/efeitos/combate/") + s + ".webp");
  for (const char* s : {"lamina_eclipse", "brasa_viva", "couraca_cardos", "egide_crepusculo", "botas_relampago", "coroa_colheita"})
    esperada.push_back(QStringLiteral("assets/art/itens/") + s + ".png");
  // Compares the vectors whole, so a file that is missing, added, repeated or moved makes the test
  // fail. A change to the match list must be made in both places.
  EXPECT_EQ(lista, esperada);

  // The match's theme, when it dresses the arena, brings its own files.
  const std::vector<QString> comTema = ArtePartida::listaDaPartida("vale", {}, {.tema = QStringLiteral("deserto_vidro")});
  EXPECT_NE(std::find(comTema.begin(), comTema.end(), "assets/art/temas/deserto_vidro/praca_umbra.webp"), comTema.end());
}

TEST_F(ArtePartidaTest, PreCarregarComQuatroEmVooEProgressoSobreDistintos) {
  std::vector<QString> lista;
  // Fourteen paths, with those at 0, 3, 6, 9 and 12 added twice. Together with the one that fails,
  // the list has 20 entries but 15 distinct ones.
  for (int i = 0; i < 14; ++i) {
    const QString c = QStringLiteral("assets/art/efeitos/combate/e%1.webp").arg(i);
    leitor.arquivos[c] = imagem(8, 8, "WEBP");
    lista.push_back(c);
    if (i % 3 == 0) lista.push_back(c);  // duplicates count once
  }
  lista.push_back("assets/art/efeitos/combate/falta.webp");  // a failure finishes like any other
  // Without a delay each read would end inside its call, and the peak of reads in flight would not
  // get beyond 1.
  leitor.atraso = 3ms;
  std::vector<double> progresso;
  executar(ArtePartida::preCarregar(lista, [&](double p) { progresso.push_back(p); }));
  // An exact value checks both sides: four loads do run together, and a fifth does not start
  // before one has ended.
  EXPECT_EQ(leitor.maxEmVoo, 4);
  ASSERT_EQ(progresso.size(), 15u);
  // Progress is reported once per finished path, as 1/15, 2/15 and so on up to 1.0. The failed
  // path is one of the steps, so a missing file cannot keep the bar from filling.
  for (std::size_t i = 0; i < progresso.size(); ++i) EXPECT_DOUBLE_EQ(progresso[i], double(i + 1) / 15.0);
  EXPECT_EQ(leitor.total, 15 + 1);  // and the downloaded pivots
  EXPECT_TRUE(ArtePartida::img("assets/art/efeitos/combate/e13.webp"));

  std::vector<double> vazio;
  // With nothing to load, a single 1.0 is still reported, so a screen that waits for full progress
  // does not wait without end.
  executar(ArtePartida::preCarregar({}, [&](double p) { vazio.push_back(p); }));
  EXPECT_EQ(vazio, std::vector<double>({1.0}));
}

TEST(Emotes, ArquivosNaOrdem) {
  const std::vector<QString> a = Emotes::arquivos();
  // An `ASSERT` and not an `EXPECT`: `front`, `back` and index 5 are undefined on a vector that is
  // too short, so the test must stop here when the size is wrong.
  ASSERT_EQ(a.size(), 16u);
  EXPECT_EQ(a.front(), "assets/art/emotes/emote_oi.webp");
  EXPECT_EQ(a[5], "assets/art/emotes/emote_coracao.webp");
  EXPECT_EQ(a.back(), "assets/art/emotes/emote_cristal.webp");
}

}  // namespace
