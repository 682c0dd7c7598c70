/*
 * Fills lookup tables that spare the evaluation repeated arithmetic. BuildPawnCatchMasks tries
 * each king square against each pawn square through TestKingCatchesPawn and keeps the answers as
 * bits, while MirrorSquareTables copies White's tables with the ranks reversed. Both write global
 * arrays, so they must run before anything reads those arrays.
 */
#include "eval/pawn_tables.h"

#include <algorithm>
#include <cstdlib>

#include "board/masks.h"
#include "common/move.h"
#include "eval/eval_squares.h"

Bitboard pawn_catch_masks[4][64];
std::array<SquareTable, kSquareTableKinds> black_square_tables;

namespace {

using eval_squares::Distance;

// In the order of SquareTableKind.
const std::array<const SquareTable*, kSquareTableKinds> white_square_tables = {
    &pawn_square_table,         &knight_square_table, &bishop_square_table,
    &rook_square_table,         &queen_square_table,  &outpost_square_table,
    &king_defects_square_table, &king_square_table,   &king_kside_square_table,
    &king_qside_square_table,
};

}  // namespace

int TestKingCatchesPawn(int pawn_square, int king_square, int queening_square,
                        int pawn_side_to_move) {
  int pawn_distance = std::abs(RankOf(pawn_square) - RankOf(queening_square));
  int king_distance = Distance(king_square, queening_square);
  // With the pawn moving first, equal distances still catch it, since the king's last step takes
  // the new queen.
  return king_distance <= pawn_distance + (pawn_side_to_move ? 0 : 1);
}

void BuildPawnCatchMasks() {
  // The loop below only sets bits, so stale ones must be cleared first.
  for (auto& mask : pawn_catch_masks) std::fill(std::begin(mask), std::end(mask), Bitboard{0});
  for (int pawn = A2; pawn <= H7; ++pawn) {
    // A pawn on its start rank moves as if it stood one rank further on:
    // the double step.
    int white_start = RankOf(pawn) == 1 ? pawn + 8 : pawn;
    int black_start = RankOf(pawn) == 6 ? pawn - 8 : pawn;
    // A white pawn on e2 counts from e3, five steps from e8, so with White to move a king within
    // distance five catches it.
    int white_queening = SquareAt(FileOf(pawn), 7);
    int black_queening = SquareAt(FileOf(pawn), 0);
    for (int king = 0; king < 64; ++king) {
      Bitboard bit = square_bit[king];
      if (TestKingCatchesPawn(white_start, king, white_queening, 1))
        pawn_catch_masks[kCatchWhitePawnWhiteToMove][pawn] |= bit;
      if (TestKingCatchesPawn(white_start, king, white_queening, 0))
        pawn_catch_masks[kCatchWhitePawnBlackToMove][pawn] |= bit;
      if (TestKingCatchesPawn(black_start, king, black_queening, 0))
        pawn_catch_masks[kCatchBlackPawnWhiteToMove][pawn] |= bit;
      if (TestKingCatchesPawn(black_start, king, black_queening, 1))
        pawn_catch_masks[kCatchBlackPawnBlackToMove][pawn] |= bit;
    }
  }
}

void MirrorSquareTables() {
  for (int kind = 0; kind < kSquareTableKinds; ++kind) {
    const SquareTable& white = *white_square_tables[kind];
    // Flipping the rank bits keeps the file: a black king on g8 (62) reads entry 6, White's g1.
    for (int s = 0; s < 64; ++s) black_square_tables[kind][s] = white[s ^ 56];
  }
}
