// Index functions of the five- and six-man endings per second, one thread:
// one member of each family and layout kind, over 4096 placements of
// distinct squares (pawns on ranks 2-7). The functions are pure and take the
// same steps whether a placement is legal or not, so legality is not
// sought; the en-passant cases give every placement a capture square.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tablebase/endings.h"
#include "tablebase/index/index_function.h"
#include "tablebase/material_tree.h"

namespace {

struct Placement {
  PieceSquareList lists[2];
  int ep;
};

// Placements of the ending's men; with `capture`, the first pawn of the
// second list stands on the fourth rank beside the first pawn of the first
// list and has just passed the third-rank square: a B function's capture.
std::vector<Placement> Placements(const char* name, bool capture) {
  std::mt19937 random(43);
  std::uniform_int_distribution<int> any(0, 63);
  std::uniform_int_distribution<int> file(1, 6);
  std::vector<Placement> placements(4096);
  for (Placement& p : placements) {
    uint64_t used = 0;
    auto take = [&](bool pawn) {
      int square;
      do {
        square = any(random);
      } while (((used >> square) & 1) || (pawn && (square < 8 || square > 55)));
      used |= uint64_t{1} << square;
      return square;
    };
    p = {};
    p.ep = kNoEnPassant;
    if (capture) {
      const int f = file(random);
      p.lists[0].square[kPawnSlot] = 24 + f + 1;
      p.lists[1].square[kPawnSlot] = 24 + f;
      p.ep = 16 + f + 1;
      used |= (uint64_t{1} << (24 + f)) | (uint64_t{1} << (25 + f)) | (uint64_t{1} << (17 + f)) |
              (uint64_t{1} << (9 + f));
    }
    p.lists[0].square[kKingSlot] = take(false);
    p.lists[1].square[kKingSlot] = take(false);
    int list = 0;
    int ordinals[2][5] = {};
    for (const char* man = name + 1; *man != '\0'; ++man) {
      if (*man == 'k') {
        list = 1;
        continue;
      }
      const size_t found = std::string("pnbrq").find(*man);
      if (found == std::string::npos) continue;
      const int kind = static_cast<int>(found);
      const int ordinal = ordinals[list][kind]++;
      // The two pawns of the capture stand already.
      if (capture && kind == 0 && ordinal == 0) continue;
      p.lists[list].square[kind * kSlotsPerKind + ordinal] = take(kind == 0);
    }
  }
  return placements;
}

void BM_LargeEndingIndex(benchmark::State& state, const char* name, int side, bool capture) {
  BuildTablebaseTables();
  const EndingDescriptor& ending = ending_table[FindEndingByName(name)];
  const std::vector<Placement> placements = Placements(name, capture);
  size_t next = 0;
  for (auto _ : state) {
    const Placement& p = placements[next++ & 4095];
    benchmark::DoNotOptimize(ending.index_fn[side](&p.lists[0], &p.lists[1], p.ep, 0));
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(BM_LargeEndingIndex, kbnkn_W, "kbnkn", 0, false);
BENCHMARK_CAPTURE(BM_LargeEndingIndex, knnkp_B, "knnkp", 1, false);
BENCHMARK_CAPTURE(BM_LargeEndingIndex, kbbnk_B, "kbbnk", 1, false);
BENCHMARK_CAPTURE(BM_LargeEndingIndex, kqrkrn_W, "kqrkrn", 0, false);
BENCHMARK_CAPTURE(BM_LargeEndingIndex, knpkpp_B, "knpkpp", 1, false);
BENCHMARK_CAPTURE(BM_LargeEndingIndex, krbnkq_B, "krbnkq", 1, false);
BENCHMARK_CAPTURE(BM_LargeEndingIndex, kpppkp_W, "kpppkp", 0, false);
BENCHMARK_CAPTURE(BM_LargeEndingIndex, knpkpp_B_en_passant, "knpkpp", 1, true);

}  // namespace
