// Perft speed: legal leaves per second of move generation, make/take-back
// and the king test, on one thread.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "board/fen.h"
#include "board/perft.h"
#include "common/position.h"
#include "common/shared_state.h"
#include "fen_text.h"

namespace {

// Times whole perft counts from one FEN; set-up happens once, outside the timed loop.
void RunPerft(benchmark::State& state, const char* fen, int depth) {
  SetupFromFenWords(FenWords(fen));
  SearchBlock* block = shared->block_table[0];
  uint64_t leaves = 0;
  for (auto _ : state) {
    // Counting starts at ply 1, so each pass copies the root state there and puts the end of that
    // ply's move list back at the start of the move store.
    block->ply_state[1] = block->ply_state[0];
    block->list_end[1] = block->move_store;
    // The counter is global and is cleared for each pass; leaves adds up the passes for the rate.
    perft_total = 0;
    CountPerftLeaves(block, 1, depth, wtm);
    leaves += perft_total;
    benchmark::DoNotOptimize(perft_total);
  }
  state.counters["leaves"] =
      benchmark::Counter(static_cast<double>(leaves), benchmark::Counter::kIsRate);
  // The last pass's count alone, which shows whether move generation still gives the expected
  // total.
  state.counters["count"] = static_cast<double>(perft_total);
}

void BM_PerftInitialDepth6(benchmark::State& state) {
  RunPerft(state, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6);
}
BENCHMARK(BM_PerftInitialDepth6)->Unit(benchmark::kSecond)->Iterations(1);

void BM_PerftKiwipeteDepth5(benchmark::State& state) {
  RunPerft(state, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 5);
}
BENCHMARK(BM_PerftKiwipeteDepth5)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
