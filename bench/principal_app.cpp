// Entry point of the app benchmarks. Painting starts background jobs on Qt's global thread
// pool (art rasterised off the main thread); a program that returned from main while one of
// them ran would destroy the static tables that job still reads. Waiting for the pool before
// returning lets every job finish first.
#include "src/partida/mundo/mundo_pintor_cena.hpp"

#include <QThreadPool>

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  QThreadPool::globalInstance()->waitForDone();
  CenaArena::esperarRasterizacoes();
  return 0;
}
