// The desktop window service over the real window and display plugins on a virtual X display:
// a chosen size reaches the host window, and the re-fit keeps it inside the display's area.
// Runs under xvfb-run (its CTest entry); elsewhere it is skipped.
#include "plugins/janela_qt.hpp"
#include "plugins/tela_qt.hpp"
#include "src/plataforma/registro.hpp"
#include "src/servicos/janela_desktop.hpp"
#include "src/servicos/preferencias.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

template <typename T>
T executar(QCoro::Task<T> tarefa) {
  std::optional<T> r;
  bool fim = false;
  [](QCoro::Task<T> t, std::optional<T>& saida, bool& f) -> QCoro::Task<> {
    saida = co_await std::move(t);
    f = true;
  }(std::move(tarefa), r, fim);
  QElapsedTimer t;
  t.start();
  while (!fim && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return r.value();
}

void executar(QCoro::Task<> tarefa) {
  bool fim = false;
  [](QCoro::Task<> t, bool& f) -> QCoro::Task<> {
    co_await std::move(t);
    f = true;
  }(std::move(tarefa), fim);
  QElapsedTimer t;
  t.start();
  while (!fim && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_TRUE(fim);
}

void girar(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(JanelaDesktopXvfb, AJanelaRealSegueOTamanhoEscolhido) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "sem display X";
  QWidget janela;
  janela.setGeometry(40, 30, 900, 600);
  janela.show();
  girar(200);
  plataforma::Registro registro;
  registro.registrar<plataforma::Janela>(std::make_shared<JanelaQt>(&janela));
  registro.registrar<plataforma::Tela>(std::make_shared<TelaQt>());
  plataforma::instalar(&registro);
  PreferenciasMemoria prefs;
  Preferencias::definirDoProcesso(&prefs);

  executar(JanelaDesktop::iniciar(&janela));
  girar(200);
  // The first re-fit raised the window to the minimum size.
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_GE(janela.frameGeometry().width(), std::min(1280, area.width()));

  executar(JanelaDesktop::resolucao(QStringLiteral("1280\u00D7720")));
  girar(300);
  EXPECT_EQ(janela.frameGeometry().size(), QSize(std::min(1280, area.width()), std::min(720, area.height())));
  EXPECT_TRUE(area.contains(janela.frameGeometry()));
  EXPECT_EQ(prefs.texto(QStringLiteral("vq_desktop_resolucao")), QStringLiteral("1280\u00D7720"));

  // A size larger than the display is clamped to its area.
  executar(JanelaDesktop::resolucao(QStringLiteral("2560\u00D71080")));
  girar(300);
  EXPECT_LE(janela.frameGeometry().width(), area.width());
  EXPECT_LE(janela.frameGeometry().height(), area.height());

  JanelaDesktop::encerrar();
  Preferencias::definirDoProcesso(nullptr);
  plataforma::instalar(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
