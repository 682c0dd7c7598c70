// The evaluation driver: the lazy cutoff and its margin, the breakdown, the
// trade adjustment, and the drawish-ending scalings.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/atomic_word.h"
#include "eval/parameters.h"
#include "eval/pawn_tables.h"
#include "eval_positions.h"
#include "fen_mirror.h"

namespace {

using eval_positions::BlockZero;
using eval_positions::EvaluateRoot;
using eval_positions::kOpenAlpha;
using eval_positions::kOpenBeta;
using eval_positions::PrepareRoot;

std::vector<std::string> SamplePositions() {
  std::vector<std::string> positions = eval_positions::RandomGamePositions(4242, 10, 150);
  const std::string path = TestDataPath("wac.epd");
  if (!path.empty()) {
    for (const std::string& fen : eval_positions::ReadEpdPositions(path)) positions.push_back(fen);
  }
  return positions;
}

int SumOfTerms(const EvalBreakdown& b) {
  return b.material + b.trade_adjustment + b.pawn_structure + b.passed_scaled + b.outside_passers +
         b.split_passers + b.trapped_bishops + b.development_white + b.development_black +
         b.king_safety;
}

int SumOfPieceTerms(const EvalBreakdown& b) {
  return b.king_squares + b.rooks_shut_in + b.knights + b.bishops + b.bishop_pair + b.rooks +
         b.queens + b.tropism;
}

// After a full evaluation has raised the margin, a cutoff answers beta only
// for a position whose full score reaches beta, and alpha only for one whose
// full score is at most alpha.
TEST(StaticEvalTest, LazyCutoffNeverContradictsTheFullScore) {
  std::mt19937 random(99);
  StoreRelaxed(shared->estimate_margin, 0);
  int cutoffs = 0, checked = 0;
  for (const std::string& fen : SamplePositions()) {
    PrepareRoot(fen);
    const int full = ComputeStaticScore(BlockZero(), 1, wtm, kOpenAlpha, kOpenBeta);
    for (int trial = 0; trial < 8; ++trial) {
      const int alpha = full - 400 + static_cast<int>(random() % 800);
      const int beta = alpha + 1 + static_cast<int>(random() % 120);
      const int score = ComputeStaticScore(BlockZero(), 1, wtm, alpha, beta);
      ++checked;
      if (score == beta && full != beta) {
        ++cutoffs;
        EXPECT_GE(full, beta) << fen << " window " << alpha << ".." << beta;
      }
      if (score == alpha && full != alpha) {
        ++cutoffs;
        EXPECT_LE(full, alpha) << fen << " window " << alpha << ".." << beta;
      }
      if (score != alpha && score != beta) {
        EXPECT_EQ(score, full) << fen;
      }
    }
  }
  EXPECT_GT(checked, 1000);
  EXPECT_GT(cutoffs, 100);  // the property was exercised, not avoided
}

TEST(StaticEvalTest, CutoffSkipsThePieceTermsAndTheCount) {
  PrepareRoot("r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9");
  EvalBreakdown full;
  const int score = EvaluateRoot(&full);
  const int saved = LoadRelaxed(shared->estimate_margin);
  StoreRelaxed(shared->estimate_margin, 200);
  const int eval_count = BlockZero()->eval_count;
  const int alpha = full.lazy_estimate + 500;
  EvalBreakdown cut;
  EXPECT_EQ(ComputeStaticScoreWithBreakdown(BlockZero(), 1, wtm, alpha, alpha + 50, &cut), alpha);
  EXPECT_EQ(cut.exit_kind, kEvalLazyCutoff);
  EXPECT_EQ(cut.knights, 0);
  EXPECT_EQ(BlockZero()->eval_count, eval_count);
  EXPECT_EQ(ComputeStaticScore(BlockZero(), 1, wtm, alpha - 800, alpha - 750), alpha - 750);
  // Inside the margin the evaluation runs in full.
  EXPECT_EQ(ComputeStaticScore(BlockZero(), 1, wtm, score - 10, score + 10), score);
  EXPECT_EQ(BlockZero()->eval_count, eval_count + 1);
  // A side that cannot win: no cutoff, however far the window.
  PrepareRoot("8/3k4/8/P7/8/8/8/7K w - -");
  StoreRelaxed(shared->estimate_margin, 0);
  EvalBreakdown limited;
  const int limited_score = EvaluateRoot(&limited);
  EXPECT_EQ(limited.winnable, kWhiteCanWin);
  EXPECT_EQ(ComputeStaticScoreWithBreakdown(BlockZero(), 1, wtm, 5000, 5001, &limited),
            limited_score);
  EXPECT_EQ(limited.exit_kind, kEvalFull);
  StoreRelaxed(shared->estimate_margin, saved);
}

// Every full evaluation raises the margins to its own gaps.
TEST(StaticEvalTest, FullEvaluationRaisesBothMargins) {
  PrepareRoot("r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9");
  StoreRelaxed(shared->estimate_margin, 0);
  StoreRelaxed(shared->positional_margin, 0);
  EvalBreakdown b;
  EvaluateRoot(&b);
  EXPECT_EQ(LoadRelaxed(shared->estimate_margin), std::abs(b.score - b.lazy_estimate));
  EXPECT_EQ(LoadRelaxed(shared->positional_margin), std::abs(b.score - b.material));
  StoreRelaxed(shared->positional_margin, 100000);
  EvaluateRoot(&b);
  EXPECT_EQ(LoadRelaxed(shared->positional_margin), 100000);  // margins never shrink here
}

// The breakdown adds up to the score, and the plain entry point agrees.
TEST(StaticEvalTest, BreakdownAddsUpToTheScore) {
  for (const std::string& fen : eval_positions::RandomGamePositions(5, 4, 150)) {
    PrepareRoot(fen);
    EvalBreakdown b;
    const int score = EvaluateRoot(&b);
    EXPECT_EQ(ComputeStaticScore(BlockZero(), 1, wtm, kOpenAlpha, kOpenBeta), score) << fen;
    EXPECT_EQ(wtm ? b.score : -b.score, score) << fen;
    EXPECT_EQ(ComputeMaterialWithTrades(BlockZero()), b.material + b.trade_adjustment) << fen;
    if (b.exit_kind == kEvalFull) {
      EXPECT_EQ(SumOfTerms(b), b.lazy_estimate) << fen;
      EXPECT_EQ(b.lazy_estimate + SumOfPieceTerms(b) + b.opposite_bishops + b.can_win_clamp +
                    b.fifty_moves,
                b.score)
          << fen;
    }
  }
}

TEST(StaticEvalTest, TradeAdjustment) {
  const int bonus = bad_trade_bonus;
  struct TradeCase {
    const char* fen;
    int adjustment;
  };
  const TradeCase kCases[] = {
      {"4k3/pppp4/8/8/8/8/PPPP4/3NK3 w - -", bonus},              // a minor up
      {"4kb2/pppp4/8/8/8/8/PPPP4/3RK3 w - -", bonus >> 2},        // the exchange up
      {"3rk3/pppp4/8/8/8/8/PPPP4/3BK3 b - -", -(bonus >> 2)},     // the exchange down
      {"4kn1n/pppp4/8/8/8/8/PPPP4/3RK3 w - -", -bonus},           // rook for two minors
      {"1r2k1r1/pppp4/8/8/8/8/PPPP4/3QK3 w - -", bonus >> 1},     // queen against two rooks
      {"1q2k3/pppp4/8/8/8/8/PPPP4/1R1RK3 w - -", -(bonus >> 1)},  // two rooks against the queen
      {"2bnk1n1/pppp4/8/8/8/8/PPPP4/3QK3 w - -", -bonus},         // queen for three minors
      {"2bnk3/pppp4/8/8/8/8/PPPP4/3QK3 w - -", 0},                // queen for two minors
      {"4k3/8/8/8/8/8/p7/3NK3 w - -", 0},                         // too little left to trade
  };
  for (const TradeCase& c : kCases) {
    SCOPED_TRACE(c.fen);
    PrepareRoot(c.fen);
    EXPECT_EQ(ComputeMaterialWithTrades(BlockZero()) - BlockZero()->position.material_evaluation,
              c.adjustment);
  }
  // An odd bonus: the quarter and the half still mirror exactly.
  bad_trade_bonus = 121;
  for (const TradeCase& c : kCases) {
    SCOPED_TRACE(c.fen);
    PrepareRoot(c.fen);
    const int adjustment =
        ComputeMaterialWithTrades(BlockZero()) - BlockZero()->position.material_evaluation;
    PrepareRoot(MirrorFenColours(c.fen));
    EXPECT_EQ(ComputeMaterialWithTrades(BlockZero()) - BlockZero()->position.material_evaluation,
              -adjustment);
  }
  bad_trade_bonus = bonus;
}

// Pawn endings: a king standing between the enemy king and every enemy pawn
// by files wins them, with one file to spare on its own move and two on the
// opponent's. The colour mirror scores the same for the other side.
TEST(StaticEvalTest, WonPawnEndingNeedsTheKingBetween) {
  struct PawnEnding {
    const char* fen;
    int won;  // in units of the won-ending row, White's view
  };
  const PawnEnding kEndings[] = {
      {"8/7p/3k4/8/4K3/8/7P/8 w - -", 1},  // Ke4 right of Kd6, left of the h-pawn
      {"8/7p/3k4/8/4K3/8/7P/8 b - -", 0},  // one file is not enough on Black's move
      {"8/7p/2k5/8/4K3/8/7P/8 b - -", 1},  // two files are
      {"8/p7/4k3/8/3K4/8/P7/8 w - -", 1},  // Kd4 left of Ke6, right of the a-pawn
      {"8/p7/4k3/8/3K4/8/P7/8 b - -", 0},
      {"8/p7/8/8/3K4/8/P7/k7 w - -", 0},  // the black king on the pawns' file
  };
  for (const PawnEnding& c : kEndings) {
    SCOPED_TRACE(c.fen);
    EvalBreakdown b;
    PrepareRoot(c.fen);
    EvaluateRoot(&b);
    EXPECT_EQ(b.split_passers, c.won * won_kp_ending);
    PrepareRoot(MirrorFenColours(c.fen));
    EvaluateRoot(&b);
    EXPECT_EQ(b.split_passers, -c.won * won_kp_ending);
  }
}

// An outside passer is worth the row entry of the enemy's piece units.
TEST(StaticEvalTest, OutsidePasserReadsTheEnemyPieces) {
  EvalBreakdown b;
  PrepareRoot("4k3/5pp1/8/8/P7/8/5PP1/3NK3 b - -");
  EvaluateRoot(&b);
  EXPECT_EQ(b.outside_passers, outside_passed_pawn_value[0]);
  PrepareRoot("3nk3/5pp1/8/8/P7/8/5PP1/4K3 b - -");
  EvaluateRoot(&b);
  EXPECT_EQ(b.outside_passers, outside_passed_pawn_value[3]);
  PrepareRoot(MirrorFenColours("3nk3/5pp1/8/8/P7/8/5PP1/4K3 b - -"));
  EvaluateRoot(&b);
  EXPECT_EQ(b.outside_passers, -outside_passed_pawn_value[3]);
}

TEST(StaticEvalTest, FiftyMoveScalingShrinksTowardTheDrawScore) {
  const std::string fen = "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ -";
  shared->draw_value[1] = 4;
  PrepareRoot(fen);
  EvalBreakdown fresh;
  EvaluateRoot(&fresh);
  const int before = fresh.score - fresh.fifty_moves;
  struct Count {
    int plies;
    int expected;
  };
  const Count kCounts[] = {
      {80, before}, {81, before * 20 / 20 + 4}, {100, before / 20 + 4}, {101, 4},
      {140, 4},  // a corrupt count never turns the sign
      {255, 4}};
  for (const Count& c : kCounts) {
    PrepareRoot(fen);
    BlockZero()->ply_state[1].reversible_plies = static_cast<uint8_t>(c.plies);
    EvalBreakdown b;
    EvaluateRoot(&b);
    EXPECT_EQ(b.score, c.expected) << c.plies << " plies";
  }
  shared->draw_value[1] = 0;
}

TEST(StaticEvalTest, OppositeColouredBishops) {
  // Bishops alone with pawns 2 against 1: the whole score is halved.
  PrepareRoot("3kb3/5p2/8/8/8/8/3P1P2/2B1K3 w - -");
  EvalBreakdown b;
  EvaluateRoot(&b);
  int before = b.score - b.opposite_bishops - b.can_win_clamp - b.fifty_moves;
  EXPECT_NE(b.opposite_bishops, 0);
  EXPECT_EQ(b.score, before >> 1);
  // Five pawns against two: only the positional part is halved.
  PrepareRoot("3kb3/5p1p/8/8/8/8/PPPP1P2/2B1K3 w - -");
  EvaluateRoot(&b);
  before = b.score - b.opposite_bishops - b.can_win_clamp - b.fifty_moves;
  EXPECT_NE(b.opposite_bishops, 0);
  EXPECT_EQ(b.score, b.material + ((before - b.material) >> 1));
  // Bishops of one colour: nothing changes.
  PrepareRoot("3kb3/5p1p/8/8/8/8/PPPP1P2/3BK3 w - -");
  EvaluateRoot(&b);
  EXPECT_EQ(b.opposite_bishops, 0);
}

// Parameter rows far outside their defaults must not make any computed
// index leave its table (run under the sanitizers to see it).
TEST(StaticEvalTest, ExtremeParameterRowsStayInsideTheTables) {
  const SquareTable saved_defects = king_defects_square_table;
  const auto saved_knight_tropism = knight_king_tropism;
  const auto saved_queen_tropism = queen_king_tropism;
  const int saved_open = king_safety_open_file;
  const int saved_mate = king_safety_mate_g2g7;
  king_defects_square_table.fill(500);
  knight_king_tropism.fill(400);
  queen_king_tropism.fill(-400);
  king_safety_open_file = 300;
  king_safety_mate_g2g7 = 300;
  MirrorSquareTables();
  for (const std::string& fen : eval_positions::RandomGamePositions(31, 4, 120)) {
    PrepareRoot(fen);
    EvaluateRoot();
    EXPECT_LE(BlockZero()->white_king_defects, 63);
    EXPECT_LE(BlockZero()->black_king_defects, 63);
  }
  king_defects_square_table = saved_defects;
  knight_king_tropism = saved_knight_tropism;
  queen_king_tropism = saved_queen_tropism;
  king_safety_open_file = saved_open;
  king_safety_mate_g2g7 = saved_mate;
  MirrorSquareTables();
}

}  // namespace
