// The app's side of the platform registry: the secure store the app builds from it, and the
// fakes tests register.
#include "src/plataforma/registro.hpp"
#include "src/servicos/cofre.hpp"

#include "apoio/plugins_falsos.hpp"
#include "apoio/tarefas.hpp"

#include <gtest/gtest.h>

namespace {

using apoio::executar;

TEST(CofreDoApp, UsaOCofreRegistradoComAReservaDaSessao) {
  apoio::PluginsFalsos plugins;
  // The fakes are registered before the store is built, so that doApp() finds them.
  auto cofre = Cofre::doApp();
  EXPECT_TRUE(executar(cofre->gravar(QStringLiteral("vq_token"), QStringLiteral("tok"))));
  EXPECT_EQ(plugins.cofre->valor(QStringLiteral("vq_token")), QStringLiteral("tok"));

  // A store that refuses keeps the value for this run only.
  plugins.cofre->indisponivel = true;
  // Writing still reports success, because the value lands in the session's reserve. Reading finds
  // it there, while the registered store stays without it.
  EXPECT_TRUE(executar(cofre->gravar(QStringLiteral("vq_ticket"), QStringLiteral("t"))));
  EXPECT_EQ(executar(cofre->ler(QStringLiteral("vq_ticket"))), QStringLiteral("t"));
  EXPECT_FALSE(plugins.cofre->valor(QStringLiteral("vq_ticket")));
}

TEST(CofreDoApp, SemRegistroGuardaSoNaSessao) {
  // A precondition rather than a result: a registry left behind by another test would make the
  // store use it and void the checks below.
  ASSERT_EQ(plataforma::registro(), nullptr);
  auto cofre = Cofre::doApp();
  EXPECT_FALSE(executar(cofre->ler(QStringLiteral("vq_token"))));
  EXPECT_TRUE(executar(cofre->gravar(QStringLiteral("vq_token"), QStringLiteral("tok"))));
  EXPECT_EQ(executar(cofre->ler(QStringLiteral("vq_token"))), QStringLiteral("tok"));
  // Deleting has to reach the session copy too, or the last read would still find the token.
  EXPECT_TRUE(executar(cofre->apagar(QStringLiteral("vq_token"))));
  EXPECT_FALSE(executar(cofre->ler(QStringLiteral("vq_token"))));
}

TEST(PluginsFalsos, InstaladosEnquantoVivemERecusamLinksComoOReal) {
  {
    apoio::PluginsFalsos plugins;
    auto* url = plataforma::obter<plataforma::LancadorUrl>();
    // Asserted because the pointer is used right after.
    ASSERT_EQ(url, plugins.url.get());
    EXPECT_TRUE(executar(url->abrirNoNavegador(QUrl(QStringLiteral("https://vorane.example/termos")))));
    // Plain http is refused and noted in recusados; only the https link counts as opened.
    EXPECT_FALSE(executar(url->abrirNoNavegador(QUrl(QStringLiteral("http://vorane.example/termos")))));
    EXPECT_EQ(plugins.url->abertos.size(), 1u);
    EXPECT_EQ(plugins.url->recusados.size(), 1u);
    EXPECT_EQ(plugins.registro.nomes().size(), 10u);
  }
  // The fakes' destructor takes the registry away again, which the test without a registry depends
  // on.
  EXPECT_EQ(plataforma::registro(), nullptr);
}

}  // namespace
