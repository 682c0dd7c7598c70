// Small square helpers shared by the evaluation terms.
//
// The terms name fixed squares (b2, g7, d6 ...) all the time; a constexpr
// one-square set keeps those tests a constant AND instead of a table read.
#pragma once

#include <cstdlib>

#include "common/bits.h"
#include "common/move.h"

namespace eval_squares {

// King distance: the larger of the file and rank differences.
inline int Distance(int a, int b) {
  int files = std::abs(FileOf(a) - FileOf(b));
  int ranks = std::abs(RankOf(a) - RankOf(b));
  return files > ranks ? files : ranks;
}

inline int FileDistance(int a, int b) {
  return std::abs(FileOf(a) - FileOf(b));
}

// File bit of a file set (bit 7 the a-file, bit 0 the h-file).
constexpr unsigned FileSetBit(int file) {
  return 0x80u >> file;
}

// Black's rules are White's with the ranks reversed: a square named from
// White's side is square ^ 56 for Black, so both colours share one rule set.
template <int kSide>
constexpr int OwnSquare(int white_square) {
  return kSide == kWhite ? white_square : white_square ^ 56;
}

// Rank counted from the side's own first rank (0) toward the enemy's (7).
template <int kSide>
constexpr int OwnRank(int square) {
  return kSide == kWhite ? RankOf(square) : 7 - RankOf(square);
}

// Keeps a computed table index inside a table of `size` entries.
constexpr int ClampIndex(int index, int size) {
  return index < 0 ? 0 : (index >= size ? size - 1 : index);
}

}  // namespace eval_squares
