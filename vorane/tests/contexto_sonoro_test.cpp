// Sound contexts of screens: the observer's stack and tags, the top-down walk and the page
// element that tags its own route.
#include "ui/kit/contexto_sonoro.hpp"

#include "src/servicos/som.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/tarefas.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ContextoSonoroTeste : ::testing::Test {
  ObservadorSom& obs = ObservadorSom::instancia();
  std::vector<std::unique_ptr<RotaPagina>> rotas;

  ContextoSonoroTeste() {
    Som::_reiniciar();
    obs._esquecer();
  }
  ~ContextoSonoroTeste() override {
    obs._esquecer();
    Som::_reiniciar();
  }
  Rota* rota() {
    rotas.push_back(std::make_unique<RotaPagina>(new QWidget, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    return rotas.back().get();
  }
};

TEST_F(ContextoSonoroTeste, DialogoSemContextoSobreALojaMantemALoja) {
  Rota* inicio = rota();
  Rota* loja = rota();
  Rota* dialogo = rota();
  obs.aoEmpurrar(inicio, nullptr);
  obs.aoEmpurrar(loja, inicio);
  obs.registrar(loja, ContextoSom::loja);
  EXPECT_EQ(Som::contexto(), ContextoSom::loja);
  obs.aoEmpurrar(dialogo, loja);
  EXPECT_EQ(Som::contexto(), ContextoSom::loja);
  // Back to the untagged start: the lobby.
  obs.aoFechar(dialogo, loja);
  obs.aoFechar(loja, inicio);
  EXPECT_EQ(Som::contexto(), ContextoSom::lobby);
  EXPECT_EQ(obs.pilha(), (std::vector<Rota*>{inicio}));
}

TEST_F(ContextoSonoroTeste, NovaRaizEsqueceAsMarcasAntigas) {
  Rota* inicio = rota();
  Rota* herois = rota();
  obs.aoEmpurrar(inicio, nullptr);
  obs.registrar(inicio, ContextoSom::historia);
  obs.aoEmpurrar(herois, inicio);
  obs.registrar(herois, ContextoSom::herois);
  EXPECT_EQ(Som::contexto(), ContextoSom::herois);
  Rota* raiz = rota();
  obs.aoEmpurrar(raiz, nullptr);
  EXPECT_EQ(obs.pilha(), (std::vector<Rota*>{raiz}));
  EXPECT_EQ(Som::contexto(), ContextoSom::lobby);
  // The old routes' tags are gone: pushing one again counts it untagged.
  obs.aoEmpurrar(herois, raiz);
  EXPECT_EQ(Som::contexto(), ContextoSom::lobby);
}

TEST_F(ContextoSonoroTeste, MarcaDeRotaForaDaPilhaNaoConta) {
  Rota* inicio = rota();
  Rota* fechando = rota();
  obs.aoEmpurrar(inicio, nullptr);
  obs.aoEmpurrar(fechando, inicio);
  obs.aoFechar(fechando, inicio);
  // Its page registers while it plays its closing animation.
  obs.registrar(fechando, ContextoSom::loja);
  EXPECT_EQ(Som::contexto(), ContextoSom::lobby);
}

TEST_F(ContextoSonoroTeste, SubstituirFicaNaPosicaoDaAntiga) {
  Rota* a = rota();
  Rota* b = rota();
  Rota* c = rota();
  obs.aoEmpurrar(a, nullptr);
  obs.registrar(a, ContextoSom::herois);
  obs.aoEmpurrar(b, a);
  obs.aoSubstituir(c, a);
  EXPECT_EQ(obs.pilha(), (std::vector<Rota*>{c, b}));
  EXPECT_EQ(Som::contexto(), ContextoSom::lobby);  // a's tag went with it
  obs.registrar(c, ContextoSom::loja);
  EXPECT_EQ(Som::contexto(), ContextoSom::loja);
  // An old route that is not on the stack: the new one goes on top.
  Rota* d = rota();
  obs.aoSubstituir(d, a);
  EXPECT_EQ(obs.pilha(), (std::vector<Rota*>{c, b, d}));
  obs.aoRemover(b, nullptr);
  EXPECT_EQ(obs.pilha(), (std::vector<Rota*>{c, d}));
}

TEST_F(ContextoSonoroTeste, TrocaDiretaCaiNaProximaMudanca) {
  Rota* inicio = rota();
  Rota* loja = rota();
  obs.aoEmpurrar(inicio, nullptr);
  obs.aoEmpurrar(loja, inicio);
  obs.registrar(loja, ContextoSom::loja);
  apoio::executar(Som::trocarContexto(ContextoSom::vitoria));
  EXPECT_EQ(Som::contexto(), ContextoSom::vitoria);
  obs.aoEmpurrar(rota(), loja);
  EXPECT_EQ(Som::contexto(), ContextoSom::loja);
}

TEST_F(ContextoSonoroTeste, PaginaMarcaASuaRotaNoNavegador) {
  Navegador nav;
  nav.resize(400, 300);
  nav.adicionarObservador(&obs);
  [[maybe_unused]] auto inicio = nav.empurrar(std::make_unique<RotaPagina>(new QWidget, OpcoesPagina{.transicao = Transicao::nenhuma()}));
  [[maybe_unused]] auto loja = nav.empurrar(std::make_unique<RotaPagina>(new ContextoSonoro(ContextoSom::loja, new QWidget),
                                                                         OpcoesPagina{.transicao = Transicao::nenhuma()}));
  EXPECT_EQ(Som::contexto(), ContextoSom::loja);
  // Showing the page again (the window restored) is no change of the stack or of a tag: a context
  // set directly stays.
  nav.show();
  apoio::executar(Som::trocarContexto(ContextoSom::escolha));
  nav.hide();
  nav.show();
  EXPECT_EQ(Som::contexto(), ContextoSom::escolha);
  [[maybe_unused]] auto dialogo = nav.empurrar(std::make_unique<RotaPagina>(new ContextoSonoro(std::nullopt, new QWidget),
                                                                            OpcoesPagina{.transicao = Transicao::nenhuma()}));
  EXPECT_EQ(Som::contexto(), ContextoSom::loja);
  nav.fechar();
  nav.fechar();
  EXPECT_EQ(Som::contexto(), ContextoSom::lobby);
  nav.removerObservador(&obs);
}

}  // namespace
