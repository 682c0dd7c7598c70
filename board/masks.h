// Square masks, rotated layouts and attack tables.
//
// Every question move generation and evaluation ask of the board is an AND
// of a piece set with one of these precomputed sets. Three rotated layouts
// put the squares of a file or diagonal in adjacent bits, so a slider's
// attacks along a line are one lookup indexed by the six inner bits of that
// line. All tables are built once at start-up, in the order
// BuildFileMaskTables, BuildSquareMasks, GenerateHashKeys, BuildAttackTables,
// BuildNeighbourAndColourMasks, and are read-only afterwards.
#pragma once

#include <cstdint>

#include "common/bits.h"

// Rotated layouts: square -> position 0..63, and back.
extern const int rotation_left90[64];
extern const int rotation_left45[64];
extern const int rotation_right45[64];
extern const int rotation_left90_inverse[64];
extern const int rotation_left45_inverse[64];
extern const int rotation_right45_inverse[64];
extern const int diagonal_length[64];
extern const uint8_t diagonal_shift_left45[64];
extern const uint8_t diagonal_shift_right45[64];

// One-square sets; entry 64 is empty.
extern Bitboard square_bit[65];
extern Bitboard square_hole[65];
extern Bitboard square_bit_left90[65];
extern Bitboard square_bit_left45[65];
extern Bitboard square_bit_right45[65];
extern Bitboard square_hole_left90[65];
extern Bitboard square_hole_left45[65];
extern Bitboard square_hole_right45[65];

// Lines and edges.
extern Bitboard file_bits[8];
extern Bitboard rank_bits[8];
extern Bitboard first_rank_bits;
extern Bitboard last_rank_bits;
extern Bitboard book_prefix_mask;
extern Bitboard hash_entry_reset_mask;
extern Bitboard castle_path_white_short;
extern Bitboard castle_path_white_long;
extern Bitboard castle_path_black_short;
extern Bitboard castle_path_black_long;
extern Bitboard files_a_to_c, files_a_to_d, files_e_to_h, files_f_to_h;
extern Bitboard rank2_inner, rank7_inner;
extern Bitboard squares_a7_h7_b8_g8, squares_a2_h2_b1_g1;
extern Bitboard squares_a3_b3, squares_b3_c3, squares_f3_g3, squares_g3_h3;
extern Bitboard squares_a6_b6, squares_b6_c6, squares_f6_g6, squares_g6_h6;
extern Bitboard squares_a1_b1;
extern Bitboard files_b_to_g;
extern Bitboard not_file_a, not_file_h;
extern Bitboard rank3_bits, rank6_bits;
extern Bitboard inner_squares;
extern Bitboard dark_square_mask, light_square_mask;
extern Bitboard squares_f1_g2_h1, squares_a1_b2_c1, squares_f8_g7_h8, squares_a8_b7_c8;

// Per-square masks.
extern Bitboard rank_neighbours[64];
extern Bitboard pawn_support_white[64];
extern Bitboard pawn_support_black[64];
extern Bitboard edge_opposition_zone[64];
extern Bitboard edge_side_squares[64];
extern Bitboard adjacent_files[64];
extern Bitboard pawn_front_span_white[64];
extern Bitboard pawn_front_span_black[64];
extern Bitboard adjacent_files_above[64];
extern Bitboard adjacent_files_below[64];
extern Bitboard ep_neighbours[64];

// Attack sets.
extern Bitboard pawn_reach_white[64];
extern Bitboard pawn_reach_black[64];
extern Bitboard knight_reach[64];
extern Bitboard king_reach[64];
extern Bitboard ray_plus1[65], ray_plus7[65], ray_plus8[65], ray_plus9[65];
extern Bitboard ray_minus1[65], ray_minus7[65], ray_minus8[65], ray_minus9[65];
extern Bitboard bishop_reach_empty[64];
extern Bitboard rook_reach_empty[64];
extern Bitboard queen_reach_empty[64];

// Pair tables: all ones for squares on no common line (and s == t).
extern Bitboard between_squares[64][64];
extern int8_t direction_to[64][64];

// Sliding attacks by square and 6-bit line occupancy, with mobility counts.
extern Bitboard rank_reach[64][64];
extern Bitboard file_reach[64][64];
extern Bitboard diag_left45_reach[64][64];
extern Bitboard diag_right45_reach[64][64];
extern int32_t file_reach_count[64][64];
extern int32_t diag_left45_reach_count[64][64];
extern int32_t diag_right45_reach_count[64][64];

void BuildSquareMasks();
void BuildAttackTables();
void BuildNeighbourAndColourMasks();
Bitboard BuildEdgeMask(int n);
uint8_t ComputeLineReach(int position, uint8_t occupancy, int length);

// The four lookups, from the position's occupancy views.
#include "common/position.h"

inline int RankIndex(const Position& p, int square) {
  return static_cast<int>(((p.white_occupancy | p.black_occupancy) >> (57 - 8 * (square >> 3))) &
                          63);
}
inline int FileIndex(const Position& p, int square) {
  return static_cast<int>((p.occupancy_rotated_left90 >> (57 - 8 * (square & 7))) & 63);
}
// A one-square diagonal stores shift 64, which behaves as 0: its table row is
// the same empty set for every index.
inline int DiagLeft45Index(const Position& p, int square) {
  return static_cast<int>((p.occupancy_rotated_left45 >> (diagonal_shift_left45[square] & 63)) &
                          63);
}
inline int DiagRight45Index(const Position& p, int square) {
  return static_cast<int>((p.occupancy_rotated_right45 >> (diagonal_shift_right45[square] & 63)) &
                          63);
}

inline Bitboard RankAttacks(const Position& p, int s) {
  return rank_reach[s][RankIndex(p, s)];
}
inline Bitboard FileAttacks(const Position& p, int s) {
  return file_reach[s][FileIndex(p, s)];
}
inline Bitboard DiagLeft45Attacks(const Position& p, int s) {
  return diag_left45_reach[s][DiagLeft45Index(p, s)];
}
inline Bitboard DiagRight45Attacks(const Position& p, int s) {
  return diag_right45_reach[s][DiagRight45Index(p, s)];
}
inline Bitboard RookAttacks(const Position& p, int s) {
  return RankAttacks(p, s) | FileAttacks(p, s);
}
inline Bitboard BishopAttacks(const Position& p, int s) {
  return DiagLeft45Attacks(p, s) | DiagRight45Attacks(p, s);
}
inline Bitboard QueenAttacks(const Position& p, int s) {
  return RookAttacks(p, s) | BishopAttacks(p, s);
}
