// The desktop updater against the fake server on a faster clock: the manifest's rules (types,
// numbers, address, digest, platform), the download's limits (redirects, stalls, lengths), the
// verified file on disk, progress pacing, the stale-check interval and the re-check before the
// installer is started.
#include "src/config.hpp"
#include "src/pacotes/sha256.hpp"
#include "src/servicos/atualizador.hpp"

#include "apoio/impressao.hpp"
#include "apoio/plugins_falsos.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/servidor_falso.hpp"
#include "apoio/tarefas.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace std::chrono_literals;
using apoio::Resposta;

// The fixture serves both paths from the same fake server, because an installer address on another
// host is refused.
const QString caminhoManifesto = QStringLiteral("/vorane/download/update-windows.json");
const QString caminhoInstalador = QStringLiteral("/download/vorane-setup.exe");

// Fills the installer with a repeatable pattern that shifts every 256 bytes: byte 0 is 0, byte 256
// is 1. A lost or swapped block therefore changes the digest instead of going unnoticed.
QByteArray instaladorDe(qsizetype n) {
  QByteArray b(n, Qt::Uninitialized);
  for (qsizetype i = 0; i < n; ++i) b[i] = static_cast<char>(i * 7 + (i >> 8));
  return b;
}

// Shared setup: a fake server, a temporary support folder and an accelerated clock around the one
// global updater. As that updater outlives each test, the constructor points it at this fixture
// and the destructor detaches it.
struct Atualizacao : ::testing::Test {
  apoio::ServidorFalso servidor{QString()};
  QTemporaryDir suporte;
  std::unique_ptr<apoio::RelogioAcelerado> relogio = std::make_unique<apoio::RelogioAcelerado>(20);
  QByteArray instalador = instaladorDe(200'000);
  QStringList iniciados;  // installers the system was asked to start
  // Build 57, one below the 58 that manifesto() publishes, so the default manifest offers an
  // update.
  QString versaoInstalada = QStringLiteral("1.4.57");
  Atualizador& a = Atualizador::i();

  Atualizacao() {
    Config::sobrescrever(Config::Chave::servidor, servidor.origem());
    Config::sobrescrever(Config::Chave::manifesto, servidor.origem() + caminhoManifesto);
    configurar();
  }
  // Runs before the members are destroyed, so the updater lets go of the clock pointer and of the
  // callbacks that capture this fixture while they are still valid.
  ~Atualizacao() override {
    Config::limparSobrescritas();
    a.configurar({});
  }

  // Replaces the clock and hands its raw pointer to the updater in the same step, so it must not
  // be called while a check is running. At the default factor of 20, a 30 s stall limit passes in
  // 1.5 s of real time.
  void configurar(double fator = 20) {
    relogio = std::make_unique<apoio::RelogioAcelerado>(fator);
    // The callbacks read the fixture when they are called, not when they are set. The installer
    // hook only records the path and answers true, so no process is started.
    a.configurar({.relogio = relogio.get(),
                  .versaoInstalada = [this] { return versaoInstalada; },
                  .pastaSuporte = [this] { return suporte.path(); },
                  .iniciarInstalador = [this](QString caminho) -> QCoro::Task<bool> {
                    iniciados << caminho;
                    co_return true;
                  }, .plataforma = QStringLiteral("windows")});
  }

  // Builds a valid manifest that tests then spoil one field at a time. The digest comes from the
  // current installer bytes, so a test that changes those must do it before calling this. The
  // "version" key and the numeric "en" note are decoys: the first must lose to "versao", the
  // second must be dropped.
  Json manifesto() const {
    return {{"versionCode", 58},
            {"url", (servidor.origem() + caminhoInstalador).toStdString()},
            {"sha256", sha256::hexDe(instalador).toStdString()},
            {"plataforma", "windows"},
            {"versao", "1.5.0"},
            {"version", "ignorado"},
            {"notas", {{"pt", "Novidades"}, {"en", 3}}}};
  }
  void publicar(const Json& m) { servidor.responder("GET", caminhoManifesto, Resposta::json(200, m)); }
  void servirInstalador(Resposta r) { servidor.responder("GET", caminhoInstalador, std::move(r)); }
  size_t pedidosDoInstalador() const { return servidor.pedidosPara("GET", caminhoInstalador).size(); }
  // The file name carries the manifest's versionCode, not its version text, so build 58 is stored
  // as vorane-58.exe.
  QString final(int versao = 58) const { return suporte.filePath(QStringLiteral("atualizacoes/vorane-%1.exe").arg(versao)); }
  // The partial download sits next to the final file with an extra suffix. Tests use this to tell
  // an unfinished download from a verified one.
  bool parcialExiste() const { return QFile::exists(final() + QStringLiteral(".parcial")); }
  void verificar() { apoio::executar(a.verificar(), 20s); }
};

// The build number is the part after the plus sign, or else after the last dot: "2.3.4+47" gives
// 47 and "1.4.57" gives 57. A part that isn't a number gives 0, and "2.3.4+x" does not fall back
// to the 4 before the plus.
TEST_F(Atualizacao, LeONumeroDoBuild) {
  EXPECT_EQ(Atualizador::numeroDoBuild(QStringLiteral("57")), 57);
  EXPECT_EQ(Atualizador::numeroDoBuild(QStringLiteral("1.4.57")), 57);
  EXPECT_EQ(Atualizador::numeroDoBuild(QStringLiteral("2.3.4+47")), 47);
  EXPECT_EQ(Atualizador::numeroDoBuild(QStringLiteral("2.3.4+x")), 0);
  EXPECT_EQ(Atualizador::numeroDoBuild(QStringLiteral("1.4.beta")), 0);
  EXPECT_EQ(Atualizador::numeroDoBuild(QString()), 0);
}

// Follows one successful update from the manifest to the file on disk, and pins the order of the
// stages: the file's digest is checked before the updater reports it as ready.
TEST_F(Atualizacao, BaixaConfereEFicaPronto) {
  publicar(manifesto());
  servirInstalador(Resposta::texto(200, instalador, "application/octet-stream"));
  std::vector<EtapaUpdate> etapas;
  QObject ouvinte;  // the updater outlives the test: the connection must not
  QObject::connect(&a, &Atualizador::mudou, &ouvinte, [&] {
    // The signal also fires for progress within a stage, so repeats are collapsed and only changes
    // of stage are kept.
    if (etapas.empty() || etapas.back() != a.etapa()) etapas.push_back(a.etapa());
  });
  verificar();
  EXPECT_EQ(etapas, (std::vector{EtapaUpdate::conferindo, EtapaUpdate::baixando, EtapaUpdate::conferindoArquivo,
                                 EtapaUpdate::pronto}));
  EXPECT_EQ(a.arquivo(), final());
  EXPECT_EQ(a.sha256(), QString::fromLatin1(sha256::hexDe(instalador)));
  EXPECT_EQ(a.versao(), QStringLiteral("1.5.0"));  // "versao" wins over "version"
  // Only the text note survives; the numeric "en" entry is dropped without failing the whole
  // manifest.
  EXPECT_EQ(a.notas(), (std::map<QString, QString>{{QStringLiteral("pt"), QStringLiteral("Novidades")}}));
  EXPECT_EQ(a.recebidos(), instalador.size());
  EXPECT_EQ(a.progresso(), 1.0);
  EXPECT_FALSE(parcialExiste());
  QFile f(final());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Compares the stored bytes themselves, not only the digest the updater reports.
  EXPECT_EQ(f.readAll(), instalador);
  // The folder of the installer opens through the URL launcher.
  apoio::PluginsFalsos plugins;
  EXPECT_TRUE(apoio::executar(a.abrirPasta()));
  EXPECT_EQ(plugins.url->locais, QStringList{QFileInfo(final()).absolutePath()});
  // The manifest request carries no extra headers.
  EXPECT_FALSE(servidor.pedidosPara("GET", caminhoManifesto).front().cabecalho("authorization"));
}

// The published manifest is for Windows: a build running elsewhere offers, downloads and reports
// nothing, even for a newer build; and a Windows build ignores a manifest for another platform.
TEST_F(Atualizacao, ManifestoDeOutraPlataformaNaoFazNada) {
  struct Caso {
    const char* rodando;
    const char* doManifesto;
  };
  // The installer is available throughout, so a wrongly started download would succeed and be
  // counted below.
  servirInstalador(Resposta::texto(200, instalador, "application/octet-stream"));
  for (const Caso& c : {Caso{"linux", "windows"}, Caso{"macos", "windows"}, Caso{"windows", "linux"}}) {
    // Configured by hand rather than through configurar(), which fixes the platform to windows.
    a.configurar({.relogio = relogio.get(),
                  .versaoInstalada = [this] { return versaoInstalada; },
                  .pastaSuporte = [this] { return suporte.path(); },
                  .plataforma = QString::fromLatin1(c.rodando)});
    Json m = manifesto();
    m["plataforma"] = c.doManifesto;
    publicar(m);
    verificar();
    // The stage stays at its initial value: a manifest for another platform is neither an error
    // nor "up to date".
    EXPECT_EQ(a.etapa(), EtapaUpdate::inicial) << c.rodando;
    EXPECT_FALSE(a.arquivo()) << c.rodando;
    EXPECT_FALSE(a.versao()) << c.rodando;
    EXPECT_TRUE(a.notas().empty()) << c.rodando;
  }
  // The request log is not cleared between cases, so this zero covers all three.
  EXPECT_EQ(pedidosDoInstalador(), 0u);
  EXPECT_FALSE(QFileInfo::exists(final()));
#ifdef __linux__
  EXPECT_EQ(Atualizador::plataformaDoPrograma(), QStringLiteral("linux"));
#endif
}

TEST_F(Atualizacao, RegrasDoManifesto) {
  struct Caso {
    const char* nome;
    std::function<void(Json&)> mudar;
    EtapaUpdate esperado;
    // Whether the installer must be requested. A bad manifest has to be refused before any
    // download begins, so every error case expects none.
    bool baixa;
  };
  const QString origem = servidor.origem();
  const std::vector<Caso> casos{
      {"mesmo build", [](Json& m) { m["versionCode"] = 57; }, EtapaUpdate::atualizado, false},
      {"build anterior", [](Json& m) { m["versionCode"] = 12; }, EtapaUpdate::atualizado, false},
      {"sem versionCode", [](Json& m) { m.erase("versionCode"); }, EtapaUpdate::atualizado, false},
      {"versionCode real", [](Json& m) { m["versionCode"] = 58.9; }, EtapaUpdate::pronto, true},
      {"versionCode texto", [](Json& m) { m["versionCode"] = "58"; }, EtapaUpdate::erro, false},
      {"versionCode negativo", [](Json& m) { m["versionCode"] = -1; }, EtapaUpdate::erro, false},
      {"versionCode enorme", [](Json& m) { m["versionCode"] = 1e300; }, EtapaUpdate::erro, false},
      {"tamanho acima de 2^53", [](Json& m) { m["tamanho"] = 9007199254740994.0 * 4; }, EtapaUpdate::erro, false},
      {"url número", [](Json& m) { m["url"] = 5; }, EtapaUpdate::erro, false},
      {"sem url", [](Json& m) { m.erase("url"); }, EtapaUpdate::erro, false},
      {"outro host", [origem](Json& m) { m["url"] = QString(origem).replace("127.0.0.1", "localhost").toStdString() + "/download/vorane-setup.exe"; },
       EtapaUpdate::erro, false},
      {".EXE", [origem](Json& m) { m["url"] = (origem + "/download/vorane-setup.EXE").toStdString(); }, EtapaUpdate::erro, false},
      {"sha256 maiúsculo", [](Json& m) { m["sha256"] = QString::fromStdString(m["sha256"].get<std::string>()).toUpper().toStdString(); },
       EtapaUpdate::pronto, true},
      {"sha256 com 63", [](Json& m) { m["sha256"] = m["sha256"].get<std::string>().substr(1); }, EtapaUpdate::erro, false},
      {"sha256 com 65", [](Json& m) { m["sha256"] = m["sha256"].get<std::string>() + "a"; }, EtapaUpdate::erro, false},
      {"sem sha256", [](Json& m) { m.erase("sha256"); }, EtapaUpdate::erro, false},
      {"sem plataforma", [](Json& m) { m.erase("plataforma"); }, EtapaUpdate::erro, false},
      {"notas não objeto", [](Json& m) { m["notas"] = "x"; }, EtapaUpdate::erro, false},
      {"versao número", [](Json& m) { m["versao"] = 2; }, EtapaUpdate::erro, false},
  };
  servirInstalador(Resposta::texto(200, instalador, "application/octet-stream"));
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // An earlier passing case leaves a verified vorane-58.exe behind. The updater would reuse it
    // and skip the download, breaking the expected count of one request.
    QDir(suporte.filePath(QStringLiteral("atualizacoes"))).removeRecursively();
    configurar();
    servidor.limparRegistro();
    Json m = manifesto();
    c.mudar(m);
    publicar(m);
    verificar();
    EXPECT_EQ(a.etapa(), c.esperado);
    EXPECT_EQ(pedidosDoInstalador(), c.baixa ? 1u : 0u);
    EXPECT_EQ(a.arquivo().has_value(), c.esperado == EtapaUpdate::pronto);
  }
}

// Only a complete, direct 200 answer holding a JSON object of reasonable size counts. The
// oversized body is 300 KiB of spaces followed by {}, which is still valid JSON, so it tests the
// size limit rather than the parser. The case with no answer needs about one real second at factor
// 20.
TEST_F(Atualizacao, ManifestoSoComRespostaValida) {
  const std::vector<std::pair<const char*, Resposta>> casos{
      {"404", Resposta::json(404, {{"codigo", "x"}})},
      {"301", Resposta::vazia(301).com("location", "/outro.json")},
      {"lista", Resposta::json(200, Json::array({1, 2}))},
      {"texto", Resposta::texto(200, "oi")},
      {"maior que qualquer manifesto", Resposta::texto(200, QByteArray(300 * 1024, ' ') + QByteArray("{}"), "application/json")},
      {"derrubada", Resposta::derrubada()},
      {"sem resposta em 20 s", Resposta::travada()},
  };
  for (const auto& [nome, r] : casos) {
    SCOPED_TRACE(nome);
    configurar();
    servidor.limparRegistro();
    servidor.responder("GET", caminhoManifesto, r);
    verificar();
    EXPECT_EQ(a.etapa(), EtapaUpdate::erro);
    // A redirect is not followed (a dropped connection may be retried by the network stack).
    if (QByteArray(nome) == "301") { EXPECT_EQ(servidor.pedidos().size(), 1u); }
  }
}

TEST_F(Atualizacao, InstaladorSoPorHttpsQuandoOJogoUsaHttps) {
  // The game server is https: an installer address with plain http is refused before any download.
  Config::sobrescrever(Config::Chave::servidor, QStringLiteral("https://127.0.0.1:") + QString::number(servidor.porta()));
  // The manifest address was overridden separately in the fixture and is still plain http, so the
  // manifest does arrive. Host and port match too, which leaves the scheme as the only reason to
  // refuse the installer.
  publicar(manifesto());
  servirInstalador(Resposta::texto(200, instalador, "application/octet-stream"));
  verificar();
  EXPECT_EQ(a.etapa(), EtapaUpdate::erro);
  EXPECT_EQ(pedidosDoInstalador(), 0u);
}

// Whatever goes wrong, neither a partial nor a final file may remain. A 206 is refused even though
// its body is complete, and a body shorter than the manifest's size is refused even though its
// digest matches.
TEST_F(Atualizacao, FalhasDoDownloadNaoDeixamParcial) {
  struct Caso {
    const char* nome;
    Resposta resposta;
    // Set only in the cases where the manifest's own size must stop the download: 1000 is far
    // below the 200,000 bytes sent, and the installer's size plus one is just above.
    std::optional<qint64> tamanhoNoManifesto;
  };
  // A complete answer of 1000 patterned bytes: the transfer itself succeeds, so only the digest
  // can reject it.
  const QByteArray errado = instaladorDe(1000);
  const std::vector<Caso> casos{
      {"302 não seguido", Resposta::vazia(302).com("location", "/download/outro.exe"), std::nullopt},
      {"206", Resposta::texto(206, instalador, "application/octet-stream"), std::nullopt},
      {"parado por 30 s", Resposta::texto(200, instalador, "application/octet-stream").parandoApos(5000), std::nullopt},
      {"cortado", Resposta::texto(200, instalador, "application/octet-stream").cortada(), std::nullopt},
      {"digesto errado", Resposta::texto(200, errado, "application/octet-stream"), std::nullopt},
      {"sem comprimento, digesto errado", Resposta::texto(200, errado, "application/octet-stream").semComprimento(), std::nullopt},
      {"maior que o tamanho do manifesto", Resposta::texto(200, instalador, "application/octet-stream").semComprimento(), 1000},
      {"menor que o tamanho do manifesto", Resposta::texto(200, instalador, "application/octet-stream").semComprimento(),
       instalador.size() + 1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    configurar();
    servidor.limparRegistro();
    Json m = manifesto();
    if (c.tamanhoNoManifesto) m["tamanho"] = *c.tamanhoNoManifesto;
    publicar(m);
    servirInstalador(c.resposta);
    verificar();
    EXPECT_EQ(a.etapa(), EtapaUpdate::erro);
    EXPECT_FALSE(a.arquivo());
    EXPECT_FALSE(parcialExiste());
    EXPECT_FALSE(QFile::exists(final()));
    // One download, never retried by the updater; the network layer itself may send the request
    // again once when the kept-alive connection it reused was closed by the server.
    EXPECT_GE(pedidosDoInstalador(), 1u);
    EXPECT_LE(pedidosDoInstalador(), 2u);
  }
}

// With neither a Content-Length nor a size in the manifest, the total is unknown. The size then
// reads 0 and progress has no value, even once the file is ready, and the digest alone decides.
TEST_F(Atualizacao, SemComprimentoNemTamanhoODigestoDecide) {
  publicar(manifesto());
  servirInstalador(Resposta::texto(200, instalador, "application/octet-stream").semComprimento());
  verificar();
  EXPECT_EQ(a.etapa(), EtapaUpdate::pronto);
  EXPECT_EQ(a.tamanho(), 0);
  EXPECT_EQ(a.progresso(), std::nullopt);
}

TEST_F(Atualizacao, UsaOArquivoJaConferidoETrocaOVelho) {
  publicar(manifesto());
  servirInstalador(Resposta::texto(200, instalador, "application/octet-stream"));
  // A stale file of the same name (wrong digest) is downloaded again and replaced.
  QDir().mkpath(suporte.filePath(QStringLiteral("atualizacoes")));
  {
    // The file is closed at the end of this inner scope, so its content is on disk and the handle
    // is released before the updater replaces it.
    QFile velho(final());
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("velho");
  }
  verificar();
  ASSERT_EQ(a.etapa(), EtapaUpdate::pronto);
  EXPECT_EQ(pedidosDoInstalador(), 1u);
  // The verified file is now on disk: a new run (also from `pronto`) does not download.
  configurar();
  verificar();
  EXPECT_EQ(a.etapa(), EtapaUpdate::pronto);
  verificar();
  EXPECT_EQ(a.etapa(), EtapaUpdate::pronto);
  // Still the one download from the first check: the two later checks found the file on disk with
  // the right digest.
  EXPECT_EQ(pedidosDoInstalador(), 1u);
}

TEST_F(Atualizacao, ProgressoNoMaximoACada100ms) {
  configurar(10);  // one byte per real ms = one per 10 ms of the updater's clock
  // Replaced before manifesto() so that the digest matches. At one byte per real millisecond, 400
  // bytes last about 4 s on the updater's clock, long enough for several progress notices.
  instalador = instaladorDe(400);
  publicar(manifesto());
  servirInstalador(Resposta::texto(200, instalador, "application/octet-stream").gotejando(1ms));
  std::vector<qint64> avisos;
  QObject ouvinte;
  QObject::connect(&a, &Atualizador::mudou, &ouvinte, [&] {
    // Skips the notice that merely enters the download stage with nothing received, because the
    // pacing rule concerns progress. Times come from the updater's own clock.
    if (a.etapa() == EtapaUpdate::baixando && a.recebidos() > 0) avisos.push_back(relogio->agoraMs());
  });
  verificar();
  ASSERT_EQ(a.etapa(), EtapaUpdate::pronto);
  // Without enough notices the loop below would pass while comparing nothing.
  ASSERT_GE(avisos.size(), 3u);
  for (size_t i = 1; i < avisos.size(); ++i) EXPECT_GE(avisos[i] - avisos[i - 1], 100) << i;
}

TEST_F(Atualizacao, ConferirSeVelhoRespeitaOIntervaloEOPronto) {
  configurar(1);  // the real pace: the 1 s margin below must not pass while the check runs
  Json m = manifesto();
  // The same build as the installed one, so no check here leads to a download and each request
  // counted is a manifest request.
  m["versionCode"] = 57;
  publicar(m);
  apoio::executar(a.conferirSeVelho(600s));
  EXPECT_EQ(servidor.pedidos().size(), 1u);  // never checked: checks at once
  // One second short of the interval, so nothing is sent. This skipped call must not restart the
  // interval either: one more second makes exactly 600 s since the real check, and that already
  // counts as stale.
  relogio->avancar(599s);
  apoio::executar(a.conferirSeVelho(600s));
  EXPECT_EQ(servidor.pedidos().size(), 1u);
  relogio->avancar(1s);
  apoio::executar(a.conferirSeVelho(600s));
  EXPECT_EQ(servidor.pedidos().size(), 2u);

  publicar(manifesto());
  servirInstalador(Resposta::texto(200, instalador, "application/octet-stream"));
  verificar();
  ASSERT_EQ(a.etapa(), EtapaUpdate::pronto);
  const size_t antes = servidor.pedidos().size();
  // Far beyond the interval, yet a ready update is not checked again: the request count stays the
  // same.
  relogio->avancar(24h);
  apoio::executar(a.conferirSeVelho());
  EXPECT_EQ(servidor.pedidos().size(), antes);
}

// The file may change between the download and the moment the player installs it, so instalar()
// verifies it again. Each kind of damage must end in the error stage, with the stored path cleared
// and nothing started.
TEST_F(Atualizacao, InstalarConfereDeNovoAntesDeIniciar) {
  publicar(manifesto());
  servirInstalador(Resposta::texto(200, instalador, "application/octet-stream"));
  EXPECT_FALSE(apoio::executar(a.instalar()));  // nothing verified yet
  EXPECT_FALSE(apoio::executar(a.abrirPasta()));
  verificar();
  ASSERT_EQ(a.etapa(), EtapaUpdate::pronto);
  EXPECT_TRUE(apoio::executar(a.instalar()));
  EXPECT_EQ(iniciados, QStringList{final()});

  const std::vector<std::pair<const char*, std::function<void()>>> estragos{
      {"apagado", [this] { QFile::remove(final()); }},
      {"alterado, mesmo tamanho",
       [this] {
         QFile f(final());
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         // Keeps the length, so only the digest can reveal the change. Byte 10 of the pattern is
         // 70, while "X" is 88, so the write really alters the file.
         f.seek(10);
         f.write("X");
       }},
      {"alterado, outro tamanho",
       [this] {
         QFile f(final());
         ASSERT_TRUE(f.open(QIODevice::Append));
         f.write("X");
       }},
  };
  for (const auto& [nome, estragar] : estragos) {
    SCOPED_TRACE(nome);
    iniciados.clear();
    // Starts each round from a fresh download instead of the file the previous round damaged.
    QFile::remove(final());
    configurar();
    verificar();
    ASSERT_EQ(a.etapa(), EtapaUpdate::pronto);
    estragar();
    EXPECT_FALSE(apoio::executar(a.instalar()));
    EXPECT_EQ(a.etapa(), EtapaUpdate::erro);
    EXPECT_FALSE(a.arquivo());
    EXPECT_TRUE(iniciados.isEmpty());  // a file that failed the re-check is never started
  }
}

TEST_F(Atualizacao, SemSuporteDoSistemaNaoInicia) {
  // The default start of a platform without the installer path answers false.
  a.configurar({.relogio = relogio.get(),
                .versaoInstalada = [this] { return versaoInstalada; },
                .pastaSuporte = [this] { return suporte.path(); }, .plataforma = QStringLiteral("windows")});
  // No installer hook is given above, so the updater falls back on its default one.
  publicar(manifesto());
  servirInstalador(Resposta::texto(200, instalador, "application/octet-stream"));
  verificar();
  ASSERT_EQ(a.etapa(), EtapaUpdate::pronto);
#ifndef _WIN32
  EXPECT_FALSE(apoio::executar(a.instalar()));
  // A start that was not possible is no fault of the file: the update stays ready, unlike after a
  // failed re-check.
  EXPECT_EQ(a.etapa(), EtapaUpdate::pronto);
#endif
}

// The server holds back the installer answer, which keeps the first check suspended in its
// download while a second one is requested.
TEST_F(Atualizacao, SegundaVerificacaoDuranteUmaCorridaNaoFazNada) {
  publicar(manifesto());
  servirInstalador(Resposta::texto(200, instalador, "application/octet-stream").segura("inst"));
  // Kept in a variable and not awaited yet, so the test can act while this check is still running.
  auto primeira = a.verificar();
  // Waits until the installer request has reached the server; before that, the second call might
  // not overlap the download.
  ASSERT_TRUE(servidor.esperarSegurados(1, QStringLiteral("inst")));
  EXPECT_TRUE(a.ocupado());
  apoio::executar(a.verificar());
  // The second call finished without asking for the manifest again.
  EXPECT_EQ(servidor.pedidosPara("GET", caminhoManifesto).size(), 1u);
  servidor.liberar(QStringLiteral("inst"));
  // Once the answer is released, the first check must still finish normally, undisturbed by the
  // second call.
  apoio::executar(std::move(primeira), 20s);
  EXPECT_EQ(a.etapa(), EtapaUpdate::pronto);
}

}  // namespace
