// Zobrist keys of positions and the fixed random generator that draws them.
//
// Book and learning files store keys, so the keys must be the same in every
// run: they are the generator's first draws from a fixed seed table, in a
// fixed order (for each square a1..h8 the twelve piece keys, then the castle
// keys, the en-passant keys and the two book side keys). The generator stays
// in use afterwards for the book's random choice, so nothing may draw from it
// before GenerateHashKeys.
//
// A castle key is in hash_key while its right is ABSENT, so a position with
// every right carries none. There is no side-to-move term in hash_key.
#pragma once

#include <cstdint>

#include "common/position.h"

// Index of each of the twelve piece key tables, in drawing order.
enum PieceKeyTable : int {
  kWhitePawnKeys,
  kBlackPawnKeys,
  kWhiteKnightKeys,
  kBlackKnightKeys,
  kWhiteBishopKeys,
  kBlackBishopKeys,
  kWhiteRookKeys,
  kBlackRookKeys,
  kWhiteQueenKeys,
  kBlackQueenKeys,
  kWhiteKingKeys,
  kBlackKingKeys,
};

// Index of a castle key within one colour.
inline constexpr int kKingSideKey = 0;
inline constexpr int kQueenSideKey = 1;

extern uint64_t piece_keys[12][64];
// [side][kKingSideKey or kQueenSideKey], side 1 White and 0 Black as wtm.
extern uint64_t castle_keys[2][2];
// By en-passant square; entry 0 (no square) is 0.
extern uint64_t ep_keys[65];
// By wtm; only the book keys use them.
extern uint64_t book_side_keys[2];

// The key table of a board code (-7..7, Black negative); -1 for an empty
// square or a code no man has.
constexpr int PieceKeyTableOfCode(int code) {
  constexpr int kTables[15] = {kBlackQueenKeys,  kBlackRookKeys,   kBlackBishopKeys, -1,
                               kBlackKingKeys,   kBlackKnightKeys, kBlackPawnKeys,   -1,
                               kWhitePawnKeys,   kWhiteKnightKeys, kWhiteKingKeys,   -1,
                               kWhiteBishopKeys, kWhiteRookKeys,   kWhiteQueenKeys};
  return code >= -7 && code <= 7 ? kTables[code + 7] : -1;
}

// The key table of a piece type (1..7) for side (1 White, 0 Black).
constexpr int PieceKeyTableOf(int type, int side) {
  return PieceKeyTableOfCode(side ? type : -type);
}

// The next word of the additive lagged-Fibonacci generator.
uint32_t DrawRandomWord();
// Two words: the first drawn is the low half, the second the high half.
uint64_t DrawRandomKey();
// Fills every key table; called once at start-up.
void GenerateHashKeys();

// Both keys of a position composed from its board, the en-passant square and
// the castling statuses of state; a status of 0 or below holds no rights.
void ComposePositionKeys(const Position* position, const PlyState* state, uint64_t* hash_key,
                         uint64_t* pawn_hash_key);
