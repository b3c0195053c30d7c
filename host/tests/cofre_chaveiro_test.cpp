// The secure-storage plugin through qtkeychain. Runs only inside tests/apoio/com_chaveiro.sh
// (its own CTest entry); elsewhere it is skipped.
#include "plugins/cofre_chaveiro.hpp"
#include "plugins/registrar_todos.hpp"
#include "src/plataforma/registro.hpp"

#include "apoio/tarefas.hpp"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

using apoio::executar;

QString servicoDeTeste() { return QStringLiteral("vorane-teste-") + QUuid::createUuid().toString(QUuid::WithoutBraces); }

TEST(CofreChaveiro, GravaLeSubstituiEApaga) {
  if (qEnvironmentVariableIsEmpty("VORANE_TESTE_CHAVEIRO")) GTEST_SKIP() << "só com tests/apoio/com_chaveiro.sh";
  CofreChaveiro cofre(servicoDeTeste());
  const QString chave = QStringLiteral("vq_token");
  EXPECT_FALSE(executar(cofre.ler(chave)));
  ASSERT_TRUE(executar(cofre.gravar(chave, QStringLiteral("segredo 1"))));
  EXPECT_EQ(executar(cofre.ler(chave)), QStringLiteral("segredo 1"));
  ASSERT_TRUE(executar(cofre.gravar(chave, QStringLiteral("segredo 2"))));
  EXPECT_EQ(executar(cofre.ler(chave)), QStringLiteral("segredo 2"));
  EXPECT_TRUE(executar(cofre.apagar(chave)));
  EXPECT_FALSE(executar(cofre.ler(chave)));
  EXPECT_TRUE(executar(cofre.apagar(chave)));  // already absent
}

// The store the program registers keeps what the app wrote for the next start, under the
// app's entries and never in the session reserve alone.
TEST(CofreChaveiro, RegistradoPeloProgramaGuardaParaOProximoInicio) {
  if (qEnvironmentVariableIsEmpty("VORANE_TESTE_CHAVEIRO")) GTEST_SKIP() << "só com tests/apoio/com_chaveiro.sh";
  const QString chave = QStringLiteral("vorane-teste:") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  {
    plataforma::Registro registro;
    registrarTodosPlugins(registro, nullptr);
    plataforma::instalar(&registro);
    auto cofre = Cofre::doApp();
    plataforma::instalar(nullptr);
    ASSERT_TRUE(executar(cofre->gravar(chave, QStringLiteral("tok"))));
  }
  CofreChaveiro outroInicio;
  EXPECT_EQ(executar(outroInicio.ler(chave)), QStringLiteral("tok"));
  EXPECT_TRUE(executar(outroInicio.apagar(chave)));
  EXPECT_FALSE(executar(outroInicio.ler(chave)));
}

}  // namespace
