// What an index function is given and what it answers.
//
// Each ending has two index functions, one per side to move, that turn a
// legal position into the number of its entry in that side's table file.
// Both take the men of the first-named side and of the other side as fixed
// slots of squares, so a function reads exactly the men its ending has
// without searching the board; the squares of one kind stand in ascending
// order, so like men never need sorting before normalisation.
#pragma once

#include <cstdint>

// Slots of a PieceSquareList: up to three men of each kind, then the king.
inline constexpr int kPawnSlot = 0;
inline constexpr int kKnightSlot = 3;
inline constexpr int kBishopSlot = 6;
inline constexpr int kRookSlot = 9;
inline constexpr int kQueenSlot = 12;
inline constexpr int kKingSlot = 15;
inline constexpr int kSlotsPerKind = 3;

// The squares of one side's men; slots beyond the men present are not read.
struct PieceSquareList {
  int32_t square[16];
};

// No en-passant square.
inline constexpr int kNoEnPassant = 127;

// (first-named side's men, other side's men, en-passant square or 127,
// mirror 0 or 1: 1 flips every rank, so Black's men index as White's).
using IndexFunction = uint64_t (*)(const PieceSquareList* first, const PieceSquareList* second,
                                   int ep, int mirror);
