// The benchmark: six fixed positions searched to fixed depths on a fresh
// table each. With one thread its node total is the search's signature: a
// change of search behaviour changes it, a pure refactor must not.
#pragma once

#include <cstdint>

struct BenchmarkResult {
  uint64_t nodes;
  int centiseconds;
};

inline constexpr int kBenchmarkPositions = 6;

// Searches benchmark position index (its depth reduced by depth_cut, for
// quick checks) on an emptied table; prints only the search's own output
// under the current display mask.
BenchmarkResult SearchBenchmarkPosition(int index, int depth_cut);

// The "bench" command: the benchmark with its report.
void RunBenchmark();
