// The desktop updater downloading and verifying a generated 300 MB installer from a loopback
// server (on a thread of its own, so it does not load the UI thread being measured).
//
// It prints, per run, the throughput ("MB_por_s", 10^6 bytes), the growth of the peak resident
// memory over the run ("pico_rss_MB") and the longest gap between the ticks of a 1 ms timer on
// the UI thread ("maior_parada_ms"). Budgets (read, not asserted): memory growth under 16 MB and
// no stall over 16 ms.
#include "base.hpp"
#include "src/config.hpp"
#include "src/pacotes/sha256.hpp"
#include "src/servicos/atualizador.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr qint64 tamanhoDoInstalador = 300'000'000;
constexpr qint64 bloco = 1 << 20;

QByteArray blocoPadrao() {
  QByteArray b(bloco, Qt::Uninitialized);
  quint32 x = 2463534242u;
  for (char& c : b) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return b;
}

// The installer is the pattern block repeated, cut at the size.
QByteArray digestoDoInstalador(const QByteArray& padrao) {
  sha256::Resumo r;
  for (qint64 feito = 0; feito < tamanhoDoInstalador; feito += bloco) r.adicionar(QByteArrayView(padrao).first(std::min(bloco, tamanhoDoInstalador - feito)));
  return r.hex();
}

// A minimal HTTP/1.1 server: "/manifesto.json" answers `manifesto`, anything else streams the
// installer as the socket drains.
class Servidor final : public QObject {
public:
  Servidor(QByteArray padrao) : _padrao(std::move(padrao)) {}
  QByteArray manifesto;

  quint16 escutar() {
    connect(&_tcp, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = _tcp.nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, this, [this, s] { _pedido(s); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
    _tcp.listen(QHostAddress::LocalHost, 0);
    return _tcp.serverPort();
  }

private:
  void _pedido(QTcpSocket* s) {
    const QByteArray entrada = s->readAll();
    if (!entrada.contains("\r\n\r\n")) return;
    if (entrada.startsWith("GET /manifesto.json")) {
      s->write("HTTP/1.1 200 OK\r\ncontent-type: application/json\r\ncontent-length: " + QByteArray::number(manifesto.size()) +
               "\r\n\r\n" + manifesto);
      return;
    }
    s->write("HTTP/1.1 200 OK\r\ncontent-type: application/octet-stream\r\ncontent-length: " +
             QByteArray::number(tamanhoDoInstalador) + "\r\n\r\n");
    auto enviado = std::make_shared<qint64>(0);
    const auto mais = [this, s, enviado] {
      while (*enviado < tamanhoDoInstalador && s->bytesToWrite() < 4 * bloco) {
        const qint64 n = std::min(bloco, tamanhoDoInstalador - *enviado);
        s->write(_padrao.constData(), n);
        *enviado += n;
      }
    };
    connect(s, &QTcpSocket::bytesWritten, s, mais);
    mais();
  }

  QTcpServer _tcp{this};  // a child: moves to the server thread with its owner
  QByteArray _padrao;
};

qint64 kbDe(const char* campo) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& linha : f.readAll().split('\n'))
    if (linha.startsWith(campo)) return linha.mid(static_cast<qsizetype>(qstrlen(campo))).trimmed().split(' ').front().toLongLong();
  return 0;
}

void BM_BaixarEConferir(benchmark::State& estado) {
  int argc = 1;
  static char nome[] = "bench_app_atualizador";
  static char* argv[] = {nome, nullptr};
  static QCoreApplication app(argc, argv);

  const QByteArray padrao = blocoPadrao();
  const QByteArray digesto = digestoDoInstalador(padrao);
  QThread linha;
  auto* servidor = new Servidor(padrao);
  servidor->moveToThread(&linha);
  linha.start();
  quint16 porta = 0;
  QMetaObject::invokeMethod(servidor, [&] { porta = servidor->escutar(); }, Qt::BlockingQueuedConnection);
  const QString origem = QStringLiteral("http://127.0.0.1:") + QString::number(porta);
  QMetaObject::invokeMethod(
      servidor,
      [&] {
        servidor->manifesto = QByteArray::fromStdString(Json{{"versionCode", 2},
                                                             {"url", (origem + QStringLiteral("/vorane-setup.exe")).toStdString()},
                                                             {"sha256", digesto.toStdString()},
                                                             {"plataforma", "windows"}}
                                                            .dump());
      },
      Qt::BlockingQueuedConnection);
  Config::sobrescrever(Config::Chave::servidor, origem);
  Config::sobrescrever(Config::Chave::manifesto, origem + QStringLiteral("/manifesto.json"));

  double maiorParada = 0;
  double picoMb = 0;
  for (auto _ : estado) {
    QTemporaryDir suporte;
    Atualizador& a = Atualizador::i();
    a.configurar({.versaoInstalada = [] { return QStringLiteral("1"); }, .pastaSuporte = [&] { return suporte.path(); }, .plataforma = QStringLiteral("windows")});
    // Resets the peak resident size, so VmHWM afterwards is the peak of this run.
    if (QFile zerar(QStringLiteral("/proc/self/clear_refs")); zerar.open(QIODevice::WriteOnly)) zerar.write("5");
    const qint64 rssAntes = kbDe("VmRSS:");

    QElapsedTimer relogio;
    relogio.start();
    qint64 ultimo = relogio.nsecsElapsed();
    double parada = 0;
    QTimer pulso;
    pulso.setTimerType(Qt::PreciseTimer);
    QObject::connect(&pulso, &QTimer::timeout, [&] {
      const qint64 agora = relogio.nsecsElapsed();
      parada = std::max(parada, (agora - ultimo) / 1e6);
      ultimo = agora;
    });
    pulso.start(1);

    QEventLoop laco;
    bool fim = false;
    [](Atualizador& at, QEventLoop& l, bool& f) -> QCoro::Task<> {
      co_await at.verificar();
      f = true;
      l.quit();
    }(a, laco, fim);
    if (!fim) laco.exec();
    pulso.stop();
    if (a.etapa() != EtapaUpdate::pronto) {
      estado.SkipWithError("o instalador não ficou pronto");
      break;
    }
    maiorParada = std::max(maiorParada, parada);
    picoMb = std::max(picoMb, std::max<qint64>(kbDe("VmHWM:") - rssAntes, 0) / 1024.0);
    a.configurar({});
  }
  estado.SetBytesProcessed(estado.iterations() * tamanhoDoInstalador);
  estado.counters["MB_por_s"] =
      benchmark::Counter(static_cast<double>(estado.iterations() * tamanhoDoInstalador) / 1e6, benchmark::Counter::kIsRate);
  estado.counters["pico_rss_MB"] = picoMb;
  estado.counters["maior_parada_ms"] = maiorParada;

  QMetaObject::invokeMethod(servidor, [servidor] { delete servidor; }, Qt::BlockingQueuedConnection);
  linha.quit();
  linha.wait();
  Config::limparSobrescritas();
}

}  // namespace

BENCHMARK(BM_BaixarEConferir)->Unit(benchmark::kMillisecond)->Iterations(1);
