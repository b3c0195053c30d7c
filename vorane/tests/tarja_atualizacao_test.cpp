// The update banner and the updates panel driven through the desktop updater's states over the
// fake server: what each state shows, the run-wide dismissals, the unknown download size, the
// release note of the language, the checks the panel starts, the manual-install question, and
// the pictures of each form.
#include "src/widgets/painel_atualizacoes.hpp"
#include "src/widgets/tarja_atualizacao.hpp"

#include "src/config.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/pacotes/sha256.hpp"
#include "src/servicos/atualizador.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/kit.hpp"
#include "apoio/plugins_falsos.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/servidor_falso.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::girar;
using namespace std::chrono_literals;

// These paths serve three uses that must agree: the answers registered on the fake server, the
// addresses given to the configuration and the manifest, and the request count in manifestos.
const QString caminhoManifestoTarjaAtualizacao = QStringLiteral("/vorane/download/update-windows.json");
const QString caminhoInstaladorTarjaAtualizacao = QStringLiteral("/download/vorane-setup.exe");

// Joins the real updater, a singleton, to a navigator whose home page holds one banner. Tests
// change what the server answers, run or start a check, turn the event loop and then read the
// banner or the panel on the top route.
class Tarja : public ::testing::Test {
public:
  Tarja() {
    // Without animations a short turn of the event loop is enough for a widget to reach its final
    // form.
    animacoes::definirDesligadas(true);
    // The dismissals are static and last for the whole run, so a banner closed in one test would
    // stay hidden in the next one offering 1.5.0.
    TarjaAtualizacao::_fechadas().clear();
    Config::sobrescrever(Config::Chave::servidor, servidor.origem());
    Config::sobrescrever(Config::Chave::manifesto, servidor.origem() + caminhoManifestoTarjaAtualizacao);
    // The installed 1.4.57 goes with the version codes used below: a manifest with 58 offers an
    // update, and one with 57 ends as up to date.
    a.configurar({.relogio = &relogio,
                  .versaoInstalada = [] { return QStringLiteral("1.4.57"); },
                  .pastaSuporte = [this] { return suporte.path(); },
                  .iniciarInstalador = [this](QString) -> QCoro::Task<bool> { co_return iniciar; }, .plataforma = QStringLiteral("windows")});
    publicar(58, "1.5.0");
    servidor.responder("GET", caminhoInstaladorTarjaAtualizacao, Resposta::texto(200, instalador, "application/octet-stream"));
    lingua("en");
    nav.resize(1280, 720);
    auto* l = new QVBoxLayout(inicio);
    l->setContentsMargins(20, 20, 20, 20);
    tarja = new TarjaAtualizacao;
    l->addWidget(tarja, 0, Qt::AlignTop | Qt::AlignHCenter);
    l->addStretch(1);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
  }
  ~Tarja() override {
    // The predicate matches no route, so whatever is open above the home page closes. The home
    // page stays, as tests go on opening panels from it after the same call.
    nav.fecharAte([](const Rota&) { return false; });
    girar(10ms);
    // The updater outlives the fixture, and its configuration points at the fixture's clock and
    // captures this. It is replaced before those members are destroyed.
    a.configurar({});
    Config::limparSobrescritas();
    TarjaAtualizacao::_fechadas().clear();
    animacoes::definirDesligadas(std::nullopt);
  }
  // Qt passes a widget's locale on to its children, so setting it on the navigator also reaches
  // the banner and the panels inside it.
  void lingua(const QString& l) { nav.setLocale(I18nCentral::localeDe(l)); }
  // The hash is taken from the same bytes the server sends, so a complete download verifies; a
  // test that changes instalador must publish again. The notes exist in Portuguese alone, which is
  // what lets a test see the note missing in English.
  void publicar(int codigo, const char* versao) {
    const Json m = {{"versionCode", codigo},
                    {"url", (servidor.origem() + caminhoInstaladorTarjaAtualizacao).toStdString()},
                    {"sha256", sha256::hexDe(instalador).toStdString()},
                    {"plataforma", "windows"},
                    {"versao", versao},
                    {"notas", {{"pt", "Novidades da versão"}}}};
    servidor.responder("GET", caminhoManifestoTarjaAtualizacao, Resposta::json(200, m));
  }
  void verificar() { apoio::executar(a.verificar(), 20s); }
  // Counts the manifest requests since the server was created, and so the checks that reached it.
  // An unchanged count proves that opening a panel started none.
  size_t manifestos() const { return servidor.pedidosPara("GET", caminhoManifestoTarjaAtualizacao).size(); }
  // A hidden banner gives an empty text, so a comparison fails cleanly without following a null
  // form.
  QString texto() const {
    auto* f = tarja->forma();
    return f ? f->params().texto : QString();
  }
  // Starts a check whose installer answers its headers without a length and then stalls.
  void baixandoSemTamanho() {
    servidor.responder("GET", caminhoInstaladorTarjaAtualizacao,
                       Resposta::texto(200, instalador, "application/octet-stream").semComprimento().parandoApos(0));
    // The check is started and not awaited, because it cannot finish while the installer is
    // stalled. It stays in the download stage until terminarDownload sees it fail.
    [[maybe_unused]] auto t = a.verificar();
    ASSERT_TRUE(esperarAte([&] { return a.etapa() == EtapaUpdate::baixando; })) << nomeDaEtapa(a.etapa()).toStdString() << " " << manifestos();
    girar(5ms);
  }
  // Lets the stalled download fail, then checks again with a complete installer.
  void terminarDownload() {
    // The failed attempt must be over before the new check begins. The complete installer is
    // registered after the error, so it serves the second attempt.
    ASSERT_TRUE(esperarAte([&] { return a.etapa() == EtapaUpdate::erro; }, 20s));
    servidor.responder("GET", caminhoInstaladorTarjaAtualizacao, Resposta::texto(200, instalador, "application/octet-stream"));
    verificar();
    ASSERT_EQ(a.etapa(), EtapaUpdate::pronto);
    girar(5ms);
  }

  // Members are destroyed in reverse order, so the navigator and its widgets go before the clock,
  // the temporary folder, the plugins and the server declared above it.
  apoio::ServidorFalso servidor{QString()};
  apoio::PluginsFalsos plugins;
  QTemporaryDir suporte;
  // Time runs twenty times faster for the updater: a wait of 60 s passes in 3 s, which keeps the
  // stalled download within the 20 s limits of the tests.
  apoio::RelogioAcelerado relogio{20};
  QByteArray instalador = QByteArray(50'000, 'v');
  // The installer callback reads this when it is called, so a test can make the system refuse
  // after the download is ready.
  bool iniciar = true;
  Atualizador& a = Atualizador::i();
  Navegador nav;
  QWidget* inicio = new QWidget;
  TarjaAtualizacao* tarja = nullptr;
};

TEST_F(Tarja, NadaAoConferirEBarraVaziaSemTamanho) {
  EXPECT_EQ(tarja->forma(), nullptr) << "inicial";
  baixandoSemTamanho();
  ASSERT_NE(tarja->forma(), nullptr);
  EXPECT_EQ(texto(), "Downloading version 1.5.0 in the background");
  ASSERT_NE(tarja->forma()->barra(), nullptr);
  // With no length in the headers there is no fraction to show, yet the bar exists and stands at
  // zero.
  EXPECT_EQ(tarja->forma()->barra()->valor(), 0.0);
  EXPECT_EQ(tarja->forma()->botaoFechar(), nullptr) << "a download cannot be dismissed";
  EXPECT_EQ(tarja->forma()->botaoAcao(), nullptr);
  // The panel opened during the download starts no second check and shows the download.
  const auto n = manifestos();
  [[maybe_unused]] auto p = atualizacoes::abrirAtualizacoes(inicio);
  girar(10ms);
  EXPECT_EQ(manifestos(), n);
  auto* painel = nav.topo()->findChild<PainelAtualizacoes*>();
  ASSERT_NE(painel, nullptr);
  EXPECT_EQ(painel->corpo()->objectName(), "atualizacoes-baixando");
  EXPECT_EQ(painel->corpo()->findChild<BarraProgresso*>()->valor(), 0.0);
  // The panel stays open through the failure and the second check, so the lines below prove that
  // it follows the updater without being opened again. The body is fetched anew because its name
  // changes with the stage.
  terminarDownload();
  EXPECT_EQ(painel->corpo()->objectName(), "atualizacoes-pronto");
  EXPECT_EQ(painel->corpo()->findChild<QWidget*>("atualizacoes-nota"), nullptr) << "no English note";
  EXPECT_EQ(texto(), "Version 1.5.0 downloaded — tap to install");
}

TEST_F(Tarja, EstadosSemTarjaPorEtapa) {
  // Checking shows nothing: the manifest is held.
  servidor.responder("GET", caminhoManifestoTarjaAtualizacao, Resposta::json(200, Json::object()).segura("m"));
  [[maybe_unused]] auto t = a.verificar();
  // Waits until the request is really at the server; only then is the updater sure to be between
  // asking and receiving.
  ASSERT_TRUE(servidor.esperarSegurados(1, "m"));
  EXPECT_EQ(a.etapa(), EtapaUpdate::conferindo);
  girar(5ms);
  EXPECT_EQ(tarja->forma(), nullptr);
  // Opened while the check is held, the panel shows the loading body and then follows that same
  // check to its error.
  [[maybe_unused]] auto p = atualizacoes::abrirAtualizacoes(inicio);
  girar(10ms);
  auto* painel = nav.topo()->findChild<PainelAtualizacoes*>();
  ASSERT_NE(painel, nullptr);
  EXPECT_EQ(painel->corpo()->objectName(), "atualizacoes-carregando");
  servidor.liberar("m", Resposta::json(500, Json::object()));
  ASSERT_TRUE(esperarAte([&] { return !a.ocupado(); }, 20s));
  girar(5ms);
  EXPECT_EQ(a.etapa(), EtapaUpdate::erro);
  EXPECT_EQ(painel->corpo()->objectName(), "atualizacoes-erro");
  // A failed check is told in the panel alone; the banner stays away.
  EXPECT_EQ(tarja->forma(), nullptr);
}

TEST_F(Tarja, PainelAbreVerificandoESemNovaChecagemQuandoPronto) {
  [[maybe_unused]] auto p = atualizacoes::abrirAtualizacoes(inicio);
  // Nothing here calls the check: opening the panel from the initial stage starts it, and it runs
  // through to a verified installer.
  ASSERT_TRUE(esperarAte([&] { return a.etapa() == EtapaUpdate::pronto; }, 20s));
  EXPECT_EQ(manifestos(), 1u);
  nav.fecharAte([](const Rota&) { return false; });
  girar(10ms);
  // The language changes before the second opening, so the panel is built in the one language that
  // has a note.
  lingua("pt");
  [[maybe_unused]] auto p2 = atualizacoes::abrirAtualizacoes(inicio);
  girar(20ms);
  EXPECT_EQ(manifestos(), 1u) << "ready: no new check";
  auto* painel = nav.topo()->findChild<PainelAtualizacoes*>();
  ASSERT_NE(painel, nullptr);
  auto* nota = painel->corpo()->findChild<TextoVorane*>("atualizacoes-nota");
  ASSERT_NE(nota, nullptr);
  EXPECT_EQ(nota->texto(), "Novidades da versão");
}

TEST_F(Tarja, FechadaFicaEscondidaAteOutraVersaoFicarPronta) {
  verificar();
  ASSERT_EQ(a.etapa(), EtapaUpdate::pronto);
  girar(5ms);
  ASSERT_NE(tarja->forma(), nullptr);
  // A second banner hides at once with the first.
  auto* outra = new TarjaAtualizacao(inicio);
  ASSERT_NE(outra->forma(), nullptr);
  apoio::tocar(tarja->forma()->botaoFechar());
  girar(5ms);
  EXPECT_EQ(tarja->forma(), nullptr);
  EXPECT_EQ(outra->forma(), nullptr);
  // The key joins the stage and the version. Checking 1.5.0 again gives the same key and stays
  // hidden, while 1.6.0 gives a new one and shows.
  EXPECT_TRUE(TarjaAtualizacao::_fechadas().contains("pronto:1.5.0"));
  // The same version again: still hidden.
  verificar();
  girar(5ms);
  EXPECT_EQ(tarja->forma(), nullptr);
  // A newer version reaching `pronto` has another key.
  publicar(59, "1.6.0");
  verificar();
  girar(5ms);
  ASSERT_NE(tarja->forma(), nullptr);
  EXPECT_EQ(texto(), "Version 1.6.0 downloaded — tap to install");
  // Deleting a child widget also takes it off its parent's list, so the home page will not delete
  // it a second time.
  delete outra;
}

TEST_F(Tarja, InstalacaoManualSoQuandoOSistemaRecusou) {
  verificar();
  girar(5ms);
  // The system refused to open a valid installer: the question, then the folder.
  iniciar = false;
  apoio::tocar(tarja->forma()->botaoAcao());
  // Two routes are the home page and the question opened above it.
  ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 2; }));
  BotaoVorane* abrir = nullptr;
  for (BotaoVorane* b : nav.topo()->findChildren<BotaoVorane*>())
    if (b->params().rotulo == "Open folder") abrir = b;
  ASSERT_NE(abrir, nullptr);
  bool temCaminho = false;
  // The path and the version must stand in one and the same text, so two separate labels would not
  // satisfy the check.
  for (TextoVorane* t : nav.topo()->findChildren<TextoVorane*>())
    if (t->texto().contains(*a.arquivo()) && t->texto().contains("Version 1.5.0")) temCaminho = true;
  EXPECT_TRUE(temCaminho);
  apoio::tocar(abrir);
  ASSERT_TRUE(esperarAte([&] { return !plugins.url->locais.isEmpty(); }));
  EXPECT_EQ(nav.rotas().size(), 1u);
  // A missing file: the updater forgets it, no question, the banner disappears.
  QFile::remove(*a.arquivo());
  // The system would still refuse here, but the missing file is noticed first: the stage turns to
  // error and the question does not open.
  apoio::tocar(tarja->forma()->botaoAcao());
  ASSERT_TRUE(esperarAte([&] { return a.etapa() == EtapaUpdate::erro; }));
  girar(20ms);
  EXPECT_EQ(nav.rotas().size(), 1u);
  EXPECT_EQ(tarja->forma(), nullptr);
}

TEST_F(Tarja, Imagens) {
  for (const char* l : {"pt", "en", "ja"}) {
    const QString lin = QString::fromLatin1(l);
    SCOPED_TRACE(l);
    lingua(lin);
    const auto reiniciar = [this] {
      // A verified installer of the last round would be used again without a download.
      QDir(suporte.filePath(QStringLiteral("atualizacoes"))).removeRecursively();
      // Configures the updater afresh for the round. The installer callback always accepts, as no
      // picture needs a refusal.
      a.configurar({.relogio = &relogio,
                    .versaoInstalada = [] { return QStringLiteral("1.4.57"); },
                    .pastaSuporte = [this] { return suporte.path(); },
                    .iniciarInstalador = [](QString) -> QCoro::Task<bool> { co_return true; }, .plataforma = QStringLiteral("windows")});
    };
    reiniciar();
    // The held answer freezes the checking stage long enough for its picture; releasing it with
    // code 57, the installed one, leads to the up-to-date picture.
    servidor.responder("GET", caminhoManifestoTarjaAtualizacao, Resposta::json(200, Json::object()).segura("m"));
    [[maybe_unused]] auto p = atualizacoes::abrirAtualizacoes(inicio);
    ASSERT_TRUE(servidor.esperarSegurados(1, "m"));
    girar(10ms);
    apoio::salvarTela(nav, QStringLiteral("atualizacoes"), QStringLiteral("painel_conferindo"), lin);
    servidor.liberar("m", Resposta::json(200, {{"versionCode", 57}}));
    ASSERT_TRUE(esperarAte([&] { return a.etapa() == EtapaUpdate::atualizado; }, 20s));
    girar(10ms);
    apoio::salvarTela(nav, QStringLiteral("atualizacoes"), QStringLiteral("painel_em_dia"), lin);
    nav.fecharAte([](const Rota&) { return false; });
    girar(10ms);
    publicar(58, "1.5.0");
    baixandoSemTamanho();
    const QImage baixando = apoio::salvarTela(nav, QStringLiteral("atualizacoes"), QStringLiteral("tarja_baixando"), lin);
    ASSERT_NE(tarja->forma(), nullptr);
    // A point 6 pixels inside the banner's left edge at half its height, in window coordinates. It
    // is compared with (2, 700), which lies in the 20-pixel margin of the page and shows plain
    // background.
    const QPoint centro = tarja->forma()->mapTo(&nav, QPoint(6, tarja->forma()->height() / 2));
    EXPECT_NE(baixando.pixelColor(centro), baixando.pixelColor(2, 700)) << "the banner is painted";
    [[maybe_unused]] auto p2 = atualizacoes::abrirAtualizacoes(inicio);
    girar(10ms);
    apoio::salvarTela(nav, QStringLiteral("atualizacoes"), QStringLiteral("painel_baixando"), lin);
    nav.fecharAte([](const Rota&) { return false; });
    terminarDownload();
    girar(10ms);
    // A one-line text sits on the banner's middle, level with its button.
    if (auto* texto = tarja->forma()->findChild<QWidget*>(QStringLiteral("tarja-texto")); texto && tarja->forma()->botaoAcao()) {
      // Both centres are mapped into the banner's coordinates before their heights are compared,
      // since the text and the button may have different parents. Two pixels of difference are
      // allowed for rounding.
      const int meio = texto->mapTo(tarja->forma(), texto->rect().center()).y();
      const QWidget* acao = tarja->forma()->botaoAcao();
      EXPECT_NEAR(meio, acao->mapTo(tarja->forma(), acao->rect().center()).y(), 2);
    }
    apoio::salvarTela(nav, QStringLiteral("atualizacoes"), QStringLiteral("tarja_pronta"), lin);
    [[maybe_unused]] auto p3 = atualizacoes::abrirAtualizacoes(inicio);
    girar(10ms);
    apoio::salvarTela(nav, QStringLiteral("atualizacoes"), QStringLiteral("painel_pronto"), lin);
    nav.fecharAte([](const Rota&) { return false; });
    girar(10ms);
    // The updater is ready at this point, and a panel opened then starts no check. The reset also
    // removes the verified installer, so the next opening asks the server and meets the 500.
    reiniciar();
    servidor.responder("GET", caminhoManifestoTarjaAtualizacao, Resposta::json(500, Json::object()));
    [[maybe_unused]] auto p4 = atualizacoes::abrirAtualizacoes(inicio);
    ASSERT_TRUE(esperarAte([&] { return a.etapa() == EtapaUpdate::erro; }, 20s));
    girar(10ms);
    apoio::salvarTela(nav, QStringLiteral("atualizacoes"), QStringLiteral("painel_erro"), lin);
    // Closes the panel so that the next language starts from the bare home page. The failing
    // manifest is replaced there by the held one.
    nav.fecharAte([](const Rota&) { return false; });
    girar(10ms);
  }
}

}  // namespace
