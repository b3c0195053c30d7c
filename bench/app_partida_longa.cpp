// A long 5 v 5 training match through the program's own path: the training route with its menu
// scenery, hero select, the loading screen and the match screen with its heads-up layers and
// world painter, in a 1280 x 720 window of the offscreen platform. A scripted player walks
// (secondary clicks around the hero), casts (Q, W, E, R at the pointer), buys (the quick-buy
// buttons and the shop panel), opens the scoreboard and chats.
//
// Soak: the match runs at the engine's full speed (both cores kept standing, so it lasts the
// minutes asked): one engine step every fourth display frame
// of 1/60 s, frames as fast as the machine paints them. Every match minute it prints the
// resident memory (with any of it the system swapped out) and the allocator's heap; at the end
// the growth per minute after the first two minutes, the CPU time per painted frame (the whole
// process, and split into engine step, client tick and paint), and the resident memory after
// leaving the match.
// Real time (after the soak): the same screen on the display ticker and the system clock, the
// frame-rate setting at the display's rate, for a few seconds of wall time: painted frames per
// second and the process's CPU as a share of one core.
//
//   bench_app_partida_longa                  # 10 match minutes, then 20 s in real time
//   VORANE_SOAK_MINUTOS=3 VORANE_SOAK_REAL_S=5 bench_app_partida_longa
//   bench_app_partida_longa --minutos 1 --real 3
//
// Budgets: growth <= 1 MB per match minute after minute 2, resident <= 350 MB, and at 60 frames
// a second <= 30 % of one core.
#include "src/partida/escolha/escolha_tela.hpp"
#include "src/partida/fonte_local.hpp"
#include "src/partida/mundo/mundo_pintor_cena.hpp"
#include "src/partida/tela/entrada_partida.hpp"
#include "src/partida/tela/hud_camada.hpp"
#include "src/partida/tela/jogo_tela.hpp"
#include "src/partida/tela/partida_online_tela.hpp"
#include "src/partida/tela/treino_tela.hpp"
#include "src/servicos/preferencias.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "partida.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <map>
#include <random>
#include <string>

#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

using namespace std::chrono_literals;

// Resident memory in MB, with the process's pages the system moved to swap counted in: on a
// machine short of memory the resident size alone falls while the process keeps them.
double residenteMb() {
  long paginas = 0, residentes = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &paginas, &residentes) != 2) residentes = 0;
    std::fclose(f);
  }
  long trocaKb = 0;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char linha[256];
    while (std::fgets(linha, sizeof linha, f))
      if (std::sscanf(linha, "VmSwap: %ld kB", &trocaKb) == 1) break;
    std::fclose(f);
  }
  return (static_cast<double>(residentes) * static_cast<double>(sysconf(_SC_PAGESIZE)) + trocaKb * 1024.0) / (1024.0 * 1024.0);
}

// The heap in use and the free bytes the allocator holds without giving them back, in MB.
std::pair<double, double> heapMb() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  const struct mallinfo2 m = mallinfo2();
  return {static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0), static_cast<double>(m.fordblks) / (1024.0 * 1024.0)};
#else
  return {0, 0};
#endif
}

double cpuS(clockid_t relogio) {
  timespec t{};
  clock_gettime(relogio, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The screen's ticker: manual while the soak drives the frames, the display's once switched.
class TickerBench final : public TickerQuadros {
public:
  TickerBench(QWidget* vista, Callback callback)
      : _real(TickerQuadros::vsync(vista, [this](std::chrono::microseconds t) {
          ++tiquesReais;
          _callback(t);
        })),
        _callback(std::move(callback)) {}
  int tiquesReais = 0;
  void iniciar() override {
    _ativo = true;
    if (!_manual) _real->iniciar();
  }
  void parar() override {
    _ativo = false;
    _real->parar();
  }
  bool ativo() const override { return _ativo; }
  bool quadro(std::chrono::microseconds t) {
    if (!_ativo || !_manual) return false;
    _callback(t);
    return true;
  }
  void paraDisplay() {
    _manual = false;
    if (_ativo) _real->iniciar();
  }

private:
  std::unique_ptr<TickerQuadros> _real;
  Callback _callback;
  bool _ativo = false;
  bool _manual = true;
};

TickerBench* ticker = nullptr;

// Counts the paints of the world layer, and those made while the window handles a display
// update request (a request of the display ticker).
class ContaPinturas final : public QObject {
public:
  int pinturas = 0, naJanela = 0;
  bool dentroJanela = false;

protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      ++pinturas;
      if (dentroJanela) ++naJanela;
    }
    return false;
  }
};

class MarcaJanela final : public QObject {
public:
  explicit MarcaJanela(ContaPinturas& c) : _c(c) {}

protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::UpdateRequest || _c.dentroJanela) return false;
    _c.dentroJanela = true;
    QCoreApplication::sendEvent(o, e);
    _c.dentroJanela = false;
    return true;
  }

private:
  ContaPinturas& _c;
};

// Wall time of the paint events by widget class (each paint event excludes its children's).
class PerfilPinturas final : public QObject {
public:
  std::map<QString, std::pair<double, int>> porClasse;

protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Paint || _dentro) return false;
    _dentro = true;
    QElapsedTimer t;
    t.start();
    QCoreApplication::sendEvent(o, e);  // the widget's own handling, timed
    auto& [s, n] = porClasse[QString::fromLatin1(o->metaObject()->className()) + QLatin1Char(' ') + o->objectName()];
    s += t.nsecsElapsed() * 1e-9;
    ++n;
    _dentro = false;
    return true;
  }

private:
  bool _dentro = false;
};

// With VORANE_SOAK_PERFIL, what each world paint came from: the outermost event being handled
// when it happened (its receiver's class and name and the event type) and the painted area.
class OrigemPinturas final : public QObject {
public:
  QObject* mundo = nullptr;
  std::map<QString, int> porOrigem;
  std::map<int, int> porEvento;  // world paints in one outermost event -> how many such events

protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == mundo && e->type() == QEvent::Paint && !_pilha.empty()) {
      ++_nesta;
      const QRect r = static_cast<QPaintEvent*>(e)->region().boundingRect();
      ++porOrigem[QStringLiteral("%1 %2 (event %3), area %4x%5+%6+%7")
                      .arg(_pilha.front().first, _pilha.front().second)
                      .arg(static_cast<int>(_tipo))
                      .arg(r.width())
                      .arg(r.height())
                      .arg(r.x())
                      .arg(r.y())];
      return false;
    }
    if (!_pilha.empty()) return false;
    _pilha.emplace_back(QString::fromLatin1(o->metaObject()->className()), o->objectName());
    _tipo = e->type();
    _nesta = 0;
    const bool r = QCoreApplication::sendEvent(o, e);
    if (_nesta > 0) ++porEvento[_nesta];
    _pilha.clear();
    return r || true;
  }

private:
  std::vector<std::pair<QString, QString>> _pilha;
  QEvent::Type _tipo = QEvent::None;
  int _nesta = 0;
};

// Runs the event loop for `d` (sleeping while nothing is due, as the program does).
void girar(std::chrono::milliseconds d) {
  QEventLoop laco;
  QTimer::singleShot(d, &laco, &QEventLoop::quit);
  laco.exec();
}

template <typename F>
bool esperarAte(F&& f, std::chrono::milliseconds limite) {
  QElapsedTimer t;
  t.start();
  while (!f()) {
    if (t.elapsed() > limite.count()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

void tecla(QWidget* w, Qt::Key k, const QString& texto = {}) {
  QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, texto);
  QApplication::sendEvent(w, &press);
  QKeyEvent solta(QEvent::KeyRelease, k, Qt::NoModifier, texto);
  QApplication::sendEvent(w, &solta);
}

void mover(QWidget* w, QPointF p) {
  QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

void clique(QWidget* w, QPointF p, Qt::MouseButton b) {
  QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), b, b, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent solta(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), b, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &solta);
}

// What the scenery caches hold, in MB.
void imprimirCaches() {
  qint64 naEscala = 0;
  for (const auto& t : CenaArena::_tilesNaEscala) naEscala += t.imagem.sizeInBytes();
  qint64 arbustos = 0;
  for (const QImage& i : CenaArena::_tilesArbustos) arbustos += i.sizeInBytes();
  qint64 comandos = 0;
  for (const auto& [k, c] : CenaArena::_cache)
    if (c && c->chao) comandos += static_cast<qint64>(c->chao->comandos().capacity() * sizeof(pintura::Comando));
  const double mb = 1024.0 * 1024.0;
  std::printf("  caches: ground tiles %zu (%.1f MB), resampled %.1f MB, bush tiles %.1f MB, scenery sprites %.1f MB, "
              "ground recording %.1f MB (%zu sceneries)\n",
              CenaArena::_tiles.size(), CenaArena::_bytesTiles / mb, naEscala / mb, arbustos / mb,
              CenaArena::_sprites.bytes() / mb, comandos / mb, CenaArena::_cache.size());
}

struct Tempos {
  double motor = 0, tique = 0, pintura = 0;  // seconds of wall time
};

int argumentoInt(int argc, char** argv, const char* nome, const char* env, int padrao) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == nome) return std::max(0, std::atoi(argv[i + 1]));
  if (const char* v = std::getenv(env)) return std::max(0, std::atoi(v));
  return padrao;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  // The CTest check runs it with the benchmark library's flag: a short run.
  bool curto = false;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--benchmark_min_time", 0) == 0) curto = true;
  const int minutos = argumentoInt(argc, argv, "--minutos", "VORANE_SOAK_MINUTOS", curto ? 0 : 10);
  const int segundosReais = argumentoInt(argc, argv, "--real", "VORANE_SOAK_REAL_S", curto ? 1 : 20);
  // A short run still plays 20 match seconds.
  const int passosTotal = minutos > 0 ? minutos * 60 * 15 : 20 * 15;

  QApplication app(argc, argv);
  PreferenciasMemoria prefs;
  Preferencias::definirDoProcesso(&prefs);
  JogoTela::fabricaTicker = [](QWidget* vista, TickerQuadros::Callback c) {
    auto t = std::make_unique<TickerBench>(vista, std::move(c));
    ticker = t.get();
    return std::unique_ptr<TickerQuadros>(std::move(t));
  };
  std::printf("resident at start: %.1f MB\n", residenteMb());

  auto nav = std::make_unique<Navegador>();
  nav->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  nav->resize(1280, 720);
  nav->show();
  [[maybe_unused]] auto base = nav->empurrar(componentes::rota(new QWidget, {.animar = false}));

  TreinoConfig config;
  config.arena = QStringLiteral("vale");
  config.porTime = 5;
  config.heroi = QStringLiteral("aegis");
  config.nome = QStringLiteral("Ana");
  config.dificuldade = 1;
  config.bots = true;
  std::optional<QCoro::Task<std::optional<FimPartida>>> treino = partida::abrirTreinoLocal(nav->topo()->conteudo(), config);

  if (!esperarAte([&] { return nav->findChild<EscolhaTela*>() != nullptr; }, 30s)) {
    std::fprintf(stderr, "ERROR OCCURRED: hero select never showed\n");
    return 1;
  }
  nav->findChild<EscolhaTela*>()->enviar({{"t", "travar"}});
  nav->findChild<EscolhaTela*>()->enviar({{"t", "pronto_loadout"}});
  const auto treinoTela = [&]() -> TreinoTela* { return nav->findChild<TreinoTela*>(); };
  if (!esperarAte([&] {
        if (TreinoTela* t = treinoTela(); t && t->fonte()) t->fonte()->pausado = true;
        return nav->findChild<JogoTela*>() != nullptr && ticker != nullptr;
      }, 300s)) {
    std::fprintf(stderr, "ERROR OCCURRED: the match screen never showed\n");
    return 1;
  }
  JogoTela& tela = *nav->findChild<JogoTela*>();
  FonteLocal& fonte = *treinoTela()->fonte();
  fonte.pausado = true;
  QWidget* mundo = tela.findChild<QWidget*>(QStringLiteral("camera_mundo"));
  if (!mundo) {
    std::fprintf(stderr, "ERROR OCCURRED: no world layer\n");
    return 1;
  }
  PerfilPinturas perfil;
  const bool comPerfil = qEnvironmentVariableIsSet("VORANE_SOAK_PERFIL");
  if (comPerfil) app.installEventFilter(&perfil);
  ContaPinturas contador;
  mundo->installEventFilter(&contador);
  QWindow* janela = nav->windowHandle();
  tela.setFocus();
  std::printf("match screen shown: resident %.1f MB\n", residenteMb());
  if (qEnvironmentVariableIsSet("VORANE_SOAK_PERFIL"))
    for (QWidget* w : nav->findChildren<QWidget*>())
      if (QString::fromLatin1(w->metaObject()->className()) == QLatin1String("LivingScene")) {
        QString cadeia;
        for (QWidget* p = w; p; p = p->parentWidget())
          cadeia += QStringLiteral(" < %1 %2%3").arg(QString::fromLatin1(p->metaObject()->className()), p->objectName(),
                                                    p->isVisible() ? QString() : QStringLiteral(" (hidden)"));
        std::printf("  living scenery:%s\n", qPrintable(cadeia));
      }
  imprimirCaches();

  std::mt19937 sorteio(12345);
  std::uniform_real_distribution<double> angulo(0, 2 * M_PI), raio(80, 300);
  const auto pontoPerto = [&] {
    const double a = angulo(sorteio), r = raio(sorteio);
    return QPointF(tela.width() / 2.0 + r * std::cos(a), tela.height() / 2.0 + r * 0.6 * std::sin(a));
  };
  const Qt::Key lancamentos[] = {Qt::Key_Q, Qt::Key_W, Qt::Key_E, Qt::Key_R, Qt::Key_D};

  // One scripted action at the given frame of the match.
  int lancamento = 0;
  std::int64_t lojaFechaEm = -1, placarFechaEm = -1;
  const auto roteiro = [&](std::int64_t q) {
    if (q % 120 == 0) clique(mundo, pontoPerto(), Qt::RightButton);  // walk every 2 s
    if (q % 180 == 90) {                                              // cast every 3 s
      mover(mundo, pontoPerto());
      tecla(&tela, lancamentos[lancamento++ % 5]);
    }
    if (q % 600 == 300) {  // a quick-buy button every 10 s
      if (auto* camada = tela.findChild<CamadaHud*>())
        for (const ElementoHud& e : camada->elementos())
          if (e.chave.startsWith(QLatin1String("rapido_"))) {
            camada->acionar(e.chave);
            break;
          }
    }
    if (q % 1800 == 900) {  // the shop every 30 s: an item, its buy button, then closed
      tecla(&tela, Qt::Key_P);
      lojaFechaEm = q + 90;
    }
    if (q == lojaFechaEm - 45) {
      QWidget* loja = tela.findChild<QWidget*>(QStringLiteral("loja_partida"));
      if (loja) {
        for (QWidget* w : loja->findChildren<QWidget*>())
          if (w->objectName().startsWith(QLatin1String("loja_")) && w->objectName().count(QLatin1Char('_')) == 1 &&
              w->isVisible() && w->objectName() != QLatin1String("loja_ouro") &&
              w->objectName() != QLatin1String("loja_fechar") && w->objectName() != QLatin1String("loja_painel") &&
              w->objectName() != QLatin1String("loja_detalhe") && w->objectName() != QLatin1String("loja_comprar")) {
            clique(w, QPointF(w->width() / 2.0, w->height() / 2.0), Qt::LeftButton);
            break;
          }
        if (QWidget* b = loja->findChild<QWidget*>(QStringLiteral("loja_comprar")); b && b->isVisible())
          clique(b, QPointF(b->width() / 2.0, b->height() / 2.0), Qt::LeftButton);
      }
    }
    if (q == lojaFechaEm) {
      tecla(&tela, Qt::Key_Escape);
      lojaFechaEm = -1;
      tela.setFocus();
    }
    if (q % 2700 == 1500) {  // the scoreboard every 45 s, for two seconds
      tecla(&tela, Qt::Key_C);
      placarFechaEm = q + 120;
    }
    if (q == placarFechaEm) {
      tecla(&tela, Qt::Key_C);
      placarFechaEm = -1;
    }
    if (q % 1200 == 700) {  // a chat line every 20 s
      tecla(&tela, Qt::Key_Return);
      if (QWidget* foco = QApplication::focusWidget()) {
        for (const QChar c : QStringLiteral("gg wp %1").arg(q / 60)) tecla(foco, Qt::Key_unknown, QString(c));
        tecla(foco, Qt::Key_Return);
      }
      tela.setFocus();
    }
    if (q % 3600 == 3000) tecla(&tela, Qt::Key_B);  // a recall every minute
  };

  // The bots' push takes a core in about seven minutes; the soak keeps both cores standing
  // (full health before every step) so the match plays on for the minutes asked, with towers,
  // fights and everything else as they come.
  const auto manterNucleos = [&] {
    for (Unidade* u : fonte.partida().unidades)
      if (u && u->tipo == 5 && u->vida > 0) u->vida = u->vidaMax;
  };

  // ---- Soak ----
  Tempos tempos;
  QElapsedTimer parede;
  std::vector<double> porMinuto, heapPorMinuto;
  const double cpu0 = cpuS(CLOCK_PROCESS_CPUTIME_ID), cpuThread0 = cpuS(CLOCK_THREAD_CPUTIME_ID);
  const int pinturas0 = contador.pinturas;
  std::chrono::microseconds t{0};
  std::int64_t quadros = 0;
  int foraDoQuadro = 0;  // world paints outside the frame's own update
  parede.start();
  for (int passo = 0; passo < passosTotal && !fonte.partida().vencedor; ++passo) {
    for (int sub = 0; sub < 4; ++sub, ++quadros) {
      QElapsedTimer m;
      m.start();
      const int antes = contador.pinturas;
      if (sub == 0) {
        manterNucleos();
        fonte.passar();
      }
      QCoreApplication::processEvents();
      const qint64 aposMotor = m.nsecsElapsed();
      roteiro(quadros);
      foraDoQuadro += contador.pinturas - antes;
      ticker->quadro(t += 16'667us);
      const qint64 aposTique = m.nsecsElapsed();
      // What the platform does on its update request: the dirty widgets paint and flush.
      QEvent pedido(QEvent::UpdateRequest);
      QCoreApplication::sendEvent(janela, &pedido);
      const qint64 aposPintura = m.nsecsElapsed();
      tempos.motor += aposMotor * 1e-9;
      tempos.tique += (aposTique - aposMotor) * 1e-9;
      tempos.pintura += (aposPintura - aposTique) * 1e-9;
    }
    if ((passo + 1) % 900 == 0) {
      porMinuto.push_back(residenteMb());
      const auto [emUso, livre] = heapMb();
      heapPorMinuto.push_back(emUso);
      std::printf("match minute %2zu: resident %.1f MB, heap in use %.1f MB, held free %.1f MB (%lld frames, %.0f s of wall time)\n",
                  porMinuto.size(), porMinuto.back(), emUso, livre, static_cast<long long>(quadros), parede.elapsed() / 1000.0);
      imprimirCaches();
      std::fflush(stdout);
    }
  }
  const double cpuSoak = cpuS(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
  const double cpuThreadSoak = cpuS(CLOCK_THREAD_CPUTIME_ID) - cpuThread0;
  const int pintados = contador.pinturas - pinturas0;
  std::printf("world paints between frames: %d\n", foraDoQuadro);
  std::printf("soak: %lld frames, %d world paints, match time %.0f s, wall %.1f s\n", static_cast<long long>(quadros), pintados,
              fonte.partida().tempo, parede.elapsed() / 1000.0);
  if (porMinuto.size() >= 3) {
    const double crescimento = (porMinuto.back() - porMinuto[1]) / static_cast<double>(porMinuto.size() - 2);
    std::printf("growth after minute 2: %.2f MB per match minute (budget 1)\n", crescimento);
    // The heap in use, without the free pages the allocator holds (which make the resident
    // size jump by tens of MB from one minute to the next).
    std::printf("heap growth after minute 2: %.2f MB per match minute\n",
                (heapPorMinuto.back() - heapPorMinuto[1]) / static_cast<double>(heapPorMinuto.size() - 2));
    if (heapPorMinuto.size() >= 6)
      std::printf("heap growth over the last three minutes: %.2f MB per match minute\n",
                  (heapPorMinuto.back() - heapPorMinuto[heapPorMinuto.size() - 4]) / 3.0);
  }
  double pico = 0;
  for (double r : porMinuto) pico = std::max(pico, r);
  std::printf("resident peak at the minute marks: %.1f MB (budget 350)\n", std::max(pico, residenteMb()));
  if (quadros > 0) {
    const double n = static_cast<double>(quadros);
    std::printf("CPU per frame: %.2f ms process, %.2f ms main thread (engine %.2f, tick %.2f, paint %.2f ms wall)\n",
                cpuSoak * 1e3 / n, cpuThreadSoak * 1e3 / n, tempos.motor * 1e3 / n, tempos.tique * 1e3 / n,
                tempos.pintura * 1e3 / n);
    std::printf("at 60 frames a second that is %.0f %% of one core\n", cpuSoak / n * 60 * 100);
  }
  if (comPerfil)
    for (const auto& [classe, v] : perfil.porClasse)
      if (v.first * 1e3 / static_cast<double>(std::max<std::int64_t>(1, quadros)) > 0.01)
        std::printf("  paint %-40s %.3f ms per frame (%d paints)\n", qPrintable(classe),
                    v.first * 1e3 / static_cast<double>(quadros), v.second);
  std::fflush(stdout);

  // ---- Real time on the display ticker ----
  if (segundosReais > 0 && !fonte.partida().vencedor) {
    tela.setFocus();
    fonte.pausado = false;
    ticker->paraDisplay();
    girar(500ms);  // settles on the display's pace
    MarcaJanela marca(contador);
    janela->installEventFilter(&marca);
    const int p0 = contador.pinturas, t0 = ticker->tiquesReais, j0 = contador.naJanela;
    const double fio0 = cpuS(CLOCK_THREAD_CPUTIME_ID);
    perfil.porClasse.clear();
    OrigemPinturas origem;
    origem.mundo = mundo;
    if (comPerfil) app.installEventFilter(&origem);
    const double c0 = cpuS(CLOCK_PROCESS_CPUTIME_ID);
    QElapsedTimer r;
    r.start();
    girar(std::chrono::milliseconds(segundosReais * 1000));
    const double s = r.elapsed() / 1000.0;
    const double cpu = cpuS(CLOCK_PROCESS_CPUTIME_ID) - c0;
    const int n = contador.pinturas - p0;
    std::printf("real time: %d ticks of the display ticker, %d paints within the window's update requests, main thread CPU %.0f %%\n",
                ticker->tiquesReais - t0, contador.naJanela - j0, (cpuS(CLOCK_THREAD_CPUTIME_ID) - fio0) / (r.elapsed() / 1000.0) * 100);
    janela->removeEventFilter(&marca);
    app.removeEventFilter(&origem);
    for (const auto& [o, n] : origem.porOrigem) std::printf("  world paint from %s: %d\n", qPrintable(o), n);
    for (const auto& [k, n] : origem.porEvento) std::printf("  %d world paint(s) in one event: %d events\n", k, n);
    if (comPerfil)
      for (const auto& [classe, v] : perfil.porClasse) std::printf("  paint %-40s %.3f s in all (%d paints)\n", qPrintable(classe), v.first, v.second);
    std::printf("real time: %.1f s, %d world paints (%.1f a second), CPU %.0f %% of one core (%.2f ms per painted frame)\n", s, n,
                n / s, cpu / s * 100, n > 0 ? cpu * 1e3 / n : 0.0);
    fonte.pausado = true;
  }

  // ---- Leaving the match ----
  const double antesDeSair = residenteMb();
  while (nav->rotas().size() > 1) nav->remover(nav->topo());
  girar(300ms);
  QThreadPool::globalInstance()->waitForDone();
  girar(100ms);
  std::printf("resident before leaving %.1f MB, after leaving %.1f MB (heap in use %.1f MB)\n", antesDeSair, residenteMb(),
              heapMb().first);
  treino.reset();
  nav.reset();
  JogoTela::fabricaTicker = nullptr;
  Preferencias::definirDoProcesso(nullptr);
  QThreadPool::globalInstance()->waitForDone();
  CenaArena::esperarRasterizacoes();
  return 0;
}
