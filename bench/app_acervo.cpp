// Public profiles of many players at once: 1,000 portrait requests made within one 40 ms window
// through the collection session, against a game API on loopback that answers every batch with
// a frame for each player (the catalogue resolves in memory). Prints the requests sent
// ("pedidos=<n>", budget 20) and the time from the first request to the last result
// ("ms_ate_ultimo=<n>", budget 250 ms).
#include "src/api.hpp"
#include "src/servicos/acervo_perfil.hpp"
#include "src/servicos/cofre.hpp"
#include "src/servicos/preferencias.hpp"
#include "zorq_cosmeticos/src/cosmetico_catalogo.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int retratos = 1000;

// Answers POST .../acervo/perfis with a frame for every id of the body; keeps connections alive.
class ServidorPerfis final : public QObject {
public:
  ServidorPerfis() {
    // Port 0 lets the system pick a free port; base() reads it back, so the server must be
    // listening before base() is called.
    _servidor.listen(QHostAddress::LocalHost, 0);
    connect(&_servidor, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = _servidor.nextPendingConnection()) {
        // One buffer per connection, shared by the two handlers: TCP may split a request over
        // several reads, so bytes wait here until the request is whole. The disconnect handler
        // frees it.
        auto* entrada = new QByteArray;
        connect(s, &QTcpSocket::disconnected, s, [s, entrada] {
          delete entrada;
          s->deleteLater();
        });
        connect(s, &QTcpSocket::readyRead, s, [this, s, entrada] {
          entrada->append(s->readAll());
          // One read may bring several requests, so the loop answers each complete one and returns
          // at the first incomplete one, leaving its bytes for the next readyRead.
          for (;;) {
            const qsizetype fim = entrada->indexOf("\r\n\r\n");
            if (fim < 0) return;
            const QByteArray cabecalhos = entrada->left(fim).toLower();
            const qsizetype i = cabecalhos.indexOf("content-length:");
            // The headers were lowercased, so the name matches in any case; 15 is the length of
            // "content-length:". Without that header the body counts as empty.
            const qsizetype tamanho = i < 0 ? 0 : cabecalhos.mid(i + 15, cabecalhos.indexOf("\r\n", i) - i - 15).trimmed().toLongLong();
            // The 4 is the blank line that ends the headers: with 120 bytes of headers and a body
            // of 30, the request is whole at 154 bytes.
            if (entrada->size() < fim + 4 + tamanho) return;
            const QByteArray corpo = entrada->mid(fim + 4, tamanho);
            entrada->remove(0, fim + 4 + tamanho);
            ++pedidos;
            // With exceptions off, a malformed body gives a discarded value that fails
            // is_object(), and the reply then carries an empty "perfis".
            const Json pedido = Json::parse(corpo.cbegin(), corpo.cend(), nullptr, false);
            Json perfis = Json::object();
            if (pedido.is_object() && pedido.contains("ids") && pedido["ids"].is_array())
              for (const Json& id : pedido["ids"])
                if (id.is_string()) perfis[id.get<std::string>()] = {{"frame", {{"id", "moldura_" + id.get<std::string>()}}}};
            const QByteArray resposta = QByteArray::fromStdString(Json{{"perfis", perfis}}.dump());
            s->write("HTTP/1.1 200 OK\r\ncontent-type: application/json\r\ncontent-length: " + QByteArray::number(resposta.size()) +
                     "\r\n\r\n" + resposta);
          }
        });
      }
    });
  }
  QString base() const { return QStringLiteral("http://127.0.0.1:%1/vorane/api/v1").arg(_servidor.serverPort()); }
  int pedidos = 0;

private:
  QTcpServer _servidor;
};

// No method here awaits anything, so a lookup finishes within its call and adds no waiting to the
// measured time.
class CatalogoMemoria final : public CatalogoAcervo {
public:
  QCoro::Task<CosmeticoEdicao> edicao() override {
    CosmeticoEdicao e;
    e.versao = QStringLiteral("v1");
    co_return e;
  }
  QCoro::Task<CosmeticoEdicao> edicaoPorVersao(QString versao) override {
    CosmeticoEdicao e;
    e.versao = versao;
    co_return e;
  }
  QCoro::Task<std::optional<CosmeticoItem>> resolver(CosmeticoEdicao, QString id) override {
    CosmeticoItem item;
    item.id = id;
    item.tipo = CosmeticoTipo::moldura;
    co_return item;
  }
};

// Awaits the tasks one by one, though all are already running, so the total wait is that of the
// slowest. The references point to the caller's locals, which must outlive this coroutine.
QCoro::Task<> todos(std::vector<QCoro::Task<std::optional<PerfilAcervo>>>& tarefas, int& comPerfil, QEventLoop& laco) {
  for (auto& t : tarefas)
    if (co_await std::move(t)) ++comPerfil;
  laco.quit();
}

void retratosDeMuitos(benchmark::State& state) {
  static int argc = 1;
  static char nome[] = "bench_app_acervo";
  static char* argv[] = {nome, nullptr};
  static QCoreApplication app(argc, argv);

  // A new server, API and session per iteration: the request count starts at 0 and no profile held
  // by an earlier session can answer.
  for (auto _ : state) {
    ServidorPerfis servidor;
    PreferenciasMemoria preferencias;
    CofreMemoria cofre;
    Api api(preferencias, cofre);
    api.base = servidor.base();
    api.definirToken(QStringLiteral("tk"));
    PortaAcervoOrbel porta(acervo_orbel::pedidoSobreApi(api), std::make_unique<CatalogoMemoria>());
    SessaoAcervoVorane sessao(porta);
    sessao.vincular(QStringLiteral("eu"), api.geracaoSessao());

    QElapsedTimer relogio;
    relogio.start();
    std::vector<QCoro::Task<std::optional<PerfilAcervo>>> tarefas;
    tarefas.reserve(retratos);
    // QCoro tasks start when called, and no event loop runs between these calls, so the requests
    // pile up before the first reply can be read. The ids j0 to j999 are distinct, so none can be
    // merged as a duplicate.
    for (int i = 0; i < retratos; ++i) tarefas.push_back(sessao.perfil(QStringLiteral("j%1").arg(i)));
    int comPerfil = 0;
    QEventLoop laco;
    auto espera = todos(tarefas, comPerfil, laco);
    // If every profile had already arrived, quit() came before exec() and would be lost, so the
    // loop must not be entered.
    if (comPerfil < retratos) laco.exec();
    const double ms = relogio.nsecsElapsed() / 1e6;

    if (comPerfil != retratos) state.SkipWithError("retrato sem perfil");
    state.counters["pedidos"] = servidor.pedidos;
    state.counters["ms_ate_ultimo"] = ms;
    std::printf("pedidos=%d (limite 20) ms_ate_ultimo=%.1f (limite 250) perfis=%d\n", servidor.pedidos, ms, comPerfil);
  }
}

}  // namespace

BENCHMARK(retratosDeMuitos)->Iterations(3)->Unit(benchmark::kMillisecond);
