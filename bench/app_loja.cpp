// The shop's tab bodies at 1280 x 720 from a catalogue of 200 products and 40 offers (budget:
// 50 ms per tab), and one paint of a 15-gem prism stack (budget: 1 ms). Prints "ms_por_aba=<n>"
// per tab and "ms_por_pilha=<n>".
//
// Each tab opens inside a shown window, as in the program. The prismas, heroes and skins tabs are
// built, laid out and painted once (the window's one frame). The offers tab is the screen's own
// tab (`_AbaOfertas`) given its document at once: built from its data and its visible part
// painted once, with the hero, skin and currency icons present, from a cold picture cache (every
// icon decoded again and every cached drawing made again) and from a warm one.
#include "src/api.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/servicos/cofre.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/telas/loja/loja.hpp"
#include "src/telas/loja/vitrines.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/tema.hpp"

#include <QApplication>
#include <QBuffer>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QSet>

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

// The program's window, shown once: each tab opens inside it and paints into the window's existing
// backing store, as in the program.
QWidget& janela() {
  static QWidget* j = [] {
    auto* w = new QWidget;
    w->setAttribute(Qt::WA_DontShowOnScreen);
    w->resize(1280, 720);
    w->show();
    QCoreApplication::processEvents();
    return w;
  }();
  return *j;
}

// The first frame of `w`: shown inside the window at `tamanho`, polished and laid out with the
// events its building posted, then painted once.
void primeiroQuadro(QWidget& w, QSize tamanho) {
  QWidget& j = janela();
  w.setParent(&j);
  w.setGeometry(QRect(QPoint(), tamanho));
  w.show();
  w.ensurePolished();
  if (w.layout()) w.layout()->activate();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  w.repaint();
}

void medir(benchmark::State& state, const char* nome, const std::function<QWidget*()>& fazer) {
  aplicacao();
  double total = 0;
  long n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    std::unique_ptr<QWidget> w(fazer());
    primeiroQuadro(*w, {1280, 620});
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

// The icons of the offers are present: a 256 x 256 picture for each hero and skin icon and a
// 128 x 128 one for each currency. Restores the art hooks when it ends.
class ComIcones {
public:
  ComIcones() : _baixado(Arte::baixado), _ler(ImagemArte::lerAsset) {
    const QByteArray heroi = png(256, QColor(60, 110, 190)), moeda = png(128, QColor(230, 190, 80));
    const QSet<QString> icones{Arte::icone(QStringLiteral("vex")), Arte::icone(QStringLiteral("vex"), QStringLiteral("vex_aurora"))};
    const QSet<QString> moedas{Arte::moeda(QStringLiteral("lumen")), Arte::moeda(QStringLiteral("prisma"))};
    Arte::baixado = [icones, moedas](const QString& c) { return icones.contains(c) || moedas.contains(c); };
    ImagemArte::lerAsset = [moedas, heroi, moeda](QString c) -> QCoro::Task<QByteArray> { co_return moedas.contains(c) ? moeda : heroi; };
  }
  ~ComIcones() {
    Arte::baixado = _baixado;
    ImagemArte::lerAsset = _ler;
    ImagemArte::esquecerImagens();
  }
  ComIcones(const ComIcones&) = delete;
  ComIcones& operator=(const ComIcones&) = delete;

private:
  static QByteArray png(int lado, QColor cor) {
    QImage img(lado, lado, QImage::Format_ARGB32);
    {
      QPainter p(&img);
      QLinearGradient g(0, 0, lado, lado);
      g.setColorAt(0, cor);
      g.setColorAt(1, cor.darker(240));
      p.fillRect(img.rect(), g);
    }
    QByteArray r;
    QBuffer buf(&r);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return r;
  }
  std::function<bool(const QString&)> _baixado;
  std::function<QCoro::Task<QByteArray>(QString)> _ler;
};

// The offers tab given its document at once, shown at 1280 x 720 and painted once.
std::unique_ptr<_AbaOfertas> quadroOfertas(Jogo& jogo, const _AbaOfertas::Campos& campos) {
  auto aba = std::make_unique<_AbaOfertas>(jogo, campos);
  primeiroQuadro(*aba, {1280, 720});
  return aba;
}

void primeiroQuadroOfertas(benchmark::State& state, bool frio) {
  aplicacao();
  Ambiente amb;
  ComIcones icones;
  const Json documento = {{"semana_vira", "2099-01-01T00:00:00Z"}, {"ofertas", ofertas()}};
  const _AbaOfertas::Campos campos{.produtos = produtos("pacote"), .produto = ::campos(), .mostrarPrismas = [] {},
                                   .pedirOfertas = [documento]() -> QCoro::Task<Json> { co_return documento; }};
  // Fonts, glyphs and (for the warm case) every icon and cached drawing; the row holds every card.
  if (quadroOfertas(*amb.jogo, campos)->cartoes().size() != 240) state.SkipWithError("the offers row does not hold 240 cards");
  double total = 0;
  long n = 0;
  for (auto _ : state) {
    if (frio) ImagemArte::esquecerImagens();
    const auto t0 = std::chrono::steady_clock::now();
    auto aba = quadroOfertas(*amb.jogo, campos);
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++n;
  }
  state.counters["ms_por_aba"] = n ? total / n : 0;
  std::printf("loja aba ofertas (%s): ms_por_aba=%.3f (orcamento 50)\n", frio ? "frio" : "quente", n ? total / n : 0.0);
}

void BM_AbaOfertasFrio(benchmark::State& state) { primeiroQuadroOfertas(state, true); }
BENCHMARK(BM_AbaOfertasFrio)->Unit(benchmark::kMillisecond);

void BM_AbaOfertasQuente(benchmark::State& state) { primeiroQuadroOfertas(state, false); }
BENCHMARK(BM_AbaOfertasQuente)->Unit(benchmark::kMillisecond);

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
