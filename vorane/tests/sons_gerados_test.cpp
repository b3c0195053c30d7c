// The game's own sounds: every file the sound tables name is generated into the build's assets,
// decodes through SDL2_mixer, has a fitting length, is neither silent nor clipped, and each loop's
// end joins its start. The generator writes the same bytes on every run.
#include "ui/kit/tema.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <SDL.h>
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

struct Arquivo {
  const char* nome;
  double minimo, maximo;  // length in seconds
  bool laco;
};

const std::vector<Arquivo>& arquivos() {
  static const std::vector<Arquivo> lista{
      // Music loops of the contexts and of the match: over two minutes each.
      {"mus_lobby", 120, 150, true}, {"mus_escolha", 120, 150, true}, {"j7_loja", 120, 150, true},
      {"mus_vitoria", 120, 150, true}, {"mus_derrota", 120, 150, true}, {"j7_acao", 120, 150, true},
      {"mus_partida", 120, 150, true}, {"j7_chefe", 120, 150, true},
      // Ambience loops.
      {"amb_vale", 20, 40, true}, {"amb_ponte", 20, 40, true}, {"amb_gelo", 20, 40, true}, {"amb_ruina", 20, 40, true},
      // Interface effects.
      {"sfx_clique", 0.02, 0.15, false}, {"sfx_ouro", 0.1, 1.5, false}, {"j7_confirmar", 0.1, 1.5, false},
      {"j7_coleta", 0.1, 1.5, false}, {"j7_recompensa", 0.3, 2.0, false}, {"j7_cura", 0.2, 2.0, false},
      {"j7_magia", 0.2, 2.0, false}, {"sfx_golpe", 0.05, 1.0, false}, {"j7_erro", 0.15, 1.0, false},
      {"sfx_alerta", 0.2, 1.0, false}, {"sfx_vitoria", 0.6, 3.0, false}, {"sfx_derrota", 0.6, 3.0, false},
      {"j7_nivel", 0.2, 1.5, false},
      // Match effects.
      {"sfx_critico", 0.05, 1.0, false}, {"sfx_projetil", 0.1, 1.0, false}, {"sfx_explosao", 0.3, 2.0, false},
      {"sfx_escudo", 0.2, 1.5, false}, {"sfx_atordoar", 0.2, 1.5, false}, {"sfx_morte", 0.3, 2.0, false},
      {"sfx_torre", 0.5, 2.5, false}, {"sfx_nucleo", 0.8, 3.0, false}, {"j7_objetivo", 0.3, 2.0, false},
  };
  return lista;
}

QString pastaAudio() { return tema::arquivoAsset(QStringLiteral("assets/audio")); }

struct SonsGerados : ::testing::Test {
  int taxa = 0;
  int canais = 0;
  // Run straight or by a bare ctest on a machine without a sound card, the audio opens on SDL's
  // silent driver; a driver the environment names is kept.
  static void SetUpTestSuite() {
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  }
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    Uint16 formato = 0;
    ASSERT_EQ(Mix_QuerySpec(&taxa, &formato, &canais), 1);
    ASSERT_EQ(formato, AUDIO_S16SYS);
  }
  void TearDown() override {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  // The first channel of the decoded sound.
  std::vector<int> decodificar(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.constData(), int(bytes.size())), 1);
    if (!c) return {};
    const auto* s = reinterpret_cast<const Sint16*>(c->abuf);
    const std::size_t n = c->alen / sizeof(Sint16) / std::size_t(canais);
    std::vector<int> r(n);
    for (std::size_t i = 0; i < n; ++i) r[i] = s[i * std::size_t(canais)];
    Mix_FreeChunk(c);
    return r;
  }
};

TEST_F(SonsGerados, CadaArquivoDecodificaComDuracaoSomELaco) {
  for (const Arquivo& a : arquivos()) {
    SCOPED_TRACE(a.nome);
    const std::vector<int> s = decodificar(pastaAudio() + u'/' + QLatin1String(a.nome) + QStringLiteral(".ogg"));
    ASSERT_FALSE(s.empty());
    const double segundos = double(s.size()) / taxa;
    EXPECT_GE(segundos, a.minimo);
    EXPECT_LE(segundos, a.maximo);
    double soma = 0, passo = 0;
    std::size_t saturadas = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      soma += double(s[i]) * s[i];
      if (std::abs(s[i]) >= 32767) ++saturadas;
      if (i) passo += std::abs(s[i] - s[i - 1]);
    }
    const double rms = std::sqrt(soma / double(s.size()));
    EXPECT_GT(rms, 32768 * 0.02) << "silent";
    EXPECT_EQ(saturadas, 0u) << "clipped";
    if (a.laco) {
      // The jump from the last sample to the first is no bigger than the loop's own steps.
      const double passoMedio = passo / double(s.size() - 1);
      EXPECT_LE(std::abs(s.front() - s.back()), std::max(6 * passoMedio, 300.0))
          << "first " << s.front() << " last " << s.back() << " mean step " << passoMedio;
    }
  }
}

TEST(GeradorDeSons, MesmosBytesACadaExecucao) {
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  QProcess p;
  // Every effect and ambience loop, and one music loop (the tracks share their code; all of
  // them take half a minute).
  QStringList nomes{QStringLiteral("mus_partida")};
  for (const Arquivo& a : arquivos())
    if (!QLatin1String(a.nome).startsWith(QLatin1String("mus_")) && a.minimo < 60) nomes << QLatin1String(a.nome);
  p.start(QStringLiteral(VORANE_GERAR_SONS), QStringList{pasta.path()} + nomes);
  ASSERT_TRUE(p.waitForFinished(120000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QStringList gerados = QDir(pasta.path()).entryList({QStringLiteral("*.ogg")}, QDir::Files, QDir::Name);
  EXPECT_EQ(gerados.size(), nomes.size());
  // The build's files came from an earlier run of the same generator.
  for (const QString& nome : gerados) {
    SCOPED_TRACE(nome.toStdString());
    QFile novo(pasta.filePath(nome)), doBuild(pastaAudio() + u'/' + nome);
    ASSERT_TRUE(novo.open(QIODevice::ReadOnly));
    ASSERT_TRUE(doBuild.open(QIODevice::ReadOnly));
    EXPECT_EQ(novo.readAll(), doBuild.readAll());
  }
}

}  // namespace
