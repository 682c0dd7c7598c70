/*
 * Checks the bit scans against hand-worked sets and a slow walk over the 64 squares, then the
 * packing of a move into one integer and the grouping of piece codes by their bits.
 */
#include <gtest/gtest.h>

#include <random>

#include "common/bits.h"
#include "common/move.h"

namespace {

TEST(Bits, EmptySetScansToSixtyFour) {
  EXPECT_EQ(HighestSquare(0), 64);
  EXPECT_EQ(LowestSquare(0), 64);
  EXPECT_EQ(CountSetBits(0), 0);
}

TEST(Bits, CornerSquares) {
  // Squares count down from the top bit: A1 is square 0 at bit 63, H8 is square 63 at bit 0.
  EXPECT_EQ(SquareSet(A1), Bitboard{1} << 63);
  EXPECT_EQ(SquareSet(H8), Bitboard{1});
  EXPECT_EQ(LowestSquare(SquareSet(A1)), 0);
  EXPECT_EQ(HighestSquare(SquareSet(A1)), 0);
  EXPECT_EQ(LowestSquare(SquareSet(H8)), 63);
  EXPECT_EQ(HighestSquare(SquareSet(H8)), 63);
  EXPECT_EQ(LowestSquare(SquareSet(A1) | SquareSet(H8)), 0);
  EXPECT_EQ(HighestSquare(SquareSet(A1) | SquareSet(H8)), 63);
}

TEST(Bits, ScansAgreeWithANaiveWalk) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 10000; ++i) {
    Bitboard set = random() & random();
    int lowest = 64, highest = 64, count = 0;
    for (int s = 0; s < 64; ++s) {
      if (set & SquareSet(s)) {
        if (lowest == 64) lowest = s;
        highest = s;
        ++count;
      }
    }
    ASSERT_EQ(LowestSquare(set), lowest);
    ASSERT_EQ(HighestSquare(set), highest);
    ASSERT_EQ(CountSetBits(set), count);
  }
}

TEST(Move, FieldsRoundTrip) {
  Move m = PackMove(B7, A8, kPawn, kRook, kQueen);
  EXPECT_EQ(MoveFrom(m), B7);
  EXPECT_EQ(MoveTo(m), A8);
  EXPECT_EQ(MovePiece(m), kPawn);
  EXPECT_EQ(MoveCaptured(m), kRook);
  EXPECT_EQ(MovePromote(m), kQueen);
  EXPECT_EQ(m >> 21, 0u);
  // E2 is 12 and E4 is 28: from starts at bit 0, to at bit 6, the piece at bit 12.
  EXPECT_EQ(PackMove(E2, E4, kPawn), Move{12 | 28 << 6 | 1 << 12});
}

TEST(PieceCodes, SliderClassesByBitTest) {
  for (int code : {kPawn, kKnight, kKing, kBishop, kRook, kQueen}) {
    // In the low three bits a bishop is 101, a rook 110 and a queen 111, so one mask picks out
    // each slider class.
    EXPECT_EQ((code & 5) == 5, code == kBishop || code == kQueen) << code;
    EXPECT_EQ((code & 6) == 6, code == kRook || code == kQueen) << code;
  }
}

}  // namespace
