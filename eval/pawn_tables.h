// Pawn-catch masks for the rule of the square, and Black's copies of the
// square tables.
//
// A catch mask answers "can the defending king still stop this passer?" with
// one AND against the king's square, so the race term needs no distance
// arithmetic per pawn. There is one mask per pawn colour and side to move,
// because the side to move is worth one king step.
//
// The parameter table holds every square table from White's view only; the
// black copies are the same tables with the ranks reversed, kept as separate
// arrays so the evaluation indexes both colours the same way. They must be
// rebuilt after any change of a parameter row.
#pragma once

#include <array>

#include "common/bits.h"
#include "common/move.h"
#include "eval/parameters.h"

// Indexes of the four catch masks.
inline constexpr int kCatchWhitePawnWhiteToMove = 0;
inline constexpr int kCatchWhitePawnBlackToMove = 1;
inline constexpr int kCatchBlackPawnWhiteToMove = 2;
inline constexpr int kCatchBlackPawnBlackToMove = 3;

// [mask][pawn square]: the king squares from which the defending king
// catches the pawn. Empty for pawn squares on rank 1 and rank 8.
extern Bitboard pawn_catch_masks[4][64];

// 1 when a king on king_square reaches queening_square no later than a pawn
// walking there from pawn_square; pawn_side_to_move is 1 when the pawn's
// side moves first (otherwise the king gains a step).
int TestKingCatchesPawn(int pawn_square, int king_square, int queening_square,
                        int pawn_side_to_move);

void BuildPawnCatchMasks();

// The ten square tables that have a black copy, in the order of
// black_square_tables.
enum SquareTableKind : int {
  kPawnSquareTable,         // row 31
  kKnightSquareTable,       // row 52
  kBishopSquareTable,       // row 68
  kRookSquareTable,         // row 81
  kQueenSquareTable,        // row 98
  kOutpostSquareTable,      // row 53
  kKingDefectsSquareTable,  // row 107
  kKingSquareTable,         // row 108
  kKingKsideSquareTable,    // row 109
  kKingQsideSquareTable,    // row 110
  kSquareTableKinds,
};

// black_square_tables[kind][s] = White's table[s ^ 56]: a black man on s
// scores what a white man scores on the rank-mirrored square.
extern std::array<SquareTable, kSquareTableKinds> black_square_tables;

// Rebuilds every black copy from the current white tables.
void MirrorSquareTables();

// The side's own copy of a square table: White's table itself, or the black
// copy of that kind.
template <int kSide>
const SquareTable& OwnSquareTable(const SquareTable& white_table, SquareTableKind kind) {
  return kSide == kWhite ? white_table : black_square_tables[kind];
}

// A square set with its ranks reversed (square s becomes s ^ 56): each
// rank is one byte. Black's pawn rules run as White's on mirrored sets.
inline Bitboard MirrorRanks(Bitboard set) {
  return __builtin_bswap64(set);
}
