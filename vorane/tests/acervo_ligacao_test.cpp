/*
 * Checks the wiring of the profile collection to the app's API: a link made from the API and the
 * preferences binds a session to a player, and its port turns load and equip calls into HTTP
 * requests that the fake server records in order.
 */
#include "src/servicos/acervo_perfil.hpp"
#include "src/widgets/acervo_perfil.hpp"

#include "apoio/ambiente_api.hpp"
#include "apoio/tarefas.hpp"

#include <gtest/gtest.h>

namespace {

using apoio::executar;
using apoio::Resposta;

TEST(LigacaoAcervo, EscopoVinculaASessaoEOPedidoUsaOsMetodosDaApi) {
  apoio::AmbienteApi amb;
  std::unique_ptr<LigacaoAcervoPerfil> ligacao = acervo_orbel::ligacaoAcervoOrbel(amb.api, amb.preferencias);
  ASSERT_TRUE(ligacao->renderizador());
  EXPECT_EQ(ligacao->sessao().geracao(), 0);

  // The result is the link's own generation, not the session number passed in: 3 gives 1, the same
  // pair again stays at 1, session 4 gives 2, and without a link it is -1.
  const int g = EscopoAcervoPerfil::_vincular(ligacao.get(), QStringLiteral("p1"), 3);
  EXPECT_EQ(g, 1);
  EXPECT_EQ(ligacao->sessao().jogador(), "p1");
  EXPECT_EQ(EscopoAcervoPerfil::_vincular(ligacao.get(), QStringLiteral("p1"), 3), 1);
  EXPECT_EQ(EscopoAcervoPerfil::_vincular(ligacao.get(), QStringLiteral("p1"), 4), 2);
  EXPECT_EQ(EscopoAcervoPerfil::_vincular(nullptr, std::nullopt, 4), -1);

  // GET, PUT with its body and POST through the app's Api.
  amb.servidor.responder("GET", "/acervo/estado", Resposta::json(200, {{"vinculado", false}}));
  amb.servidor.responder("PUT", "/acervo/equipados", Resposta::json(200, {{"vinculado", false}}));
  amb.servidor.responder("POST", "/perfil/visual", Resposta::json(200, {{"ok", true}}));
  PortaAcervoOrbel& porta = ligacao->porta();
  EXPECT_EQ(executar(porta.carregar(QStringLiteral("p1"))).estado, "sem_vinculo");
  executar(porta.equipar(QStringLiteral("p1"), TipoItemPerfil::efeito, QStringLiteral("efeito_a")));
  executar(porta.equiparLocal(QStringLiteral("p1"), TipoItemPerfil::avatar, QStringLiteral("av_1")));
  const auto& p = amb.servidor.pedidos();
  // Three calls make four requests: the local equip posts the choice and then reads the account
  // again.
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].metodo, "GET");
  EXPECT_EQ(p[1].metodo, "PUT");
  EXPECT_EQ(p[1].json(), (Json{{"selecoes", {{"effect", "efeito_a"}}}}));
  EXPECT_EQ(p[2].metodo, "POST");
  EXPECT_EQ(p[2].json(), (Json{{"avatar", "av_1"}}));
  EXPECT_EQ(p[3].caminho, "/acervo/estado");
}

}  // namespace
