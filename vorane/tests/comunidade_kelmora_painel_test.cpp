// The community link panel with the fake URL launcher and a fake community list server: a given
// invite opens without a lookup, a looked-up invite opens and closes the panel, lookup failures,
// refused and silent launches show their texts and "try again", a blocked minor reads the policy
// but cannot continue, a block or a close during the lookup stops quietly, and the game API is
// never asked; with pictures of the panel's states in three languages.
#include "src/widgets/comunidade_kelmora.hpp"

#include "src/config.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/notificador.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/plataforma/url.hpp"
#include "src/servicos/comunidade_kelmora.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/plugins_falsos.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/servidor_falso.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <qcoro/qcorosignal.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::girar;
using namespace std::chrono_literals;

QString convite(const char* codigo = "Vorane_Oficial") {
  return QStringLiteral("https://") + ComunidadeKelmora::hostConvite() + QStringLiteral("/i/") + QString::fromLatin1(codigo);
}

Json listaComunidadeKelmoraPainel(const QString& url) {
  return {{"schema_version", 1}, {"servers", {{"vorane", {{"invite_url", url.toStdString()}}}}}};
}

// A launcher that answers only when the test says so (`soltar`), long after any time limit.
class LancadorMudo final : public plataforma::LancadorUrl {
public:
  int pedidos = 0;
  Notificador<int> soltar{0};
  QCoro::Task<bool> abrirNoNavegador(QUrl) override {
    ++pedidos;
    co_await qCoro(&soltar, &NotificadorBase::mudou);
    co_return true;
  }
  QCoro::Task<bool> abrirLocal(QString) override { co_return false; }
};

class Kelmora : public ::testing::Test {
protected:
  explicit Kelmora(const char* lingua = "en") {
    animacoes::definirDesligadas(true);
    nav.setLocale(I18nCentral::localeDe(lingua));
    inicio->setLocale(I18nCentral::localeDe(lingua));
    nav.resize(1280, 720);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    amb.logar({{"perfil", {{"id", "j1"}}}});
    jogo.lingua = QString::fromLatin1(lingua);
    Config::sobrescrever(Config::Chave::servidor, comunidade.origem());
    comunidade.responder("GET", "/kelmora/servidores.json", Resposta::json(200, listaComunidadeKelmoraPainel(convite())));
  }
  ~Kelmora() override {
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(30ms);
    Config::limparSobrescritas();
    animacoes::definirDesligadas(std::nullopt);
    // The panel never talks to the game API.
    EXPECT_TRUE(amb.servidor.pedidos().empty());
  }
  PainelComunidadeKelmora* painel() const { return nav.topo() ? nav.topo()->findChild<PainelComunidadeKelmora*>() : nullptr; }
  PainelComunidadeKelmora* abrir(std::optional<QString> oficial = std::nullopt) {
    tarefa = comunidade_kelmora::abrirComunidadeKelmora(inicio, jogo, std::move(oficial));
    EXPECT_TRUE(esperarAte([&] { return painel() && painel()->isVisible(); }));
    girar(5ms);
    return painel();
  }
  void bloquear(bool sim) {
    jogo.estado = Json{{"perfil", {{"id", "j1"}}}, {"social_bloqueado_menor", sim}};
    emit jogo.mudou();
  }

  apoio::RelogioAcelerado relogio{50};  // 8 s take 160 ms
  apoio::AmbienteJogo amb{&relogio};
  Jogo& jogo = amb.jogo;
  apoio::PluginsFalsos plugins;
  apoio::ServidorFalso comunidade{QString()};
  Navegador nav;
  QWidget* inicio = new QWidget;
  QCoro::Task<> tarefa = [] () -> QCoro::Task<> { co_return; }();
};

TEST_F(Kelmora, ConviteDadoAbreSemConsulta) {
  PainelComunidadeKelmora* p = abrir(convite("Dado"));
  EXPECT_LE(p->width(), 560);
  EXPECT_FALSE(p->avisoFamilia()->isVisible());
  EXPECT_FALSE(p->textoErro()->isVisible());
  EXPECT_EQ(p->botaoContinuar()->params().rotulo, "Continue to Kelmora");
  apoio::tocar(p->botaoContinuar());
  ASSERT_TRUE(esperarAte([&] { return tarefa.isReady(); }));
  ASSERT_EQ(plugins.url->abertos.size(), 1u);
  EXPECT_EQ(plugins.url->abertos[0], QUrl(convite("Dado")));
  EXPECT_TRUE(comunidade.pedidos().empty());
}

TEST_F(Kelmora, ConsultaAbreOConviteOficial) {
  PainelComunidadeKelmora* p = abrir();
  apoio::tocar(p->botaoContinuar());
  ASSERT_TRUE(esperarAte([&] { return tarefa.isReady(); }));
  ASSERT_EQ(comunidade.pedidos().size(), 1u);
  EXPECT_EQ(comunidade.pedidos()[0].caminho, "/kelmora/servidores.json");
  ASSERT_EQ(plugins.url->abertos.size(), 1u);
  EXPECT_EQ(plugins.url->abertos[0], QUrl(convite()));
}

TEST_F(Kelmora, FalhasMostramOErroETentarDeNovo) {
  auto mudo = std::make_shared<LancadorMudo>();
  struct Caso {
    const char* nome;
    std::function<void()> preparar;
    const char* erro;
  };
  const std::vector<Caso> casos{
      {"lista 500", [&] { comunidade.responderUmaVez("GET", "/kelmora/servidores.json", Resposta::json(500, Json::object())); },
       "Could not retrieve the official invite. Check your connection and try again."},
      {"convite invalido",
       [&] { comunidade.responderUmaVez("GET", "/kelmora/servidores.json", Resposta::json(200, listaComunidadeKelmoraPainel("http://outro.example/i/x"))); },
       "Could not retrieve the official invite. Check your connection and try again."},
      {"lista muda", [&] { comunidade.responderUmaVez("GET", "/kelmora/servidores.json", Resposta::travada()); },
       "Could not retrieve the official invite. Check your connection and try again."},
      {"lancador recusa", [&] { plugins.url->resposta = false; }, "Could not open Kelmora or the browser. Please try again."},
      {"lancador mudo", [&] { plugins.registro.registrar<plataforma::LancadorUrl>(mudo); },
       "Could not open Kelmora or the browser. Please try again."},
  };
  PainelComunidadeKelmora* p = abrir();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    c.preparar();
    apoio::tocar(p->botaoContinuar());
    EXPECT_TRUE(p->ocupado());
    EXPECT_TRUE(p->botaoContinuar()->params().carregando);
    EXPECT_FALSE(p->botaoPolitica()->ativo());
    ASSERT_TRUE(esperarAte([&] { return !p->ocupado(); }, 3s));
    EXPECT_TRUE(p->falhou());
    EXPECT_EQ(p->textoErro()->texto(), QString::fromUtf8(c.erro));
    EXPECT_TRUE(p->textoErro()->isVisible());
    EXPECT_TRUE(p->textoErro()->property("regiaoViva").toBool());
    EXPECT_EQ(p->textoErro()->accessibleName(), QString::fromUtf8(c.erro));
    EXPECT_EQ(p->botaoContinuar()->params().rotulo, "Try again");
    EXPECT_TRUE(p->botaoContinuar()->ativo());
    EXPECT_FALSE(tarefa.isReady());  // the panel stays open
    EXPECT_TRUE(plugins.url->abertos.empty());
    plugins.url->resposta = true;
    plugins.registro.registrar<plataforma::LancadorUrl>(plugins.url);
  }
  EXPECT_EQ(mudo->pedidos, 1);
  // Its late answer changes nothing.
  mudo->soltar.definir(1);
  girar(10ms);
  EXPECT_EQ(p->botaoContinuar()->params().rotulo, "Try again");
  EXPECT_FALSE(tarefa.isReady());
  apoio::salvarTela(nav, "comunidade_kelmora", "falhou_navegador", "en");
  // The policy clears the error and keeps the main button's label.
  apoio::tocar(p->botaoPolitica());
  ASSERT_TRUE(esperarAte([&] { return !p->ocupado(); }));
  ASSERT_EQ(plugins.url->abertos.size(), 1u);
  EXPECT_EQ(plugins.url->abertos[0], ComunidadeKelmora::politica());
  EXPECT_FALSE(p->textoErro()->isVisible());
  EXPECT_EQ(p->botaoContinuar()->params().rotulo, "Continue to Kelmora");
  EXPECT_FALSE(tarefa.isReady());
}

TEST_F(Kelmora, MenorBloqueadoSoLeAPolitica) {
  bloquear(true);
  PainelComunidadeKelmora* p = abrir(convite());
  EXPECT_TRUE(p->avisoFamilia()->isVisible());
  EXPECT_FALSE(p->botaoContinuar()->ativo());
  EXPECT_TRUE(p->botaoPolitica()->ativo());
  apoio::executar(p->_continuarAcao());
  EXPECT_FALSE(p->ocupado());
  EXPECT_TRUE(plugins.url->abertos.empty());
  apoio::salvarTela(nav, "comunidade_kelmora", "bloqueado_direto", "en");
  // A refused policy page shows the opening error without "try again".
  plugins.url->resposta = false;
  apoio::tocar(p->botaoPolitica());
  ASSERT_TRUE(esperarAte([&] { return !p->ocupado(); }));
  EXPECT_EQ(p->textoErro()->texto(), "Could not open Kelmora or the browser. Please try again.");
  EXPECT_FALSE(p->falhou());
  EXPECT_EQ(p->botaoContinuar()->params().rotulo, "Continue to Kelmora");
  // The block lifting enables continue at once.
  bloquear(false);
  EXPECT_FALSE(p->avisoFamilia()->isVisible());
  EXPECT_TRUE(p->botaoContinuar()->ativo());
}

TEST_F(Kelmora, BloqueioOuFechamentoDuranteAConsultaParaCalado) {
  comunidade.responder("GET", "/kelmora/servidores.json", Resposta::json(200, listaComunidadeKelmoraPainel(convite())).segura("lista"));
  PainelComunidadeKelmora* p = abrir();
  apoio::tocar(p->botaoContinuar());
  ASSERT_TRUE(comunidade.esperarSegurados(1, "lista"));
  EXPECT_TRUE(p->ocupado());
  bloquear(true);
  ASSERT_TRUE(comunidade.liberar("lista"));
  ASSERT_TRUE(esperarAte([&] { return !p->ocupado(); }));
  EXPECT_FALSE(p->chaveErro().has_value());
  EXPECT_FALSE(p->textoErro()->isVisible());
  EXPECT_TRUE(plugins.url->abertos.empty());
  EXPECT_FALSE(tarefa.isReady());

  // Closed during the lookup: its answer is dropped.
  bloquear(false);
  apoio::tocar(p->botaoContinuar());
  ASSERT_TRUE(comunidade.esperarSegurados(1, "lista"));
  nav.fechar();
  ASSERT_TRUE(esperarAte([&] { return tarefa.isReady(); }));
  ASSERT_TRUE(esperarAte([&] { return !painel(); }));
  ASSERT_TRUE(comunidade.liberar("lista"));
  girar(100ms);
  EXPECT_TRUE(plugins.url->abertos.empty());
}

class KelmoraIdioma : public Kelmora, public ::testing::WithParamInterface<const char*> {
protected:
  KelmoraIdioma() : Kelmora(GetParam()) {}
};

TEST_P(KelmoraIdioma, Fotos) {
  const QString lingua = QString::fromLatin1(GetParam());
  comunidade.responder("GET", "/kelmora/servidores.json", Resposta::json(200, listaComunidadeKelmoraPainel(convite())).segura("lista"));
  PainelComunidadeKelmora* p = abrir();
  // Each state shows whole, without scrolling, in a window of the usual size, once the panel has
  // been laid out again (a few passes of the event loop, which a slow build takes longer to run).
  auto* area = p->findChild<QScrollArea*>(QStringLiteral("kelmora-rolagem"));
  ASSERT_NE(area, nullptr);
  const auto inteiro = [&] {
    EXPECT_TRUE(esperarAte([&] { return area->verticalScrollBar()->maximum() == 0; }, 3s))
        << "scrolls by " << area->verticalScrollBar()->maximum();
    girar(10ms);
  };
  inteiro();
  const QImage ocioso = apoio::salvarTela(nav, "comunidade_kelmora", "ocioso", lingua);
  // The panel's plate is drawn over the dimmed page.
  const QPoint centro = p->mapTo(&nav, p->rect().center());
  EXPECT_NE(ocioso.pixelColor(centro), ocioso.pixelColor(5, 5));
  apoio::tocar(p->botaoContinuar());
  ASSERT_TRUE(comunidade.esperarSegurados(1, "lista"));
  inteiro();
  apoio::salvarTela(nav, "comunidade_kelmora", "ocupado", lingua);
  comunidade.liberar("lista", Resposta::json(500, Json::object()));
  ASSERT_TRUE(esperarAte([&] { return !p->ocupado(); }));
  inteiro();
  apoio::salvarTela(nav, "comunidade_kelmora", "falhou", lingua);
  bloquear(true);
  // The failure asked for a retry that the block now forbids: it goes, with its label.
  EXPECT_FALSE(p->textoErro()->isVisible());
  EXPECT_EQ(p->botaoContinuar()->params().rotulo, Textos(lingua).t(QStringLiteral("kelmora_continuar")));
  EXPECT_FALSE(p->botaoContinuar()->ativo());
  inteiro();
  apoio::salvarTela(nav, "comunidade_kelmora", "bloqueado", lingua);
  // Every text fits the panel's width.
  for (auto* t : p->findChildren<TextoVorane*>())
    if (t->isVisible()) {
      EXPECT_LE(t->mapTo(p, QPoint(t->width(), 0)).x(), p->width()) << t->texto().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Linguas, KelmoraIdioma, ::testing::Values("pt", "en", "ja"));

}  // namespace
