// Search speed: nodes per second of the benchmark's six fixed-depth
// searches on one thread (each on an emptied table, as the signature runs
// them, two plies short so that one pass takes a few seconds).
#include <benchmark/benchmark.h>

#include "common/shared_state.h"
#include "tools/benchmark.h"

namespace {

void BM_SearchBenchmarkPositions(benchmark::State& state) {
  shared->threads_wanted = 1;
  shared->display_mask = 0;
  shared->fixed_move_time = 90000;
  uint64_t nodes = 0;
  for (auto _ : state) {
    for (int i = 0; i < kBenchmarkPositions; i++) nodes += SearchBenchmarkPosition(i, 2).nodes;
  }
  state.counters["nodes"] =
      benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SearchBenchmarkPositions)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
