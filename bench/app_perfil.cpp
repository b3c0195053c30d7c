// The profile's match history with 200 rows at 1280x720: the first paint of the list (rows built,
// laid out and painted once) with every hero portrait present, from a cold picture cache (each
// portrait decoded again) and from a warm one; and one frame of scrolling (the list moved by 35
// and its viewport painted). The budget of a screen's first frame is 50 ms.
#include "src/api.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/servicos/cofre.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/telas/social/perfil/perfil.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/tema.hpp"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace {

void aplicacao() {
  static int argc = 1;
  static char nome[] = "bench_app_perfil";
  static char* argv[] = {nome, nullptr};
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* a = new QApplication(argc, argv);
    tema::registrarFontes();
    return a;
  }();
  (void)app;
}

std::vector<Json> partidas() {
  static const char* herois[] = {"aegis", "vex", "lyra", "brakk", "nyx"};
  std::vector<Json> r;
  for (int i = 0; i < 200; ++i)
    r.push_back({{"id", "p" + std::to_string(i)}, {"vitoria", i % 2 == 0}, {"mvp", i % 7 == 0}, {"heroi", herois[i % 5]},
                 {"modo", "classica"}, {"k", i % 13}, {"d", i % 5}, {"a", i % 17}, {"ouro", 8000 + i * 11},
                 {"itens", {"passos_eter", "lamina_fendida", "gume_carmesim", "x"}}, {"em", "2026-03-05T14:07:00Z"},
                 {"duracao_s", 900 + i}, {"honras", i % 3}});
  return r;
}

struct Historico {
  PreferenciasMemoria prefs;
  CofreMemoria cofre;
  Api api{prefs, cofre};
  std::unique_ptr<Jogo> jogo;
  std::unique_ptr<QScrollArea> area;
  Historico() {
    api.base = QStringLiteral("http://127.0.0.1:9/");
    jogo = std::make_unique<Jogo>(nullptr, api, prefs);
    jogo->lingua = QStringLiteral("pt");
  }
  // The list of the history tab: one row per match, 5 apart, in a scroll area.
  void construir(const std::vector<Json>& lista) {
    auto* coluna = new QWidget;
    auto* l = new QVBoxLayout(coluna);
    l->setContentsMargins(0, 0, 6, 0);
    l->setSpacing(5);
    for (const Json& p : lista) l->addWidget(new perfil::LinhaHistorico(*jogo, p, jogo->lingua));
    l->addStretch(1);
    area = std::make_unique<QScrollArea>();
    area->setWidgetResizable(true);
    area->setWidget(coluna);
    area->resize(1280, 720);
    area->setAttribute(Qt::WA_DontShowOnScreen);
    area->show();
    QCoreApplication::processEvents();
  }
  void pintar() {
    QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    area->render(&img);
    benchmark::DoNotOptimize(img.constBits());
  }
};

// Every portrait exists: one 600x800 picture.
void comRetratos() {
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
  Arte::baixado = [](const QString& c) { return c.endsWith(QLatin1String("retrato.webp")); };
  ImagemArte::lerAsset = [png](QString) -> QCoro::Task<QByteArray> { co_return png; };
}

void primeiraPintura(benchmark::State& estado, bool frio) {
  aplicacao();
  const auto lerAntes = ImagemArte::lerAsset;
  comRetratos();
  const std::vector<Json> lista = partidas();
  Historico h;
  h.construir(lista);  // the warm case starts with every portrait decoded
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  for (auto _ : estado) {
    if (frio) ImagemArte::esquecerImagens();
    h.construir(lista);
    h.pintar();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  ImagemArte::lerAsset = lerAntes;
  Arte::baixado = [](const QString&) { return false; };
}

void BM_HistoricoPrimeiraPinturaFrio(benchmark::State& estado) { primeiraPintura(estado, true); }
BENCHMARK(BM_HistoricoPrimeiraPinturaFrio)->Unit(benchmark::kMillisecond);

void BM_HistoricoPrimeiraPinturaQuente(benchmark::State& estado) { primeiraPintura(estado, false); }
BENCHMARK(BM_HistoricoPrimeiraPinturaQuente)->Unit(benchmark::kMillisecond);

void BM_HistoricoQuadroDeRolagem(benchmark::State& estado) {
  aplicacao();
  const auto lerAntes = ImagemArte::lerAsset;
  comRetratos();
  Historico h;
  h.construir(partidas());
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  QScrollBar* barra = h.area->verticalScrollBar();
  int passo = 35;
  for (auto _ : estado) {
    if (barra->value() + passo > barra->maximum() || barra->value() + passo < 0) passo = -passo;
    barra->setValue(barra->value() + passo);
    h.pintar();
  }
  ImagemArte::lerAsset = lerAntes;
  Arte::baixado = [](const QString&) { return false; };
}
BENCHMARK(BM_HistoricoQuadroDeRolagem)->Unit(benchmark::kMillisecond);

}  // namespace
