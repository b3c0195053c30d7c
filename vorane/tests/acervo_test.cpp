/*
 * Exercises the player's item collection from the HTTP answer to the cached account. The port
 * reads the account JSON, resolves ids through an in-memory catalogue and sends equip and public
 * profile requests; the session above it binds these to one player and one sign-in and keeps the
 * results. Tests start from a linked session and run tasks, sometimes several before awaiting one
 * or with an answer held back, to check sharing, batching and late replies. The requests the fake
 * server saw tell a cached result from a fetched one.
 */
#include "src/servicos/acervo_perfil.hpp"

#include "zorq_cosmeticos/src/cosmetico_catalogo.hpp"
#include "zorq_cosmeticos/src/cosmetico_visual.hpp"

#include "apoio/ambiente_api.hpp"
#include "apoio/tarefas.hpp"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace {

using apoio::executar;
using apoio::Resposta;
using namespace std::chrono_literals;

// A catalogue in memory: "<kind>_<name>" ids resolve to items of that kind; `apelidos` answers
// one id with another item (a normalised id); `exclusivos` marks items of another product.
class CatalogoFalso final : public CatalogoAcervo {
public:
  std::map<QString, QString> apelidos;
  std::set<QString> ausentes;
  std::map<QString, QString> exclusivos;
  int porVersao = 0;
  std::vector<QString> versoesPedidas;

  QCoro::Task<CosmeticoEdicao> edicao() override {
    CosmeticoEdicao e;
    e.versao = QStringLiteral("v1");
    co_return e;
  }
  QCoro::Task<CosmeticoEdicao> edicaoPorVersao(QString versao) override {
    ++porVersao;
    CosmeticoEdicao e;
    e.versao = versao;
    co_return e;
  }
  // The edition's version is noted before the id is looked at, so ids that end unresolved are
  // counted too. The kind is taken from the prefix after the alias is applied; an id with none of
  // the three prefixes becomes a frame, which is how moldura_ ids get theirs.
  QCoro::Task<std::optional<CosmeticoItem>> resolver(CosmeticoEdicao e, QString id) override {
    versoesPedidas.push_back(e.versao);
    if (ausentes.count(id)) co_return std::nullopt;
    const QString real = apelidos.count(id) ? apelidos[id] : id;
    CosmeticoItem item;
    item.id = real;
    item.tipo = real.startsWith(QLatin1String("avatar")) ? CosmeticoTipo::avatar
                : real.startsWith(QLatin1String("fundo")) ? CosmeticoTipo::fundo
                : real.startsWith(QLatin1String("efeito")) ? CosmeticoTipo::efeito
                                                            : CosmeticoTipo::moldura;
    if (exclusivos.count(real)) item.exclusivoDe = exclusivos[real];
    item.nomes = {{QStringLiteral("pt"), QStringLiteral("Nome ") + real}, {QStringLiteral("en"), QStringLiteral("Name ") + real}};
    item.previa = {64, 64, QUrl(QStringLiteral("https://127.0.0.1:9/c/v1/midia/x.webp"))};
    co_return item;
  }
};

// Builds an account answer with vinculado as the boolean true; the parts left out are empty, not
// absent.
Json conta(Json itens, Json vitrine = Json::array(), Json equipados = Json::object()) {
  return {{"vinculado", true}, {"itens", std::move(itens)}, {"vitrine", std::move(vitrine)}, {"equipados", std::move(equipados)}};
}

class AcervoTeste : public ::testing::Test {
protected:
  // The raw pointer is kept before the catalogue moves into the port, so tests can still set
  // aliases and read counters; it is valid as long as the port lives. The token is set before the
  // link, because geracaoSessao() changes with the token and the link is compared by it.
  AcervoTeste() {
    auto c = std::make_unique<CatalogoFalso>();
    catalogo = c.get();
    porta = std::make_unique<PortaAcervoOrbel>(acervo_orbel::pedidoSobreApi(amb.api), std::move(c));
    sessao = std::make_unique<SessaoAcervoVorane>(*porta);
    amb.api.definirToken(QStringLiteral("tk"));
    sessao->vincular(QStringLiteral("p1"), amb.api.geracaoSessao());
  }

  size_t pedidos(const char* metodo, const char* caminho) const {
    return amb.servidor.pedidosPara(metodo, QString::fromLatin1(caminho)).size();
  }

  // Destruction runs upwards: the session goes before the port it was built on, and the port
  // before the API its requests use.
  apoio::AmbienteApi amb;
  CatalogoFalso* catalogo;
  std::unique_ptr<PortaAcervoOrbel> porta;
  std::unique_ptr<SessaoAcervoVorane> sessao;
};

TEST_F(AcervoTeste, MesmoJogadorEGeracaoMantemOCacheNovaGeracaoDescarta) {
  amb.servidor.responder("GET", "/acervo/estado", Resposta::json(200, conta({{{"id", "avatar_sol"}}})));
  const auto primeira = executar(sessao->carregar());
  ASSERT_TRUE(primeira);
  ASSERT_EQ(primeira->itens.size(), 1u);
  // The cached account, whole, every time.
  EXPECT_EQ(executar(sessao->carregar()), primeira);
  EXPECT_EQ(executar(sessao->carregar()), primeira);
  EXPECT_EQ(pedidos("GET", "/acervo/estado"), 1u);

  // Linking the same player at the same sign-in leaves the cache alone; a new token, with the
  // player unchanged, raises the generation and empties it.
  const int g = sessao->geracao();
  sessao->vincular(QStringLiteral("p1"), amb.api.geracaoSessao());
  EXPECT_EQ(sessao->geracao(), g);
  EXPECT_TRUE(sessao->contaEmCache());

  amb.api.definirToken(QStringLiteral("tk2"));
  sessao->vincular(QStringLiteral("p1"), amb.api.geracaoSessao());
  EXPECT_EQ(sessao->geracao(), g + 1);
  EXPECT_FALSE(sessao->contaEmCache());
  executar(sessao->carregar());
  EXPECT_EQ(pedidos("GET", "/acervo/estado"), 2u);

  // Signed out: no account and no request.
  sessao->vincular(std::nullopt, amb.api.geracaoSessao());
  EXPECT_EQ(executar(sessao->carregar()), std::nullopt);
  EXPECT_EQ(pedidos("GET", "/acervo/estado"), 2u);
}

TEST_F(AcervoTeste, LeituraDaContaSegueSuasRegras) {
  // Linked only when "vinculado" is exactly true.
  auto textoTrue = conta({{{"id", "avatar_sol"}}});
  textoTrue["vinculado"] = "true";
  const ContaAcervo sem = executar(porta->_conta(QStringLiteral("p1"), textoTrue));
  EXPECT_EQ(sem.estado, "sem_vinculo");
  EXPECT_TRUE(sem.itens.empty());
  EXPECT_TRUE(sem.possuidos.empty());

  catalogo->apelidos[QStringLiteral("avatar_velho")] = QStringLiteral("avatar_novo");
  catalogo->ausentes.insert(QStringLiteral("efeito_sumiu"));
  catalogo->exclusivos[QStringLiteral("fundo_outro")] = QStringLiteral("outro_jogo");
  const Json estado = {{"vinculado", true},
                       {"edicao", "v1"},
                       {"itens", {{{"id", "moldura_sol"}, {"edicao", "v2"}}, {{"id", "moldura_sol"}}, {{"id", 5}}, "x",
                                  {{"id", "avatar_velho"}}, {{"id", "efeito_sumiu"}}, {{"id", "fundo_outro"}}}},
                       {"vitrine", {{{"id", "moldura_sol"}}, {{"id", "avatar_lua"}}}},
                       {"equipados", {{"frame", "moldura_sol"}, {"avatar", "moldura_errada"}, {"theme", "fundo_outro"}}}};
  // Traced through the list: the second moldura_sol is a repeat, 5 and "x" are not usable entries,
  // avatar_velho resolves to avatar_novo and efeito_sumiu to nothing. The showcase then adds only
  // avatar_lua, since moldura_sol is already there.
  const ContaAcervo c = executar(porta->_conta(QStringLiteral("p1"), estado));
  EXPECT_EQ(c.estado, "vinculada");
  std::vector<QString> ids;
  for (const auto& i : c.itens) ids.push_back(i.id);
  // Owned once, then the showcase; the unresolved id dropped; the normalised id kept as listed.
  EXPECT_EQ(ids, (std::vector<QString>{QStringLiteral("moldura_sol"), QStringLiteral("avatar_novo"), QStringLiteral("fundo_outro"),
                                      QStringLiteral("avatar_lua")}));
  // avatar_lua is missing because it is only in the showcase. avatar_velho resolved to an item
  // with another id and appears here under neither id.
  EXPECT_EQ(c.possuidos, (std::set<QString>{QStringLiteral("moldura_sol"), QStringLiteral("fundo_outro")}));
  // The frame slot resolved with its own edition; an item of another kind leaves its slot empty.
  EXPECT_EQ(c.perfil.item(TipoItemPerfil::moldura)->id, "moldura_sol");
  EXPECT_FALSE(c.perfil.item(TipoItemPerfil::avatar));
  // Another product's item is in the profile map but not usable here.
  EXPECT_EQ(c.perfil.itens.count(TipoItemPerfil::fundo), 1u);
  EXPECT_FALSE(c.perfil.item(TipoItemPerfil::fundo));
  // The catalogue gives Portuguese and English names only, so Japanese falls back to English.
  EXPECT_EQ(c.itens[0].nome(QStringLiteral("ja")), "Name moldura_sol");
  // Editions are fetched once per version, and the cached one keeps its version.
  EXPECT_EQ(catalogo->porVersao, 1);
  EXPECT_EQ(std::count(catalogo->versoesPedidas.begin(), catalogo->versoesPedidas.end(), QString()), 0);
  EXPECT_EQ(std::count(catalogo->versoesPedidas.begin(), catalogo->versoesPedidas.end(), QStringLiteral("v2")), 2);
}

// Unlike a repeated id, which is merged, two different ids that end in one item make the whole
// load fail, and nothing enters the cache.
TEST_F(AcervoTeste, DoisIdsParaOMesmoItemFalhamComDuplicado) {
  catalogo->apelidos[QStringLiteral("avatar_b")] = QStringLiteral("avatar_a");
  amb.servidor.responder("GET", "/acervo/estado", Resposta::json(200, conta({{{"id", "avatar_a"}}, {{"id", "avatar_b"}}})));
  try {
    executar(sessao->carregar());
    FAIL() << "sem erro";
  } catch (const ErroEstadoAcervo& e) {
    EXPECT_EQ(e.codigo, "acervo_catalogo_duplicado");
  }
  EXPECT_FALSE(sessao->contaEmCache());
}

TEST_F(AcervoTeste, PerfisPublicosEmLotesDeCinquentaEUmaFalhaCortaOsSeguintes) {
  int lote = 0;
  amb.servidor.responderCom("POST", "/acervo/perfis", [&lote](const apoio::Pedido& p) {
    ++lote;
    if (lote == 2) return Resposta::json(500, {{"codigo", "falhou"}});
    Json perfis = Json::object();
    const Json corpo = p.json();
    for (const Json& id : corpo["ids"]) perfis[id.get<std::string>()] = {{"frame", {{"id", "moldura_" + id.get<std::string>()}}}};
    return Resposta::json(200, {{"perfis", perfis}});
  });
  std::vector<QCoro::Task<std::optional<PerfilAcervo>>> tarefas;
  // All 120 tasks start before the first is awaited, so their ids gather into batches: j0 to j49,
  // j50 to j99, and j100 to j119. The second batch gets the 500; its 50 players and the 20 of the
  // unsent batch end without a profile, not with an exception.
  for (int i = 0; i < 120; ++i) tarefas.push_back(sessao->perfil(QStringLiteral("j%1").arg(i)));
  std::vector<std::optional<PerfilAcervo>> r;
  for (auto& t : tarefas) r.push_back(executar(std::move(t)));

  const auto enviados = amb.servidor.pedidosPara("POST", QStringLiteral("/acervo/perfis"));
  ASSERT_EQ(enviados.size(), 2u);  // the third batch is not sent after the second failed
  EXPECT_EQ(enviados[0].json()["ids"].size(), 50u);
  EXPECT_EQ(enviados[0].json()["ids"][0], "j0");
  EXPECT_EQ(enviados[1].json()["ids"].size(), 50u);
  ASSERT_TRUE(r[0]);
  EXPECT_EQ(r[0]->item(TipoItemPerfil::moldura)->id, "moldura_j0");
  EXPECT_TRUE(r[49]);
  for (int i = 50; i < 120; ++i) EXPECT_FALSE(r[i]) << i;

  // Without failures the same window gives three requests: 50, 50 and 20 ids.
  lote = 10;
  amb.servidor.limparRegistro();
  std::vector<QCoro::Task<std::optional<PerfilAcervo>>> mais;
  for (int i = 0; i < 120; ++i) mais.push_back(porta->perfilPublico(QStringLiteral("k%1").arg(i)));
  for (auto& t : mais) executar(std::move(t));
  const auto segundos = amb.servidor.pedidosPara("POST", QStringLiteral("/acervo/perfis"));
  ASSERT_EQ(segundos.size(), 3u);
  EXPECT_EQ(segundos[2].json()["ids"].size(), 20u);
}

TEST_F(AcervoTeste, OJogadorDeNumero257TiraOPrimeiroDoCache) {
  amb.servidor.responder("POST", "/acervo/perfis", Resposta::json(200, {{"perfis", Json::object()}}));
  std::vector<QCoro::Task<std::optional<PerfilAcervo>>> tarefas;
  // The answer holds no profile for anyone, yet each player takes a cache place: 257 lookups leave
  // 256, and the first one in, j0, is the one dropped.
  for (int i = 0; i < 257; ++i) tarefas.push_back(sessao->perfil(QStringLiteral("j%1").arg(i)));
  for (auto& t : tarefas) executar(std::move(t));
  EXPECT_EQ(sessao->perfisEmCache(), 256u);
  const size_t antes = pedidos("POST", "/acervo/perfis");
  executar(sessao->perfil(QStringLiteral("j256")));  // still cached
  EXPECT_EQ(pedidos("POST", "/acervo/perfis"), antes);
  executar(sessao->perfil(QStringLiteral("j0")));  // evicted: asked again
  EXPECT_EQ(pedidos("POST", "/acervo/perfis"), antes + 1);
}

TEST_F(AcervoTeste, EquiparLocalComFundoFalhaSemPedido) {
  for (auto [tipo, id] : {std::pair{TipoItemPerfil::fundo, "fundo_a"}, std::pair{TipoItemPerfil::avatar, ""}}) {
    try {
      executar(sessao->equiparLocal(tipo, QString::fromLatin1(id)));
      FAIL() << "sem erro";
    } catch (const ErroEstadoAcervo& e) {
      EXPECT_EQ(e.codigo, "acervo_item_local_invalido");
    }
  }
  EXPECT_TRUE(amb.servidor.pedidos().empty());

  amb.servidor.responder("POST", "/perfil/visual", Resposta::json(200, {{"ok", true}}));
  // A local equip reads the account again after the post, so the success path needs this answer as
  // well.
  amb.servidor.responder("GET", "/acervo/estado", Resposta::json(200, conta(Json::array())));
  EXPECT_TRUE(executar(sessao->equiparLocal(TipoItemPerfil::moldura, QStringLiteral("m_local"))));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", QStringLiteral("/perfil/visual"))[0].json(), (Json{{"moldura", "m_local"}}));
}

TEST_F(AcervoTeste, EquiparRespondidoDepoisDeSairDaFalseENaoTocaNoNovoCache) {
  amb.servidor.responder("GET", "/acervo/estado", Resposta::json(200, conta({{{"id", "avatar_sol"}}})));
  const ContaAcervo c = *executar(sessao->carregar());
  // Only owned items of the cached account.
  ItemPerfilAcervo alheio = c.itens[0];
  alheio.id = QStringLiteral("avatar_alheio");
  EXPECT_THROW(executar(sessao->equipar(alheio)), ErroEstadoAcervo);

  amb.servidor.responder("PUT", "/acervo/equipados",
                         Resposta::json(200, conta({{{"id", "avatar_sol"}}}, Json::array(), {{"avatar", "avatar_sol"}})).segura("put"));
  // The equip starts running when called, and the held answer keeps it open across the change of
  // player.
  auto tarefa = sessao->equipar(c.itens[0]);
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "put"));
  EXPECT_EQ(amb.servidor.pedidos().back().json(), (Json{{"selecoes", {{"avatar", "avatar_sol"}}}}));
  // Signed out, then another player signs in and loads their account.
  amb.api.definirToken(std::nullopt);
  sessao->vincular(std::nullopt, amb.api.geracaoSessao());
  amb.api.definirToken(QStringLiteral("tk-p2"));
  sessao->vincular(QStringLiteral("p2"), amb.api.geracaoSessao());
  amb.servidor.responder("GET", "/acervo/estado", Resposta::json(200, conta({{{"id", "moldura_p2"}}})));
  const ContaAcervo nova = *executar(sessao->carregar());
  // Only now does the answer for p1 arrive, after p2's account is cached: the equip reports false
  // and the cache stays p2's.
  amb.servidor.liberar("put");
  EXPECT_FALSE(executar(std::move(tarefa)));
  EXPECT_EQ(sessao->contaEmCache(), nova);
  EXPECT_EQ(sessao->contaEmCache()->jogador, "p2");

  // A successful equip replaces the cache under a new generation.
  amb.servidor.responder("PUT", "/acervo/equipados", Resposta::json(200, conta({{{"id", "moldura_p2"}}}, Json::array(), {{"frame", "moldura_p2"}})));
  const int g = sessao->geracao();
  EXPECT_TRUE(executar(sessao->equipar(nova.itens[0])));
  EXPECT_EQ(sessao->geracao(), g + 1);
  EXPECT_EQ(sessao->contaEmCache()->perfil.item(TipoItemPerfil::moldura)->id, "moldura_p2");
}

TEST_F(AcervoTeste, CargasConcorrentesDividemUmPedidoEUmaRespostaAtrasadaEDescartada) {
  amb.servidor.responder("GET", "/acervo/estado", Resposta::json(200, conta({{{"id", "avatar_sol"}}})).segura("estado"));
  // Neither load is awaited before the other starts, so the second finds the first in flight and
  // both get the same account from one request.
  auto a = sessao->carregar();
  auto b = sessao->carregar();
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "estado"));
  amb.servidor.liberar("estado");
  EXPECT_EQ(executar(std::move(a)), executar(std::move(b)));
  EXPECT_EQ(pedidos("GET", "/acervo/estado"), 1u);

  // Passing true asks the server although an account is cached. The link to p9 comes while the
  // answer is held, so the answer no longer belongs to the current player and the load ends with
  // an empty result.
  auto c = sessao->carregar(true);
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "estado"));
  sessao->vincular(QStringLiteral("p9"), amb.api.geracaoSessao());
  amb.servidor.liberar("estado");
  EXPECT_EQ(executar(std::move(c)), std::nullopt);
  EXPECT_FALSE(sessao->contaEmCache());
}

TEST_F(AcervoTeste, RenderizadorDesenhaSoItensDoCatalogo) {
  // The size is the shorter side, 80 for 120 by 80. It falls back to 96 when both sides are
  // infinite, or when one is zero or NaN.
  EXPECT_EQ(PortaAcervoOrbel::tamanhoPara(QSizeF(120, 80)), 80);
  const double infinito = std::numeric_limits<double>::infinity();
  EXPECT_EQ(PortaAcervoOrbel::tamanhoPara(QSizeF(infinito, infinito)), 96);
  EXPECT_EQ(PortaAcervoOrbel::tamanhoPara(QSizeF(0, 50)), 96);
  EXPECT_EQ(PortaAcervoOrbel::tamanhoPara(QSizeF(std::nan(""), 50)), 96);

  const auto item = executar(porta->_modelo(QStringLiteral("avatar_sol"), std::nullopt));
  ASSERT_TRUE(item);
  auto* reserva = new QLabel;
  // On success the placeholder becomes a child of the returned widget, so deleting w deletes both;
  // w also owns the placeholder if renderizar hands it back. That is why reserva is allocated with
  // new.
  std::unique_ptr<QWidget> w(porta->renderizar(*item, reserva, QSizeF(infinito, 64)));
  ASSERT_NE(w.get(), reserva);
  auto* visual = dynamic_cast<CosmeticoVisual*>(w.get());
  ASSERT_TRUE(visual);
  EXPECT_EQ(reserva->parent(), visual);

  // An id the port has not resolved before has no catalogue item to draw, so the caller's own
  // widget comes back unchanged in ownership, and outra can live on the stack.
  ItemPerfilAcervo alheio = *item;
  alheio.id = QStringLiteral("nunca_visto");
  QLabel outra;
  EXPECT_EQ(porta->renderizar(alheio, &outra, QSizeF(64, 64)), &outra);
  // The preview's load goes to a closed loopback port: let it fail so no load outlives the test.
  w.reset();
  QTest::qWait(300);
}

}  // namespace
