// The desktop self-updater: one instance for the run (`Atualizador::i()`).
//
// `verificar` fetches the update manifest the game server publishes, and when it offers a build
// newer than the installed one downloads its installer into
// "<application support>/atualizacoes/vorane-<versionCode>.exe" (through a ".parcial" file) and
// verifies it by size and SHA-256. The chain of trust: the manifest only from the configured
// address on the game server's host, redirects never followed, the installer only over https on
// the same host, its size and digest checked after the download and again right before it is
// started. A file that fails a check is never started; the state then is `erro`.
//
// The body streams to disk (the reply's buffer is bounded) and the digest is computed on a
// worker thread, so the UI thread never stalls and the installer is never held in memory.
// Listeners (`mudou`) are told of every change of `etapa` and, at most every 100 ms, of the
// download's progress. The updater shows nothing itself: the update banner and panel read it.
//
// The published update is the Windows installer: when the manifest names another platform than
// the running one, the check ends where it began (no offer, no download), so the Linux build never
// updates itself.
#pragma once

#include "src/servicos/relogio.hpp"

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

enum class EtapaUpdate { inicial, conferindo, baixando, conferindoArquivo, pronto, atualizado, erro };

// The state's name as the banner's dismissal key uses it ("inicial", "pronto", ...).
QString nomeDaEtapa(EtapaUpdate etapa);

class Atualizador final : public QObject {
  Q_OBJECT

public:
  static constexpr std::chrono::seconds intervaloPadrao{1800};

  // What the updater takes from the machine; tests replace it (`configurar`).
  struct Ambiente {
    const Relogio* relogio = &Relogio::sistema();
    // The installed build's version text (the app's version by default).
    std::function<QString()> versaoInstalada;
    // The application support folder (the app data location by default).
    std::function<QString()> pastaSuporte;
    // Starts a verified installer; false when the system refused. By default: on Windows, checks
    // the installer's code signature and then asks the URL launcher to open it; elsewhere false.
    std::function<QCoro::Task<bool>(QString caminho)> iniciarInstalador;
    // The running platform as a manifest names it (empty: this build's, `plataformaDoPrograma`).
    QString plataforma;
  };

  // "windows", "linux", "macos" or "outra": the platform this build runs on.
  static QString plataformaDoPrograma();

  static Atualizador& i();

  // Replaces the environment and forgets the state of earlier runs (start-up and tests). Not
  // while a check runs.
  void configurar(Ambiente ambiente);

  EtapaUpdate etapa() const { return _etapa; }
  const std::optional<QString>& arquivo() const { return _arquivo; }
  const std::optional<QString>& versao() const { return _versao; }
  const std::optional<QString>& sha256() const { return _sha256; }
  const std::map<QString, QString>& notas() const { return _notas; }
  qint64 recebidos() const { return _recebidos; }
  qint64 tamanho() const { return _tamanho; }
  // When the last check started (ms since the epoch on the updater's clock).
  std::optional<qint64> ultimaVerificacao() const { return _ultimaVerificacao; }

  bool ocupado() const;
  // Share of the download done, 0..1; none while the size is unknown.
  std::optional<double> progresso() const;

  // One check and, for a newer build, its download and verification. Does nothing while busy.
  QCoro::Task<> verificar();
  // Checks unless the state is `pronto` or the last check started less than `intervalo` ago.
  QCoro::Task<> conferirSeVelho(std::chrono::seconds intervalo = intervaloPadrao);
  // Starts the verified installer after checking its size and digest again; false (and `erro`
  // when the file is gone or changed) otherwise.
  QCoro::Task<bool> instalar();
  // Opens the folder of the verified installer; false without one.
  QCoro::Task<bool> abrirPasta();

  // How often the root asked (checks and stale checks) and the last interval it gave.
  int verificacoes() const { return _verificacoes; }
  int conferencias() const { return _conferencias; }
  std::chrono::seconds ultimoIntervalo() const { return _ultimoIntervalo; }

  // The installed build number: the version as a decimal integer, else the part after its last
  // ".", else 0.
  static qint64 numeroDoBuild(const QString& versao);
  // The folder of the installers below the application support folder.
  QString pastaAtualizacoes() const;
  // Reads and checks a manifest body as a check does: none when it is accepted, else why it was
  // refused (for the fuzz target and tests).
  static std::optional<QString> _conferirManifesto(const QByteArray& corpo);

signals:
  void mudou();

private:
  Atualizador();
  QCoro::Task<> _executar();
  void _definirEtapa(EtapaUpdate etapa);

  Ambiente _ambiente;
  QNetworkAccessManager _rede;
  EtapaUpdate _etapa = EtapaUpdate::inicial;
  std::optional<QString> _arquivo;
  std::optional<QString> _versao;
  std::optional<QString> _sha256;
  std::map<QString, QString> _notas;
  qint64 _recebidos = 0;
  qint64 _tamanho = 0;
  std::optional<qint64> _ultimaVerificacao;
  qint64 _tamanhoVerificado = -1;  // size of the verified installer, checked again before it starts
  quint64 _geracao = 0;            // bumped by `configurar`: a run of an earlier environment stops
  int _verificacoes = 0;
  int _conferencias = 0;
  std::chrono::seconds _ultimoIntervalo{0};
};
