// The opening screen over the fake game server, with `Jogo::iniciar` held by the test where
// it matters: the scene counter and the tips, the scene cycle, the 6 s image-warming cap, the
// fallbacks without art, the version label, the intro ending before or after the start, a start
// that throws, and the no-connection panel.
#include "src/telas/abertura/abertura.hpp"

#include "src/arte/arte.hpp"
#include "src/casa/vinheta_da_casa.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/cofre.hpp"
#include "src/telas/abertura/intro/intro_vorane.hpp"
#include "src/telas/abertura/intro/logo_vorane.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/tema.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"
#include "apoio/tempo_animacoes.hpp"

#include "dados/herois.hpp"

#include <QTest>
#include <QBuffer>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <set>

namespace {

using apoio::esperarAte;
using apoio::executar;
using apoio::Resposta;
using namespace std::chrono_literals;

void vinhetaAcabou() {
  VinhetaDaCasa::_reiniciar();
  VinhetaDaCasa v({});
}

// Art that exists as downloaded files; the reader can hold one path for ever.
struct ArteDeTeste {
  explicit ArteDeTeste(std::set<QString> existentes, QString presa = {}) : _existentes(std::move(existentes)), _presa(std::move(presa)) {
    _baixado = Arte::baixado;
    _ler = ImagemArte::lerAsset;
    Arte::baixado = [this](const QString& c) { return _existentes.count(c) > 0; };
    ImagemArte::lerAsset = [this](QString c) -> QCoro::Task<QByteArray> {
      // The stuck picture answers only when this fake goes, so no read outlives the test.
      if (c == _presa) co_await qCoro(_solta.get(), &NotificadorBase::mudou);
      QImage img(32, 18, QImage::Format_ARGB32);
      img.fill(QColor(40, 70, 120));
      QByteArray bytes;
      QBuffer buf(&bytes);
      buf.open(QIODevice::WriteOnly);
      img.save(&buf, "PNG");
      co_return bytes;
    };
    ImagemArte::esquecerImagens();
  }
  ~ArteDeTeste() {
    _solta->definir(1);
    QTest::qWait(20);
    Arte::baixado = _baixado;
    ImagemArte::lerAsset = _ler;
    ImagemArte::esquecerImagens();
  }
  std::set<QString> _existentes;
  QString _presa;
  std::function<bool(const QString&)> _baixado;
  std::function<QCoro::Task<QByteArray>(QString)> _ler;
  std::shared_ptr<Notificador<int>> _solta = std::make_shared<Notificador<int>>(0);
};

struct AberturaTeste : ::testing::Test {
  AberturaTeste() {
    tema::registrarFontes();
    vinhetaAcabou();
  }
  ~AberturaTeste() override {
    tela.reset();
    // A start still waiting for its held "/estado" finishes while the app state is alive.
    if (amb.servidor.liberarTodos() > 0) esperarAte([&] { return !amb.jogo.carregando; });
  }
  // A stored session whose /estado the test holds: `Jogo::iniciar` waits for it.
  void segurarInicio() {
    executar(amb.cofre.gravar(QStringLiteral("vq_token"), QStringLiteral("tk")));
    amb.servidor.responder("GET", "/estado", Resposta::json(200, {{"perfil", {{"id", "j1"}}}}).segura("estado"));
  }
  Abertura& abrir(bool intro = true) {
    tela = std::make_unique<Abertura>(amb.jogo, intro);
    tela->resize(1280, 720);
    return *tela;
  }
  apoio::AmbienteJogo amb;
  std::unique_ptr<Abertura> tela;
};

TEST_F(AberturaTeste, PrimeiraExecucaoGuarda0EDepoisContinua) {
  apoio::SemAnimacoes semMovimento;
  segurarInicio();
  abrir();
  EXPECT_EQ(amb.preferencias.inteiro(QString::fromLatin1(abertura::chaveCena)), 0);
  EXPECT_EQ(tela->indiceCena(), 0);
  EXPECT_EQ(abertura::chaveDica(tela->indiceDica()), "dica_1");
  EXPECT_EQ(tela->passo(), "carregando_arte");
  EXPECT_TRUE(amb.jogo.introAtiva);
  tela.reset();
  abrir();
  EXPECT_EQ(amb.preferencias.inteiro(QString::fromLatin1(abertura::chaveCena)), 1);
  EXPECT_EQ(tela->textoDica(), Textos(QStringLiteral("pt")).t(QStringLiteral("dica_2")));
}

TEST_F(AberturaTeste, ContadorGuardado13DaDica2EAsDicasDaoAVolta) {
  apoio::SemAnimacoes semMovimento;
  segurarInicio();
  amb.preferencias.gravarInteiro(QString::fromLatin1(abertura::chaveCena), 13);
  abrir();
  EXPECT_EQ(abertura::chaveDica(tela->indiceDica()), "dica_3");  // 13 + 1 = 14 → "dica_3"
  tela.reset();
  amb.preferencias.gravarInteiro(QString::fromLatin1(abertura::chaveCena), 12);
  abrir();
  EXPECT_EQ(abertura::chaveDica(tela->indiceDica()), "dica_2");  // the launch that reads 13
  tela.reset();
  amb.preferencias.gravarInteiro(QString::fromLatin1(abertura::chaveCena), 10);
  abrir();
  EXPECT_EQ(abertura::chaveDica(tela->indiceDica()), "dica_12");
  // Every 4 s (4 ms on the app state's fast clock) the next tip, "dica_12" → "dica_1".
  ASSERT_TRUE(esperarAte([&] { return tela->indiceDica() == 12; }));
  EXPECT_EQ(abertura::chaveDica(tela->indiceDica()), "dica_1");
  // A damaged counter is a failure of the store: the time-based scene stays, tips from 1.
  tela.reset();
  amb.preferencias.gravar(QString::fromLatin1(abertura::chaveCena), QStringLiteral("abc"));
  abrir();
  EXPECT_EQ(amb.preferencias.texto(QString::fromLatin1(abertura::chaveCena)), "abc");
  EXPECT_NE(tela->indiceCena(), 0);
}

TEST_F(AberturaTeste, CincoCandidatosEmCincoExecucoes) {
  apoio::SemAnimacoes semMovimento;
  segurarInicio();
  const QString carregamento = QStringLiteral("assets/art/telas/carregamento.webp");
  const QString lobby = QStringLiteral("assets/art/telas/lobby.webp");
  const auto splash = [](const char* h) { return QStringLiteral("assets/art/herois/%1/splash.webp").arg(QLatin1String(h)); };
  const QString h1 = QString::fromUtf8(herois::tabelaHerois[0].id.data(), herois::tabelaHerois[0].id.size());
  const QString h2 = QString::fromUtf8(herois::tabelaHerois[7].id.data(), herois::tabelaHerois[7].id.size());
  const QString h3 = QString::fromUtf8(herois::tabelaHerois[20].id.data(), herois::tabelaHerois[20].id.size());
  ArteDeTeste arte({carregamento, lobby, splash(h1.toLatin1()), splash(h2.toLatin1()), splash(h3.toLatin1())});
  ASSERT_EQ(abertura::candidatos().size(), 5u);
  std::vector<QString> vistas;
  for (int i = 0; i < 5; ++i) {
    abrir();
    vistas.push_back(tela->cenaAtual().arte);
    if (i >= 2) {
      // A hero scene: its name in upper case in the hero's colour, and its title.
      EXPECT_TRUE(tela->rotuloHeroi()->isVisibleTo(tela.get()));
      EXPECT_EQ(tela->rotuloHeroi()->estilo().cor, Arte::corHeroi(*tela->cenaAtual().heroi));
    } else {
      EXPECT_FALSE(tela->rotuloHeroi()->isVisibleTo(tela.get()));
    }
    if (i == 2) {
      EXPECT_EQ(tela->rotuloHeroi()->texto(), QString::fromUtf8(herois::tabelaHerois[0].nome.pt.data(), herois::tabelaHerois[0].nome.pt.size()).toUpper());
      // The picture is of the scene itself, once the intro over it is skipped.
      ASSERT_NE(tela->introVorane(), nullptr);
      apoio::tocar(tela->introVorane());
      ASSERT_TRUE(esperarAte([&] { return tela->introVorane() == nullptr; }));
      apoio::salvarTela(*tela, "abertura", "cena_heroi", "pt");
    }
    EXPECT_EQ(tela->fundo()->params().arte, vistas.back());
    tela.reset();
  }
  EXPECT_EQ(vistas, (std::vector<QString>{carregamento, lobby, splash(h1.toLatin1()), splash(h2.toLatin1()), splash(h3.toLatin1())}));
}

TEST_F(AberturaTeste, SemArteNenhumaFundoDeCarregamentoESemRotulo) {
  apoio::SemAnimacoes semMovimento;
  segurarInicio();
  ArteDeTeste arte({});
  abrir();
  EXPECT_TRUE(abertura::candidatos().empty());
  EXPECT_EQ(tela->cenaAtual().arte, Arte::fundoCarregamento());
  EXPECT_EQ(tela->fundo()->params().arte, Arte::fundoCarregamento());
  EXPECT_FALSE(tela->cenaAtual().heroi);
  EXPECT_FALSE(tela->rotuloHeroi()->isVisibleTo(tela.get()));
}

TEST_F(AberturaTeste, AquecimentoPresoPassaAConectandoEm6s) {
  apoio::SemAnimacoes semMovimento;
  segurarInicio();
  const QString lobby = QStringLiteral("assets/art/telas/lobby.webp");
  ArteDeTeste arte({lobby}, lobby);
  abrir();
  ASSERT_TRUE(esperarAte([&] { return tela->passo() == QLatin1String("carregando_imagens"); }));
  EXPECT_DOUBLE_EQ(tela->progresso(), 0.25);
  // 6 s on the 1000× clock.
  ASSERT_TRUE(esperarAte([&] { return tela->passo() == QLatin1String("conectando"); }));
  EXPECT_DOUBLE_EQ(tela->progresso(), 0.55);
  EXPECT_EQ(tela->textoPercentual(), "55%");
  EXPECT_TRUE(amb.jogo.carregando);
}

TEST_F(AberturaTeste, VersaoSoQuandoConhecida) {
  apoio::SemAnimacoes semMovimento;
  segurarInicio();
  amb.api.appVersao.clear();
  abrir();
  EXPECT_FALSE(tela->rotuloVersao()->isVisibleTo(tela.get()));
  tela.reset();
  amb.api.appVersao = QStringLiteral("1.4.2");
  abrir();
  EXPECT_TRUE(tela->rotuloVersao()->isVisibleTo(tela.get()));
  EXPECT_EQ(tela->rotuloVersao()->texto(), "v1.4.2");
}

TEST_F(AberturaTeste, IntroAcabaAntesDoInicio) {
  apoio::SemAnimacoes semMovimento;
  segurarInicio();
  int mudancas = 0;
  QObject::connect(&amb.jogo, &Jogo::mudou, [&] { ++mudancas; });
  abrir();
  // Reduced motion: the intro ends after its next frame; the progress stays on screen.
  ASSERT_TRUE(esperarAte([&] { return !tela->intro(); }));
  EXPECT_FALSE(amb.jogo.introAtiva);
  EXPECT_EQ(tela->introVorane(), nullptr);
  EXPECT_TRUE(amb.jogo.carregando);
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "estado"));
  EXPECT_EQ(tela->passo(), "conectando");
  amb.servidor.liberar("estado");
  ASSERT_TRUE(esperarAte([&] { return tela->passo() == QLatin1String("pronto"); }));
  EXPECT_DOUBLE_EQ(tela->progresso(), 1.0);
  EXPECT_FALSE(amb.jogo.carregando);
  EXPECT_GE(mudancas, 2);
}

TEST_F(AberturaTeste, InicioAcabaAntesEOToqueNaIntroLibera) {
  apoio::TempoAnimacoes tempo;  // the intro runs only when the test moves time
  abrir();
  ASSERT_TRUE(esperarAte([&] { return tela->passo() == QLatin1String("pronto"); }));
  EXPECT_FALSE(amb.jogo.carregando);
  EXPECT_TRUE(amb.jogo.introAtiva);
  ASSERT_NE(tela->introVorane(), nullptr);
  apoio::tocar(tela->introVorane());
  EXPECT_FALSE(amb.jogo.introAtiva);
  EXPECT_FALSE(tela->intro());
}

// At the first start the app state's language is the built-in default until the start reads the
// device's: the intro and the logo take the device's as soon as it is read, while the rest of
// the start still waits for the server, so the title reads one way throughout.
TEST_F(AberturaTeste, TituloNaLinguaDoAparelhoDesdeOInicioDaPartida) {
  apoio::TempoAnimacoes tempo;
  for (const auto& [local, lingua] : {std::pair{QLocale(QLocale::English, QLocale::UnitedStates), "en"},
                                      std::pair{QLocale(QLocale::Japanese, QLocale::Japan), "ja"},
                                      std::pair{QLocale(QLocale::Portuguese, QLocale::Brazil), "pt"}}) {
    apoio::AmbienteJogo outro;
    outro.jogo.i18n.localAparelho = [l = local] { return l; };
    executar(outro.cofre.gravar(QStringLiteral("vq_token"), QStringLiteral("tk")));
    outro.servidor.responder("GET", "/estado", Resposta::json(200, {{"perfil", {{"id", "j1"}}}}).segura("estado"));
    auto aberta = std::make_unique<Abertura>(outro.jogo, true);
    aberta->resize(1280, 720);
    ASSERT_TRUE(outro.servidor.esperarSegurados(1, "estado")) << lingua;
    ASSERT_NE(aberta->introVorane(), nullptr);
    EXPECT_EQ(aberta->introVorane()->lingua(), QLatin1String(lingua));
    EXPECT_EQ(aberta->introVorane()->accessibleName(), Textos(QString::fromLatin1(lingua)).t(QStringLiteral("pular_abertura")));
    EXPECT_EQ(aberta->logo()->lingua(), QLatin1String(lingua));
    EXPECT_EQ(aberta->textoPasso(), Textos(QString::fromLatin1(lingua)).t(QStringLiteral("conectando")));
    outro.servidor.liberarTodos();
    ASSERT_TRUE(esperarAte([&] { return aberta->passo() == QLatin1String("pronto"); }));
    EXPECT_EQ(aberta->introVorane()->lingua(), QLatin1String(lingua));
    aberta.reset();
  }
}

// A store that fails in a way no step of the start expects.
class CofreQuebrado final : public CofreMemoria {
public:
  QCoro::Task<std::optional<QString>> ler(QString) override {
    throw std::runtime_error("cofre quebrado");
    co_return std::nullopt;
  }
};

TEST(AberturaFalha, InicioQueLancaAindaChegaAPronto) {
  apoio::SemAnimacoes semMovimento;
  vinhetaAcabou();
  PreferenciasMemoria preferencias;
  CofreQuebrado cofre;
  Api api(preferencias, cofre);
  apoio::RelogioAcelerado relogio(1000);
  Jogo jogo(nullptr, api, preferencias, relogio);
  jogo.i18n.servico.clear();
  Abertura tela(jogo, true);
  ASSERT_TRUE(esperarAte([&] { return tela.passo() == QLatin1String("pronto"); }));
  EXPECT_FALSE(jogo.carregando);
  ASSERT_TRUE(esperarAte([&] { return !jogo.introAtiva; }));
}

TEST_F(AberturaTeste, FigurasDeCadaPassoEmTresLinguas) {
  apoio::SemAnimacoes semMovimento;
  segurarInicio();
  amb.api.appVersao = QStringLiteral("1.4.2");
  const std::pair<const char*, double> passos[]{{"carregando_arte", 0}, {"carregando_imagens", 0.25}, {"conectando", 0.55}, {"pronto", 1.0}};
  for (const char* lingua : {"pt", "en", "ja"}) {
    amb.jogo.lingua = QString::fromLatin1(lingua);
    abrir(false);
    for (const auto& [passo, progresso] : passos) {
      tela->_definirPasso(QString::fromLatin1(passo), progresso);
      EXPECT_EQ(tela->textoPasso(), Textos(amb.jogo.lingua).t(QString::fromLatin1(passo)));
      const QImage img = apoio::salvarTela(*tela, "abertura", QString::fromLatin1(passo), amb.jogo.lingua);
      // The bar's filled part, in the accent colour, reaches the progress.
      const QRect barra(tela->barra()->mapTo(tela.get(), QPoint(0, 0)), tela->barra()->size());
      const int x = barra.left() + static_cast<int>(barra.width() * progresso) - 8;
      if (progresso > 0) { EXPECT_GT(img.pixelColor(x, barra.center().y()).green(), 150) << passo; }
    }
    tela.reset();
  }
}

TEST(SemRede, OcupadoMostraOGiroERecusaOutraTentativa) {
  tema::registrarFontes();
  int tentativas = 0, comoJogar = 0;
  auto painel = std::make_unique<TelaSemRede>([&] { ++tentativas; }, [&] { ++comoJogar; });
  painel->resize(520, 260);
  painel->show();
  EXPECT_EQ(painel->tentar()->textoRotulo(), Textos(QStringLiteral("en")).t(QStringLiteral("tentar_de_novo")).toUpper());
  apoio::salvarTela(*painel, "sem_rede", "livre", "en");
  apoio::tocar(painel->tentar());
  EXPECT_EQ(tentativas, 1);
  painel->definirOcupado(true);
  EXPECT_TRUE(painel->tentar()->params().carregando);
  apoio::salvarTela(*painel, "sem_rede", "ocupado", "en");
  apoio::tocar(painel->tentar());
  EXPECT_EQ(tentativas, 1);
  apoio::tocar(painel->comoJogar());
  EXPECT_EQ(comoJogar, 1);
  painel->definirOcupado(false);
  apoio::tocar(painel->tentar());
  EXPECT_EQ(tentativas, 2);
}

}  // namespace
