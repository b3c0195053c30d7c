// The redeem-code screen against the fake server: the guest's link view, the request id kept for
// the same text and drawn anew on every edit, trimming, the empty code, the busy state and a
// failure that keeps the earlier success message; with pictures in three languages.
#include "src/telas/progresso/resgatar_codigo.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/telas/configuracoes/configuracoes.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::girar;
using namespace std::chrono_literals;

// Cases share one navigator with a plain home page at the bottom, on which the screen is pushed.
// The language is a constructor argument: cases that compare English literals keep the default,
// the picture suite passes its own.
class ResgatarCodigo : public ::testing::Test {
protected:
  explicit ResgatarCodigo(const char* lingua = "en") : _lingua(lingua) {
    animacoes::definirDesligadas(true);
    nav.setLocale(I18nCentral::localeDe(lingua));
    inicio->setLocale(I18nCentral::localeDe(lingua));
    nav.resize(1280, 720);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    jogo.lingua = QString::fromLatin1(lingua);
    amb.servidor.responder("GET", "/estado", Resposta::json(200, estado(false)));
  }
  ~ResgatarCodigo() override {
    // Pops every route above the home page, then spins the loop so pending closing work runs while
    // the game and the navigator still exist; members are destroyed only after this body.
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(20ms);
    animacoes::definirDesligadas(std::nullopt);
  }
  static Json estado(bool convidado) { return {{"perfil", {{"id", "j1"}, {"convidado", convidado}}}, {"moedas", {{"lumens", 5}}}}; }
  // Logs in first, so the guest flag is in the account state when the screen opens. The wait uses
  // EXPECT because ASSERT cannot be used in a function that returns a value; on a timeout the
  // result is null.
  TelaResgatarCodigo* abrir(bool convidado = false) {
    amb.logar(estado(convidado));
    [[maybe_unused]] auto t = Nav::resgatarCodigo(inicio, jogo);
    EXPECT_TRUE(esperarAte([&] { return tela() != nullptr; }));
    return tela();
  }
  // Looks in the topmost route only, so the result is null as soon as another page covers the
  // screen.
  TelaResgatarCodigo* tela() const { return nav.topo() ? nav.topo()->findChild<TelaResgatarCodigo*>() : nullptr; }
  // Needs the screen on top and a logged-in account that is not a guest: a guest's screen has no
  // field to dereference.
  QLineEdit* editor() const { return tela()->campo()->editor(); }
  // Sends one key event per character, so each is an edit of its own, and adds to the text already
  // in the field.
  void digitar(const QString& texto) {
    editor()->setFocus();
    QTest::keyClicks(editor(), texto);
  }
  std::vector<apoio::Pedido> envios() const { return amb.servidor.pedidosPara("POST", "/conta/resgatar-codigo"); }
  QString toast() const { return componentes::toastAtual() ? componentes::toastAtual()->accessibleName() : QString(); }
  // Waits for both a new request and the end of the busy state. The count alone would return with
  // the answer still pending, and "not busy" alone could hold before the request starts. A failed
  // ASSERT leaves only this helper; the calling test goes on.
  void enviar() {
    const std::size_t antes = envios().size();
    apoio::tocar(tela()->botao());
    ASSERT_TRUE(esperarAte([&] { return envios().size() > antes && !tela()->ocupado(); }));
  }

  const char* _lingua;
  // Declared before the navigator, so the pages are destroyed before the game they use.
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  QWidget* inicio = new QWidget;
};

TEST_F(ResgatarCodigo, ConvidadoSoVeOConviteDeLigarAConta) {
  TelaResgatarCodigo* t = abrir(true);
  // For a guest the field and the button are not built at all, rather than built and disabled.
  EXPECT_EQ(t->campo(), nullptr);
  EXPECT_EQ(t->botao(), nullptr);
  ASSERT_NE(t->vincular(), nullptr);
  EXPECT_EQ(t->vincular()->params().rotulo, "Link");
  apoio::salvarTela(nav, "resgatar_codigo", "convidado", "en");
  apoio::tocar(t->vincular());
  ASSERT_TRUE(esperarAte([&] { return nav.topo() && nav.topo()->findChild<TelaConfiguracoes*>(); }));
  EXPECT_EQ(nav.topo()->findChild<TelaConfiguracoes*>()->secao, 4);
}

TEST_F(ResgatarCodigo, MesmoTextoMesmoIdEdicaoEDesfazerDoisNovos) {
  TelaResgatarCodigo* t = abrir();
  EXPECT_EQ(t->requestId().size(), 20);
  EXPECT_EQ(editor()->maxLength(), TelaResgatarCodigo::maximoCodigo);
  EXPECT_EQ(t->campo()->objectName(), "resgate_codigo");
  amb.servidor.responder("POST", "/conta/resgatar-codigo", Resposta::json(200, Json::object()));
  // Letters typed appear and go out in capitals.
  digitar("  pRomo1 ");
  EXPECT_EQ(editor()->text(), "  PROMO1 ");
  const QString id1 = t->requestId();
  enviar();
  // A second send without an edit in between must repeat the first body exactly, code and id
  // alike.
  enviar();
  ASSERT_EQ(envios().size(), 2u);
  EXPECT_EQ(envios()[0].json(), Json({{"codigo", "PROMO1"}, {"requestId", id1.toStdString()}}));
  EXPECT_EQ(envios()[1].json(), envios()[0].json());
  ASSERT_TRUE(t->mensagem().has_value());
  EXPECT_EQ(*t->mensagem(), "Code redeemed. Claim the reward in Mail.");
  EXPECT_TRUE(t->mensagemMostrada()->isVisible());
  EXPECT_EQ(editor()->text(), "  PROMO1 ");  // the field keeps its text
  EXPECT_GE(amb.servidor.pedidosPara("GET", "/estado").size(), 2u);
  apoio::salvarTela(nav, "resgatar_codigo", "sucesso", "en");

  // Removing and retyping the last space leaves the same text, and the trimmed code is "PROMO1"
  // throughout. The id still changes at both steps, so it follows edits and not the value;
  // comparing id3 with id1 rules out a remembered id per text.
  QTest::keyClick(editor(), Qt::Key_Backspace);
  const QString id2 = t->requestId();
  QTest::keyClick(editor(), Qt::Key_Space);
  const QString id3 = t->requestId();
  EXPECT_EQ(editor()->text(), "  PROMO1 ");
  EXPECT_NE(id2, id1);
  EXPECT_NE(id3, id2);
  EXPECT_NE(id3, id1);
  enviar();
  EXPECT_EQ(envios().back().json()["requestId"], id3.toStdString());
}

TEST_F(ResgatarCodigo, CampoVazioEnviadoERecusadoMantemMensagemAnterior) {
  TelaResgatarCodigo* t = abrir();
  amb.servidor.responder("POST", "/conta/resgatar-codigo", Resposta::json(200, Json::object()));
  digitar("A");
  enviar();
  ASSERT_TRUE(t->mensagem().has_value());
  QTest::keyClick(editor(), Qt::Key_Backspace);
  amb.servidor.responder("POST", "/conta/resgatar-codigo", Resposta::json(400, {{"codigo", "codigo_invalido"}}));
  // The empty code is not stopped on the client: enviar() needs a new request to arrive, and the
  // refusal comes from the server's 400.
  enviar();
  EXPECT_EQ(envios().back().json()["codigo"], "");
  EXPECT_EQ(toast(), Textos("en").erro("codigo_invalido"));
  EXPECT_EQ(*t->mensagem(), "Code redeemed. Claim the reward in Mail.");  // a failure keeps it
}

TEST_F(ResgatarCodigo, OcupadoBloqueiaCampoEBotao) {
  TelaResgatarCodigo* t = abrir();
  // The answer is held under the label "r" until liberar(), which keeps the busy state open for
  // the checks.
  amb.servidor.responder("POST", "/conta/resgatar-codigo", Resposta::json(200, Json::object()).segura("r"));
  digitar("XYZ");
  // A plain tap, since enviar() would wait for the busy state to end while the answer is held.
  apoio::tocar(t->botao());
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "r"));
  EXPECT_TRUE(t->ocupado());
  EXPECT_FALSE(t->campo()->isEnabled());
  EXPECT_TRUE(t->botao()->params().carregando);
  EXPECT_FALSE(t->botao()->ativo());
  apoio::tocar(t->botao());
  // Calls the method directly, past the inactive button, so the method itself has to refuse a
  // second run. The short spin gives a stray request time to show up in the count.
  [[maybe_unused]] auto outra = t->_resgatar();
  girar(20ms);
  EXPECT_EQ(envios().size(), 1u);
  amb.servidor.liberar("r");
  ASSERT_TRUE(esperarAte([&] { return !t->ocupado(); }));
  EXPECT_TRUE(t->campo()->isEnabled());
  EXPECT_TRUE(t->botao()->ativo());

  // No answer at all: the no-network message, busy cleared, the id kept for the retry.
  const QString id = t->requestId();
  amb.servidor.responder("POST", "/conta/resgatar-codigo", Resposta::derrubada());
  enviar();
  EXPECT_EQ(toast(), Textos("en").erro("sem_rede"));
  EXPECT_EQ(t->requestId(), id);
}

// The parameter is already set when the fixture is constructed, so the base can take the language
// from it.
class ResgatarCodigoIdiomas : public ResgatarCodigo, public ::testing::WithParamInterface<const char*> {
protected:
  ResgatarCodigoIdiomas() : ResgatarCodigo(GetParam()) {}
};

TEST_P(ResgatarCodigoIdiomas, Retratos) {
  const QString l = QString::fromLatin1(GetParam());
  TelaResgatarCodigo* t = abrir();
  QImage pronto = apoio::salvarTela(nav, "resgatar_codigo", "pronto", l);
  const QRect campo(t->campo()->mapTo(&nav, QPoint(0, 0)), t->campo()->size());
  // The field's centre must differ from a point near the window's bottom left corner, which shows
  // that the field was painted over the page.
  EXPECT_NE(pronto.pixelColor(campo.center()), pronto.pixelColor(3, 700));
  amb.servidor.responder("POST", "/conta/resgatar-codigo", Resposta::json(200, Json::object()));
  digitar("ZELV2025");
  enviar();
  EXPECT_EQ(*t->mensagem(), Textos(l).t("codigo_correio"));
  apoio::salvarTela(nav, "resgatar_codigo", "sucesso", l);
  // Closes the first screen before the guest's one opens; otherwise the wait in abrir() could end
  // at once on the old screen.
  nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
  girar(20ms);
  abrir(true);
  apoio::salvarTela(nav, "resgatar_codigo", "convidado", l);
}

INSTANTIATE_TEST_SUITE_P(Linguas, ResgatarCodigoIdiomas, ::testing::Values("pt", "en", "ja"));

}  // namespace
