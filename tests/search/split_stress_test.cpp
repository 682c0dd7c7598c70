// The parallel search under load: many short searches with up to eight
// threads, with helpers stopped and started again and the thread count
// changed between searches. Run under the thread sanitizer it shows the
// split points free of data races; in every build it shows the bookkeeping
// whole after each search (no block left in use, every helper idle) and no
// hang. An interface's status requests arrive meanwhile and are answered
// while helpers change what the answer reads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "board/move_lists.h"
#include "control/control_fixture.h"
#include "search/parallel/idle_loop.h"
#include "search_helpers.h"

namespace {

using namespace move_lists;

int BlocksInUse() {
  int count = 0;
  for (int i = 1; i < kBlockTableSize; i++) {
    const SearchBlock* block = shared->block_table[i];
    if (block != nullptr && block->in_use) count++;
  }
  return count;
}

// Helpers go back to the idle loop just after the search returns.
bool HelpersSettle(int expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::atomic_ref<int>(shared->idle_count).load() == expected &&
        CountRunningHelpers() == expected) {
      return true;
    }
    std::this_thread::yield();
  }
  return false;
}

std::vector<std::string> StressPositions() {
  std::vector<std::string> fens;
  std::ifstream wac(TestDataPath("wac.epd"));
  for (std::string line; std::getline(wac, line) && fens.size() < 60;) {
    const std::vector<std::string> w = Words(line);
    if (w.size() >= 4) fens.push_back(w[0] + " " + w[1] + " " + w[2] + " " + w[3]);
  }
  return fens;
}

class SplitStressTest : public testing::Test {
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
};

// The thread sanitizer slows the search about twentyfold: two plies less.
constexpr int StressDepth(int depth) {
#ifdef __SANITIZE_THREAD__
  return depth - 2;
#else
  return depth;
#endif
}

TEST_F(SplitStressTest, ManySearchesWithRestartsAndThreadCountChanges) {
  const std::vector<std::string> fens = StressPositions();
  ASSERT_FALSE(fens.empty());
  constexpr int kDepth = StressDepth(7);
  const int counts[] = {8, 8, 4, 8, 2, 8, 1, 8};
  int splits = 0;
  for (int search = 0; search < 200; search++) {
    const int threads = counts[search % 8];
    if (search % 8 == 0 && search > 0) StopHelperThreads(1);           // as "new" does
    if (threads < shared->threads_wanted) StopHelperThreads(threads);  // as "mt" does
    const SearchResult result = SearchFen(fens[search % fens.size()], kDepth, threads);
    splits += shared->splits_done;
    ASSERT_FALSE(result.line.empty()) << search;
    ASSERT_TRUE(HelpersSettle(threads > 1 ? threads - 1 : 0))
        << "search " << search << ": idle " << shared->idle_count << " running "
        << CountRunningHelpers();
    ASSERT_EQ(BlocksInUse(), 0) << search;
    uint64_t sum = 0;
    for (int t = 0; t < kMaxThreads; t++) sum += CountNodesOfThread(t);
    ASSERT_EQ(sum, result.nodes) << "the threads' own nodes add up to the total, search " << search;
  }
  EXPECT_GT(splits, 200);
}

TEST_F(SplitStressTest, StatusRequestsWhileHelpersSearch) {
  const std::vector<std::string> fens = StressPositions();
  ASSERT_FALSE(fens.empty());
  constexpr int kDepth = StressDepth(8);
  ControlStateGuard guard;
  PipeInput pipe;
  xboard_protocol = 1;
  std::atomic<bool> done{false};
  std::thread interface([&] {
    while (!done.load()) {
      pipe.Write(".\n");
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  testing::internal::CaptureStdout();
  int splits = 0;
  for (int search = 0; search < 24; search++) {
    SearchFen(fens[search % fens.size()], kDepth, 8);
    splits += shared->splits_done;
  }
  done = true;
  interface.join();
  const std::string answers = testing::internal::GetCapturedStdout();
  EXPECT_GT(splits, 24);
  EXPECT_NE(answers.find("stat01: "), std::string::npos);
}

}  // namespace
