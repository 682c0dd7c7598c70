// Input during real searches: a ponder search has no clock to end it, so
// only input can, and the end of input must.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "common/atomic_word.h"
#include "control/input.h"
#include "control_fixture.h"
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

TEST_F(PonderSearchTest, ACommandThatChangesThePositionStopsItAndWaits) {
  pipe_.Write("undo\n");
  EXPECT_TRUE(PonderUntilStopped());
  EXPECT_EQ(ponder_outcome, kInputWaits);
  EXPECT_STREQ(input_line, "undo");
}

}  // namespace
