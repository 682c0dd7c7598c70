// The "perft" command: its usage lines, the depth bound, the result line, and
// the refusal while a search runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/perft.h"
#include "common/shared_state.h"
#include "move_lists.h"
#include "output/output.h"
#include "test_support.h"

namespace {

using move_lists::kInitial;

struct CommandRun {
  int result;
  std::string printed;
};

CommandRun RunCommand(const std::vector<const char*>& tokens) {
  testing::internal::CaptureStdout();
  const int result = RunPerftCommand(static_cast<int>(tokens.size()), tokens.data());
  return {result, testing::internal::GetCapturedStdout()};
}

// "total moves=<total>  time=<seconds with two decimals>" and a newline.
bool IsResultLine(const std::string& text, const std::string& total) {
  const std::string head = "total moves=" + total + "  time=";
  if (!text.starts_with(head) || !text.ends_with("\n")) return false;
  const std::string seconds = text.substr(head.size(), text.size() - head.size() - 1);
  const size_t point = seconds.find('.');
  if (point == 0 || point == std::string::npos || seconds.size() != point + 3) return false;
  return seconds.find_first_not_of("0123456789.") == std::string::npos;
}

TEST(PerftCommand, UsageLines) {
  SetupTestPosition(kInitial);
  perft_total = 12345;
  const CommandRun bare = RunCommand({"perft"});
  EXPECT_EQ(bare.result, 1);
  EXPECT_EQ(bare.printed, "usage:  perftest <depth>\n");
  // Not a positive depth, not a number, or deeper than the search records
  // hold (plies, and a whole position's moves per ply in the move store).
  for (const char* depth : {"0", "-3", "abc", "3x", "", "21", "64", "99999999999999999999"}) {
    const CommandRun run = RunCommand({"perft", depth});
    EXPECT_EQ(run.result, 1) << depth;
    EXPECT_EQ(run.printed, "usage:  perft <maxply>\n") << depth;
  }
  EXPECT_EQ(perft_total, 12345u);  // nothing was counted

  // The depth usage line is a "general" message; the bare one is written
  // straight to standard output.
  const int saved_mask = shared->display_mask;
  shared->display_mask = kDisplayAlways & ~kDisplayGeneral;
  EXPECT_EQ(RunCommand({"perft", "0"}).printed, "");
  EXPECT_EQ(RunCommand({"perft"}).printed, "usage:  perftest <depth>\n");
  shared->display_mask = saved_mask;
}

TEST(PerftCommand, CountsFromTheGamePosition) {
  SetupTestPosition(kInitial);
  const CommandRun run = RunCommand({"perft", "3"});
  EXPECT_EQ(run.result, 1);
  EXPECT_TRUE(IsResultLine(run.printed, "8902")) << run.printed;
  EXPECT_EQ(perft_total, 8902u);
  SearchBlock* block = shared->block_table[0];
  EXPECT_EQ(block->list_end[1], block->move_store);

  SetupTestPosition(move_lists::kKiwipete);
  EXPECT_TRUE(IsResultLine(RunCommand({"perft", "2"}).printed, "2039"));
}

// The deepest depth allowed runs; a mated side has no moves at any depth.
TEST(PerftCommand, DeepestDepthRuns) {
  SetupTestPosition("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
  EXPECT_TRUE(IsResultLine(RunCommand({"perft", "20"}).printed, "0"));
}

TEST(PerftCommand, RefusedWhileSearching) {
  SetupTestPosition(kInitial);
  perft_total = 7;
  shared->searching_own_move = 1;
  CommandRun run = RunCommand({"perft", "2"});
  EXPECT_EQ(run.result, 2);
  EXPECT_EQ(run.printed, "");
  shared->searching_own_move = 0;
  shared->ponder_search = 1;
  run = RunCommand({"perft"});
  EXPECT_EQ(run.result, 2);
  EXPECT_EQ(run.printed, "");
  shared->ponder_search = 0;
  EXPECT_EQ(perft_total, 7u);
}

}  // namespace
