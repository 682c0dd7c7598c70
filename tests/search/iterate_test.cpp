// Iterative deepening and the root: windows, stop rules, the root list and
// its filter.
#include "search/iterate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/move_lists.h"
#include "board/notation.h"
#include "output/output.h"
#include "search/previous_search.h"
#include "search/root.h"
#include "search_helpers.h"

namespace {

using namespace move_lists;

// The filter is a global that RunSearch-style calls read, so it is zeroed after each test.
// Otherwise a test that stops early on a failed ASSERT would restrict the root moves of the next
// one.
class IterateTest : public testing::Test {
 protected:
  void SetUp() override { InitEngineForTests(); }
  void TearDown() override { root_move_filter = 0; }
};

// A first fail high moves beta from 40 to 140, a second to 240, and a third opens it to 32769;
// fail lows mirror this for alpha from -40. Both functions are called on each row, so a row with
// fail-high flags also proves that alpha stays put, and the reverse.
TEST_F(IterateTest, WindowsWidenStepByStep) {
  struct Case {
    int flags;
    int beta;
    int alpha;
  };
  const Case cases[] = {
      {0, 40, -40},
      {kRootFailHigh1, 140, -40},
      {kRootFailHigh1 | kRootFailHigh2, 240, -40},
      {kRootFailHigh1 | kRootFailHigh2 | kRootFailHigh3, 32769, -40},
      {kRootFailLow1, 40, -140},
      {kRootFailLow1 | kRootFailLow2, 40, -240},
      {kRootFailLow1 | kRootFailLow2 | kRootFailLow3, 40, -32769},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RaiseBetaAfterFailHigh(c.flags, 40), c.beta) << c.flags;
    EXPECT_EQ(LowerAlphaAfterFailLow(c.flags, -40), c.alpha) << c.flags;
  }
}

// The deeper search runs second, which shows that the limit belongs to one search and that the
// iteration counter does not stay at the earlier value.
TEST_F(IterateTest, DepthLimitOneRunsOneIteration) {
  SearchFen(kInitial, 1);
  EXPECT_EQ(shared->current_iteration, 1);
  SearchFen(kInitial, 4);
  EXPECT_EQ(shared->current_iteration, 4);
}

TEST_F(IterateTest, MateStopsTheIterationsEarly) {
  // A mate in two found at iteration 4 or so ends the search long before
  // the depth limit.
  SearchFen("r1bq2rk/pp3pbp/2p1p1pQ/7P/3P4/2PB1N2/PP3PPR/2KR4 w - -", 30);
  EXPECT_LT(shared->current_iteration, 10);
}

TEST_F(IterateTest, SingleLegalMoveStopsAtIterationFive) {
  // The black king has one move, Kxa7.
  const SearchResult result = SearchFen("k7/P7/8/8/8/8/8/1R5K b - -", 30);
  EXPECT_EQ(shared->current_iteration, 5);
  // The clock's single-move rule answers first, between root moves.
  EXPECT_TRUE(shared->time_up || shared->halt_search);
  ASSERT_FALSE(result.line.empty());
  EXPECT_EQ(result.line[0], PackMove(A8, A7, kKing, kPawn));
}

// The sign of the filter selects its meaning: the move's positive value restricts the root to that
// move, its negative value excludes it.
TEST_F(IterateTest, RootFilterSearchesOnlyTheChosenMoves) {
  SetupTestPosition(kInitial);
  char text[] = "e4";
  const Move e4 = ParseMoveText(BlockZero(), text, 0, 1, 1, 0);
  root_move_filter = static_cast<int>(e4);
  SearchResult result = SearchCurrentPosition(3);
  ASSERT_FALSE(result.line.empty());
  EXPECT_EQ(result.line[0], e4);
  EXPECT_EQ(root_move_filter, 0) << "the filter holds for one search";
  // The first search has already reset the filter to 0, so it has to be set again here. The
  // position is not set up again, so this search starts from the board the first one left.
  root_move_filter = -static_cast<int>(e4);
  result = SearchCurrentPosition(3);
  ASSERT_FALSE(result.line.empty());
  EXPECT_NE(result.line[0], e4);
}

// A filter that names no move of the root would leave nothing to search,
// and the search would call the opening a stalemate: it is dropped.
TEST_F(IterateTest, RootFilterMatchingNothingIsDropped) {
  SetupTestPosition(kInitial);
  const Position before = BlockZero()->position;
  root_move_filter = static_cast<int>(PackMove(E7, E5, kPawn));  // Black's move
  const SearchResult result = SearchCurrentPosition(3);
  ASSERT_FALSE(result.line.empty());
  EXPECT_NE(result.line[0], PackMove(E7, E5, kPawn));
  EXPECT_EQ(std::memcmp(&before, &BlockZero()->position, sizeof(Position)), 0);
}

// A filter belongs to the root it was given for: once the game has moved on
// it is dropped, even where its move is legal again.
TEST_F(IterateTest, RootFilterOfAnotherRootIsDropped) {
  const char* const given = "4k3/8/8/8/8/8/8/R3K2N w - -";
  char text[] = "Ng3";
  struct Case {
    const char* root;
    bool holds;
  };
  const Case cases[] = {
      {given, true},
      {"4k3/8/8/8/8/8/8/R3K2N b - -", false},   // the other side to move
      {"4k3/8/8/8/8/8/R6q/4K2N w - -", false},  // Ng3 is legal, Rxh2 best
  };
  for (const Case& c : cases) {
    SetupTestPosition(given);
    const Move knight = ParseMoveText(BlockZero(), text, 0, 1, 1, 0);
    ASSERT_NE(knight, 0u);
    FilterRootMoves(static_cast<int>(knight), BlockZero(), 1);
    SetupTestPosition(c.root);
    const SearchResult result = SearchCurrentPosition(3);
    ASSERT_FALSE(result.line.empty()) << c.root;
    EXPECT_EQ(result.line[0] == knight, c.holds) << c.root;
  }
}

TEST_F(IterateTest, RootListOrdering) {
  // The previous line's move comes first whatever it scores; an
  // under-promotion scores 50 below the queen promotion.
  SetupTestPosition("8/1P6/8/8/8/8/6k1/K7 w - -");
  // The root has to be reset after the position is set up and before the list is built, since
  // BuildRootMoveList is called here without the search that normally surrounds it.
  ResetSearchRoot();
  char text[] = "Ka2";
  previous_pv.line_moves[1] = ParseMoveText(BlockZero(), text, 0, 1, 1, 0);
  shared->display_mask = 0;
  testing::internal::CaptureStdout();
  BuildRootMoveList(1);
  testing::internal::GetCapturedStdout();
  // The mask goes back before the first ASSERT, so a failure cannot leave later tests with a
  // silent display.
  shared->display_mask = kDefaultDisplayMask;
  // Seven moves are legal here: four promotions on b8 and the king moves Ka2, Kb1 and Kb2.
  ASSERT_GE(shared->root_list_count, 5);
  EXPECT_EQ(shared->root_list[0].move, previous_pv.line_moves[1]);
  // The previous line outlives the test, so the planted move is removed to keep it from leading
  // another root list.
  previous_pv.line_moves[1] = 0;
}

TEST_F(IterateTest, UnderPromotionScoresFiftyBelowTheQueen) {
  SetupTestPosition("8/1P6/8/8/8/8/6k1/K7 w - -");
  ResetSearchRoot();
  shared->display_mask = kDisplayPly1;
  testing::internal::CaptureStdout();
  BuildRootMoveList(1);
  const std::string listing = testing::internal::GetCapturedStdout();
  shared->display_mask = kDefaultDisplayMask;
  // Reads the number printed after a move. stoi skips the blanks before it and stops at the first
  // character that is not part of it. A missing move is reported with the whole listing and counts
  // as 0, so the test can go on.
  auto score_of = [&](const std::string& san) {
    const size_t at = listing.find(san + " ");
    EXPECT_NE(at, std::string::npos) << san << "\n" << listing;
    return at == std::string::npos ? 0 : std::stoi(listing.substr(at + san.size()));
  };
  // The expected gap is 450: 400 for the material difference between queen and rook, plus the 50
  // taken off an under-promotion.
  EXPECT_EQ(score_of("b8=R"), score_of("b8=Q") - 50 - (900 - 500));
  EXPECT_EQ(listing.substr(0, listing.find('\n')),
            std::to_string(shared->root_list_count) + " moves at root");
}

TEST_F(IterateTest, NoLegalMoveReturnsAtOnce) {
  SetupTestPosition("7k/6Q1/6K1/8/8/8/8/8 b - -");
  ResetSearchRoot();
  shared->display_mask = kDisplayVariation;
  testing::internal::CaptureStdout();
  const int value = RunIterativeDeepening(0, kSearchNormal, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "              depth   time  score   variation\n"
            "                                    (no moves)\n");
  shared->display_mask = kDefaultDisplayMask;
  // Mate in n scores 32768 - 2n in these searches; a side already mated at the root is one step
  // from the limit, hence -32767.
  EXPECT_EQ(value, -32767);
  EXPECT_EQ(shared->block_table[0]->node_count, 1u);
}

// The first search of a run starts with the start-up interval of a million
// nodes between checks; a short target must still be tested in good time.
// The node limit is asked at the same checks as the clock; with three root
// moves the checks between root moves come too late.
TEST_F(IterateTest, FirstSearchOfARunChecksSoon) {
  for (const int limit : {20000, 60000, 200000}) {
    SCOPED_TRACE(limit);
    shared->nodes_per_check = 1000000;
    node_limit = static_cast<uint64_t>(limit);
    const SearchResult result =
        SearchFen("r1bqkb1r/pppp1ppp/2nN1n2/4p3/4P3/8/PPPP1PPP/R1BQKBNR b KQkq - 0 1", 30);
    node_limit = 0;
    EXPECT_LE(result.nodes, static_cast<uint64_t>(limit) + 30000u);
  }
}

}  // namespace
