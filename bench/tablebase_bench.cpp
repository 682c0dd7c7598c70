// Tablebase probes per second, one thread: kqkr positions of either side to
// move probed from raw table files of random bytes in the temporary
// directory. Until the block cache exists every probe reads its byte from
// the file (a seek and a read), which is what this measures; the index
// function alone is measured beside it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/fen.h"
#include "common/shared_state.h"
#include "tablebase/block_cache.h"
#include "tablebase/endings.h"
#include "tablebase/material_tree.h"
#include "tablebase/tablebase.h"

namespace {

constexpr int kKqkr = 19;

struct ProbePosition {
  Position position;
  PlyState state;
  int wtm;
};

// Random legal kqkr positions, White with the queen.
std::vector<ProbePosition> RandomPositions(int count) {
  SearchBlock* block = shared->block_table[0];
  std::mt19937 random(31);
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

// The table files, removed when the program ends.
struct BenchTables {
  std::filesystem::path directory;
  ~BenchTables() {
    std::error_code ignored;
    if (!directory.empty()) std::filesystem::remove_all(directory, ignored);
  }
};

// Attaches a table of random bytes for each side, as the path scan would.
void AttachRandomTables() {
  static BenchTables tables;
  if (!tables.directory.empty()) return;
  BuildTablebaseTables();
  EndingDescriptor* ending = &ending_table[kKqkr];
  std::mt19937 random(37);
  tables.directory = std::filesystem::temp_directory_path() /
                     ("olvane-bench-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(tables.directory);
  for (int side = 0; side < 2; ++side) {
    const auto path = tables.directory / (side ? "kqkr.qzb" : "kqkr.qzw");
    std::vector<char> bytes(ending->entry_count[side]);
    for (char& byte : bytes) byte = static_cast<char>(random() % 253 - 126);
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ending->file_path[side][0] = strdup(path.string().c_str());
    ending->cache_buckets[side] =
        static_cast<CacheBucket*>(std::calloc(kCacheBucketsPerSide, sizeof(CacheBucket)));
  }
  RegisterEndingMaterial(ending);
}

void BM_TablebaseProbe(benchmark::State& state) {
  AttachRandomTables();
  static const std::vector<ProbePosition> positions = RandomPositions(4096);
  SearchBlock* block = shared->block_table[0];
  size_t next = 0;
  int hits = 0;
  for (auto _ : state) {
    const ProbePosition& p = positions[next++ & 4095];
    block->position = p.position;
    block->ply_state[1] = p.state;
    int score = 0;
    hits += ScoreFromTablebase(block, 1, p.wtm, &score);
    benchmark::DoNotOptimize(score);
  }
  if (hits != static_cast<int>(state.iterations())) state.SkipWithError("a probe found no table");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TablebaseProbe);

void BM_TablebaseIndex(benchmark::State& state) {
  AttachRandomTables();
  static const std::vector<ProbePosition> positions = RandomPositions(4096);
  std::vector<PieceSquareList> lists(2 * positions.size());
  for (size_t k = 0; k < positions.size(); ++k) {
    const Position& p = positions[k].position;
    lists[2 * k].square[kQueenSlot] = LowestSquare(p.w_queen);
    lists[2 * k].square[kKingSlot] = p.white_king;
    lists[2 * k + 1].square[kRookSlot] = LowestSquare(p.b_rook);
    lists[2 * k + 1].square[kKingSlot] = p.black_king;
  }
  size_t next = 0;
  for (auto _ : state) {
    const size_t k = next++ & 4095;
    const int side = positions[k].wtm ? 0 : 1;
    benchmark::DoNotOptimize(
        ending_table[kKqkr].index_fn[side](&lists[2 * k], &lists[2 * k + 1], kNoEnPassant, 0));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TablebaseIndex);

}  // namespace
