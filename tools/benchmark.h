// The benchmark: six fixed positions searched to fixed depths on a fresh
// table each, with the book closed. With one thread its node total is the
// search's signature: a change of search behaviour changes it, a pure
// refactor must not. The "bench" command and the developer program both run
// RunBenchmarkSearches, so the signature has one definition.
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

// The six searches with the benchmark's settings (15 minutes a position, no
// output but the time category, the book closed, depth_limit and the other
// settings given back afterwards); results[i] receives position i's result
// and starting(i), when given, runs before its search. Answers the totals.
BenchmarkResult RunBenchmarkSearches(int depth_cut, BenchmarkResult results[kBenchmarkPositions],
                                     void (*starting)(int index));

// The "bench" command: the benchmark with its report; leaves a new game.
void RunBenchmark();
// The same with every depth cut short by depth_cut plies, for quick checks.
void RunBenchmarkReport(int depth_cut);
