// The settings screen over the fake server: the frame (loader, error with retry, the two
// layouts, sign-out), the basics and controls sections, graphics (presets, custom options, the
// save counter, window size), sound (each control reaches its owner) and notifications, and
// the pictures of every section.
#include "src/telas/configuracoes/configuracoes.hpp"

#include "src/api.hpp"
#include "src/conta_jogo/elementos_conta.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/servicos/canais_plataforma.hpp"
#include "src/servicos/pack_hd.hpp"
#include "src/servicos/som.hpp"
#include "src/servicos/voz_sistema.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;

// A copy of a control's callback to call: the call may replace the control's own parameters.
template <typename F>
F chamar(const F& f) {
  // The return by value is the point. The caller runs a separate copy of the callable, so it stays
  // alive until the call ends even if the callback rebuilds the screen and drops the widget that
  // held the original.
  return f;
}

// Default account document for GET /conta. It has no "prefs" key, so the notification rows opened
// with it fall back to their defaults, which are all on.
const Json contaAdulta = {{"convidado", false}, {"emailMascarado", "a***@exemplo.com"}, {"faixaEtaria", "adulto"}};

// Fixture that runs the real screen over a fake server and an in-memory game. Sound, voice,
// preferences, the graphics cache and the HD pack are process-wide, so the constructor points them
// at this fixture and the destructor must undo each one, or the next test would start with
// pointers into a destroyed fixture.
class Configuracoes : public ::testing::Test {
public:
  Configuracoes() {
    animacoes::definirDesligadas(true);
    Preferencias::definirDoProcesso(&amb.preferencias);
    Som::_reiniciar();
    Som::usarPreferencias(&amb.preferencias);
    VozSistema::_reiniciar();
    VozSistema::usarPreferencias(&amb.preferencias);
    // Stands in for the platform's speech side: it records each method name in `voz` and answers
    // with an empty value. Tests look for "parar" in that list to prove that speech was told to
    // stop.
    CanaisPlataforma::registrar(QLatin1String(VozSistema::canal), [this](QString metodo, Json) -> QCoro::Task<Json> {
      voz << metodo;
      co_return Json();
    });
    PreferenciasGraficos::esquecerParaTestes();
    // A folder that does not exist makes the pack count come out as not installed on every
    // machine. Tests that need a pack set `_packHd` by hand.
    PackHd::_redefinir(QStringLiteral("/nao/existe/vorane"));
    // Baseline answers for the requests the screen makes. A test replaces one with `responder`, or
    // overrides a single request with `responderUmaVez`, and can hold a reply with `segura` until
    // it releases it.
    amb.servidor.responder("GET", "/conta", Resposta::json(200, contaAdulta));
    amb.servidor.responder("GET", "/servidores", Resposta::json(200, {{"servidores", Json::array()}}));
    amb.servidor.responder("GET", "/conta/jogos-v1", Resposta::json(200, {{"vinculado", true}}));
    amb.servidor.responder("POST", "/conta/prefs", Resposta::json(200, {{"ok", true}}));
    amb.servidor.responder("POST", "/session/logout", Resposta::json(200, {{"ok", true}}));
    lingua("en");
    nav.resize(1280, 720);
    // The root page under the settings. Signing out must close everything down to it, which is why
    // that test expects exactly one route left.
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
  }
  ~Configuracoes() override {
    // The predicate accepts no route, so nothing stops the closing early. It runs first, with a
    // turn of the event loop after it, so that the screen's pending work ends while the
    // preferences and the voice channel are still registered.
    nav.fecharAte([](const Rota&) { return false; });
    girar(20ms);
    CanaisPlataforma::remover(QLatin1String(VozSistema::canal));
    VozSistema::_reiniciar();
    Som::_reiniciar();
    Preferencias::definirDoProcesso(nullptr);
    PreferenciasGraficos::esquecerParaTestes();
    PackHd::_redefinir();
    animacoes::definirDesligadas(std::nullopt);
  }
  // The language lives in two places, the game state and the navigator's locale. Both must change
  // together, or texts and locale-dependent layout would disagree.
  void lingua(const QString& l) {
    amb.jogo.lingua = l;
    nav.setLocale(I18nCentral::localeDe(l));
  }
  void logar(bool convidado = false) {
    amb.logar({{"perfil", {{"id", "j1"}, {"nome", "Ana"}, {"convidado", convidado}}}});
  }
  // The screen on top of the navigator; its opening loads have not run yet.
  TelaConfiguracoes* abrirSemEsperar(int secao) {
    // `tela` is a plain pointer that is replaced at each opening. After a test closes the routes
    // it must not be used again until the next `abrir`.
    tela = new TelaConfiguracoes(secao, jogo);
    [[maybe_unused]] auto r = nav.empurrar(componentes::rota(tela, {.animar = false}));
    return tela;
  }
  // The screen with its local loads applied (the account requests may still run).
  TelaConfiguracoes* abrir(int secao) {
    abrirSemEsperar(secao);
    // The guarded pointer is captured by value, so if the screen goes away during the wait the
    // condition is just false instead of a read through a dead pointer.
    const QPointer<TelaConfiguracoes> t(tela);
    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void. A
    // timeout is reported here, but the test goes on with the screen as it is.
    EXPECT_TRUE(esperarAte([t] { return t && t->_controles && t->_graficos; }));
    girar(5ms);
    return tela;
  }
  template <typename T = QWidget>
  T* achar(const QString& nome) const {
    // Looks the widget up by object name at the time of the call. A rebuild can replace the
    // controls, so tests search again after a change instead of keeping the old pointer. Null
    // means that no screen is open or that the section does not show that control.
    return tela ? tela->findChild<T*>(nome) : nullptr;
  }
  // The state is read from the object name of the content widget, so the loader and the error
  // exclude each other and both are false once a section is shown.
  bool carregando() const { return tela && tela->conteudo() && tela->conteudo()->objectName() == "cfg-carregando"; }
  bool comErro() const { return tela && tela->conteudo() && tela->conteudo()->objectName() == "cfg-erro"; }
  // The kit button labelled `rotulo` in the top route.
  BotaoVorane* botaoNoTopo(const QString& rotulo) const {
    // Only the top route is searched, and hidden buttons are skipped, so a button with the same
    // label on a page underneath cannot satisfy the test.
    if (!nav.topo() || !nav.topo()->conteudo()) return nullptr;
    for (BotaoVorane* b : nav.topo()->findChildren<BotaoVorane*>())
      if (b->params().rotulo == rotulo && b->isVisible()) return b;
    return nullptr;
  }
  // Turns a toggle row through its own tap.
  void virar(const QString& nome) {
    auto* l = achar<LinhaConfiguracoes>(nome);
    // A failed ASSERT here leaves only this helper, not the test that called it; the checks after
    // the call still run.
    ASSERT_NE(l, nullptr) << nome.toStdString();
    l->tocar();
    girar(2ms);
  }
  // False has three causes: the switch is off, the row has no switch, or the row is missing. A
  // test that expects false should also check that the row exists when that matters.
  bool alternado(const QString& nome) const {
    auto* l = achar<LinhaConfiguracoes>(nome);
    return l && l->alternador() && l->alternador()->params().valor;
  }
  // Drags a slider from its thumb to the fraction `ate` of its track, then lets go.
  void arrastar(DeslizanteVorane* d, double ate) {
    // Pressing on the thumb itself starts the drag from the current value.
    const QPoint inicio = d->centroPolegar().toPoint();
    QTest::mousePress(d, Qt::LeftButton, Qt::NoModifier, inicio);
    // The track starts 20 pixels in from each edge. For a slider 135 wide and a target of 0.8, x
    // is 20 + 0.8 * 95 = 96; for one 180 wide and 0.25, it is 20 + 0.25 * 140 = 55.
    const int x = qRound(20 + ate * (d->width() - 40));
    // Built by hand so that it looks like a drag: no button caused the event, but the left one is
    // listed as held. `sendEvent` delivers it before returning, so the release below always comes
    // after the movement.
    QMouseEvent mover(QEvent::MouseMove, QPointF(x, inicio.y()), d->mapToGlobal(QPointF(x, inicio.y())), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(d, &mover);
    QTest::mouseRelease(d, Qt::LeftButton, Qt::NoModifier, QPoint(x, inicio.y()));
    girar(2ms);
  }
  std::vector<apoio::Pedido> pedidos(const char* metodo, const char* caminho) const {
    return amb.servidor.pedidosPara(metodo, QString::fromLatin1(caminho));
  }
  std::optional<Json> graficosGuardados() const {
    const auto t = amb.preferencias.texto(QStringLiteral("vq_graficos_v1"));
    // Nothing stored is told apart from something stored, so tests waiting for a first save must
    // check the optional before reading it.
    if (!t) return std::nullopt;
    // Parsing with exceptions off yields a discarded value for bad text instead of throwing out of
    // the test.
    return Json::parse(t->toStdString(), nullptr, false);
  }
  // Runs the save to its end, so the choice is already in the store when the screen is opened
  // afterwards. Call it before `abrir`.
  void guardarGraficos(const EscolhaGraficos& e) { executar(PreferenciasGraficos::local(&amb.preferencias).salvar(e)); }
  QString toast() const { return componentes::toastAtual() ? componentes::toastAtual()->accessibleName() : QString(); }

  // Declaration order matters. `jogo` is bound to a member of `amb`, so `amb` comes first; and
  // since members are destroyed in reverse, the navigator goes before the environment its pages
  // use.
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  QWidget* inicio = new QWidget;
  TelaConfiguracoes* tela = nullptr;
  QStringList voz;
};

// ---- Frame ----

TEST_F(Configuracoes, ContaCarregandoNaoPrendeAsOutrasAbas) {
  amb.servidor.responder("GET", "/conta", Resposta::json(200, contaAdulta).segura("conta"));
  // This returns although the account is held, because `abrir` waits only for the controls and
  // graphics loads.
  abrir(TelaConfiguracoes::secaoConta);
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "conta"));
  EXPECT_TRUE(carregando());
  apoio::tocar(tela->abas()[3]);
  EXPECT_EQ(tela->_secao, 3);
  EXPECT_TRUE(tela->abas()[3]->selecionada());
  EXPECT_FALSE(tela->abas()[4]->selecionada());
  EXPECT_NE(achar("cfg-mudo"), nullptr);
  apoio::tocar(tela->abas()[4]);
  EXPECT_TRUE(carregando());
  amb.servidor.liberar("conta");
  ASSERT_TRUE(esperarAte([&] { return achar("cfg-email") != nullptr; }));
  EXPECT_EQ(tela->_conta->value("emailMascarado", ""), "a***@exemplo.com");
}

TEST_F(Configuracoes, LarguraDe600JaEhLarga) {
  abrir(0);
  // The limit is tested from both sides: 599 must give the narrow layout and 600 the wide one. The
  // same screen is resized each time, so switching between layouts is covered as well.
  for (const auto& [largura, larga] : {std::pair{599, false}, std::pair{600, true}, std::pair{1280, true}}) {
    SCOPED_TRACE(largura);
    nav.resize(largura, 720);
    girar(5ms);
    ASSERT_EQ(tela->larga(), larga);
    // The sign-out button moves with the tab strip and has to stay inside it in both layouts.
    EXPECT_TRUE(tela->faixaAbas()->isAncestorOf(tela->botaoSair()));
    if (larga) {
      // Wide means a column of 190 with the tabs stacked; narrow means a strip 48 high with the
      // tabs side by side. The comparisons of x and y below tell the two apart.
      EXPECT_EQ(tela->faixaAbas()->width(), 190);
      EXPECT_EQ(tela->botaoSair()->width(), 190) << "stretched to the column";
      EXPECT_LT(tela->abas()[0]->y(), tela->abas()[1]->y());
    } else {
      EXPECT_EQ(tela->faixaAbas()->height(), 48);
      EXPECT_EQ(tela->abas()[0]->y(), tela->abas()[1]->y());
      EXPECT_LT(tela->abas()[0]->x(), tela->abas()[1]->x());
    }
    for (AbaConfiguracoes* a : tela->abas()) EXPECT_GE(a->height(), 44);
    // The open section must survive the change of layout.
    EXPECT_NE(achar("cfg-chat-traduzir"), nullptr);
  }
}

TEST_F(Configuracoes, ErroFicaDuranteANovaTentativa) {
  // Only the first request fails. Its code is shown to the user as the generic error text, not as
  // the raw code.
  amb.servidor.responderUmaVez("GET", "/conta", Resposta::json(500, {{"codigo", "e_interno"}}));
  abrir(TelaConfiguracoes::secaoNotificacoes);
  ASSERT_TRUE(esperarAte([&] { return comErro(); }));
  auto* erro = qobject_cast<EstadoErro*>(tela->conteudo());
  ASSERT_NE(erro, nullptr);
  EXPECT_EQ(erro->texto(), Textos("en").t("e_generico"));
  // The retry's reply is held to open a window between the tap and the answer, in which the error
  // page must still be there. It is set before the tap so that the retry gets it.
  amb.servidor.responderUmaVez("GET", "/conta", Resposta::json(200, contaAdulta).segura("de-novo"));
  apoio::tocar(erro->botao());
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "de-novo"));
  girar(10ms);
  EXPECT_TRUE(comErro()) << "no loader while the retry runs";
  amb.servidor.liberar("de-novo");
  ASSERT_TRUE(esperarAte([&] { return achar("cfg-push-mestre") != nullptr; }));
  EXPECT_FALSE(tela->_erro);
}

// For a guest the sign-out flow shows its own warning, so this screen must not ask first.
// Cancelling that warning must free the screen and send no logout.
TEST_F(Configuracoes, ConvidadoVeOAvisoDoFluxoSemConfirmacao) {
  logar(true);
  abrir(0);
  apoio::tocar(tela->botaoSair());
  ASSERT_TRUE(esperarAte([&] { return nav.findChild<BotaoConta*>("conta-sair-mesmo") != nullptr; }));
  EXPECT_EQ(botaoNoTopo("Cancel"), nullptr) << "no confirmation of this screen";
  EXPECT_TRUE(tela->_ocupado);
  // The busy look of the button may arrive one turn of the event loop after `_ocupado`. The comma
  // expression checks at once and, if needed, turns the loop and checks a second time.
  EXPECT_TRUE(tela->botaoSair()->params().carregando || (girar(5ms), tela->botaoSair()->params().carregando));
  apoio::tocar(nav.findChild<BotaoConta*>("conta-sair-cancelar"));
  ASSERT_TRUE(esperarAte([&] { return !tela->_ocupado; }));
  EXPECT_TRUE(pedidos("POST", "/session/logout").empty());
}

TEST_F(Configuracoes, CancelarConfirmacaoRecarrega) {
  logar();
  abrir(0);
  // Waits for the linked games reply so that the account requests are counted after the opening
  // loads and not in the middle of them. The one extra request below is then the reload.
  ASSERT_TRUE(esperarAte([&] { return tela->_jogosV1.has_value(); }));
  const size_t contas = pedidos("GET", "/conta").size();
  apoio::tocar(tela->botaoSair());
  ASSERT_TRUE(esperarAte([&] { return botaoNoTopo("Cancel") != nullptr; }));
  EXPECT_NE(botaoNoTopo("Sign out"), nullptr);
  apoio::tocar(botaoNoTopo("Cancel"));
  ASSERT_TRUE(esperarAte([&] { return pedidos("GET", "/conta").size() == contas + 1; }));
  EXPECT_EQ(nav.topo()->conteudo(), tela);
  EXPECT_TRUE(pedidos("POST", "/session/logout").empty());
  ASSERT_TRUE(esperarAte([&] { return !tela->_ocupado; }));
}

TEST_F(Configuracoes, SairComSucessoFechaTudoAcimaDaRaiz) {
  logar();
  abrir(0);
  // Another page above the settings closes too.
  [[maybe_unused]] auto acima = nav.empurrar(componentes::rota(new QWidget, {.animar = false}));
  // Called directly because another page covers the sign-out button. The confirmation then opens
  // above that page, and after it the whole stack down to the root has to close.
  [[maybe_unused]] auto s = tela->_sair();
  ASSERT_TRUE(esperarAte([&] { return botaoNoTopo("Sign out") != nullptr; }));
  apoio::tocar(botaoNoTopo("Sign out"));
  ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 1; }));
  EXPECT_EQ(pedidos("POST", "/session/logout").size(), 1u);
  EXPECT_FALSE(amb.api.token());
}

// The reply to the linked games request counts only for the session that asked for it. The pass
// without a token change is the control: it shows that the reply does arrive within the wait, so
// its absence in the other pass means that it was dropped.
TEST_F(Configuracoes, JogosV1DeOutraSessaoEhDescartado) {
  for (const bool trocar : {false, true}) {
    SCOPED_TRACE(trocar);
    logar();
    amb.servidor.responder("GET", "/conta/jogos-v1", Resposta::json(200, {{"vinculado", true}}).segura("jogos"));
    abrir(0);
    ASSERT_TRUE(amb.servidor.esperarSegurados(1, "jogos"));
    // The token changes while the request is on its way, which is the moment the screen has to
    // detect when the reply arrives.
    if (trocar) amb.api.definirToken(QStringLiteral("outra"));
    amb.servidor.liberar("jogos");
    girar(50ms);
    EXPECT_EQ(tela->_jogosV1.has_value(), !trocar);
    nav.fecharAte([](const Rota&) { return false; });
    girar(5ms);
  }
}

// ---- Basics and controls ----

TEST_F(Configuracoes, ChatPadroesEMudancaAntesDaLeituraVence) {
  // Both switches are stored as off. For translation that is the opposite of the default, so the
  // row visibly changes when the read is applied; for muting it contradicts the early tap below.
  amb.preferencias.gravarLogico("vq_chat_traduzir", false);
  amb.preferencias.gravarLogico("vq_chat_silenciar_todos", false);
  abrirSemEsperar(0);
  EXPECT_TRUE(alternado("cfg-chat-traduzir")) << "default before reading";
  EXPECT_FALSE(alternado("cfg-chat-silenciar"));
  // Tapped before the stored values are read. The read that finishes later must not put the old
  // value back over this choice.
  achar<LinhaConfiguracoes>("cfg-chat-silenciar")->tocar();
  ASSERT_TRUE(esperarAte([&] { return tela->_controles.has_value(); }));
  girar(5ms);
  EXPECT_FALSE(alternado("cfg-chat-traduzir")) << "the stored value once read";
  EXPECT_TRUE(alternado("cfg-chat-silenciar")) << "the early change wins";
  EXPECT_EQ(amb.preferencias.logico("vq_chat_silenciar_todos"), true);
  virar("cfg-chat-traduzir");
  EXPECT_EQ(amb.preferencias.logico("vq_chat_traduzir"), true);
}

TEST_F(Configuracoes, VibracaoEReferenciaDeControlesPorLingua) {
  abrir(0);
  virar("cfg-vibracao");
  EXPECT_FALSE(jogo.vibracao);
  EXPECT_EQ(amb.preferencias.logico("vq_vibrar"), false);
  girar(5ms);
  EXPECT_FALSE(alternado("cfg-vibracao"));
  struct Caso {
    const char* lingua;
    const char* titulo;
    const char* inicioLinha;
  };
  // Spanish expects the Portuguese texts here, so the reference has its own wording only for
  // English and Japanese among these four.
  for (const Caso& c : {Caso{"en", "Mouse and keyboard", "Right-click to move."}, Caso{"ja", "マウスとキーボード", "右クリックで移動。"},
                        Caso{"pt", "Mouse e teclado", "Clique direito move."}, Caso{"es", "Mouse e teclado", "Clique direito move."}}) {
    SCOPED_TRACE(c.lingua);
    lingua(QString::fromLatin1(c.lingua));
    tela->escolherSecao(1);
    girar(5ms);
    auto* r0 = achar<LinhaConfiguracoes>("cfg-referencia-0");
    ASSERT_NE(r0, nullptr);
    EXPECT_EQ(r0->params().titulo, QString::fromUtf8(c.titulo));
    EXPECT_TRUE(r0->params().subtitulo.startsWith(QString::fromUtf8(c.inicioLinha)));
    EXPECT_TRUE(std::holds_alternative<Gx>(r0->params().icone));
    // The next rows draw no icon; they keep its column empty, so their titles line up with the first.
    auto* r1 = achar<LinhaConfiguracoes>("cfg-referencia-1");
    // The icon is neither a drawing nor the empty alternative, since the empty one would give no
    // column at all.
    EXPECT_FALSE(std::holds_alternative<Gx>(r1->params().icone));
    EXPECT_FALSE(std::holds_alternative<std::monostate>(r1->params().icone));
    EXPECT_FALSE(r0->ativo());
    EXPECT_EQ(r0->nomeAcessivel(), r0->params().titulo + ". " + r0->params().subtitulo);
    // Leaves the section so that the next pass enters it again under the next language.
    tela->escolherSecao(0);
  }
  lingua("en");
  tela->escolherSecao(1);
  virar("cfg-auto-evoluir");
  virar("cfg-mostrar-fps");
  // Read back from the preferences, not from the screen. The fallback in `value` is false, so a
  // key that was never written fails the check too.
  const Json salvo = ConfigControles::jsonSalvo(amb.preferencias);
  EXPECT_EQ(salvo.value("ae", false), true);
  EXPECT_EQ(salvo.value("fps", false), true);
}

// The shortcut row in the basics section leads to a section that needs the account, so with the
// reply held it must land on the loader.
TEST_F(Configuracoes, NotificacoesDaBasicaMostraOCarregandoDaSecao7) {
  amb.servidor.responder("GET", "/conta", Resposta::json(200, contaAdulta).segura("conta"));
  abrir(0);
  auto* linha = achar<LinhaConfiguracoes>("cfg-ir-notificacoes");
  ASSERT_NE(linha, nullptr);
  EXPECT_TRUE(linha->ativo());
  EXPECT_EQ(linha->papelAcessivel(), QAccessible::Button);
  apoio::tocar(linha);
  EXPECT_EQ(tela->_secao, TelaConfiguracoes::secaoNotificacoes);
  EXPECT_TRUE(carregando());
  amb.servidor.liberarTodos("conta");
}

// ---- Graphics ----

EscolhaGraficos customCom(TextureQuality textura) {
  EscolhaGraficos e;
  e.preset = GraphicsPreset::custom;
  e.custom = GraphicsOptions().copyWith({.texture = textura, .particles = 0.5});
  return e;
}

TEST_F(Configuracoes, TexturaHdSemPackMostraOtimizadaEFicaParada) {
  // The store asks for the HD texture while no pack is installed. The selector must show what is
  // really used, and with one option and no callback it cannot be changed.
  guardarGraficos(customCom(TextureQuality::hd2x));
  abrir(2);
  auto* textura = achar<SeletorVorane<TextureQuality>>("cfg-textura");
  ASSERT_NE(textura, nullptr);
  EXPECT_EQ(textura->rotuloAtual(), "Optimized");
  EXPECT_FALSE(textura->params().aoMudar);
  EXPECT_EQ(textura->params().opcoes.size(), 1u);
  EXPECT_EQ(achar<TextoVorane>("cfg-pack")->texto(), "HD pack: not installed");
  // Simulates an installed pack without files on disk. The field alone does not redraw anything,
  // hence the rebuild, and the selector is then looked up again.
  tela->_packHd = 12;
  tela->_reconstruirAgora();
  textura = achar<SeletorVorane<TextureQuality>>("cfg-textura");
  EXPECT_EQ(textura->rotuloAtual(), "HD 2×");
  EXPECT_TRUE(textura->params().aoMudar);
  EXPECT_EQ(achar<TextoVorane>("cfg-pack")->texto(), "HD pack: installed (12 files)");
}

TEST_F(Configuracoes, AutomaticoMostraOPerfilEmUso) {
  abrir(2);
  ASSERT_EQ(tela->_graficos->preset, GraphicsPreset::automatic);
  // The profile in use depends on the device, so the test computes it from the same screen instead
  // of fixing a name that would hold on one machine only.
  const GraphicsPreset emUso = tela->_graficos->efetivo(aparelhoGraficos({.vista = tela})).preset;
  auto* linha = achar<TextoVorane>("cfg-efetivo");
  ASSERT_NE(linha, nullptr);
  EXPECT_EQ(linha->texto(), "Active: " + Textos("en").perfilGrafico(emUso));
  EXPECT_EQ(achar("cfg-particulas"), nullptr) << "custom controls only for the custom preset";
  // Picks by hand the very profile that automatic was using. The line naming the active profile
  // must still go away, because it belongs to the automatic preset and not to a given profile.
  chamar(achar<SeletorVorane<GraphicsPreset>>("cfg-preset")->params().aoMudar)(emUso);
  girar(10ms);
  EXPECT_EQ(achar("cfg-efetivo"), nullptr);
  EXPECT_EQ(graficosGuardados()->value("preset", ""), std::string(nameOf(emUso)));
}

TEST_F(Configuracoes, DeslizantesDePassosERotulosEUmaGravacaoNoFim) {
  guardarGraficos(customCom(TextureQuality::optimized));
  abrir(2);
  auto* particulas = achar<DeslizanteVorane>("cfg-particulas");
  auto* escala = achar<DeslizanteVorane>("cfg-escala");
  ASSERT_TRUE(particulas && escala);
  // Twenty steps from zero make each particle step 5%, which is why 0.05 below reads "5%".
  EXPECT_EQ(particulas->params().divisoes, 20);
  EXPECT_EQ(particulas->params().minimo, 0);
  EXPECT_EQ(escala->params().divisoes, 10);
  EXPECT_EQ(escala->params().minimo, 0.5);
  EXPECT_EQ(particulas->width(), 135);
  EXPECT_EQ(particulas->params().rotulo, "50%");
  EXPECT_EQ(escala->params().rotulo, "100%");
  // The same slider object is read after each callback: a movement updates the label in place and
  // must not rebuild the section under the user's finger.
  for (const auto& [v, rotulo] : {std::pair{0.0, "0%"}, std::pair{0.05, "5%"}, std::pair{1.0, "100%"}}) {
    chamar(particulas->params().aoMudar)(v);
    EXPECT_EQ(particulas->params().rotulo, rotulo);
  }
  chamar(escala->params().aoMudar)(0.5);
  EXPECT_EQ(escala->params().rotulo, "50%");
  ASSERT_TRUE(tela->_customPendente.has_value());
  EXPECT_EQ(tela->_geracaoGraficos, 0) << "movements only mark the pending options";
  // Drops the movements made by hand above, which never had an end, so that the drag below is the
  // only source of the save being counted.
  tela->_customPendente.reset();
  girar(5ms);

  particulas = achar<DeslizanteVorane>("cfg-particulas");
  arrastar(particulas, 0.8);
  // The generation counts saves. The loop is turned again after it reaches 1, which would expose a
  // second save arriving late.
  ASSERT_TRUE(esperarAte([&] { return tela->_geracaoGraficos == 1; }));
  girar(10ms);
  EXPECT_EQ(tela->_geracaoGraficos, 1) << "one save for the whole drag";
  EXPECT_FALSE(tela->_customPendente);
  EXPECT_NEAR(tela->_graficos->custom.particles, 0.8, 1e-9);
  EXPECT_NEAR(graficosGuardados()->at("custom").value("particles", 0.0), 0.8, 1e-9);
}

TEST_F(Configuracoes, LimiteDaTelaGuardaZeroEAjustavelPassaTextoVazio) {
  amb.preferencias.gravar("vq_desktop_resolucao", QStringLiteral("1920×1080"));
  // The stored window size is read back as plain text and must match an option's key exactly,
  // including the multiplication sign.
  abrir(2);
  EXPECT_EQ(tela->_resolucao, "1920×1080");
  auto* fps = achar<SeletorVorane<int>>("cfg-fps");
  ASSERT_NE(fps, nullptr);
  std::vector<int> limites;
  for (const auto& [v, r] : fps->params().opcoes) limites.push_back(v);
  // The value 0 stands for the "Display" entry and is a real choice: it must be written to the
  // store as 0 and still select that entry after the rebuild.
  EXPECT_EQ(limites, (std::vector<int>{60, 120, 144, 0}));
  EXPECT_EQ(fps->params().opcoes.back().second, "Display");
  chamar(fps->params().aoMudar)(0);
  // The store has no graphics entry until the first save, so the optional is tested before the
  // key.
  ASSERT_TRUE(esperarAte([&] { return graficosGuardados() && graficosGuardados()->contains("fps"); }));
  EXPECT_EQ(graficosGuardados()->at("fps"), 0);
  girar(5ms);
  EXPECT_EQ(achar<SeletorVorane<int>>("cfg-fps")->rotuloAtual(), "Display");

  auto* janela = achar<SeletorVorane<QString>>("cfg-janela");
  ASSERT_NE(janela, nullptr);
  EXPECT_EQ(janela->params().opcoes.front(), (std::pair<QString, QString>{QString(), "Resizable"}));
  EXPECT_EQ(janela->params().opcoes[1].first, "1280×720");
  chamar(janela->params().aoMudar)(QString());
  ASSERT_TRUE(esperarAte([&] { return tela->_resolucao.isEmpty(); }));
  EXPECT_EQ(amb.preferencias.texto("vq_desktop_resolucao"), QString());
}

TEST_F(Configuracoes, GravacaoFalhaSoDesfazQuandoEhAUltima) {
  guardarGraficos(customCom(TextureQuality::optimized));
  abrir(2);
  // Looks up the selector on every call, since each choice can rebuild the section and replace it.
  const auto escolher = [this](GraphicsPreset p) { chamar(achar<SeletorVorane<GraphicsPreset>>("cfg-preset")->params().aoMudar)(p); };
  // The first write is refused, and a newer choice is made while that save is still running.
  int escritas = 0;
  amb.preferencias.recusar = [&](const QString& chave) {
    // Other keys leave at the first condition and are not counted. For the graphics key the
    // counter goes to 1, so the newer choice is made and this write is refused; the write of that
    // newer choice makes it 2 and is let through.
    if (chave != "vq_graficos_v1" || ++escritas != 1) return false;
    escolher(GraphicsPreset::high);
    return true;
  };
  escolher(GraphicsPreset::low);
  girar(50ms);
  EXPECT_EQ(escritas, 2);
  EXPECT_EQ(tela->_graficos->preset, GraphicsPreset::high);
  EXPECT_EQ(toast(), QString()) << "an older failure stays silent";
  EXPECT_EQ(graficosGuardados()->value("preset", ""), "high");

  // The last save fails: back to what the store holds, with the toast.
  amb.preferencias.recusar = [](const QString& chave) { return chave == "vq_graficos_v1"; };
  escolher(GraphicsPreset::ultra);
  ASSERT_TRUE(esperarAte([&] { return !toast().isEmpty(); }));
  EXPECT_EQ(toast(), "Could not save graphics settings.");
  EXPECT_EQ(tela->_graficos->preset, GraphicsPreset::high);
  girar(5ms);
  // Both the state and the visible selector must go back; a selector left on "ultra" would show a
  // choice that was not saved.
  EXPECT_EQ(achar<SeletorVorane<GraphicsPreset>>("cfg-preset")->params().valor, GraphicsPreset::high);
}

// ---- Sound ----

TEST_F(Configuracoes, CadaControleDeSomChegaAoDono) {
  // One screen goes through all the controls in sequence, so each part starts from the values the
  // previous one left. Music and effects stay off after the first toggles, and the mute check
  // counts on that.
  abrir(3);
  virar("cfg-som");
  EXPECT_FALSE(jogo.som);
  EXPECT_EQ(amb.preferencias.logico("vq_som"), false);
  virar("cfg-musica");
  EXPECT_FALSE(jogo.musica);
  EXPECT_EQ(amb.preferencias.logico("vq_musica"), false);
  virar("cfg-voz");
  // The voice switch takes effect asynchronously, so its state is waited for, unlike the game's
  // own fields above.
  ASSERT_TRUE(esperarAte([&] { return !VozSistema::habilitada(); }));
  EXPECT_EQ(amb.preferencias.logico("vq_voz_sistema"), false);
  virar("cfg-voz");
  ASSERT_TRUE(esperarAte([&] { return VozSistema::habilitada(); }));

  // Muting keeps every other value and stops speech.
  voz.clear();
  virar("cfg-mudo");
  ASSERT_TRUE(esperarAte([&] { return Som::mudo(); }));
  EXPECT_TRUE(esperarAte([&] { return voz.contains("parar"); }));
  EXPECT_EQ(amb.preferencias.logico("vq_audio_mudo"), true);
  EXPECT_FALSE(jogo.som);
  EXPECT_FALSE(jogo.musica);
  EXPECT_TRUE(VozSistema::habilitada());
  girar(5ms);
  EXPECT_TRUE(alternado("cfg-mudo"));
  EXPECT_TRUE(alternado("cfg-voz"));
  virar("cfg-mudo");
  ASSERT_TRUE(esperarAte([&] { return !Som::mudo(); }));

  // The voice volume at 0 stops speech while the drag is still going.
  auto* volumeVoz = achar<DeslizanteVorane>("cfg-volume-voz");
  ASSERT_NE(volumeVoz, nullptr);
  EXPECT_EQ(volumeVoz->width(), 180);
  EXPECT_FALSE(volumeVoz->params().divisoes);
  voz.clear();
  // The press lands at x = 0, left of where the track begins, and must be limited to volume 0
  // rather than go below it.
  QTest::mousePress(volumeVoz, Qt::LeftButton, Qt::NoModifier, QPoint(0, volumeVoz->height() / 2));
  girar(5ms);
  EXPECT_EQ(VozSistema::volume(), 0);
  EXPECT_TRUE(esperarAte([&] { return voz.contains("parar"); }));
  EXPECT_EQ(volumeVoz->params().rotulo, "0%");
  // The new volume is already live, but the store is untouched while the button is held. The
  // release is what writes it.
  EXPECT_FALSE(amb.preferencias.contem("vq_voz_volume"));
  QTest::mouseRelease(volumeVoz, Qt::LeftButton, Qt::NoModifier, QPoint(0, volumeVoz->height() / 2));
  ASSERT_TRUE(esperarAte([&] { return amb.preferencias.contem("vq_voz_volume"); }));
  EXPECT_EQ(amb.preferencias.real("vq_voz_volume"), 0.0);

  // The ambience drag that ends at its start still stores.
  girar(5ms);
  auto* ambiente = achar<DeslizanteVorane>("cfg-volume-ambiente");
  const QPoint polegar = ambiente->centroPolegar().toPoint();
  QTest::mousePress(ambiente, Qt::LeftButton, Qt::NoModifier, polegar);
  // Press and release at the same point, with no movement between them. The value stays near its
  // 0.65 default and must be stored all the same; the tolerance covers rounding the thumb's centre
  // to a whole pixel.
  QTest::mouseRelease(ambiente, Qt::LeftButton, Qt::NoModifier, polegar);
  ASSERT_TRUE(esperarAte([&] { return amb.preferencias.contem("vq_volume_ambiente"); }));
  EXPECT_NEAR(*amb.preferencias.real("vq_volume_ambiente"), 0.65, 0.01);

  // Effects volume: live at once, stored in the controls JSON at the end.
  girar(5ms);
  arrastar(achar<DeslizanteVorane>("cfg-volume-efeitos"), 0.25);
  EXPECT_NEAR(Som::volumeEfeitos(), 0.25, 0.02);
  // The fallback of 1.0 is far from the target, so a missing key fails the check.
  EXPECT_NEAR(ConfigControles::jsonSalvo(amb.preferencias).value("vf", 1.0), 0.25, 0.02);

  // Music volume: written at every movement.
  girar(5ms);
  auto* musica = achar<DeslizanteVorane>("cfg-volume-musica");
  // Only the movement callback runs, with no end of drag, and the preference must already hold the
  // value afterwards. The sound service follows a little later, hence the wait.
  chamar(musica->params().aoMudar)(0.8);
  EXPECT_EQ(jogo.volume, 0.8);
  EXPECT_EQ(amb.preferencias.real("vq_volume"), 0.8);
  EXPECT_TRUE(esperarAte([&] { return Som::volumeMusica == 0.8; }));
}

TEST_F(Configuracoes, VolumeDeEfeitosSoDepoisDeCarregarEntreMusicaEVolume) {
  // Opened without waiting, because the absence of the effects row can only be seen before the
  // controls are loaded.
  abrirSemEsperar(3);
  EXPECT_EQ(achar("cfg-linha-efeitos"), nullptr);
  ASSERT_TRUE(esperarAte([&] { return achar("cfg-linha-efeitos") != nullptr; }));
  std::vector<QString> titulos;
  // The titles come in the order of the object tree. The late row must be inserted in its place
  // between the two music rows, not appended at the end.
  for (LinhaVorane* l : tela->conteudo()->findChildren<LinhaVorane*>()) titulos.push_back(l->params().titulo);
  const std::vector<QString> esperados = {"Mute all audio", "Sound effects", "System voice", "Voice volume", "Ambience volume",
                                          "Music", "Effects volume", "Music volume"};
  EXPECT_EQ(titulos, esperados);
}

// ---- Notifications ----

TEST_F(Configuracoes, NotificacoesLidasDoDocumento) {
  struct Caso {
    const char* nome;
    Json conta;
    std::vector<bool> ligados;  // master, then the categories of the switch rows
    bool menor;
  };
  // Only a stored boolean false turns a switch off. In the third case "nao" and 0 are not
  // booleans, so those categories stay on. The minor's list has five entries instead of six,
  // because the offers row has no switch for them.
  const std::vector<Caso> casos = {
      {"sem prefs", {{"convidado", false}}, {true, true, true, true, true, true}, false},
      {"prefs de outro tipo", {{"prefs", Json::array({1})}}, {true, true, true, true, true, true}, false},
      {"valores guardados",
       {{"prefs", {{"notificacoes", false}, {"push_categorias", {{"convites", false}, {"temporada", "nao"}, {"novidades", 0}}}}}},
       {false, false, true, true, true, true},
       false},
      {"menor", {{"faixaEtaria", "menor"}, {"prefs", {{"push_categorias", {{"recompensas", false}}}}}}, {true, true, false, true, true}, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    amb.servidor.responder("GET", "/conta", Resposta::json(200, c.conta));
    abrir(TelaConfiguracoes::secaoNotificacoes);
    ASSERT_TRUE(esperarAte([&] { return achar("cfg-push-mestre") != nullptr; }));
    std::vector<bool> ligados{alternado("cfg-push-mestre")};
    for (const char* cat : TelaConfiguracoes::categoriasPush()) {
      auto* l = achar<LinhaConfiguracoes>(QStringLiteral("cfg-push-") + QString::fromLatin1(cat));
      ASSERT_NE(l, nullptr);
      // A row without a switch adds nothing to the list, which keeps the comparison with the
      // expected values valid for minors.
      if (l->alternador()) ligados.push_back(l->alternador()->params().valor);
    }
    EXPECT_EQ(ligados, c.ligados);
    auto* ofertas = achar<LinhaConfiguracoes>("cfg-push-eventos_ofertas");
    EXPECT_EQ(ofertas->alternador() == nullptr, c.menor);
    if (c.menor) {
      EXPECT_EQ(ofertas->params().subtitulo, "Offers are disabled for minors.");
      EXPECT_FALSE(ofertas->ativo());
    }
    // Each case needs a new screen, since the account document is read when the screen opens.
    nav.fecharAte([](const Rota&) { return false; });
    girar(5ms);
  }
}

TEST_F(Configuracoes, CategoriaEnviaSoElaESegundoToqueRepete) {
  abrir(TelaConfiguracoes::secaoNotificacoes);
  ASSERT_TRUE(esperarAte([&] { return achar("cfg-push-convites") != nullptr; }));
  amb.servidor.responder("POST", "/conta/prefs", Resposta::json(200, {{"ok", true}}).segura("prefs"));
  virar("cfg-push-convites");
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "prefs"));
  // There is no optimistic flip: the switch shows what the account document says, and that has not
  // changed while the reply is held.
  EXPECT_TRUE(alternado("cfg-push-convites")) << "the switch follows the document";
  // Because the switch still shows on, the second tap asks for off again. Both requests therefore
  // carry the same body instead of cancelling each other.
  virar("cfg-push-convites");
  ASSERT_TRUE(amb.servidor.esperarSegurados(2, "prefs"));
  const auto enviados = pedidos("POST", "/conta/prefs");
  ASSERT_EQ(enviados.size(), 2u);
  for (const auto& p : enviados) EXPECT_EQ(p.json(), (Json{{"push_categorias", {{"convites", false}}}}));
  // The new document must be in place before the held replies are released, because the screen
  // reads the account again after a successful save.
  amb.servidor.responder("GET", "/conta", Resposta::json(200, {{"prefs", {{"push_categorias", {{"convites", false}}}}}}));
  amb.servidor.liberarTodos("prefs");
  // The lookup is needed because `alternado` is also false while the row does not exist, for
  // example during a rebuild.
  ASSERT_TRUE(esperarAte([&] { return !alternado("cfg-push-convites") && achar("cfg-push-convites"); }));

  amb.servidor.responder("POST", "/conta/prefs", Resposta::json(500, {{"codigo", "falhou"}}));
  // Counted before the failing save. A reload after the failure would raise this number.
  const size_t contas = pedidos("GET", "/conta").size();
  virar("cfg-push-mestre");
  ASSERT_TRUE(esperarAte([&] { return !toast().isEmpty(); }));
  girar(10ms);
  EXPECT_EQ(pedidos("GET", "/conta").size(), contas) << "the remaining steps are skipped";
  EXPECT_EQ(pedidos("POST", "/conta/prefs").back().json(), (Json{{"notificacoes", false}}));
}

// ---- Pictures ----

TEST_F(Configuracoes, Imagens) {
  for (const char* l : {"pt", "en", "ja"}) {
    const QString lin = QString::fromLatin1(l);
    SCOPED_TRACE(l);
    lingua(lin);
    const Textos tx(lin);
    struct Estado {
      const char* nome;
      int secao;
      int largura;
      // `preparar` runs before the screen opens, to set stored choices or replies; `depois` runs
      // on the open screen, for what can only be changed there.
      std::function<void(Configuracoes&)> preparar;
      std::function<void(Configuracoes&)> depois;
    };
    const auto conta = [](Json c) {
      // The document is captured by value, since the returned function is kept in the list and
      // runs long after this call has ended.
      return [c](Configuracoes& f) { f.amb.servidor.responder("GET", "/conta", Resposta::json(200, c)); };
    };
    const std::vector<Estado> estados = {
        {"estreita", 0, 480, {}, {}},
        {"larga", 0, 1280, {}, {}},
        {"controles", 1, 1280, {}, {}},
        {"graficos_perfil", 2, 1280, {}, {}},
        {"graficos_custom_sem_pack", 2, 1280, [](Configuracoes& f) { f.guardarGraficos(customCom(TextureQuality::hd2x)); }, {}},
        {"graficos_custom_com_pack", 2, 1280, [](Configuracoes& f) { f.guardarGraficos(customCom(TextureQuality::hd2x)); },
         [](Configuracoes& f) {
           f.tela->_packHd = 240;
           f.tela->_reconstruirAgora();
         }},
        {"som", 3, 1280, {}, {}},
        {"notificacoes_carregando", 7, 1280, [](Configuracoes& f) {
           f.amb.servidor.responder("GET", "/conta", Resposta::json(200, contaAdulta).segura("conta"));
         }, {}},
        {"notificacoes_erro", 7, 1280, [](Configuracoes& f) { f.amb.servidor.responder("GET", "/conta", Resposta::derrubada()); }, {}},
        {"notificacoes_adulto", 7, 1280, conta(contaAdulta), {}},
        {"notificacoes_menor", 7, 1280, conta({{"faixaEtaria", "menor"}}), {}},
    };
    for (const Estado& e : estados) {
      SCOPED_TRACE(e.nome);
      // A state with its own preparation keeps the account reply that the state before it left, so
      // the order of the list matters for those that do not set one.
      if (e.preparar)
        e.preparar(*this);
      else
        amb.servidor.responder("GET", "/conta", Resposta::json(200, contaAdulta));
      nav.resize(e.largura, 720);
      abrir(e.secao);
      // The loading picture must not wait here: its reply is held, so neither the account nor an
      // error would ever arrive.
      if (e.secao == 7 && std::string_view(e.nome) != "notificacoes_carregando") {
        ASSERT_TRUE(esperarAte([&] { return tela->_conta || tela->_erro; }));
      }
      girar(10ms);
      if (e.depois) e.depois(*this);
      girar(10ms);
      EXPECT_TRUE(tela->conteudo()->isVisible());
      const QImage img = apoio::salvarTela(nav, QStringLiteral("configuracoes"), QString::fromLatin1(e.nome), lin);
      EXPECT_EQ(tela->moldura()->tituloMostrado().toUpper(), tx.t("configuracoes").toUpper());
      // The selected tab's accent bar is painted.
      AbaConfiguracoes* aba = tela->abas()[static_cast<size_t>(e.secao)];
      // A point one pixel from the tab's left edge at half its height, converted to the
      // navigator's coordinates because the picture covers the whole navigator.
      const QPoint barra = aba->mapTo(&nav, QPoint(1, aba->height() / 2));
      const QColor cor = img.pixelColor(barra);
      EXPECT_GT(cor.green(), 150) << "accent bar";
      // Releases the reply held by the loading state, so that it does not stay pending into the
      // next one.
      amb.servidor.liberarTodos("conta");
      nav.fecharAte([](const Rota&) { return false; });
      girar(5ms);
      // Both the cached and the stored choices are dropped. Otherwise the custom preset saved for
      // one picture would show up in the profile picture of the next language.
      PreferenciasGraficos::esquecerParaTestes();
      for (const QString& chave : amb.preferencias.chaves()) amb.preferencias.remover(chave);
    }
  }
}

}  // namespace
