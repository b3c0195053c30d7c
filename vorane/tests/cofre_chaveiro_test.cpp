// The platform secure store through qtkeychain. Runs only inside tests/apoio/com_chaveiro.sh
// (its own CTest entry); elsewhere it is skipped.
#include "src/servicos/cofre_chaveiro.hpp"

#include "src/api.hpp"

#include "apoio/tarefas.hpp"

#include <gtest/gtest.h>

namespace {

using apoio::executar;

// Walks one key through absent, written, overwritten and erased against the real keychain. The
// service name ends in a fresh request id, so an entry left by an earlier run cannot answer the
// first read.
TEST(CofreChaveiro, GravaLeSubstituiEApaga) {
  // An unset or empty variable skips the test before any keychain object is built.
  if (qEnvironmentVariableIsEmpty("VORANE_TESTE_CHAVEIRO")) GTEST_SKIP() << "só com tests/apoio/com_chaveiro.sh";
  CofreChaveiro cofre(QStringLiteral("vorane-teste-") + Api::novoRequestId());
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

TEST(CofreChaveiro, TokenDoAppPassaPeloCofreDaPlataforma) {
  if (qEnvironmentVariableIsEmpty("VORANE_TESTE_CHAVEIRO")) GTEST_SKIP() << "só com tests/apoio/com_chaveiro.sh";
  const QString servico = QStringLiteral("vorane-teste-") + Api::novoRequestId();
  PreferenciasMemoria preferencias;
  {
    // The first vault and Api end with this block, so the second pair can get the token only from
    // what was stored outside them.
    CofreChaveiro cofre(servico);
    Api api(preferencias, cofre);
    executar(api.salvarToken(QStringLiteral("tok")));
  }
  CofreChaveiro outroProcesso(servico);
  Api api(preferencias, outroProcesso);
  executar(api.carregar());
  EXPECT_EQ(api.token(), QStringLiteral("tok"));
  // Rules out the preferences as the token's source, since both Api objects share them.
  EXPECT_FALSE(preferencias.contem(QStringLiteral("vq_token")));
  // Saving no token erases the entry, which also leaves the keychain without it.
  executar(api.salvarToken(std::nullopt));
  EXPECT_FALSE(executar(outroProcesso.ler(QStringLiteral("vq_token"))));
}

}  // namespace
