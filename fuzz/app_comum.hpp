// Shared by the fuzz targets of the app: the one Qt application object of the process, a failure
// that stops the run (a broken rule of the parser under test) and the input read as JSON.
#pragma once

#include "base.hpp"

#include <QCoreApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz_app {

inline void iniciarQt() {
  static int argc = 1;
  static char nome[] = "fuzz";
  static char* argv[] = {nome, nullptr};
  static QCoreApplication* const app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
  (void)app;
}

[[noreturn]] inline void falhar(const char* regra) {
  std::fprintf(stderr, "regra quebrada: %s\n", regra);
  std::abort();
}

inline void exigir(bool ok, const char* regra) {
  if (!ok) falhar(regra);
}

// The input as JSON; discarded when it is none.
inline Json json(const uint8_t* dados, size_t tamanho) { return Json::parse(dados, dados + tamanho, nullptr, false); }

}  // namespace fuzz_app
