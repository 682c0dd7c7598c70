// olvane-dev bench [threads N] [cut D] [hash SIZE] [smpgroup N] [smpmin P]:
// the benchmark's six searches, with the total node count (the search's
// signature with one thread and the default table) and speed.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/shared_state.h"
#include "dev_commands.h"
#include "dev_search_options.h"
#include "search/hash_table.h"
#include "search/parallel/smp_stats.h"
#include "tools/benchmark.h"

int DevBench(int argc, char** argv) {
  int threads = 1;
  int cut = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string word = argv[i];
    if (word == "threads") threads = std::atoi(argv[i + 1]);
    if (word == "cut") cut = std::atoi(argv[i + 1]);
    if (word == "smpgroup") shared->split_group_size = std::atoi(argv[i + 1]);
    if (word == "smpmin") shared->split_min_depth = 60 * std::atoi(argv[i + 1]);
    if (word == "hash") ResizeHashTable(ParseDevSize(argv[i + 1]));
  }
  shared->threads_wanted = threads;
  BenchmarkResult results[kBenchmarkPositions];
  ResetSmpStats();
  const BenchmarkResult total = RunBenchmarkSearches(cut, results, nullptr);
  for (int i = 0; i < kBenchmarkPositions; i++) {
    std::printf("position %d: nodes %" PRIu64 "  time %.2f\n", i + 1, results[i].nodes,
                results[i].centiseconds / 100.0);
  }
  const double seconds = total.centiseconds > 0 ? total.centiseconds / 100.0 : 0.01;
  std::printf("bench: nodes %" PRIu64 "  time %.2f  nps %.0f\n", total.nodes, seconds,
              static_cast<double>(total.nodes) / seconds);
  PrintSmpStats(threads, seconds);
  return 0;
}
