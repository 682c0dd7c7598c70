// Input during real searches: a ponder search has no clock to end it, so
// only input can, and the end of input must.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "common/atomic_word.h"
#include "common/shared_state.h"
#include "control/input.h"
#include "control_fixture.h"
#include "game/game_tags.h"
#include "search/hash_table.h"
#include "search/iterate.h"
#include "search/search.h"
#include "search/search_settings.h"
#include "test_support.h"

namespace {

class PonderSearchTest : public testing::Test {
 protected:
  void SetUp() override {
    SetupTestPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    xboard_protocol = 1;
    shared->display_mask = 0;
    ponder_outcome = kNothingRelevant;
    EmptyHashTables();
    ResetSearchRoot();
  }

  // Ponders until input stops the search; a watchdog ends a search that
  // input failed to stop, and says so.
  bool PonderUntilStopped() {
    std::atomic<bool> done{false};
    std::atomic<bool> fired{false};
    std::thread watchdog([&] {
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!done && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (!done) {
        fired = true;
        StoreRelaxed(shared->halt_search, 1);
      }
    });
    shared->ponder_search = 1;
    shared->searching_own_move = 0;
    testing::internal::CaptureStdout();
    RunIterativeDeepening(wtm, kSearchNormal, 0);
    testing::internal::GetCapturedStdout();
    done = true;
    watchdog.join();
    shared->ponder_search = 0;
    return !fired;
  }

  ControlStateGuard guard_;
  PipeInput pipe_;
};

TEST_F(PonderSearchTest, TheEndOfInputStopsThePonderSearchAndEndsTheProgram) {
  pipe_.CloseWriter();
  EXPECT_TRUE(PonderUntilStopped());
  EXPECT_EQ(ponder_outcome, kInputWaits);
  EXPECT_STREQ(input_line, "end");
}

// Commands that change the position, or learn from it, run after the
// search that uses it.
TEST_F(PonderSearchTest, ACommandThatUsesThePositionStopsItAndWaits) {
  for (const char* line : {"undo", "result 1-0"}) {
    SCOPED_TRACE(line);
    std::snprintf(game_tag_result, sizeof game_tag_result, "*");
    pipe_.Write(std::string(line) + "\n");
    EXPECT_TRUE(PonderUntilStopped());
    EXPECT_EQ(ponder_outcome, kInputWaits);
    EXPECT_STREQ(input_line, line);
    EXPECT_STREQ(game_tag_result, "*");
  }
}

// The lines of a script are the game's next lines: a search that one of
// them started leaves the rest of the script alone, even at a terminal.
TEST(ScriptSearchTest, AScriptsNextLinesWaitForTheSearchToEnd) {
  ControlStateGuard guard;
  TempDirectory directory;
  directory.Write("script", "go\ne5\n");
  TerminalInput terminal;
  SetupTestPosition("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -");
  shared->display_mask = 0;
  EmptyHashTables();
  ResetSearchRoot();
  ExecuteLine(("input " + directory.File("script")).c_str());
  ASSERT_EQ(TakeInputLine(1, input_line), kLineTaken);
  ASSERT_STREQ(input_line, "go");
  shared->searching_own_move = 1;
  shared->fixed_move_time = 50;
  shared->nodes_per_check = 1000;
  testing::internal::CaptureStdout();
  RunIterativeDeepening(wtm, kSearchNormal, 0);
  testing::internal::GetCapturedStdout();
  shared->fixed_move_time = 0;
  shared->searching_own_move = 0;
  ASSERT_EQ(TakeInputLine(0, input_line), kLineTaken);
  EXPECT_STREQ(input_line, "e5");
}

}  // namespace
