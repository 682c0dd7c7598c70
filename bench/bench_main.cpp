/*
 * Starts the engine once, then lets Google Benchmark read its flags and run the registered
 * benchmarks.
 */
#include <benchmark/benchmark.h>

#include "control/startup.h"

int main(int argc, char** argv) {
  StartEngineWithoutFiles();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
