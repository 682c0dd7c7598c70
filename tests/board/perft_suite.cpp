// The shared perft suite: every position of perft.epd at every depth given,
// against counts produced by another engine.
//
// Without arguments it runs the counts up to kCiLeafCap; with --slow it runs
// the larger ones. Positions are set up one by one on block 0 and counted in
// blocks of their own by a few threads. --threads N sets their number.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/perft.h"
#include "common/position.h"
#include "move_lists.h"
#include "test_support.h"

#ifndef OLVANE_PERFT_CI_CAP
#define OLVANE_PERFT_CI_CAP 10000000
#endif

namespace {

constexpr uint64_t kCiLeafCap = OLVANE_PERFT_CI_CAP;

bool slow_set = false;
int thread_count = 0;

struct PerftJob {
  std::string fen;
  int depth;
  uint64_t expected;
  Position position;
  PlyState state;
  int side;
  uint64_t counted;
};

std::vector<PerftJob> CollectJobs(const std::vector<move_lists::PerftCase>& cases) {
  std::vector<PerftJob> jobs;
  for (const move_lists::PerftCase& c : cases) {
    SetupTestPosition(c.fen);
    const SearchBlock* block = move_lists::BlockZero();
    for (size_t d = 1; d <= c.counts.size(); ++d) {
      const uint64_t expected = c.counts[d - 1];
      if (expected == 0 || (expected > kCiLeafCap) != slow_set) continue;
      jobs.push_back({c.fen, static_cast<int>(d), expected, block->position, block->ply_state[0],
                      wtm, 0});
    }
  }
  // Largest first, so the threads finish together.
  std::sort(jobs.begin(), jobs.end(),
            [](const PerftJob& a, const PerftJob& b) { return a.expected > b.expected; });
  return jobs;
}

void CountJobs(std::vector<PerftJob>* jobs, std::atomic<size_t>* next) {
  auto block = std::make_unique<SearchBlock>();
  for (size_t i = (*next)++; i < jobs->size(); i = (*next)++) {
    PerftJob& job = (*jobs)[i];
    block->position = job.position;
    block->ply_state[1] = job.state;
    block->list_end[1] = block->move_store;
    job.counted = CountLegalLeaves(block.get(), 1, job.depth, job.side);
  }
}

TEST(PerftSuite, CountsMatchTheSuite) {
  const std::string path = SharedDataPath("perft.epd");
  if (path.empty()) GTEST_SKIP() << "perft.epd not found in the shared data folder";
  const std::vector<move_lists::PerftCase> cases = move_lists::ReadPerftCases(path);
  ASSERT_GT(cases.size(), 100u) << "perft.epd holds too few readable positions";
  std::vector<PerftJob> jobs = CollectJobs(cases);
  if (jobs.empty()) GTEST_SKIP() << "no counts in this set";

  const auto started = std::chrono::steady_clock::now();
  std::atomic<size_t> next{0};
  const int threads = std::max(1, thread_count);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) workers.emplace_back(CountJobs, &jobs, &next);
  for (std::thread& worker : workers) worker.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  uint64_t leaves = 0;
  for (const PerftJob& job : jobs) {
    EXPECT_EQ(job.counted, job.expected) << "depth " << job.depth << " of " << job.fen;
    leaves += job.counted;
  }
  std::printf("%zu counts of %zu positions, %llu leaves in %.1f s on %d threads\n", jobs.size(),
              cases.size(), static_cast<unsigned long long>(leaves), seconds, threads);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  thread_count = static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--slow") == 0) {
      slow_set = true;
    } else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
      thread_count = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: perft_suite [--slow] [--threads N]\n");
      return 2;
    }
  }
  InitEngineForTests();
  return RUN_ALL_TESTS();
}
