// The parallel search gives the same answers as one thread where an answer
// is exact: the mate fixture's mates at their distance, with 1, 4 and 8
// threads, run after run. A cutoff found by a helper is remembered as that
// helper's move, whatever the other helpers took meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "board/move_lists.h"
#include "board/notation.h"
#include "search/alpha_beta.h"
#include "search/parallel/idle_loop.h"
#include "search/parallel/thread_blocks.h"
#include "search/root.h"
#include "search/split_search.h"
#include "search_helpers.h"

namespace {

using move_lists::MoveText;

class ParallelSearchTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineForTests();
    shared->split_min_depth = 120;
  }
  void TearDown() override {
    StopHelperThreads(1);
    shared->threads_wanted = 0;
    shared->split_min_depth = 180;
  }
  // Every step-th case of the fixture, runs times.
  static void ExpectSameMates(int threads, int runs, size_t step = 1) {
    const std::vector<MateCase> cases = ReadMateFixture();
    ASSERT_GE(cases.size(), 30u);
    int splits = 0;
    for (int run = 0; run < runs; run++) {
      for (size_t i = 0; i < cases.size(); i += step) {
        const MateCase& c = cases[i];
        const SearchResult result = SearchFen(c.fen, 2 * c.moves + 1, threads);
        splits += shared->splits_done;
        ASSERT_EQ(result.value, 32768 - 2 * c.moves)
            << c.fen << " with " << threads << " threads, run " << run;
      }
    }
    if (threads > 1) {
      EXPECT_GT(splits, 0);
    }
  }
};

TEST_F(ParallelSearchTest, MatesWithFourThreads) {
  ExpectSameMates(4, 1);
}

TEST_F(ParallelSearchTest, MatesWithEightThreads) {
  ExpectSameMates(8, 1, 3);
}

// Between searches the helpers wait for work asleep, not spinning: on a
// machine with more threads than processors a spinning helper takes the
// processor from one that works.
TEST_F(ParallelSearchTest, IdleHelpersSleep) {
  SearchFen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -", 6, 8);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::clock_t before = std::clock();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const double used = static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC;
  EXPECT_LT(used, 0.1) << "seven idle helpers used " << used << " s of processor time in 0.3 s";
}

// Twenty runs each with 1, 4 and 8 threads: the slow label's version.
TEST_F(ParallelSearchTest, SlowMatesTwentyRunsEach) {
  if (std::getenv("OLVANE_SLOW") == nullptr) GTEST_SKIP() << "run with the slow label";
  for (int threads : {1, 4, 8}) ExpectSameMates(threads, 20);
}

// A node whose first move (the table's move) falls short of beta and whose
// second (the first capture, or the one quiet move that wins material) is
// the only one to reach it; the refutation's search is long, the others'
// short, so while one helper searches it the other takes the later moves.
struct CutoffCase {
  const char* fen;
  const char* first;
  const char* refutation;
  int beta;
};

constexpr CutoffCase kCutoffCases[] = {
    {"6k1/ppp2ppp/8/3q4/8/1B6/PPP2PPP/6K1 w - -", "h3", "Bxd5", 0},
    {"6k1/pp3ppp/2n1n3/8/3P4/8/PP3PPP/3R2K1 w - -", "h3", "d5", 100},
};

Move MoveFromText(const char* text, int ply) {
  char buffer[16];
  std::snprintf(buffer, sizeof(buffer), "%s", text);
  return ParseMoveText(shared->block_table[0], buffer, ply, 1, 1, 0);
}

class SplitCutoffTest : public testing::Test {
 protected:
  static constexpr int kDepth = 360;

  void SetUp() override {
    InitEngineForTests();
    // One short search starts helper 1; it then waits in its idle loop.
    SearchFen("6k1/8/8/8/8/8/8/3QK3 w - -", 1, 2);
    WaitForIdleHelper();
    // Only the node itself splits.
    shared->split_min_depth = kDepth;
  }
  void TearDown() override {
    StopHelperThreads(1);
    shared->threads_wanted = 0;
    shared->split_min_depth = 180;
  }

  // The helper of the last split may not be back in its idle loop yet, and
  // a node splits only while some thread is there.
  static void WaitForIdleHelper() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::atomic_ref<int>(shared->idle_count).load() != 1 &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
    ASSERT_EQ(std::atomic_ref<int>(shared->idle_count).load(), 1);
  }

  // Block 0 as a search at ply 2 finds it, with the case's first move as
  // the table's move.
  static SearchBlock* PrepareNode(const CutoffCase& c, int ply) {
    WaitForIdleHelper();
    SetupTestPosition(c.fen);
    SharedState& s = *shared;
    SearchBlock* block = s.block_table[0];
    EmptyHashTables();
    s.hash_age = 1;
    s.current_iteration = 2;  // no clock stop, no status line
    s.window_alpha = -32769;
    s.window_beta = 32769;
    s.settled_value = -32769;
    s.draw_value[0] = s.draw_value[1] = 0;
    s.halt_search = s.time_up = 0;
    s.threads_wanted = 2;
    std::atomic_ref<SearchBlock*>(s.thread_work[0]).store(block);
    block->nodes_to_check = INT_MAX;
    for (int p = 1; p <= ply; p++) {
      block->ply_state[p] = block->ply_state[0];
      block->list_end[p] = block->move_store;
      block->ply_move[p] = 0;
      block->in_check_at[p] = 0;
    }
    for (auto& pair : block->killer_pair) pair[0] = pair[1] = 0;
    block->ply_move[ply] = MoveFromText(c.first, ply);
    EXPECT_NE(block->ply_move[ply], 0u) << c.first;
    StoreHashEntry(block, ply, 0, 1, kBoundLower, -32000, 0);
    return block;
  }

  static Move TableMoveAt(SearchBlock* block, int ply, int beta) {
    int alpha = beta - 1;
    int threat = 0;
    ProbeHashTable(block, ply, kDepth, 1, &alpha, beta, &threat);
    return block->table_move[ply];
  }
};

TEST_F(SplitCutoffTest, TheMoveThatFailedHighIsStoredAndBecomesTheKiller) {
  for (const CutoffCase& c : kCutoffCases) {
    for (int run = 0; run < 3; run++) {
      SearchBlock* block = PrepareNode(c, 2);
      const Move refutation = MoveFromText(c.refutation, 2);
      ASSERT_NE(refutation, 0u) << c.refutation;
      shared->splits_done = 0;
      const int value = AlphaBetaSearch(block, c.beta - 1, c.beta, 1, kDepth, 2, 0, 0);
      ASSERT_GE(value, c.beta) << c.fen;
      ASSERT_GT(shared->splits_done, 0) << c.fen;
      EXPECT_EQ(MoveText(TableMoveAt(block, 2, c.beta)), MoveText(refutation))
          << c.fen << " run " << run;
      if (MoveCaptured(refutation) == 0) {
        EXPECT_EQ(MoveText(block->killer_pair[2][0]), MoveText(refutation))
            << c.fen << " run " << run;
      }
    }
  }
}

// At the root the quiet refutation, found by a helper of the root split,
// becomes the killer of ply 1.
TEST_F(SplitCutoffTest, AtTheRootTheHelpersMoveBecomesTheKiller) {
  const CutoffCase& c = kCutoffCases[1];
  for (int run = 0; run < 3; run++) {
    SearchBlock* block = PrepareNode(c, 1);
    const Move first = MoveFromText(c.first, 1);
    const Move refutation = MoveFromText(c.refutation, 1);
    BuildRootMoveList(1);
    SharedState& s = *shared;
    // The first move is searched alone, then the root splits.
    for (int i = 0; i < s.root_list_count; i++) {
      if (s.root_list[i].move == first) std::swap(s.root_list[0], s.root_list[i]);
    }
    for (int i = 1; i < s.root_list_count; i++) {
      if (s.root_list[i].move == refutation) std::swap(s.root_list[1], s.root_list[i]);
    }
    for (int i = 0; i < s.root_list_count; i++) s.root_list[i].flags = 0;
    s.best_value = c.beta - 1;
    s.splits_done = 0;
    const int value = SearchRootMoves(block, c.beta - 1, c.beta, 1, kDepth);
    ASSERT_GE(value, c.beta);
    ASSERT_GT(s.splits_done, 0);
    EXPECT_EQ(MoveText(block->killer_pair[1][0]), MoveText(refutation)) << "run " << run;
  }
}

// A helper searches its moves against the best value its siblings have
// found so far, but hands back only what its own moves reached: the bound is
// not a move of its own. Searched by one thread, straight from a split block.
class SharedBoundTest : public testing::Test {
 protected:
  static constexpr int kDepth = 240;
  static constexpr int kAlpha = -2000;
  static constexpr int kBeta = 3000;

  void SetUp() override { InitEngineForTests(); }
  void TearDown() override { shared->threads_wanted = 0; }

  // Block 0 at ply 2 of the bishop-takes-queen position, set up as a split
  // of its node after the first move, with sibling_best already found.
  static SearchBlock* SplitHelper(int sibling_best) {
    SetupTestPosition("6k1/ppp2ppp/8/3q4/8/1B6/PPP2PPP/6K1 w - -");
    SharedState& s = *shared;
    SearchBlock* parent = s.block_table[0];
    EmptyHashTables();
    s.hash_age = 1;
    s.current_iteration = 2;
    s.draw_value[0] = s.draw_value[1] = 0;
    s.halt_search = s.time_up = 0;
    s.threads_wanted = 1;
    parent->nodes_to_check = INT_MAX;
    for (int p = 1; p <= 2; p++) {
      parent->ply_state[p] = parent->ply_state[0];
      parent->list_end[p] = parent->move_store;
      parent->ply_move[p] = 0;
      parent->in_check_at[p] = 0;
      parent->table_move[p] = 0;
    }
    parent->list_end[3] = parent->list_end[2];
    parent->next_status[2].phase = 1;
    parent->split_alpha = parent->split_value = kAlpha;
    parent->split_beta = kBeta;
    parent->split_side = 1;
    parent->split_depth = kDepth;
    parent->split_ply = 2;
    parent->split_threat = 0;
    parent->split_no_recapture = 0;
    parent->split_shared_alpha = sibling_best;
    SearchBlock* helper = AllocateSplitBlock(parent, 0);
    EXPECT_NE(helper, nullptr);
    PrepareSplitBlock(helper, parent);
    helper->worker_id = 0;
    helper->parent_block = parent;
    return helper;
  }
};

TEST_F(SharedBoundTest, AHelperSearchesAgainstItsSiblingsBestAndReportsOnlyItsOwn) {
  SearchBlock* alone = SplitHelper(kAlpha);
  const int value_alone = SearchSplitBlock(alone);
  const uint64_t nodes_alone = alone->node_count;
  const std::string move_alone = MoveText(alone->split_best_move);
  MergeHelperResults(shared->block_table[0], alone, value_alone);
  EXPECT_EQ(move_alone, "b3d5");
  ASSERT_GT(value_alone, 0);

  // A sibling's value below the capture's: the capture still wins, and is
  // this helper's own.
  SearchBlock* below = SplitHelper(value_alone / 2);
  const int value_below = SearchSplitBlock(below);
  EXPECT_EQ(MoveText(below->split_best_move), "b3d5");
  EXPECT_GT(value_below, value_alone / 2);
  MergeHelperResults(shared->block_table[0], below, value_below);

  // A sibling's value above every move here: nothing of this helper's beats
  // it, so it reports the split's own alpha and no move, and every move is
  // refuted at the higher bound with fewer nodes.
  SearchBlock* above = SplitHelper(kBeta - 1);
  const int value_above = SearchSplitBlock(above);
  EXPECT_EQ(value_above, kAlpha);
  EXPECT_EQ(above->split_best_move, 0u);
  EXPECT_LT(above->node_count, nodes_alone);
  MergeHelperResults(shared->block_table[0], above, value_above);
}

}  // namespace
