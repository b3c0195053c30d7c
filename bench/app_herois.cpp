// The hero list's first paint at 1280x720: the body built inside the shown window from a document
// listing all 50 heroes, laid out and painted once (the window's one frame), with the drawn
// placeholders (no art) and with every portrait present; each cold (nothing drawn or decoded
// before) and warm (the list opened before). Prints
// "pico_memoria_kb=<n>" (the process's peak resident size); the budget is 50 ms for the
// placeholder case.
#include "src/api.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/servicos/cofre.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/telas/colecao/herois/herois.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/tema.hpp"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void aplicacao() {
  static int argc = 1;
  static char nome[] = "bench_app_herois";
  static char* argv[] = {nome, nullptr};
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* a = new QApplication(argc, argv);
    tema::registrarFontes();
    return a;
  }();
  (void)app;
}

Json documento() {
  Json l = Json::array();
  int i = 0;
  for (const HeroiDef& h : herois::tabelaHerois) {
    Json e = {{"id", std::string(h.id)}, {"possui", i % 3 == 0}, {"rotacao", i % 7 == 0}};
    if (i % 3 != 0) e["preco"] = {{"lumens", 4800}, {"prismas", 399}};
    else e["maestria"] = {{"nivel", i % 5}, {"pontos", i * 37}};
    l.push_back(e);
    ++i;
  }
  return {{"herois", l}};
}

long picoKb() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& linha : f.readAll().split('\n'))
    if (linha.startsWith("VmHWM:")) return linha.mid(6).trimmed().split(' ').value(0).toLong();
  return -1;
}

struct Lista {
  PreferenciasMemoria prefs;
  CofreMemoria cofre;
  Api api{prefs, cofre};
  std::unique_ptr<Jogo> jogo;
  // The program's window, shown once: the list opens inside it, so each opening paints into the
  // window's existing backing store as it does in the program.
  QWidget janela;
  Lista() {
    api.base = QStringLiteral("http://127.0.0.1:9/");
    jogo = std::make_unique<Jogo>(nullptr, api, prefs);
    jogo->lingua = QStringLiteral("pt");
    janela.setAttribute(Qt::WA_DontShowOnScreen);
    janela.resize(1280, 720);
    janela.show();
    QCoreApplication::processEvents();
  }
  // Builds the body inside the window at 1280x720, lets it lay out and paints the window once,
  // as the first frame the player sees. Returns how many cards that frame needed made.
  int primeiraPintura(const Json& doc) {
    TelaHerois tela(*jogo);
    std::unique_ptr<QWidget> corpo(tela._construir(doc));
    corpo->setParent(&janela);
    corpo->setGeometry(0, 0, 1280, 720);
    corpo->show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    janela.repaint();
    int cartoes = 0;
    if (const auto* grade = corpo->findChild<QWidget*>(QStringLiteral("grade-herois")))
      cartoes = static_cast<int>(grade->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size());
    return cartoes;
  }
};

// Placeholders, warm: the shared placeholder drawings are kept from an earlier opening of the
// list (one untimed paint before), as when the player comes back to it.
void BM_PrimeiraPinturaReservas(benchmark::State& estado) {
  aplicacao();
  Arte::baixado = [](const QString&) { return false; };
  Lista l;
  const Json doc = documento();
  l.primeiraPintura(doc);
  int cartoes = 0;
  for (auto _ : estado) cartoes = l.primeiraPintura(doc);
  estado.counters["cartoes"] = cartoes;
  std::printf("pico_memoria_kb=%ld\n", picoKb());
}
BENCHMARK(BM_PrimeiraPinturaReservas)->Unit(benchmark::kMillisecond);

// Placeholders, cold: every placeholder look is drawn for the first time.
void BM_PrimeiraPinturaReservasFria(benchmark::State& estado) {
  aplicacao();
  Arte::baixado = [](const QString&) { return false; };
  Lista l;
  const Json doc = documento();
  for (auto _ : estado) {
    estado.PauseTiming();
    QPixmapCache::clear();
    estado.ResumeTiming();
    l.primeiraPintura(doc);
  }
  std::printf("pico_memoria_kb=%ld\n", picoKb());
}
BENCHMARK(BM_PrimeiraPinturaReservasFria)->Unit(benchmark::kMillisecond);

// Every portrait exists: one 600x800 picture, the same bytes behind every hero's path.
QByteArray retratoPng() {
  QImage arte(600, 800, QImage::Format_RGB32);
  {
    QPainter p(&arte);
    QLinearGradient g(0, 0, 600, 800);
    g.setColorAt(0, QColor(40, 90, 160));
    g.setColorAt(1, QColor(200, 120, 60));
    p.fillRect(arte.rect(), g);
  }
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  arte.save(&buf, "PNG");
  return png;
}

// Portraits; cold: each portrait decoded for its card (the decoded images are dropped before
// every paint); warm: the decoded images are kept from an earlier opening of the list.
void pinturaRetratos(benchmark::State& estado, bool quente) {
  aplicacao();
  const QByteArray png = retratoPng();
  const auto lerAntes = ImagemArte::lerAsset;
  Arte::baixado = [](const QString& c) { return c.endsWith(QLatin1String("retrato.webp")); };
  ImagemArte::lerAsset = [png](QString) -> QCoro::Task<QByteArray> { co_return png; };
  Lista l;
  const Json doc = documento();
  ImagemArte::esquecerImagens();
  if (quente) l.primeiraPintura(doc);
  for (auto _ : estado) {
    if (!quente) ImagemArte::esquecerImagens();
    l.primeiraPintura(doc);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  ImagemArte::esquecerImagens();
  ImagemArte::lerAsset = lerAntes;
  Arte::baixado = [](const QString&) { return false; };
  std::printf("pico_memoria_kb=%ld\n", picoKb());
}

void BM_PrimeiraPinturaRetratos(benchmark::State& estado) { pinturaRetratos(estado, false); }
BENCHMARK(BM_PrimeiraPinturaRetratos)->Unit(benchmark::kMillisecond);

void BM_PrimeiraPinturaRetratosQuente(benchmark::State& estado) { pinturaRetratos(estado, true); }
BENCHMARK(BM_PrimeiraPinturaRetratosQuente)->Unit(benchmark::kMillisecond);

}  // namespace
