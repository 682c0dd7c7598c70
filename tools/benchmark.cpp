#include "tools/benchmark.h"

#include <cinttypes>
#include <cstdio>

#include "board/board.h"
#include "book/book.h"
#include "common/shared_state.h"
#include "output/output.h"
#include "search/search.h"
#include "tools/tool_run.h"

namespace {

struct BenchPosition {
  const char* board;
  const char* side;
  const char* castling;  // null when the line gives none
  int depth;
};

constexpr BenchPosition kPositions[] = {
    {"3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5", "w", nullptr, 11},
    {"rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R", "w", "KQkq", 11},
    {"4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8", "w", nullptr, 14},
    {"r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1", "b", nullptr, 11},
    {"2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1", "b", nullptr, 12},
    {"r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1", "b", "kq", 11},
};

// Callers size their result arrays by the constant, and the search loop counts to it, so a row
// added to the table alone stops the build.
static_assert(sizeof(kPositions) / sizeof(kPositions[0]) == kBenchmarkPositions);

// The time the reference machine took for the whole benchmark, in seconds:
// the time-to-ply figure is how many times faster this run reached the
// same depths.
constexpr double kReferenceSeconds = 640.0;

void SetUpBenchPosition(const BenchPosition& position) {
  // A null castling field is left out by passing a count of 2, so the set-up is not asked to read
  // the third entry.
  const char* fields[3] = {position.board, position.side, position.castling};
  SetupPositionFromFen(&shared->block_table[0]->ply_state[0], position.castling ? 3 : 2, fields, 0);
}

void PrintDot(int) {
  std::printf(".");
  // A dot ends no line, so without the flush buffered output could hold it back until the searches
  // are over.
  std::fflush(stdout);
}

// The rates count whole seconds; a run under a second counts its
// centiseconds instead (at least one), so that nothing divides by zero.
void PrintReport(const BenchmarkResult& total) {
  const int seconds = total.centiseconds / 100;
  // For example, 12850 centiseconds count as 128 seconds, giving a time-to-ply figure of 640 / 128
  // = 5.0; 40 centiseconds count as 0.4.
  const double elapsed =
      seconds > 0 ? seconds : (total.centiseconds > 0 ? total.centiseconds : 1) / 100.0;
  PrintMasked(kDisplayAlways, "Total nodes: %" PRIu64 "\n", total.nodes);
  PrintMasked(kDisplayAlways, "Raw nodes per second: %" PRIu64 "\n",
              static_cast<uint64_t>(static_cast<double>(total.nodes) / elapsed));
  PrintMasked(kDisplayAlways, "Total elapsed time: %d\n", seconds);
  PrintMasked(kDisplayAlways, "SMP time-to-ply measurement: %f\n", kReferenceSeconds / elapsed);
}

}  // namespace

BenchmarkResult SearchBenchmarkPosition(int index, int depth_cut) {
  const BenchPosition& position = kPositions[index];
  SetUpBenchPosition(position);
  // Overwrites the global limit and leaves it so; RunBenchmarkSearches restores it after the last
  // position. A cut of 3 turns depth 11 into 8.
  depth_limit = position.depth - depth_cut;
  SearchToolPosition();
  SharedState& s = *shared;
  return BenchmarkResult{s.block_table[0]->node_count, s.engine_clock_stop - s.engine_clock_start};
}

BenchmarkResult RunBenchmarkSearches(int depth_cut, BenchmarkResult results[kBenchmarkPositions],
                                     void (*starting)(int index)) {
  SharedState& s = *shared;
  const int saved_depth = depth_limit;
  const int saved_time = s.fixed_move_time;
  const int saved_mask = s.display_mask;
  // Under the "bench" command BeginToolRun has already set this to 1, so 1 is what gets restored;
  // EndToolRun clears it later.
  const int saved_suppress = suppress_hash_clearing;
  s.fixed_move_time = 90000;
  s.display_mask = kDisplayTime;
  // Each search empties the tables itself; the book would answer for it.
  suppress_hash_clearing = 1;
  CloseBookFiles();
  BenchmarkResult total{0, 0};
  for (int i = 0; i < kBenchmarkPositions; i++) {
    if (starting != nullptr) starting(i);
    results[i] = SearchBenchmarkPosition(i, depth_cut);
    total.nodes += results[i].nodes;
    total.centiseconds += results[i].centiseconds;
  }
  suppress_hash_clearing = saved_suppress;
  depth_limit = saved_depth;
  s.display_mask = saved_mask;
  s.fixed_move_time = saved_time;
  return total;
}

void RunBenchmark() {
  RunBenchmarkReport(0);
}

void RunBenchmarkReport(int depth_cut) {
  if (!BeginToolRun("bench")) return;
  PrintMasked(kDisplayAlways, "Running benchmark. . .\n");
  BenchmarkResult results[kBenchmarkPositions];
  const BenchmarkResult total = RunBenchmarkSearches(depth_cut, results, PrintDot);
  std::printf("\n");
  PrintReport(total);
  EndToolRun();
  tool_hooks.reset_for_new_game(0);
}
