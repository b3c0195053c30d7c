// The main of every app test program: GoogleTest over one QApplication (offscreen unless the
// environment says otherwise), with Qt's test mode so standard paths point at test folders and
// the app's fonts and theme installed as the app installs them at start, so that screens render
// in tests as players see them. VORANE_TESTES_DE_TELAS: the program holds the screens' tests
// (the optimised tree; the sanitizer tree builds the core's alone).
//
// After every test the background jobs it started are let finish (pictures rasterised on the
// thread pool) and the events it left queued are delivered (their results, deferred deletions
// and the queued resumptions of tasks whose routes or replies ended), so no task of a finished
// test stays suspended for ever and the leak checker of the sanitizer build sees only real leaks.
//
// CTest runs a program's tests in groups of whole suites, about 40 tests to a process
// (cmake/lotes_gtest.cmake), so no test may rely on running alone: each restores the globals it
// changes (asset readers, catalogues, clocks, switches).
#include "apoio/tarefas.hpp"
#include "src/arte/arte.hpp"
#include "ui/kit/tema.hpp"
#ifdef VORANE_TESTES_DE_TELAS
#include "src/partida/mundo/mundo_pintor_cena.hpp"
#endif

#include <QApplication>
#include <QStandardPaths>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

class Esvaziar final : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    for (int i = 0; i < 4; ++i) {
      QThreadPool::globalInstance()->waitForDone();
#ifdef VORANE_TESTES_DE_TELAS
      CenaArena::esperarRasterizacoes();
#endif
      QCoreApplication::sendPostedEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents();
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("vorane-testes"));
  QApplication::setApplicationName(QStringLiteral("vorane-testes"));
  tema::registrarFontes();
  tema::instalarTema();
  // The packaged pictures (the generated icons among them) are known from the start, as in the
  // program; the packaged sounds are not, so the sound service stays as quiet as a test expects.
  apoio::executar(Arte::carregar(tema::raizAssets(), QStringLiteral("assets/art")));
  ::testing::UnitTest::GetInstance()->listeners().Append(new Esvaziar);
  return RUN_ALL_TESTS();
}
