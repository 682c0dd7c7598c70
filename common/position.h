// The position record and the per-ply reversible state.
//
// A Position keeps several redundant views of one board (piece sets, rotated
// occupancies, a square-indexed board, keys, material and counts) because
// each question the search asks is cheapest in a different view. Only set-up
// and move making write it; the consistency check verifies every view.
#pragma once

#include <cstdint>

#include "common/bits.h"

struct Position {
  Bitboard white_occupancy;
  Bitboard black_occupancy;
  Bitboard occupancy_rotated_left90;
  Bitboard occupancy_rotated_left45;
  Bitboard occupancy_rotated_right45;
  Bitboard rooks_queens;
  Bitboard bishops_queens;
  Bitboard w_pawn, w_knight, w_bishop, w_rook, w_queen;
  Bitboard b_pawn, b_knight, b_bishop, b_rook, b_queen;
  uint64_t hash_key;
  uint64_t pawn_hash_key;
  int32_t material_evaluation;
  int8_t white_king;
  int8_t black_king;
  int8_t board[64];
  int8_t white_pieces;
  int8_t white_minors;
  int8_t white_majors;
  int8_t white_pawns;
  int8_t black_pieces;
  int8_t black_minors;
  int8_t black_majors;
  int8_t black_pawns;
  int8_t TotalPieces;
};

// Castling status: > 0 rights (1 king side, 2 queen side), 0 none, < 0 the
// side castled in the current search at ply -status.
struct PlyState {
  uint8_t ep_square;
  int8_t white_castle_status;
  int8_t black_castle_status;
  uint8_t reversible_plies;
};

// Plies 1..64 belong to the search; 65 and 66 are scratch for trial moves.
inline constexpr int kPlyStates = 68;
inline constexpr int kScratchPly = 65;

// Side to move of the game: 1 White, 0 Black.
extern int wtm;
