#include "tools/benchmark.h"

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "board/fen.h"
#include "common/shared_state.h"
#include "control/output.h"
#include "search/hash_table.h"
#include "search/iterate.h"
#include "search/prepare.h"
#include "search/search_settings.h"
#include "tools/test_suite.h"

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

void SetUpBenchPosition(const BenchPosition& position) {
  const char* tokens[3] = {position.board, position.side, position.castling};
  SetupPositionFromFen(&shared->block_table[0]->ply_state[0], position.castling ? 3 : 2, tokens, 0);
}

}  // namespace

static_assert(sizeof(kPositions) / sizeof(kPositions[0]) == kBenchmarkPositions);

BenchmarkResult SearchBenchmarkPosition(int index, int depth_cut) {
  SharedState& s = *shared;
  const BenchPosition& position = kPositions[index];
  SetUpBenchPosition(position);
  depth_limit = position.depth - depth_cut;
  EmptyHashTables();
  s.estimate_margin = 200;
  s.positional_margin = 300;
  s.searching_own_move = 1;
  ResetSearchRoot();
  RunIterativeDeepening(wtm, kSearchNormal, 0);
  s.searching_own_move = 0;
  return BenchmarkResult{s.block_table[0]->node_count, s.engine_clock_stop - s.engine_clock_start};
}

void RunBenchmark() {
  SharedState& s = *shared;
  const int saved_depth = depth_limit;
  const int saved_time = s.fixed_move_time;
  const int saved_mask = s.display_mask;
  s.fixed_move_time = 90000;
  s.display_mask = 1;
  suppress_hash_clearing = 1;
  PrintMasked(kDisplayAlways, "Running benchmark. . .\n");
  BenchmarkResult total{0, 0};
  for (int i = 0; i < kBenchmarkPositions; i++) {
    std::printf(".");
    std::fflush(stdout);
    const BenchmarkResult one = SearchBenchmarkPosition(i, 0);
    total.nodes += one.nodes;
    total.centiseconds += one.centiseconds;
  }
  std::printf("\n");
  // Whole seconds, as the report has always counted them; never zero.
  const int seconds = total.centiseconds / 100 > 0 ? total.centiseconds / 100 : 1;
  constexpr double kReferenceSeconds = 640.0;
  PrintMasked(kDisplayAlways, "Total nodes: %" PRIu64 "\n", total.nodes);
  PrintMasked(kDisplayAlways, "Raw nodes per second: %" PRIu64 "\n", total.nodes / seconds);
  PrintMasked(kDisplayAlways, "Total elapsed time: %d\n", seconds);
  PrintMasked(kDisplayAlways, "SMP time-to-ply measurement: %f\n", kReferenceSeconds / seconds);
  suppress_hash_clearing = 0;
  exitcnt = 99;
  depth_limit = saved_depth;
  s.display_mask = saved_mask;
  s.fixed_move_time = saved_time;
}
