// The shop's tab bodies built and laid out at 1280 x 720 from a catalogue of 200 products and 40
// offers (budget: 50 ms per tab), and one paint of a 15-gem prism stack (budget: 1 ms). Prints
// "ms_por_aba=<n>" per tab and "ms_por_pilha=<n>".
#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/servicos/cofre.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/telas/loja/loja.hpp"
#include "src/telas/loja/vitrines.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/tema.hpp"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

void aplicacao() {
  static int argc = 1;
  static char nome[] = "bench_app_loja";
  static char* argv[] = {nome, nullptr};
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* a = new QApplication(argc, argv);
    tema::registrarFontes();
    animacoes::definirDesligadas(true);
    return a;
  }();
  (void)app;
}

std::vector<Json> produtos(const char* tipo) {
  std::vector<Json> r;
  for (int i = 0; i < 200; ++i)
    r.push_back({{"sku", "p" + std::to_string(i)}, {"tipo", tipo}, {"titulo", {{"en", "Product " + std::to_string(i)}}}, {"preco_ref_brl", 990 + i},
                 {"bonus_pct", i % 40}, {"selo", i % 5 == 0 ? Json("popular") : Json()}, {"limite_por_conta", 1 + i % 3},
                 {"conteudo", Json::array({{{"tipo", "prismas"}, {"qtd", 100 + i}}, {{"tipo", "lumens"}, {"qtd", 500}}})}});
  return r;
}

std::vector<Json> ofertas() {
  std::vector<Json> r;
  for (int i = 0; i < 40; ++i)
    r.push_back({{"instancia", i}, {"tipo", i % 4 == 0 ? "diaria" : "semanal"}, {"moeda", i % 2 ? "lumens" : "prismas"}, {"preco", i * 10},
                 {"valor", i * 15}, {"desconto", 20}, {"restante_s", 3600 * i}, {"destaque", i % 7 == 0}, {"titulo", {{"en", "Offer " + std::to_string(i)}}},
                 {"conteudo", Json::array({{{"tipo", "heroi"}, {"id", "vex"}}, {{"tipo", "skin"}, {"id", "vex_aurora"}}, {{"tipo", "lumens"}, {"qtd", 800}}})}});
  return r;
}

struct Ambiente {
  PreferenciasMemoria prefs;
  CofreMemoria cofre;
  Api api{prefs, cofre};
  std::unique_ptr<Jogo> jogo;
  Ambiente() {
    api.base = QStringLiteral("http://127.0.0.1:9/");
    jogo = std::make_unique<Jogo>(nullptr, api, prefs);
    jogo->lingua = QStringLiteral("en");
  }
};

_CartaoProduto::Campos campos() {
  return {.preco = [](const Json& p) -> std::optional<QString> { return loja::reais(p["preco_ref_brl"].get<qint64>()); },
          .nome = [](const Json& p) { return loja::nomeNaLoja(p, QStringLiteral("en")); },
          .indisponivel = QStringLiteral("Unavailable"),
          .comprar = [](Json) -> QCoro::Task<> { co_return; },
          .lingua = QStringLiteral("en")};
}

// The offers tab's row: offers and products as the tab orders them.
QWidget* linhaOfertas(const std::vector<Json>& ofs, const std::vector<Json>& prods) {
  auto* w = new QWidget;
  auto* h = new QHBoxLayout(w);
  for (const auto& [oferta, i] : loja::ordemOfertas(ofs, static_cast<int>(prods.size()))) {
    if (oferta) h->addWidget(new _CartaoOferta(ofs[static_cast<size_t>(i)], QStringLiteral("en"), [] {}));
    else h->addWidget(new _CartaoProduto(prods[static_cast<size_t>(i)], i, static_cast<int>(prods.size()), 1280, campos()));
  }
  return w;
}

void medir(benchmark::State& state, const char* nome, const std::function<QWidget*()>& fazer) {
  aplicacao();
  double total = 0;
  long n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    std::unique_ptr<QWidget> w(fazer());
    w->resize(1280, 620);
    w->show();
    w->ensurePolished();
    if (w->layout()) w->layout()->activate();
    QApplication::sendPostedEvents();
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++n;
  }
  state.counters["ms_por_aba"] = n ? total / n : 0;
  std::printf("loja aba %s: ms_por_aba=%.3f (orcamento 50)\n", nome, n ? total / n : 0.0);
}

void BM_AbaPrismas(benchmark::State& state) {
  aplicacao();
  const auto p = produtos("prismas");
  medir(state, "prismas", [&] { return new _Produtos(p, campos()); });
}
BENCHMARK(BM_AbaPrismas)->Unit(benchmark::kMillisecond);

void BM_AbaOfertas(benchmark::State& state) {
  aplicacao();
  const auto p = produtos("pacote");
  const auto o = ofertas();
  medir(state, "ofertas", [&] { return linhaOfertas(o, p); });
}
BENCHMARK(BM_AbaOfertas)->Unit(benchmark::kMillisecond);

void BM_AbaHerois(benchmark::State& state) {
  aplicacao();
  Ambiente amb;
  std::vector<Json> h;
  for (int i = 0; i < 200; ++i) h.push_back({{"id", i % 2 ? "vex" : "aegis"}, {"preco", {{"lumens", 4800}, {"prismas", 1200}}}});
  medir(state, "herois", [&] { return new _VitrineHerois(*amb.jogo, h); });
}
BENCHMARK(BM_AbaHerois)->Unit(benchmark::kMillisecond);

void BM_AbaSkins(benchmark::State& state) {
  aplicacao();
  Ambiente amb;
  std::vector<Json> s;
  for (int i = 0; i < 200; ++i) s.push_back({{"id", "vex_aurora"}, {"heroi", "vex"}, {"raridade", "epica"}, {"preco_prismas", 1200}});
  medir(state, "skins", [&] { return new _VitrineSkins(*amb.jogo, s); });
}
BENCHMARK(BM_AbaSkins)->Unit(benchmark::kMillisecond);

void BM_PilhaPrismas(benchmark::State& state) {
  aplicacao();
  QImage img(180, 180, QImage::Format_ARGB32_Premultiplied);
  double total = 0;
  long n = 0;
  for (auto _ : state) {
    img.fill(Qt::transparent);
    const auto t0 = std::chrono::steady_clock::now();
    QPainter p(&img);
    _PilhaPrismas::pintar(p, QSizeF(180, 180), 10, true, 0.5);
    p.end();
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++n;
  }
  state.counters["ms_por_pilha"] = n ? total / n : 0;
  std::printf("pilha de 15 prismas: ms_por_pilha=%.4f (orcamento 1)\n", n ? total / n : 0.0);
}
BENCHMARK(BM_PilhaPrismas)->Unit(benchmark::kMicrosecond);

}  // namespace
