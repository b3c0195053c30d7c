// The studio vignette over a stepped frame ticker and a clock whose timers fire only when the
// test lets them: the begin rule, the capped frame steps, exit by tap and by the safety timer,
// the end signal on early teardown, no second vignette in a run, and the texts.
#include "src/casa/vinheta_da_casa.hpp"

#include "src/telas/abertura/intro/curvas.hpp"
#include "ui/kit/tema.hpp"

#include <QDir>

#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/relogio_seletivo.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"
#include "apoio/tempo_animacoes.hpp"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using apoio::RelogioSeletivo;

struct Vinheta : ::testing::Test {
  Vinheta() { VinhetaDaCasa::_reiniciar(); }
  ~Vinheta() override {
    delete camada;
    VinhetaDaCasa::_reiniciar();
  }
  void abrir(RelogioSeletivo& relogio) {
    conteudo = new QWidget;
    camada = VinhetaDaCasa::porCima(conteudo, relogio);
    camada->resize(1280, 720);
    vinheta = camada->findChild<VinhetaDaCasa*>();
    ASSERT_NE(vinheta, nullptr);
  }
  void pintar() {
    camada->show();
    apoio::girar(5ms);
    [[maybe_unused]] QPixmap p = camada->grab();
  }
  QWidget* camada = nullptr;
  QWidget* conteudo = nullptr;
  QPointer<VinhetaDaCasa> vinheta;
};

TEST_F(Vinheta, ComecoEsperaOPrimeiroQuadroMais300) {
  apoio::TempoAnimacoes tempo;
  RelogioSeletivo relogio({VinhetaDaCasa::aposPrimeiroQuadro});
  abrir(relogio);
  apoio::girar(20ms);
  // The logos are "ready" at once (none exists), but no frame was painted yet.
  EXPECT_TRUE(vinheta->comecou());
  EXPECT_FALSE(vinheta->andando());
  pintar();
  ASSERT_TRUE(apoio::esperarAte([&] { return vinheta->andando(); }));
  EXPECT_EQ(relogio.pedidas(VinhetaDaCasa::aposPrimeiroQuadro), 1);
}

TEST_F(Vinheta, LimiteDe1800SemQuadro) {
  apoio::TempoAnimacoes tempo;
  RelogioSeletivo relogio({VinhetaDaCasa::limitePrimeiroQuadro});
  abrir(relogio);
  ASSERT_TRUE(apoio::esperarAte([&] { return vinheta->andando(); }));
  EXPECT_FALSE(vinheta->saindo());
}

TEST_F(Vinheta, QuadrosDe200msAvancam50Cada) {
  apoio::TempoAnimacoes tempo;
  RelogioSeletivo relogio({VinhetaDaCasa::limitePrimeiroQuadro});
  abrir(relogio);
  ASSERT_TRUE(apoio::esperarAte([&] { return vinheta->andando(); }));
  tempo.avancar(0ms);
  const double antes = vinheta->progresso();
  for (int i = 0; i < 4; ++i) tempo.avancar(200ms);
  EXPECT_NEAR(vinheta->progresso() - antes, 4 * 50.0 / 3000.0, 1e-9);
  // At 16 ms frames the whole run takes its 3000 ms and then exits on its own.
  for (int i = 0; i < 200 && !vinheta->saindo(); ++i) tempo.avancar(16ms);
  EXPECT_TRUE(vinheta->saindo());
  EXPECT_DOUBLE_EQ(vinheta->progresso(), 1.0);
}

TEST_F(Vinheta, ToqueEscondeNaHoraEFimDepoisDe260) {
  apoio::TempoAnimacoes tempo;
  RelogioSeletivo relogio({VinhetaDaCasa::limitePrimeiroQuadro, VinhetaDaCasa::saida});
  abrir(relogio);
  pintar();
  bool acabou = false;
  [[maybe_unused]] auto espera = [](bool& a) -> QCoro::Task<> {
    co_await VinhetaDaCasa::fim();
    a = true;
  }(acabou);
  apoio::tocar(vinheta, QPoint(100, 100));
  EXPECT_TRUE(vinheta->saindo());
  EXPECT_FALSE(vinheta->isVisible());
  EXPECT_FALSE(acabou);
  EXPECT_EQ(relogio.pedidas(VinhetaDaCasa::saida), 1);
  ASSERT_TRUE(apoio::esperarAte([&] { return acabou; }));
  EXPECT_TRUE(VinhetaDaCasa::terminou());
  // The layer closed: the vignette is gone and the content is alone.
  ASSERT_TRUE(apoio::esperarAte([&] { return vinheta.isNull(); }));
}

TEST_F(Vinheta, TeclaDePularSaiComoOToqueEAsOutrasNao) {
  RelogioSeletivo relogio({VinhetaDaCasa::limitePrimeiroQuadro});
  abrir(relogio);
  pintar();
  QTest::keyClick(vinheta, Qt::Key_A);  // not a skip key
  EXPECT_FALSE(vinheta->saindo());
  QTest::keyClick(vinheta, Qt::Key_Escape);
  EXPECT_TRUE(vinheta->saindo());
  EXPECT_FALSE(vinheta->isVisible());
}

TEST_F(Vinheta, SegurancaDe7sComTicadorParado) {
  RelogioSeletivo relogio({VinhetaDaCasa::seguranca, VinhetaDaCasa::saida});
  abrir(relogio);
  pintar();
  ASSERT_TRUE(apoio::esperarAte([&] { return VinhetaDaCasa::fimCompleto(); }));
  EXPECT_EQ(relogio.pedidas(VinhetaDaCasa::saida), 1);
  EXPECT_EQ(relogio.pedidas(VinhetaDaCasa::seguranca), 1);
}

TEST_F(Vinheta, DestruidaAntesDoFimCompletaOFimEMaisNenhumaNaExecucao) {
  RelogioSeletivo relogio({});
  abrir(relogio);
  int completou = 0;
  QObject::connect(&VinhetaDaCasa::sinalFim(), &FimVinheta::completou, [&] { ++completou; });
  delete camada;
  camada = nullptr;
  EXPECT_EQ(completou, 1);
  EXPECT_TRUE(VinhetaDaCasa::fimCompleto());
  // A layer made again in the same run shows the content alone.
  camada = VinhetaDaCasa::porCima(new QWidget, relogio);
  EXPECT_EQ(camada->findChild<VinhetaDaCasa*>(), nullptr);
  apoio::executar(VinhetaDaCasa::fim(), 100ms);  // already complete
  QObject::disconnect(&VinhetaDaCasa::sinalFim(), nullptr, nullptr, nullptr);
  EXPECT_EQ(completou, 1);
}

TEST_F(Vinheta, SemAnimacoesSemParticulasEMarcasSemEscala) {
  RelogioSeletivo relogio({});
  {
    apoio::SemAnimacoes semMovimento;
    abrir(relogio);
    pintar();
    EXPECT_FALSE(vinheta->comParticulas());
    EXPECT_DOUBLE_EQ(vinheta::curvasMarca(0.1, true).escala, 1.0);
  }
  delete camada;
  VinhetaDaCasa::_reiniciar();
  abrir(relogio);
  pintar();
  EXPECT_TRUE(vinheta->comParticulas());
}

TEST(VinhetaTextos, LinguaEDicaDePular) {
  struct Caso {
    const char* aparelho;
    const char* app;
    const char* lingua;
    const char* pular;
  };
  // The app's language wins when the vignette has texts for it: the screens after it speak it.
  for (const Caso& c : {Caso{"es_ES", "pt_BR", "pt", "Toque para pular"}, Caso{"fr_FR", "fr", "fr", "Tap to skip"},
                        Caso{"pt_BR", "en", "en", "Tap to skip"}, Caso{"ja_JP", "", "ja", "タップでスキップ"},
                        Caso{"es_ES", "fr", "es", "Toca para saltar"}, Caso{"de_DE", "", "en", "Tap to skip"},
                        Caso{"C", "C", "en", "Tap to skip"}, Caso{"en_US", "ja", "ja", "タップでスキップ"}}) {
    const QString l = VinhetaDaCasa::_lingua(QString::fromUtf8(c.aparelho), QString::fromUtf8(c.app));
    EXPECT_EQ(l, QString::fromUtf8(c.lingua)) << c.aparelho;
    EXPECT_EQ(VinhetaDaCasa::_textoPular(l), QString::fromUtf8(c.pular)) << c.aparelho;
  }
  // The rights notice has no Japanese form; the credit does.
  EXPECT_EQ(VinhetaDaCasa::textoDireitos(QStringLiteral("ja")), VinhetaDaCasa::textoDireitos(QStringLiteral("en")));
  EXPECT_NE(VinhetaDaCasa::textoCredito(QStringLiteral("ja")), VinhetaDaCasa::textoCredito(QStringLiteral("en")));
  EXPECT_EQ(VinhetaDaCasa::variante(), "clara");
}

TEST(VinhetaDesenho, CaixaDoLogoCurvasEParticulas) {
  EXPECT_EQ(vinheta::caixaLogo({1280, 720}), QSizeF(0.32 * 1280, 0.56 * 0.32 * 1280));
  EXPECT_EQ(vinheta::caixaLogo({200, 720}).width(), 110);                // at least 110 wide
  const QSizeF baixa = vinheta::caixaLogo({1280, 300});                  // at most 0.36 H high
  EXPECT_DOUBLE_EQ(baixa.height(), 108);
  EXPECT_DOUBLE_EQ(baixa.width(), 108 / 0.56);
  EXPECT_DOUBLE_EQ(vinheta::caixaLogo({4000, 4000}).width(), 560);
  // A mark grows in over the first 26 %, holds, and fades out over the last 20 %.
  EXPECT_DOUBLE_EQ(vinheta::curvasMarca(0, false).opacidade, 0);
  EXPECT_DOUBLE_EQ(vinheta::curvasMarca(0.5, false).opacidade, 1);
  EXPECT_DOUBLE_EQ(vinheta::curvasMarca(0.5, false).escala, 1);
  EXPECT_NEAR(vinheta::curvasMarca(1, false).opacidade, 0, 1e-6);
  EXPECT_NEAR(vinheta::curvasMarca(1, false).escala, 1.04, 1e-6);
  EXPECT_DOUBLE_EQ(vinheta::curvasMarca(0.1, true).escala, 1);
  ASSERT_EQ(vinheta::particulas().size(), 38u);
  EXPECT_EQ(vinheta::particulas()[0].x0, curvas::Sorteio01(7).proximo());
  for (const auto& q : vinheta::particulas()) {
    EXPECT_GE(q.velocidade, 0.6);
    EXPECT_LT(q.raio, 3.8);
  }
}

QImage quadro(VinhetaDaCasa& v, double p) {
  // The progress is moved through the ticker in production; here the picture of a state.
  QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
  v.resize(1280, 720);
  v._definirProgresso(p);
  v.render(&img);
  return img;
}

TEST_F(Vinheta, QuadrosDasDuasMarcas) {
  tema::registrarFontes();
  RelogioSeletivo relogio({});
  abrir(relogio);
  const QImage primeira = quadro(*vinheta, 0.25);
  primeira.save(apoio::pastaTelas() + QStringLiteral("/vinheta_primeira_marca.png"));
  const QImage segunda = quadro(*vinheta, 0.75);
  segunda.save(apoio::pastaTelas() + QStringLiteral("/vinheta_segunda_marca.png"));
  // The brand name stands in for the missing logo: bright pixels in the middle, none at the corner.
  const auto claros = [](const QImage& img, QRect r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); y += 2)
      for (int x = r.left(); x <= r.right(); x += 2)
        if (qGray(img.pixel(x, y)) > 180) ++n;
    return n;
  };
  EXPECT_GT(claros(primeira, QRect(540, 330, 200, 60)), 10);
  EXPECT_GT(claros(segunda, QRect(490, 330, 300, 60)), 10);
  EXPECT_EQ(claros(primeira, QRect(0, 0, 100, 100)), 0);
  const QRgb canto = primeira.pixel(2, 2);
  EXPECT_LT(qGray(canto), 20);
}

}  // namespace
