// A position and its colour mirror must score alike for the side to move:
// every term is one rule for both colours. The root side follows the side to
// move (the terms that judge only the root side then mirror too) and the
// king-safety asymmetry is off, so both colours use the same defect curve.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "eval/parameters.h"
#include "eval_positions.h"
#include "fen_mirror.h"

namespace {

using eval_positions::EvaluateRoot;
using eval_positions::PrepareRoot;

// Where a negative score is halved or quartered by a shift, a score and its
// negation may round one apart.
bool IsShiftedByHalving(const EvalBreakdown& b) {
  if (b.exit_kind == kEvalPawnless) {
    return b.score != b.material + b.trade_adjustment + b.bare_king_ending;
  }
  return b.exit_kind == kEvalFull && b.opposite_bishops != 0;
}

// The terms whose White-view values disagree with the mirror's negated.
std::string DifferingTerms(const EvalBreakdown& a, const EvalBreakdown& b) {
  std::string names;
  auto check = [&](const char* name, int x, int y) {
    if (x != y)
      names += std::string(" ") + name + "(" + std::to_string(x) + " vs " + std::to_string(y) + ")";
  };
  const int swapped_mask = ((b.winnable & 1) << 1) | ((b.winnable & 2) >> 1);
  check("winnable", a.winnable, swapped_mask);
  check("exit", a.exit_kind, b.exit_kind);
  check("material", a.material, -b.material);
  check("trades", a.trade_adjustment, -b.trade_adjustment);
  check("bare_king", a.bare_king_ending, -b.bare_king_ending);
  check("pawn_structure", a.pawn_structure, -b.pawn_structure);
  check("passed", a.passed_pawns, -b.passed_pawns);
  check("races", a.passed_pawn_races, -b.passed_pawn_races);
  check("outside", a.outside_passers, -b.outside_passers);
  check("split", a.split_passers, -b.split_passers);
  check("trapped", a.trapped_bishops, -b.trapped_bishops);
  check("development", a.development_white, -b.development_black);
  check("development", a.development_black, -b.development_white);
  check("king_safety", a.king_safety, -b.king_safety);
  check("defects", a.white_king_defects, b.black_king_defects);
  check("defects", a.black_king_defects, b.white_king_defects);
  check("king_squares", a.king_squares, -b.king_squares);
  check("shut_in", a.rooks_shut_in, -b.rooks_shut_in);
  check("knights", a.knights, -b.knights);
  check("bishops", a.bishops, -b.bishops);
  check("pair", a.bishop_pair, -b.bishop_pair);
  check("rooks", a.rooks, -b.rooks);
  check("queens", a.queens, -b.queens);
  check("tropism", a.tropism, -b.tropism);
  check("tropism_total", a.white_tropism_total, b.black_tropism_total);
  check("tropism_total", a.black_tropism_total, b.white_tropism_total);
  check("fifty", a.fifty_moves, -b.fifty_moves);
  return names;
}

struct MirrorTally {
  int compared = 0;
  int off_by_one = 0;
  std::vector<std::string> mismatches;
};

void CompareWithMirror(const std::string& fen, MirrorTally* tally) {
  EvalBreakdown original, mirrored;
  PrepareRoot(fen);
  const int score = EvaluateRoot(&original);
  const std::string mirror_fen = MirrorFenColours(fen);
  PrepareRoot(mirror_fen);
  const int mirror_score = EvaluateRoot(&mirrored);
  ++tally->compared;
  const int difference = std::abs(score - mirror_score);
  if (difference == 0) return;
  if (difference == 1 && (IsShiftedByHalving(original) || IsShiftedByHalving(mirrored))) {
    ++tally->off_by_one;
    return;
  }
  tally->mismatches.push_back(fen + "  scores " + std::to_string(score) + ", mirror " +
                              std::to_string(mirror_score) + ";" +
                              DifferingTerms(original, mirrored));
}

class StaticEvalMirrorTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_asymmetry_ = king_safety_asymmetry;
    king_safety_asymmetry = 0;
    shared->draw_value[0] = shared->draw_value[1] = 0;
  }
  void TearDown() override { king_safety_asymmetry = saved_asymmetry_; }

  int saved_asymmetry_ = 0;
};

void ExpectNoMismatches(const MirrorTally& tally) {
  for (const std::string& line : tally.mismatches) ADD_FAILURE() << line;
  EXPECT_TRUE(tally.mismatches.empty()) << tally.mismatches.size() << " of " << tally.compared;
}

TEST_F(StaticEvalMirrorTest, SuitePositionsScoreAsTheirMirrors) {
  std::vector<std::string> positions;
  for (const char* file : {"wac.epd", "bratko-kopec.epd", "perft.epd"}) {
    const std::string path = TestDataPath(file);
    if (path.empty()) continue;
    for (const std::string& fen : eval_positions::ReadEpdPositions(path)) positions.push_back(fen);
  }
  if (positions.empty()) GTEST_SKIP() << "test EPD suites not found";
  MirrorTally tally;
  for (const std::string& fen : positions) CompareWithMirror(fen, &tally);
  ExpectNoMismatches(tally);
  EXPECT_GE(tally.compared, 400);
}

TEST_F(StaticEvalMirrorTest, RandomGamePositionsScoreAsTheirMirrors) {
  const std::vector<std::string> positions = eval_positions::RandomGamePositions(20240611, 24, 160);
  MirrorTally tally;
  for (const std::string& fen : positions) CompareWithMirror(fen, &tally);
  ExpectNoMismatches(tally);
  EXPECT_GE(tally.compared, 1000);
}

// With the default asymmetry the root side's curve differs from the
// other's, but the mirror swaps the root side too, so the scores still agree.
TEST_F(StaticEvalMirrorTest, RootSideAsymmetryMirrorsWithTheRootSide) {
  king_safety_asymmetry = -20;
  const std::vector<std::string> positions = eval_positions::RandomGamePositions(77, 6, 80);
  MirrorTally tally;
  for (const std::string& fen : positions) CompareWithMirror(fen, &tally);
  ExpectNoMismatches(tally);
}

}  // namespace
