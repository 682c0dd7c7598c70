// Static evaluations per second over fixed middlegame positions, one thread,
// with a warm pawn hash. The positions share one block, so every call misses
// the block's one-entry pawn cache and reads the pawn hash table: slower
// than most search nodes, where consecutive positions share their pawns.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "board/fen.h"
#include "common/shared_state.h"
#include "eval/static_eval.h"
#include "fen_text.h"
#include "search/prepare.h"

namespace {

// Middlegames with both kings sheltered or exposed, open and closed centres,
// castled on the same or on opposite wings.
constexpr const char* kMiddlegames[] = {
    "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9",
    "r1bqk2r/pp1nbppp/2p1pn2/3p4/2PP4/2N1PN2/PPQ2PPP/R1B1KB1R w KQkq - 2 7",
    "r2q1rk1/1b1nbppp/pp1ppn2/8/2PQP3/1PN2NP1/P3BP1P/R1B2RK1 w - - 0 12",
    "2rq1rk1/pb2bppp/1pn1pn2/2pp4/3P4/1PNBPN2/PB3PPP/2RQ1RK1 w - - 4 12",
    "r1b2rk1/2q1bppp/p2ppn2/1p6/3NP3/1BN5/PPP2PPP/R2Q1RK1 w - - 0 12",
    "r4rk1/pp1qppbp/2np1np1/2p5/4P3/2NP1NP1/PPP2PBP/R2Q1RK1 w - - 4 10",
    "r1bq1rk1/ppp1npbp/3p1np1/3Pp3/2P1P3/2N2N2/PP2BPPP/R1BQ1RK1 w - - 1 9",
    "2kr3r/ppqb1ppp/2n1pn2/3p4/3P4/2PB1N2/P1Q2PPP/R1B2RK1 w - - 2 13",
    "r3k2r/pbpnqpp1/1p2p2p/3p4/2PP4/P1Q1PN2/1P3PPP/R3KB1R w KQkq - 0 12",
    "rn1qr1k1/pbp2ppp/1p3n2/3p4/2PP4/P1Q1PN2/1P1N1PPP/R3KB1R w KQ - 1 11",
    "r2qr1k1/1b3pbp/p2p1np1/1p1Pp3/1P2P3/P1N2N1P/2Q2PP1/R1B1RBK1 w - - 0 18",
    "3r1rk1/pp3pbp/1qp1b1p1/2B5/2BP4/Q1n2N2/P4PPP/3R1K1R w - - 0 18",
};

struct BenchPosition {
  Position position;
  PlyState root_state;
  int wtm;
};

std::vector<BenchPosition> LoadMiddlegames() {
  SearchBlock* block = shared->block_table[0];
  std::vector<BenchPosition> positions;
  for (const char* fen : kMiddlegames) {
    SetupFromFenWords(FenWords(fen));
    positions.push_back({block->position, block->ply_state[0], wtm});
  }
  return positions;
}

void RunEvaluations(benchmark::State& state, int half_window) {
  static const std::vector<BenchPosition> positions = LoadMiddlegames();
  SearchBlock* block = shared->block_table[0];
  shared->side_at_root = 1;
  BuildSearchCurves(1);
  shared->estimate_margin = 0;
  // One pass warms the pawn hash and lets the lazy margin settle.
  for (int pass = 0; pass < 2; ++pass) {
    for (const BenchPosition& entry : positions) {
      block->position = entry.position;
      block->ply_state[1] = entry.root_state;
      ComputeStaticScore(block, 1, entry.wtm, -999999, 999999);
    }
  }
  size_t next = 0;
  int64_t sum = 0;
  for (auto _ : state) {
    const BenchPosition& entry = positions[next];
    next = next + 1 == positions.size() ? 0 : next + 1;
    block->position = entry.position;
    block->ply_state[1] = entry.root_state;
    sum += ComputeStaticScore(block, 1, entry.wtm, -half_window, half_window);
  }
  benchmark::DoNotOptimize(sum);
  state.counters["evals/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Every evaluation runs every term.
void BM_StaticEvalOpenWindow(benchmark::State& state) {
  RunEvaluations(state, 999999);
}
BENCHMARK(BM_StaticEvalOpenWindow);

// A narrow window around 0: positions far from it stop at the lazy cutoff.
void BM_StaticEvalNarrowWindow(benchmark::State& state) {
  RunEvaluations(state, 20);
}
BENCHMARK(BM_StaticEvalNarrowWindow);

}  // namespace
