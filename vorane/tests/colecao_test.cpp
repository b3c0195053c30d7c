// The collection screen and the account-collection elements against the fake game server, with
// the real collection session over an in-memory catalogue: the scope and the portraits, the
// account tab, the avatars and frames, the skins and the emotes tabs, and the screen's pictures.
#include "src/telas/colecao/colecao.hpp"
#include "src/widgets/acervo_perfil.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/tela/emotes_partida.hpp"
#include "src/servicos/cosmeticos.hpp"
#include "src/telas/loja/vitrine_skin.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using apoio::Resposta;
using apoio::esperarAte;

// The in-memory catalogue of these tests (colecao_catalogo_teste.cpp; its header's names meet
// the screen kit's): "<kind>_<name>" ids resolve to items of that kind; ids in `exclusivos`
// belong to that other product.
std::unique_ptr<CatalogoAcervo> catalogoMemoria(std::shared_ptr<std::map<QString, QString>> exclusivos);

namespace {

// Builds the answer that the account routes give. Items and showcase are arrays of objects with an
// id, while `equipados` maps a slot to one id, as in "frame" to "moldura_sol"; left out, the last
// two are empty.
Json conta(Json itens, Json equipados = Json::object(), Json vitrine = Json::array()) {
  return {{"vinculado", true}, {"itens", std::move(itens)}, {"vitrine", std::move(vitrine)}, {"equipados", std::move(equipados)}};
}

// The avatar and frame named here are both owned in documentoColecao(), and the in-use checks rest
// on that match.
Json perfilJogador() { return {{"id", "j1"}, {"nome", "Ana"}, {"avatar", "av_sol"}, {"moldura", "mold_ouro"}}; }

// Holds the odd cases on purpose: a rarity nobody knows, both endings of the same word
// ("lendaria", "epico"), and a plain string among the avatars. The string is dropped, which leaves
// four avatars with two owned.
Json documentoColecao() {
  return {{"avatares",
           {{{"id", "av_sol"}, {"raridade", "comum"}, {"possui", true}},
            {{"id", "av_lua"}, {"raridade", "lendaria"}, {"possui", true}, {"exclusivo", true}, {"como", "Evento"}},
            {{"id", "av_mar"}, {"raridade", "estranha"}, {"possui", false}, {"pct_jogadores", 12.5}},
            {{"id", "av_rio"}, {"raridade", "epico"}, {"possui", false}, {"pct_jogadores", 3}},
            "nao_objeto"}},
          {"molduras",
           {{{"id", "mold_ouro"}, {"raridade", "mitica"}, {"possui", true}}, {{"id", "mold_prata"}, {"raridade", "raro"}, {"possui", true}}}}};
}

// One of the three skins is owned. mirel_coral names no collection and vex_aurora names an unknown
// one, so they take the two different fallbacks of the grouping. The wheel fills two of its six
// slots.
Json documentoCosmeticos() {
  return {{"skins",
           {{{"id", "aegis_eclipse"}, {"heroi", "aegis"}, {"raridade", "epica"}, {"colecao", "cosmos"}, {"possui", true}},
            {{"id", "mirel_coral"}, {"heroi", "mirel"}, {"raridade", "rara"}, {"possui", false}},
            {{"id", "vex_aurora"}, {"heroi", "vex"}, {"raridade", "epica"}, {"colecao", "colecao_nova"}, {"possui", false}}}},
          {"emotes",
           {{{"id", "oi"}, {"possui", true}, {"gratis", true}},
            {{"id", "gg"}, {"possui", true}, {"gratis", true}},
            {{"id", "rir"}, {"possui", true}},
            {{"id", "fogo"}, {"possui", false}, {"preco_prismas", 90}},
            {{"id", "cristal"}, {"possui", false}, {"preco_prismas", 120}}}},
          {"roda", {"oi", "gg"}},
          {"roda_max", 6}};
}

// Looks only inside the topmost route. A panel that has closed, or that another route covers,
// gives nullptr, so tests can wait with it for opening and for closing alike.
template <typename T>
T* noTopo(Navegador& nav, const char* nome = nullptr) {
  Rota* topo = nav.topo();
  if (!topo) return nullptr;
  return nome ? topo->findChild<T*>(QString::fromLatin1(nome)) : topo->findChild<T*>();
}

// The app's layers as the root builds them: the scope over a navigator, the collection link
// over the fake server and a signed-in player.
struct CenaColecao {
  // Animations and the emote store are shared by the whole process, so each scene sets them before
  // building anything and the destructor puts them back.
  explicit CenaColecao(const char* lingua = "pt", bool logado = true) : tx(QString::fromLatin1(lingua)) {
    animacoes::definirDesligadas(true);
    Emotes::_redefinir();
    // The catalogue gets the same map the scene keeps in `exclusivos`, so a test may mark an id as
    // exclusive after the scene exists.
    ligacao = std::make_unique<LigacaoAcervoPerfil>(
        std::make_unique<PortaAcervoOrbel>(acervo_orbel::pedidoSobreApi(amb.api), catalogoMemoria(exclusivos)));
    amb.jogo.lingua = QString::fromLatin1(lingua);
    amb.logar({{"perfil", perfilJogador()}, {"moedas", {{"prismas", 500}, {"lumens", 100}}}});
    // These are the default answers. A test replaces one by calling responder again for the same
    // method and path, before the request it should affect.
    amb.servidor.responder("GET", "/estado", Resposta::json(200, {{"perfil", perfilJogador()}, {"moedas", {{"prismas", 500}}}}));
    amb.servidor.responder("GET", "/colecao", Resposta::json(200, documentoColecao()));
    amb.servidor.responder("GET", "/cosmeticos", Resposta::json(200, documentoCosmeticos()));
    amb.servidor.responder("GET", "/acervo/estado", Resposta::json(200, conta(Json::array())));
    nav = new Navegador;
    nav->setLocale(I18nCentral::localeDe(QString::fromLatin1(lingua)));
    escopo = std::make_unique<EscopoAcervoPerfil>(ligacao.get(), nav);
    escopo->resize(1280, 720);
    // With `logado` false the scope stays unbound, and the test makes the first binding itself.
    if (logado) vincular();
    escopo->show();
  }
  // The predicate accepts no route, so every one is closed. The short spin lets pending events run
  // while the link and the fake server still exist; only then does the scope go.
  ~CenaColecao() {
    nav->fecharAte([](const Rota&) { return false; });
    apoio::girar(10ms);
    escopo.reset();
    Emotes::_redefinir();
    animacoes::definirDesligadas(std::nullopt);
  }
  // Reads the API's session generation at the moment of the call. After a token change the scope
  // learns of the new generation only when this is called again.
  void vincular(std::optional<QString> jogador = QStringLiteral("j1")) { escopo->vincular(jogador, amb.api.geracaoSessao()); }
  // The route receives the screen, and `tela` is just a pointer to it, usable for as long as that
  // route stays on the navigator.
  TelaColecao* abrir(int aba = 0) {
    tela = new TelaColecao(amb.jogo, aba);
    [[maybe_unused]] auto p = nav->empurrar(std::make_unique<RotaPagina>(tela, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    QApplication::processEvents();
    return tela;
  }
  // Choosing a tab may replace the body, so a pointer to the old one should be fetched again
  // afterwards.
  void aba(int i) {
    tela->escolherAba(i);
    apoio::girar(20ms);
  }
  CarregaApi* carregador() const { return tela->corpo()->findChild<CarregaApi*>(); }
  // An error counts as finished too. A test that needs data has to check for it after this wait,
  // or a failed load would pass for a good one.
  bool carregado() const {
    auto* c = carregador();
    return c && (c->dados() || c->erro());
  }
  std::vector<QString> pedidos(const char* prefixo = "/") const {
    std::vector<QString> l;
    for (const auto& p : amb.servidor.pedidos())
      if (p.caminho.startsWith(QLatin1String(prefixo)) && p.caminho != "/estado")
        l.push_back(QString::fromLatin1(p.metodo) + " " + p.caminho);
    return l;
  }
  // The loop runs to the end, so the latest request to the path wins whatever its method. With no
  // such request the result is a null Json, which the waits use as "not sent yet".
  Json corpo(const char* caminho) const {
    Json r;
    for (const auto& p : amb.servidor.pedidos())
      if (p.caminho == QLatin1String(caminho)) r = p.json();
    return r;
  }
  // Empty while no toast is shown, so a wait can poll for text.
  QString toast() const {
    QWidget* t = componentes::toastAtual();
    if (!t) return {};
    auto textos = t->findChildren<TextoVorane*>();
    return textos.empty() ? QString() : textos[0]->texto();
  }
  template <typename T>
  T* painel(const char* nome) const {
    return noTopo<T>(*nav, nome);
  }
  size_t numeroAbas() const { return tela->abas()->abas().size(); }

  Textos tx;
  // Members are destroyed in reverse order, so the link declared below goes before this
  // environment, whose API its requests pass through.
  apoio::AmbienteJogo amb;
  std::shared_ptr<std::map<QString, QString>> exclusivos = std::make_shared<std::map<QString, QString>>();
  std::unique_ptr<LigacaoAcervoPerfil> ligacao;
  Navegador* nav = nullptr;
  std::unique_ptr<EscopoAcervoPerfil> escopo;
  TelaColecao* tela = nullptr;
};

// ---- Scope and portraits ----

TEST(EscopoAcervo, PublicaSoQuandoLigacaoOuGeracaoMudam) {
  CenaColecao c("pt", false);
  QWidget* dentro = new QWidget(c.nav);
  EXPECT_EQ(EscopoAcervoPerfil::escopoDe(dentro), c.escopo.get());
  EXPECT_EQ(EscopoAcervoPerfil::de(dentro), c.ligacao.get());
  // Signed out: the link is there, bound to nobody.
  c.vincular(std::nullopt);
  EXPECT_EQ(EscopoAcervoPerfil::vinculadaDe(dentro), nullptr);
  // The baseline is taken after the first empty binding. From here, repeating it adds 0, binding
  // j1 adds 1, repeating that adds 0, and the new generation adds 1, which ends at `antes` + 2.
  const int antes = c.escopo->publicacoes();
  c.vincular(std::nullopt);
  c.vincular(std::nullopt);
  EXPECT_EQ(c.escopo->publicacoes(), antes);
  c.vincular();
  EXPECT_EQ(c.escopo->publicacoes(), antes + 1);
  EXPECT_EQ(EscopoAcervoPerfil::vinculadaDe(dentro), c.ligacao.get());
  c.vincular();
  EXPECT_EQ(c.escopo->publicacoes(), antes + 1);
  // A new API session moves the generation on.
  c.amb.api.definirToken(QStringLiteral("tk2"));
  // The player is still j1, so the generation alone has to cause this publication.
  c.vincular();
  EXPECT_EQ(c.escopo->publicacoes(), antes + 2);
  // Without a link the call gives -1, even though a player and a generation are passed.
  EXPECT_EQ(EscopoAcervoPerfil::_vincular(nullptr, QStringLiteral("j1"), 1), -1);
  // This widget has no parent, so the walk up to a scope finds nothing.
  QWidget solto;
  EXPECT_EQ(EscopoAcervoPerfil::de(&solto), nullptr);
}

TEST(EscopoAcervo, RetratosMostramAsReservasSoOEfeitoPorCimaENadaDeOutroProduto) {
  CenaColecao c("pt", false);
  (*c.exclusivos)[QStringLiteral("moldura_alheia")] = QStringLiteral("outro_jogo");
  // One answer serves both players. j2 has only an effect; j3 has a background and a frame that
  // the map above assigns to another product.
  c.amb.servidor.responder("POST", "/acervo/perfis",
                           Resposta::json(200, {{"perfis",
                                                 {{"j2", {{"effect", {{"id", "efeito_brilho"}}}}},
                                                  {"j3", {{"frame", {{"id", "moldura_alheia"}}}, {"theme", {{"id", "fundo_mar"}}}}}}}}));
  // The layers run from back to front: 0 background, 1 portrait, 2 frame, 3 effect. The two plain
  // widgets are the fallbacks, and the navigator as parent puts the portrait inside the scope.
  const auto retrato = [&](const char* id) {
    auto* r = new RetratoPerfilAcervo(QString::fromLatin1(id), new QWidget, new QWidget, c.nav);
    r->resize(60, 60);
    r->show();
    return r;
  };
  // Signed out: the fallbacks alone and no request.
  c.vincular(std::nullopt);
  auto* fora = retrato("j2");
  EXPECT_EQ(fora->camadas()[1], fora->retrato());
  EXPECT_EQ(fora->camadas()[2], fora->moldura());
  EXPECT_EQ(fora->camadas()[0], nullptr);
  EXPECT_EQ(fora->camadas()[3], nullptr);
  // Counts the loads the portrait started, so 0 shows that being signed out stops it before a
  // request, not merely that an answer was ignored.
  EXPECT_EQ(fora->cargas(), 0);

  c.vincular();
  // The portrait was built while signed out and is not touched since, so the new binding itself
  // must make it load.
  ASSERT_TRUE(esperarAte([&] { return fora->perfil().has_value(); }, 3s));
  // Only an effect: the game's avatar and frame stay, the effect above them, taking no taps.
  EXPECT_EQ(fora->camadas()[1], fora->retrato());
  EXPECT_EQ(fora->camadas()[2], fora->moldura());
  ASSERT_NE(fora->camadas()[3], nullptr);
  // The effect covers the portrait, and without this attribute it would swallow the taps meant for
  // the layer below.
  EXPECT_TRUE(fora->camadas()[3]->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_FALSE(fora->camadas()[1]->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(fora->retrato() != nullptr);

  // A frame exclusive to another product is never drawn; the background is, under the frame.
  auto* outro = retrato("j3");
  ASSERT_TRUE(esperarAte([&] { return outro->perfil().has_value(); }, 3s));
  // The catalogue resolves moldura_alheia with its other owner set, so layer 2 keeps the fallback
  // although the profile names a frame.
  EXPECT_EQ(outro->camadas()[2], outro->moldura());
  ASSERT_NE(outro->camadas()[0], nullptr);
  EXPECT_TRUE(outro->camadas()[0]->testAttribute(Qt::WA_TransparentForMouseEvents));

  // A background behind the profile: veiled, the child on top; without one the child alone.
  auto* fundo = new FundoPerfilAcervo(QStringLiteral("j3"), new QWidget, c.nav);
  auto* semFundo = new FundoPerfilAcervo(QStringLiteral("j2"), new QWidget, c.nav);
  fundo->show();
  semFundo->show();
  // The wait also needs j2's profile. Before that answer its background is null anyway, and the
  // next check would prove nothing.
  ASSERT_TRUE(esperarAte([&] { return fundo->fundo() && semFundo->perfil(); }, 3s));
  EXPECT_EQ(semFundo->fundo(), nullptr);
  EXPECT_EQ(semFundo->filho()->parentWidget(), semFundo->conteudo());
  EXPECT_EQ(FundoPerfilAcervo::veu, 0xB80A1220u);

  // Signing out again brings the fallbacks back at once.
  const int cargas = fora->cargas();
  // No event loop turn separates this call from the checks, so the effect has to go synchronously,
  // and the unchanged load count shows that signing out asks for nothing.
  c.vincular(std::nullopt);
  EXPECT_EQ(fora->camadas()[3], nullptr);
  EXPECT_EQ(fora->cargas(), cargas);
}

TEST(EscopoAcervo, AvatarForaDaSessaoMostraAReservaDoJogo) {
  CenaColecao c("pt", false);
  c.vincular(std::nullopt);
  auto* a = new AvatarVorane({.id = "j1", .nome = "Ana", .avatar = "av_sol", .moldura = "mold_ouro", .tamanho = 60}, c.nav);
  a->show();
  auto* r = qobject_cast<RetratoPerfilAcervo*>(a->camadas());
  ASSERT_NE(r, nullptr);
  // The avatar hands its own picture and ring to the layered portrait as fallbacks, so the layers
  // must be those very widgets and not copies.
  EXPECT_EQ(r->camadas()[1], a->retrato());
  EXPECT_EQ(r->camadas()[2], a->aro());
  // Asks only about visibility within the avatar, so the result does not depend on the window
  // being on screen.
  EXPECT_TRUE(a->retrato()->isVisibleTo(a));
}

// ---- Account tab ----

TEST(AbaAcervo, CarregandoFalhaCarregadoEEquiparPelaSessao) {
  CenaColecao c;
  (*c.exclusivos)[QStringLiteral("moldura_alheia")] = QStringLiteral("outro_jogo");
  // The answer is held under the label "acervo" so that the loading state can be seen before the
  // release. moldura_sol is equipped, moldura_alheia is another product's, and fundo_mar comes
  // only through the showcase.
  c.amb.servidor.responder("GET", "/acervo/estado",
                           Resposta::json(200, conta({{{"id", "moldura_sol"}}, {{"id", "efeito_brilho"}}, {{"id", "moldura_alheia"}}},
                                                     {{"frame", "moldura_sol"}}, {{{"id", "fundo_mar"}}}))
                               .segura("acervo"));
  auto* tela = c.abrir(0);
  EXPECT_TRUE(tela->acervoOferecido());
  // Four game tabs plus the account tab, which is therefore index 4.
  ASSERT_EQ(c.numeroAbas(), 5u);
  c.aba(4);
  auto* aba = tela->corpo()->findChild<ColecaoPerfilAcervo*>();
  // findChild searches below a widget and never returns the widget itself, so the cast covers the
  // case where the body is the tab.
  if (!aba) aba = qobject_cast<ColecaoPerfilAcervo*>(tela->corpo());
  ASSERT_NE(aba, nullptr);
  EXPECT_EQ(tela->chaveCorpo(), "acervo");
  EXPECT_EQ(aba->estado(), ColecaoPerfilAcervo::Estado::carregando);
  // Waits until the request has reached the server, because a release made earlier could find
  // nothing held.
  ASSERT_TRUE(c.amb.servidor.esperarSegurados(1, "acervo"));
  c.amb.servidor.liberarTodos("acervo");
  ASSERT_TRUE(esperarAte([&] { return aba->estado() == ColecaoPerfilAcervo::Estado::carregado; }, 3s));
  // Items of another product are not listed; the showcase item is.
  std::vector<QString> nomes;
  for (QWidget* w : aba->celulas()) nomes.push_back(w->objectName());
  EXPECT_EQ(nomes, (std::vector<QString>{"acervo-item-moldura_sol", "acervo-item-efeito_brilho", "acervo-item-fundo_mar"}));
  // moldura_sol is equipped and takes the green border; efeito_brilho is owned but unused and
  // takes the plain one.
  EXPECT_EQ(static_cast<CelulaColecao*>(aba->celulas()[0])->borda, QColor::fromRgba(0xFF58E08F));
  EXPECT_EQ(static_cast<CelulaColecao*>(aba->celulas()[1])->borda, QColor::fromRgba(0xFF2A4A68));

  // The detail of an owned item not in use offers "Use": equipping goes through the session.
  c.amb.servidor.responder("PUT", "/acervo/equipados", Resposta::json(200, conta({{{"id", "efeito_brilho"}}}, {{"effect", "efeito_brilho"}})));
  // The state route now agrees with the PUT answer, so a later load cannot bring the old selection
  // back.
  c.amb.servidor.responder("GET", "/acervo/estado", Resposta::json(200, conta({{{"id", "efeito_brilho"}}}, {{"effect", "efeito_brilho"}})));
  static_cast<CelulaColecao*>(aba->celulas()[1])->tocar();
  ASSERT_TRUE(esperarAte([&] { return c.painel<BotaoVorane>("acervo-usar") != nullptr; }, 2s));
  EXPECT_EQ(c.painel<TextoVorane>("acervo-onde")->texto(), c.tx.t("acervo_comum"));
  apoio::tocar(c.painel<BotaoVorane>("acervo-usar"));
  // The tab was already loaded before the tap, so the recorded body is the part that proves the
  // request went out.
  ASSERT_TRUE(esperarAte([&] { return !aba->ocupado() && aba->estado() == ColecaoPerfilAcervo::Estado::carregado && !c.corpo("/acervo/equipados").is_null(); }, 3s));
  // Only the slot being changed is sent: the equipped frame is not repeated in the selection.
  EXPECT_EQ(c.corpo("/acervo/equipados"), (Json{{"selecoes", {{"effect", "efeito_brilho"}}}}));
  // The app state was refreshed (the change callback).
  EXPECT_FALSE(c.amb.servidor.pedidosPara("GET", "/estado").empty());

  // "Refresh" drops the cache; a failing load shows its empty state.
  c.amb.servidor.responder("GET", "/acervo/estado", Resposta::json(500, {{"codigo", "falhou"}}));
  apoio::tocar(aba->atualizar());
  // The tab has just shown a loaded account, so reaching the failed state also proves that earlier
  // data does not hide the error.
  ASSERT_TRUE(esperarAte([&] { return aba->estado() == ColecaoPerfilAcervo::Estado::falhou; }, 3s));
  EXPECT_NE(aba->findChild<EstadoVazio*>("acervo-falhou"), nullptr);
}

TEST(AbaAcervo, EquiparDepoisDeOutraMudancaDeSessaoNaoEnviaNada) {
  CenaColecao c;
  c.amb.servidor.responder("GET", "/acervo/estado", Resposta::json(200, conta({{{"id", "efeito_brilho"}}})));
  auto* tela = c.abrir(0);
  c.aba(4);
  auto* aba = qobject_cast<ColecaoPerfilAcervo*>(tela->corpo());
  ASSERT_NE(aba, nullptr);
  ASSERT_TRUE(esperarAte([&] { return aba->estado() == ColecaoPerfilAcervo::Estado::carregado; }, 3s));
  static_cast<CelulaColecao*>(aba->celulas()[0])->tocar();
  ASSERT_TRUE(esperarAte([&] { return c.painel<BotaoVorane>("acervo-usar") != nullptr; }, 2s));
  // A new API session comes in while the detail is open.
  c.amb.api.definirToken(QStringLiteral("tk2"));
  // The open detail belongs to the earlier generation. Once this binding brings in the new one,
  // its button must not act on the account.
  c.vincular();
  apoio::tocar(c.painel<BotaoVorane>("acervo-usar"));
  // The absence of a request cannot be polled for, so the test allows a fixed time in which one
  // would have arrived.
  apoio::girar(200ms);
  EXPECT_TRUE(c.amb.servidor.pedidosPara("PUT", "/acervo/equipados").empty());
  // The abandoned action must also release the busy state, or the tab would stay locked.
  EXPECT_FALSE(aba->ocupado());

  // Signing out takes the account tab away; the strip and the body show the emotes tab.
  c.vincular(std::nullopt);
  apoio::girar(20ms);
  EXPECT_FALSE(tela->acervoOferecido());
  // Five tabs become four, so the selected index 4 no longer exists and falls back to 3, the last
  // one left.
  EXPECT_EQ(c.numeroAbas(), 4u);
  EXPECT_EQ(tela->abaDestacada(), 3);
  EXPECT_EQ(tela->chaveCorpo(), "emotes");
}

// ---- Avatars and frames ----

TEST(ColecaoAvatares, OrdemRotulosEMarcasDeUso) {
  // Both endings of the word must share one rank and one colour, since the documents use either.
  // An unknown rarity ranks -1, below the known ones.
  EXPECT_EQ(colecao::rankRaridade("lendaria"), colecao::rankRaridade("lendario"));
  EXPECT_EQ(corRaridade("lendaria"), corRaridade("lendario"));
  EXPECT_EQ(colecao::rankRaridade("estranha"), -1);
  std::vector<QString> ids;
  for (const Json& i : colecao::itensDoTipo(documentoColecao(), "avatar")) ids.push_back(textoServidor(i, "id"));
  // Ascending rank, not document order: "estranha" at -1, then "comum", "epico" and "lendaria".
  // The plain string is gone.
  EXPECT_EQ(ids, (std::vector<QString>{"av_mar", "av_sol", "av_rio", "av_lua"}));

  CenaColecao c("en", false);
  c.vincular(std::nullopt);
  // Asks for a tab far past the end to show that the index is brought down to 3 when no account
  // tab is offered.
  auto* tela = c.abrir(7);
  // No account tab: never beyond 3.
  EXPECT_EQ(tela->abaDestacada(), 3);
  EXPECT_EQ(c.numeroAbas(), 4u);
  c.aba(0);
  ASSERT_TRUE(esperarAte([&] { return c.carregado(); }, 3s));
  auto* aba = qobject_cast<_AbaColecao*>(tela->corpo());
  ASSERT_NE(aba, nullptr);
  std::vector<QWidget*> celulas = aba->celulas();
  ASSERT_EQ(celulas.size(), 4u);
  // av_sol and av_lua are owned, which makes 2 of the 4 valid entries.
  EXPECT_EQ(aba->contador(), c.tx.t("possui_x_de_y", {{"a", "2"}, {"b", "4"}}));
  const auto nome = [&](int i) { return static_cast<CelulaColecao*>(celulas[i])->nome; };
  // The cell's name joins the rarity label with a state. Cell 0 is av_mar, not owned; cell 1 is
  // av_sol, in use; cell 3 is av_lua, owned but idle, so it has the rarity alone, and its
  // "lendaria" reads the "r_lendario" label.
  EXPECT_EQ(nome(0), c.tx.t("r_estranha") + ", " + c.tx.t("ainda_nao_tem"));
  EXPECT_EQ(nome(1), c.tx.t("r_comum") + ", " + c.tx.t("em_uso"));
  EXPECT_EQ(nome(3), c.tx.t("r_lendario"));
  // The percentage goes through the language's number format, so the expected text is built with
  // the same call instead of being written out.
  EXPECT_EQ(celulas[0]->findChild<TextoVorane*>("colecao-status")->texto(), c.tx.t("pct_curto", {{"p", c.tx.n(12.5)}}));
  // An avatar preview: no frame, the letter of the id without "av_", dimmed when not owned.
  auto* visual = celulas[0]->findChild<_Visual*>();
  EXPECT_EQ(visual->avatar()->params().nome, "mar");
  EXPECT_EQ(visual->avatar()->params().moldura, "");
  EXPECT_FALSE(visual->avatar()->params().acervo);
  EXPECT_DOUBLE_EQ(visual->opacidade(), 0.45);
  // Frames keep the loaded document and preview the player's own avatar.
  const size_t colecoes = c.amb.servidor.pedidosPara("GET", "/colecao").size();
  c.aba(1);
  // Avatars and frames come from one document, so changing between these two tabs must not raise
  // the request count.
  EXPECT_EQ(c.amb.servidor.pedidosPara("GET", "/colecao").size(), colecoes);
  // Taken again because the list still held the avatar cells of the previous tab.
  celulas = aba->celulas();
  ASSERT_EQ(celulas.size(), 2u);
  auto* moldura = celulas[1]->findChild<_Visual*>();
  // "raro" ranks below "mitica", so cell 0 is mold_prata and cell 1 is mold_ouro. The second shows
  // its frame around the avatar the player wears.
  EXPECT_EQ(moldura->avatar()->params().avatar, "av_sol");
  EXPECT_EQ(moldura->avatar()->params().moldura, "mold_ouro");
  EXPECT_EQ(moldura->avatar()->params().id, "j1");

  // Without a session "Use" posts the one key.
  c.amb.servidor.responder("POST", "/perfil/visual", Resposta::json(200, {{"ok", true}}));
  // mold_prata is owned and not in use, which is why its detail offers an action to tap.
  static_cast<CelulaColecao*>(celulas[0])->tocar();
  ASSERT_TRUE(esperarAte([&] { return c.painel<QWidget>("colecao-detalhe") != nullptr; }, 2s));
  auto* usar = qobject_cast<BotaoVorane*>(c.painel<QWidget>("detalhe-acao"));
  ASSERT_NE(usar, nullptr);
  apoio::tocar(usar);
  // Needs the request and the closed panel together, since the panel may still be open when the
  // post is recorded.
  ASSERT_TRUE(esperarAte([&] { return !c.amb.servidor.pedidosPara("POST", "/perfil/visual").empty() && !c.painel<QWidget>("colecao-detalhe"); }, 3s));
  // The avatar is left out of the body, so a frame change cannot overwrite it.
  EXPECT_EQ(c.corpo("/perfil/visual"), (Json{{"moldura", "mold_prata"}}));
  EXPECT_FALSE(c.amb.servidor.pedidosPara("GET", "/estado").empty());
}

TEST(ColecaoAvatares, ContaComAvatarEquipadoTiraOUsoDoJogoEUsarPassaPelaSessao) {
  CenaColecao c;
  // The account equips an avatar and no frame, which splits the two slots: the avatar in use is
  // the account's, the frame is still the game's.
  c.amb.servidor.responder("GET", "/acervo/estado", Resposta::json(200, conta({{{"id", "avatar_estrela"}}}, {{"avatar", "avatar_estrela"}})));
  auto* tela = c.abrir(0);
  ASSERT_TRUE(esperarAte([&] { return c.carregado(); }, 3s));
  EXPECT_FALSE(tela->_localEmUso("avatar", "av_sol"));
  // Frames: the account has none equipped, so the game's frame is in use.
  EXPECT_TRUE(tela->_localEmUso("moldura", "mold_ouro"));
  auto* aba = qobject_cast<_AbaColecao*>(tela->corpo());
  // The account's avatar has no cell in this tab, so not even av_sol, the profile's own avatar,
  // may carry the in-use mark.
  for (QWidget* w : aba->celulas()) EXPECT_FALSE(static_cast<CelulaColecao*>(w)->nome.contains(c.tx.t("em_uso")));

  c.amb.servidor.responder("POST", "/perfil/visual", Resposta::json(200, {{"ok", true}}));
  // Opens the detail of av_sol directly, without a cell. The task is kept and not awaited, so the
  // test can go on and tap the panel's button.
  [[maybe_unused]] auto t = tela->_detalhe(documentoColecao()["avatares"][0], "avatar");
  ASSERT_TRUE(esperarAte([&] { return c.painel<QWidget>("colecao-detalhe") != nullptr; }, 2s));
  auto* usar = qobject_cast<BotaoVorane*>(c.painel<QWidget>("detalhe-acao"));
  ASSERT_NE(usar, nullptr);
  const size_t cargas = c.amb.servidor.pedidosPara("GET", "/acervo/estado").size();
  apoio::tocar(usar);
  // A rising count shows that the account state was read again after the choice; merely finding
  // one such request would be satisfied by the first load.
  ASSERT_TRUE(esperarAte([&] { return c.amb.servidor.pedidosPara("GET", "/acervo/estado").size() > cargas && !c.painel<QWidget>("colecao-detalhe"); }, 3s));
  // The choice of a game avatar still goes to the game's own route, with a session bound as well.
  EXPECT_EQ(c.corpo("/perfil/visual"), (Json{{"avatar", "av_sol"}}));

  // A refusal from the server: its error, the panel stays open.
  c.amb.servidor.responder("POST", "/perfil/visual", Resposta::json(403, {{"codigo", "item_nao_possuido"}}));
  t = tela->_detalhe(documentoColecao()["avatares"][0], "avatar");
  ASSERT_TRUE(esperarAte([&] { return c.painel<QWidget>("colecao-detalhe") != nullptr; }, 2s));
  apoio::tocar(qobject_cast<BotaoVorane*>(c.painel<QWidget>("detalhe-acao")));
  ASSERT_TRUE(esperarAte([&] { return !c.toast().isEmpty(); }, 3s));
  // The message is looked up from the `codigo` of the answer, so the player sees the reason and
  // not the bare status.
  EXPECT_EQ(c.toast(), c.tx.erro("item_nao_possuido"));
  EXPECT_NE(c.painel<QWidget>("colecao-detalhe"), nullptr);
}

// ---- Skins ----

TEST(ColecaoSkins, GruposPelaColecaoEmbaladaETodasSoQuandoPreciso) {
  const Textos tx("pt");
  struct Caso {
    const char* nome;
    Json skins;
    std::vector<std::pair<QString, size_t>> esperado;
  };
  // Each expected pair is a group id and its number of skins; the empty id is the group for all
  // the rest and comes last. In the first case x1 names an unknown collection and lands there,
  // after x2's "cosmos" although x1 came first. In the third every skin has a known collection, so
  // that group does not appear, and "luzes_do_ceu" precedes "oficina" against the input order.
  const std::vector<Caso> casos{
      {"desconhecida_vai_para_todas",
       {{{"id", "x1"}, {"colecao", "colecao_nova"}}, {{"id", "x2"}, {"colecao", "cosmos"}}},
       {{"cosmos", 1}, {"", 1}}},
      {"sem_colecao_usa_a_embalada", {{{"id", "mirel_coral"}}, {{"id", "skin_desconhecida"}}}, {{"recife", 1}, {"", 1}}},
      {"todas_nomeadas_sem_grupo_todas", {{{"id", "a"}, {"colecao", "oficina"}}, {{"id", "b"}, {"colecao", "luzes_do_ceu"}}},
       {{"luzes_do_ceu", 1}, {"oficina", 1}}},
  };
  for (const Caso& c : casos) {
    std::vector<Json> skins(c.skins.begin(), c.skins.end());
    std::vector<std::pair<QString, size_t>> r;
    for (const auto& g : _AbaSkins::grupos(skins, tx)) r.emplace_back(g.id, g.skins.size());
    EXPECT_EQ(r, c.esperado) << c.nome;
  }
  // Without a collection in the answer the packaged one is used, "recife" for this skin. The next
  // line shows that a collection in the answer wins.
  EXPECT_EQ(_AbaSkins::colecaoDe({{"id", "mirel_coral"}}), "recife");
  EXPECT_EQ(_AbaSkins::colecaoDe({{"id", "mirel_coral"}, {"colecao", "cosmos"}}), "cosmos");
}

TEST(ColecaoSkins, CartoesAbremAVitrineSemRedeEmbaladasEErroDoServidorComTentar) {
  CenaColecao c;
  auto* tela = c.abrir(2);
  ASSERT_TRUE(esperarAte([&] { return c.carregado(); }, 3s));
  auto* aba = qobject_cast<_AbaSkins*>(tela->corpo());
  ASSERT_NE(aba, nullptr);
  EXPECT_EQ(aba->contador(), c.tx.t("possui_x_de_y", {{"a", "1"}, {"b", "3"}}));
  const auto titulos = aba->titulos();
  ASSERT_EQ(titulos.size(), 3u);
  // Groups follow the collections' own order, not the document's. mirel_coral gets Recife from the
  // packaged data, aegis_eclipse makes COSMOS 1/1, and vex_aurora falls into the last group as
  // 0/1.
  EXPECT_EQ(titulos[0].first, QString("Recife").toUpper());
  EXPECT_EQ(titulos[1], (std::pair<QString, QString>{"COSMOS", "1/1"}));
  EXPECT_EQ(titulos[2], (std::pair<QString, QString>{c.tx.t("cos_todas").toUpper(), "0/1"}));
  const auto cartoes = aba->cartoes();
  ASSERT_EQ(cartoes.size(), 3u);
  EXPECT_EQ(cartoes[0]->size(), QSize(128, 168));
  // Owned or not, a card here is no offer: the first skin is not owned, yet it shows neither a
  // price nor a missing hero.
  EXPECT_FALSE(cartoes[0]->preco.has_value());
  EXPECT_FALSE(cartoes[0]->precisaHeroi);
  // A tap opens the skin showcase.
  cartoes[1]->tocar();
  ASSERT_TRUE(esperarAte([&] { return c.nav->topo() && c.nav->topo()->findChild<_PainelSkin*>(); }, 3s));
  // Cards run in group order, so index 1 is the single skin of COSMOS, although it comes first in
  // the document.
  EXPECT_EQ(c.nav->topo()->findChild<_PainelSkin*>()->skin, "aegis_eclipse");
  // Stops at the route whose content is the collection screen, which closes the showcase and keeps
  // `tela` valid.
  c.nav->fecharAte([&](const Rota& r) { return r.conteudo() == tela; });
  apoio::girar(20ms);

  // No answer at all: every packaged skin, none owned.
  c.amb.servidor.responder("GET", "/cosmeticos", Resposta::derrubada());
  [[maybe_unused]] auto t = aba->carregador()->recarregar();
  // The loader already holds data from the first load, so carregado() could be true at once; the
  // counter leaving "1 of 3" is what shows the reload took effect.
  ASSERT_TRUE(esperarAte([&] { return aba->contador() != c.tx.t("possui_x_de_y", {{"a", "1"}, {"b", "3"}}); }, 3s));
  // The total follows the packaged list, so adding a skin there does not break this check.
  EXPECT_EQ(aba->contador(), c.tx.t("possui_x_de_y", {{"a", "0"}, {"b", QString::number(Cosmeticos::skins().size())}}));

  // A server error (a 500, a 401) is not "offline": the error state with retry, no skins.
  c.amb.servidor.responder("GET", "/cosmeticos", Resposta::json(500, {{"codigo", "erro_interno"}}));
  c.aba(3);
  c.aba(2);
  // Leaving the tab and coming back builds the body anew, so the earlier pointer must not be used
  // any longer.
  aba = qobject_cast<_AbaSkins*>(tela->corpo());
  ASSERT_TRUE(esperarAte([&] { return aba->carregador()->erro() != nullptr; }, 3s));
  EXPECT_TRUE(aba->cartoes().empty());
  EXPECT_NE(aba->findChild<EstadoErro*>(), nullptr);
}

// ---- Emotes ----

TEST(ColecaoEmotes, RodaMaxEOrdemDaRoda) {
  // Neither the answer nor the packaged data says: 6. The reader goes back before the next
  // load, so later tests read the packaged document again.
  const auto lerAntes = Cosmeticos::lerAsset;
  // This packaged document has no wheel size, and neither does the empty answer below, so only the
  // built-in 6 remains.
  Cosmeticos::lerAsset = [](QString) -> QCoro::Task<QByteArray> { co_return QByteArray(R"({"emotes": []})"); };
  apoio::executar(Cosmeticos::carregar({.recarregar = true}));
  EXPECT_EQ(_AbaEmotes::rodaMaxDe(Json::object()), 6);
  Cosmeticos::lerAsset = lerAntes;
  Cosmeticos::_redefinir();
  // The fraction is cut off, not rounded: 8.7 gives 8.
  EXPECT_EQ(_AbaEmotes::rodaMaxDe({{"roda_max", 8.7}}), 8);
  // Out of range or not a number: the packaged value.
  EXPECT_EQ(_AbaEmotes::rodaMaxDe({{"roda_max", 1e12}}), Cosmeticos::rodaMax());
  // A number written as text is not converted, so "9" does not become nine slots.
  EXPECT_EQ(_AbaEmotes::rodaMaxDe({{"roda_max", "9"}}), Cosmeticos::rodaMax());
}

TEST(ColecaoEmotes, RodaCheiaRemoverRepetidosEDesfazerRecusa) {
  CenaColecao c;
  Json doc = documentoCosmeticos();
  // "oi" stands at positions 1 and 4, and two emotes lie beyond the six slots. That tests the cut
  // and the removal of repeats together.
  doc["roda"] = {"oi", "gg", "rir", "oi", "choro", "bravo", "susto", "pipoca"};
  c.amb.servidor.responder("GET", "/cosmeticos", Resposta::json(200, doc));
  auto* tela = c.abrir(3);
  ASSERT_TRUE(esperarAte([&] { return c.carregado(); }, 3s));
  auto* aba = qobject_cast<_AbaEmotes*>(tela->corpo());
  ASSERT_NE(aba, nullptr);
  // Eight on the wheel, six slots: the first six; the local store keeps its first six.
  EXPECT_EQ(aba->slotsRoda(), (std::vector<QString>{"oi", "gg", "rir", "oi", "choro", "bravo"}));
  // The repeat is kept when storing: the cut counts positions, not different emotes.
  EXPECT_EQ(Emotes::roda(), (std::vector<QString>{"oi", "gg", "rir", "oi", "choro", "bravo"}));

  // Adding to a full wheel: the toast, the panel stays, nothing sent.
  [[maybe_unused]] auto t = aba->_detalhe({{"id", "fogo"}, {"possui", true}}, _AbaEmotes::rodaDe(doc), 6);
  ASSERT_TRUE(esperarAte([&] { return c.painel<BotaoVorane>("emote-acao") != nullptr; }, 2s));
  // "fogo" is owned and not on the wheel, so the button offers to add it. The detail is given the
  // full server wheel and the limit of 6.
  EXPECT_EQ(c.painel<BotaoVorane>("emote-acao")->params().rotulo, c.tx.t("cos_por_na_roda"));
  apoio::tocar(c.painel<BotaoVorane>("emote-acao"));
  // Gives a wrongly sent request time to arrive before the check that none did.
  apoio::girar(50ms);
  EXPECT_EQ(c.toast(), c.tx.t("cos_roda_cheia", {{"n", "6"}}));
  EXPECT_NE(c.painel<QWidget>("emote-detalhe"), nullptr);
  EXPECT_TRUE(c.amb.servidor.pedidosPara("POST", "/cosmeticos/emotes/equipar").empty());
  c.nav->fecharAte([&](const Rota& r) { return r.conteudo() == tela; });
  apoio::girar(20ms);

  // Removing a doubled emote drops every occurrence and sends the other seven; the server
  // refuses, its error shows, and the reload puts its wheel back locally.
  c.amb.servidor.responder("POST", "/cosmeticos/emotes/equipar", Resposta::json(409, {{"codigo", "emote_nao_possuido"}}));
  // "oi" is on the wheel, so the same button now removes. The full wheel does not matter for a
  // removal.
  static_cast<CelulaColecao*>(aba->findChild<CelulaColecao*>("emote-oi"))->tocar();
  ASSERT_TRUE(esperarAte([&] { return c.painel<BotaoVorane>("emote-acao") != nullptr; }, 2s));
  EXPECT_EQ(c.painel<BotaoVorane>("emote-acao")->params().rotulo, c.tx.t("cos_tirar_da_roda"));
  const size_t cargas = c.amb.servidor.pedidosPara("GET", "/cosmeticos").size();
  apoio::tocar(c.painel<BotaoVorane>("emote-acao"));
  // The loader has data from before, so the count must rise first; only then does carregado()
  // speak of the reload.
  ASSERT_TRUE(esperarAte([&] { return c.amb.servidor.pedidosPara("GET", "/cosmeticos").size() > cargas && c.carregado(); }, 3s));
  apoio::girar(50ms);
  // Dropping both "oi" from the eight entries leaves gg, rir, choro, bravo, susto and pipoca. The
  // last two were never visible in a slot, and sending only the visible ones would lose them.
  EXPECT_EQ(c.corpo("/cosmeticos/emotes/equipar"), (Json{{"roda", {"gg", "rir", "choro", "bravo", "susto", "pipoca"}}}));
  EXPECT_EQ(c.toast(), c.tx.erro("emote_nao_possuido"));
  // The local wheel again equals the first six of the server's, "oi" twice included, so the
  // refused removal leaves no trace.
  EXPECT_EQ(Emotes::roda(), (std::vector<QString>{"oi", "gg", "rir", "oi", "choro", "bravo"}));
}

TEST(ColecaoEmotes, RodaDeOitoMostraSeisERemoverEnviaAsOutrasSete) {
  CenaColecao c;
  Json doc = documentoCosmeticos();
  doc["roda"] = {"oi", "gg", "rir", "choro", "bravo", "susto", "pipoca", "fogo"};
  c.amb.servidor.responder("GET", "/cosmeticos", Resposta::json(200, doc));
  // The answer differs from the wheel that will be sent, which lets the last check tell which of
  // the two was stored.
  c.amb.servidor.responder("POST", "/cosmeticos/emotes/equipar", Resposta::json(200, {{"roda", {"oi", "gg"}}}));
  auto* tela = c.abrir(3);
  ASSERT_TRUE(esperarAte([&] { return c.carregado(); }, 3s));
  auto* aba = qobject_cast<_AbaEmotes*>(tela->corpo());
  ASSERT_NE(aba, nullptr);
  // "pipoca" and "fogo", the seventh and eighth, have no slot.
  EXPECT_EQ(aba->slotsRoda(), (std::vector<QString>{"oi", "gg", "rir", "choro", "bravo", "susto"}));
  aba->findChild<CelulaColecao*>("emote-rir")->tocar();
  ASSERT_TRUE(esperarAte([&] { return c.painel<BotaoVorane>("emote-acao") != nullptr; }, 2s));
  // Set before the tap, because the reload follows the equip request without the test's help and
  // must find the two-emote wheel.
  c.amb.servidor.responder("GET", "/cosmeticos", Resposta::json(200, documentoCosmeticos()));
  apoio::tocar(c.painel<BotaoVorane>("emote-acao"));
  ASSERT_TRUE(esperarAte([&] { return !c.corpo("/cosmeticos/emotes/equipar").is_null(); }, 3s));
  // Only "rir" is gone, the order is unchanged, and the two emotes without a slot are still there.
  EXPECT_EQ(c.corpo("/cosmeticos/emotes/equipar"), (Json{{"roda", {"oi", "gg", "choro", "bravo", "susto", "pipoca", "fogo"}}}));
  // The answer's wheel is the one stored; the reload shows the server's.
  ASSERT_TRUE(esperarAte([&] { return aba->slotsRoda().size() == 6 && aba->slotsRoda()[2].isEmpty(); }, 3s));
  // The store holds just the two emotes, while the tab fills its slots up to six with empty ones.
  EXPECT_EQ(Emotes::roda(), (std::vector<QString>{"oi", "gg"}));
}

TEST(ColecaoEmotes, SemRedeGratisEPrecoEComprarMostraOErroDeRede) {
  CenaColecao c;
  // Written before the screen opens, since with no answer from the server the local wheel is the
  // one the tab has to show.
  apoio::executar(Emotes::gravarRoda({"oi"}));
  c.amb.servidor.responder("GET", "/cosmeticos", Resposta::derrubada());
  c.amb.servidor.responder("POST", "/cosmeticos/emote/comprar", Resposta::derrubada());
  auto* tela = c.abrir(3);
  ASSERT_TRUE(esperarAte([&] { return c.carregado(); }, 5s));
  auto* aba = qobject_cast<_AbaEmotes*>(tela->corpo());
  ASSERT_NE(aba, nullptr);
  // One card for each packaged emote shows that a dropped connection falls back to the packaged
  // list.
  ASSERT_EQ(aba->cartoes().size(), Cosmeticos::emotes().size());
  auto* oi = aba->findChild<CelulaColecao*>("emote-oi");
  // The three cards cover the three states without a network: on the local wheel, free but not on
  // it, and for sale at the packaged price.
  EXPECT_EQ(static_cast<TextoVorane*>(oi->findChild<QWidget*>("emote-status"))->texto(), c.tx.t("cos_na_roda"));
  auto* joinha = aba->findChild<CelulaColecao*>("emote-joinha");
  ASSERT_NE(joinha, nullptr);
  EXPECT_EQ(static_cast<TextoVorane*>(joinha->findChild<QWidget*>("emote-status"))->texto(), c.tx.t("cos_gratis"));
  auto* cristal = aba->findChild<CelulaColecao*>("emote-cristal");
  EXPECT_EQ(cristal->findChild<TextoVorane*>("emote-preco")->texto(), " " + c.tx.n(120));

  cristal->tocar();
  ASSERT_TRUE(esperarAte([&] { return c.painel<BotaoVorane>("emote-acao") != nullptr; }, 2s));
  // The emote is not owned and has a price, so the button takes the purchase style instead of the
  // wheel action.
  EXPECT_EQ(c.painel<BotaoVorane>("emote-acao")->params().estilo, EstiloBotao::prisma);
  apoio::tocar(c.painel<BotaoVorane>("emote-acao"));
  // The first tap only opens a confirmation with the price on top of the detail; nothing has been
  // bought yet.
  ASSERT_TRUE(esperarAte([&] { return c.nav->topo() && c.nav->topo()->findChild<QWidget*>("preco"); }, 2s));
  for (auto* b : c.nav->topo()->findChildren<BotaoVorane*>())
    if (b->params().estilo == EstiloBotao::prisma) {
      apoio::tocar(b);
      // Stops after the first match, because the tap may close the dialog and leave the rest of
      // the list pointing at deleted buttons.
      break;
    }
  ASSERT_TRUE(esperarAte([&] { return !c.toast().isEmpty(); }, 5s));
  EXPECT_EQ(c.toast(), c.tx.erro("sem_rede"));
  // painel() sees only the top route, so finding the detail also shows that the confirmation is
  // gone and the player can try again.
  EXPECT_NE(c.painel<QWidget>("emote-detalhe"), nullptr);
}

TEST(ColecaoEmotes, ErroDoServidorNaoViraDadosLocais) {
  CenaColecao c;
  c.amb.servidor.responder("GET", "/cosmeticos", Resposta::json(401, {{"codigo", "nao_autenticado"}}));
  auto* tela = c.abrir(3);
  ASSERT_TRUE(esperarAte([&] { return c.carregado(); }, 3s));
  auto* aba = qobject_cast<_AbaEmotes*>(tela->corpo());
  // A 401 is an answer, unlike a dropped connection, so it must stay an error; packaged emotes
  // here would hide from the player that the session is not accepted.
  EXPECT_NE(aba->carregador()->erro(), nullptr);
  EXPECT_TRUE(aba->cartoes().empty());
}

// ---- Pictures ----

TEST(ColecaoTelas, AsCincoAbasOsDetalhesEAAbaDaConta) {
  // Each language gets a scene of its own, so nothing loaded or opened for one carries over into
  // the pictures of the next.
  for (const char* lingua : {"pt", "en", "ja"}) {
    CenaColecao c(lingua);
    c.amb.servidor.responder("GET", "/acervo/estado",
                             Resposta::json(200, conta({{{"id", "moldura_sol"}}, {{"id", "efeito_brilho"}}, {{"id", "avatar_estrela"}}},
                                                       {{"frame", "moldura_sol"}}, {{{"id", "fundo_mar"}}})));
    auto* tela = c.abrir(0);
    const QString l = QString::fromLatin1(lingua);
    // The account tab is left out of this list because it has three states to picture and is
    // handled at the end.
    const std::vector<std::pair<int, const char*>> abas{{0, "avatares"}, {1, "molduras"}, {2, "skins"}, {3, "emotes"}};
    for (const auto& [i, nome] : abas) {
      c.aba(i);
      ASSERT_TRUE(esperarAte([&] { return c.carregado(); }, 5s)) << nome;
      // Lets layout and painting settle after the data arrives, so that the picture does not catch
      // a half-built tab.
      apoio::girar(80ms);
      apoio::salvarTela(*c.escopo, "colecao", nome, l);
      // The tab strip keeps the bodies' 16-pixel inset from the screen's edge.
      EXPECT_EQ(tela->findChild<QWidget*>("colecao-abas")->mapTo(tela, QPoint(0, 0)).x(), 16) << nome;
    }
    // Every emote status line is whole on its card, in every language.
    for (auto* s : tela->findChildren<TextoVorane*>("emote-status"))
      EXPECT_EQ(tema::diagramar(s->estilo(), s->texto(), s->width(), 1).front(), s->texto()) << lingua;
    c.aba(0);
    apoio::girar(40ms);
    // Entry 1 is av_lua, which is owned, exclusive and has a "como" text, so its detail has the
    // most to show.
    [[maybe_unused]] auto t = tela->_detalhe(documentoColecao()["avatares"][1], "avatar");
    ASSERT_TRUE(esperarAte([&] { return c.painel<QWidget>("colecao-detalhe") != nullptr; }, 2s));
    apoio::girar(80ms);
    apoio::salvarTela(*c.escopo, "colecao", "detalhe_item", l);
    c.nav->fecharAte([&](const Rota& r) { return r.conteudo() == tela; });
    c.aba(3);
    ASSERT_TRUE(esperarAte([&] { return c.carregado(); }, 5s));
    auto* emotes = qobject_cast<_AbaEmotes*>(tela->corpo());
    // The wheel is passed in by hand with two of six slots taken. The emote is not owned and costs
    // 90, so this is the purchase form of the detail.
    t = emotes->_detalhe({{"id", "fogo"}, {"possui", false}, {"preco_prismas", 90}}, {"oi", "gg"}, 6);
    ASSERT_TRUE(esperarAte([&] { return c.painel<QWidget>("emote-detalhe") != nullptr; }, 2s));
    apoio::girar(80ms);
    apoio::salvarTela(*c.escopo, "colecao", "detalhe_emote", l);
    c.nav->fecharAte([&](const Rota& r) { return r.conteudo() == tela; });

    // The account tab: loading, failed and loaded.
    c.amb.servidor.responder("GET", "/acervo/estado", Resposta::json(200, conta(Json::array())).segura("acervo"));
    c.aba(4);
    auto* aba = qobject_cast<ColecaoPerfilAcervo*>(tela->corpo());
    ASSERT_NE(aba, nullptr);
    // The load is forced, so an account state that is already there cannot be reused, and the held
    // answer keeps the tab in its loading state for the picture.
    aba->carregar(true);
    ASSERT_EQ(aba->estado(), ColecaoPerfilAcervo::Estado::carregando);
    apoio::girar(40ms);
    apoio::salvarTela(*c.escopo, "colecao", "acervo_carregando", l);
    c.amb.servidor.liberarTodos("acervo");
    c.amb.servidor.responder("GET", "/acervo/estado", Resposta::json(500, {{"codigo", "falhou"}}));
    // Forced again, so the failure comes from a new request and not from the empty account just
    // released.
    aba->carregar(true);
    ASSERT_TRUE(esperarAte([&] { return aba->estado() == ColecaoPerfilAcervo::Estado::falhou; }, 3s));
    apoio::girar(40ms);
    apoio::salvarTela(*c.escopo, "colecao", "acervo_falhou", l);
    c.amb.servidor.responder("GET", "/acervo/estado",
                             Resposta::json(200, conta({{{"id", "moldura_sol"}}, {{"id", "efeito_brilho"}}, {{"id", "avatar_estrela"}}},
                                                       {{"frame", "moldura_sol"}}, {{{"id", "fundo_mar"}}})));
    // Loading once more from the failed state shows that the tab recovers without being rebuilt.
    aba->carregar(true);
    ASSERT_TRUE(esperarAte([&] { return aba->estado() == ColecaoPerfilAcervo::Estado::carregado; }, 3s));
    apoio::girar(80ms);
    // This last picture, of the loaded account, is the one whose image is checked for being
    // non-null.
    QImage img = apoio::salvarTela(*c.escopo, "colecao", "acervo", l);
    EXPECT_FALSE(img.isNull());
  }
}

}  // namespace
