// The intro over a stepped animation clock: the reward sound once, one end callback, the tap
// covered by the vignette, the reduced-motion path, the scene's art and comet angle, the logo
// art and its painted fallback, and the frames as pictures.
#include "src/telas/abertura/intro/intro_vorane.hpp"

#include "src/arte/arte.hpp"
#include "src/casa/vinheta_da_casa.hpp"
#include "src/l10n/textos.hpp"
#include "src/telas/abertura/intro/curvas.hpp"
#include "src/telas/abertura/intro/logo_vorane.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/tema.hpp"

#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/relogio_seletivo.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"
#include "apoio/tempo_animacoes.hpp"

#include <QBuffer>
#include <QDir>
#include <QSet>

#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The vignette of this run has ended (a vignette torn down completes the end signal).
void vinhetaAcabouIntro() {
  VinhetaDaCasa::_reiniciar();
  VinhetaDaCasa v({});
}

int recompensas(const apoio::OuvidoSom& som) {
  return static_cast<int>(som.eventos().count(QStringLiteral("som:j7_recompensa.ogg")));
}

// Art that "exists" (as downloaded files) and reads as a flat picture of its colour.
struct ArteFalsaIntro {
  explicit ArteFalsaIntro(std::map<QString, QColor> cores) : _cores(std::move(cores)) {
    _baixado = Arte::baixado;
    _ler = ImagemArte::lerAsset;
    Arte::baixado = [this](const QString& c) { return _cores.count(c) > 0; };
    ImagemArte::lerAsset = [this](QString c) -> QCoro::Task<QByteArray> {
      QImage img(64, 36, QImage::Format_ARGB32);
      img.fill(_cores.count(c) ? _cores.at(c) : QColor(Qt::black));
      QByteArray bytes;
      QBuffer buf(&bytes);
      buf.open(QIODevice::WriteOnly);
      img.save(&buf, "PNG");
      co_return bytes;
    };
    ImagemArte::esquecerImagens();
  }
  ~ArteFalsaIntro() {
    Arte::baixado = _baixado;
    ImagemArte::lerAsset = _ler;
    ImagemArte::esquecerImagens();
  }
  std::map<QString, QColor> _cores;
  std::function<bool(const QString&)> _baixado;
  std::function<QCoro::Task<QByteArray>(QString)> _ler;
};

TEST(Intro, SomDaRecompensaUmaVezTambemQuandoSaltaPara1) {
  vinhetaAcabouIntro();
  apoio::OuvidoSom som;
  apoio::TempoAnimacoes tempo;
  int fins = 0;
  IntroVorane intro([&] { ++fins; }, 3400, 0);
  intro.resize(640, 360);
  tempo.avancar(0ms);
  ASSERT_TRUE(intro.rodando());
  tempo.avancar(1200ms);  // v ≈ 0.353
  EXPECT_EQ(recompensas(som), 0);
  tempo.avancar(40ms);  // past 0.36
  EXPECT_EQ(recompensas(som), 1);
  tempo.avancar(1000ms);
  intro.definirProgresso(1.0);
  EXPECT_EQ(recompensas(som), 1);

  IntroVorane salto([] {}, 3400, 0);
  salto.definirProgresso(1.0);
  salto.definirProgresso(1.0);
  EXPECT_EQ(recompensas(som), 2);
}

TEST(Intro, UmSoFimParaToqueEConclusaoNoMesmoQuadro) {
  vinhetaAcabouIntro();
  apoio::TempoAnimacoes tempo;
  int fins = 0;
  IntroVorane intro([&] { ++fins; }, 3400, 1);
  intro.resize(640, 360);
  tempo.avancar(0ms);
  tempo.avancar(3399ms);
  apoio::tocar(&intro);
  tempo.avancar(10ms);  // the controller completes in the same frame
  EXPECT_EQ(fins, 1);
  EXPECT_TRUE(intro.terminou());
  // Completion first, tap after: still one.
  int fins2 = 0;
  IntroVorane outra([&] { ++fins2; }, 3400, 1);
  outra.resize(640, 360);
  tempo.avancar(0ms);
  tempo.avancar(3500ms);
  apoio::tocar(&outra);
  EXPECT_EQ(fins2, 1);
  // The keyboard skips the running intro: Space, Enter or Escape, once.
  for (Qt::Key k : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape}) {
    int fins3 = 0;
    IntroVorane porTecla([&] { ++fins3; }, 3400, 1);
    porTecla.resize(640, 360);
    tempo.avancar(0ms);
    tempo.avancar(500ms);
    QTest::keyClick(&porTecla, k);
    QTest::keyClick(&porTecla, k);
    EXPECT_EQ(fins3, 1) << k;
  }
}

TEST(Intro, ToqueDuranteAVinhetaNaoPulaAIntro) {
  VinhetaDaCasa::_reiniciar();
  apoio::TempoAnimacoes tempo;
  apoio::RelogioSeletivo relogio({});  // the vignette's exit is held
  int fins = 0;
  auto* intro = new IntroVorane([&] { ++fins; }, 3400, 0);
  std::unique_ptr<QWidget> camada(VinhetaDaCasa::porCima(intro, relogio));
  camada->resize(640, 360);
  camada->show();
  apoio::tocar(camada.get(), QPoint(320, 180));
  QTest::keyClick(intro, Qt::Key_Space);  // nor a key while it waits for the vignette
  apoio::girar(5ms);
  EXPECT_EQ(fins, 0);
  EXPECT_FALSE(intro->rodando());
  EXPECT_DOUBLE_EQ(intro->progresso(), 0);
  camada.reset();  // the vignette torn down: the end signal completes
  VinhetaDaCasa::_reiniciar();
}

TEST(Intro, SemAnimacoesUltimoQuadroSomEFimDepoisDoQuadro) {
  vinhetaAcabouIntro();
  apoio::SemAnimacoes semMovimento;
  apoio::OuvidoSom som;
  int fins = 0;
  IntroVorane intro([&] { ++fins; }, 3400, 2);
  intro.resize(1280, 720);
  ASSERT_TRUE(apoio::esperarAte([&] { return fins == 1; }));
  EXPECT_DOUBLE_EQ(intro.progresso(), 1.0);
  EXPECT_EQ(recompensas(som), 1);
  EXPECT_FALSE(intro.rodando());
  // The last frame is the end fade: near-black everywhere.
  const QImage q = apoio::salvarTela(intro, "intro", "sem_animacoes");
  EXPECT_EQ(q.pixelColor(640, 360).rgb(), QColor::fromRgba(tema::cores::quasePreto).rgb());
}

TEST(Intro, RemovidaAntesDoFimDaVinhetaNaoFazNada) {
  VinhetaDaCasa::_reiniciar();
  int fins = 0;
  auto* intro = new IntroVorane([&] { ++fins; }, 3400, 0);
  delete intro;
  { VinhetaDaCasa v({}); }
  apoio::girar(5ms);
  EXPECT_EQ(fins, 0);
}

TEST(Intro, CenaDaArteEAnguloDosCometas) {
  const QString chave = QStringLiteral("assets/art/telas/key_art.webp");
  const QString carregamento = QStringLiteral("assets/art/telas/carregamento.webp");
  const QString lobby = QStringLiteral("assets/art/telas/lobby.webp");
  ArteFalsaIntro arte({{chave, Qt::red}, {carregamento, Qt::green}, {lobby, Qt::blue}});
  struct Caso {
    int cena;
    QString caminho;
    double angulo;
  };
  for (const Caso& c : {Caso{0, chave, -30}, Caso{1, carregamento, 0}, Caso{2, lobby, 30}, Caso{-1, lobby, 30}, Caso{4, carregamento, 0}}) {
    EXPECT_EQ(intro::fundoIntro(c.cena), c.caminho) << c.cena;
    EXPECT_EQ(intro::anguloCometas(c.cena), c.angulo) << c.cena;
  }
  // Without the key art, scene 0 takes the loading background.
  ArteFalsaIntro semChave({{carregamento, Qt::green}});
  EXPECT_EQ(intro::fundoIntro(0), carregamento);
}

TEST(Intro, FagulhasFeitasUmaVez) {
  const auto& f = intro::fagulhas();
  ASSERT_EQ(f.size(), 70u);
  EXPECT_EQ(&f, &intro::fagulhas());
  curvas::Sorteio01 s(3 * 7919);
  EXPECT_DOUBLE_EQ(f[3].angulo, 2 * M_PI * s.proximo());
  for (const auto& x : f) {
    EXPECT_GE(x.distancia, 0.35);
    EXPECT_LT(x.distancia, 1.25);
    EXPECT_GE(x.raio, 1);
    EXPECT_LT(x.raio, 3.2);
  }
}

TEST(Intro, QuadrosComoFiguras) {
  tema::registrarFontes();
  vinhetaAcabouIntro();
  const QString carregamento = QStringLiteral("assets/art/telas/carregamento.webp");
  ArteFalsaIntro arte({{carregamento, QColor(0x30, 0x50, 0x90)}});
  ASSERT_TRUE(apoio::executar(ImagemArte::precarregar(carregamento)));
  IntroVorane intro([] {}, 3400, 1);
  intro.resize(1280, 720);
  QImage quadros[4];
  const double vs[4] = {0.2, 0.36, 0.55, 0.72};
  for (int i = 0; i < 4; ++i) {
    intro.definirProgresso(vs[i]);
    quadros[i] = apoio::salvarTela(intro, "intro", QStringLiteral("v%1").arg(static_cast<int>(vs[i] * 100), 3, 10, QLatin1Char('0')));
  }
  // 0.2: dark veil, a comet head on its way (bright pixels somewhere off the centre).
  EXPECT_LT(qGray(quadros[0].pixel(5, 5)), 20);
  // 0.36: the impact flash whitens the whole frame.
  EXPECT_GT(qGray(quadros[1].pixel(5, 5)), 100);
  // 0.72: the art shows through the veil at the corner, the logo's title in the middle.
  const QColor canto = quadros[3].pixelColor(5, 5);
  EXPECT_GT(canto.blue(), canto.red());
  EXPECT_GT(canto.blue(), 30);
  int claros = 0;
  for (int x = 400; x < 880; x += 3)
    if (qGray(quadros[3].pixel(x, 340)) > 160) ++claros;
  EXPECT_GT(claros, 5);
  // The painter repaints only when v changed.
  const int antes = intro.pinturas();
  intro.definirProgresso(0.72);
  apoio::girar(5ms);
  EXPECT_EQ(intro.pinturas(), antes);
}

TEST(Logo, ArteDaLinguaOuTituloPintado) {
  tema::registrarFontes();
  {
    LogoVorane logo(120, QStringLiteral("pt"));
    logo.resize(560, 160);
    EXPECT_TRUE(logo.pintado());
    EXPECT_EQ(logo.nomeAcessivel(), Textos(QStringLiteral("pt")).t(QStringLiteral("nome_jogo")));
    const QImage img = apoio::salvarTela(logo, "logo", "pintado", "pt");
    // The gradient: teal at the left of the title, magenta at the right, gold subtitle below.
    int teal = 0, magenta = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QColor c = img.pixelColor(x, y);
        if (c.green() > 180 && c.red() < 120) ++teal;
        if (c.red() > 200 && c.green() < 140 && c.blue() > 110) ++magenta;
      }
    EXPECT_GT(teal, 50);
    EXPECT_GT(magenta, 50);
  }
  {
    const QString ja = QStringLiteral("assets/art/telas/logo_vorane_ja.png");
    ArteFalsaIntro arte({{ja, QColor(200, 30, 30)}});
    EXPECT_EQ(Arte::logoDe(QStringLiteral("ja")), ja);
    ASSERT_TRUE(apoio::executar(ImagemArte::precarregar(ja)));
    LogoVorane logo(120, QStringLiteral("ja"));
    logo.resize(560, 160);
    EXPECT_FALSE(logo.pintado());
    const QImage img = apoio::salvarTela(logo, "logo", "arte", "ja");
    EXPECT_EQ(img.pixelColor(280, 80).rgb(), QColor(200, 30, 30).rgb());
  }
}

}  // namespace
