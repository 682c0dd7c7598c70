/*
 * Recomputes the tables indexed by a set of files and compares them with the stored ones. The
 * one-dimensional tables are walked over all 256 masks, and a list of hand-picked masks then pins
 * the values for empty and extreme sets. The outside tables, indexed by own and enemy mask, get
 * worked cases plus limits that must hold for every pair.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

#include "eval/derived_tables.h"

namespace {

// File sets: bit 7 is the a-file, bit 0 the h-file.
constexpr int kFileA = 0x80, kFileB = 0x40, kFileC = 0x20, kFileD = 0x10;
constexpr int kFileE = 0x08, kFileF = 0x04, kFileG = 0x02, kFileH = 0x01;

// Counted file by file, independently of the bit scans the builder uses.
TEST(FileMasks, CountFirstAndLastFile) {
  for (int m = 0; m < 256; ++m) {
    // Real files are 0 to 7, so 8 stays as the answer for an empty mask. For 0x90 (a and d) the
    // loop ends with count 2, first 0, last 3.
    int count = 0, first = 8, last = 8;
    for (int file = 0; file < 8; ++file) {
      if (!(m & (0x80 >> file))) continue;
      ++count;
      if (first == 8) first = file;
      last = file;
    }
    ASSERT_EQ(file_mask_count[m], count) << m;
    ASSERT_EQ(file_mask_first[m], first) << m;
    ASSERT_EQ(file_mask_last[m], last) << m;
  }
}

TEST(FileMasks, AdjacentPairIsTheFirstPairFromTheHSide) {
  for (int m = 0; m < 256; ++m) {
    // A bit survives when its neighbour on the a-side is set too, so it marks the h-side file of a
    // pair. For a and b, 0xC0 & 0x60 leaves 0x40, and 7 - 6 gives file 1. The a-file can't be that
    // member, which leaves 0 free to mean no pair.
    unsigned pairs = static_cast<unsigned>(m & (m >> 1));
    int expected = pairs ? 7 - std::countr_zero(pairs) : 0;
    ASSERT_EQ(file_mask_adjacent_pair[m], expected) << m;
  }
}

TEST(FileMasks, WidestGapBetweenConsecutiveFiles) {
  for (int m = 0; m < 256; ++m) {
    int widest = 0, previous = -1;
    for (int file = 0; file < 8; ++file) {
      if (!(m & (0x80 >> file))) continue;
      // Files a, c, f, h are 0, 2, 5, 7 with gaps of 1, 2 and 1, so the widest is 2.
      if (previous >= 0) widest = std::max(widest, file - previous - 1);
      previous = file;
    }
    ASSERT_EQ(file_mask_widest_gap[m], widest) << m;
  }
}

TEST(FileMasks, ListedValues) {
  const struct {
    const char* name;
    int actual;
    int expected;
  } cases[] = {
      {"first a", file_mask_first[kFileA], 0},
      {"last h", file_mask_last[kFileH], 7},
      {"first empty", file_mask_first[0], 8},
      {"last empty", file_mask_last[0], 8},
      {"pair a b", file_mask_adjacent_pair[kFileA | kFileB], 1},
      {"pair g h", file_mask_adjacent_pair[kFileG | kFileH], 7},
      {"pair c d g h", file_mask_adjacent_pair[kFileC | kFileD | kFileG | kFileH], 7},
      {"pair a c e g", file_mask_adjacent_pair[kFileA | kFileC | kFileE | kFileG], 0},
      {"gap a h", file_mask_widest_gap[kFileA | kFileH], 6},
      {"gap a", file_mask_widest_gap[kFileA], 0},
      {"gap a c f h", file_mask_widest_gap[kFileA | kFileC | kFileF | kFileH], 2},
      {"count all", file_mask_count[0xff], 8},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(OutsideTables, CasesOnBothWings) {
  const struct {
    const char* name;
    int own;
    int enemy;
    // Both count wings, from 0 to 2: own c and f against d and e lie one file outside on each
    // side, giving 0 by two and 2 by one.
    int by_two;
    int by_one;
  } cases[] = {
      {"a and h around d e", kFileA | kFileH, kFileD | kFileE, 2, 2},
      {"a against e", kFileA, kFileE, 1, 1},
      {"d beside e", kFileD, kFileE, 0, 1},
      {"b g inside c f", kFileB | kFileG, kFileC | kFileF, 0, 2},
      {"a h beside b g", kFileA | kFileH, kFileB | kFileG, 0, 2},
      {"c f outside of d e", kFileC | kFileF, kFileD | kFileE, 0, 2},
      {"b g two outside of d e", kFileB | kFileG, kFileD | kFileE, 2, 2},
      {"enemy on own outer files ignored", kFileA | kFileE, kFileA | kFileE, 2, 2},
      {"h wing only", kFileD | kFileH, kFileA | kFileE, 1, 1},
      {"no own pawns", 0, kFileE, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outside_by_two[c.own][c.enemy], c.by_two) << c.name;
    EXPECT_EQ(outside_by_one[c.own][c.enemy], c.by_one) << c.name;
  }
}

TEST(OutsideTables, EntriesAreBoundedAndASingleFileNeverGivesTwo) {
  for (int own = 0; own < 256; ++own) {
    for (int enemy = 0; enemy < 256; ++enemy) {
      int limit = own == 0 ? 0 : std::popcount(static_cast<unsigned>(own)) == 1 ? 1 : 2;
      ASSERT_LE(outside_by_two[own][enemy], limit) << own << " " << enemy;
      ASSERT_LE(outside_by_one[own][enemy], limit) << own << " " << enemy;
      // Being two files outside implies being at most one file outside.
      ASSERT_LE(outside_by_two[own][enemy], outside_by_one[own][enemy]) << own << " " << enemy;
    }
  }
}

}  // namespace
