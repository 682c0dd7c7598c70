// The benchmark: the same node total from the command and the developer
// program's searches, and what a run leaves behind.
#include <cmath>
#include <string>

#include "board/board.h"
#include "book/book.h"
#include "search/prepare.h"
#include "test_support.h"
#include "tool_fixture.h"

namespace {

using BenchmarkTest = ToolTest;

// Six plies short, so that a run takes well under a second.
constexpr int kCut = 6;

TEST_F(BenchmarkTest, TheReportCountsTheSearchesThatDefineTheSignature) {
  BenchmarkResult results[kBenchmarkPositions];
  const BenchmarkResult total = RunBenchmarkSearches(kCut, results, nullptr);
  uint64_t sum = 0;
  for (const BenchmarkResult& one : results) sum += one.nodes;
  EXPECT_EQ(total.nodes, sum);

  testing::internal::CaptureStdout();
  RunBenchmarkReport(kCut);
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_NE(output.find("Running benchmark. . .\n......\nTotal nodes: "), std::string::npos)
      << output;
  EXPECT_EQ(NumberAfter(output, "Total nodes"), static_cast<long long>(sum));
  // Well under a second: the rates still divide by a time that is not zero.
  EXPECT_GT(NumberAfter(output, "Raw nodes per second"), 0);
  EXPECT_GE(NumberAfter(output, "Total elapsed time"), 0);
  const size_t ratio = output.find("SMP time-to-ply measurement: ");
  ASSERT_NE(ratio, std::string::npos);
  EXPECT_TRUE(std::isfinite(std::stod(output.substr(ratio + 29))));
}

TEST_F(BenchmarkTest, ARunGivesBackItsSettingsAndLeavesANewGame) {
  SetupTestPosition("4k3/8/8/8/8/8/8/Q3K3 b - -");
  depth_limit = 7;
  shared->fixed_move_time = 1234;
  shared->display_mask = 0x80;
  books_stream = std::tmpfile();
  testing::internal::CaptureStdout();
  RunBenchmarkReport(kCut);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(depth_limit, 7);
  EXPECT_EQ(shared->fixed_move_time, 1234);
  EXPECT_EQ(shared->display_mask, 0x80);
  EXPECT_EQ(suppress_hash_clearing, 0);
  EXPECT_EQ(exitcnt, 99);
  EXPECT_EQ(books_stream, nullptr);
  SearchBlock* block = shared->block_table[0];
  EXPECT_EQ(wtm, 1);
  EXPECT_EQ(block->position.board[D1], kQueen);
  EXPECT_EQ(block->position.board[D8], -kQueen);
  uint64_t key = 0, pawn_key = 0;
  ComposePositionKeys(&block->position, &block->ply_state[0], &key, &pawn_key);
  EXPECT_EQ(block->position.hash_key, key);
}

}  // namespace
