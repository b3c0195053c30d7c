// The registry and the platform plugins of the program, in this process (offscreen display,
// SDL's dummy audio driver).
#include "janela_host.hpp"
#include "plugins/arquivos_qt.hpp"
#include "plugins/audio_sdl.hpp"
#include "plugins/janela_qt.hpp"
#include "plugins/registrar_todos.hpp"
#include "plugins/tela_qt.hpp"
#include "plugins/url_qt.hpp"
#include "src/plataforma/cofre.hpp"
#include "src/plataforma/compartilhar.hpp"
#include "src/plataforma/conectividade.hpp"
#include "src/plataforma/registro.hpp"

#include "apoio/tarefas.hpp"

#include <QDataStream>
#include <QDesktopServices>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using apoio::executar;
using namespace std::chrono_literals;

// The registry files an object under the static `nomePlugin` of the type given as template
// argument, so a `UmFixo` registered as `Um` is listed as "um".
struct Um {
  static constexpr const char* nomePlugin = "um";
  virtual ~Um() = default;
  virtual int valor() const = 0;
};
struct UmFixo : Um {
  explicit UmFixo(int v) : v(v) {}
  int valor() const override { return v; }
  int v;
};
struct Dois {
  static constexpr const char* nomePlugin = "dois";
};

TEST(Registro, RegistraSubstituiRemoveEGuardaAOrdem) {
  plataforma::Registro r;
  EXPECT_EQ(r.obter<Um>(), nullptr);
  r.registrar<Dois>(std::make_shared<Dois>());
  r.registrar<Um>(std::make_shared<UmFixo>(1));
  auto segundo = std::make_shared<UmFixo>(2);
  r.registrar<Um>(segundo);  // replaces, keeps its place
  ASSERT_NE(r.obter<Um>(), nullptr);
  EXPECT_EQ(r.obter<Um>()->valor(), 2);
  // Comparing the pointers shows that the registry hands back the very object registered, not an
  // equal one.
  EXPECT_EQ(r.compartilhado<Um>(), segundo);
  EXPECT_EQ(r.nomes(), (std::vector<std::string>{"dois", "um"}));
  // A null pointer takes the entry out altogether: the lookup gives null and the name is gone too.
  r.registrar<Um>(nullptr);
  EXPECT_EQ(r.obter<Um>(), nullptr);
  EXPECT_FALSE(r.contem("um"));

  // `r` already holds a `Dois`, but the free functions look only in the installed registry, so the
  // lookup still gives null.
  EXPECT_EQ(plataforma::obter<Dois>(), nullptr);  // nothing installed
  plataforma::instalar(&r);
  EXPECT_NE(plataforma::obter<Dois>(), nullptr);
  // The installed registry is a local of this test; uninstalling it keeps later lookups from
  // reaching a destroyed object.
  plataforma::instalar(nullptr);
  EXPECT_EQ(plataforma::registro(), nullptr);
}

TEST(Plugins, OsDezRegistradosNaOrdem) {
  // Declared before the registry, so the window outlives the plugins that were given its pointer.
  JanelaHost janela;
  plataforma::Registro r;
  registrarTodosPlugins(r, &janela);
  // The whole list is compared, so adding, dropping or reordering a plugin in
  // `registrarTodosPlugins` must be matched here.
  EXPECT_EQ(r.nomes(), (std::vector<std::string>{"audio", "conectividade", "arquivos", "nucleo", "cofre", "controle",
                                                 "tela", "compartilhar", "url", "janela"}));
  EXPECT_NE(r.obter<plataforma::Audio>(), nullptr);
  EXPECT_NE(r.obter<Cofre>(), nullptr);
  // Connectivity answers with at least one kind, also without any network.
  EXPECT_FALSE(executar(r.obter<plataforma::Conectividade>()->verificar()).empty());
  // No share facility on this system: the app falls back to the clipboard.
  try {
    executar(r.obter<plataforma::Compartilhar>()->compartilhar(QStringLiteral("oi"), std::nullopt, {}));
    // Reached only when the call returns normally. The try block, unlike `EXPECT_THROW`, lets the
    // error's `codigo` be checked as well.
    ADD_FAILURE() << "compartilhar não falhou";
  } catch (const plataforma::ErroPlataforma& e) {
    EXPECT_EQ(e.codigo, QStringLiteral("compartilhar_indisponivel"));
  }
}

TEST(JanelaHost, TituloPosicaoTamanhoEOcultaAtePrimeiroQuadro) {
  JanelaHost janela;
  EXPECT_EQ(janela.windowTitle(), QStringLiteral("Vorane: Zelvância"));
  EXPECT_EQ(janela.frameGeometry().topLeft(), QPoint(10, 10));
  EXPECT_EQ(janela.frameGeometry().size(), QSize(1280, 720));
  EXPECT_FALSE(janela.isVisible());
  // True comes from the call that makes the window visible; a repeated call gives false and leaves
  // it shown.
  EXPECT_TRUE(janela.mostrarNoPrimeiroQuadro());
  EXPECT_TRUE(janela.isVisible());
  EXPECT_FALSE(janela.mostrarNoPrimeiroQuadro());  // once
}

// Links go to the browser only over https (D9); local files only when they exist.
class LancadorUrlTeste : public QObject {
  Q_OBJECT

public:
  QList<QUrl> abertos;

public slots:
  // `setUrlHandler` finds this method by its name at run time, so it must stay a slot with this
  // exact name and a `QUrl` parameter.
  void abrir(const QUrl& url) { abertos << url; }
};

TEST(LancadorUrl, SoHttpsVaiAoNavegador) {
  LancadorUrlTeste capturador;
  // Each scheme used by the cases below gets the handler, so no real browser starts and a link
  // that should be refused would be counted if it were opened.
  for (const char* esquema : {"https", "http", "file", "javascript", "vorane"}) {
    QDesktopServices::setUrlHandler(QString::fromLatin1(esquema), &capturador, "abrir");
  }
  LancadorUrlQt lancador;
  const std::vector<std::pair<QString, bool>> casos = {
      {QStringLiteral("https://loja.vorane.example/pagar?x=1"), true},
      {QStringLiteral("http://loja.vorane.example/"), false},
      {QStringLiteral("javascript:alert(1)"), false},
      {QStringLiteral("file:///etc/passwd"), false},
      {QStringLiteral("vorane://abrir"), false},
      {QStringLiteral("https:///sem-host"), false},
      {QStringLiteral(""), false},
  };
  for (const auto& [url, aceito] : casos) {
    // Cleared for each case, so the size checked below is 0 or 1 for this URL alone.
    capturador.abertos.clear();
    EXPECT_EQ(executar(lancador.abrirNoNavegador(QUrl(url))), aceito) << url.toStdString();
    EXPECT_EQ(capturador.abertos.size(), aceito ? 1 : 0) << url.toStdString();
  }

  QTemporaryDir pasta;
  capturador.abertos.clear();
  // The "file" scheme refused by `abrirNoNavegador` is opened here, because `abrirLocal` takes a
  // path and this folder exists.
  EXPECT_TRUE(executar(lancador.abrirLocal(pasta.path())));
  ASSERT_EQ(capturador.abertos.size(), 1);
  EXPECT_EQ(capturador.abertos[0], QUrl::fromLocalFile(pasta.path()));
  EXPECT_FALSE(executar(lancador.abrirLocal(pasta.filePath(QStringLiteral("nao-existe.exe")))));
  EXPECT_FALSE(executar(lancador.abrirLocal(QString())));
  // Handlers are process-wide and point at a local object, so they are removed before it is
  // destroyed.
  for (const char* esquema : {"https", "http", "file", "javascript", "vorane"}) {
    QDesktopServices::unsetUrlHandler(QString::fromLatin1(esquema));
  }
}

TEST(Arquivos, FiltroDoDialogo) {
  EXPECT_EQ(ArquivosQt::filtro({{QStringLiteral("Arquivo"), {"jpg", "jpeg", "png", "webp", "mp4", "mov"}}}),
            QStringLiteral("Arquivo (*.jpg *.jpeg *.png *.webp *.mp4 *.mov)"));
  // A group without a label uses its pattern as the label, a group without extensions is dropped,
  // and the rest are joined with ";;", the separator of Qt's file dialogs.
  EXPECT_EQ(ArquivosQt::filtro({{QString(), {"png"}}, {QStringLiteral("Vazio"), {}}, {QStringLiteral("Vídeo"), {"mp4"}}}),
            QStringLiteral("*.png (*.png);;Vídeo (*.mp4)"));
  EXPECT_EQ(ArquivosQt::filtro({}), QString());
}

// A WAV file of `ms` milliseconds of silence (16-bit mono, 22050 Hz).
QByteArray wavSilencio(int ms) {
  // Multiplying before dividing keeps short lengths exact: 40 ms gives 882000 / 1000 = 882
  // samples, so 1764 bytes of sound.
  const quint32 amostras = 22050u * ms / 1000;
  QByteArray b;
  QDataStream s(&b, QIODevice::WriteOnly);
  // QDataStream writes big-endian by default, while RIFF numbers are little-endian.
  s.setByteOrder(QDataStream::LittleEndian);
  // `writeRawData` adds no length prefix, which `<<` on a C string would put in front of the tag.
  s.writeRawData("RIFF", 4);
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36. For 40 ms the field is 36 + 1764 = 1800.
  s << quint32(36 + amostras * 2);
  s.writeRawData("WAVEfmt ", 8);
  // In order: chunk size, PCM, one channel, sample rate, bytes per second (22050 * 2), bytes per
  // frame and bits per sample. Changing the rate or the width means changing the derived values
  // too.
  s << quint32(16) << quint16(1) << quint16(1) << quint32(22050) << quint32(44100) << quint16(2) << quint16(16);
  s.writeRawData("data", 4);
  s << quint32(amostras * 2);
  for (quint32 i = 0; i < amostras; ++i) s << qint16(0);
  return b;
}

class AudioSdlTeste : public ::testing::Test {
protected:
  void SetUp() override {
    // A skip in `SetUp` also keeps the test body from running, so a machine without audio reports
    // skipped tests, not failures.
    if (!AudioSdl::disponivel()) GTEST_SKIP() << "sem dispositivo de áudio (SDL_AUDIODRIVER=dummy)";
    ASSERT_TRUE(pasta.isValid());
    QFile f(pasta.filePath(QStringLiteral("curto.wav")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(wavSilencio(40));
  }
  QString curto() const { return pasta.filePath(QStringLiteral("curto.wav")); }

  // Members are destroyed in reverse order, so `audio` goes before the folder holding its sound
  // file.
  QTemporaryDir pasta;
  AudioSdl audio;
};

TEST_F(AudioSdlTeste, FimAvisadoUmaVezEParadaNuncaConta) {
  auto tocador = audio.criar();
  int fins = 0;
  tocador->aoTerminar([&] { ++fins; });
  executar(tocador->definirFonte(curto()));
  executar(tocador->definirVolume(0.5));
  executar(tocador->retomar());
  ASSERT_TRUE(apoio::esperarAte([&] { return fins == 1; }, 5s));
  // The wait above ends at the first notice; this extra time lets a duplicate show up before the
  // count is checked again.
  apoio::girar(100ms);
  EXPECT_EQ(fins, 1);

  // Stopped before its end: no completion, also once the mixer's callback arrives.
  executar(tocador->retomar());
  executar(tocador->parar());
  // Longer than the 40 ms clip, so a natural end would have fallen within this wait.
  apoio::girar(150ms);
  EXPECT_EQ(fins, 1);

  // A second player on its own channel mixes with the first and reports its own end.
  auto outro = audio.criar();
  int finsOutro = 0;
  outro->aoTerminar([&] { ++finsOutro; });
  executar(outro->definirFonte(curto()));
  executar(outro->retomar());
  ASSERT_TRUE(apoio::esperarAte([&] { return finsOutro == 1; }, 5s));
  // The first player's count is unchanged, so the second player's end was not reported to it.
  EXPECT_EQ(fins, 1);
}

TEST_F(AudioSdlTeste, FonteIlegivelFalhaSemDerrubarOTocador) {
  auto tocador = audio.criar();
  // One path does not exist; the other exists but is a folder.
  for (const QString& caminho : {pasta.filePath(QStringLiteral("nao-existe.ogg")), pasta.path()}) {
    EXPECT_THROW(executar(tocador->definirFonte(caminho)), plataforma::ErroPlataforma);
  }
  QFile lixo(pasta.filePath(QStringLiteral("lixo.ogg")));
  ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
  // The text begins with the Ogg signature, so looking at the first four bytes would not be enough
  // to reject it.
  lixo.write("OggS nada disso");
  lixo.close();
  EXPECT_THROW(executar(tocador->definirFonte(lixo.fileName())), plataforma::ErroPlataforma);
  EXPECT_THROW(executar(tocador->retomar()), plataforma::ErroPlataforma);  // no source
  // The same player is used again: earlier failures must not stop a good source from loading and
  // playing.
  executar(tocador->definirFonte(curto()));
  EXPECT_NO_THROW(executar(tocador->retomar()));
}

TEST(JanelaQt, LimitesEstadosEEventos) {
  QWidget janela;
  janela.setGeometry(100, 100, 640, 480);
  janela.show();
  JanelaQt gerente(&janela);
  std::vector<plataforma::EventoJanela> eventos;
  gerente.ouvir([&](plataforma::EventoJanela e) { eventos.push_back(e); });

  executar(gerente.definirLimites(QRectF(50, 60, 800, 500), false));
  QCoreApplication::processEvents();
  EXPECT_EQ(executar(gerente.limites()), QRectF(50, 60, 800, 500));
  // Only the presence of each event is checked, since one change of bounds may be reported in
  // several steps.
  EXPECT_NE(std::find(eventos.begin(), eventos.end(), plataforma::EventoJanela::movida), eventos.end());
  EXPECT_NE(std::find(eventos.begin(), eventos.end(), plataforma::EventoJanela::redimensionada), eventos.end());

  executar(gerente.definirTamanhoMinimo(QSizeF(700, 400)));
  // The minimum is of the outer size, like the bounds.
  EXPECT_EQ(janela.minimumSize() + (janela.frameGeometry().size() - janela.geometry().size()), QSize(700, 400));

  eventos.clear();
  executar(gerente.definirTelaCheia(true));
  QCoreApplication::processEvents();
  EXPECT_TRUE(executar(gerente.emTelaCheia()));
  executar(gerente.definirTelaCheia(false));
  QCoreApplication::processEvents();
  EXPECT_FALSE(executar(gerente.emTelaCheia()));
  // Order and number both count here: one entry, then one exit. Moves and resizes that come with
  // the change are filtered out below.
  const std::vector<plataforma::EventoJanela> cheia = {plataforma::EventoJanela::entrouTelaCheia,
                                                      plataforma::EventoJanela::saiuTelaCheia};
  std::vector<plataforma::EventoJanela> estados;
  for (auto e : eventos) {
    if (e == cheia[0] || e == cheia[1]) estados.push_back(e);
  }
  EXPECT_EQ(estados, cheia);
}

TEST(TelaQt, MonitoresComAreaEEscala) {
  TelaQt telas;
  const auto todas = executar(telas.todas());
  ASSERT_FALSE(todas.empty());
  const auto principal = executar(telas.principal());
  EXPECT_EQ(todas.front().id, principal.id);
  EXPECT_GT(principal.tamanho.width(), 0);
  // These three are optional values; the assertion ends the test before an unset one is
  // dereferenced below.
  ASSERT_TRUE(principal.tamanhoVisivel && principal.posicaoVisivel && principal.escala);
  EXPECT_LE(principal.tamanhoVisivel->width(), principal.tamanho.width());
  EXPECT_GT(*principal.escala, 0);
}

}  // namespace

#include "plugins_test.moc"
