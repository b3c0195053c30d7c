// The content manager: the art and data files that do not ship inside the app arrive as
// downloadable content, listed by a signed manifest and stored once per SHA-256 (a "blob") under
// the application support directory's folder "conteudo".
//
// `ConteudoBaixavel` keeps the phase of that content, checks the manifest, runs the download
// (a server-side queue session, parallel workers with ranged resume, a SHA-256 check of every
// blob) and verifies and repairs the files on disk. It is a change notifier: screens listen to
// `mudou` and read the phase, sizes and progress. Failures never reach the screens: they become
// phases (`embutido`, `semRede`, `pausado`) and scheduled retries.
//
// Everything runs on the UI thread; the only work elsewhere is the hashing of files during a
// verification (QtConcurrent, on a list of names, touching no state of the manager).
#pragma once

#include "base.hpp"
#include "src/pacotes/cliente_http.hpp"
#include "src/pacotes/erros.hpp"
#include "src/pacotes/manifesto.hpp"
#include "src/servicos/relogio.hpp"

#include <QByteArray>
#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

enum class FaseDoConteudo {
  iniciando,       // constructed, not started yet
  embutido,        // no verified manifest: only the packaged assets are used
  procurando,      // the manifest is being checked
  aguardandoWifi,  // content missing, mobile data only, no consent
  naFila,          // the server keeps the download waiting in its queue
  baixando,        // blobs are being downloaded
  pausado,         // downloading was stopped by a pause
  conferindo,      // the blobs on disk are being verified
  pendente,        // content missing and no download runs
  pronto,          // every file of the current manifest is on disk
  semRede,         // the server did not answer; a retry is scheduled
};

// The result of a verification of the blobs on disk.
struct RelatorioDeArquivos {
  int ok = 0;          // blobs whose SHA-256 was right
  QStringList ruins;   // blobs found bad (now deleted)
  int faltantes = 0;   // blobs of the manifest not on disk
  int comProblema() const { return faltantes + static_cast<int>(ruins.size()); }
};

// The named arguments of `ConteudoBaixavel::baixar`.
struct OpcoesDeDownload {
  bool aceitarDadosMoveis = false;  // consent to mobile data for this run of the app
  bool automatico = false;          // started by the manager itself: does nothing while paused
};

// What the content manager needs of the platform; each empty member takes its default.
struct PlataformaDoConteudo {
  std::function<QCoro::Task<bool>()> consultarDadosMoveis;  // on mobile data only? (default: no)
  std::function<QCoro::Task<QString>()> pastaDeSuporte;      // default: the app data folder
  QString raizEmbutida;  // root of the packaged files (empty: the app's, `tema::raizAssets`)
};

class ConteudoBaixavel : public QObject {
  Q_OBJECT

public:
  using OpcoesBaixar = OpcoesDeDownload;
  using Plataforma = PlataformaDoConteudo;

  // The answer of one request of the content API.
  struct Resposta {
    int status = 0;
    QString corpo;
    QHash<QByteArray, QByteArray> cabecalhos;  // lower-case names; repeated values joined by ","
  };

  explicit ConteudoBaixavel(const Relogio& relogio = Relogio::sistema(), QObject* pai = nullptr);
  ~ConteudoBaixavel() override;

  // The shared manager: a plain, unstarted one until the package wiring stores its own (which
  // must then live for the rest of the run).
  static ConteudoBaixavel& instancia();
  static void definirInstancia(ConteudoBaixavel* conteudo);

  // State read by the screens.
  FaseDoConteudo fase() const { return _fase; }
  const std::shared_ptr<const ManifestoDePacotes>& atual() const { return _atual; }
  // The last manifest whose mandatory files were all on disk; its files keep being served while
  // a newer manifest downloads.
  const std::shared_ptr<const ManifestoDePacotes>& anterior() const { return _anterior; }
  bool dadosMoveisPermitidos() const { return _dadosMoveisPermitidos; }
  qint64 bytesTotal() const { return _bytesTotal; }
  qint64 bytesFeitos() const { return _bytesFeitos; }
  int blobsTotal() const { return _blobsTotal; }
  int blobsFeitos() const { return _blobsFeitos; }
  std::optional<qint64> lugarNaFila() const { return _lugarNaFila; }
  std::optional<qint64> esperaNaFila() const { return _esperaNaFila; }
  double velocidade() const { return _velocidade; }  // bytes per second, smoothed
  // Some operation of the manager is still running (a check, a download run, a verification, the
  // end of a queue session).
  bool ocupado() const { return _emCurso > 0; }
  // The clock of the manager's timers (the screens over it time their own waits on it too).
  const Relogio& relogio() const { return _relogio; }

  // Run on every change of the downloaded content (the wiring drops its caches here).
  std::function<void()> aoMudar;

  // Starts the manager: reads the packaged lists, the content folder, the stored manifests and
  // preferences, and computes the phase. Makes no request. An empty factory makes plain clients.
  QCoro::Task<> iniciar(QString base, FabricaDeCliente criarCliente, std::function<QString()> lingua,
                        std::function<QString()> versaoApp, Plataforma plataforma = {});

  // Checks the manifest and, when something is missing and `baixarSePuder`, downloads it.
  virtual QCoro::Task<> procurar(bool baixarSePuder = true);
  // Downloads what is missing; completes when the run ends.
  virtual QCoro::Task<> baixar(OpcoesBaixar opcoes = {});
  virtual void pausar();
  // Clears the pause and downloads (accepting mobile data when the phase asked for it).
  virtual QCoro::Task<> retomar();
  QCoro::Task<> definirDadosMoveis(bool permitir);

  // Verifies every blob of the current manifest on disk; bad ones are deleted.
  QCoro::Task<RelatorioDeArquivos> verificarArquivos();
  // A manifest check, then a download that accepts mobile data.
  QCoro::Task<> reparar();
  // Deletes every blob and downloads everything again.
  QCoro::Task<> limparEBaixarTudo();

  // A file of a mandatory package is missing.
  bool precisaBaixar() const;
  // Bytes of what is missing (mandatory and optional packages).
  qint64 tamanhoQueFalta() const;
  // `bytesTotal` - `bytesFeitos`, from 0 to 2^53.
  qint64 faltamBytes() const;
  // Time left at the current speed; none at 1024 bytes per second and below.
  std::optional<qint64> segundosRestantes() const;
  double progresso() const;
  // Bytes of the files directly inside the folder "blobs", partial files included.
  qint64 espacoOcupado() const;

  // Lookups of asset paths ("assets/..."), all immediate.
  // The SHA-256 of the downloaded blob that serves the path: the current manifest first, then the
  // previous one, so an older blob keeps serving while a newer version downloads.
  std::optional<QString> _shaDe(const QString& caminho) const;
  bool baixado(const QString& caminho) const { return _shaDe(caminho).has_value(); }
  bool embutido(const QString& caminho) const { return _embutidos.contains(caminho); }
  bool disponivel(const QString& caminho) const { return baixado(caminho) || embutido(caminho); }
  // The path belongs to the downloadable content (packaged remote list or a manifest).
  bool ehDoPacote(const QString& caminho) const;
  bool faltando(const QString& caminho) const { return ehDoPacote(caminho) && !disponivel(caminho); }

  // The bytes of the downloaded blob of the path, or none. A blob of the wrong size is deleted; a
  // blob served is verified by SHA-256 some seconds later.
  QCoro::Task<std::optional<QByteArray>> lerBaixado(QString caminho);
  // A one-pixel picture for a remote image that is not there yet (and a download scheduled);
  // none for anything else.
  std::optional<QByteArray> substituto(const QString& caminho);
  // A file of the content is missing: downloads automatically 2 s later, unless a run is busy.
  void faltouArquivo();
  // The one-pixel PNG given for missing remote images.
  static const QByteArray& pngVazio();

  // The language of the package texts.
  QString lingua() const { return _lingua ? _lingua() : QStringLiteral("pt"); }
  void definirLingua(std::function<QString()> lingua) { _lingua = std::move(lingua); }

  // The hashing of a verification, run off the UI thread: `lista` is the folder followed by the
  // names. Gives the names whose file cannot be read or does not hash to its name, in order.
  static QStringList _ruinsEmLista(QStringList lista);
  static QStringList _ruinsEm(const QString& pasta, const QStringList& nomes);

signals:
  void mudou();

protected:
  // Clears the stop request and the pause latch.
  virtual void _liberarPausa();

  void _definir(FaseDoConteudo fase);
  void _mudouConteudo();
  void _tentarDeNovoEm(std::chrono::milliseconds espera);
  // One request of the content API: the version header, a 12 s connection limit, 20 s for the
  // answer to start and 30 s for its body; the client is closed by force in every case.
  QCoro::Task<Resposta> _pedir(QByteArray metodo, QString caminho, ClienteHttp::Cabecalhos cabecalhos = {},
                               std::optional<Json> corpo = std::nullopt);
  // The blobs of `atual` not on disk, SHA-256 -> size, in manifest order.
  std::vector<std::pair<QString, qint64>> _faltam() const;
  QString _blobs() const;
  Json _lerPrefs() const;
  // Overwrites one value of "prefs.json" (null is stored as null); only after the start.
  void _gravarPref(const char* chave, Json valor);
  // Replaces a file of the content folder whole (temporary file, then rename); a failure keeps
  // the old file and is not reported.
  void _gravar(const QString& nome, const QString& texto);
  std::shared_ptr<const ManifestoDePacotes> _lerManifesto(const QString& nome);

  QCoro::Task<> _procurar(bool baixarSePuder);
  QCoro::Task<> _laco();
  QCoro::Task<> _baixarUm(QString sha, qint64 tamanho, QString endereco);
  void _concluir();
  void _medirVelocidade();
  QCoro::Task<> _conferirSozinho();
  void _arquivoRuim(const QString& sha);
  void _agendarConferenciaDosLidos();
  QCoro::Task<> _conferirLidos();
  QCoro::Task<QStringList> _hashesRuins(QStringList lista);
  QCoro::Task<> _encerrarSessao(QString bilhete);
  QCoro::Task<> _esperar(std::chrono::milliseconds d) const;

  const Relogio& _relogio;

  FaseDoConteudo _fase = FaseDoConteudo::iniciando;
  std::shared_ptr<const ManifestoDePacotes> _atual;
  std::shared_ptr<const ManifestoDePacotes> _anterior;
  bool _dadosMoveisPermitidos = false;
  qint64 _bytesTotal = 0;
  qint64 _bytesFeitos = 0;
  int _blobsTotal = 0;
  int _blobsFeitos = 0;
  std::optional<qint64> _lugarNaFila;
  std::optional<qint64> _esperaNaFila;
  double _velocidade = 0;

  // Configuration set by `iniciar`.
  QString _base;
  QByteArray _chavePublica;
  QByteArray _cabecalhoVersao = "x-app-version";
  std::function<QString()> _versaoApp;
  std::function<QString()> _lingua;
  std::function<QCoro::Task<bool>()> _consultarDadosMoveis;
  FabricaDeCliente _criarCliente;
  std::function<QCoro::Task<QString>()> _pastaDeSuporte;

  // Working state.
  std::optional<QString> _pasta;
  QSet<QString> _presentes;
  QSet<QString> _embutidos;
  // The packaged list of remote files: asset path -> (SHA-256, size).
  struct Remoto {
    QString sha256;
    qint64 tamanho = 0;
  };
  std::vector<std::pair<QString, Remoto>> _remotos;
  std::optional<QString> _etag;
  bool _movelNestaSessao = false;
  bool _parar = false;
  bool _pausado = false;
  bool _baixando = false;
  bool _procurandoAgora = false;
  std::optional<QString> _bilhete;
  QTimer _retentativa;
  QSet<QString> _conferidos;  // blobs verified in this run
  QSet<QString> _lidos;       // blobs served and not verified yet
  QTimer _timerLidos;
  QTimer _timerRebaixar;
  qint64 _bytesJanela = 0;
  QTimer _timerVelocidade;
  qint64 _ultimoAviso = 946684800000;  // 1 January 2000, in ms since the epoch
  int _emCurso = 0;

private:
  // Raised inside a run.
  struct Pausado {};  // a stop was asked
  struct SessaoVencida : ErroDePacotes {  // the blob server answered 403, 409 or 410
    SessaoVencida() : ErroDePacotes(QStringLiteral("sessão vencida")) {}
  };
  struct Ocupado : ErroDePacotes {  // the blob server answered 429
    Ocupado() : ErroDePacotes(QStringLiteral("servidor ocupado")) {}
  };
  struct HashErrado : ErroDePacotes {  // a downloaded blob does not hash to its name
    HashErrado() : ErroDePacotes(QStringLiteral("hash errado")) {}
  };

  // One cycle of a run, shared by its workers.
  struct Ciclo;
  QCoro::Task<> _trabalhador(std::shared_ptr<Ciclo> ciclo);
  // Counts a running operation for `ocupado`.
  struct EmCurso {
    explicit EmCurso(ConteudoBaixavel& c) : conteudo(c) { ++conteudo._emCurso; }
    ~EmCurso() { --conteudo._emCurso; }
    EmCurso(const EmCurso&) = delete;
    EmCurso& operator=(const EmCurso&) = delete;
    ConteudoBaixavel& conteudo;
  };

  QNetworkAccessManager _rede;  // under the plain clients of the default factory
};

// Readable forms in the manager's language ("pt" decimal comma; "ja" units 秒/分).
QString tamanhoLegivel(qint64 bytes);
QString tamanhoLegivel(qint64 bytes, const QString& lingua);
QString tempoLegivel(qint64 segundos);
QString tempoLegivel(qint64 segundos, const QString& lingua);
// The text of the language: Japanese for "ja", English for "en", else Portuguese.
QString tPacote(const QString& pt, const QString& en, const QString& ja);
