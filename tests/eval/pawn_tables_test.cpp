#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "board/masks.h"
#include "common/move.h"
#include "eval/parameters.h"
#include "eval/pawn_tables.h"
#include "fen_mirror.h"

namespace {

bool InMask(int mask, int pawn, int king) {
  return (pawn_catch_masks[mask][pawn] & square_bit[king]) != 0;
}

TEST(PawnCatchMasks, RookPawnOnItsStartRankCountsFromTheThirdRank) {
  // a2 counts from a3: five ranks to a8. The king on c3 is five steps from
  // a8, so it catches the pawn even with White to move; d3 is five steps
  // too; c2 is six and gets there only with Black to move.
  EXPECT_TRUE(InMask(kCatchWhitePawnWhiteToMove, A2, C3));
  EXPECT_TRUE(InMask(kCatchWhitePawnWhiteToMove, A2, D3));
  EXPECT_FALSE(InMask(kCatchWhitePawnWhiteToMove, A2, C2));
  EXPECT_TRUE(InMask(kCatchWhitePawnBlackToMove, A2, C2));
  EXPECT_FALSE(InMask(kCatchWhitePawnBlackToMove, A2, C1));
  // The same with the colours mirrored: a7 counts from a6.
  EXPECT_TRUE(InMask(kCatchBlackPawnBlackToMove, A7, C6));
  EXPECT_FALSE(InMask(kCatchBlackPawnBlackToMove, A7, C7));
  EXPECT_TRUE(InMask(kCatchBlackPawnWhiteToMove, A7, C7));
}

TEST(PawnCatchMasks, FollowTheRuleOfTheSquareEverywhere) {
  for (int pawn = 0; pawn < 64; ++pawn) {
    for (int mask = 0; mask < 4; ++mask) {
      if (RankOf(pawn) == 0 || RankOf(pawn) == 7) {
        ASSERT_EQ(pawn_catch_masks[mask][pawn], 0u) << pawn;
      }
    }
    if (RankOf(pawn) == 0 || RankOf(pawn) == 7) continue;
    for (int king = 0; king < 64; ++king) {
      // Independent of the builder: moves left for the pawn (with the
      // double step) against king steps to the queening square.
      int white_moves = std::min(7 - RankOf(pawn), 5);
      int black_moves = std::min(RankOf(pawn), 5);
      int to_white_queen = std::max(std::abs(FileOf(king) - FileOf(pawn)), 7 - RankOf(king));
      int to_black_queen = std::max(std::abs(FileOf(king) - FileOf(pawn)), RankOf(king));
      ASSERT_EQ(InMask(kCatchWhitePawnWhiteToMove, pawn, king), to_white_queen <= white_moves);
      ASSERT_EQ(InMask(kCatchWhitePawnBlackToMove, pawn, king), to_white_queen <= white_moves + 1);
      ASSERT_EQ(InMask(kCatchBlackPawnWhiteToMove, pawn, king), to_black_queen <= black_moves + 1);
      ASSERT_EQ(InMask(kCatchBlackPawnBlackToMove, pawn, king), to_black_queen <= black_moves);
      // Black's masks are White's with the ranks reversed.
      ASSERT_EQ(InMask(kCatchBlackPawnBlackToMove, pawn, king),
                InMask(kCatchWhitePawnWhiteToMove, pawn ^ 56, king ^ 56));
    }
  }
}

TEST(PawnCatchMasks, KingCatchTestCountsTheTempo) {
  // Pawn e4 to e8 is four moves; a king on a8 is four steps away.
  EXPECT_EQ(TestKingCatchesPawn(E4, A8, E8, 1), 1);
  EXPECT_EQ(TestKingCatchesPawn(E4, A7, E8, 1), 1);
  EXPECT_EQ(TestKingCatchesPawn(E4, A3, E8, 1), 0);
  EXPECT_EQ(TestKingCatchesPawn(E4, A3, E8, 0), 1);
  // Standing on the queening square catches it.
  EXPECT_EQ(TestKingCatchesPawn(E7, E8, E8, 1), 1);
}

TEST(MirroredSquareTables, EveryBlackTableIsItsWhiteTableRankReversed) {
  const SquareTable* white[kSquareTableKinds] = {
      &pawn_square_table,         &knight_square_table, &bishop_square_table,
      &rook_square_table,         &queen_square_table,  &outpost_square_table,
      &king_defects_square_table, &king_square_table,   &king_kside_square_table,
      &king_qside_square_table};
  for (int kind = 0; kind < kSquareTableKinds; ++kind) {
    for (int s = 0; s < 64; ++s) ASSERT_EQ(black_square_tables[kind][s], (*white[kind])[s ^ 56]);
  }
  // Spot checks from the default listings: a white pawn on d2 scores -8,
  // so a black pawn on d7 does, and one on d2 (its seventh rank) 30; a
  // black knight on a8 matches a1.
  EXPECT_EQ(black_square_tables[kPawnSquareTable][D7], -8);
  EXPECT_EQ(black_square_tables[kPawnSquareTable][D2], 30);
  EXPECT_EQ(black_square_tables[kKnightSquareTable][A8], -32);
  EXPECT_EQ(black_square_tables[kOutpostSquareTable][D3], 30);
}

TEST(MirroredSquareTables, FollowARowChangedThroughTheTable) {
  const EvalParameter* row = FindEvalParameter(31);
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->size, kSquareTableSize);
  const SquareTable saved = pawn_square_table;
  // The first listed values are rank 8; index 8 of the listing is a7.
  row->values[ListedSquare(8)] = 77;
  row->values[ListedSquare(63)] = -5;  // h1
  MirrorSquareTables();
  EXPECT_EQ(black_square_tables[kPawnSquareTable][A2], 77);
  EXPECT_EQ(black_square_tables[kPawnSquareTable][H8], -5);
  EXPECT_EQ(black_square_tables[kPawnSquareTable][A7], saved[A2]);
  pawn_square_table = saved;
  MirrorSquareTables();
  EXPECT_EQ(black_square_tables[kPawnSquareTable][A2], 30);
}

TEST(FenMirror, ColourMirrorReversesRanksAndSwapsEverything) {
  EXPECT_EQ(MirrorFenColours("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"),
            "rnbqkbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR w KQkq e6 0 1");
  EXPECT_EQ(MirrorFenColours("4k3/8/8/8/8/8/8/R3K3 w Q - 3 40"), "r3k3/8/8/8/8/8/8/4K3 b q - 3 40");
  EXPECT_EQ(MirrorFenColours("8/8/8/8/8/8/8/K6k w"), "k6K/8/8/8/8/8/8/8 b");
  const char* fen = "r3k2r/1pp2ppp/8/3Pp3/8/8/PP3PPP/R3K2R w Kq e6 0 12";
  EXPECT_EQ(MirrorFenColours(MirrorFenColours(fen)), fen);
}

TEST(FenMirror, FileMirrorReversesFiles) {
  EXPECT_EQ(MirrorFenFiles("4k3/1p6/8/8/8/5P2/8/4K3 w - - 0 1"),
            "3k4/6p1/8/8/8/2P5/8/3K4 w - - 0 1");
  EXPECT_EQ(MirrorFenFiles("4k3/8/8/3Pp3/8/8/8/4K3 w KQ e6"), "3k4/8/8/3pP3/8/8/8/3K4 w - d6");
}

}  // namespace
