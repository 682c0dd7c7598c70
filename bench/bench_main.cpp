#include <benchmark/benchmark.h>

#include "common/shared_state.h"
#include "control/startup.h"

int main(int argc, char** argv) {
  AllocateSharedState();
  AllocateBlockZero();
  BuildGlobalTables();
  AllocateSearchTables();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
