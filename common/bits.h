// Square sets and the three bit functions every inner loop uses.
//
// A square set is a 64-bit word in which square s is bit 63 - s: a1 is the
// most significant bit and h8 the least significant. Both scans answer 64 for
// an empty set, and every square-indexed table read with a scan result has a
// 65th entry that is empty, so a scan of an empty set never faults.
#pragma once

#include <bit>
#include <cstdint>

using Bitboard = uint64_t;

// Highest-numbered square: 63 minus the index of the lowest set bit.
inline int HighestSquare(Bitboard set) {
  return set ? 63 - std::countr_zero(set) : 64;
}

// Lowest-numbered square: 63 minus the index of the highest set bit.
inline int LowestSquare(Bitboard set) {
  return set ? std::countl_zero(set) : 64;
}

// The set {square} as a constant expression; square_bit[] is its table form.
constexpr Bitboard SquareSet(int square) {
  return Bitboard{1} << (63 - square);
}

inline int CountSetBits(Bitboard set) {
  return std::popcount(set);
}
