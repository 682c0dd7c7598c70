// Draw and can-win recognition: dead draws answer the side's draw score at
// once, endings one side cannot win are clamped to the draw score, and the
// lone king of king, bishop and knight is driven to the bishop's corner.
#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "eval/parameters.h"
#include "eval_positions.h"
#include "fen_mirror.h"

namespace {

using eval_positions::BlockZero;
using eval_positions::EvaluateRoot;
using eval_positions::PrepareRoot;

class StaticEvalDrawTest : public testing::Test {
 protected:
  void SetUp() override {
    shared->draw_value[1] = 5;   // White to move
    shared->draw_value[0] = -3;  // Black to move
  }
  void TearDown() override { shared->draw_value[0] = shared->draw_value[1] = 0; }
};

struct DrawCase {
  const char* name;
  const char* fen;
  int mask;         // expected FindWinnableSides and stalemate result
  bool dead_draw;   // answered with draw_value[wtm] before any term
  bool draw_score;  // the final score is the draw score (clamped)
};

const DrawCase kDrawCases[] = {
    {"bare kings", "8/8/4k3/8/8/3K4/8/8 w - -", 0, true, true},
    {"king and knight", "8/8/4k3/8/8/3KN3/8/8 b - -", 0, true, true},
    {"king and bishop", "8/8/4k3/8/8/3KB3/8/8 w - -", 0, true, true},
    {"king and two knights", "8/8/4k3/8/8/3KNN2/8/8 w - -", 0, true, true},
    {"black king and two knights", "8/8/3kn3/4n3/8/3K4/8/8 w - -", 0, true, true},
    {"rook against bishop", "8/8/4k3/4b3/8/3KR3/8/8 w - -", 0, true, true},
    {"rook against knight", "8/8/4k3/8/4n3/3KR3/8/8 b - -", 0, true, true},
    {"wrong bishop, rook pawn", "k7/8/8/P7/8/8/8/2K3B1 w - -", 0, false, true},
    {"wrong bishop against a knight", "k7/8/8/P7/8/8/8/n1K3B1 w - -", 2, false, true},
    {"a-pawn, king in front", "1k6/8/8/P7/8/8/8/2K5 w - -", 0, false, true},
    {"a5, dark bishop, king b7", "8/1k6/8/P7/8/8/8/2K1B3 w - -", 0, false, true},
    {"bare-king stalemate, Black to move", "4k3/2P3P1/4K3/8/8/8/8/8 b - -", 0, false, true},
    {"bare-king stalemate, White to move", "8/8/8/8/8/4k3/2p3p1/4K3 w - -", 0, false, true},
    {"right bishop, rook pawn", "k7/8/8/P7/8/8/8/2K2B2 w - -", 1, false, false},
    {"king and rook", "8/8/4k3/8/8/R2K4/8/8 w - -", 1, false, false},
    {"king, bishop and knight", "8/8/4k3/8/8/3KBN2/8/8 w - -", 1, false, false},
    {"two bishops against knight", "8/8/4k3/4n3/8/3KBB2/8/8 w - -", 2, false, false},
    {"bishop and knight against knight", "8/8/4k3/4n3/8/3KBN2/8/8 w - -", 2, false, false},
    {"rook and pawn against rook", "8/8/4k3/4r3/8/3KR3/4P3/8 w - -", 3, false, false},
};

int StalemateAdjustedMask(const SearchBlock* block) {
  const Position& p = block->position;
  int mask = FindWinnableSides(block);
  if (wtm && !p.white_pawns && !p.white_pieces && TestBareKingStalemate(block, 0, 2, 0)) mask = 0;
  if (!wtm && TestBareKingStalemate(block, 0, 0, 0)) mask = 0;
  return mask;
}

TEST_F(StaticEvalDrawTest, RecognisesDrawsAndWinnableSides) {
  for (const DrawCase& c : kDrawCases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.fen);
    PrepareRoot(c.fen);
    EXPECT_EQ(StalemateAdjustedMask(BlockZero()), c.mask);
    EvalBreakdown b;
    const int score = EvaluateRoot(&b);
    EXPECT_EQ(b.winnable, c.mask);
    EXPECT_EQ(b.exit_kind == kEvalDeadDraw, c.dead_draw);
    const int draw_for_mover = wtm ? shared->draw_value[1] : -shared->draw_value[1];
    if (c.dead_draw) {
      EXPECT_EQ(score, shared->draw_value[wtm]);
    } else if (c.draw_score) {
      EXPECT_EQ(score, draw_for_mover);
    } else {
      EXPECT_NE(score, draw_for_mover);
    }
  }
}

// Rook pawns: the game's side to move gives the tempo, the bishop picks the
// file it can win on, and the colour mirror gets the mirrored mask.
TEST_F(StaticEvalDrawTest, RookPawnRuleMirrorsExactly) {
  struct RookPawnCase {
    const char* fen;
    int mask;
  };
  const RookPawnCase kCases[] = {
      {"8/3k4/8/P7/8/8/8/7K w - -", 1},  // on White's move Kd7 is a tempo short
      {"8/3k4/8/P7/8/8/8/7K b - -", 0},  // on its own move it holds a8
      // Dark bishops on both sides: the h-file is no bishop file, Kg7 holds.
      {"5b2/6k1/8/7P/8/2K5/8/2B5 w - -", 2},
      // Only White's bishop is dark: it wins on the h-file.
      {"4b3/6k1/8/7P/8/2K5/8/2B5 w - -", 3},
  };
  for (const RookPawnCase& c : kCases) {
    SCOPED_TRACE(c.fen);
    PrepareRoot(c.fen);
    EXPECT_EQ(StalemateAdjustedMask(BlockZero()), c.mask);
    PrepareRoot(MirrorFenColours(c.fen));
    const int swapped = ((c.mask & 1) << 1) | ((c.mask & 2) >> 1);
    EXPECT_EQ(StalemateAdjustedMask(BlockZero()), swapped);
  }
}

// A king in check is mated, not stalemated, however boxed in it is.
TEST_F(StaticEvalDrawTest, CheckedBareKingIsNotStalemated) {
  PrepareRoot("R3k3/8/4K3/8/8/8/8/8 b - -");
  EXPECT_EQ(TestBareKingStalemate(BlockZero(), 0, 1, 0), 0);
  EXPECT_EQ(TestBareKingStalemate(BlockZero(), 0, 0, 0), 0);
  // One free edge square: no stalemate either.
  PrepareRoot("4k3/2P5/4K3/8/8/8/8/8 b - -");
  EXPECT_EQ(TestBareKingStalemate(BlockZero(), 0, 1, 0), 0);
  PrepareRoot("4k3/2P3P1/4K3/8/8/8/8/8 b - -");
  EXPECT_EQ(TestBareKingStalemate(BlockZero(), 0, 1, 0), 1);
  // Mode 2 answers the fallback when the kings are not in opposition.
  PrepareRoot("8/8/8/8/3k4/8/2p3p1/4K3 w - -");
  EXPECT_EQ(TestBareKingStalemate(BlockZero(), 0, 2, 7), 7);
}

// King, bishop and knight: the lone king scores worse for its side the
// nearer it stands to a corner of the bishop's colour.
TEST_F(StaticEvalDrawTest, BishopAndKnightDriveTheKingToTheBishopsCorner) {
  struct Corner {
    const char* fen;
    int ending;
  };
  const Corner kCorners[] = {
      {"7k/8/5K2/8/8/8/8/2B1N3 w - -", 100},   // dark bishop c1, king in the dark corner h8
      {"k7/8/2K5/8/8/8/8/2B1N3 w - -", 30},    // dark bishop, king in the light corner a8
      {"7k/8/5K2/8/8/8/8/3BN3 w - -", 30},     // light bishop d1, dark corner
      {"k7/8/2K5/8/8/8/8/3BN3 w - -", 100},    // light bishop, light corner
      {"2b1n3/8/8/8/8/2k5/8/K7 b - -", -30},   // Black's light bishop, white king on a1
      {"2b1n3/8/8/8/8/5k2/8/7K b - -", -100},  // ... white king on h1 (light)
  };
  for (const Corner& c : kCorners) {
    SCOPED_TRACE(c.fen);
    PrepareRoot(c.fen);
    EXPECT_EQ(ScoreBareKingEnding(BlockZero()), c.ending);
  }
  PrepareRoot(kCorners[0].fen);
  const int right_corner = EvaluateRoot();
  PrepareRoot(kCorners[1].fen);
  EXPECT_GT(right_corner, EvaluateRoot());
}

TEST(StaticEvalTables, CornerAndEdgeTables) {
  EXPECT_EQ(kbnk_dark_corner_table[A1], 100);
  EXPECT_EQ(kbnk_dark_corner_table[H8], 100);
  EXPECT_EQ(kbnk_dark_corner_table[A8], 30);
  EXPECT_EQ(kbnk_dark_corner_table[D5], 30);
  EXPECT_EQ(kbnk_light_corner_table[A8], 100);
  EXPECT_EQ(kbnk_light_corner_table[H1], 100);
  EXPECT_EQ(kbnk_light_corner_table[E4], 40);
  EXPECT_EQ(lone_king_edge_table[A1], 100);
  EXPECT_EQ(lone_king_edge_table[B7], 80);
  EXPECT_EQ(lone_king_edge_table[D4], 40);
  EXPECT_EQ(lone_king_edge_table[E5], 40);
  EXPECT_EQ(lone_king_edge_table[H6], 93);
  EXPECT_EQ(is_dark_square[A1], 1);
  EXPECT_EQ(is_dark_square[B1], 0);
  EXPECT_EQ(is_dark_square[H8], 1);
}

// A lone king driven toward the edge and the attacking king coming near both
// raise the stronger side's pawnless score.
TEST_F(StaticEvalDrawTest, LoneKingEdgeAndKingApproach) {
  PrepareRoot("8/8/8/8/3k4/8/8/R3K3 w - -");
  const int centre = ScoreBareKingEnding(BlockZero());
  EXPECT_EQ(centre, lone_king_edge_table[D4] - (3 - 3) * king_king_tropism_endgame);
  PrepareRoot("3k4/8/3K4/8/8/8/8/R7 w - -");
  EXPECT_EQ(ScoreBareKingEnding(BlockZero()),
            lone_king_edge_table[D8] - (2 - 3) * king_king_tropism_endgame);
  PrepareRoot("r3k3/8/8/8/8/8/8/7K w - -");
  EXPECT_EQ(ScoreBareKingEnding(BlockZero()),
            (7 - 3) * king_king_tropism_endgame - lone_king_edge_table[H1]);
}

}  // namespace
