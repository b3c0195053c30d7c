// The news service's post-update notice, opening the lobby's what's-new panel.
#include "src/servicos/novidades.hpp"
#include "src/telas/lobby/novidades_tela.hpp"

#include "apoio/tarefas.hpp"
#include "novidades_ambiente.hpp"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using apoio::executar;
using apoio::Resposta;

class NovidadesAviso : public NovidadesTeste {
protected:
  void SetUp() override {
    NovidadesTeste::SetUp();
    Novidades::mostrarAviso = &novidades_tela::mostrarAvisoNovidades;
    // The list of requested notices outlives a test, so it starts empty here for the counts below
    // to hold.
    novidades_tela::avisosPedidos.clear();
  }
  void TearDown() override {
    Novidades::mostrarAviso = {};
    NovidadesTeste::TearDown();
  }
};

// With no seen version stored there is nothing to compare against: the installed 1.4.1 is
// recorded, and neither a panel nor a request to the server follows.
TEST_F(NovidadesAviso, PrimeiraExecucaoSoRegistraAVersao) {
  QWidget tela;
  tela.show();
  executar(Novidades::avisoSeVersaoNova(&tela));
  EXPECT_EQ(preferencias.texto(QStringLiteral("vq_novidade_vista")), "1.4.1");
  EXPECT_TRUE(novidades_tela::avisosPedidos.empty());
  EXPECT_TRUE(servidor.pedidos().empty());
}

TEST_F(NovidadesAviso, AvisoMostraAsTresPrimeirasEntreAsVersoes) {
  servidor.responder("GET", "/novidades/vorane/novidades.json",
                     Resposta::json(200, {{"versoes", {entradaNovidadesGuia("1.5.0"), entradaNovidadesGuia("1.4.1"), entradaNovidadesGuia("1.4.0"), entradaNovidadesGuia("1.3.2"),
                                                       entradaNovidadesGuia("1.3.0"), entradaNovidadesGuia("1.2.0")}}}));
  // Seen 1.2.0 and installed 1.4.1 bound the choice: 1.5.0 is above the installed version and
  // 1.2.0 is already seen. Of the four left, the limit of three drops 1.3.0.
  preferencias.gravar(QStringLiteral("vq_novidade_vista"), QStringLiteral("1.2.0"));
  QWidget tela;
  tela.show();
  executar(Novidades::avisoSeVersaoNova(&tela));
  ASSERT_EQ(novidades_tela::avisosPedidos.size(), 1u);
  const auto& mostradas = novidades_tela::avisosPedidos[0];
  ASSERT_EQ(mostradas.size(), 3u);
  EXPECT_EQ(mostradas[0]["versao"], "1.4.1");
  EXPECT_EQ(mostradas[1]["versao"], "1.4.0");
  EXPECT_EQ(mostradas[2]["versao"], "1.3.2");
  EXPECT_EQ(preferencias.texto(QStringLiteral("vq_novidade_vista")), "1.4.1");

  // The same version again: nothing.
  executar(Novidades::avisoSeVersaoNova(&tela));
  EXPECT_EQ(novidades_tela::avisosPedidos.size(), 1u);
  // A screen that goes while the entries load gets nothing, but the version is recorded.
  Novidades::_redefinir();
  // Resetting forgets the memoised entries, so the next notice has to ask the server again and can
  // be caught while it waits.
  Novidades::instalar(preferencias, relogio);
  preferencias.gravar(QStringLiteral("vq_novidade_vista"), QStringLiteral("1.2.0"));
  servidor.responder("GET", "/novidades/vorane/novidades.json", Resposta::json(200, {{"versoes", {entradaNovidadesGuia("1.4.1")}}}).segura("doc"));
  auto* outra = new QWidget;
  auto aviso = Novidades::avisoSeVersaoNova(outra);
  // The request must be held at the server before the widget is deleted; otherwise the deletion
  // might not fall in the middle of the load.
  ASSERT_TRUE(servidor.esperarSegurados(1, "doc"));
  delete outra;
  servidor.liberar("doc");
  executar(std::move(aviso));
  // Still the one notice from the first part of the test.
  EXPECT_EQ(novidades_tela::avisosPedidos.size(), 1u);
  EXPECT_EQ(preferencias.texto(QStringLiteral("vq_novidade_vista")), "1.4.1");
}

}  // namespace
