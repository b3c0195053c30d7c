// The device performance state: reading the channel map, the service without a handler, native
// pushes, memory pressure and the return to the foreground.
#include "src/servicos/desempenho_aparelho.hpp"

#include "apoio/tarefas.hpp"
#include "src/plataforma/erro.hpp"
#include "src/servicos/canais_plataforma.hpp"
#include "src/servicos/ciclo_de_vida.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const QString canal = QString::fromLatin1(DesempenhoAparelho::canal);

struct Desempenho : ::testing::Test {
  int mudancas = 0;
  QMetaObject::Connection ligacao;

  Desempenho() {
    DesempenhoAparelho::redefinirParaTestes();
    ligacao = QObject::connect(&DesempenhoAparelho::estado(), &NotificadorBase::mudou, [this] { ++mudancas; });
  }
  ~Desempenho() override {
    QObject::disconnect(ligacao);
    CanaisPlataforma::remover(canal);
    CicloDeVida::instancia().definir(EstadoCiclo::retomado);
    DesempenhoAparelho::redefinirParaTestes();
  }

  // The native side answers "estado" with `resposta`.
  void responder(Json resposta) {
    CanaisPlataforma::registrar(canal, [resposta](QString metodo, Json) -> QCoro::Task<Json> {
      if (metodo != QStringLiteral("estado")) throw plataforma::ErroPlataforma(QStringLiteral("metodo"));
      co_return resposta;
    });
  }
  const EstadoDesempenho& estado() const { return DesempenhoAparelho::estado().valor(); }
};

TEST(EstadoDesempenhoLeitura, TiposErradosDaoPadraoENumerosLimitados) {
  const EstadoDesempenho a = EstadoDesempenho::de({{"memoriaMb", 8192.9}, {"nucleos", 4000}, {"frequenciaTela", 500}});
  EXPECT_EQ(a.memoriaMb, 8192);
  EXPECT_EQ(a.nucleos, 1024);
  EXPECT_DOUBLE_EQ(a.frequenciaTela, 240);
  EXPECT_FALSE(a.disponivel);

  const EstadoDesempenho b = EstadoDesempenho::de({{"nivelTermico", "fervendo"}, {"disponivel", "true"}, {"memoriaMb", -5},
                                                   {"frequenciaTela", 10}, {"hardware", 3}, {"temperaturaBateriaC", "40"}});
  EXPECT_EQ(b.nivelTermico, NivelTermico::normal);
  EXPECT_FALSE(b.disponivel);
  EXPECT_EQ(b.memoriaMb, 0);
  EXPECT_DOUBLE_EQ(b.frequenciaTela, 30);
  EXPECT_EQ(b.hardware, QString());
  EXPECT_FALSE(b.temperaturaBateriaC);

  // Numbers that are not finite count as absent (a handler may build them; parsed JSON cannot).
  const double inf = std::numeric_limits<double>::infinity();
  const EstadoDesempenho c = EstadoDesempenho::de({{"memoriaMb", inf}, {"nucleos", std::nan("")}, {"frequenciaTela", inf},
                                                   {"temperaturaBateriaC", std::nan("")}});
  EXPECT_EQ(c, EstadoDesempenho{});

  const EstadoDesempenho d = EstadoDesempenho::de({{"nivelTermico", "severo"}, {"economiaBateria", true}, {"disponivel", true},
                                                   {"hardware", "x86"}, {"temperaturaBateriaC", 38.5}, {"nucleos", 7.99}});
  EXPECT_EQ(d.nivelTermico, NivelTermico::severo);
  EXPECT_TRUE(d.calorCritico());
  EXPECT_TRUE(d.economiaBateria && d.disponivel);
  EXPECT_EQ(d.hardware, QStringLiteral("x86"));
  EXPECT_EQ(d.temperaturaBateriaC, 38.5);
  EXPECT_EQ(d.nucleos, 7);
  EXPECT_EQ(EstadoDesempenho::de(Json::array({1, 2})), EstadoDesempenho{});
}

TEST_F(Desempenho, SemManipuladorFicaOPadrao) {
  apoio::executar(DesempenhoAparelho::iniciar());
  EXPECT_TRUE(DesempenhoAparelho::iniciado());
  EXPECT_EQ(estado(), EstadoDesempenho{});
  EXPECT_EQ(mudancas, 0);
  // A platform error is "not available" too; any other answer than a map fails to the caller.
  CanaisPlataforma::registrar(canal, [](QString, Json) -> QCoro::Task<Json> {
    throw plataforma::ErroPlataforma(QStringLiteral("indisponivel"));
    co_return Json();
  });
  EXPECT_NO_THROW(apoio::executar(DesempenhoAparelho::atualizar()));
  responder(Json(7));
  EXPECT_THROW(apoio::executar(DesempenhoAparelho::atualizar()), std::runtime_error);
  EXPECT_EQ(estado(), EstadoDesempenho{});
}

TEST_F(Desempenho, RespostaEEmpurroSoDepoisDeIniciar) {
  responder({{"disponivel", true}, {"memoriaMb", 16384}, {"nucleos", 8}});
  // Before the start: neither an answer nor a push is published.
  apoio::executar(DesempenhoAparelho::atualizar());
  EXPECT_EQ(estado(), EstadoDesempenho{});
  EXPECT_THROW(apoio::executar(CanaisPlataforma::chamarNoApp(canal, QStringLiteral("estado"), {{"disponivel", true}})),
               CanalIndisponivel);
  EXPECT_EQ(mudancas, 0);

  apoio::executar(DesempenhoAparelho::iniciar());
  EXPECT_TRUE(estado().disponivel);
  EXPECT_EQ(estado().memoriaMb, 16384);
  // A second start does nothing.
  responder({{"disponivel", true}, {"memoriaMb", 2048}});
  apoio::executar(DesempenhoAparelho::iniciar());
  EXPECT_EQ(estado().memoriaMb, 16384);

  // The native side pushes a state; other methods and non-map arguments are ignored.
  apoio::executar(CanaisPlataforma::chamarNoApp(canal, QStringLiteral("estado"), {{"disponivel", true}, {"nivelTermico", "moderado"}}));
  EXPECT_EQ(estado().nivelTermico, NivelTermico::moderado);
  EXPECT_EQ(estado().memoriaMb, 0);
  apoio::executar(CanaisPlataforma::chamarNoApp(canal, QStringLiteral("outro"), {{"disponivel", false}}));
  apoio::executar(CanaisPlataforma::chamarNoApp(canal, QStringLiteral("estado"), Json(3)));
  EXPECT_TRUE(estado().disponivel);
}

TEST_F(Desempenho, PressaoDeMemoriaUmaVezEVoltaAoPrimeiroPlano) {
  apoio::executar(DesempenhoAparelho::iniciar());
  PressaoMemoria::instancia().avisar();
  PressaoMemoria::instancia().avisar();
  EXPECT_TRUE(estado().poucaMemoria);
  EXPECT_EQ(mudancas, 1);

  // Going to the background keeps it; the return to the foreground (native side absent)
  // gives the defaults again.
  CicloDeVida::instancia().definir(EstadoCiclo::oculto);
  EXPECT_TRUE(estado().poucaMemoria);
  CicloDeVida::instancia().definir(EstadoCiclo::retomado);
  EXPECT_EQ(estado(), EstadoDesempenho{});
  EXPECT_EQ(mudancas, 2);

  // A flag the native side reported stays until the native side says otherwise; the return
  // asks it again.
  int pedidos = 0;
  CanaisPlataforma::registrar(canal, [&pedidos](QString, Json) -> QCoro::Task<Json> {
    ++pedidos;
    co_return Json{{"disponivel", true}, {"poucaMemoria", pedidos < 2}};
  });
  apoio::executar(DesempenhoAparelho::atualizar());
  EXPECT_TRUE(estado().poucaMemoria && estado().disponivel);
  DesempenhoAparelho::primeiroPlano(false);
  EXPECT_EQ(pedidos, 1);
  DesempenhoAparelho::primeiroPlano(true);
  ASSERT_TRUE(apoio::esperarAte([&] { return pedidos == 2; }));
  EXPECT_FALSE(estado().poucaMemoria);
  EXPECT_TRUE(estado().disponivel);
}

TEST_F(Desempenho, PressaoAntesDeIniciarNaoConta) {
  PressaoMemoria::instancia().avisar();
  DesempenhoAparelho::primeiroPlano(true);
  EXPECT_EQ(estado(), EstadoDesempenho{});
  EXPECT_EQ(mudancas, 0);
}

}  // namespace
