// The tables every tablebase index function reads.
//
// A table file holds one entry per index, and the index functions that turn
// a position into that index fix the file layout bit for bit. They share the
// tables here: per kind of man and square of the second king, the allowed
// squares numbered in ascending order (255 elsewhere); the king-pair numbers
// of normalised pairs (4000 for pairs that are never normalised); the
// symmetry masks; and, per king pair, the offset at which each combination of
// one to three group men starts. The offsets are kept for every combination
// in one flat array per variant so that an index function reaches its row
// with a constant subscript. BuildIndexTables fills everything once; after
// that the tables are read-only and shared by every thread.
#pragma once

#include <array>
#include <cstdint>

// Kinds of men for indexing: a pawn of the side not to move, then the side
// to move's pawn, knight, bishop, rook and queen.
enum IndexKind : int { kIndexp = 0, kIndexP, kIndexN, kIndexB, kIndexR, kIndexQ };
inline constexpr int kIndexKinds = 6;
inline constexpr int kNoIndexKind = -1;

inline constexpr uint8_t kSquareNotAllowed = 255;
inline constexpr int16_t kNoKingPair = 4000;
inline constexpr int kPawnKingPairs = 1806;
inline constexpr int kPawnlessKingPairs = 462;

extern uint8_t allowed_square_number[kIndexKinds][64][64];
extern uint8_t allowed_square_count[kIndexKinds][64];
extern int16_t pawnless_king_pair[64][64];
extern int16_t pawn_king_pair[64][64];

// Symmetry tables, per square (a1 = 0, file = square & 7, rank = square >> 3).
using SquareTable = std::array<uint8_t, 64>;

constexpr SquareTable MakeSquareTable(uint8_t (*rule)(int file, int rank)) {
  SquareTable table{};
  for (int square = 0; square < 64; ++square) table[square] = rule(square & 7, square >> 3);
  return table;
}

// XOR with it mirrors a square on files e-h to files a-d.
inline constexpr SquareTable left_half_mask =
    MakeSquareTable([](int file, int) -> uint8_t { return file < 4 ? 0 : 7; });
// XOR with it brings a square into a1-d4.
inline constexpr SquareTable quadrant_mask = MakeSquareTable(
    [](int file, int rank) -> uint8_t { return (file < 4 ? 0 : 7) ^ (rank < 4 ? 0 : 56); });
// Indexed by the mirror argument: 56 flips every rank.
inline constexpr std::array<uint8_t, 2> mirror_mask = {0, 56};
// The square reflected in the a1-h8 diagonal.
inline constexpr SquareTable diagonal_reflect =
    MakeSquareTable([](int file, int rank) -> uint8_t { return 8 * file + rank; });
// a1 b1 c1 d1 b2 c2 d2 c3 d3 d4: where a normalised first king stands.
inline constexpr SquareTable king_triangle = MakeSquareTable(
    [](int file, int rank) -> uint8_t { return file < 4 && rank < 4 && file >= rank; });
inline constexpr SquareTable off_main_diagonal =
    MakeSquareTable([](int file, int rank) -> uint8_t { return file != rank; });
inline constexpr SquareTable on_or_below_diagonal =
    MakeSquareTable([](int file, int rank) -> uint8_t { return file >= rank; });

// A combination of one to three kinds, written from the highest kind down
// (j >= i >= l; kNoIndexKind for the absent ones), as a row number of the
// offset arrays. Every combination has a row; only those that some ending
// uses are filled (see CombinationExists).
constexpr int CombinationRow(int j, int i = kNoIndexKind, int l = kNoIndexKind) {
  return (j * 7 + (i + 1)) * 7 + (l + 1);
}
inline constexpr int kCombinationRows = kIndexKinds * 7 * 7;

// Pawn variant: (p), (p, p), (p, p, p) and every combination of P, N, B, R,
// Q. Pawnless variant: every combination of N, B, R, Q.
bool CombinationExists(bool pawns, int j, int i = kNoIndexKind, int l = kNoIndexKind);

extern uint32_t pawn_offsets[kCombinationRows][kPawnKingPairs];
extern uint32_t pawnless_offsets[kCombinationRows][kPawnlessKingPairs];
extern uint32_t pawn_offset_total[kCombinationRows];
extern uint32_t pawnless_offset_total[kCombinationRows];

// Numbers the allowed squares of one kind for every square of the second
// king, ascending, and counts them.
void NumberAllowedSquares(int kind, uint8_t numbers[64][64], uint8_t counts[64]);

// Builds every table above once; later calls return at once.
void BuildIndexTables();
