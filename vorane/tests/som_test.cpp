// The sound service over the fake audio plugin: the context table, mute, the effects switch and
// gain, match audio, the ambience without music, forgetting the match tracks, the named effects
// and the stored mix.
#include "src/servicos/som.hpp"

#include "src/arte/arte.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/servicos/tocadores_vorane.hpp"
#include "src/servicos/voz_sistema.hpp"

#include "apoio/plugins_falsos.hpp"
#include "apoio/relogio_gravador.hpp"
#include "apoio/tarefas.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using apoio::executar;
using apoio::TocadorFalso;

// The sound service and the system voice are driven through static calls, so what one test leaves
// in them would reach the next. The fixture resets both at each end and puts a recording clock,
// in-memory preferences and the fake plugins under them.
struct SomTeste : ::testing::Test {
  apoio::PluginsFalsos plugins;
  apoio::RelogioGravador relogio;
  PreferenciasMemoria preferencias;
  // Copied while the members are initialised, which is before the constructor body replaces the
  // function, so the destructor can hand the earlier one back to the tests that follow.
  std::function<bool(const QString&)> baixadoAntes = Arte::baixado;

  SomTeste() {
    // The resets come first, so the clock and the preferences are handed to a service that holds
    // nothing from an earlier test.
    Som::_reiniciar();
    VozSistema::_reiniciar();
    Som::usarRelogio(&relogio);
    Som::usarPreferencias(&preferencias);
    // Every sound file exists except the one named "falta".
    Arte::baixado = [](const QString& c) { return c.startsWith(QLatin1String("assets/audio/")) && !c.contains(QLatin1String("falta")); };
  }
  ~SomTeste() override {
    // A destructor body runs before the members are destroyed, so the service is reset while the
    // clock, the preferences and the plugins it was given still exist.
    Som::_reiniciar();
    VozSistema::_reiniciar();
    Arte::baixado = baixadoAntes;
  }

  // The cast gives null for a null pointer or for a player of another type, so a test first
  // asserts that the loop plays and then reads the fake's fields.
  static TocadorFalso* falso(const TocadorFaixa& t) { return dynamic_cast<TocadorFalso*>(t.plataforma()); }
  static TocadorFalso* musica() { return falso(Som::tocadorMusica()); }
  static TocadorFalso* ambiente() { return falso(Som::tocadorAmbiente()); }
  // What a loop plays now: its file and volume, or none when silent.
  static std::optional<std::pair<QString, double>> tocando(const TocadorFaixa& t) {
    // The loaded file is an optional that the next line dereferences, so a silent loop is answered
    // before it is touched.
    if (!t.tocando()) return std::nullopt;
    return std::pair{*t.carregada(), t.volumeAtual()};
  }
  // Counts the calls recorded by loops and effect players alike. Zero after limparChamadas means
  // that nothing at all reached the plugin.
  std::size_t chamadasDeTodos() const {
    std::size_t n = 0;
    for (auto* t : plugins.audio->tocadores) n += std::size_t(t->chamadas.size());
    return n;
  }
  void limparChamadas() {
    for (auto* t : plugins.audio->tocadores) t->chamadas.clear();
  }
};

using Toque = std::optional<std::pair<QString, double>>;
// Gives the same optional type as tocando, so silence and sound compare with one EXPECT_EQ.
// Volumes are compared exactly, which is why the expected ones are written as products such as
// 0.65 * 0.24 and not as rounded results.
Toque toque(const char* arquivo, double volume) { return std::pair{QString::fromLatin1(arquivo), volume}; }

// The rows run on one service with no reset between them, so a row without ambience also proves
// that the previous one was stopped: escolha must silence the amb_gelo.ogg left by competitivo.
TEST_F(SomTeste, CadaContextoComSuaMusicaESeuAmbiente) {
  struct Caso {
    ContextoSom contexto;
    const char* musica;
    std::optional<const char*> ambiente;
  };
  const std::vector<Caso> casos{
      {ContextoSom::historia, "mus_lobby.ogg", "amb_vale.ogg"},     {ContextoSom::herois, "mus_escolha.ogg", "amb_ponte.ogg"},
      {ContextoSom::competitivo, "mus_escolha.ogg", "amb_gelo.ogg"}, {ContextoSom::escolha, "mus_escolha.ogg", std::nullopt},
      {ContextoSom::loja, "j7_loja.ogg", "amb_ruina.ogg"},          {ContextoSom::vitoria, "mus_vitoria.ogg", std::nullopt},
      {ContextoSom::derrota, "mus_derrota.ogg", std::nullopt},      {ContextoSom::partidaTatica, "j7_acao.ogg", std::nullopt},
      {ContextoSom::lobby, "mus_lobby.ogg", std::nullopt},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.musica);
    executar(Som::trocarContexto(c.contexto));
    EXPECT_EQ(Som::contexto(), c.contexto);
    EXPECT_EQ(tocando(Som::tocadorMusica()), toque(c.musica, 0.35));
    // Ambience is its own volume times a factor for menus, 0.65 × 0.24 = 0.156, while the music of
    // these contexts plays at its plain 0.35.
    EXPECT_EQ(tocando(Som::tocadorAmbiente()), c.ambiente ? toque(*c.ambiente, 0.65 * 0.24) : std::nullopt);
  }
}

TEST_F(SomTeste, MudoCalaJaPausaEVoltaSemRampa) {
  executar(Som::atualizarMusica());
  ASSERT_EQ(tocando(Som::tocadorMusica()), toque("mus_lobby.ogg", 0.35));
  // With the plugin holding its answers, the calls sent so far can be read while the mute is still
  // under way. Volume 0 and the pause are both pending, so the pause did not wait for the volume
  // to be answered.
  plugins.audio->reter = true;
  auto mudo = Som::definirMudo(true);
  EXPECT_EQ(plugins.audio->descreverRetidas(), (QStringList{"0:volume:0", "0:pausar"}));
  // The held calls are completed before the task is awaited, so the wait cannot hang on an answer
  // that nobody gives.
  plugins.audio->completarTodas();
  executar(std::move(mudo));
  EXPECT_FALSE(musica()->tocando);
  EXPECT_EQ(preferencias.logico(QStringLiteral("vq_audio_mudo")), true);

  plugins.audio->reter = false;
  // Both records are emptied so that what follows belongs to the unmute alone. A ramp would need
  // timed waits between volume steps and the clock would list them; an empty list and a single
  // volume call show a direct return to 0.35.
  musica()->chamadas.clear();
  relogio.duracoes.clear();
  executar(Som::definirMudo(false));
  EXPECT_EQ(musica()->chamadas, (QStringList{"volume:0.35", "retomar"}));
  EXPECT_TRUE(relogio.duracoes.empty());
  EXPECT_EQ(preferencias.logico(QStringLiteral("vq_audio_mudo")), false);
}

TEST_F(SomTeste, DesligarOSomParaOEfeitoEReligarNaoOVolta) {
  Som::efeito(QStringLiteral("sfx_clique.ogg"), 0.45);
  ASSERT_EQ(plugins.audio->tocadores.size(), 1u);
  TocadorFalso* efeito = plugins.audio->tocadores[0];
  ASSERT_TRUE(efeito->tocando);
  Som::som(false);
  // The switch is not awaited here, so the event loop is turned briefly to let its work reach the
  // player.
  apoio::girar(std::chrono::milliseconds(1));
  EXPECT_FALSE(efeito->tocando);
  EXPECT_DOUBLE_EQ(efeito->volume, 0.0);
  // Cleared so that a single call sent by switching the sound on again would fail the test: an
  // effect cut in the middle must not resume.
  efeito->chamadas.clear();
  Som::som(true);
  apoio::girar(std::chrono::milliseconds(1));
  EXPECT_TRUE(efeito->chamadas.isEmpty());
  EXPECT_FALSE(efeito->tocando);
}

TEST_F(SomTeste, MesmoContextoNaoMexeNosTocadores) {
  executar(Som::trocarContexto(ContextoSom::loja));
  // The generation is compared as well as the call count, so a reload that happened to send
  // nothing to the plugin would still show.
  const int geracao = Som::tocadorMusica().geracao();
  limparChamadas();
  executar(Som::trocarContexto(ContextoSom::loja));
  EXPECT_EQ(chamadasDeTodos(), 0u);
  EXPECT_EQ(Som::tocadorMusica().geracao(), geracao);
}

TEST_F(SomTeste, AudioDaPartidaGuardaSoAMusicaDaEscolha) {
  executar(Som::trocarContexto(ContextoSom::escolha));
  // In the escolha context this call starts the match audio but leaves the music playing, lowered
  // to 0.35 × 0.8 = 0.28. With the match audio still on, the change to lobby silences the loop
  // where mus_lobby.ogg would otherwise start.
  executar(Som::pausarMusica());
  EXPECT_TRUE(Som::audioDaPartida());
  EXPECT_EQ(tocando(Som::tocadorMusica()), toque("mus_escolha.ogg", 0.35 * 0.8));
  executar(Som::trocarContexto(ContextoSom::lobby));
  EXPECT_EQ(tocando(Som::tocadorMusica()), std::nullopt);
}

TEST_F(SomTeste, SemMusicaOAmbienteContinua) {
  // The flag is set before the context changes, so the music loop does not start, while the
  // ambience keeps the level it has beside music.
  Som::musicaLigada = false;
  executar(Som::trocarContexto(ContextoSom::herois));
  EXPECT_EQ(tocando(Som::tocadorMusica()), std::nullopt);
  EXPECT_EQ(tocando(Som::tocadorAmbiente()), toque("amb_ponte.ogg", 0.65 * 0.24));
}

TEST_F(SomTeste, DepoisDaPartidaAsFaixasDaPartidaSaoEsquecidas) {
  executar(Som::musicaDaPartida(QStringLiteral("mus_partida.ogg"), QStringLiteral("vale")));
  EXPECT_EQ(tocando(Som::tocadorMusica()), toque("mus_partida.ogg", 0.35 * 0.8));
  EXPECT_EQ(tocando(Som::tocadorAmbiente()), toque("amb_vale.ogg", 0.65 * 0.35));
  // This call ends the match audio. The context was never changed, so the lobby music comes back
  // at the full 0.35 and the match ambience stops, as the lobby has none.
  executar(Som::atualizarMusica(true, true));
  EXPECT_FALSE(Som::audioDaPartida());
  EXPECT_EQ(Som::musicaPartida(), std::nullopt);
  EXPECT_EQ(tocando(Som::tocadorMusica()), toque("mus_lobby.ogg", 0.35));
  EXPECT_EQ(tocando(Som::tocadorAmbiente()), std::nullopt);
  // A later change must not bring the match tracks back, and the ambience factor returns from the
  // match's 0.35 to 0.24.
  executar(Som::trocarContexto(ContextoSom::loja));
  EXPECT_EQ(tocando(Som::tocadorMusica()), toque("j7_loja.ogg", 0.35));
  EXPECT_EQ(tocando(Som::tocadorAmbiente()), toque("amb_ruina.ogg", 0.65 * 0.24));
}

TEST_F(SomTeste, FundoCalaTudoEVoltarRetomaOContexto) {
  executar(Som::trocarContexto(ContextoSom::loja));
  Som::efeito(QStringLiteral("sfx_ouro.ogg"));
  executar(Som::atualizarMusica(false, false));
  EXPECT_EQ(tocando(Som::tocadorMusica()), std::nullopt);
  EXPECT_EQ(tocando(Som::tocadorAmbiente()), std::nullopt);
  for (const auto& e : Som::tocadoresEfeitos().normais()) EXPECT_FALSE(e->ocupado());
  // Coming back to the foreground needs no new context: the one chosen before the pause is still
  // held and its music starts again.
  executar(Som::atualizarMusica(false, true));
  EXPECT_EQ(tocando(Som::tocadorMusica()), toque("j7_loja.ogg", 0.35));
}

TEST_F(SomTeste, EfeitoSemGanhoOuSemArquivoNaoTocaNosTocadores) {
  struct Caso {
    const char* nome;
    std::function<void()> preparar;
    // A row that names no file gets this one, which the fixture reports as present, so its silence
    // can come from the switch alone.
    const char* arquivo = "sfx_clique.ogg";
  };
  const std::vector<Caso> casos{
      {"volume 0", [] { Som::volumeEfeitos(0); }},
      {"mudo", [] { executar(Som::definirMudo(true)); }},
      {"efeitos desligados", [] { Som::som(false); }},
      {"fundo", [] { executar(Som::atualizarMusica(false, false)); }},
      {"arquivo que falta", [] {}, "sfx_falta.ogg"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Without the reset a row would inherit the mute or the zero volume of the row before and pass
    // for the wrong reason.
    Som::_reiniciar();
    Som::usarRelogio(&relogio);
    c.preparar();
    // Counted after the preparation, which may itself touch the loops, so the comparison covers
    // just the effect.
    const std::size_t antes = plugins.audio->tocadores.size();
    Som::efeito(QString::fromLatin1(c.arquivo), 0.7);
    EXPECT_TRUE(Som::tocadoresEfeitos().normais().empty());
    EXPECT_EQ(plugins.audio->tocadores.size(), antes);
  }
}

TEST_F(SomTeste, EfeitosNomeados) {
  struct Caso {
    std::function<void()> tocar;
    const char* arquivo;
    double volume;
    bool aviso;
  };
  const std::vector<Caso> casos{
      {&Som::toque, "sfx_clique.ogg", 0.45, false},
      {&Som::fala, "sfx_clique.ogg", 0.25, false},
      {&Som::carta, "sfx_ouro.ogg", 0.7, false},
      {&Som::confirmar, "j7_confirmar.ogg", 0.4, false},
      {&Som::moeda, "j7_coleta.ogg", 0.45, false},
      {&Som::festa, "j7_recompensa.ogg", 0.45, false},
      {[] { Som::impactoTatico(true, true); }, "j7_cura.ogg", 0.36, false},
      {[] { Som::impactoTatico(false, true); }, "j7_magia.ogg", 0.36, false},
      {[] { Som::impactoTatico(false, false); }, "sfx_golpe.ogg", 0.36, false},
      {&Som::erro, "j7_erro.ogg", 0.45, true},
      {&Som::achou, "sfx_alerta.ogg", 0.7, true},
      {&Som::vitoria, "sfx_vitoria.ogg", 0.7, true},
      {&Som::derrota, "sfx_derrota.ogg", 0.7, true},
      {&Som::estrela, "j7_nivel.ogg", 0.52, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.arquivo);
    Som::_reiniciar();
    // Half volume tells two values apart: for Som::toque the listener hears the base 0.45, while
    // the player gets 0.45 × 0.5 = 0.225.
    Som::volumeEfeitos(0.5);
    QString ouvido;
    // No effect has a negative volume, so a listener that is not called fails the comparison.
    double volume = -1;
    Som::definirOuvinte([&](const QString& a, double v) {
      ouvido = a;
      volume = v;
    });
    c.tocar();
    EXPECT_EQ(ouvido, QString::fromLatin1(c.arquivo));
    EXPECT_DOUBLE_EQ(volume, c.volume);
    // Notices and ordinary effects live in separate pools. After the reset the chosen one must
    // hold exactly the player this row created.
    const auto& pool = c.aviso ? Som::tocadoresEfeitos().avisos() : Som::tocadoresEfeitos().normais();
    ASSERT_EQ(pool.size(), 1u);
    EXPECT_EQ(pool[0]->carregada(), QString::fromLatin1(c.arquivo));
    // Base volume × the effects volume.
    EXPECT_DOUBLE_EQ(plugins.audio->tocadores.back()->volume, c.volume * 0.5);
  }
}

TEST_F(SomTeste, MixagemGuardada) {
  // Nothing stored: the defaults.
  executar(Som::carregarMixagem());
  EXPECT_DOUBLE_EQ(Som::volumeAmbiente, 0.65);
  EXPECT_FALSE(Som::mudo());
  EXPECT_DOUBLE_EQ(Som::volumeEfeitos(), 1.0);

  // A stored 1.7 is out of range and loads as 1.0. The effects volume comes from the vf field
  // inside the JSON of the controls, not from a key of its own.
  preferencias.gravar(QStringLiteral("vq_volume_ambiente"), QStringLiteral("1.7"));
  preferencias.gravar(QStringLiteral("vq_audio_mudo"), QStringLiteral("true"));
  preferencias.gravar(QStringLiteral("vorane.controles.v1"), QStringLiteral(R"({"vf":0.4})"));
  executar(Som::carregarMixagem());
  EXPECT_DOUBLE_EQ(Som::volumeAmbiente, 1.0);
  EXPECT_TRUE(Som::mudo());
  EXPECT_DOUBLE_EQ(Som::volumeEfeitos(), 0.4);
  // Loading plays nothing.
  EXPECT_TRUE(plugins.audio->tocadores.empty());

  Som::volumeAmbiente = 0.3;
  executar(Som::salvarVolumeAmbiente());
  EXPECT_EQ(preferencias.real(QStringLiteral("vq_volume_ambiente")), 0.3);
  // Text that is not a number gives the default 0.65, not the 0.3 still in memory from the save
  // above.
  preferencias.gravar(QStringLiteral("vq_volume_ambiente"), QStringLiteral("nada"));
  executar(Som::carregarMixagem());
  EXPECT_DOUBLE_EQ(Som::volumeAmbiente, 0.65);

  // A refused write fails the call; the mute itself still holds.
  preferencias.recusar = [](const QString&) { return true; };
  // The stored value stays as it was although the flag in memory has changed, so a caller that
  // catches the error must not take the mute as undone.
  EXPECT_THROW(executar(Som::definirMudo(false)), std::runtime_error);
  EXPECT_FALSE(Som::mudo());
  EXPECT_THROW(executar(Som::salvarVolumeAmbiente()), std::runtime_error);
}

TEST_F(SomTeste, VolumeDaMusicaLimitadoEAplicado) {
  executar(Som::atualizarMusica());
  executar(Som::volume(1.5));
  // The limit applies to the stored field and to the running loop alike: 1.5 becomes 1.0 in both.
  // Volume 0 counts as silence, so the loop is no longer playing afterwards.
  EXPECT_DOUBLE_EQ(Som::volumeMusica, 1.0);
  EXPECT_EQ(tocando(Som::tocadorMusica()), toque("mus_lobby.ogg", 1.0));
  executar(Som::volume(0));
  EXPECT_EQ(tocando(Som::tocadorMusica()), std::nullopt);
}

}  // namespace
