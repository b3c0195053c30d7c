/*
 * Exercises three services: preference stores, a secret store with a session fallback, and a clock
 * that can run faster than real time. One shared routine puts the memory and file preference
 * stores through the same writes, reads and removal; the file test then reopens the same path to
 * see what was kept. The secret store tests hand the fake platform store to the wrapper but keep a
 * raw pointer to it, so they can see which side holds a value. The clock test mixes exact
 * conversions with real waits.
 */
#include "src/servicos/cofre.hpp"
#include "src/servicos/preferencias.hpp"

#include "apoio/cofre_falso.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/tarefas.hpp"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using apoio::executar;
using namespace std::chrono_literals;

// Both stores must behave alike: the app uses the file, the tests the memory.
void conferirPreferencias(Preferencias& p) {
  // Values pair by index with the keys below, and the loops use a fixed 6, so both arrays must
  // grow together. The last value, a null string, must still read back as present.
  const QString valores[] = {QStringLiteral("simples"), QStringLiteral("a, b, c"), QStringLiteral("linha 1\nlinha 2"),
                             QStringLiteral("日本語 ç"), QStringLiteral(R"({"x":[1,2],"y":"z"})"), QString()};
  const QString chaves[] = {QStringLiteral("vq_device"), QStringLiteral("i18n:vorane:lista"),
                            QStringLiteral("vorane.controles.v1"), QStringLiteral("zorq_cosmeticos.v1.cat"),
                            QStringLiteral("vq_aovivo_p1"), QStringLiteral("vq_vazio")};
  for (int i = 0; i < 6; ++i) p.gravar(chaves[i], valores[i]);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(p.texto(chaves[i]), valores[i]) << chaves[i].toStdString();
  EXPECT_FALSE(p.texto(QStringLiteral("ausente")));

  p.gravarLogico(QStringLiteral("vq_som"), false);
  p.gravarReal(QStringLiteral("vq_volume"), 0.35);
  // This is -(2^53 + 1), which a double cannot hold: a store that went through one would return
  // -9007199254740992.
  p.gravarInteiro(QStringLiteral("vq_n"), -9007199254740993LL);
  EXPECT_EQ(p.logico(QStringLiteral("vq_som")), false);
  EXPECT_EQ(p.real(QStringLiteral("vq_volume")), 0.35);
  EXPECT_EQ(p.inteiro(QStringLiteral("vq_n")), -9007199254740993LL);

  // A value of the wrong kind reads as absent.
  EXPECT_FALSE(p.logico(QStringLiteral("vq_device")));
  EXPECT_FALSE(p.real(QStringLiteral("vq_device")));
  EXPECT_FALSE(p.inteiro(QStringLiteral("vq_volume")));
  p.gravar(QStringLiteral("vq_inf"), QStringLiteral("inf"));
  EXPECT_FALSE(p.real(QStringLiteral("vq_inf")));
  // About 1e20, past the 64-bit maximum of roughly 9.2e18; it must read as absent, not clamped or
  // wrapped.
  p.gravar(QStringLiteral("vq_grande"), QStringLiteral("99999999999999999999"));
  EXPECT_FALSE(p.inteiro(QStringLiteral("vq_grande")));

  // The file test relies on this removal: the key must still be gone after reopening.
  p.remover(QStringLiteral("vq_som"));
  EXPECT_FALSE(p.contem(QStringLiteral("vq_som")));
  EXPECT_TRUE(p.chaves().contains(QStringLiteral("i18n:vorane:lista")));
}

TEST(Preferencias, EmMemoria) {
  PreferenciasMemoria p;
  conferirPreferencias(p);
}

TEST(Preferencias, EmArquivoSobrevivemAoReabrir) {
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  const QString arquivo = pasta.filePath(QStringLiteral("preferencias.ini"));
  {
    // The inner scope destroys this store before the second one opens the same path.
    PreferenciasArquivo p(arquivo);
    conferirPreferencias(p);
  }
  PreferenciasArquivo reaberta(arquivo);
  EXPECT_EQ(reaberta.texto(QStringLiteral("vq_aovivo_p1")), QStringLiteral(R"({"x":[1,2],"y":"z"})"));
  EXPECT_EQ(reaberta.texto(QStringLiteral("i18n:vorane:lista")), QStringLiteral("a, b, c"));
  EXPECT_EQ(reaberta.real(QStringLiteral("vq_volume")), 0.35);
  EXPECT_FALSE(reaberta.contem(QStringLiteral("vq_som")));
}

TEST(Cofre, ReservaGuardaParaASessaoQuandoNaoHaCofreSeguro) {
  auto* plataforma = new apoio::CofreFalso;
  plataforma->indisponivel = true;
  CofreComReserva cofre{std::unique_ptr<Cofre>(plataforma)};
  EXPECT_TRUE(executar(cofre.gravar(QStringLiteral("k"), QStringLiteral("v"))));
  EXPECT_EQ(executar(cofre.ler(QStringLiteral("k"))), QStringLiteral("v"));
  // The value just read back therefore came from the session, not from the platform store.
  EXPECT_FALSE(plataforma->valor(QStringLiteral("k")));
  executar(cofre.apagar(QStringLiteral("k")));
  EXPECT_FALSE(executar(cofre.ler(QStringLiteral("k"))));
}

TEST(Cofre, ReservaEscreveNoCofreSeguroELeDeleAntesDaSessao) {
  auto* plataforma = new apoio::CofreFalso;
  // Written before the wrapper exists, so a later read can find it only in the platform store.
  executar(plataforma->gravar(QStringLiteral("antigo"), QStringLiteral("a")));
  CofreComReserva cofre{std::unique_ptr<Cofre>(plataforma)};
  EXPECT_EQ(executar(cofre.ler(QStringLiteral("antigo"))), QStringLiteral("a"));
  executar(cofre.gravar(QStringLiteral("k"), QStringLiteral("v")));
  EXPECT_EQ(plataforma->valor(QStringLiteral("k")), QStringLiteral("v"));
  executar(cofre.apagar(QStringLiteral("antigo")));
  EXPECT_FALSE(plataforma->valor(QStringLiteral("antigo")));
  EXPECT_FALSE(executar(cofre.ler(QStringLiteral("antigo"))));
}

TEST(Relogio, SistemaEAcelerado) {
  EXPECT_EQ(Relogio::sistema().real(1500ms), 1500ms);
  apoio::RelogioAcelerado rapido(1000);
  EXPECT_EQ(rapido.real(2000ms), 2ms);
  EXPECT_EQ(rapido.real(1ms), 1ms);  // never rounds a positive wait down to 0
  EXPECT_EQ(rapido.real(0ms), 0ms);

  // Three minutes of app time pass in well under the task limit.
  QElapsedTimer decorrido;
  decorrido.start();
  const qint64 antes = rapido.agoraMs();
  // At a factor of 1000, 180 s of app time takes about 180 ms, well inside the 2 s limit.
  executar(rapido.esperar(180s), 2s);
  EXPECT_GE(rapido.agoraMs() - antes, 180'000);

  const qint64 t = rapido.agoraMs();
  rapido.avancar(60s);
  // At least, not exactly, because the clock keeps running between the two readings.
  EXPECT_GE(rapido.agoraMs() - t, 60'000);

  int disparos = 0;
  QObject contexto;
  rapido.depois(30s, &contexto, [&] { ++disparos; });
  EXPECT_TRUE(apoio::esperarAte([&] { return disparos == 1; }, 2s));
}

}  // namespace
