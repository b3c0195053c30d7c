/*
 * Fetches a build manifest, compares its versionCode with the installed build number, and
 * downloads and checks the installer so that it can be started on request. `_executar` carries a
 * whole run as one coroutine: problems are thrown through `falhar`, and its catch block turns them
 * into the `erro` state. Listeners read plain members after `mudou`, so the members are filled
 * before a stage is announced. A run remembers the `_geracao` it began with and compares it after
 * its waits; once `configurar` has moved it on, the old run leaves without touching the new state.
 * `instalar` and `abrirPasta` work from the `_arquivo` that a successful run leaves behind.
 */
#include "src/servicos/atualizador.hpp"

#include "base.hpp"
#include "src/config.hpp"
#include "src/pacotes/cliente_http.hpp"
#include "src/pacotes/sha256.hpp"
#include "src/plataforma/registro.hpp"
#include "src/plataforma/url.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#include <softpub.h>
#include <wintrust.h>
#pragma comment(lib, "wintrust")
#endif

namespace {

using namespace std::chrono_literals;

constexpr auto prazoManifesto = 20s;
constexpr auto prazoCabecalhos = 30s;
// Applies to each wait for more data, not to the whole download: a slow transfer may take as long
// as it needs while bytes keep coming.
constexpr auto prazoEntreBlocos = 30s;
constexpr qint64 intervaloProgressoMs = 100;
constexpr qint64 buffer = 1 << 20;          // bytes the reply may hold before we read them
constexpr double maiorInteiroExato = 9007199254740992.0;  // 2^53
constexpr qsizetype maiorManifesto = 256 * 1024;  // bytes: a real manifest is well under 4 KB
constexpr std::size_t maximoNotas = 64;           // languages of the release notes kept

// A type of its own lets `_conferirManifesto` tell a refusal from any other exception; `_executar`
// catches both through std::exception.
struct FalhaAtualizacao : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void falhar(const char* porque) { throw FalhaAtualizacao(porque); }

// A manifest number: absent gives `padrao`; otherwise a finite number within 0..2^53, truncated.
qint64 numeroDoManifesto(const Json& m, const char* chave, qint64 padrao) {
  const auto it = m.find(chave);
  if (it == m.end()) return padrao;
  if (!it->is_number()) falhar("manifesto: número inválido");
  const double v = it->get<double>();
  // The range is checked before the cast because converting a double that does not fit qint64 is
  // undefined behaviour.
  if (!std::isfinite(v) || v < 0 || v > maiorInteiroExato) falhar("manifesto: número fora do intervalo");
  // A fraction is dropped, not refused: 47.9 becomes 47.
  return static_cast<qint64>(std::trunc(v));
}

// A manifest text: absent gives none; present with another type fails.
std::optional<QString> textoDoManifesto(const Json& m, const char* chave) {
  const auto it = m.find(chave);
  if (it == m.end()) return std::nullopt;
  if (!it->is_string()) falhar("manifesto: texto inválido");
  return QString::fromStdString(it->get<std::string>());
}

// The defaults stand for absent keys. A `tamanho` of 0 means that the size is unknown, and an
// absent versionCode counts as build 0.
struct Manifesto {
  qint64 versionCode = 0;
  QString url;
  QString sha256;
  std::optional<QString> plataforma;
  std::optional<QString> versao;
  std::map<QString, QString> notas;
  qint64 tamanho = 0;
};

// Checks shape and types but not whether the values are acceptable; that is left to `validar`,
// which runs once a newer build is on offer.
Manifesto lerManifesto(const QByteArray& corpo) {
  // With exceptions turned off, malformed JSON gives a discarded value, so it ends in the same
  // kind of failure as a body that is not an object.
  const Json m = Json::parse(corpo.begin(), corpo.end(), nullptr, false);
  if (m.is_discarded() || !m.is_object()) falhar("manifesto: não é um objeto");
  Manifesto r;
  r.versionCode = numeroDoManifesto(m, "versionCode", 0);
  r.tamanho = numeroDoManifesto(m, "tamanho", 0);
  r.url = textoDoManifesto(m, "url").value_or(QString());
  r.sha256 = textoDoManifesto(m, "sha256").value_or(QString());
  r.plataforma = textoDoManifesto(m, "plataforma");
  const auto versao = textoDoManifesto(m, "versao");
  const auto version = textoDoManifesto(m, "version");
  // "versao" wins when both keys are there. Both are read first, so a wrong type in either one
  // fails the manifest.
  r.versao = versao ? versao : version;
  if (const auto it = m.find("notas"); it != m.end()) {
    if (!it->is_object()) falhar("manifesto: notas inválidas");
    for (const auto& [lingua, texto] : it->items()) {
      if (r.notas.size() >= maximoNotas) break;
      // A note that is not text is skipped and the rest are kept, whereas a wrong type in the
      // other fields fails the whole manifest.
      if (texto.is_string()) r.notas[QString::fromStdString(lingua)] = QString::fromStdString(texto.get<std::string>());
    }
  }
  return r;
}

// The installer address: https (plain http only on loopback, for tests) on the game server's
// host, a path ending in ".exe"; then a digest of 64 hex digits and the Windows platform.
void validar(const Manifesto& m) {
  // Strict mode makes a malformed address invalid where the tolerant default would try to repair
  // it; the download parses the same text in the same mode.
  const QUrl url(m.url, QUrl::StrictMode);
  if (!url.isValid() || !Config::enderecoAceito(m.url)) falhar("instalador: endereço recusado");
  const QUrl jogo(Config::servidor());
  // The game server's scheme: https in every real build, plain http only for a loopback test server.
  if (url.scheme() != QLatin1String("https") && url.scheme() != jogo.scheme()) falhar("instalador: não é https");
  if (url.host() != jogo.host()) falhar("instalador: outro host");
  if (!url.path().endsWith(QLatin1String(".exe"))) falhar("instalador: não é .exe");
  static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
  if (!hex.match(m.sha256.toLower()).hasMatch()) falhar("instalador: sha256 inválido");
  // An absent platform fails here too, since an empty optional differs from every text.
  // `_executar` lets such a manifest past its own platform test, so without this line it could
  // reach the download.
  if (m.plataforma != QStringLiteral("windows")) falhar("instalador: outra plataforma");
}

// Milliseconds left until a deadline, at least 0. With a deadline 20000 ms after the start, 12500
// ms elapsed leave 7500, and 21000 leave 0 instead of a negative wait.
qint64 restante(qint64 prazoMs, const Relogio& relogio) { return std::max<qint64>(prazoMs - relogio.agoraMs(), 0); }

// The file's digest, read in chunks on a worker thread (a plain function: the future carries the
// copy of the path, no coroutine frame holds it).
QFuture<std::optional<QByteArray>> digestoEmSegundoPlano(const QString& caminho) {
  return QtConcurrent::run([caminho] { return sha256::hexDoArquivo(caminho); });
}

#ifdef _WIN32
// The installer's Authenticode signature, checked by the system (chain and revocation).
bool assinaturaValida(const QString& caminho) {
  // `arquivo` below holds a bare pointer into this string, so it must stay alive until the second
  // WinVerifyTrust call.
  const std::wstring nome = QDir::toNativeSeparators(caminho).toStdWString();
  WINTRUST_FILE_INFO arquivo{};
  arquivo.cbStruct = sizeof(arquivo);
  arquivo.pcwszFilePath = nome.c_str();
  WINTRUST_DATA dados{};
  dados.cbStruct = sizeof(dados);
  dados.dwUIChoice = WTD_UI_NONE;
  dados.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
  dados.dwUnionChoice = WTD_CHOICE_FILE;
  dados.pFile = &arquivo;
  dados.dwStateAction = WTD_STATEACTION_VERIFY;
  GUID acao = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  // The result is kept before the closing call, which uses the same structure to release the state
  // that the verification opened. Skipping the close would leak that state.
  const LONG resultado = WinVerifyTrust(nullptr, &acao, &dados);
  dados.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(nullptr, &acao, &dados);
  return resultado == ERROR_SUCCESS;
}
#endif

// The path is taken by value so that the coroutine's frame owns it across the wait for the
// launcher. The signature comes first: a file that fails it is not handed to the launcher.
QCoro::Task<bool> iniciarPeloSistema(QString caminho) {
#ifdef _WIN32
  if (!assinaturaValida(caminho)) co_return false;
  auto* lancador = plataforma::obter<plataforma::LancadorUrl>();
  if (!lancador) co_return false;
  co_return co_await lancador->abrirLocal(caminho);
#else
  // Only the Windows build installs itself; elsewhere the banner offers the manual path.
  Q_UNUSED(caminho);
  co_return false;
#endif
}

}  // namespace

QString nomeDaEtapa(EtapaUpdate etapa) {
  switch (etapa) {
    case EtapaUpdate::inicial: return QStringLiteral("inicial");
    case EtapaUpdate::conferindo: return QStringLiteral("conferindo");
    case EtapaUpdate::baixando: return QStringLiteral("baixando");
    case EtapaUpdate::conferindoArquivo: return QStringLiteral("conferindoArquivo");
    case EtapaUpdate::pronto: return QStringLiteral("pronto");
    case EtapaUpdate::atualizado: return QStringLiteral("atualizado");
    case EtapaUpdate::erro: return QStringLiteral("erro");
  }
  // Reached just for a value outside the enumeration; the switch has no default, so a compiler can
  // warn about a new stage without a name.
  return QStringLiteral("inicial");
}

Atualizador& Atualizador::i() {
  // Lives for the whole run (never destroyed after the application object).
  static Atualizador* instancia = new Atualizador;
  return *instancia;
}

Atualizador::Atualizador() { configurar({}); }

// Fills the gaps in `ambiente` with defaults, so the other methods may call its functions and use
// its clock without checking them. The call counters and the last interval are kept, and `mudou`
// is not emitted.
void Atualizador::configurar(Ambiente ambiente) {
  if (!ambiente.relogio) ambiente.relogio = &Relogio::sistema();
  if (!ambiente.versaoInstalada) ambiente.versaoInstalada = [] { return QCoreApplication::applicationVersion(); };
  if (!ambiente.pastaSuporte)
    ambiente.pastaSuporte = [] { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); };
  if (!ambiente.iniciarInstalador) ambiente.iniciarInstalador = &iniciarPeloSistema;
  if (ambiente.plataforma.isEmpty()) ambiente.plataforma = plataformaDoPrograma();
  _ambiente = std::move(ambiente);
  // A run still waiting sees the new number when it resumes and gives up, so the fields reset
  // below are not overwritten by its results.
  ++_geracao;
  _etapa = EtapaUpdate::inicial;
  _arquivo.reset();
  _versao.reset();
  _sha256.reset();
  _notas.clear();
  _recebidos = 0;
  _tamanho = 0;
  _ultimaVerificacao.reset();
  // -1 means that no size was recorded, and `instalar` then skips its size comparison.
  _tamanhoVerificado = -1;
}

bool Atualizador::ocupado() const {
  return _etapa == EtapaUpdate::conferindo || _etapa == EtapaUpdate::baixando || _etapa == EtapaUpdate::conferindoArquivo;
}

std::optional<double> Atualizador::progresso() const {
  if (_tamanho < 1) return std::nullopt;
  // For example 25 of 100 bytes gives 0.25. The clamp keeps the share within 0..1 whatever the two
  // counters hold.
  return std::clamp(static_cast<double>(_recebidos) / static_cast<double>(_tamanho), 0.0, 1.0);
}

QString Atualizador::plataformaDoPrograma() {
#if defined(_WIN32)
  return QStringLiteral("windows");
#elif defined(__APPLE__)
  return QStringLiteral("macos");
#elif defined(__linux__)
  return QStringLiteral("linux");
#else
  return QStringLiteral("outra");
#endif
}

// Tries three readings in turn: "47" gives 47, "2.3.4+47" gives 47 and "2.3.4" gives 4. In
// "2.3.4+beta" the part after the plus fails, then "4+beta" fails as well, so the result is 0 and
// any published build from 1 up counts as newer.
qint64 Atualizador::numeroDoBuild(const QString& versao) {
  bool ok = false;
  qint64 n = versao.trimmed().toLongLong(&ok);
  if (ok) return n;
  // "<version>+<build>" (the program's own form, "2.3.4+47") names its build after the "+".
  const qsizetype mais = versao.lastIndexOf(u'+');
  if (mais >= 0) {
    n = versao.mid(mais + 1).trimmed().toLongLong(&ok);
    if (ok) return n;
  }
  // Without a dot lastIndexOf gives -1, so mid starts at 0 and the whole text is tried again.
  n = versao.mid(versao.lastIndexOf(u'.') + 1).trimmed().toLongLong(&ok);
  return ok ? n : 0;
}

QString Atualizador::pastaAtualizacoes() const { return QDir(_ambiente.pastaSuporte()).filePath(QStringLiteral("atualizacoes")); }

void Atualizador::_definirEtapa(EtapaUpdate etapa) {
  // The stage is stored before the signal because directly connected listeners run inside the emit
  // and read it there.
  _etapa = etapa;
  emit mudou();
}

QCoro::Task<> Atualizador::conferirSeVelho(std::chrono::seconds intervalo) {
  ++_conferencias;
  _ultimoIntervalo = intervalo;
  if (_etapa == EtapaUpdate::pronto) co_return;
  // The default of 1800 s becomes 1800000 ms for the comparison. The time is recorded when a run
  // starts, so a failed check also holds off the next one until the interval has passed.
  if (_ultimaVerificacao &&
      _ambiente.relogio->agoraMs() - *_ultimaVerificacao < std::chrono::duration_cast<std::chrono::milliseconds>(intervalo).count())
    co_return;
  co_await verificar();
}

QCoro::Task<> Atualizador::verificar() {
  ++_verificacoes;
  // `_executar` sets `conferindo` before its first wait, so a second call made during a run is
  // turned away here. `pronto` does not count as busy: a direct call then checks again.
  if (ocupado()) co_return;
  co_await _executar();
}

QCoro::Task<> Atualizador::_executar() {
  const Relogio& relogio = *_ambiente.relogio;
  const quint64 geracao = _geracao;
  _ultimaVerificacao = relogio.agoraMs();
  _definirEtapa(EtapaUpdate::conferindo);

  // One client for the run, closed by force whatever the outcome.
  auto cliente = std::make_unique<ClienteHttpSimples>(_rede, relogio);
  // Declared after `cliente`, so it is destroyed first and closes the client while that object
  // still exists, on returns and exceptions alike.
  struct Fechar {
    ClienteHttp& c;
    ~Fechar() { c.fechar(); }
  } fechar{*cliente};
  // Lives outside the try block so that the catch can delete the file. While it is empty, a
  // failure has nothing to remove.
  QString parcial;  // the partial file once this run opened it

  try {
    const qint64 instalado = numeroDoBuild(_ambiente.versaoInstalada());

    // The manifest: the configured address on the game server's host, 20 s for all of it.
    const QString enderecoManifesto = Config::manifestoDesktop();
    if (!Config::enderecoAceito(enderecoManifesto) || QUrl(enderecoManifesto).host() != QUrl(Config::servidor()).host())
      falhar("manifesto: endereço recusado");
    // One deadline for the whole manifest: each pass of the loop waits just for what is left, so a
    // server that trickles bytes cannot stretch it.
    const qint64 prazo = relogio.agoraMs() + std::chrono::milliseconds(prazoManifesto).count();
    QNetworkReply* rm = cliente->abrirGet(QUrl(enderecoManifesto), {});
    QByteArray corpo;
    for (;;) {
      corpo += rm->readAll();
      // Tested on every pass, so an oversized body is given up while it is still arriving.
      if (corpo.size() > maiorManifesto) falhar("manifesto: grande demais");
      if (rm->isFinished()) break;
      if (!co_await EsperaDeResposta(*rm, EsperaDeResposta::Ate::dados, std::chrono::milliseconds(restante(prazo, relogio)), relogio))
        falhar("manifesto: tempo esgotado");
      if (geracao != _geracao) co_return;
    }
    corpo += rm->readAll();
    if (corpo.size() > maiorManifesto) falhar("manifesto: grande demais");
    if (falhaDeTransporte(*rm) || statusDaResposta(*rm) != 200) falhar("manifesto: sem resposta 200");
    const Manifesto m = lerManifesto(corpo);

    // A build for another platform (the published one is Windows': the Linux build does not
    // update itself): nothing to offer, download or report; the check ends where it began.
    if (m.plataforma && *m.plataforma != _ambiente.plataforma) {
      _arquivo.reset();
      _versao.reset();
      _notas.clear();
      _definirEtapa(EtapaUpdate::inicial);
      co_return;
    }
    // Comes before `validar`, so address and digest do not matter when nothing newer is offered. A
    // manifest without versionCode counts as 0 and ends here for an installed build of 0 or more.
    if (instalado >= m.versionCode) {
      _arquivo.reset();
      _versao.reset();
      _definirEtapa(EtapaUpdate::atualizado);
      co_return;
    }
    validar(m);
    // `validar` accepts upper-case digits, but the comparisons below are case-sensitive, so the
    // digest is folded once here.
    const QString esperado = m.sha256.toLower();
    _versao = m.versao;
    _notas = m.notas;

    const QDir pasta(pastaAtualizacoes());
    if (!QDir().mkpath(pasta.path())) falhar("instalador: pasta");
    const QString final = pasta.filePath(QStringLiteral("vorane-%1.exe").arg(m.versionCode));
    // An installer kept from an earlier run is used without a new download if its digest still
    // matches. Otherwise it stays in place until a verified download replaces it.
    if (QFileInfo(final).isFile()) {
      const auto digesto = co_await digestoEmSegundoPlano(final);
      if (geracao != _geracao) co_return;
      if (digesto && QString::fromLatin1(*digesto) == esperado) {
        _arquivo = final;
        _sha256 = esperado;
        _tamanhoVerificado = QFileInfo(final).size();
        _definirEtapa(EtapaUpdate::pronto);
        co_return;
      }
    }

    // The download: redirects are not followed, the headers within 30 s, exactly 200.
    QNetworkReply* r = cliente->abrirGet(QUrl(m.url, QUrl::StrictMode), {});
    // Once the buffer is full the reply stops taking data from the network until we read, so a
    // slow disk slows the transfer instead of filling memory.
    r->setReadBufferSize(buffer);
    if (!co_await EsperaDeResposta(*r, EsperaDeResposta::Ate::cabecalhos, prazoCabecalhos, relogio))
      falhar("instalador: sem resposta");
    if (geracao != _geracao) co_return;
    if (statusDaResposta(*r) != 200) falhar("instalador: status");
    _recebidos = 0;
    bool comprimento = false;
    const qint64 declarado = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&comprimento);
    // The length announced by the server wins over the manifest's `tamanho`. When neither gives a
    // size this is 0, which turns off the size checks and leaves `progresso` without a value.
    _tamanho = comprimento && declarado >= 0 ? declarado : m.tamanho;
    _definirEtapa(EtapaUpdate::baixando);

    // Set before the file is opened, so that a failure from here on also removes whatever was
    // created.
    parcial = final + QStringLiteral(".parcial");
    {
      // The enclosing block closes the file before it is hashed and renamed; Windows would
      // normally refuse to rename it while it is open.
      QFile arquivo(parcial);
      // Truncate discards what an interrupted run left under this name, so old and new bytes
      // cannot mix.
      if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) falhar("instalador: não consegui gravar");
      qint64 ultimoAviso = relogio.agoraMs();
      for (;;) {
        while (r->bytesAvailable() > 0) {
          const QByteArray bloco = r->read(buffer);
          // An empty read leaves the inner loop, which would otherwise spin if bytes were reported
          // but not delivered.
          if (bloco.isEmpty()) break;
          if (arquivo.write(bloco) != bloco.size()) falhar("instalador: não consegui gravar");
          _recebidos += bloco.size();
          // A body longer than announced can never verify: stop before it fills the disk.
          if (_tamanho >= 1 && _recebidos > _tamanho) falhar("instalador: maior que o anunciado");
          const qint64 agora = relogio.agoraMs();
          // Strictly more than 100 ms: after a notice at 1000, a block at 1100 stays silent and
          // one at 1101 is announced.
          if (agora - ultimoAviso > intervaloProgressoMs) {
            ultimoAviso = agora;
            emit mudou();
          }
        }
        // A finished reply may still hold buffered bytes, so the loop ends when it is both
        // finished and drained.
        if (r->isFinished() && r->bytesAvailable() == 0) break;
        if (!co_await EsperaDeResposta(*r, EsperaDeResposta::Ate::dados, prazoEntreBlocos, relogio))
          falhar("instalador: download parado");
        if (geracao != _geracao) co_return;
      }
      // QFile buffers its writes, so a full disk may show up only here; closing in the destructor
      // would not report it.
      if (!arquivo.flush()) falhar("instalador: não consegui gravar");
    }
    // A broken connection also finishes the reply, so leaving the loop does not yet mean that the
    // body is complete.
    if (falhaDeTransporte(*r)) falhar("instalador: transferência interrompida");

    _definirEtapa(EtapaUpdate::conferindoArquivo);
    // Catches a body that is too short; one that is too long already failed in the loop.
    if (_tamanho >= 1 && _tamanho != _recebidos) falhar("instalador: tamanho errado");
    // The digest is taken from the file on disk, not from the received blocks, so it covers the
    // writing as well.
    const auto digesto = co_await digestoEmSegundoPlano(parcial);
    if (geracao != _geracao) co_return;
    if (!digesto || QString::fromLatin1(*digesto) != esperado) falhar("instalador: sha256 errado");
    // QFile::rename does not overwrite: a stale final file (wrong digest) goes first.
    QFile::remove(final);
    // The rename comes after the digest check, so this run gives the final name to verified
    // content alone.
    if (!QFile::rename(parcial, final)) falhar("instalador: não consegui renomear");
    _arquivo = final;
    _sha256 = esperado;
    _tamanhoVerificado = _recebidos;
    _definirEtapa(EtapaUpdate::pronto);
  } catch (const std::exception& e) {
    // An exception may belong to a superseded run, whose failure must not mark the new environment
    // as `erro`.
    if (geracao != _geracao) co_return;
    qDebug().noquote() << "atualizador:" << e.what();
    _arquivo.reset();
    if (!parcial.isEmpty()) QFile::remove(parcial);
    _definirEtapa(EtapaUpdate::erro);
  }
}

QCoro::Task<bool> Atualizador::instalar() {
  if (!_arquivo) co_return false;
  // Copied because `_arquivo` can be reset while the digest is being computed.
  const QString caminho = *_arquivo;
  const quint64 geracao = _geracao;
  bool valido = false;
  // The cheap tests come first: a missing file or another size is rejected without reading the
  // whole installer.
  if (_sha256 && QFileInfo(caminho).isFile() && (_tamanhoVerificado < 0 || QFileInfo(caminho).size() == _tamanhoVerificado)) {
    const auto digesto = co_await digestoEmSegundoPlano(caminho);
    if (geracao != _geracao) co_return false;
    valido = digesto && QString::fromLatin1(*digesto) == *_sha256;
  }
  if (!valido) {
    // Forgetting the file makes later calls return false at once, until another check provides an
    // installer.
    _arquivo.reset();
    _definirEtapa(EtapaUpdate::erro);
    co_return false;
  }
  co_return co_await _ambiente.iniciarInstalador(caminho);
}

QCoro::Task<bool> Atualizador::abrirPasta() {
  if (!_arquivo) co_return false;
  auto* lancador = plataforma::obter<plataforma::LancadorUrl>();
  if (!lancador) co_return false;
  co_return co_await lancador->abrirLocal(QFileInfo(*_arquivo).absolutePath());
}

std::optional<QString> Atualizador::_conferirManifesto(const QByteArray& corpo) {
  try {
    // Unlike a real check, `validar` runs here whatever the versionCode, so a manifest that offers
    // nothing newer can still be refused.
    validar(lerManifesto(corpo));
    return std::nullopt;
  } catch (const FalhaAtualizacao& e) {
    return QString::fromUtf8(e.what());
  }
}
