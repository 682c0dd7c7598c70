#include <cstdint>

#include "common/bits.h"
#include "tablebase/material_tree.h"
#include "tablebase/table_entries.h"
#include "tablebase/tablebase.h"

int tb_piece_limit = 0;

namespace {

// The squares of one side's men, ascending within each kind, and their
// counts in tree order (pawns, knights, bishops, rooks, queens). False when a
// kind has more men than a list holds: no table has them.
bool BuildPieceSquareList(const Bitboard (&sets)[5], int king, PieceSquareList* list, int* counts) {
  constexpr int slots[5] = {kPawnSlot, kKnightSlot, kBishopSlot, kRookSlot, kQueenSlot};
  for (int kind = 0; kind < 5; ++kind) {
    int count = 0;
    for (Bitboard set = sets[kind]; set != 0; ++count) {
      if (count == kSlotsPerKind) return false;
      const int square = LowestSquare(set);
      list->square[slots[kind] + count] = square;
      set ^= SquareSet(square);
    }
    counts[kind] = count;
  }
  list->square[kKingSlot] = king;
  return true;
}

}  // namespace

int ScoreFromTablebase(SearchBlock* block, int ply, int wtm, int* score) {
  const Position& position = block->position;
  const Bitboard white_sets[5] = {position.w_pawn, position.w_knight, position.w_bishop,
                                  position.w_rook, position.w_queen};
  const Bitboard black_sets[5] = {position.b_pawn, position.b_knight, position.b_bishop,
                                  position.b_rook, position.b_queen};
  PieceSquareList white;
  PieceSquareList black;
  int counts[kMaterialLevels];
  if (!BuildPieceSquareList(white_sets, position.white_king, &white, counts) ||
      !BuildPieceSquareList(black_sets, position.black_king, &black, counts + 5)) {
    return 0;
  }
  int id = FindEndingByMaterial(counts);
  if (id == 0) return 0;
  // The first-named side's men go first; Black as that side is indexed with
  // every rank flipped.
  const PieceSquareList* first = &white;
  const PieceSquareList* second = &black;
  int side = wtm ? 0 : 1;
  int mirror = 0;
  if (id < 0) {
    id = -id;
    first = &black;
    second = &white;
    side = wtm ? 1 : 0;
    mirror = 1;
  }
  if (!HasTableFile(id, side)) return 0;
  const IndexFunction index_fn = SelectIndexFunction(id, side);
  if (index_fn == nullptr) return 0;
  const int ep_square = block->ply_state[ply].ep_square;
  const int ep = ep_square == 0 ? kNoEnPassant : ep_square;
  const int value = FetchTableValue(id, side, index_fn(first, second, ep, mirror));
  if (value == kNoTableValue) return 0;
  *score = ScoreFromTableValue(value, wtm);
  return 1;
}
