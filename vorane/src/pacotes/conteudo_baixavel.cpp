// The content manager: phases, start, manifest check, download entry, pause and resume, stored
// files and preferences, the request routine and the readable forms.
#include "src/pacotes/conteudo_baixavel.hpp"

#include "src/config.hpp"
#include "src/pacotes/erros.hpp"
#include "ui/kit/tema.hpp"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

using namespace std::chrono_literals;

// 2^53, the bound up to which a double holds every whole number exactly. It caps sizes read from
// JSON and the result of `faltamBytes`.
constexpr qint64 doisA53 = 9007199254740992;

// Sorts finished blobs from other files by name alone: 64 lower-case hex digits. A digest in upper
// case, or one followed by a suffix, does not count as present.
bool ehSha(const QString& nome) {
  static const QRegularExpression forma(QStringLiteral("^[a-f0-9]{64}$"));
  return forma.match(nome).hasMatch();
}

// No value means the file could not be opened; an empty file gives an empty array, so callers must
// test the optional and not the length.
std::optional<QByteArray> lerArquivo(const QString& caminho) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return f.readAll();
}

// A value that is not a string becomes its JSON text (12 gives "12"), because `get<std::string>`
// would throw on it.
QString textoDoConteudo(const Json& v) { return QString::fromStdString(v.is_string() ? v.get<std::string>() : v.dump()); }

}  // namespace

// Construction and the shared instance

ConteudoBaixavel::ConteudoBaixavel(const Relogio& relogio, QObject* pai) : QObject(pai), _relogio(relogio) {
  _retentativa.setSingleShot(true);
  // Without a manifest there is nothing to download from, so the retry starts at the manifest
  // check; with one it goes straight to the download. The task is kept only in a local: the
  // coroutine runs on after the handle is gone.
  connect(&_retentativa, &QTimer::timeout, this, [this] {
    // Lets a timer armed before or during a pause expire without effect.
    if (_parar) return;
    if (!_atual) {
      auto t = procurar(true);
    } else {
      auto t = baixar({.automatico = true});
    }
  });
  // Not single-shot like the other three timers: once started it repeats until it is stopped.
  connect(&_timerVelocidade, &QTimer::timeout, this, &ConteudoBaixavel::_medirVelocidade);
  _timerLidos.setSingleShot(true);
  connect(&_timerLidos, &QTimer::timeout, this, [this] { auto t = _conferirLidos(); });
  _timerRebaixar.setSingleShot(true);
  // Marked automatic, so a pause made while the timer was waiting still holds.
  connect(&_timerRebaixar, &QTimer::timeout, this, [this] { auto t = baixar({.automatico = true}); });
}

// Suspended operations hold references to this object, so whoever owns it should wait until
// `ocupado()` is false before destroying it. The count in the warning is the number of operations
// that would resume on a dead object.
ConteudoBaixavel::~ConteudoBaixavel() {
  _parar = true;
  if (_emCurso > 0) qWarning() << "conteudo: destruído com" << _emCurso << "operações em curso";
}

namespace {
ConteudoBaixavel* instanciaAtual = nullptr;
}

// Setting a null instance is allowed: the next call here finds no pointer and builds another plain
// manager.
ConteudoBaixavel& ConteudoBaixavel::instancia() {
  if (!instanciaAtual) {
    // Lives for the whole run, kept here even once another instance is set in its place.
    static auto* const padroes = new QList<ConteudoBaixavel*>;
    instanciaAtual = new ConteudoBaixavel;
    padroes->push_back(instanciaAtual);
  }
  return *instanciaAtual;
}

// Only the pointer is stored: ownership stays with the caller and the instance replaced is not
// deleted.
void ConteudoBaixavel::definirInstancia(ConteudoBaixavel* conteudo) { instanciaAtual = conteudo; }

// Start

QCoro::Task<> ConteudoBaixavel::iniciar(QString base, FabricaDeCliente criarCliente, std::function<QString()> lingua,
                                        std::function<QString()> versaoApp, Plataforma plataforma) {
  QUrl url(base);
  // `QUrl::resolved` replaces whatever follows the last slash. With a base path "/api",
  // "manifesto" would resolve to "/manifesto"; with "/api/" it gives "/api/manifesto".
  if (!url.path().endsWith(u'/')) url.setPath(url.path() + u'/');
  _base = url.toString();
  _chavePublica = Config::chavePublica(Config::Chave::chaveConteudo);
  // Empty callbacks are replaced here and below, so later code can call them without testing,
  // where an empty `std::function` would throw.
  _versaoApp = versaoApp ? std::move(versaoApp) : [] { return QString(); };
  _cabecalhoVersao = "x-app-versao";
  _consultarDadosMoveis = plataforma.consultarDadosMoveis
                              ? std::move(plataforma.consultarDadosMoveis)
                              : []() -> QCoro::Task<bool> { co_return false; };
  _lingua = lingua ? std::move(lingua) : [] { return QStringLiteral("pt"); };
  _criarCliente = criarCliente ? std::move(criarCliente)
                               : FabricaDeCliente([this] { return std::make_unique<ClienteHttpSimples>(_rede, _relogio); });
  _pastaDeSuporte = plataforma.pastaDeSuporte ? std::move(plataforma.pastaDeSuporte)
                                              : []() -> QCoro::Task<QString> {
                                                  co_return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
                                                };

  // The packaged assets and the packaged list of remote files.
  const QDir raiz(plataforma.raizEmbutida.isEmpty() ? tema::raizAssets() : plataforma.raizEmbutida);
  // Paths are kept relative to the root, as "assets/...", the same form the lookups receive.
  // Clearing first keeps a second start from adding to the old set.
  _embutidos.clear();
  for (QDirIterator it(raiz.filePath(QStringLiteral("assets")), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
    _embutidos.insert(raiz.relativeFilePath(it.next()));
  _remotos.clear();
  if (const auto bytes = lerArquivo(raiz.filePath(QStringLiteral("assets/pacotes/remotos.json")))) {
    // The non-throwing parse yields a discarded value on bad JSON, which the test below turns into
    // an empty remote list.
    const Json doc = Json::parse(bytes->cbegin(), bytes->cend(), nullptr, false);
    const auto arquivos = doc.is_object() ? doc.find("arquivos") : doc.end();
    if (!doc.is_discarded() && doc.is_object() && arquivos != doc.end() && arquivos->is_object()) {
      std::vector<std::pair<QString, Remoto>> lidos;
      // The list is taken whole or not at all: one entry that is not an array leaves `_remotos`
      // empty, so a half-read list cannot pass for a complete one.
      bool ok = true;
      for (const auto& [caminho, valor] : arquivos->items()) {
        if (!valor.is_array()) {
          ok = false;
          break;
        }
        Remoto r;
        if (!valor.empty()) r.sha256 = textoDoConteudo(valor[0]);
        if (valor.size() > 1 && valor[1].is_number()) {
          const double t = std::trunc(valor[1].get<double>());
          // Checked before the cast because converting an out-of-range double to an integer is
          // undefined. 1500.7 is stored as 1500; -3 or a value above 2^53 leaves the size at 0.
          if (t >= 0 && t <= static_cast<double>(doisA53)) r.tamanho = static_cast<qint64>(t);
        }
        lidos.emplace_back(QString::fromStdString(caminho), std::move(r));
      }
      if (ok) _remotos = std::move(lidos);
    }
  }

  // The content folder; stops at the first failure and goes on with what was set.
  try {
    const QString suporte = co_await _pastaDeSuporte();
    // Failing here leaves `_pasta` unset, and that switches off the manifest check, the stored
    // manifests and the preferences, which all test it first.
    if (suporte.isEmpty()) throw ErroDePacotes(QStringLiteral("sem pasta de suporte"));
    _pasta = QDir(suporte).filePath(QStringLiteral("conteudo"));
    if (!QDir().mkpath(_blobs())) throw ErroDePacotes(QStringLiteral("não consegui criar ") + _blobs());
    // Presence is judged by file name only; the contents are not hashed at this point.
    _presentes.clear();
    for (const QFileInfo& f : QDir(_blobs()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
      if (ehSha(f.fileName())) _presentes.insert(f.fileName());
    _atual = _lerManifesto(QStringLiteral("manifesto.json"));
    _anterior = _lerManifesto(QStringLiteral("anterior.json"));
    const Json prefs = _lerPrefs();
    const auto movel = prefs.find("movel");
    // Only a stored boolean true permits mobile data; an absent value or another type counts as
    // no.
    _dadosMoveisPermitidos = movel != prefs.end() && movel->is_boolean() && movel->get<bool>();
    // The ETag itself is not stored, so it is rebuilt from the version in quotes: version 7 gives
    // "7" with the quotes included. The first check after a restart can then already be
    // conditional.
    if (_atual) _etag = u'"' + _atual->versao() + u'"';
  } catch (const std::exception& e) {
    qWarning().noquote() << "conteudo: início incompleto:" << e.what();
  }

  const bool falta = precisaBaixar();
  // Missing content means `pendente` with a manifest and `embutido` without one. With no manifest
  // and an empty remote list nothing is missing, so the phase is `pronto`.
  _fase = falta ? (_atual ? FaseDoConteudo::pendente : FaseDoConteudo::embutido) : FaseDoConteudo::pronto;
  emit mudou();

  if (_atual && !falta) {
    const Json prefs = _lerPrefs();
    const auto conferido = prefs.find("conferido");
    // Verification starts unless the preferences already hold this exact version, so a new version
    // is verified even if an older one was recorded.
    if (conferido == prefs.end() || !conferido->is_string() || textoDoConteudo(*conferido) != _atual->versao()) {
      auto t = _conferirSozinho();
    }
  }
}

// Stored manifests go through the same key check as downloaded ones. An absent file gives null
// quietly; any exception, a failed read included, also deletes the file, so the next start does
// not meet it again.
std::shared_ptr<const ManifestoDePacotes> ConteudoBaixavel::_lerManifesto(const QString& nome) {
  if (!_pasta) return nullptr;
  const QString caminho = QDir(*_pasta).filePath(nome);
  if (!QFileInfo::exists(caminho)) return nullptr;
  try {
    const auto bytes = lerArquivo(caminho);
    if (!bytes) throw ErroDePacotes(QStringLiteral("não consegui ler ") + nome);
    // Stateless mode also reports a sequence cut off at the end of the data as an error, so a
    // truncated file is refused instead of being decoded with replacement characters.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8.decode(*bytes);
    if (utf8.hasError()) throw ErroDeFormato(nome + QStringLiteral(" não é UTF-8"));
    return std::make_shared<const ManifestoDePacotes>(ManifestoDePacotes::conferir(texto, _chavePublica));
  } catch (const std::exception& e) {
    qWarning().noquote() << "conteudo:" << nome << "recusado:" << e.what();
    QFile::remove(caminho);
    return nullptr;
  }
}

// Manifest check

QCoro::Task<> ConteudoBaixavel::procurar(bool baixarSePuder) {
  // A call that finds a check or a download running is dropped, not queued.
  if (!_pasta || _baixando || _procurandoAgora) co_return;
  const EmCurso emCurso(*this);
  _procurandoAgora = true;
  // Resets the flag however the coroutine ends, by return or by exception; a flag left true would
  // block every later check.
  struct Limpar {
    bool& b;
    ~Limpar() { b = false; }
  } limpar{_procurandoAgora};
  co_await _procurar(baixarSePuder);
}

QCoro::Task<> ConteudoBaixavel::_procurar(bool baixarSePuder) {
  // A pause or a running verification keeps its own phase on the screens while the check goes on
  // behind it.
  if (_fase != FaseDoConteudo::pausado && _fase != FaseDoConteudo::conferindo) _definir(FaseDoConteudo::procurando);
  try {
    ClienteHttp::Cabecalhos cabecalhos;
    if (_etag) cabecalhos.emplace_back("if-none-match", _etag->toUtf8());
    const Resposta r = co_await _pedir(QByteArrayLiteral("GET"), QStringLiteral("manifesto"), std::move(cabecalhos));
    // With no manifest held, an unexpected status ends the check without a retry. With one held, a
    // 500 for example falls through to the missing-file test below, which works on the manifest
    // already there.
    if (r.status != 304 && r.status != 200 && !_atual) {
      _definir(FaseDoConteudo::embutido);
      co_return;
    }
    if (r.status == 200) {
      // Checked before any state changes: if this throws, the held manifest and its file stay as
      // they were and the catch below schedules the retry.
      auto m = std::make_shared<const ManifestoDePacotes>(ManifestoDePacotes::conferir(r.corpo, _chavePublica));
      if (!_atual || m->versao() != _atual->versao()) {
        // The manifest held becomes the previous one only when its mandatory files are complete:
        // its files then keep being served while the new version downloads.
        if (_atual && !precisaBaixar()) {
          _anterior = _atual;
          _gravar(QStringLiteral("anterior.json"), _atual->texto());
        }
        // Must follow the completeness test above, because `precisaBaixar` reads `_atual` and
        // would otherwise judge the new version.
        _atual = m;
        // The text is stored as received, since `_lerManifesto` has to check it against the key
        // again at the next start.
        _gravar(QStringLiteral("manifesto.json"), r.corpo);
        _mudouConteudo();
      }
      // Looked up in lower case because `_pedir` lower-cases all header names.
      const auto etag = r.cabecalhos.constFind("etag");
      _etag = etag != r.cabecalhos.cend() ? QString::fromUtf8(*etag) : u'"' + m->versao() + u'"';
    }
  } catch (const std::exception& e) {
    qWarning().noquote() << "conteudo: manifesto:" << e.what();
    // A check cut by a pause (the package network closes its clients for a match) stays paused.
    _definir(!_atual ? FaseDoConteudo::embutido : _parar ? FaseDoConteudo::pausado : FaseDoConteudo::semRede);
    // Armed even when the phase became `pausado`; the timer's handler does nothing while `_parar`
    // is set.
    _tentarDeNovoEm(30s);
    co_return;
  }

  // `precisaBaixar` looks only at mandatory packages when there is a manifest, while `_faltam`
  // covers optional ones too. A missing optional blob therefore still leads to `pendente` and a
  // download.
  if (precisaBaixar() || !_faltam().empty()) {
    if (_fase != FaseDoConteudo::pausado) _definir(FaseDoConteudo::pendente);
    if (baixarSePuder) co_await baixar({.automatico = true});
  } else {
    _concluir();
  }
}

// There is one retry timer, so the latest request wins: asking for 20 s while 30 s is pending
// leaves a single retry in 20 s.
void ConteudoBaixavel::_tentarDeNovoEm(std::chrono::milliseconds espera) {
  _retentativa.stop();
  _relogio.iniciar(_retentativa, espera);
}

// Download entry

QCoro::Task<> ConteudoBaixavel::baixar(OpcoesBaixar opcoes) {
  const EmCurso emCurso(*this);
  // Recorded before the early returns, so consent given while a run is active still counts for
  // later ones.
  if (opcoes.aceitarDadosMoveis) _movelNestaSessao = true;
  // Only a call that is not automatic lifts the pause latch; timers and other automatic calls stop
  // here.
  if (opcoes.automatico && _pausado) co_return;
  if (!opcoes.automatico) _pausado = false;
  if (_baixando || !_atual) {
    // Passes false so that the check does not call back into this method. Both conditions are
    // tested again afterwards, because another run may have started during the wait or the check
    // may have brought no manifest.
    if (!_atual) co_await procurar(false);
    if (_baixando || !_atual) co_return;
  }
  if (_faltam().empty()) {
    _concluir();
    co_return;
  }
  // The connection is queried only when neither the stored permission nor this session's consent
  // applies. Ending in `aguardandoWifi` arms no retry.
  if (!_dadosMoveisPermitidos && !_movelNestaSessao && co_await _consultarDadosMoveis()) {
    _definir(FaseDoConteudo::aguardandoWifi);
    co_return;
  }
  // One run at a time, also when another call got here during the mobile-data query.
  if (_baixando) co_return;

  _parar = false;
  _baixando = true;
  _retentativa.stop();
  try {
    co_await _laco();
  } catch (const Pausado&) {
    _definir(FaseDoConteudo::pausado);
  } catch (...) {
    try {
      // Rethrown only to reach the message of a standard exception; other types get the fixed
      // text.
      throw;
    } catch (const std::exception& e) {
      qWarning().noquote() << "conteudo: download:" << e.what();
    } catch (...) {
      qWarning().noquote() << "conteudo: download falhou";
    }
    // A run whose requests were cut by a pause (the package network closes its clients for a
    // match) ends paused, not as a network failure.
    if (_parar) {
      _definir(FaseDoConteudo::pausado);
    } else {
      _definir(FaseDoConteudo::semRede);
      _tentarDeNovoEm(20s);
    }
  }
  // Reached on every outcome of the run, since the handlers above take every exception. Leaving it
  // true would make later calls return at once.
  _baixando = false;
  // The server session is ended only when the final phase is not one that still downloads, queues
  // or verifies. The ticket is cleared before sending, so it is not ended twice, and the request
  // runs detached so that the caller does not wait for it.
  if (_bilhete && _fase != FaseDoConteudo::baixando && _fase != FaseDoConteudo::naFila &&
      _fase != FaseDoConteudo::conferindo) {
    const QString bilhete = *_bilhete;
    _bilhete.reset();
    auto t = _encerrarSessao(bilhete);
  }
}

// The ticket is taken by value because the coroutine outlives the caller's local variable.
QCoro::Task<> ConteudoBaixavel::_encerrarSessao(QString bilhete) {
  const EmCurso emCurso(*this);
  try {
    Json corpo = Json::object();
    corpo["ticket"] = bilhete.toStdString();
    co_await _pedir(QByteArrayLiteral("POST"), QStringLiteral("sessao/fim"), {}, std::move(corpo));
  } catch (const std::exception&) {
    // The server closes abandoned sessions on its own.
  }
}

// Pause and resume

void ConteudoBaixavel::pausar() {
  // `_parar` asks running work to stop, while `_pausado` keeps automatic downloads from starting
  // again. During a run the phase is left alone here: `baixar` sets `pausado` once the run has
  // really ended.
  _parar = true;
  _pausado = true;
  _retentativa.stop();
  if (!_baixando) _definir(FaseDoConteudo::pausado);
}

void ConteudoBaixavel::_liberarPausa() {
  _parar = false;
  _pausado = false;
}

// The phase is read while the arguments are built, before `baixar` can change it. Resuming from
// `pausado` passes false and so gives no consent to mobile data.
QCoro::Task<> ConteudoBaixavel::retomar() {
  _liberarPausa();
  // Resuming from the mobile-data question counts as consent for this run of the app.
  co_await baixar({.aceitarDadosMoveis = _fase == FaseDoConteudo::aguardandoWifi});
}

QCoro::Task<> ConteudoBaixavel::definirDadosMoveis(bool permitir) {
  // Withdrawing the permission stops no run in progress and does not cancel consent already given
  // for this session.
  _dadosMoveisPermitidos = permitir;
  _gravarPref("movel", permitir);
  emit mudou();
  if (permitir && _fase == FaseDoConteudo::aguardandoWifi) {
    // Started detached, so the caller waits for the setting to change and not for the whole
    // download.
    auto t = baixar();
  }
  co_return;
}

// Phase and notifications

void ConteudoBaixavel::_definir(FaseDoConteudo fase) {
  // Assigned before the signal, so listeners read the new phase. The signal goes out even if the
  // phase is the same.
  _fase = fase;
  emit mudou();
}

void ConteudoBaixavel::_mudouConteudo() {
  // Runs before the signal so that caches are dropped by the time listeners read the content
  // again.
  if (aoMudar) aoMudar();
  emit mudou();
}

QCoro::Task<> ConteudoBaixavel::_esperar(std::chrono::milliseconds d) const { co_await _relogio.esperar(d); }

// Stored preferences and writes

QString ConteudoBaixavel::_blobs() const { return _pasta ? QDir(*_pasta).filePath(QStringLiteral("blobs")) : QString(); }

// An absent, unreadable or malformed file gives an empty object, so callers can use `find` on the
// result without further tests.
Json ConteudoBaixavel::_lerPrefs() const {
  if (!_pasta) return Json::object();
  const auto bytes = lerArquivo(QDir(*_pasta).filePath(QStringLiteral("prefs.json")));
  if (!bytes) return Json::object();
  Json j = Json::parse(bytes->cbegin(), bytes->cend(), nullptr, false);
  return j.is_object() ? j : Json::object();
}

void ConteudoBaixavel::_gravarPref(const char* chave, Json valor) {
  if (!_pasta) return;
  // The whole file is read again and rewritten, which keeps the other preferences.
  Json prefs = _lerPrefs();
  prefs[chave] = std::move(valor);
  _gravar(QStringLiteral("prefs.json"), QString::fromStdString(prefs.dump()));
}

void ConteudoBaixavel::_gravar(const QString& nome, const QString& texto) {
  if (!_pasta) return;
  // QSaveFile writes a temporary file in the same folder, flushes it to disk and renames it over
  // the old file: a reader sees the old or the new file whole, never a partial one.
  QSaveFile arquivo(QDir(*_pasta).filePath(nome));
  const QByteArray bytes = texto.toUtf8();
  // The short-circuit skips `commit` after a failed open or a short write, and an uncommitted
  // QSaveFile discards its temporary file.
  if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size() || !arquivo.commit())
    qWarning().noquote() << "conteudo: não consegui gravar" << nome;
}

// What is missing

std::vector<std::pair<QString, qint64>> ConteudoBaixavel::_faltam() const {
  std::vector<std::pair<QString, qint64>> faltam;
  if (!_atual) return faltam;
  for (const auto& [sha, tamanho] : _atual->blobs())
    if (!_presentes.contains(sha)) faltam.emplace_back(sha, tamanho);
  return faltam;
}

// With a manifest only mandatory packages count. Without one every packaged remote entry does, as
// there is no package information to tell them apart.
bool ConteudoBaixavel::precisaBaixar() const {
  if (_atual) {
    return std::any_of(_atual->arquivos().cbegin(), _atual->arquivos().cend(), [this](const auto& par) {
      return !_presentes.contains(par.second.sha256) && _atual->obrigatorio(par.second.pacoteId);
    });
  }
  return std::any_of(_remotos.cbegin(), _remotos.cend(),
                     [this](const auto& par) { return !_presentes.contains(par.second.sha256); });
}

qint64 ConteudoBaixavel::tamanhoQueFalta() const {
  qint64 soma = 0;
  if (_atual) {
    for (const auto& [sha, tamanho] : _atual->blobs())
      if (!_presentes.contains(sha)) soma += tamanho;
    return soma;
  }
  // Several paths can share one blob, which is downloaded once: two paths to the same 5 MB blob
  // add 5 MB, not 10.
  QSet<QString> contados;
  for (const auto& [caminho, remoto] : _remotos) {
    if (_presentes.contains(remoto.sha256) || contados.contains(remoto.sha256)) continue;
    contados.insert(remoto.sha256);
    soma += remoto.tamanho;
  }
  return soma;
}

// The lower bound covers a done count above the total: 100 minus 120 gives 0.
qint64 ConteudoBaixavel::faltamBytes() const { return std::clamp<qint64>(_bytesTotal - _bytesFeitos, 0, doisA53); }

std::optional<qint64> ConteudoBaixavel::segundosRestantes() const {
  // Written as a negated comparison so that a NaN speed also gives no estimate. Otherwise the time
  // rounds up: 10000 bytes left at 4000 per second give 3 s.
  if (!(_velocidade > 1024)) return std::nullopt;
  return static_cast<qint64>(std::ceil(static_cast<double>(faltamBytes()) / _velocidade));
}

double ConteudoBaixavel::progresso() const {
  // A total of 0 means there is no count to divide by, so the answer is simply 0 or 1, depending
  // on whether mandatory content is missing.
  if (_bytesTotal != 0)
    return std::clamp(static_cast<double>(_bytesFeitos) / static_cast<double>(_bytesTotal), 0.0, 1.0);
  return precisaBaixar() ? 0.0 : 1.0;
}

qint64 ConteudoBaixavel::espacoOcupado() const {
  if (!_pasta) return 0;
  qint64 soma = 0;
  for (const QFileInfo& f : QDir(_blobs()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
    soma += std::max<qint64>(0, f.size());
  return soma;
}

// The request routine of the content API

QCoro::Task<ConteudoBaixavel::Resposta> ConteudoBaixavel::_pedir(QByteArray metodo, QString caminho,
                                                                ClienteHttp::Cabecalhos cabecalhos,
                                                                std::optional<Json> corpo) {
  const std::unique_ptr<ClienteHttp> cliente = _criarCliente();
  // Declared after the client, so it is destroyed first and closes a client that still exists,
  // also when a timeout below throws in the middle of an answer.
  struct Fechar {
    ClienteHttp& c;
    ~Fechar() { c.fechar(); }
  } fechar{*cliente};
  cliente->definirTempoDeConexao(12s);

  ClienteHttp::Cabecalhos todos{{_cabecalhoVersao, _versaoApp().toUtf8()}};
  for (auto& c : cabecalhos) todos.push_back(std::move(c));
  QByteArray dados;
  if (corpo) {
    todos.emplace_back("content-type", "application/json; charset=utf-8");
    const std::string s = corpo->dump();
    dados = QByteArray(s.data(), static_cast<qsizetype>(s.size()));
  }
  QNetworkReply* r = cliente->abrir(metodo, QUrl(_base).resolved(QUrl(caminho)), todos, dados);

  if (!co_await EsperaDeResposta(*r, EsperaDeResposta::Ate::cabecalhos, 20s, _relogio))
    throw ErroDeConexao(caminho + QStringLiteral(": sem resposta"));
  Resposta resposta;
  resposta.status = statusDaResposta(*r);
  // Status 0 means no HTTP answer and throws. Error statuses such as 404 or 500 are returned, and
  // judging them is left to the caller.
  if (resposta.status == 0) throw ErroDeConexao(caminho + QStringLiteral(": ") + r->errorString());

  QByteArray bruto;
  // A fixed deadline for the whole body, not a limit per piece: after 12 s of receiving, the next
  // wait gets at most 18 s. A slow trickle of data therefore cannot extend the request.
  const qint64 limite = _relogio.agoraMs() + 30'000;
  for (;;) {
    if (r->isOpen()) bruto += r->readAll();
    if (r->isFinished()) break;
    const qint64 resta = limite - _relogio.agoraMs();
    if (resta <= 0) throw ErroDeConexao(caminho + QStringLiteral(": corpo incompleto"));
    if (!co_await EsperaDeResposta(*r, EsperaDeResposta::Ate::dados, std::chrono::milliseconds{resta}, _relogio))
      throw ErroDeConexao(caminho + QStringLiteral(": corpo incompleto"));
  }
  // Takes what may have arrived between the last read and the finished test. The open check avoids
  // reading from a closed reply.
  if (r->isOpen()) bruto += r->readAll();
  // Tested after the body because a connection can break once a valid status has arrived; the
  // partial text must not be returned as an answer.
  if (falhaDeTransporte(*r)) throw ErroDeConexao(caminho + QStringLiteral(": ") + r->errorString());

  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  resposta.corpo = utf8.decode(bruto);
  if (utf8.hasError()) throw ErroDeFormato(caminho + QStringLiteral(": corpo não é UTF-8"));
  for (const auto& [nome, valor] : r->rawHeaderPairs()) {
    const QByteArray chave = nome.toLower();
    auto it = resposta.cabecalhos.find(chave);
    // Repeated headers are joined in the order received: values a and b become "a,b".
    if (it == resposta.cabecalhos.end())
      resposta.cabecalhos.insert(chave, valor);
    else
      *it += ',' + valor;
  }
  co_return resposta;
}

// Readable forms

QString tamanhoLegivel(qint64 bytes, const QString& lingua) {
  // Units are binary. 1572864 bytes give "1.5 MB", or "1,5 MB" in Portuguese, and one byte below a
  // full GB still shows as "1024.0 MB".
  constexpr qint64 giga = 1'073'741'824;
  constexpr qint64 mega = 1'048'576;
  QString texto;
  if (bytes >= giga) {
    texto = QString::number(static_cast<double>(bytes) / giga, 'f', 1) + QStringLiteral(" GB");
  } else if (bytes < mega) {
    // Rounded up so that a single byte shows as 1 KB; only 0 bytes give 0 KB. It returns early
    // because there is no decimal point to localise.
    return QString::number(static_cast<qint64>(std::ceil(static_cast<double>(bytes) / 1024))) + QStringLiteral(" KB");
  } else {
    texto = QString::number(static_cast<double>(bytes) / mega, 'f', 1) + QStringLiteral(" MB");
  }
  if (lingua == QLatin1String("pt")) texto.replace(u'.', u',');
  return texto;
}

// Reading the shared instance creates a plain manager if none was set, and its language is then
// "pt".
QString tamanhoLegivel(qint64 bytes) { return tamanhoLegivel(bytes, ConteudoBaixavel::instancia().lingua()); }

QString tempoLegivel(qint64 segundos, const QString& lingua) {
  const bool ja = lingua == QLatin1String("ja");
  if (segundos < 60) return QString::number(segundos) + (ja ? QStringLiteral("秒") : QStringLiteral(" s"));
  // Minutes are the largest unit, so 7200 s reads "120 min". 125 s gives "2 min 5 s" or "2分5秒",
  // and a remainder of zero is left out.
  const qint64 m = segundos / 60;
  const qint64 r = segundos % 60;
  if (ja) return QString::number(m) + QStringLiteral("分") + (r == 0 ? QString() : QString::number(r) + QStringLiteral("秒"));
  return QString::number(m) + QStringLiteral(" min") + (r == 0 ? QString() : u' ' + QString::number(r) + QStringLiteral(" s"));
}

QString tempoLegivel(qint64 segundos) { return tempoLegivel(segundos, ConteudoBaixavel::instancia().lingua()); }

QString tPacote(const QString& pt, const QString& en, const QString& ja) {
  // Read on each call, so a language change affects texts requested afterwards but not strings
  // already returned.
  const QString l = ConteudoBaixavel::instancia().lingua();
  if (l == QLatin1String("ja")) return ja;
  if (l == QLatin1String("en")) return en;
  return pt;
}
