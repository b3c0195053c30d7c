// The system voice over a recording channel handler: the repeat windows, priority lines, stops,
// blank texts, the missing handler of the desktop and other channel errors.
#include "src/servicos/voz_sistema.hpp"

#include "src/servicos/canais_plataforma.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/servicos/relogio.hpp"
#include "src/servicos/som.hpp"

#include "apoio/tarefas.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using apoio::executar;

// A clock that only moves when the test moves it.
class RelogioParadoVozSistema final : public Relogio {
public:
  qint64 agora = 1'700'000'000'000;
  qint64 agoraMs() const override { return agora; }
  std::chrono::milliseconds real(std::chrono::milliseconds d) const override { return d; }
};

// Som and VozSistema keep static state, so it is reset both before and after each test. The
// service holds the addresses of this object's clock and preferences, which are valid only while
// the fixture lives.
struct VozTeste : ::testing::Test {
  RelogioParadoVozSistema relogio;
  PreferenciasMemoria preferencias;
  QStringList metodos;
  std::vector<Json> falas;
  bool falhar = false;

  VozTeste() {
    Som::_reiniciar();
    VozSistema::_reiniciar();
    VozSistema::usarRelogio(&relogio);
    VozSistema::usarPreferencias(&preferencias);
    CanaisPlataforma::registrar(QLatin1String(VozSistema::canal), [this](QString metodo, Json args) -> QCoro::Task<Json> {
      // Thrown inside the coroutine body, the error travels in the task to whoever awaits it. It
      // comes before the recording, so a failed call leaves nothing in metodos or falas.
      if (falhar) throw std::runtime_error("canal quebrado");
      metodos << metodo;
      if (metodo == QLatin1String("falar")) falas.push_back(args);
      co_return Json();
    });
  }
  // The handler captures this, so it must be gone before the members it writes to are destroyed.
  ~VozTeste() override {
    CanaisPlataforma::remover(QLatin1String(VozSistema::canal));
    VozSistema::_reiniciar();
    Som::_reiniciar();
  }
  void falar(const char* texto, bool prioridade = false) {
    executar(VozSistema::falar(QString::fromUtf8(texto), QStringLiteral("pt"), prioridade));
  }
  QStringList ditas() const {
    QStringList r;
    for (const Json& f : falas) r << QString::fromStdString(f.value("texto", std::string()));
    return r;
  }
};

// Calls at 0, 2999 and 3000 ms: the second is dropped and the third passes, so the window ends at
// exactly 3000 ms and the dropped call does not restart it. The blanks around the first text are
// cut before comparing, or the second call would count as a different line.
TEST_F(VozTeste, MesmaLinhaEm3sUmaVezDepoisDeNovo) {
  falar("  Torre destruída ");
  relogio.agora += 2999;
  falar("Torre destruída");
  relogio.agora += 1;
  falar("Torre destruída");
  EXPECT_EQ(ditas(), (QStringList{"Torre destruída", "Torre destruída"}));
  ASSERT_FALSE(falas.empty());
  EXPECT_EQ(falas[0], (Json{{"texto", "Torre destruída"}, {"idioma", "pt"}, {"prioridade", false}, {"volume", 1.0}}));
  // No test code asked for the start: the first spoken line sends it ahead of itself.
  EXPECT_EQ(metodos.first(), QStringLiteral("iniciar"));
}

TEST_F(VozTeste, LinhaSeguidaCaiMasAPrioritariaPassa) {
  falar("Primeiro abate");
  relogio.agora += 500;
  falar("Segundo abate");
  EXPECT_EQ(ditas(), (QStringList{"Primeiro abate"}));
  relogio.agora += 500;  // 0.5 s after the last sent line (the dropped one does not count)
  falar("Vitória", true);
  EXPECT_EQ(ditas(), (QStringList{"Primeiro abate", "Vitória"}));
  // Counted from the priority line, 900 ms is enough for an ordinary one, while the 500 ms before
  // the second line were not.
  relogio.agora += 900;
  falar("Terceiro abate");
  EXPECT_EQ(ditas().size(), 3);
}

// The clock stands still throughout, so a repeated "Torre" can pass only because a stop cleared
// the windows.
TEST_F(VozTeste, PararReiniciaAsJanelas) {
  falar("Torre");
  executar(VozSistema::parar());
  falar("Torre");
  EXPECT_EQ(ditas(), (QStringList{"Torre", "Torre"}));
  VozSistema::primeiroPlano(false);
  VozSistema::primeiroPlano(true);
  // The foreground change is not awaited; the loop needs a turn for its work to reach the channel.
  // The two stops counted below are the direct call and the one sent on leaving the foreground.
  apoio::girar(std::chrono::milliseconds(1));
  falar("Torre");
  EXPECT_EQ(ditas().size(), 3);
  EXPECT_EQ(metodos.count(QStringLiteral("parar")), 2);
}

TEST_F(VozTeste, TextoEmBrancoNuncaSaiNemIniciaOServico) {
  falar("   ");
  falar("");
  EXPECT_TRUE(metodos.isEmpty());
}

TEST_F(VozTeste, ForaDoPrimeiroPlanoOuMudoNadaSai) {
  executar(Som::atualizarMusica(false, false));
  falar("Torre");
  // The second flag is put back to true so that the mute alone has to silence the next line.
  executar(Som::atualizarMusica(false, true));
  executar(Som::definirMudo(true));
  falar("Torre");
  EXPECT_TRUE(falas.empty());
  EXPECT_TRUE(metodos.contains(QStringLiteral("parar")));  // muting stops the voice
}

TEST_F(VozTeste, SemManipuladorTudoTerminaCalado) {
  CanaisPlataforma::remover(QLatin1String(VozSistema::canal));
  EXPECT_NO_THROW(executar(VozSistema::iniciar()));
  EXPECT_NO_THROW(falar("Torre"));
  EXPECT_NO_THROW(executar(VozSistema::parar()));
  EXPECT_NO_THROW(executar(VozSistema::definirHabilitada(true)));
  EXPECT_NO_THROW(executar(VozSistema::salvarVolume()));
  EXPECT_TRUE(metodos.isEmpty());
}

TEST_F(VozTeste, OutroErroDoCanalChegaAQuemChamou) {
  executar(VozSistema::iniciar());
  // Set only after the start has succeeded, so that the stop is the call that fails.
  falhar = true;
  EXPECT_THROW(executar(VozSistema::parar()), std::runtime_error);
}

TEST_F(VozTeste, DesligarMandaPararEGuardaFalso) {
  executar(VozSistema::iniciar());
  metodos.clear();
  executar(VozSistema::definirHabilitada(false));
  EXPECT_EQ(metodos, (QStringList{"parar"}));
  EXPECT_EQ(preferencias.logico(QStringLiteral("vq_voz_sistema")), false);
  falar("Torre");
  EXPECT_TRUE(falas.empty());
  executar(VozSistema::definirHabilitada(true));
  EXPECT_EQ(metodos.last(), QStringLiteral("iniciar"));
  EXPECT_EQ(preferencias.logico(QStringLiteral("vq_voz_sistema")), true);
}

TEST_F(VozTeste, InicioLeAsPreferenciasEVolume) {
  preferencias.gravarLogico(QStringLiteral("vq_voz_sistema"), false);
  // Above the range: a stored 3 comes out of the start as a volume of 1.0.
  preferencias.gravar(QStringLiteral("vq_voz_volume"), QStringLiteral("3"));
  executar(VozSistema::iniciar());
  EXPECT_FALSE(VozSistema::habilitada());
  EXPECT_DOUBLE_EQ(VozSistema::volume(), 1.0);
  EXPECT_TRUE(metodos.isEmpty());  // switched off: no "iniciar"
  // The volume moves without being stored; 0 stops speech; storing writes it.
  VozSistema::ajustarVolume(0.4);
  executar(VozSistema::salvarVolume());
  EXPECT_EQ(preferencias.real(QStringLiteral("vq_voz_volume")), 0.4);
  VozSistema::ajustarVolume(0);
  // ajustarVolume is not awaited either, so the stop that volume 0 causes is given a loop turn to
  // arrive.
  apoio::girar(std::chrono::milliseconds(1));
  EXPECT_EQ(metodos, (QStringList{"parar"}));
}

}  // namespace
