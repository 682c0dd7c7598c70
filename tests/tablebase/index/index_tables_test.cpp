/*
 * Checks the lookup tables for allowed squares, king pairs, symmetry and offsets. The fixture
 * builds them once before the first test, and the tests only read them. Some checks compare single
 * values and counts that can be worked out by hand; others walk a whole table and require its
 * numbers to run from 0 without gaps in square order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "tablebase/index/index_tables.h"

namespace {

constexpr int Square(const char* name) {
  return (name[1] - '1') * 8 + (name[0] - 'a');
}

class IndexTables : public testing::Test {
 protected:
  static void SetUpTestSuite() { BuildIndexTables(); }
};

TEST_F(IndexTables, PawnsOfTheSideToMoveNeverTouchTheSecondKing) {
  const int king = Square("e5");
  const uint8_t* numbers = allowed_square_number[kIndexP][king];
  EXPECT_EQ(numbers[Square("d4")], kSquareNotAllowed);
  EXPECT_EQ(numbers[Square("f4")], kSquareNotAllowed);
  EXPECT_EQ(numbers[king], kSquareNotAllowed);
  EXPECT_NE(numbers[Square("e4")], kSquareNotAllowed);
  EXPECT_NE(numbers[Square("d6")], kSquareNotAllowed);
  for (int file = 0; file < 8; ++file) {
    EXPECT_EQ(numbers[file], kSquareNotAllowed);
    EXPECT_EQ(numbers[56 + file], kSquareNotAllowed);
  }
  // Ranks 1 and 8 take 16 of the 64 squares, and d4, f4 and the king's own square three more,
  // leaving 45. For kIndexp only the king's square goes from the 48, leaving 47.
  EXPECT_EQ(allowed_square_count[kIndexP][king], 45);
  // A pawn of the side not to move may give check.
  EXPECT_NE(allowed_square_number[kIndexp][king][Square("d4")], kSquareNotAllowed);
  EXPECT_EQ(allowed_square_count[kIndexp][king], 47);
}

TEST_F(IndexTables, AllowedSquareCountsPerKind) {
  struct Case {
    int kind;
    const char* king;
    int count;
  };
  // Besides the king's own square, a kind loses the squares from which its attack cannot be
  // blocked. With the king on e4 a queen loses 1 + 8 of 64, leaving 55, and a rook 1 + 4, leaving
  // 59. For kIndexP with the king on a3, a3 and b2 go from the 48 pawn squares, leaving 46.
  const Case cases[] = {
      {kIndexR, "a1", 61},  // not a1, a2, b1
      {kIndexR, "e4", 59}, {kIndexB, "a1", 62}, {kIndexB, "e4", 59}, {kIndexQ, "a1", 60},
      {kIndexQ, "e4", 55}, {kIndexN, "a1", 61}, {kIndexN, "e4", 55}, {kIndexP, "a1", 48},
      {kIndexP, "a3", 46}, {kIndexP, "h8", 47}, {kIndexp, "h8", 48},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(allowed_square_count[c.kind][Square(c.king)], c.count) << c.kind << " " << c.king;
  }
}

TEST_F(IndexTables, AllowedSquaresAreNumberedInAscendingOrder) {
  for (int kind = 0; kind < kIndexKinds; ++kind) {
    for (int king = 0; king < 64; ++king) {
      int next = 0;
      for (int square = 0; square < 64; ++square) {
        const int number = allowed_square_number[kind][king][square];
        if (number != kSquareNotAllowed) {
          // ASSERT_EQ evaluates next++ once, so an allowed square must hold the next number and
          // excluded squares use none up.
          ASSERT_EQ(number, next++);
        }
      }
      ASSERT_EQ(allowed_square_count[kind][king], next);
    }
  }
}

TEST_F(IndexTables, KingPairsAreNumberedInSquareOrder) {
  int pawnless = 0;
  int pawn = 0;
  for (int first = 0; first < 64; ++first) {
    for (int second = 0; second < 64; ++second) {
      const bool apart =
          std::abs((first & 7) - (second & 7)) > 1 || std::abs((first >> 3) - (second >> 3)) > 1;
      const int a = pawnless_king_pair[first][second];
      const int b = pawn_king_pair[first][second];
      if (a != kNoKingPair) {
        ASSERT_EQ(a, pawnless++);
        ASSERT_TRUE(apart);
        ASSERT_TRUE(king_triangle[first]);
        // Reflection leaves a first king on the diagonal in place, so of the second king's two
        // mirror squares only the one below the diagonal may be numbered.
        if (!off_main_diagonal[first]) {
          ASSERT_TRUE(on_or_below_diagonal[second]);
        }
      }
      if (b != kNoKingPair) {
        ASSERT_EQ(b, pawn++);
        ASSERT_TRUE(apart);
        ASSERT_LT(first & 7, 4);
      } else if (apart && (first & 7) < 4) {
        ADD_FAILURE() << "pair " << first << " " << second << " missing";
      }
    }
  }
  EXPECT_EQ(pawnless, kPawnlessKingPairs);
  // Of the 3612 ordered pairs of kings that do not touch, half have the first king on files a to
  // d, so this count comes to 1806.
  EXPECT_EQ(pawn, kPawnKingPairs);
  // The second king above the diagonal while the first stands on it is not a
  // normalised pair; its reflection is.
  EXPECT_EQ(pawnless_king_pair[Square("b2")][Square("b7")], kNoKingPair);
  EXPECT_NE(pawnless_king_pair[Square("b2")][Square("g2")], kNoKingPair);
}

TEST_F(IndexTables, SymmetryTables) {
  // A mask is XORed with a square: 7 mirrors the file, 56 the rank, 63 both. e5 is 36, and 36 ^ 63
  // = 27, which is d4.
  EXPECT_EQ(quadrant_mask[Square("a1")], 0);
  EXPECT_EQ(quadrant_mask[Square("h1")], 7);
  EXPECT_EQ(quadrant_mask[Square("a8")], 56);
  EXPECT_EQ(quadrant_mask[Square("e5")], 63);
  EXPECT_EQ(quadrant_mask[Square("d4")], 0);
  EXPECT_EQ(left_half_mask[Square("d8")], 0);
  EXPECT_EQ(left_half_mask[Square("e1")], 7);
  EXPECT_EQ(diagonal_reflect[Square("b7")], Square("g2"));
  EXPECT_EQ(diagonal_reflect[Square("c3")], Square("c3"));
  int triangle = 0;
  for (int square = 0; square < 64; ++square) {
    triangle += king_triangle[square];
    EXPECT_EQ(diagonal_reflect[diagonal_reflect[square]], square);
    EXPECT_EQ(off_main_diagonal[square], diagonal_reflect[square] != square);
    // Every square of the first quadrant is in the triangle or reflects into it.
    if ((square ^ quadrant_mask[square]) == square) {
      EXPECT_TRUE(king_triangle[square] || king_triangle[diagonal_reflect[square]]);
    }
  }
  EXPECT_EQ(triangle, 10);
}

TEST_F(IndexTables, OffsetTotals) {
  struct Case {
    bool pawns;
    int row;
    uint32_t total;
  };
  const Case cases[] = {
      {true, CombinationRow(kIndexP), 81664},
      {true, CombinationRow(kIndexp), 84012},
      {true, CombinationRow(kIndexP, kIndexP), 1806671},
      {true, CombinationRow(kIndexp, kIndexp), 1912372},
      {true, CombinationRow(kIndexN, kIndexP), 4648581},
      {false, CombinationRow(kIndexN), 26282},
      {false, CombinationRow(kIndexR), 27036},
      {false, CombinationRow(kIndexN, kIndexN), 735304},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.pawns ? pawn_offset_total[c.row] : pawnless_offset_total[c.row], c.total) << c.row;
  }
  // Pairs a1-c1, a1-d1, a1-e1, a1-f1 hold 48 pawn squares each.
  const uint32_t* offsets = pawn_offsets[CombinationRow(kIndexP)];
  // An offset is the sum of the square counts of the pairs before it. The touching pair a1-b1 has
  // no number, so a1-c1 is pair 0, and with both kings on rank 1 no pawn square is lost.
  EXPECT_EQ(offsets[0], 0u);
  EXPECT_EQ(offsets[1], 48u);
  EXPECT_EQ(offsets[2], 96u);
  EXPECT_EQ(offsets[3], 144u);
}

TEST_F(IndexTables, CombinationsThatExist) {
  int pawn = 0;
  int pawnless = 0;
  for (int j = 0; j < kIndexKinds; ++j) {
    for (int i = kNoIndexKind; i <= j; ++i) {
      for (int l = kNoIndexKind; l <= i; ++l) {
        pawn += CombinationExists(true, j, i, l);
        pawnless += CombinationExists(false, j, i, l);
      }
    }
  }
  // One, two or three men out of five kinds give 5 + 15 + 35; the leading 3 are kIndexp once,
  // twice and three times. Without pawns four kinds give 4 + 10 + 20.
  EXPECT_EQ(pawn, 3 + 5 + 15 + 35);
  EXPECT_EQ(pawnless, 4 + 10 + 20);
  EXPECT_TRUE(CombinationExists(true, kIndexp, kIndexp, kIndexp));
  EXPECT_FALSE(CombinationExists(true, kIndexP, kIndexp));
  EXPECT_FALSE(CombinationExists(false, kIndexN, kIndexP));
  EXPECT_TRUE(CombinationExists(true, kIndexQ, kIndexB, kIndexP));
}

}  // namespace
