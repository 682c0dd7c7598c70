#include "board/perft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/movegen.h"
#include "common/position.h"
#include "move_lists.h"
#include "test_support.h"

namespace {

using move_lists::kInitial;
using move_lists::kKiwipete;

using move_lists::AllMoves;
using move_lists::BlockZero;
using move_lists::LegalOnly;
using move_lists::MoveText;

// The perft command's set-up: ply 1 starts at the front of the move store.
uint64_t Perft(const std::string& fen, int depth) {
  SetupTestPosition(fen);
  SearchBlock* block = BlockZero();
  block->ply_state[1] = block->ply_state[0];
  block->list_end[1] = block->move_store;
  perft_total = 0;
  CountPerftLeaves(block, 1, depth, wtm);
  return perft_total;
}

TEST(Perft, InitialPosition) {
  const uint64_t expected[] = {20, 400, 8902, 197281, 4865609};
  for (int depth = 1; depth <= 5; ++depth) EXPECT_EQ(Perft(kInitial, depth), expected[depth - 1]);
}

// Castling, en passant, promotions and pins all occur below this position.
TEST(Perft, Kiwipete) {
  const uint64_t expected[] = {48, 2039, 97862, 4085603};
  for (int depth = 1; depth <= 4; ++depth) EXPECT_EQ(Perft(kKiwipete, depth), expected[depth - 1]);
}

TEST(Perft, PromotionsAndEnPassant) {
  // Under-promotions with check and en-passant discovered checks.
  EXPECT_EQ(Perft("n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 4), 182838u);
  EXPECT_EQ(Perft("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5), 674624u);
  EXPECT_EQ(Perft("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 1), 7u);
}

TEST(Perft, CountsAddToTheTotal) {
  SetupTestPosition(kInitial);
  SearchBlock* block = BlockZero();
  block->ply_state[1] = block->ply_state[0];
  block->list_end[1] = block->move_store;
  perft_total = 5;
  CountPerftLeaves(block, 1, 1, wtm);
  EXPECT_EQ(perft_total, 25u);
  EXPECT_EQ(CountLegalLeaves(block, 1, 2, wtm), 400u);
  EXPECT_EQ(perft_total, 25u);
}

// After a move that leaves its own king attacked, nothing below counts.
TEST(Perft, KingCapturePositionCountsNothing) {
  SetupTestPosition("4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1");
  SearchBlock* block = BlockZero();
  const Move bishop_off = PackMove(E2, D3, kBishop);
  block->ply_state[1] = block->ply_state[0];
  PlayMoveAtPly(block, 1, bishop_off, kWhite);
  block->list_end[2] = block->move_store;
  for (int depth = 1; depth <= 3; ++depth) {
    perft_total = 0;
    CountPerftLeaves(block, 2, depth, kBlack);
    EXPECT_EQ(perft_total, 0u) << depth;
  }
  TakeBackMoveAtPly(block, 1, bishop_off, kWhite);
}

// Lists that start near the end of the move store are cut short instead of
// running into the fields behind it.
TEST(Perft, ListsStayInsideTheMoveStore) {
  SetupTestPosition(kKiwipete);
  SearchBlock* block = BlockZero();
  std::fill(std::begin(block->order_key), std::end(block->order_key), 0x5a5a5a5a);
  block->ply_state[1] = block->ply_state[0];
  block->list_end[1] = block->move_store + kMoveStoreSize - 60;
  perft_total = 0;
  CountPerftLeaves(block, 1, 3, wtm);
  EXPECT_LT(perft_total, 97862u);
  for (int key : block->order_key) ASSERT_EQ(key, 0x5a5a5a5a);
  EXPECT_EQ(Perft(kKiwipete, 2), 2039u);
}

// Every legal node of a tree walk that is in check: the evasions hold the
// same legal moves as the full lists, each once.
void CompareEvasions(SearchBlock* block, int ply, int depth, int side, int* checks) {
  const bool in_check = move_lists::InCheck(block, side);
  if (depth == 0 && !in_check) return;
  const std::vector<Move> all = AllMoves(block, ply, side);
  const std::vector<Move> legal = LegalOnly(block, ply, side, all);
  if (in_check) {
    ++*checks;
    std::vector<Move> evasions = move_lists::Generate(ListCheckEvasions, block, ply, side);
    for (Move m : evasions) {
      ASSERT_NE(std::find(all.begin(), all.end(), m), all.end())
          << "not pseudo-legal " << MoveText(m);
    }
    std::vector<Move> legal_evasions = LegalOnly(block, ply, side, evasions);
    std::vector<Move> expected = legal;
    std::sort(legal_evasions.begin(), legal_evasions.end());
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(std::adjacent_find(legal_evasions.begin(), legal_evasions.end()),
              legal_evasions.end());
    ASSERT_EQ(move_lists::MoveTexts(legal_evasions), move_lists::MoveTexts(expected));
  }
  if (depth == 0) return;
  for (Move m : legal) {
    PlayMoveAtPly(block, ply, m, side);
    CompareEvasions(block, ply + 1, depth - 1, side ^ 1, checks);
    TakeBackMoveAtPly(block, ply, m, side);
    if (testing::Test::HasFatalFailure()) return;
  }
}

TEST(Evasions, AgreeWithTheLegalFilterOverPerftTrees) {
  const std::string path = TestDataPath("perft.epd");
  if (path.empty()) GTEST_SKIP() << "perft.epd not found in the test data folder";
  std::vector<move_lists::PerftCase> cases = move_lists::ReadPerftCases(path);
  ASSERT_FALSE(cases.empty());
  int checks = 0;
  for (const move_lists::PerftCase& c : cases) {
    // The deepest depth whose tree stays small.
    int depth = 0;
    for (size_t d = 1; d <= c.counts.size(); ++d) {
      if (c.counts[d - 1] != 0 && c.counts[d - 1] <= 60000) depth = static_cast<int>(d);
    }
    if (depth == 0) continue;
    SCOPED_TRACE(c.fen);
    SetupTestPosition(c.fen);
    CompareEvasions(BlockZero(), 0, depth, wtm, &checks);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(checks, 10000);
}

}  // namespace
