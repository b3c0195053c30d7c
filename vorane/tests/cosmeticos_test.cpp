// The game's own cosmetics: the built-in data and its lookups, documents read from the asset
// bundle (defaults, malformed fields, refused folders, failed loads), the shared load and the
// chroma colour matrix.
#include "src/servicos/cosmeticos.hpp"

#include "src/estado/notificador.hpp"
#include "src/pacotes/pacote_bundle.hpp"
#include "ui/kit/arte_elementos.hpp"

#include "apoio/impressao.hpp"
#include "apoio/tarefas.hpp"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using apoio::executar;

// Restores the built-in data and the bundle reader after each test.
class CosmeticosTest : public ::testing::Test {
protected:
  // Cosmeticos keeps its data in static state shared by the whole process, so resetting here as
  // well covers anything that ran before this fixture.
  void SetUp() override { Cosmeticos::_redefinir(); }
  // The original reader goes back first: the lambdas the tests install capture this fixture or a
  // local of the test, and must not stay callable after either is gone.
  void TearDown() override {
    Cosmeticos::lerAsset = _lerAntes;
    Cosmeticos::_redefinir();
  }

  // The bundle answers `doc` for the document (counting reads).
  void servir(const QByteArray& doc) {
    // `doc` is captured by value because the lambda outlives this call; `this` is needed only for
    // the counter.
    Cosmeticos::lerAsset = [this, doc](QString chave) -> QCoro::Task<QByteArray> {
      ++leituras;
      // Any other key fails just as a missing asset does, so a load that asked for the wrong path
      // would leave the built-in data in place and fail the test's expectations.
      if (chave != QLatin1String("dados/cosmeticos.json")) throw ErroDeAsset(chave);
      co_return doc;
    };
  }
  // Goes through text so that the loader's own parsing is exercised too.
  void servir(const Json& doc) { servir(QByteArray::fromStdString(doc.dump())); }

  // Raised as a read starts, before the key check or any wait, so it counts attempts and not
  // successes.
  int leituras = 0;

private:
  // This initialiser runs while the fixture is being constructed, before a test body can replace
  // the reader, so it holds the real one.
  std::function<QCoro::Task<QByteArray>(QString)> _lerAntes = Cosmeticos::lerAsset;
};

// Keeps the order of the list, so comparing the result also checks the order of the chromas.
QStringList idsCosmeticos(const std::vector<CromaDados>& lista) {
  QStringList r;
  for (const auto& c : lista) r << c.id;
  return r;
}

// Entry i is row i / 5, column i % 5 of a matrix with four rows of five; the index in the message
// locates a mismatch. The tolerance absorbs floating-point rounding.
void esperarMatriz(const MatrizCroma& m, const std::array<double, 20>& esperada) {
  for (std::size_t i = 0; i < 20; ++i) EXPECT_NEAR(m[i], esperada[i], 1e-9) << "entrada " << i;
}

// The ones sit at 0, 6, 12 and 18, the diagonal of the red, green, blue and alpha rows; the fifth
// column stays zero.
constexpr std::array<double, 20> identidade{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

// No load is requested here: the lookups have to answer from the built-in data straight after a
// reset.
TEST_F(CosmeticosTest, DadosEmbutidosEConsultas) {
  EXPECT_EQ(Cosmeticos::skins().size(), 25u);
  EXPECT_EQ(Cosmeticos::cromas().size(), 75u);
  EXPECT_EQ(Cosmeticos::emotes().size(), 16u);
  EXPECT_EQ(Cosmeticos::rodaMax(), 6);
  EXPECT_EQ(Cosmeticos::precoCroma(), 90);

  const auto colecoes = Cosmeticos::colecoes();
  // An assertion that stops the test, since front() and back() on an empty vector are undefined.
  ASSERT_EQ(colecoes.size(), 6u);
  EXPECT_EQ(colecoes.front().id, "luzes_do_ceu");
  EXPECT_EQ(colecoes.back().nomes.at("en"), "Neon Workshop");

  const SkinDados* bront = Cosmeticos::skins().buscar("bront_cromo");
  // Stops the test on a null result, because the pointer is dereferenced from the next line on.
  ASSERT_NE(bront, nullptr);
  EXPECT_EQ(bront->heroi, "bront");
  EXPECT_EQ(bront->raridade, "rara");
  EXPECT_EQ(bront->colecao, "oficina");
  EXPECT_EQ(bront->nomes.at("ja"), QString::fromUtf8("ブロント7・クローム"));
  // The literal is 0xAARRGGBB: alpha FF, then CE413B, that is red 206, green 65, blue 59.
  EXPECT_EQ(bront->cor, QColor::fromRgba(0xFFCE413B));
  EXPECT_EQ(bront->pasta, "assets/art/skins/bront_cromo");
  EXPECT_EQ(Cosmeticos::skins().buscar("nada"), nullptr);

  EXPECT_EQ(idsCosmeticos(Cosmeticos::cromasDe("aegis_eclipse")),
            QStringList({"aegis_eclipse.esmeralda", "aegis_eclipse.safira", "aegis_eclipse.ouro"}));
  EXPECT_TRUE(Cosmeticos::cromasDe("nada").empty());
  const CromaDados* jade = Cosmeticos::cromas().buscar("torvak_obsidiana.esmeralda");
  ASSERT_NE(jade, nullptr);
  EXPECT_EQ(jade->nomes.at("en"), "Emerald");
  EXPECT_EQ(jade->cor, QColor::fromRgba(0xFF0AFF6F));
  EXPECT_EQ(jade->matiz, 160);
  EXPECT_EQ(jade->saturacao, 1.08);
  // Ties the stored matrix to the hue and saturation checked above, with brightness 1.
  esperarMatriz(jade->matriz, Cosmeticos::matriz(160, 1.08, 1.0));

  const EmoteDados* oi = Cosmeticos::emotes().buscar("oi");
  const EmoteDados* cristal = Cosmeticos::emotes().buscar("cristal");
  ASSERT_TRUE(oi && cristal);
  EXPECT_TRUE(oi->gratis);
  EXPECT_EQ(oi->precoPrismas, 0);
  EXPECT_FALSE(cristal->gratis);
  EXPECT_EQ(cristal->precoPrismas, 120);
  EXPECT_EQ(Cosmeticos::emotes().buscar("nada"), nullptr);

  EXPECT_EQ(Cosmeticos::nomeSkin("korvash_abissal", "en"), "Abyssal Korvash");
  EXPECT_EQ(Cosmeticos::nomeSkin("vex_aurora", "ja"), QString::fromUtf8("ヴェクス・オーロラ"));
  EXPECT_EQ(Cosmeticos::nomeSkin("vex_aurora", "de"), "Aurora Vex");  // no German: English
  // An unknown skin gives back its own id as the name, whereas its folder has no value at all.
  EXPECT_EQ(Cosmeticos::nomeSkin("nada", "pt"), "nada");
  EXPECT_EQ(Cosmeticos::pastaSkin("vex_aurora"), QString("assets/art/skins/vex_aurora"));
  EXPECT_EQ(Cosmeticos::pastaSkin("nada"), std::nullopt);
}

// The fallback order is the asked language, English, Portuguese, then the given default: asking
// for "ja" with only "pt" gives "Oi!", and adding "en" changes that to "Hi!".
TEST_F(CosmeticosTest, NomeEmPorLinguaComRecuos) {
  const struct {
    NomesCosmetico nomes;
    const char* lingua;
    QString esperado;
  } casos[] = {
      {{{"pt", "Oi!"}}, "ja", "Oi!"},
      {{{"pt", "Oi!"}, {"en", "Hi!"}}, "ja", "Hi!"},
      {{{"pt", "Oi!"}, {"ja", ""}}, "ja", ""},  // an empty text counts as present
      {{}, "pt", "padrão"},
  };
  for (const auto& c : casos) EXPECT_EQ(Cosmeticos::nomeEm(c.nomes, c.lingua, "padrão"), c.esperado) << c.lingua;
}

// Good and bad entries share one document, to show that a malformed field falls back alone,
// without discarding its entry or the rest of the document.
TEST_F(CosmeticosTest, DocumentoBaixadoComPadroesECamposMalformados) {
  servir(Json::parse(R"({
    "versao": 1, "roda_max": 8.7,
    "skins": [
      {"id": "sem_nada", "heroi": "vex"},
      {"id": "maiusculas", "cor": "#ABCDEF", "raridade": "epica", "nome": {"pt": "Maiúsculas", "en": 5}},
      {"id": "sem_cerquilha", "cor": "abcdefg", "nome": "não é objeto"},
      {"id": "oito_digitos", "cor": "#aabbccdd"},
      {"id": "nao_hex", "cor": "#12345g"},
      {"id": "fora", "pasta": "../../segredo"},
      {"id": "absoluta", "pasta": "/etc"},
      {"id": "propria", "pasta": "assets/art/skins/outra"},
      {"id": "../fuga"},
      {"id": 42, "heroi": ["x"]},
      "não é objeto",
      {"id": "sem_nada", "heroi": "kiro"}
    ],
    "cromas": [
      {"id": "sem_nada.liso", "skin": "sem_nada", "matiz": 0},
      {"id": "sem_nada.escuro", "skin": "sem_nada", "brilho": 0.5},
      {"id": "sem_nada.infinito", "skin": "sem_nada", "matiz": "90"}
    ],
    "emotes": [
      {"id": "texto_true", "gratis": "true", "preco_prismas": 1e20},
      {"id": "verdade", "gratis": true, "preco_prismas": 45.9}
    ]
  })"));
  executar(Cosmeticos::carregar());
  EXPECT_TRUE(Cosmeticos::carregado());
  // 8.7 is cut to 8; rounding would have given 9.
  EXPECT_EQ(Cosmeticos::rodaMax(), 8);
  EXPECT_EQ(Cosmeticos::precoCroma(), 90);
  // The document has no collections and the six built-in ones do not survive: a loaded document
  // replaces the data and is not merged into it.
  EXPECT_TRUE(Cosmeticos::colecoes().empty());

  const auto& skins = Cosmeticos::skins();
  QStringList ordem;
  for (const SkinDados& s : skins) ordem << s.id;
  // The repeated id replaced the first entry in its place; the non-object was skipped.
  EXPECT_EQ(ordem, QStringList({"sem_nada", "maiusculas", "sem_cerquilha", "oito_digitos", "nao_hex", "fora", "absoluta",
                                "propria", "../fuga", "42"}));
  const SkinDados& base = *skins.buscar("sem_nada");
  // The later entry with the same id wins as a whole, so the hero is "kiro" and not "vex", while
  // the fields it lacks take their defaults.
  EXPECT_EQ(base.heroi, "kiro");
  EXPECT_EQ(base.raridade, "rara");
  EXPECT_EQ(base.colecao, "");
  EXPECT_TRUE(base.nomes.empty());
  EXPECT_EQ(base.cor, QColor::fromRgba(0xFF27E8D2));
  EXPECT_EQ(base.pasta, "assets/art/skins/sem_nada");

  const QColor acento = QColor::fromRgba(0xFF27E8D2);
  EXPECT_EQ(skins.buscar("maiusculas")->cor, QColor::fromRgba(0xFFABCDEF));
  EXPECT_EQ(skins.buscar("maiusculas")->raridade, "epica");
  // A number where a text is expected is kept as its text, and an array as its compact JSON, as
  // with the hero of "42" below.
  EXPECT_EQ(skins.buscar("maiusculas")->nomes.at("en"), "5");
  // "abcdefg" has the same seven characters as "#RRGGBB", so a length check alone would let it
  // through.
  EXPECT_EQ(skins.buscar("sem_cerquilha")->cor, acento);
  EXPECT_TRUE(skins.buscar("sem_cerquilha")->nomes.empty());
  // Eight digits are refused outright; no alpha is read from them.
  EXPECT_EQ(skins.buscar("oito_digitos")->cor, acento);
  EXPECT_EQ(skins.buscar("nao_hex")->cor, acento);
  EXPECT_EQ(skins.buscar("42")->heroi, "[\"x\"]");

  // Folders from the data are used only as plain relative paths; ids join the default folder
  // only when plain.
  EXPECT_EQ(Cosmeticos::pastaSkin("fora"), QString("assets/art/skins/fora"));
  EXPECT_EQ(Cosmeticos::pastaSkin("absoluta"), QString("assets/art/skins/absoluta"));
  EXPECT_EQ(Cosmeticos::pastaSkin("propria"), QString("assets/art/skins/outra"));
  // Joined to the default folder this id would climb out of assets/art/skins, so there is no
  // folder, although the entry itself stays in the list.
  EXPECT_EQ(Cosmeticos::pastaSkin("../fuga"), std::nullopt);

  // With hue 0, the missing saturation and brightness must both default to 1 for the identity to
  // come out.
  esperarMatriz(Cosmeticos::cromas().buscar("sem_nada.liso")->matriz, identidade);
  // Brightness scales only the colour diagonal, entries 0, 6 and 12; alpha at 18 stays 1.
  esperarMatriz(Cosmeticos::cromas().buscar("sem_nada.escuro")->matriz,
                {0.5, 0, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0, 1, 0});
  EXPECT_EQ(Cosmeticos::cromas().buscar("sem_nada.infinito")->matiz, 0);  // not a number: default
  EXPECT_EQ(idsCosmeticos(Cosmeticos::cromasDe("sem_nada")).size(), 3);

  // The text "true" is not the boolean true, so the emote does not become free.
  EXPECT_FALSE(Cosmeticos::emotes().buscar("texto_true")->gratis);
  EXPECT_EQ(Cosmeticos::emotes().buscar("texto_true")->precoPrismas, 0);  // out of range: default
  EXPECT_TRUE(Cosmeticos::emotes().buscar("verdade")->gratis);
  // 45.9 is cut to 45, in the same way as the wheel limit.
  EXPECT_EQ(Cosmeticos::emotes().buscar("verdade")->precoPrismas, 45);

  // Skins the new document lacks: the built-in names still answer for the first eighteen only.
  EXPECT_EQ(Cosmeticos::nomeSkin("aegis_eclipse", "en"), "Eclipse Aegis");
  EXPECT_EQ(Cosmeticos::pastaSkin("aegis_eclipse"), QString("assets/art/skins/aegis_eclipse"));
  // This skin is in the built-in data too, but outside the names that still answer after a load,
  // so its id comes back instead.
  EXPECT_EQ(Cosmeticos::nomeSkin("korvash_abissal", "en"), "korvash_abissal");
  EXPECT_EQ(Cosmeticos::pastaSkin("korvash_abissal"), std::nullopt);
  EXPECT_TRUE(Cosmeticos::cromasDe("aegis_eclipse").empty());
}

// Two of the bodies carry a valid roda_max of 3 beside unusable skins: seeing 6 afterwards proves
// that nothing is applied from a refused document.
TEST_F(CosmeticosTest, DocumentoRuimMantemOsDadosEmVigor) {
  const struct {
    const char* nome;
    std::optional<QByteArray> corpo;  // none: missing from the bundle
  } casos[] = {
      {"skins não é lista", QByteArray(R"({"skins": {"a": 1}, "roda_max": 3})")},
      {"sem skins", QByteArray(R"({"roda_max": 3})")},
      {"não é JSON", QByteArray("{skins: [")},
      {"lista no topo", QByteArray(R"([{"skins": []}])")},
      {"ausente", std::nullopt},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // Needed for each case: a finished load returns at once, so without the reset only the first
    // body would be read.
    Cosmeticos::_redefinir();
    if (c.corpo) servir(*c.corpo);
    else
      Cosmeticos::lerAsset = [](QString chave) -> QCoro::Task<QByteArray> {
        throw ErroDeAsset(chave);
        // Never reached, but its presence makes the lambda a coroutine, so the exception is stored
        // in the task and surfaces when awaited, as with a real failed read.
        co_return QByteArray();
      };
    executar(Cosmeticos::carregar());
    // A failed load still counts as finished.
    EXPECT_TRUE(Cosmeticos::carregado());
    EXPECT_EQ(Cosmeticos::skins().size(), 25u);
    EXPECT_EQ(Cosmeticos::rodaMax(), 6);
  }
}

TEST_F(CosmeticosTest, CargasSimultaneasLeemUmaVezERecarregarLeDeNovo) {
  NotificadorBase liberar;
  Cosmeticos::lerAsset = [this, &liberar](QString) -> QCoro::Task<QByteArray> {
    ++leituras;
    // Holds the read open until the test emits the signal, which makes the overlap of the two
    // loads deterministic.
    co_await qCoro(&liberar, &NotificadorBase::mudou);
    co_return QByteArray(R"({"skins": [], "roda_max": 4})");
  };
  // A QCoro task runs at once up to its first suspension, so the read has already started when the
  // second call is made.
  auto primeira = Cosmeticos::carregar();
  auto segunda = Cosmeticos::carregar();
  EXPECT_EQ(leituras, 1);
  EXPECT_FALSE(Cosmeticos::carregado());
  // Must come after both calls: a signal is not remembered, so one emitted before the read waits
  // on it would be lost and the tasks would never end.
  emit liberar.mudou();
  executar(std::move(primeira));
  executar(std::move(segunda));
  EXPECT_EQ(leituras, 1);
  EXPECT_EQ(Cosmeticos::rodaMax(), 4);
  // An empty list is a valid document and clears the skins, unlike a missing or mistyped one,
  // which is refused.
  EXPECT_TRUE(Cosmeticos::skins().empty());

  executar(Cosmeticos::carregar());  // finished: returns at once
  EXPECT_EQ(leituras, 1);

  // A reload reads again; one asked while it runs drops the older read.
  servir(QByteArray(R"({"skins": [{"id": "nova"}], "roda_max": 5})"));
  executar(Cosmeticos::carregar({.recarregar = true}));
  EXPECT_EQ(leituras, 2);
  EXPECT_EQ(Cosmeticos::rodaMax(), 5);
  EXPECT_TRUE(Cosmeticos::skins().contem("nova"));
}

// The older read is still suspended when the reload runs to its end, so its result arrives last
// and must not overwrite the newer one.
TEST_F(CosmeticosTest, RecarregarDuranteUmaLeituraDescartaAAntiga) {
  NotificadorBase liberar;
  Cosmeticos::lerAsset = [&liberar](QString) -> QCoro::Task<QByteArray> {
    // The capture is used only before suspending: captures live in the lambda object, and the
    // servir call below replaces the one in lerAsset while this read still waits.
    co_await qCoro(&liberar, &NotificadorBase::mudou);
    co_return QByteArray(R"({"skins": [], "roda_max": 2})");
  };
  auto antiga = Cosmeticos::carregar();
  servir(QByteArray(R"({"skins": [], "roda_max": 7})"));
  executar(Cosmeticos::carregar({.recarregar = true}));
  EXPECT_EQ(Cosmeticos::rodaMax(), 7);
  emit liberar.mudou();  // the dropped read ends late
  // The older task must still complete, so its caller is not left waiting, but its value of 2 is
  // dropped.
  executar(std::move(antiga));
  EXPECT_EQ(Cosmeticos::rodaMax(), 7);
}

TEST_F(CosmeticosTest, MatrizDaCroma) {
  esperarMatriz(Cosmeticos::matriz(0, 1, 1), identidade);
  // Half a turn of hue: the first row of the hue matrix with c = −1, s = 0.
  const MatrizCroma meiaVolta = Cosmeticos::matriz(180, 1, 1);
  // The row comes to −0.574, 1.43 and 0.144, which add up to 1; that sum is what keeps greys
  // unchanged under a hue turn.
  EXPECT_NEAR(meiaVolta[0], 0.213 - 0.787, 1e-9);
  EXPECT_NEAR(meiaVolta[1], 0.715 + 0.715, 1e-9);
  EXPECT_NEAR(meiaVolta[2], 0.072 + 0.072, 1e-9);
  // Saturation 0 after any hue: every row the luminance weights times the hue matrix, so grey.
  const MatrizCroma cinza = Cosmeticos::matriz(90, 0, 1);
  // Rows start at 0, 5 and 10; equal coefficients in all three give equal red, green and blue.
  for (int j = 0; j < 3; ++j) {
    EXPECT_NEAR(cinza[static_cast<std::size_t>(j)], cinza[static_cast<std::size_t>(5 + j)], 1e-9);
    EXPECT_NEAR(cinza[static_cast<std::size_t>(j)], cinza[static_cast<std::size_t>(10 + j)], 1e-9);
  }
  // Alpha must not leak into a colour, no constant may be added, and colour must not leak into
  // alpha, whatever the three parameters.
  for (const MatrizCroma& m : {meiaVolta, cinza, Cosmeticos::matriz(-75, 1.08, 0.9)}) {
    EXPECT_EQ(m[3], 0);
    EXPECT_EQ(m[4], 0);
    EXPECT_EQ(m[15], 0);
    EXPECT_EQ(m[18], 1);  // alpha passes unchanged
    EXPECT_EQ(m[19], 0);
  }

  // Applied to art: brightness 0.5 halves each channel and keeps alpha; a grey stays grey under
  // a hue turn.
  QImage img(2, 1, QImage::Format_ARGB32);
  img.setPixel(0, 0, qRgba(200, 100, 50, 255));
  img.setPixel(1, 0, qRgba(120, 120, 120, 200));
  QImage escura = img;
  arte::aplicarMatriz(escura, Cosmeticos::matriz(0, 1, 0.5));
  // 200, 100 and 50 become 100, 50 and 25.
  EXPECT_EQ(escura.pixel(0, 0), qRgba(100, 50, 25, 255));
  QImage girada = img;
  arte::aplicarMatriz(girada, Cosmeticos::matriz(140, 1.08, 1));
  const QRgb g = girada.pixel(1, 0);
  // Hue and saturation rows each sum to 1, so at brightness 1 a grey of 120 maps to itself; the
  // margin of 1 allows for rounding to eight bits.
  EXPECT_NEAR(qRed(g), 120, 1);
  EXPECT_NEAR(qGreen(g), 120, 1);
  EXPECT_NEAR(qBlue(g), 120, 1);
  EXPECT_EQ(qAlpha(g), 200);
}

}  // namespace
