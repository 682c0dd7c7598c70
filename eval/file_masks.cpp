#include <bit>
#include <cstdint>

#include "eval/derived_tables.h"
#include "eval/eval_squares.h"

uint8_t file_mask_first[256];
uint8_t file_mask_last[256];
uint8_t file_mask_count[256];
uint8_t file_mask_adjacent_pair[256];
uint8_t file_mask_widest_gap[256];
uint8_t outside_by_two[256][256];
uint8_t outside_by_one[256][256];

namespace {

using eval_squares::FileSetBit;

// Bit 0 is the h-file: searching from the h-side, the h-side file of the
// first pair of adjacent files, or 0.
int AdjacentPair(unsigned m) {
  for (int l = 0; l <= 6; ++l) {
    if ((m >> l & 1) && (m >> (l + 1) & 1)) return 7 - l;
  }
  return 0;
}

int WidestGap(unsigned m) {
  int widest = 0, gap = 0;
  bool seen = false;
  for (int b = 0; b <= 7; ++b) {
    if (m >> b & 1) {
      if (seen && gap > widest) widest = gap;
      seen = true;
      gap = 0;
    } else {
      ++gap;
    }
  }
  return widest;
}

// The own set o reaches beyond the enemy's files on the a-side and on the
// h-side; an enemy pawn on the own outermost file itself does not count.
void FillOutside(int o, int e) {
  int two = 0, one = 0;
  if (o != 0) {
    int a = file_mask_first[o], b = file_mask_last[o];
    int c = file_mask_first[e & ~FileSetBit(a)];
    if (a < c - 1) two = 1;
    if (a <= c + 1) one = 1;
    c = file_mask_last[e & ~FileSetBit(b)];
    if (b > c + 1) ++two;
    if (b >= c - 1) ++one;
    // One file cannot be outside on both wings.
    if (a == b) {
      two = two > 0;
      one = one > 0;
    }
  }
  outside_by_two[o][e] = static_cast<uint8_t>(two);
  outside_by_one[o][e] = static_cast<uint8_t>(one);
}

}  // namespace

void BuildFileMaskTables() {
  for (int m = 0; m < 256; ++m) {
    uint8_t byte = static_cast<uint8_t>(m);
    file_mask_count[m] = static_cast<uint8_t>(std::popcount(byte));
    // Bit 7 is the a-file, so leading zeros count files from the a-side.
    file_mask_first[m] = static_cast<uint8_t>(std::countl_zero(byte));
    file_mask_last[m] = static_cast<uint8_t>(m ? 7 - std::countr_zero(byte) : 8);
    file_mask_adjacent_pair[m] = static_cast<uint8_t>(AdjacentPair(m));
    file_mask_widest_gap[m] = static_cast<uint8_t>(WidestGap(m));
  }
  for (int o = 0; o < 256; ++o) {
    for (int e = 0; e < 256; ++e) FillOutside(o, e);
  }
}
