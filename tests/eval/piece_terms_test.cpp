// Piece terms: each rule checked by changing its parameter row and watching
// the term move by exactly the row's weight (or not at all).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "eval/parameters.h"
#include "eval/piece_terms.h"
#include "eval_positions.h"

namespace {

using eval_positions::BlockZero;
using eval_positions::EvaluateRoot;
using eval_positions::PrepareRoot;

// How much term() moves when *row grows by 1000, after a full evaluation of
// fen has set the pawn entry, tropism squares and defect counts.
int CountRowWeight(const char* fen, int* row, const std::function<int()>& term) {
  PrepareRoot(fen);
  EvaluateRoot();
  const int before = term();
  *row += 1000;
  const int after = term();
  *row -= 1000;
  return (after - before) / 1000;
}

int Rooks() {
  TropismTotals tropism = {0, 0};
  return ScoreRooks(BlockZero(), &tropism);
}

TEST(PieceTermsTest, TrappedBishopCountsOncePerSide) {
  auto trapped = [] { return ScoreTrappedBishops(BlockZero()); };
  EXPECT_EQ(CountRowWeight("1B2k3/B1p5/1p6/8/8/8/8/4K3 w - -", &bishop_trapped, trapped), -1);
  EXPECT_EQ(CountRowWeight("4k3/8/8/8/8/1P6/b1P5/1b2K3 w - -", &bishop_trapped, trapped), 1);
  EXPECT_EQ(CountRowWeight("1B2k3/B7/8/8/8/8/8/4K3 w - -", &bishop_trapped, trapped), 0);
}

TEST(PieceTermsTest, RookShutInByItsOwnKing) {
  auto shut_in = [] { return ScoreRooksShutInByKing(BlockZero()); };
  // Endgame and middlegame alike.
  EXPECT_EQ(CountRowWeight("4k3/p7/8/8/8/8/P7/6KR w - -", &rook_trapped, shut_in), -1);
  EXPECT_EQ(CountRowWeight("r1bqkbnr/pppppppp/2n5/8/8/5N2/PPPPPPPP/RNBQ1BKR w kq -", &rook_trapped,
                           shut_in),
            -1);
  EXPECT_EQ(CountRowWeight("4k3/p7/8/8/8/8/P7/4K2R w K -", &rook_trapped, shut_in), 0);
  EXPECT_EQ(CountRowWeight("rk6/p7/8/8/8/8/P7/4K3 w - -", &rook_trapped, shut_in), 1);
}

// A rook that cannot reach an open file along its rank loses half the
// d-file's open-file weight times its mobility on the d-file.
TEST(PieceTermsTest, RookFarFromTheOnlyOpenFile) {
  int* d_file_weight = &rook_open_file[3];
  // Every file closed: no penalty.
  EXPECT_EQ(CountRowWeight("4k3/pppppppp/8/8/8/8/PPPPPPPP/R3K3 w - -", d_file_weight, Rooks), 0);
  // Only the h-file open, the king in the rook's way: d1 reaches d2 only.
  PrepareRoot("4k3/ppppppp1/8/8/8/8/PPPPPPP1/R3K3 w - -");
  EvaluateRoot();
  const int before = Rooks();
  *d_file_weight += 1000;
  EXPECT_EQ(Rooks() - before, -(1000 >> 1) * 1);
  *d_file_weight -= 1000;
  // With the king gone from the first rank the rook reaches the h-file.
  EXPECT_EQ(CountRowWeight("8/ppppppp1/4k3/8/8/4K3/PPPPPPP1/R7 w - -", d_file_weight, Rooks), 0);
}

TEST(PieceTermsTest, RookOnTheSeventh) {
  // The black king on the eighth rank suffices without black pawns on the 7th.
  EXPECT_EQ(CountRowWeight("6k1/R7/5ppp/8/8/8/5PPP/6K1 w - -", &rook_on_7th, Rooks), 1);
  EXPECT_EQ(CountRowWeight("8/R7/5ppp/6k1/8/8/5PPP/6K1 w - -", &rook_on_7th, Rooks), 0);
  EXPECT_EQ(CountRowWeight("8/R5p1/5p1p/6k1/8/8/5PPP/6K1 w - -", &rook_on_7th, Rooks), 1);
  EXPECT_EQ(CountRowWeight("6k1/8/8/8/8/5PPP/r7/6K1 w - -", &rook_on_7th, Rooks), -1);
  // Connected on the seventh: a rook sees another.
  EXPECT_EQ(CountRowWeight("6k1/RR6/5ppp/8/8/8/5PPP/6K1 w - -", &rook_connected_7th_rank, Rooks),
            2);
}

TEST(PieceTermsTest, RookBehindPassedPawns) {
  // Behind White's passer on a5, and behind Black's on h4 (above it).
  EXPECT_EQ(CountRowWeight("7R/3k4/8/P7/7p/8/8/R3K3 w - -", &rook_behind_passed_pawn, Rooks), 2);
  // In front of the passers: nothing.
  EXPECT_EQ(CountRowWeight("R7/8/3k4/P7/7p/8/8/4K2R w - -", &rook_behind_passed_pawn, Rooks), 0);
  // Black's rook behind its own passer counts for Black.
  EXPECT_EQ(CountRowWeight("4k2r/8/8/8/7p/8/8/4K3 w - -", &rook_behind_passed_pawn, Rooks), -1);
}

TEST(PieceTermsTest, OffsideQueenTropismFloor) {
  const char* fen = "6k1/5ppp/8/8/8/8/PPPPP3/Q5K1 w - -";
  PrepareRoot(fen);
  EvaluateRoot();
  const int saved = queen_offside_tropism;
  queen_offside_tropism = 1000;
  TropismTotals tropism = {0, 0};
  ScoreQueens(BlockZero(), &tropism);
  EXPECT_EQ(tropism.white, -8);
  queen_offside_tropism = saved;
  tropism = {0, 0};
  ScoreQueens(BlockZero(), &tropism);
  EXPECT_GE(tropism.white, -8);
}

TEST(PieceTermsTest, BishopPairAndFianchetto) {
  auto pair = [] { return ScoreBishopPairAndColour(BlockZero()); };
  EXPECT_EQ(CountRowWeight("4k3/pppp4/8/8/8/8/PPPP4/2B1KB2 w - -", &bishop_pair_value[4], pair), 1);
  // A fianchettoed bishop in front of a castled king (middlegame only).
  const char* fianchetto = "r1bq1rk1/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2NP1/PPPP1PBP/R2Q1RK1 w - -";
  EXPECT_EQ(CountRowWeight(fianchetto, &fianchettoed_bishop_value, pair), 1);
  EXPECT_EQ(CountRowWeight("6k1/5ppp/8/8/8/6P1/5PBP/6K1 w - -", &fianchettoed_bishop_value, pair),
            0);
}

TEST(PieceTermsTest, KnightOutpostNeedsNoEnemyPawnAbleToAttackIt) {
  auto knights = [] {
    TropismTotals tropism = {0, 0};
    return ScoreKnights(BlockZero(), &tropism);
  };
  EXPECT_EQ(
      CountRowWeight("4k3/pp4pp/8/3N4/8/8/PP4PP/4K3 w - -", &outpost_square_table[D5], knights), 1);
  EXPECT_EQ(
      CountRowWeight("4k3/pp2p1pp/8/3N4/8/8/PP4PP/4K3 w - -", &outpost_square_table[D5], knights),
      0);
}

}  // namespace
