// The conduct list (block and page modes), its appeal panel and the blocked-account card over
// the fake game server, with their pictures in three languages.
#include "src/telas/abertura/conduta_auto/conduta_auto.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/telas/abertura/jogo_limpo/jogo_limpo.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/kit.hpp"
#include "apoio/plugins_falsos.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;

// The list mixes good and odd data on purpose. The first case has a null penalty, a reason in
// Portuguese only and an end that isn't a date; the second entry is a bare string instead of an
// object; the third has a text id, markup in its English reason and no `pode_recorrer`.
Json documentoCondutaAuto(bool podeJogar = false) {
  return {{"pode_jogar", podeJogar},
          {"casos",
           {{{"id", 11}, {"pena", nullptr}, {"motivo", {{"pt", "Ofensas no chat"}}}, {"ate", "amanhã"}, {"estado", "aberto"}, {"pode_recorrer", true}},
            "não é um caso",
            {{"id", "c2"},
             {"pena", "suspensao"},
             {"motivo", {{"pt", "Trapaça"}, {"en", "Cheating <b>x</b>"}, {"ja", "不正"}}},
             {"ate", "2026-03-01T12:00:00.123Z"},
             {"estado", "aguarda_revisao"}}}}};
}

// Puts real screens in a navigator over the fake server, with a player already logged in. Both
// reads have default answers, and a test replaces one by calling `responder` again for the same
// path.
class Conduta : public ::testing::Test {
protected:
  Conduta() {
    animacoes::definirDesligadas(true);
    amb.logar({{"perfil", {{"id", "j1"}}}});
    amb.servidor.responder("GET", "/conduta/minha", Resposta::json(200, documentoCondutaAuto()));
    amb.servidor.responder("GET", "/estado", Resposta::json(200, {{"perfil", {{"id", "j1"}}}}));
    usarLingua("en");
    nav.resize(1280, 720);
  }
  ~Conduta() override {
    // The predicate matches no route, so the closing doesn't stop at one, and the pause after it
    // lets pending events run while the fixture still exists.
    nav.fecharAte([](const Rota&) { return false; });
    girar(30ms);
    // A toast can outlive the screen that raised it, so it is removed here to keep it out of the
    // next test.
    if (auto* t = componentes::toastAtual()) delete t;
    animacoes::definirDesligadas(std::nullopt);
  }
  // The game and the navigator each hold a language, and both are set together so that the
  // screen's texts and its locale agree.
  void usarLingua(const char* lingua) {
    jogo.lingua = QString::fromLatin1(lingua);
    nav.setLocale(I18nCentral::localeDe(jogo.lingua));
  }
  // Makes `tela` the home page after closing whatever was shown before. The next call closes this
  // page in turn, so the returned pointer is good only until then.
  template <typename T>
  T* abrir(T* tela) {
    nav.fecharAte([](const Rota&) { return false; });
    girar(10ms);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(tela, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    girar(20ms);
    return tela;
  }
  // Visibility is judged relative to `w`, so labels hidden inside the screen are skipped whatever
  // the state of the window around it.
  QStringList textos(QWidget* w, const char* nome) const {
    QStringList r;
    for (auto* t : w->findChildren<TextoVorane*>(QString::fromLatin1(nome)))
      if (t->isVisibleTo(w)) r << t->texto();
    return r;
  }
  std::vector<apoio::Pedido> enviados(const char* caminho) const { return amb.servidor.pedidosPara("POST", QString::fromLatin1(caminho)); }
  // Counts the list reads since the start of the test, so a test that wants only the new ones has
  // to note the count first.
  std::size_t leituras() const { return amb.servidor.pedidosPara("GET", QStringLiteral("/conduta/minha")).size(); }

  apoio::PluginsFalsos plugins;
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
};

TEST(CondutaDados, MotivoDataEPena) {
  // Each text names its own language, which makes the fallback visible: "ja" is absent and gives
  // "pt". Without a Portuguese text, or when the reason isn't an object, the result is empty.
  const Json caso{{"motivo", {{"pt", "pt"}, {"en", "en"}}}, {"pena", "aviso"}};
  EXPECT_EQ(conduta_auto::motivoDe(caso, "en"), "en");
  EXPECT_EQ(conduta_auto::motivoDe(caso, "ja"), "pt");
  EXPECT_EQ(conduta_auto::motivoDe(Json{{"motivo", {{"en", "en"}}}}, "ja"), "");
  EXPECT_EQ(conduta_auto::motivoDe(Json{{"motivo", "texto"}}, "pt"), "");
  EXPECT_EQ(conduta_auto::chavePena(caso), "conduta_pena_aviso");
  EXPECT_EQ(conduta_auto::chavePena(Json{{"pena", nullptr}}), "conduta_pena_null");
  // The expected text also goes through local time, so the test holds in whatever time zone it
  // runs.
  const QDateTime d = QDateTime::fromString("2026-03-01T12:00:00.123Z", Qt::ISODateWithMs).toLocalTime();
  EXPECT_EQ(conduta_auto::dataLocal("2026-03-01T12:00:00.123Z"), d.toString("yyyy-MM-dd HH:mm:ss.zzz"));
  EXPECT_EQ(conduta_auto::dataLocal("ontem"), "");
  EXPECT_EQ(conduta_auto::dataLocal(42), "");
}

TEST_F(Conduta, ModoPaginaSemBotoesMotivoEmPortuguesEmTodaLingua) {
  for (const char* lingua : {"pt", "en", "ja"}) {
    SCOPED_TRACE(lingua);
    usarLingua(lingua);
    auto* tela = abrir(new TelaCondutaAuto(jogo, false));
    ASSERT_TRUE(esperarAte([&] { return tela->findChild<QWidget*>("conduta-lista") != nullptr; }));
    girar(20ms);
    const Textos tx{QString::fromLatin1(lingua)};
    // Three entries give two titles: the bare string is skipped without disturbing its neighbours.
    EXPECT_EQ(textos(tela, "caso-titulo"), (QStringList{tx.t("conduta_pena_null"), tx.t("conduta_pena_suspensao")}));
    // The first letter is enough to tell the three languages apart. The tags in the English text
    // are expected back as plain characters.
    const QString segundo = *lingua == 'p' ? "Trapaça" : (*lingua == 'e' ? "Cheating <b>x</b>" : "不正");
    EXPECT_EQ(textos(tela, "caso-motivo"), (QStringList{"Ofensas no chat", segundo}));
    EXPECT_EQ(textos(tela, "caso-ate").value(0), "") << "an unparsable end is an empty line";
    EXPECT_EQ(textos(tela, "caso-estado"), (QStringList{"aberto", "aguarda_revisao"}));
    // Only the first case carries `pode_recorrer`, so a missing flag counts as no appeal.
    EXPECT_EQ(tela->findChildren<BotaoVorane*>("caso-recorrer").size(), 1);
    // The `false` passed to the screen selects page mode, which has neither the refresh nor the
    // leave button of the block.
    EXPECT_EQ(tela->findChild<QWidget*>("conduta-atualizar"), nullptr);
    EXPECT_EQ(tela->findChild<QWidget*>("conduta-sair"), nullptr);
    apoio::salvarTela(nav, "conduta", "lista", lingua);
  }
}

TEST_F(Conduta, RecursoDeNoveUnidadesNaoVaiDeDezVaiERecarrega) {
  auto* tela = abrir(new TelaCondutaAuto(jogo, true));
  ASSERT_TRUE(esperarAte([&] { return tela->findChild<QWidget*>("caso-recorrer") != nullptr; }));
  amb.servidor.responder("POST", "/conduta/recurso", Resposta::json(200, {{"ok", true}}));
  // An ASSERT inside this lambda leaves only the lambda, so the test goes on after a failure here
  // and its later checks may fail as well.
  const auto recorrer = [&](const QString& texto, bool foto) {
    apoio::tocar(tela->findChild<QWidget*>("caso-recorrer"));
    CampoTextoLongo* campo = nullptr;
    // The predicate also stores the pointer it finds, so `campo` is set once the wait succeeds.
    ASSERT_TRUE(esperarAte([&] { return (campo = nav.topo()->findChild<CampoTextoLongo*>("recurso-campo")) != nullptr; }));
    campo->definirTexto(texto);
    girar(20ms);
    if (foto) apoio::salvarTela(nav, "conduta", "recurso", "en");
    apoio::tocar(nav.topo()->findChild<QWidget*>("recurso-enviar"));
    girar(40ms);
  };
  // The field holds 13 characters but only 9 without the outer spaces, one short of the minimum of
  // 10. The panel closes and nothing is posted.
  recorrer(QStringLiteral("  123456789  "), true);
  EXPECT_TRUE(enviados("/conduta/recurso").empty());
  EXPECT_EQ(nav.topo()->conteudo(), tela);
  // Taken just before the valid appeal, so the reads made on opening don't count towards the two
  // expected after it.
  const std::size_t antes = leituras();
  recorrer(QStringLiteral("0123456789"), false);
  ASSERT_TRUE(esperarAte([&] { return leituras() >= antes + 2; })) << "the list reloads and the block is reviewed";
  const auto pedidos = enviados("/conduta/recurso");
  ASSERT_EQ(pedidos.size(), 1u);
  // The id goes back as the number 11, with the type it had in the list.
  EXPECT_EQ(pedidos[0].json(), (Json{{"caso", 11}, {"texto", "0123456789"}}));
}

TEST_F(Conduta, AtualizarComPodeJogarTiraOBloqueio) {
  // Puts the game in the blocked state by hand, so there is a block for the refresh to keep or
  // lift.
  jogo.condutaAuto = Json{{"codigo", "conduta_auto"}};
  auto* tela = abrir(new TelaCondutaAuto(jogo, true));
  ASSERT_TRUE(esperarAte([&] { return tela->findChild<QWidget*>("conduta-atualizar") != nullptr; }));
  apoio::salvarTela(nav, "conduta", "bloqueio", "en");
  // Not yet: the block stays.
  apoio::tocar(tela->findChild<QWidget*>("conduta-atualizar"));
  // The total includes the reads made on opening, so one read is not enough to show that the tap
  // did anything.
  ASSERT_TRUE(esperarAte([&] { return leituras() >= 3; }));
  EXPECT_TRUE(jogo.condutaAuto.has_value());
  amb.servidor.responder("GET", "/conduta/minha", Resposta::json(200, documentoCondutaAuto(true)));
  // Noted before the tap so that the wait needs a new change signal as well as the cleared block;
  // clearing the field silently would not pass.
  const int mudancas = amb.mudancas;
  apoio::tocar(tela->findChild<QWidget*>("conduta-atualizar"));
  ASSERT_TRUE(esperarAte([&] { return !jogo.condutaAuto.has_value() && amb.mudancas > mudancas; }));
  EXPECT_GE(amb.servidor.pedidosPara("GET", "/estado").size(), 1u);
}

TEST_F(Conduta, ContaBloqueadaSuspensaComDataBanidaSemData) {
  const QDateTime fim = QDateTime::fromString("2026-04-02T18:30:00Z", Qt::ISODate);
  for (const char* lingua : {"pt", "en", "ja"}) {
    SCOPED_TRACE(lingua);
    usarLingua(lingua);
    const Textos tx{QString::fromLatin1(lingua)};
    RespostaJogoLimpo suspensa{.acao = "suspensa", .suspensoAte = fim};
    auto* tela = abrir(new TelaContaBloqueada(jogo, suspensa));
    EXPECT_EQ(textos(tela, "bloq-titulo"), QStringList{tx.t("jl_bloq_suspensa").toUpper()});
    const QStringList ate = textos(tela, "bloq-ate");
    ASSERT_EQ(ate.size(), 1);
    // Compares the time after conversion to local time, since the end is given in UTC.
    EXPECT_TRUE(ate[0].contains(fim.toLocalTime().toString("HH:mm"))) << ate[0].toStdString();
    EXPECT_TRUE(ate[0].contains(" · "));
    EXPECT_TRUE(textos(tela, "bloq-suporte").value(0).contains(conduta_auto::emailSuporte()));
    apoio::salvarTela(nav, "conta_bloqueada", "suspensa", lingua);
    // The ban receives the same end date as the suspension, so the empty line proves that the date
    // is ignored rather than absent.
    RespostaJogoLimpo banida{.acao = "banida", .suspensoAte = fim};
    // Opening the next screen closes this one's page, so the old pointer is dropped first.
    tela = nullptr;
    auto* ban = abrir(new TelaContaBloqueada(jogo, banida));
    EXPECT_EQ(textos(ban, "bloq-titulo"), QStringList{tx.t("jl_bloq_banida").toUpper()});
    EXPECT_TRUE(textos(ban, "bloq-ate").isEmpty()) << "a ban never shows a date";
    apoio::salvarTela(nav, "conta_bloqueada", "banida", lingua);
  }
  amb.servidor.responder("POST", "/session/logout", Resposta::json(200, {{"ok", true}}));
  // Sets the verdict in the game as well as on the screen, because leaving has to clear it there
  // and also end the session.
  jogo.jogoLimpo = RespostaJogoLimpo{.acao = "banida"};
  auto* tela = abrir(new TelaContaBloqueada(jogo, *jogo.jogoLimpo));
  apoio::tocar(tela->findChild<QWidget*>("bloq-sair"));
  ASSERT_TRUE(esperarAte([&] { return !jogo.jogoLimpo.has_value() && !jogo.logado(); }));
}

}  // namespace
