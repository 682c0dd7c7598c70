// The published perft suite: every position of perft.epd at every depth given,
// against counts produced by another engine.
//
// Without arguments it runs the counts up to kCiLeafCap; with --slow it runs
// the larger ones. Positions are set up one by one on block 0 and counted in
// blocks of their own by a few threads (--threads N), a large count split
// into one job per root move.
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

#include "board/make_move.h"
#include "board/perft.h"
#include "common/position.h"
#include "move_lists.h"
#include "test_support.h"

namespace {

constexpr uint64_t kCiLeafCap = 10000000;

bool slow_set = false;
int thread_count = 0;

// One count of the suite; large ones are split into one job per root move.
struct PerftCount {
  std::string fen;
  int depth;
  uint64_t expected;
};

struct PerftJob {
  size_t count_index;
  uint64_t size;  // expected leaves of the whole count, for ordering
  Position position;
  PlyState state;
  int side;
  Move root_move;  // 0: count the whole tree
  uint64_t counted;
};

constexpr uint64_t kSplitAbove = 20000000;

void CollectJobs(const std::vector<move_lists::PerftCase>& cases, std::vector<PerftCount>* counts,
                 std::vector<PerftJob>* jobs) {
  SearchBlock* block = move_lists::BlockZero();
  for (const move_lists::PerftCase& c : cases) {
    SetupTestPosition(c.fen);
    for (size_t d = 1; d <= c.counts.size(); ++d) {
      const uint64_t expected = c.counts[d - 1];
      if (expected == 0 || (expected > kCiLeafCap) != slow_set) continue;
      counts->push_back({c.fen, static_cast<int>(d), expected});
      PerftJob job = {
          counts->size() - 1, expected, block->position, block->ply_state[0], wtm, 0, 0};
      if (expected <= kSplitAbove || d < 3) {
        jobs->push_back(job);
        continue;
      }
      for (Move m : move_lists::AllMoves(block, 0, wtm)) {
        job.root_move = m;
        jobs->push_back(job);
      }
    }
  }
  // Largest first, so the threads finish together.
  std::stable_sort(jobs->begin(), jobs->end(),
                   [](const PerftJob& a, const PerftJob& b) { return a.size > b.size; });
}

void CountJobs(std::vector<PerftJob>* jobs, const std::vector<PerftCount>* counts,
               std::atomic<size_t>* next) {
  auto block = std::make_unique<SearchBlock>();
  for (size_t i = (*next)++; i < jobs->size(); i = (*next)++) {
    PerftJob& job = (*jobs)[i];
    const int depth = (*counts)[job.count_index].depth;
    block->position = job.position;
    block->ply_state[1] = job.state;
    block->list_end[1] = block->move_store;
    if (job.root_move == 0) {
      job.counted = CountLegalLeaves(block.get(), 1, depth, job.side);
      continue;
    }
    // A root move that leaves its king attacked counts nothing below.
    PlayMoveAtPly(block.get(), 1, job.root_move, job.side);
    block->list_end[2] = block->move_store;
    job.counted = CountLegalLeaves(block.get(), 2, depth - 1, job.side ^ 1);
    TakeBackMoveAtPly(block.get(), 1, job.root_move, job.side);
  }
}

TEST(PerftSuite, CountsMatchTheSuite) {
  const std::string path = TestDataPath("perft.epd");
  if (path.empty()) GTEST_SKIP() << "perft.epd not found in the test data folder";
  const std::vector<move_lists::PerftCase> cases = move_lists::ReadPerftCases(path);
  ASSERT_GT(cases.size(), 100u) << "perft.epd holds too few readable positions";
  std::vector<PerftCount> counts;
  std::vector<PerftJob> jobs;
  CollectJobs(cases, &counts, &jobs);
  if (counts.empty()) GTEST_SKIP() << "no counts in this set";

  const auto started = std::chrono::steady_clock::now();
  std::atomic<size_t> next{0};
  const int threads = std::max(1, thread_count);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) workers.emplace_back(CountJobs, &jobs, &counts, &next);
  for (std::thread& worker : workers) worker.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  std::vector<uint64_t> counted(counts.size(), 0);
  for (const PerftJob& job : jobs) counted[job.count_index] += job.counted;
  uint64_t leaves = 0;
  for (size_t i = 0; i < counts.size(); ++i) {
    EXPECT_EQ(counted[i], counts[i].expected)
        << "depth " << counts[i].depth << " of " << counts[i].fen;
    leaves += counted[i];
  }
  std::printf("%zu counts of %zu positions, %llu leaves in %.1f s on %d threads\n", counts.size(),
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
