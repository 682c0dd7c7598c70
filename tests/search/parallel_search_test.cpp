// The parallel search gives the same answers as one thread where an answer
// is exact: the mate fixture's mates at their distance, with 1, 4 and 8
// threads, run after run.
#include <gtest/gtest.h>

#include <cstdlib>

#include "search/parallel/idle_loop.h"
#include "search_helpers.h"

namespace {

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

// Twenty runs each with 1, 4 and 8 threads: the slow label's version.
TEST_F(ParallelSearchTest, SlowMatesTwentyRunsEach) {
  if (std::getenv("OLVANE_SLOW") == nullptr) GTEST_SKIP() << "run with the slow label";
  for (int threads : {1, 4, 8}) ExpectSameMates(threads, 20);
}

}  // namespace
