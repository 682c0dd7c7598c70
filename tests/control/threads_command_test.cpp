// "mt" between searches: the number of threads the process runs follows
// every change, counted by the system's own list of the process's threads.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "control_fixture.h"
#include "search/hash_table.h"
#include "search/iterate.h"
#include "search/search_settings.h"
#include "test_support.h"

namespace {

int CountProcessThreads() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    (void)entry;
    count++;
  }
  return count;
}

// A thread that has left its loop is gone from the list a moment later.
int WaitForThreadCount(int expected) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int count = CountProcessThreads();
  while (count != expected && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    count = CountProcessThreads();
  }
  return count;
}

// A short quiet search with whatever thread count "mt" set.
void SearchOnce() {
  SharedState& s = *shared;
  const int saved_mask = s.display_mask;
  s.display_mask = 0;
  SetupTestPosition("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
  EmptyHashTables();
  ResetSearchRoot();
  depth_limit = 4;
  s.fixed_move_time = 360000;
  s.searching_own_move = 1;
  RunIterativeDeepening(wtm, kSearchNormal, 0);
  s.searching_own_move = 0;
  s.fixed_move_time = 0;
  depth_limit = 0;
  s.display_mask = saved_mask;
}

void Mt(int threads) {
  const std::string line = "mt " + std::to_string(threads);
  testing::internal::CaptureStdout();
  ExecuteLine(line.c_str());
  testing::internal::GetCapturedStdout();
}

TEST(ThreadsCommand, CountFollowsEveryChangeBetweenSearches) {
  ControlStateGuard guard;
  const int saved = shared->threads_wanted;
  Mt(0);
  const int base = CountProcessThreads();

  Mt(4);
  EXPECT_EQ(CountProcessThreads(), base) << "helpers start with the next search";
  SearchOnce();
  EXPECT_EQ(WaitForThreadCount(base + 3), base + 3);

  Mt(2);  // leaves at once
  EXPECT_EQ(WaitForThreadCount(base + 1), base + 1);
  SearchOnce();
  EXPECT_EQ(WaitForThreadCount(base + 1), base + 1);

  Mt(6);
  SearchOnce();
  EXPECT_EQ(WaitForThreadCount(base + 5), base + 5);

  Mt(1);
  EXPECT_EQ(WaitForThreadCount(base), base);
  SearchOnce();
  EXPECT_EQ(WaitForThreadCount(base), base);
  shared->threads_wanted = saved;
}

}  // namespace
