// The search as a whole: mates found at their exact distance, draws seen
// where the rules make them, and the best line it returns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/move_lists.h"
#include "board/notation.h"
#include "search/alpha_beta.h"
#include "search/draws.h"
#include "search_helpers.h"

namespace {

using namespace move_lists;

class SearchTest : public testing::Test {
 protected:
  void SetUp() override { InitEngineForTests(); }
};

// Every position of the fixture: the exact mate score for its distance, and
// a line that ends in mate when replayed.
TEST_F(SearchTest, FindsEveryMateOfTheFixtureAtItsDistance) {
  const std::vector<MateCase> cases = ReadMateFixture();
  ASSERT_GE(cases.size(), 30u);
  for (const MateCase& c : cases) {
    const SearchResult result = SearchFen(c.fen, 2 * c.moves + 1);
    EXPECT_EQ(result.value, 32768 - 2 * c.moves) << c.fen;
    SearchBlock* block = BlockZero();
    ASSERT_EQ(static_cast<int>(result.line.size()), 2 * c.moves - 1) << c.fen;
    int side = wtm;
    int ply = 1;
    for (Move move : result.line) {
      const std::vector<Move> legal = LegalMoves(block, ply, side);
      ASSERT_NE(std::find(legal.begin(), legal.end(), move), legal.end()) << c.fen;
      PlayMoveAtPly(block, ply++, move, side);
      side = !side;
    }
    EXPECT_TRUE(InCheck(block, side)) << c.fen;
    EXPECT_TRUE(LegalMoves(block, ply, side).empty()) << c.fen << ": the line does not end in mate";
    for (int i = static_cast<int>(result.line.size()) - 1; i >= 0; i--) {
      side = !side;
      TakeBackMoveAtPly(block, --ply, result.line[i], side);
    }
  }
}

TEST_F(SearchTest, MatedAndStalematedRoots) {
  SearchResult result = SearchFen("7k/6Q1/6K1/8/8/8/8/8 b - -", 4);
  EXPECT_EQ(result.value, -32767);
  EXPECT_TRUE(result.line.empty());
  result = SearchFen("7k/8/6QK/8/8/8/8/8 b - -", 4);
  EXPECT_EQ(result.value, shared->draw_value[0]) << "stalemate is a draw";
}

TEST_F(SearchTest, AvoidsStalematingWhenItCanMate) {
  // Qg6 stalemates; Qf7 and others mate soon.
  const SearchResult result = SearchFen("7k/8/5K2/8/8/8/8/6Q1 w - -", 5);
  EXPECT_GT(result.value, 32000);
}

TEST_F(SearchTest, InsufficientMaterialScoresAsADraw) {
  const SearchResult result = SearchFen("8/8/3k4/8/8/2NK4/8/8 w - -", 6);
  // The evaluation's dead draw, or the draw score of a repetition.
  EXPECT_LE(std::abs(result.value), std::abs(shared->draw_value[1]));
}

TEST_F(SearchTest, FiftyMoveRuleDrawsUnlessACaptureResetsIt) {
  // White is a queen up; with 99 reversible plies only a capture keeps the
  // win, and here there is one (Qxa4+).
  SetupTestPosition("4k3/8/8/8/n7/8/8/3QK3 w - -");
  BlockZero()->ply_state[0].reversible_plies = 99;
  SearchResult result = SearchCurrentPosition(4);
  EXPECT_GT(result.value, 500);
  ASSERT_FALSE(result.line.empty());
  EXPECT_EQ(MoveCaptured(result.line[0]), kKnight);
  // Without a capture every move is a fifty-move draw.
  SetupTestPosition("4k3/8/8/8/8/8/8/3QK3 w - -");
  BlockZero()->ply_state[0].reversible_plies = 99;
  result = SearchCurrentPosition(4);
  EXPECT_EQ(result.value, shared->draw_value[1]);
}

// Repetitions inside the search: deeper than ply 3 one earlier occurrence is
// a draw, at plies 2 and 3 it takes two.
TEST_F(SearchTest, RepetitionsInTheSearchPath) {
  SetupTestPosition("4k3/8/8/8/8/8/8/3QK3 w - -");
  SearchBlock* block = BlockZero();
  shared->draw_value[0] = shared->draw_value[1] = 7;
  shared->current_iteration = 4;
  block->key_history_top = 10;
  const uint64_t key = block->position.hash_key;
  for (int i = 0; i < 256; i++) block->key_history[i] = ~key;
  for (int ply : {2, 3, 4, 5}) {
    block->ply_state[ply] = block->ply_state[0];
    block->ply_state[ply].reversible_plies = 20;
    block->list_end[ply] = block->move_store;
    const int here = block->key_history_top + ply - 1;
    block->key_history[here - 2] = key;
    const int one = AlphaBetaSearch(block, -100, 100, 1, 60, ply, 0, 0);
    if (ply > 3) {
      EXPECT_EQ(one, 7) << "ply " << ply;
    } else {
      EXPECT_NE(one, 7) << "ply " << ply;
      block->key_history[here - 4] = key;
      EXPECT_EQ(AlphaBetaSearch(block, -100, 100, 1, 60, ply, 0, 0), 7) << "ply " << ply;
      block->key_history[here - 4] = ~key;
    }
    block->key_history[here - 2] = ~key;
  }
}

// The game's own history counts: a line that repeats the game's positions is
// taken as a draw by the search, and the claim is seen by the game's test.
TEST_F(SearchTest, RepetitionThroughTheGameHistory) {
  SetupTestPosition(kInitial);
  SearchBlock* block = BlockZero();
  char text[8];
  int side = 1;
  const char* moves[] = {"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1", "Ng8"};
  int claims = 0;
  for (const char* m : moves) {
    std::snprintf(text, sizeof(text), "%s", m);
    const Move move = ParseMoveText(block, text, 0, side, 1, 0);
    ASSERT_NE(move, 0u) << m;
    PlayGameMove(block, move, side);
    side = !side;
    if (DetectDrawClaim(block, 0) == kClaimRepetition) claims++;
  }
  EXPECT_EQ(claims, 1) << "the third occurrence is claimed once";
  // After Nf3 once more the position after it has stood twice before.
  std::snprintf(text, sizeof(text), "Nf3");
  const Move nf3 = ParseMoveText(block, text, 0, 1, 1, 0);
  block->ply_state[1] = block->ply_state[0];
  block->ply_move[1] = nf3;
  PlayMoveAtPly(block, 1, nf3, 1);
  EXPECT_EQ(IsRepetitionOrFiftyMove(block), 1);
  TakeBackMoveAtPly(block, 1, nf3, 1);
  std::snprintf(text, sizeof(text), "e4");
  const Move e4 = ParseMoveText(block, text, 0, 1, 1, 0);
  PlayMoveAtPly(block, 1, e4, 1);
  EXPECT_EQ(IsRepetitionOrFiftyMove(block), 0);
  TakeBackMoveAtPly(block, 1, e4, 1);
}

TEST_F(SearchTest, FourthOccurrenceIsNoClaim) {
  SetupTestPosition(kInitial);
  SearchBlock* block = BlockZero();
  char text[8];
  int side = 1;
  std::vector<int> answers;
  for (int round = 0; round < 3; round++) {
    for (const char* m : {"Nf3", "Nf6", "Ng1", "Ng8"}) {
      std::snprintf(text, sizeof(text), "%s", m);
      PlayGameMove(block, ParseMoveText(block, text, 0, side, 1, 0), side);
      side = !side;
    }
    answers.push_back(DetectDrawClaim(block, 0));
  }
  EXPECT_EQ(answers, (std::vector<int>{kNoDrawClaim, kClaimRepetition, kNoDrawClaim}));
}

}  // namespace
