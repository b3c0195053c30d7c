// Match sound over a recorder of the sound service: the per-key throttle, skill sounds only for
// plain hero ids, the boss track and its end, the result, and silence while muted.
#include "src/partida/som_partida.hpp"

#include "src/servicos/relogio.hpp"
#include "src/servicos/som.hpp"

#include "apoio/relogio_acelerado.hpp"
#include "apoio/tarefas.hpp"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A clock that moves only when the test moves it.
class RelogioParadoSomPartida final : public Relogio {
public:
  qint64 agora = 1'700'000'000'000;
  qint64 agoraMs() const override { return agora; }
  std::chrono::milliseconds real(std::chrono::milliseconds d) const override { return d; }
};

struct SomPartidaTeste : ::testing::Test {
  RelogioParadoSomPartida relogio;
  QStringList tocados;

  SomPartidaTeste() {
    Som::_reiniciar();
    SomPartida::_reiniciar();
    SomPartida::usarRelogio(&relogio);
    Som::definirOuvinte([this](const QString& arquivo, double) { tocados << arquivo; });
  }
  ~SomPartidaTeste() override {
    SomPartida::pararMusica();
    SomPartida::_reiniciar();
    Som::definirOuvinte({});
    Som::_reiniciar();
  }
};

TEST_F(SomPartidaTeste, MesmoEventoEm90msTocaUmaVezEChavesSeparadas) {
  SomPartida::musica(QStringLiteral("vale"));
  SomPartida::tocar(QStringLiteral("golpe"));
  relogio.agora += 50;
  SomPartida::tocar(QStringLiteral("golpe"));  // 50 ms after: dropped
  relogio.agora += 50;
  SomPartida::tocar(QStringLiteral("golpe"));  // 100 ms after the first: plays
  SomPartida::tocar(QStringLiteral("critico"));
  SomPartida::tocar(QStringLiteral("abate"));  // same file, its own key
  SomPartida::tocar(QStringLiteral("nada"));   // not in the table
  EXPECT_EQ(tocados, (QStringList{"sfx_golpe.ogg", "sfx_golpe.ogg", "sfx_critico.ogg", "sfx_critico.ogg"}));
}

TEST_F(SomPartidaTeste, HabilidadeSoParaIdsSimplesEComReservaGenerica) {
  SomPartida::musica(QStringLiteral("vale"));
  for (const char* ruim : {"Aegis", "a1", "", "ae gis", "../x"}) SomPartida::habilidade(QString::fromUtf8(ruim), 1, 0.5);
  SomPartida::habilidade(QStringLiteral("aegis"), 0, 0.5);
  SomPartida::habilidade(QStringLiteral("aegis"), 5, 0.5);
  EXPECT_TRUE(tocados.isEmpty());

  // Without generated skill files the generic sounds stand in, per skill number.
  SomPartida::habilidade(QStringLiteral("zzsemarquivo"), 1, 0.5);
  SomPartida::habilidade(QStringLiteral("zzsemarquivo"), 2, 0.5);
  SomPartida::habilidade(QStringLiteral("zzsemarquivo"), 3, 0.5);
  SomPartida::habilidade(QStringLiteral("zzsemarquivo"), 4, 0.5);
  EXPECT_EQ(tocados, (QStringList{"j7_magia.ogg", "sfx_escudo.ogg", "sfx_explosao.ogg", "j7_magia.ogg"}));
}

TEST_F(SomPartidaTeste, MudoOuForaDaPartidaNadaTocaNemMarcaTempo) {
  SomPartida::tocar(QStringLiteral("golpe"));  // no match music started: inactive
  SomPartida::musica(QStringLiteral("vale"));
  apoio::executar(Som::definirMudo(true));
  SomPartida::tocar(QStringLiteral("golpe"));
  apoio::executar(Som::definirMudo(false));
  SomPartida::tocar(QStringLiteral("golpe"));  // the muted one left no time stamp
  SomPartida::primeiroPlano(false);
  SomPartida::tocar(QStringLiteral("torre"));
  EXPECT_EQ(tocados, (QStringList{"sfx_golpe.ogg"}));
}

TEST_F(SomPartidaTeste, AmbienteDaArenaEResultado) {
  SomPartida::musica(QStringLiteral("ponte_caos"));
  EXPECT_EQ(SomPartida::ambiente(), QStringLiteral("ponte"));
  EXPECT_EQ(SomPartida::musicaAtual(), QStringLiteral("mus_partida.ogg"));
  SomPartida::resultado(false);
  EXPECT_EQ(SomPartida::musicaAtual(), QStringLiteral("mus_derrota.ogg"));
  EXPECT_EQ(tocados, (QStringList{"sfx_derrota.ogg"}));
  ASSERT_TRUE(apoio::esperarAte([] { return Som::musicaPartida() == QStringLiteral("mus_derrota.ogg"); }));
  EXPECT_EQ(Som::ambientePartida(), std::nullopt);
  // No boss track once the result plays.
  SomPartida::combateComColosso();
  EXPECT_EQ(SomPartida::musicaAtual(), QStringLiteral("mus_derrota.ogg"));
  EXPECT_FALSE(SomPartida::chefeAgendado());
}

TEST(SomPartidaChefe, TrilhaDoChefeAte10sDepoisDaUltimaTroca) {
  Som::_reiniciar();
  SomPartida::_reiniciar();
  apoio::RelogioAcelerado relogio(100);  // 10 s pass in 100 ms
  SomPartida::usarRelogio(&relogio);
  SomPartida::musica(QStringLiteral("vale"));
  SomPartida::combateComColosso();
  EXPECT_EQ(SomPartida::musicaAtual(), QStringLiteral("j7_chefe.ogg"));
  apoio::girar(50ms);
  SomPartida::combateComColosso();  // the 10 s start again
  apoio::girar(50ms);
  EXPECT_EQ(SomPartida::musicaAtual(), QStringLiteral("j7_chefe.ogg"));
  ASSERT_TRUE(apoio::esperarAte([] { return SomPartida::musicaAtual() == QStringLiteral("mus_partida.ogg"); }));
  ASSERT_TRUE(apoio::esperarAte([] { return Som::musicaPartida() == QStringLiteral("mus_partida.ogg"); }));
  EXPECT_EQ(Som::ambientePartida(), QStringLiteral("vale"));

  SomPartida::pararMusica();
  EXPECT_FALSE(SomPartida::ativa());
  EXPECT_EQ(SomPartida::musicaAtual(), std::nullopt);
  SomPartida::combateComColosso();  // after the screen: nothing
  EXPECT_EQ(SomPartida::musicaAtual(), std::nullopt);
  SomPartida::_reiniciar();
  Som::_reiniciar();
}

}  // namespace
