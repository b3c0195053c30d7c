// The tactical arena's frame of work per state message: one 8-player "preparo" message and one
// combat message parsed, the board view rebuilt and the screen painted at 1280×720 on the
// software raster. Prints "ms_por_mensagem=<n>" against the 16 ms frame.
#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/servicos/cofre.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/telas/tatica/arena_tatica.hpp"
#include "ui/kit/tema.hpp"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

void aplicacao() {
  static int argc = 1;
  static char nome[] = "bench_app_arena_tatica";
  static char* argv[] = {nome, nullptr};
  // The initializer runs once, on the first call. The platform is chosen before the application is
  // built, because Qt reads it then; a value already in the environment wins. Fonts are registered
  // after, since they need the application.
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* a = new QApplication(argc, argv);
    tema::registrarFontes();
    return a;
  }();
  (void)app;
}

const char* kHerois[] = {"aegis", "mirel", "torvak", "vex", "kiro", "nyra", "oryn", "bront", "ishka", "sylwen"};

// Builds one state message. The round changes nothing but its own field, so texts of different
// rounds cost about the same to parse. The lives fall from 100 at slot 0 to 51 at slot 7.
Json mensagem(const char* fase, int rodada) {
  Json jogadores = Json::array();
  for (int s = 0; s < 8; ++s) jogadores.push_back({{"slot", s}, {"bot", s % 2 == 1}, {"vida", 100 - 7 * s}, {"colocacao", nullptr}});
  Json pecas = Json::array(), campo = Json::array(), u = Json::array(), fx = Json::array();
  for (int i = 0; i < 9; ++i) {
    // Pieces 0 to 5 stand on the board and 6 to 8 on the bench, without x and y. Piece 5, for
    // example, gets x 5, y 5 and 3 stars, and is repeated in "campo" with the same values.
    const bool noBanco = i >= 6;
    Json p{{"id", 100 + i}, {"heroi", kHerois[i]}, {"estrelas", 1 + i % 3}};
    if (!noBanco) {
      p["x"] = i % 7;
      p["y"] = 4 + i % 4;
      campo.push_back({{"id", 100 + i}, {"heroi", kHerois[i]}, {"x", i % 7}, {"y", 4 + i % 4}, {"estrelas", 1 + i % 3}});
    }
    pecas.push_back(p);
  }
  // The 14 units stand on distinct cells, from (0, 0) for unit 0 to (6, 6) for unit 13. Each
  // effect's "para" names the unit added in the same step; steps 0, 3, 6, 9 and 12 are skills.
  for (int i = 0; i < 14; ++i) {
    u.push_back({{"id", 200 + i}, {"heroi", kHerois[i % 10]}, {"x", i % 7}, {"y", i / 2}, {"estrelas", 2}, {"hp", 300 + 10 * i}});
    fx.push_back({{"para", 200 + i}, {"dano", 40 + i}, {"skill", i % 3 == 0}});
  }
  Json m{{"t", "tatica"},
         {"protocolo", 1},
         {"fase", fase},
         {"rodada", rodada},
         {"pve", false},
         {"restante_ms", 21000},
         {"lado", 1},
         {"jogadores", jogadores},
         {"eu",
          {{"slot", 0},
           {"ouro", 31},
           {"nivel", 6},
           {"vida", 100},
           {"colocacao", nullptr},
           {"pecas", pecas},
           {"loja", Json::array({"kiro", nullptr, "nyra", "oryn", "bront"})},
           {"trava", false},
           {"inventario", Json::array({0, 3, 8})},
           {"sinergias", {{"o0", 2}, {"p1", 3}, {"o4", 1}}},
           {"campo", campo}}}};
  // The conversion to std::string makes this compare the text; comparing the two pointers would
  // compare addresses.
  if (std::string(fase) == "combate") m["combate"] = {{"u", u}, {"fx", fx}};
  return m;
}

// Member order matters: api is built from prefs and cofre, jogo from api, and tela from jogo.
// Destruction runs in reverse, so the screen goes before the objects it was given.
struct Arena {
  PreferenciasMemoria prefs;
  CofreMemoria cofre;
  Api api{prefs, cofre};
  std::unique_ptr<Jogo> jogo;
  std::unique_ptr<TelaArenaTatica> tela;
  Arena() {
    api.base = QStringLiteral("http://127.0.0.1:9/");
    jogo = std::make_unique<Jogo>(nullptr, api, prefs);
    jogo->lingua = QStringLiteral("en");
    tela = std::make_unique<TelaArenaTatica>(*jogo);
    tela->resize(1280, 720);
  }
};

void medir(benchmark::State& state, const char* fase) {
  aplicacao();
  Arena a;
  QImage quadro(1280, 720, QImage::Format_ARGB32_Premultiplied);
  std::vector<QString> textos;
  // The texts are serialized before the clock starts, so only the receiving side is measured.
  for (int r = 0; r < 4; ++r) textos.push_back(QString::fromStdString(mensagem(fase, r + 1).dump()));
  // The first message is taken outside the measure and shows that the screen accepts this format.
  // If it does not, the benchmark loop runs zero times and n stays 0, hence the guard on the
  // averages below.
  a.tela->_receber(textos[0]);
  if (!a.tela->ultimoEstado()) state.SkipWithError("the state message was not taken");
  double total = 0;
  long n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    // Cycles through rounds 1 to 4, so consecutive messages differ: the sixth pass (n = 5) sends
    // textos[1], round 2.
    a.tela->_receber(textos[static_cast<size_t>(n % 4)]);
    a.tela->render(&quadro);
    // The rows replaced by the rebuild go as the event loop would let them go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The clock stops after the deferred deletions, so the cost of freeing the replaced widgets
    // counts towards the message.
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++n;
    benchmark::DoNotOptimize(quadro.constBits());
  }
  state.counters["ms_por_mensagem"] = n ? total / n : 0;
  std::printf("Arena tática, %s com 8 jogadores: ms_por_mensagem=%.3f (quadro de 16 ms)\n", fase, n ? total / n : 0.0);
}

void BM_MensagemPreparo(benchmark::State& state) { medir(state, "preparo"); }
void BM_MensagemCombate(benchmark::State& state) { medir(state, "combate"); }
BENCHMARK(BM_MensagemPreparo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MensagemCombate)->Unit(benchmark::kMillisecond);

}  // namespace
