// Tablebase probes per second: kqkr positions of either side to move,
// probed from the test solver's tables through the engine's path scan and
// block cache, raw and compressed.
//
// Warm: the cache holds every block of both tables, so a probe is the index
// function and a cache hit. Cold: the cache has one entry and the positions
// are random, so nearly every probe reads (raw) or decodes (compressed) an
// 8 KB block. The threaded warm case gives each thread its own block and
// positions, all sharing the cache and its locks. The index function alone
// is measured beside them.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/fen.h"
#include "common/shared_state.h"
#include "solver/attached_tables.h"
#include "solver/retrograde.h"
#include "solver/table_writer.h"
#include "tablebase/block_cache.h"
#include "tablebase/endings.h"
#include "tablebase/material_tree.h"
#include "tablebase/tablebase.h"

namespace {

constexpr int kKqkr = 19;
constexpr int kPositions = 4096;

struct ProbePosition {
  Position position;
  PlyState state;
  int wtm;
};

// Random legal kqkr positions, White with the queen.
std::vector<ProbePosition> RandomPositions(int count, uint32_t seed) {
  SearchBlock* block = shared->block_table[0];
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> square(0, 63);
  std::vector<ProbePosition> positions;
  while (static_cast<int>(positions.size()) < count) {
    const int squares[4] = {square(random), square(random), square(random), square(random)};
    bool distinct = true;
    for (int a = 0; a < 4; ++a) {
      for (int b = a + 1; b < 4; ++b) distinct &= squares[a] != squares[b];
    }
    if (!distinct) continue;
    PlyState* state = &block->ply_state[0];
    *state = PlyState{};
    std::memset(block->position.board, 0, sizeof block->position.board);
    block->position.board[squares[0]] = 3;   // White's king
    block->position.board[squares[1]] = -3;  // Black's king
    block->position.board[squares[2]] = 7;   // White's queen
    block->position.board[squares[3]] = -6;  // Black's rook
    DeriveBitboards(state);
    const int side = static_cast<int>(positions.size()) % 2;
    const int waiting_king = side ? block->position.black_king : block->position.white_king;
    if (IsAttackedBySide(block, waiting_king, side)) continue;
    positions.push_back({block->position, *state, side});
  }
  return positions;
}

// The solver's kqkr tables, raw in one directory and compressed in
// another, made once and removed when the program ends.
struct BenchTables {
  solver::ScratchTables scratch;
  std::string raw = scratch.directory + "/raw";
  std::string packed = scratch.directory + "/packed";
  BenchTables() {
    std::filesystem::create_directory(raw);
    std::filesystem::create_directory(packed);
    BuildTablebaseTables();
    const solver::WrittenTables written = solver::WriteTableFiles(kKqkr, raw);
    solver::WriteCompressedTables(kKqkr, written, packed);
  }
};

const BenchTables& Tables() {
  static const BenchTables tables;
  return tables;
}

// Scans the form's directory with a cache of that many entries, once per
// benchmark run.
void UseTables(bool compressed, int entries) {
  solver::ScanTestTables(compressed ? Tables().packed : Tables().raw, entries);
  tb_piece_limit = 4;
}

int RunProbes(benchmark::State& state, SearchBlock* block,
              const std::vector<ProbePosition>& positions) {
  size_t next = 0;
  int hits = 0;
  for (auto _ : state) {
    const ProbePosition& p = positions[next++ % positions.size()];
    block->position = p.position;
    block->ply_state[1] = p.state;
    int score = 0;
    hits += ScoreFromTablebase(block, 1, p.wtm, &score);
    benchmark::DoNotOptimize(score);
  }
  return hits;
}

// A cache of 512 entries holds both tables (393 blocks).
void BM_TablebaseProbeWarm(benchmark::State& state) {
  static const std::vector<ProbePosition> positions = RandomPositions(kPositions, 31);
  UseTables(state.range(0), 512);
  SearchBlock* block = shared->block_table[0];
  for (const ProbePosition& p : positions) {
    block->position = p.position;
    block->ply_state[1] = p.state;
    int score = 0;
    ScoreFromTablebase(block, 1, p.wtm, &score);
  }
  const int hits = RunProbes(state, block, positions);
  if (hits != static_cast<int>(state.iterations())) state.SkipWithError("a probe found no table");
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(state.range(0) ? "compressed" : "raw");
}
BENCHMARK(BM_TablebaseProbeWarm)->Arg(0)->Arg(1);

void BM_TablebaseProbeCold(benchmark::State& state) {
  static const std::vector<ProbePosition> positions = RandomPositions(kPositions, 31);
  UseTables(state.range(0), 1);
  const int hits = RunProbes(state, shared->block_table[0], positions);
  if (hits != static_cast<int>(state.iterations())) state.SkipWithError("a probe found no table");
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(state.range(0) ? "compressed" : "raw");
}
BENCHMARK(BM_TablebaseProbeCold)->Arg(0)->Arg(1);

// Every thread probes its own positions through the shared warm cache.
void BM_TablebaseProbeWarmThreads(benchmark::State& state) {
  static const std::vector<ProbePosition> positions = RandomPositions(kPositions, 31);
  if (state.thread_index() == 0) {
    UseTables(true, 512);
    SearchBlock* block = shared->block_table[0];
    for (const ProbePosition& p : positions) {
      block->position = p.position;
      block->ply_state[1] = p.state;
      int score = 0;
      ScoreFromTablebase(block, 1, p.wtm, &score);
    }
  }
  auto block = std::make_unique<SearchBlock>();
  std::vector<ProbePosition> mine(positions.begin() + state.thread_index() * 97 % kPositions,
                                  positions.end());
  const int hits = RunProbes(state, block.get(), mine);
  if (hits != static_cast<int>(state.iterations())) state.SkipWithError("a probe found no table");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TablebaseProbeWarmThreads)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

void BM_TablebaseIndex(benchmark::State& state) {
  static const std::vector<ProbePosition> positions = RandomPositions(kPositions, 31);
  std::vector<PieceSquareList> lists(2 * positions.size());
  for (size_t k = 0; k < positions.size(); ++k) {
    const Position& p = positions[k].position;
    lists[2 * k].square[kQueenSlot] = LowestSquare(p.w_queen);
    lists[2 * k].square[kKingSlot] = p.white_king;
    lists[2 * k + 1].square[kRookSlot] = LowestSquare(p.b_rook);
    lists[2 * k + 1].square[kKingSlot] = p.black_king;
  }
  BuildTablebaseTables();
  size_t next = 0;
  for (auto _ : state) {
    const size_t k = next++ & (kPositions - 1);
    const int side = positions[k].wtm ? 0 : 1;
    benchmark::DoNotOptimize(
        ending_table[kKqkr].index_fn[side](&lists[2 * k], &lists[2 * k + 1], kNoEnPassant, 0));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TablebaseIndex);

}  // namespace
