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

// Open and half-open files pay the file's weight per square the rook
// reaches along it; limited mobility needs own men (or the edge) on both
// sides; the absolute seventh needs a passer, the king on the eighth and an
// empty b7..g7.
TEST(PieceTermsTest, RookFileMobilityAndSeventhRankRules) {
  struct RookCase {
    const char* fen;
    int* row;
    int weight;
  };
  const RookCase kCases[] = {
      {"4k3/ppp1pppp/8/8/8/8/PPP1PPPP/3RK3 w - -", &rook_open_file[3], 7},       // d2..d8
      {"4k3/pppppppp/8/8/8/8/PPP1PPPP/3RK3 w - -", &rook_half_open_file[3], 6},  // d2..d7
      {"4k3/pppppppp/8/8/8/8/PPPPPPPP/3RK3 w - -", &rook_half_open_file[3], 0},
      {"4k3/pppppppp/8/8/8/8/PPPPPPPP/RN2K3 w - -", &rook_limited_mobility, -1},
      {"4k3/pppppppp/8/8/8/8/PPPPPPPP/1RN1K3 w - -", &rook_limited_mobility, 0},
      {"4k3/pppppppp/8/8/8/8/PPPPPPPP/NRB1K3 w - -", &rook_limited_mobility, -1},
      {"rn2k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - -", &rook_limited_mobility, 1},
      {"7k/R7/8/8/8/P7/8/4K3 w - -", &rook_absolute_7th, 1},
      {"7k/R1p5/8/8/8/P7/8/4K3 w - -", &rook_absolute_7th, 0},
      {"7k/R7/7p/8/8/8/7P/4K3 w - -", &rook_absolute_7th, 0},  // no passer
      {"7k/R7/7p/8/8/8/7P/4K3 w - -", &rook_on_7th, 1},
  };
  for (const RookCase& c : kCases)
    EXPECT_EQ(CountRowWeight(c.fen, c.row, Rooks), c.weight) << c.fen;
}

TEST(PieceTermsTest, QueenOnTheSeventhAndQueenIsStrong) {
  auto queens = [] {
    TropismTotals tropism = {0, 0};
    return ScoreQueens(BlockZero(), &tropism);
  };
  EXPECT_EQ(CountRowWeight("6k1/QR6/8/8/8/8/5PPP/6K1 w - -", &queen_rook_on_7th_rank, queens), 1);
  EXPECT_EQ(CountRowWeight("6k1/Q6R/8/8/8/8/5PPP/6K1 w - -", &queen_rook_on_7th_rank, queens), 1);
  EXPECT_EQ(CountRowWeight("6k1/Q1n4R/8/8/8/8/5PPP/6K1 w - -", &queen_rook_on_7th_rank, queens), 0);
  // Strong once the enemy king has more than four defects more.
  PrepareRoot("4k3/8/8/8/8/8/8/Q3K3 w - -");
  EvaluateRoot();
  SearchBlock* block = BlockZero();
  block->white_king_defects = 0;
  block->black_king_defects = 4;
  const int level = queens();
  block->black_king_defects = 5;
  EXPECT_EQ(queens() - level, queen_is_strong);
}

// The tropism curve and temper read with the default rows (scale 100):
// curve[0] = -25, curve[8] = 0, curve[10] = 5, curve[18] = 70; temper[0]
// = 16, temper[4] = 17, temper[10] = 20. The products are shifted, so a
// negative one rounds down: 17 x -25 = -425 gives -27, not -26.
TEST(PieceTermsTest, TropismAgainstDefectsShiftsEachProduct) {
  PrepareRoot("r2q1rk1/pp3ppp/8/8/8/8/PP3PPP/R2Q1RK1 w - -");
  SearchBlock* block = BlockZero();
  struct TemperCase {
    TropismTotals totals;
    int white_defects;
    int black_defects;
    int score;
  };
  const TemperCase kCases[] = {
      {{-8, 0}, 0, 4, (17 * -25) >> 4},
      {{10, 2}, 0, 10, ((20 * 70) >> 4) - ((16 * 5) >> 4)},
      {{0, -8}, 4, 0, -((17 * -25) >> 4)},
  };
  for (const TemperCase& c : kCases) {
    block->white_king_defects = c.white_defects;
    block->black_king_defects = c.black_defects;
    EXPECT_EQ(ScoreTropismAgainstDefects(block, c.totals), c.score);
  }
}

// A lone bishop pays for its own pawns on its colour (c1 is dark, so a3 and
// b2 count and c2 does not) and gains against knights with pawns on both
// wings.
TEST(PieceTermsTest, LoneBishopColourAndTheTwoWings) {
  auto pair = [] { return ScoreBishopPairAndColour(BlockZero()); };
  const char* both_wings = "4k3/p5p1/8/8/8/P7/1PP5/2B1K1n1 w - -";
  EXPECT_EQ(CountRowWeight(both_wings, &bishop_plus_pawns_on_color, pair), -2);
  EXPECT_EQ(CountRowWeight(both_wings, &bishop_over_knight_endgame, pair), 1);
  EXPECT_EQ(CountRowWeight("4k3/p7/8/8/8/P7/1PP5/2B1K1n1 w - -", &bishop_over_knight_endgame, pair),
            0);
  EXPECT_EQ(
      CountRowWeight("4k3/p5p1/8/8/8/P7/1PP5/2B1K1b1 w - -", &bishop_over_knight_endgame, pair), 0);
}

// With pawns on one wing only the king seeks that wing; the tables are read
// at White's king and, rank-mirrored, at Black's (g3 and b6 here).
TEST(PieceTermsTest, EndgameKingTableFollowsThePawnWings) {
  auto king_squares = [] { return ScoreKingSquareTables(BlockZero()); };
  struct WingCase {
    const char* fen;
    int score;
  };
  const WingCase kCases[] = {
      {"8/5ppp/1k6/8/8/6K1/5PPP/8 w - -", 10 - -20},  // king-side table
      {"8/ppp5/1k6/8/8/6K1/PPP5/8 w - -", -20 - 10},  // queen-side table
      {"8/p4ppp/1k6/8/8/6K1/P4PPP/8 w - -", 10 - 10},
  };
  for (const WingCase& c : kCases) {
    PrepareRoot(c.fen);
    EvaluateRoot();
    EXPECT_EQ(king_squares(), c.score) << c.fen;
  }
}

// A minor piece on d6/e6 in front of the enemy's centre pawn; a bishop there
// must also stand on an outpost no enemy pawn can attack.
TEST(PieceTermsTest, MinorPieceBlockingTheCentrePawn) {
  auto knights = [] {
    TropismTotals tropism = {0, 0};
    return ScoreKnights(BlockZero(), &tropism);
  };
  auto bishops = [] {
    TropismTotals tropism = {0, 0};
    return ScoreBishops(BlockZero(), &tropism);
  };
  int* row = &development_blocked_center_pawn;
  EXPECT_EQ(CountRowWeight("7k/3p4/3N4/8/8/8/8/4K3 w - -", row, knights), 1);
  EXPECT_EQ(CountRowWeight("7k/2pp4/3N4/8/8/8/8/4K3 w - -", row, knights), 1);
  EXPECT_EQ(CountRowWeight("4k3/8/8/8/8/4n3/4P3/4K3 w - -", row, knights), -1);
  EXPECT_EQ(CountRowWeight("4k3/3p4/3B4/8/8/8/8/4K3 w - -", row, bishops), 1);
  EXPECT_EQ(CountRowWeight("4k3/2pp4/3B4/8/8/8/8/4K3 w - -", row, bishops), 0);
}

// The queen on a1 adds no tropism toward g8 itself; offside it takes the
// row's weight off the total, down to -8 at most.
TEST(PieceTermsTest, OffsideQueenTropismFloor) {
  const char* fen = "6k1/5ppp/8/8/8/8/PPPPP3/Q5K1 w - -";
  PrepareRoot(fen);
  EvaluateRoot();
  const int saved = queen_offside_tropism;
  queen_offside_tropism = 1000;
  TropismTotals tropism = {0, 0};
  ScoreQueens(BlockZero(), &tropism);
  EXPECT_EQ(tropism.white, -8);
  queen_offside_tropism = 3;
  tropism = {0, 0};
  ScoreQueens(BlockZero(), &tropism);
  EXPECT_EQ(tropism.white, -3);
  queen_offside_tropism = saved;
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
