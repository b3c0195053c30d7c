// The main of every app test program: GoogleTest over one QApplication (offscreen unless the
// environment says otherwise), with Qt's test mode so standard paths point at test folders.
#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("vorane-testes"));
  QApplication::setApplicationName(QStringLiteral("vorane-testes"));
  return RUN_ALL_TESTS();
}
