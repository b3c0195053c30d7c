/*
 * Checks which address the program ends up using for its server, API, packages, manifest and
 * language service. An address can come from a default, from an environment variable or from a
 * run-time override, and these tests fix the order among them. Both kinds of replacement last for
 * the whole process, so the fixture drops the overrides around each test and unsets the variables
 * after it.
 */
#include "src/config.hpp"

#include "src/api.hpp"
#include "src/servicos/cofre.hpp"
#include "src/servicos/preferencias.hpp"

#include <gtest/gtest.h>

namespace {

struct ConfigLimpa : ::testing::Test {
  void SetUp() override { Config::limparSobrescritas(); }
  void TearDown() override {
    Config::limparSobrescritas();
    qunsetenv("VORANE_SERVIDOR");
    qunsetenv("VORANE_MANIFESTO");
  }
};

TEST_F(ConfigLimpa, PadroesSaoHttpsEDerivamDoServidor) {
  EXPECT_EQ(nomeDoCanal(Config::canal), "desktop");
  const QString servidor = Config::servidor();
  EXPECT_TRUE(servidor.startsWith(QStringLiteral("https://")));
  EXPECT_EQ(Config::baseApi(), servidor + QStringLiteral("/vorane/api/v1"));
  EXPECT_EQ(Config::conteudo(), servidor + QStringLiteral("/vorane/api/v1/pacotes/"));
  EXPECT_EQ(Config::manifestoDesktop(), servidor + QStringLiteral("/vorane/download/update-windows.json"));
  EXPECT_TRUE(Config::servicoLinguas().startsWith(QStringLiteral("https://")));
}

TEST_F(ConfigLimpa, SobrescritaEmTempoDeExecucao) {
  ASSERT_TRUE(Config::sobrescrever(Config::Chave::servidor, QStringLiteral("http://127.0.0.1:8123")));
  EXPECT_EQ(Config::baseApi(), QStringLiteral("http://127.0.0.1:8123/vorane/api/v1"));
  EXPECT_EQ(Config::manifestoDesktop(), QStringLiteral("http://127.0.0.1:8123/vorane/download/update-windows.json"));
  // The server override is still in force here, yet the manifest takes nothing from it: a manifest
  // override replaces the whole address.
  ASSERT_TRUE(Config::sobrescrever(Config::Chave::manifesto, QStringLiteral("https://outro.exemplo/m.json")));
  EXPECT_EQ(Config::manifestoDesktop(), QStringLiteral("https://outro.exemplo/m.json"));

  PreferenciasMemoria p;
  CofreMemoria c;
  Api api(p, c);
  EXPECT_EQ(api.base, QStringLiteral("http://127.0.0.1:8123/vorane/api/v1"));

  // Passing nullopt removes the override, and the https default returns.
  Config::sobrescrever(Config::Chave::servidor, std::nullopt);
  EXPECT_TRUE(Config::servidor().startsWith(QStringLiteral("https://")));
}

TEST_F(ConfigLimpa, HttpSoEmLoopback) {
  struct Caso {
    const char* endereco;
    bool aceito;
  };
  const Caso casos[] = {
      {"https://jogo.exemplo", true},   {"http://127.0.0.1:9", true},    {"http://localhost:9", true},
      {"http://[::1]:9", true},         {"http://jogo.exemplo", false},  {"http://192.168.0.2", false},
      {"ftp://jogo.exemplo", false},    {"jogo.exemplo", false},         {"https://u:p@jogo.exemplo", false},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(Config::enderecoAceito(QString::fromLatin1(c.endereco)), c.aceito) << c.endereco;
    EXPECT_EQ(Config::sobrescrever(Config::Chave::linguas, QString::fromLatin1(c.endereco)), c.aceito) << c.endereco;
  }
}

TEST_F(ConfigLimpa, VariavelDeAmbiente) {
  const QString padrao = Config::servidor();
  qputenv("VORANE_SERVIDOR", "http://127.0.0.1:7001");
  EXPECT_EQ(Config::servidor(), QStringLiteral("http://127.0.0.1:7001"));
  qputenv("VORANE_SERVIDOR", "http://jogo.exemplo");  // refused: token in the clear
  EXPECT_EQ(Config::servidor(), padrao);
  qputenv("VORANE_SERVIDOR", "http://127.0.0.1:7001");
  // The variable holds an accepted value again, so the override is tested against a real
  // competitor.
  Config::sobrescrever(Config::Chave::servidor, QStringLiteral("https://teste.exemplo"));
  EXPECT_EQ(Config::servidor(), QStringLiteral("https://teste.exemplo"));  // the test override wins
}

}  // namespace
