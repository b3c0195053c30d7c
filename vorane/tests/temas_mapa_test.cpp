// Map themes: the built-in document against the published tables, the choice of a match's theme,
// training draws, the ground-art check and its reset on a content reload, the downloaded document
// (shared load, empty, malformed), every getter's default and clamp, colours and base pieces.
#include "src/partida/mundo/temas_mapa.hpp"

#include "src/pacotes/pacote_bundle.hpp"
#include "src/partida/mundo/arte_partida.hpp"

#include "apoio/impressao.hpp"
#include "apoio/tarefas.hpp"

#include <QBuffer>
#include <QImage>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using apoio::executar;
using namespace std::chrono_literals;

// Encodes a solid square PNG in memory. The side length is what the tests vary: 4 stands for a
// substitute image, 64 for real ground art. The fill is needed because a new QImage has
// uninitialised pixels.
QByteArray pngTemasMapa(int lado) {
  QImage img(lado, lado, QImage::Format_ARGB32);
  img.fill(Qt::darkGreen);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return bytes;
}

// Goes through fromRgba because the QColor constructor that takes a QRgb ignores alpha, and the
// colour cases include the half-transparent 0x801C3A33.
QColor argbTemasMapa(quint32 v) { return QColor::fromRgba(v); }

// Puts in-memory readers in place of the static hooks of TemasMapa and ArtePartida. That state is
// shared by the whole process, so each test resets both classes on entry and on exit and puts the
// previous hooks back.
class TemasMapaTest : public ::testing::Test {
protected:
  void SetUp() override {
    TemasMapa::_redefinir();
    ArtePartida::_redefinir();
    // The lambda captures this, so it must not outlive the fixture; TearDown replaces it before
    // the object is destroyed.
    TemasMapa::lerAsset = [this](QString chave) { return lerDocumento(std::move(chave)); };
    ArtePartida::ler = [this](QString chave) { return lerArte(std::move(chave)); };
    ArtePartida::faltando = [](const QString&) { return false; };
  }
  void TearDown() override {
    TemasMapa::lerAsset = _lerAntes;
    ArtePartida::ler = _arteAntes;
    ArtePartida::faltando = _faltandoAntes;
    TemasMapa::_redefinir();
    ArtePartida::_redefinir();
  }

  // Takes the key by value so that it lives in the coroutine frame across the suspension. The read
  // is counted before the wait, so failed reads count too, and the 2 ms pause leaves time for a
  // second load to overlap the first.
  QCoro::Task<QByteArray> lerDocumento(QString chave) {
    ++leiturasDocumento;
    co_await QCoro::sleepFor(2ms);
    if (chave != QLatin1String("dados/temas_mapa.json") || !documento) throw ErroDeAsset(chave);
    co_return QByteArray(*documento);
  }
  // Logs the key before looking it up, so an attempt to read an absent file also shows in lidos.
  // The path test relies on this to prove that nothing was even tried.
  QCoro::Task<QByteArray> lerArte(QString chave) {
    lidos << chave;
    if (!arte.contains(chave)) throw ErroDeAsset(chave);
    co_return arte.value(chave);
  }

  // Loads a downloaded document.
  void baixar(const QByteArray& doc) {
    documento = doc;
    // Without recarregar, a call made after a finished load returns at once and the new bytes
    // would never be read.
    executar(TemasMapa::carregar({.recarregar = true}));
  }
  // A table of one downloaded theme.
  std::shared_ptr<const TemaMapa> tema(const Json& dados) {
    // Each call replaces the whole table with this single theme. A pointer returned by an earlier
    // call stays usable through shared ownership, which the getter test needs because it calls
    // tema() again while still holding t.
    baixar(QByteArray::fromStdString(Json({{"temas", Json::array({dados})}}).dump()));
    // A theme without an id is looked up as "null", the name under which the loader stores such an
    // entry.
    return TemasMapa::porId(QString::fromStdString(dados.value("id", std::string("null"))));
  }

  // With no value the read throws ErroDeAsset, which is how a test plays a document that was not
  // downloaded. This is the starting state of every test.
  std::optional<QByteArray> documento;
  int leiturasDocumento = 0;
  // Art files by key; a key that is not here makes the read throw.
  QHash<QString, QByteArray> arte;
  QStringList lidos;

private:
  // These initialisers run when the fixture is constructed, before SetUp, so they capture the
  // hooks as they were before the replacement.
  std::function<QCoro::Task<QByteArray>(QString)> _lerAntes = TemasMapa::lerAsset;
  std::function<QCoro::Task<QByteArray>(QString)> _arteAntes = ArtePartida::ler;
  std::function<bool(const QString&)> _faltandoAntes = ArtePartida::faltando;
};

// The published tables, written out once more here.
struct TemaPublicado {
  const char* id;
  const char* pt;
  const char* en;
  const char* ja;
  QStringList plantas;
  const char* pasta;
  // Must list the names in the order in which the test probes them: chao, caminho, parede, agua,
  // vazio. The lists are compared whole, so a different order fails.
  QStringList tiles;
  // The order must match the chaves array in the test, which is not the order used for tiles: here
  // parede comes before caminho.
  quint32 paleta[6];  // chao, parede, caminho, agua, borda, brilho
};

// The order of the rows counts, since they are compared with the built-in themes by index and the
// expected training draws follow the same order.
const std::vector<TemaPublicado>& publicados() {
  const QStringList vg = {"vale", "gelo"};
  const QStringList t4 = {"chao", "caminho", "parede", "agua"};
  static const std::vector<TemaPublicado> t = {
      {"vale", "Floresta da Aurora", "Aurora Woods", "オーロラの森", vg, "assets/art/arenas/vale", t4,
       {0xFF1C3A33, 0xFF0A1A17, 0xFF57606B, 0xFF1F5FD0, 0xFF8FD8FF, 0xFF27E8D2}},
      {"gelo", "Planície Gelada", "Frozen Plains", "氷の平原", vg, "assets/art/arenas/gelo", {"chao", "caminho", "parede"},
       {0xFF263F52, 0xFF101C2E, 0xFF6DA1BA, 0xFF5AA9CF, 0xFFBFF4FF, 0xFF9BEAFF}},
      {"deserto_vidro", "Deserto de Vidro", "Glass Desert", "ガラスの砂漠", vg, "assets/art/temas/deserto_vidro", t4,
       {0xFF8A6236, 0xFF3A2A1A, 0xFF9A7A50, 0xFF7FD8E6, 0xFFFFE2A8, 0xFF9FF3FF}},
      {"pantano_lunar", "Pântano Lunar", "Lunar Marsh", "月光の沼地", vg, "assets/art/temas/pantano_lunar", t4,
       {0xFF24302F, 0xFF070D10, 0xFF4A4440, 0xFF1C3045, 0xFF9FD8FF, 0xFF7FFFD8}},
      {"ruina", "Ruínas em Brasa", "Ember Ruins", "残り火の遺跡", {"ruina"}, "assets/art/arenas/ruina", {"chao", "caminho", "parede"},
       {0xFF3A2A20, 0xFF120907, 0xFF6B4A35, 0xFF4A1D0E, 0xFFFF8A3D, 0xFFFF6A2A}},
      {"ponte", "Ponte Estelar", "Star Bridge", "星の橋", {"ponte"}, "assets/art/arenas/ponte", {"chao", "caminho", "parede", "vazio"},
       {0xFF2F2A45, 0xFF07051A, 0xFF6C5C8E, 0xFF1A1240, 0xFFD9B56A, 0xFFB68CFF}},
      {"cidade_celeste", "Cidade Celeste", "Sky City", "天空都市", vg, "assets/art/temas/cidade_celeste", t4,
       {0xFF3A3448, 0xFF120E1C, 0xFF7A6F88, 0xFF3FD8FF, 0xFFFFD28A, 0xFFFFC65C}},
      {"ruinas_outono", "Ruínas de Outono", "Autumn Ruins", "秋の遺跡", vg, "assets/art/temas/ruinas_outono", t4,
       {0xFF4A3A24, 0xFF160E08, 0xFF7A6A55, 0xFF2F6F8A, 0xFFFFC07A, 0xFFFFB347}},
      {"florada_celeste", "Florada Celeste", "Celestial Bloom", "天空の花園", vg, "assets/art/temas/florada_celeste", t4,
       {0xFF4A3A48, 0xFF1A1020, 0xFF9A8A9A, 0xFFFF9AD8, 0xFFFFD6EA, 0xFFFFB3E0}},
      {"mare_coral", "Maré de Coral", "Coral Tide", "珊瑚の潮", vg, "assets/art/temas/mare_coral", t4,
       {0xFFD8C8A0, 0xFF0E2A30, 0xFFE8DCC0, 0xFF36D6E0, 0xFFFFF0C8, 0xFF5FF0FF}},
      {"vigilia_lanternas", "Vigília das Lanternas", "Lantern Vigil", "ランタンの夜", vg, "assets/art/temas/vigilia_lanternas", t4,
       {0xFF2A3040, 0xFF0A0C18, 0xFF8A8AB0, 0xFF3A5AFF, 0xFFFFC070, 0xFFFFB04A}},
  };
  return t;
}

// Nothing is loaded here, so temas() answers from the built-in document.
TEST_F(TemasMapaTest, DocumentoEmbutidoConfereComAsTabelas) {
  const auto& temas = TemasMapa::temas();
  // Stops the test on a mismatch, because the loop below indexes both tables with the same i.
  ASSERT_EQ(temas.size(), publicados().size());
  const char* chaves[] = {"chao", "parede", "caminho", "agua", "borda", "brilho"};
  for (std::size_t i = 0; i < temas.size(); ++i) {
    const TemaPublicado& p = publicados()[i];
    const TemaMapa& t = *temas[i];
    SCOPED_TRACE(p.id);
    EXPECT_EQ(t.id, p.id);
    EXPECT_EQ(t.nome("pt"), QString::fromUtf8(p.pt));
    EXPECT_EQ(t.nome("en"), p.en);
    EXPECT_EQ(t.nome("ja"), QString::fromUtf8(p.ja));
    EXPECT_EQ(t.plantas(), p.plantas);
    EXPECT_EQ(t.pasta(), p.pasta);
    QStringList tiles;
    // Probes all five names, not just the expected ones, so a texture the published table does not
    // list also shows up as a difference.
    for (const char* k : {"chao", "caminho", "parede", "agua", "vazio"})
      if (const auto c = t.textura(k)) {
        EXPECT_EQ(*c, QString(p.pasta) + "/" + k + ".webp");
        tiles << k;
      }
    EXPECT_EQ(tiles, p.tiles);
    // The transparent fallback exposes a missing entry: every published colour is opaque, so a
    // fallback can never match by accident.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(t.paleta(chaves[k], Qt::transparent), argbTemasMapa(p.paleta[k])) << chaves[k];
    // No built-in theme sets this key, so all of them take the default of veuParede().
    EXPECT_FALSE(t.dados.contains("veu_parede"));
  }

  // Samples of the other tables.
  const auto vale = TemasMapa::porId("vale");
  ASSERT_EQ(vale->decor().size(), 6u);
  EXPECT_EQ(vale->decor()[0].arq, "decor_1.png");
  EXPECT_EQ(vale->decor()[0].peso, 2);
  EXPECT_EQ(vale->decor()[4].arq, "decor_5.png");
  EXPECT_EQ(vale->decor()[4].papel, "destaque");
  EXPECT_TRUE(vale->decor()[5].luz);
  EXPECT_TRUE(vale->decor()[3].luz);
  EXPECT_FALSE(vale->decor()[1].luz);
  EXPECT_FALSE(vale->luz());
  EXPECT_EQ(vale->arbustos(), QStringList({"assets/art/arenas/vale/arbusto.png"}));
  const auto pantano = TemasMapa::porId("pantano_lunar");
  ASSERT_EQ(pantano->decor().size(), 12u);
  // Decor keeps the order of the document, not of the file numbers: index 4 holds decor_11 and
  // index 6 holds decor_04.
  EXPECT_EQ(pantano->decor()[4].arq, "decor_11.webp");
  EXPECT_EQ(pantano->decor()[2].peso, 2);
  EXPECT_EQ(pantano->decor()[6].arq, "decor_04.webp");
  for (std::size_t i = 6; i < 12; ++i) EXPECT_TRUE(pantano->decor()[i].luz && pantano->decor()[i].papel == "destaque");
  EXPECT_DOUBLE_EQ(pantano->veuMata(), 0.2);
  EXPECT_EQ(pantano->clima().particula, "vagalumes");
  EXPECT_EQ(pantano->luz(), std::make_pair(argbTemasMapa(0xFF0A1840), 0.24));
  const auto deserto = TemasMapa::porId("deserto_vidro");
  EXPECT_EQ(deserto->decor()[2].arq, "decor_09.webp");
  EXPECT_TRUE(deserto->decor()[2].luz);
  EXPECT_EQ(deserto->decor().back().arq, "decor_12.webp");
  EXPECT_EQ(deserto->decorCodigo(), "pilar");
  EXPECT_EQ(deserto->brilhoTex("caminho"), 0.55);
  EXPECT_EQ(deserto->arbustos(), QStringList({"assets/art/temas/deserto_vidro/arbusto_1.webp", "assets/art/temas/deserto_vidro/arbusto_2.webp"}));
  const auto outono = TemasMapa::porId("ruinas_outono");
  EXPECT_EQ(outono->decor()[9].arq, "decor_10.webp");
  EXPECT_TRUE(outono->decor()[9].luz);
  EXPECT_EQ(outono->clima().cor, argbTemasMapa(0xFFF08A3A));
  EXPECT_DOUBLE_EQ(outono->clima().vel, 14);
  const auto ponte = TemasMapa::porId("ponte");
  EXPECT_FALSE(ponte->mata());
  EXPECT_EQ(ponte->detalhes(), std::vector<QColor>({argbTemasMapa(0xFF8F7AC0), argbTemasMapa(0xFFD9B56A)}));
  EXPECT_EQ(ponte->decorCodigo(), "cristal");
  const auto gelo = TemasMapa::porId("gelo");
  EXPECT_EQ(gelo->mata(), std::make_tuple(argbTemasMapa(0xFFEAF7FF), argbTemasMapa(0xFFA9CFE0), argbTemasMapa(0xFF47708A)));
  EXPECT_EQ(gelo->terra(), std::make_pair(argbTemasMapa(0xFF9CC4D6), 0.35));
  EXPECT_EQ(gelo->corArbusto(), argbTemasMapa(0xFF5F9AB8));
  EXPECT_EQ(TemasMapa::porId("mare_coral")->decor()[6].arq, "decor_07.webp");
  EXPECT_TRUE(TemasMapa::porId("mare_coral")->decor()[6].luz);
  EXPECT_EQ(TemasMapa::gradeBrilho(), std::make_pair(4, 2));
  EXPECT_EQ(TemasMapa::fpsBrilho(), 8);
}

// Covers the choice for a match, where an unsuitable theme gives way to the arena's native one,
// and the training draw, which takes n modulo the number of themes that list the arena in plantas.
TEST_F(TemasMapaTest, EscolhaDoTemaENativos) {
  struct Caso {
    std::optional<QString> tema;
    const char* arena;
    const char* esperado;
  };
  // An absent theme and a null string both mean the native theme. The native map also sends
  // ponte_caos to ponte, and an arena it does not know ends at vale.
  const Caso casos[] = {
      {std::nullopt, "vale", "vale"},         {QString(), "gelo", "gelo"},
      {"deserto_vidro", "vale", "deserto_vidro"}, {"deserto_vidro", "ruina", "ruina"},  // the theme does not dress ruina
      {"inexistente", "ponte", "ponte"},      {std::nullopt, "ponte_caos", "ponte"},
      {std::nullopt, "desconhecida", "vale"}, {"ponte", "ponte_caos", "ponte"},
  };
  for (const Caso& c : casos) EXPECT_EQ(TemasMapa::de(c.tema, c.arena)->id, c.esperado) << c.arena;
  EXPECT_EQ(TemasMapa::nativo("ponte_caos")->id, "ponte");
  EXPECT_EQ(TemasMapa::nativo("qualquer")->id, "vale");

  struct Sorteio {
    const char* arena;
    qint64 n;
    const char* esperado;
  };
  // Nine themes dress vale, in table order, so n = 10 gives 10 mod 9 = 1, which is gelo, and n = 8
  // gives the last one, vigilia_lanternas. ponte_caos draws from ponte's single candidate, so 3
  // mod 1 = 0.
  const Sorteio sorteios[] = {
      {"vale", 0, "vale"}, {"vale", 10, "gelo"}, {"gelo", 8, "vigilia_lanternas"}, {"ponte_caos", 3, "ponte"},
      // A negative n uses its low 31 bits: 2147483647 mod 9 = 1, 2147483646 mod 9 = 0.
      {"vale", -1, "gelo"}, {"vale", -2, "vale"},
  };
  for (const Sorteio& s : sorteios) EXPECT_EQ(TemasMapa::sortear(s.arena, s.n), s.esperado) << s.arena << " " << s.n;
  // One theme dresses each of these arenas, so the remainder is 0 for any n, negative ones
  // included.
  for (qint64 n : {0LL, 1LL, 7LL, 123456789LL, -5LL}) {
    EXPECT_EQ(TemasMapa::sortear("ruina", n), "ruina");
    EXPECT_EQ(TemasMapa::sortear("ponte", n), "ponte");
  }
  // An unknown arena gets the native fallback and no draw: index 4 of vale's candidates would have
  // been cidade_celeste.
  EXPECT_EQ(TemasMapa::sortear("desconhecida", 4), "vale");
}

// Follows one theme through the whole cycle: its ground art is judged unusable, the theme is left
// out of choices and draws, and a reload gives it another chance.
TEST_F(TemasMapaTest, GarantirDesisteDeTemaSemArteAteORecarregamento) {
  const QString chao = "assets/art/temas/deserto_vidro/chao.webp";
  arte[chao] = pngTemasMapa(4);  // the substitute of a file not downloaded
  arte["assets/art/arenas/vale/chao.webp"] = pngTemasMapa(16);
  // garantir() loads the ground texture, finds only the 4 pixel image, marks the theme as lacking
  // art and answers with the native theme.
  EXPECT_EQ(executar(TemasMapa::garantir(QStringLiteral("deserto_vidro"), "vale"))->id, "vale");
  EXPECT_TRUE(TemasMapa::semArte("deserto_vidro"));
  EXPECT_EQ(TemasMapa::de(QStringLiteral("deserto_vidro"), "vale")->id, "vale");
  // With eight candidates left, twenty consecutive values of n reach each of them at least twice.
  for (qint64 n = 0; n < 20; ++n) EXPECT_NE(TemasMapa::sortear("vale", n), "deserto_vidro");
  // Removing a theme shifts those after it: index 2 belonged to deserto_vidro and now falls on
  // pantano_lunar.
  EXPECT_EQ(TemasMapa::sortear("vale", 2), "pantano_lunar");  // 8 candidates now
  // A theme without ground texture needs no check.
  EXPECT_EQ(executar(TemasMapa::garantir(std::nullopt, "vale"))->id, "vale");

  // The art arrives: the content change forgets missing art and reloads the themes.
  arte[chao] = pngTemasMapa(64);
  // The bytes must be in place and the art cache's memory of missing files cleared before the
  // theme is checked again.
  ArtePartida::esquecerFaltantes();
  // documento has no value here, so the read itself fails and the built-in table stays in force.
  // The marks for missing art are cleared all the same.
  executar(TemasMapa::carregar({.recarregar = true}));
  EXPECT_FALSE(TemasMapa::semArte("deserto_vidro"));
  EXPECT_EQ(TemasMapa::de(QStringLiteral("deserto_vidro"), "vale")->id, "deserto_vidro");
  EXPECT_EQ(executar(TemasMapa::garantir(QStringLiteral("deserto_vidro"), "vale"))->id, "deserto_vidro");
}

TEST_F(TemasMapaTest, DocumentoBaixado) {
  // Concurrent loads share one read; later calls return at once.
  documento = QByteArray(R"({"temas": [{"id": "novo", "plantas": ["vale"]}], "nativos": {"vale": "novo"}})");
  // Both tasks are created before either is waited for. A QCoro task starts at once, so the first
  // is suspended in its 2 ms read when the second call arrives and joins it.
  auto a = TemasMapa::carregar();
  auto b = TemasMapa::carregar();
  executar(std::move(a));
  executar(std::move(b));
  executar(TemasMapa::carregar());
  EXPECT_EQ(leiturasDocumento, 1);
  ASSERT_EQ(TemasMapa::temas().size(), 1u);
  EXPECT_EQ(TemasMapa::nativo("vale")->id, "novo");
  EXPECT_EQ(TemasMapa::nativo("gelo")->id, "novo");  // no "gelo" theme, no "vale" theme: the first one

  // Empty "temas": the themes stay, the base pieces and the native map are replaced.
  TemasMapa::_redefinir();
  // The {time} marker is filled with the team name, and 3.9 in the grid is cut down to 3.
  baixar(R"({"temas": [], "base": {"praca": "assets/art/outra/praca_{time}.png", "brilho_grade": [6, 3.9], "brilho_fps": 12}})");
  EXPECT_EQ(TemasMapa::temas().size(), 11u);
  EXPECT_EQ(TemasMapa::porId("vale")->pecaBase("praca", "umbra"), "assets/art/outra/praca_umbra.png");
  // The downloaded base replaces the built-in one as a whole and is not merged with it, so a piece
  // it leaves out is gone.
  EXPECT_FALSE(TemasMapa::porId("vale")->pecaBase("fonte", "umbra"));
  EXPECT_EQ(TemasMapa::gradeBrilho(), std::make_pair(6, 3));
  EXPECT_EQ(TemasMapa::fpsBrilho(), 12);

  // Missing, malformed or not an object: the table in force stays, nothing is thrown.
  for (const std::optional<QByteArray>& d : {std::optional<QByteArray>(), std::optional<QByteArray>("{quebrado"),
                                             std::optional<QByteArray>("[1, 2]")}) {
    // The three rounds fail at different stages: the read throws, the parse fails, and valid JSON
    // turns out to be an array.
    documento = d;
    EXPECT_NO_THROW(executar(TemasMapa::carregar({.recarregar = true})));
    EXPECT_EQ(TemasMapa::temas().size(), 11u);
  }

  // Entries: not objects skipped, no id stored as "null", a repeated id keeps its first place.
  baixar(R"({"temas": [{"id": "a", "pasta": "p1"}, 7, {"pasta": "x"}, {"id": "b"}, {"id": "a", "pasta": "p2"}],
             "base": {"brilho_grade": [1, 2, 3], "brilho_fps": "x"}})");
  // Five entries become three: the 7 is dropped, and the second "a" overwrites the content of the
  // first without moving it, giving a, null, b.
  ASSERT_EQ(TemasMapa::temas().size(), 3u);
  EXPECT_EQ(TemasMapa::temas()[0]->id, "a");
  EXPECT_EQ(TemasMapa::temas()[0]->pasta(), "p2");
  EXPECT_EQ(TemasMapa::temas()[1]->id, "null");
  EXPECT_EQ(TemasMapa::temas()[2]->id, "b");
  // Without "pasta" the folder is derived from the id.
  EXPECT_EQ(TemasMapa::temas()[2]->pasta(), "assets/art/temas/b");
  // A grid of three numbers and a text rate are rejected, and both return to the defaults 4 by 2
  // and 8, not to the 6 by 3 and 12 of the earlier document.
  EXPECT_EQ(TemasMapa::gradeBrilho(), std::make_pair(4, 2));
  EXPECT_EQ(TemasMapa::fpsBrilho(), 8);
  // The parser itself throws on malformed text; it is carregar() that absorbs the failure.
  EXPECT_THROW(TemasMapa::_ler("{"), std::exception);
}

// Feeds one theme with missing, mistyped and out-of-range values, so that each getter has to apply
// its own default or limit.
TEST_F(TemasMapaTest, GettersComPadroesELimites) {
  const auto t = tema({{"id", "t"},
                       {"nome", {{"pt", "Tema"}, {"en", "Theme"}}},
                       {"detalhes", Json::array({"#112233"})},
                       {"veu_mata", 0.9},
                       {"veu_parede", -2},
                       {"decor", Json::array({{{"arq", "a.png"}, {"peso", 0}},
                                              {{"arq", 12}, {"peso", 12.7}, {"luz", 1}, {"papel", "destaque"}},
                                              {{"arq", "c.png"}, {"peso", "x"}, {"luz", true}},
                                              "não é objeto",
                                              {{"arq", "d.png"}, {"peso", 3.9}}})},
                       {"luz", {{"cor", "#ffffff"}, {"alfa", 0}}},
                       {"mata", nullptr},
                       {"terra", {{"alfa", "x"}}},
                       {"clima", 5},
                       {"tiles", {{"chao", 5}, {"parede", "p.webp"}}},
                       {"brilho_tex", {{"chao", "x"}, {"agua", 0.4}}},
                       {"arbustos", Json::array({"b.png", 3})}});
  ASSERT_TRUE(t);
  // A name missing in the requested language falls back to English, then to Portuguese, and last
  // to the id, which also serves when "nome" is not an object.
  EXPECT_EQ(t->nome("ja"), "Theme");
  EXPECT_EQ(t->nome("pt"), "Tema");
  EXPECT_EQ(tema({{"id", "so_pt"}, {"nome", {{"pt", "Só"}}}})->nome("ja"), QString::fromUtf8("Só"));
  EXPECT_EQ(tema({{"id", "sem_nome"}, {"nome", "x"}})->nome("en"), "sem_nome");
  // A single colour is not enough: the pair is replaced whole by the defaults, so #112233 does not
  // appear.
  EXPECT_EQ(t->detalhes(), std::vector<QColor>({argbTemasMapa(0xFF2F7A4A), argbTemasMapa(0xFF4F9A5A)}));
  // The forest veil is capped at 0.6, so 0.9 is cut down; the wall veil has a floor of 0, so -2 is
  // raised.
  EXPECT_DOUBLE_EQ(t->veuMata(), 0.6);
  EXPECT_DOUBLE_EQ(t->veuParede(), 0.0);
  const auto& d = t->decor();
  // The text entry is dropped and the later ones move up, which puts d.png at index 3.
  ASSERT_EQ(d.size(), 4u);
  // Weights are truncated and kept between 1 and 9: 0 becomes 1, 12.7 becomes 9, 3.9 becomes 3,
  // and a text counts as 1.
  EXPECT_EQ(d[0].peso, 1);
  EXPECT_EQ(d[0].papel, "borda");
  EXPECT_EQ(d[1].arq, "12");
  EXPECT_EQ(d[1].peso, 9);
  EXPECT_FALSE(d[1].luz);  // only exactly true
  EXPECT_EQ(d[1].papel, "destaque");
  EXPECT_EQ(d[2].peso, 1);
  EXPECT_TRUE(d[2].luz);
  EXPECT_EQ(d[3].peso, 3);
  // An alpha of 0 means no light at all, so the getter returns empty even though a colour is
  // given.
  EXPECT_FALSE(t->luz());
  EXPECT_FALSE(t->mata());
  // Unlike the light, the ground tint survives a bad alpha: the object is present, so both colour
  // and strength take their defaults.
  EXPECT_EQ(t->terra(), std::make_pair(argbTemasMapa(0xFF3B3122), 0.55));
  EXPECT_EQ(t->clima().particula, "pontos");
  EXPECT_EQ(t->clima().cor, argbTemasMapa(0xFF27E8D2));
  EXPECT_DOUBLE_EQ(t->clima().vel, -10);
  EXPECT_FALSE(t->textura("chao"));
  EXPECT_EQ(t->textura("parede"), "assets/art/temas/t/p.webp");
  EXPECT_FALSE(t->brilhoTex("chao"));
  EXPECT_EQ(t->brilhoTex("agua"), 0.4);
  // A number in this list is dropped, whereas a numeric "arq" in decor is turned into text.
  EXPECT_EQ(t->arbustos(), QStringList({"assets/art/temas/t/b.png"}));
  EXPECT_EQ(t->decorCodigo(), "arvore");
  EXPECT_EQ(t->corArbusto(), argbTemasMapa(0xFF1F6B4A));
  EXPECT_EQ(t->plantas(), QStringList());

  // Numbers that are not finite count as absent.
  const TemaMapa infinito("i", {{"veu_mata", std::numeric_limits<double>::infinity()},
                                {"decor", Json::array({{{"arq", "a"}, {"peso", std::nan("")}}})},
                                {"luz", {{"alfa", std::numeric_limits<double>::quiet_NaN()}}},
                                {"clima", {{"vel", -std::numeric_limits<double>::infinity()}}}});
  // This theme is built in memory and not through tema(), because the JSON library writes infinity
  // and NaN as null and the values would be lost on the way.
  EXPECT_DOUBLE_EQ(infinito.veuMata(), 0.12);
  EXPECT_EQ(infinito.decor()[0].peso, 1);
  EXPECT_FALSE(infinito.luz());
  EXPECT_DOUBLE_EQ(infinito.clima().vel, -10);

  // The fallback palette by id fills what "paleta" lacks.
  const Paleta p = Paleta::doTema(TemaMapa("gelo", {{"paleta", {{"chao", "#010203"}, {"agua", "#zzzzzz"}}}}));
  EXPECT_EQ(p.chao, argbTemasMapa(0xFF010203));
  // "#zzzzzz" is unreadable, so the fallback palette for gelo fills in. That palette is a table of
  // its own: its water is 307FAA, while the built-in document gives gelo 5AA9CF.
  EXPECT_EQ(p.agua, argbTemasMapa(0xFF307FAA));
  EXPECT_EQ(p.brilho, argbTemasMapa(0xFF9BEAFF));
  // An id without a fallback palette of its own still gets a colour, here the same value as vale's
  // path.
  EXPECT_EQ(Paleta::doTema(TemaMapa("qualquer", Json::object())).caminho, argbTemasMapa(0xFF57606B));
  EXPECT_EQ(Paleta::doTema(TemaMapa("ponte", Json::object())).borda, argbTemasMapa(0xFFD9B56A));
  EXPECT_EQ(Paleta::doTema(TemaMapa("ruina", Json::object())).parede, argbTemasMapa(0xFF120907));
}

// Only a # followed by exactly six or eight ASCII hex digits is read; everything else yields the
// fallback.
TEST_F(TemasMapaTest, Cores) {
  const QColor f = argbTemasMapa(0xFF123456);
  struct Caso {
    Json valor;
    QColor esperado;
  };
  // With eight digits the alpha comes first, so #801c3a33 has alpha 0x80. The sign, the space and
  // the full-width letters cover input that a lenient number parser might let through, and #fff is
  // refused although QColor would read it.
  const Caso casos[] = {
      {"#1c3a33", argbTemasMapa(0xFF1C3A33)}, {"#801c3a33", argbTemasMapa(0x801C3A33)}, {"#1C3A33", argbTemasMapa(0xFF1C3A33)},
      {"#fff", f},                   {"#ffff", f},                    {"#1234567", f},
      {"1c3a33", f},                 {"#gg3a33", f},                  {"#+12345", f},
      {"# 12345", f},                {"", f},                         {"#", f},
      {12, f},                       {nullptr, f},                    {"#ａｂｃｄｅｆ", f},
  };
  for (const Caso& c : casos) EXPECT_EQ(TemasMapa::_cor(c.valor, f), c.esperado) << c.valor.dump();
  EXPECT_DOUBLE_EQ(TemasMapa::_num(3, 1), 3);
  // Text is not converted, even when it spells a number.
  EXPECT_DOUBLE_EQ(TemasMapa::_num("3", 1), 1);
  EXPECT_DOUBLE_EQ(TemasMapa::_num(std::numeric_limits<double>::infinity(), 1), 1);
}

TEST_F(TemasMapaTest, PecasDaBaseEArquivos) {
  // A theme that has its own pieces uses them, while vale takes the square and the fountain from
  // the shared base folder.
  EXPECT_EQ(TemasMapa::porId("deserto_vidro")->pecaBase("praca", "umbra"), "assets/art/temas/deserto_vidro/praca_umbra.webp");
  EXPECT_EQ(TemasMapa::porId("vale")->pecaBase("praca", "umbra"), "assets/art/temas/base/praca_umbra.webp");
  EXPECT_EQ(TemasMapa::porId("vale")->pecaBase("fonte", "aurora"), "assets/art/temas/base/fonte_aurora.webp");
  // Built-in pieces always under the theme id's folder, whatever "pasta" says.
  EXPECT_EQ(TemasMapa::porId("vale")->pecaBase("pedestal", "aurora"), "assets/art/temas/vale/nucleo_pedestal.webp");
  EXPECT_EQ(TemasMapa::porId("vale")->pecaBase("loja", "umbra"), "assets/art/temas/vale/loja_base.webp");
  // The {n} marker is left for the caller to fill; arquivos() expands it to 1 through 4.
  EXPECT_EQ(TemasMapa::porId("vale")->pecaBase("pilar", "umbra"), "assets/art/temas/base/pilar_umbra_{n}.webp");
  EXPECT_FALSE(TemasMapa::porId("vale")->pecaBase("outra", "umbra"));

  const std::vector<QString> a = TemasMapa::porId("deserto_vidro")->arquivos();
  // Four textures, twelve decor files and two bushes, then eight pieces and four pillars for each
  // of two teams: 18 + 24 = 42. The assertion also guards the fixed indices below.
  ASSERT_EQ(a.size(), 4u + 12u + 2u + 2u * (8u + 4u));
  EXPECT_EQ(a[0], "assets/art/temas/deserto_vidro/chao.webp");
  EXPECT_EQ(a[4], "assets/art/temas/deserto_vidro/decor_01.webp");
  EXPECT_EQ(a[16], "assets/art/temas/deserto_vidro/arbusto_1.webp");
  // The aurora block starts after the 18 theme files. Its eight pieces fill 18 to 25, its pillars
  // 26 to 29, and the umbra block follows in the same order.
  EXPECT_EQ(a[18], "assets/art/temas/deserto_vidro/praca_aurora.webp");
  EXPECT_EQ(a[26], "assets/art/temas/base/pilar_aurora_1.webp");
  EXPECT_EQ(a.back(), "assets/art/temas/base/pilar_umbra_4.webp");
}

TEST_F(TemasMapaTest, CaminhoDoDocumentoForaDaPastaNaoELido) {
  // Folder and file names come from the downloaded document: none of these is ever read.
  baixar(QByteArray::fromStdString(Json({{"temas", Json::array({
      {{"id", "vale"}, {"plantas", {"vale"}}},
      {{"id", "mau"}, {"plantas", {"vale"}}, {"pasta", "assets/art/temas/../../../segredo"}, {"tiles", {{"chao", "chao.webp"}}}},
      {{"id", "mau2"}, {"plantas", {"vale"}}, {"tiles", {{"chao", "../../x.webp"}}}, {"arbustos", {"C:/x.png"}}},
      {{"id", "mau3"}, {"plantas", {"vale"}}, {"pasta", ""}, {"tiles", {{"chao", "chao.webp"}}}},
  })}}).dump()));
  // A full-size image is waiting at that path, so a read would succeed and the theme would be
  // accepted. Only a refusal of the path itself can give the result expected below.
  arte["assets/art/temas/../../../segredo/chao.webp"] = pngTemasMapa(64);
  for (const char* id : {"mau", "mau2", "mau3"}) {
    // A refused path ends like missing art: the theme is marked and the native one is returned.
    // The vale of this document has no textures, so falling back to it adds no read of its own.
    EXPECT_EQ(executar(TemasMapa::garantir(QString(id), "vale"))->id, "vale") << id;
    EXPECT_TRUE(TemasMapa::semArte(id));
  }
  // arbustos() still hands out the drive path as written; the refusal happens in the loader, which
  // returns an empty result without calling the read hook.
  EXPECT_FALSE(executar(ArtePartida::carregar(TemasMapa::porId("mau2")->arbustos().front())));
  EXPECT_TRUE(lidos.isEmpty()) << lidos.join(", ").toStdString();
}

}  // namespace
