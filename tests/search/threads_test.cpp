#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "common/node_memory.h"
#include "common/numa.h"
#include "common/shared_state.h"
#include "platform/threads.h"
#include "search/parallel/idle_loop.h"
#include "search/parallel/thread_blocks.h"
#include "search/parallel/worker_thread.h"

namespace {

// The discovery's globals, put back after a test feeds in a made-up machine.
struct SavedTopology {
  int on = numa_on;
  uint32_t highest = numa_highest_node;
  int last_start = last_start_node;
  uint64_t masks[kMaxNumaNodes];
  SavedTopology() { std::memcpy(masks, node_cpu_masks, sizeof(masks)); }
  ~SavedTopology() {
    numa_on = on;
    numa_highest_node = highest;
    last_start_node = last_start;
    std::memcpy(node_cpu_masks, masks, sizeof(masks));
  }
};

uint64_t AllowedProcessors() {
  CpuAffinity affinity;
  if (!GetThreadAffinity(&affinity)) return 0;
  return affinity.words[0];
}

// Returns the printed report for comparison as text; the topology itself stays behind in the
// globals, so a caller needs a SavedTopology in scope.
std::string Install(int highest, const uint64_t* masks, int current_cpu) {
  testing::internal::CaptureStdout();
  InstallNumaTopology(highest, masks, current_cpu);
  return testing::internal::GetCapturedStdout();
}

// The mask has one bit per processor: 0-3 gives 0x00f, 8 gives 0x100 and 10-11 gives 0xc00,
// together 0xd0f. Processors past 63 have no bit, so 60-70 keeps just the top four. A list that
// breaks off keeps its complete entries: "1," gives 0x2, but "2-" gives 0.
TEST(CpuListTest, ParsesTheSysfsListForm) {
  struct Case {
    const char* text;
    uint64_t mask;
  } cases[] = {
      {"0", 0x1},
      {"0-14\n", 0x7fff},
      {"0-3,8,10-11", 0xd0f},
      {"63", uint64_t{1} << 63},
      {"64", 0},
      {"60-70", 0xf000000000000000},
      {"", 0},
      {"abc", 0},
      {"3-1", 0},
      {"1,", 0x2},
      {"2-", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseCpuListMask(c.text), c.mask);
  }
}

TEST(NumaTest, NodeDirectoryIsRead) {
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("olvane_nodes_" + std::to_string(stamp));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "node0");
  std::filesystem::create_directories(root / "node3");
  std::filesystem::create_directories(root / "nodefoo");
  std::ofstream(root / "possible") << "0-3\n";
  std::ofstream(root / "node0" / "cpulist") << "0-1,4\n";
  EXPECT_EQ(QueryHighestNumaNode(root.c_str()), 3);
  uint64_t mask = 0;
  EXPECT_TRUE(QueryNumaNodeCpuMask(0, &mask, root.c_str()));
  EXPECT_EQ(mask, 0x13u);
  // node3 exists but holds no cpulist, which counts as a failure and not as an empty mask.
  EXPECT_FALSE(QueryNumaNodeCpuMask(3, &mask, root.c_str()));
  std::filesystem::remove_all(root);
  EXPECT_EQ(QueryHighestNumaNode(root.c_str()), -1);
}

TEST(NumaTest, DiscoveryOnThisMachineIsSane) {
  // Start-up has run the discovery: another call neither repeats it nor
  // prints its report again.
  testing::internal::CaptureStdout();
  DetectNumaNodes();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(numa_detected, 1);
  int highest = QueryHighestNumaNode();
  if (highest <= 0) {
    EXPECT_EQ(numa_on, 0) << "one node or none is not NUMA";
    EXPECT_EQ(numa_highest_node, 0u);
  } else {
    EXPECT_EQ(numa_highest_node, static_cast<uint32_t>(std::min(highest, kMaxNumaNodes - 1)));
  }
  if (numa_on) {
    uint64_t all = 0;
    for (uint32_t node = 0; node <= numa_highest_node; node++) {
      EXPECT_NE(node_cpu_masks[node], 0u) << "node " << node;
      EXPECT_EQ(all & node_cpu_masks[node], 0u) << "nodes share a processor";
      all |= node_cpu_masks[node];
    }
  }
  if (highest >= 0) {
    uint64_t mask = 0;
    ASSERT_TRUE(QueryNumaNodeCpuMask(0, &mask));
    EXPECT_NE(mask, 0u);
    int cpu = QueryCurrentProcessor();
    if (cpu >= 0 && cpu < 64 && highest == 0) {
      EXPECT_NE(mask & (uint64_t{1} << cpu), 0u);
    }
  }
}

TEST(NumaTest, TwoNodesAlternate) {
  SavedTopology saved;
  const uint64_t masks[] = {0x0f, 0xf0};
  std::string report = Install(1, masks, 2);
  EXPECT_EQ(report,
            "System is NUMA. 2 nodes reported by Linux\nNode 0 CPUs: 0 1 2 3 \n"
            "Node 1 CPUs: 4 5 6 7 \nCurrent ideal CPU is 2\n");
  EXPECT_EQ(numa_on, 1);
  int start_nodes[4];
  for (int& node : start_nodes) node = TakeNextStartNode();
  EXPECT_EQ(start_nodes[0], 1);
  EXPECT_EQ(start_nodes[1], 0);
  EXPECT_EQ(start_nodes[2], 1);
  EXPECT_EQ(start_nodes[3], 0);
  for (int thread = 0; thread < 6; thread++) EXPECT_EQ(NodeOfThread(thread), thread % 2);
}

// Processor 9 is bit 0x200, inside the third mask 0xf00, so masks 0 and 2 change places and node 0
// is the one the process started on.
TEST(NumaTest, NodeOfTheStartingProcessorBecomesNodeZero) {
  SavedTopology saved;
  const uint64_t masks[] = {0x0f, 0xf0, 0xf00};
  std::string report = Install(2, masks, 9);
  EXPECT_NE(report.find("Exchanging nodes 0 and 2\n"), std::string::npos) << report;
  EXPECT_EQ(node_cpu_masks[0], 0xf00u);
  EXPECT_EQ(node_cpu_masks[2], 0x0fu);
}

// The report still lists the node without processors, but placement is off and the threads all map
// to node 0.
TEST(NumaTest, AnEmptyNodeSwitchesPlacementOff) {
  SavedTopology saved;
  const uint64_t masks[] = {0x0f, 0, 0xf00};
  std::string report = Install(2, masks, 0);
  EXPECT_NE(report.find("Node 1 CPUs: \nNode 2 CPUs: 8 9 10 11 \n"), std::string::npos) << report;
  EXPECT_EQ(numa_on, 0);
  for (int thread = 0; thread < 4; thread++) EXPECT_EQ(NodeOfThread(thread), 0);
}

TEST(NumaTest, OneNodeIsNotNuma) {
  SavedTopology saved;
  const uint64_t masks[] = {0xff};
  EXPECT_EQ(Install(0, masks, 0), "System is SMP, not NUMA.\n");
  EXPECT_EQ(numa_on, 0);
  EXPECT_EQ(Install(-1, nullptr, 0), "System is SMP, not NUMA.\n");
}

TEST(NodeMemoryTest, AllocationsAreZeroedAlignedAndReleased) {
  for (size_t bytes : {size_t{1}, size_t{4095}, size_t{4096}, size_t{3 << 20}}) {
    auto* memory = static_cast<unsigned char*>(AllocateOnNode(bytes, 3));
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % 64, 0u);
    size_t nonzero = 0;
    for (size_t i = 0; i < bytes; i++) nonzero += memory[i] != 0;
    EXPECT_EQ(nonzero, 0u);
    // Dirties the whole block before freeing it, so that a later round given the same memory would
    // find nonzero bytes unless it is cleared.
    std::memset(memory, 0xa5, bytes);
    FreeOnNode(memory);
  }
  FreeOnNode(nullptr);
}

// 2 to the power 62 bytes is more than a process can map, so the allocation has to fail, and it
// ends the process instead of returning null. The threadsafe style runs the test binary anew for
// the child, because a plain fork is unreliable once other threads exist.
TEST(NodeMemoryDeathTest, FailureEndsTheProcessWithTheSystemCode) {
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(AllocateOnNode(size_t{1} << 62, 0), testing::ExitedWithCode(ENOMEM), "");
}

// Entry 0 of the table lies outside the ranges of the threads, so thread 40 starts at 1 + 32 * 40
// = 1281. The entries checked on either side are 1280 and 1313.
TEST(ThreadBlocksTest, BlocksAreFreeAlignedAndOwnedByTheirThread) {
  const int thread = 40;
  AllocateThreadBlocks(thread);
  SearchBlock* first = shared->block_table[1 + 32 * thread];
  for (int i = 0; i < kBlocksPerThread; i++) {
    SearchBlock* block = shared->block_table[1 + 32 * thread + i];
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 128, 0u);
    EXPECT_EQ(block->in_use, 0);
    EXPECT_EQ(block->parent_block, kNoParentBlock);
    EXPECT_EQ(block->block_lock, 0);
    block->node_count = 99;
  }
  EXPECT_EQ(shared->block_table[32 * thread], nullptr) << "the blocks before are untouched";
  EXPECT_EQ(shared->block_table[33 + 32 * thread], nullptr) << "the blocks after are untouched";
  // Started again, the thread gets the same memory back, cleared.
  AllocateThreadBlocks(thread);
  EXPECT_EQ(shared->block_table[1 + 32 * thread], first);
  EXPECT_EQ(first->node_count, 0u);
  EXPECT_EQ(first->parent_block, kNoParentBlock);
}

// What a started helper saw, published through `done`.
struct HelperReport {
  // The other fields are plain; the acquire load that sees 1 here is what makes them readable from
  // the test's thread.
  std::atomic<int> done{0};
  int thread = -1;
  int blocks_ready = 0;
  int processor = -1;
  uint64_t affinity = 0;
};

// Indexed by thread number. Nothing sets done back to 0, so each test has to use numbers of its
// own: 1 and 2 in one, 3 in the other.
HelperReport helper_reports[8];

// Runs on the helper itself, so the processor and affinity it records are the helper's own.
void ReportFromHelper(int thread) {
  HelperReport& report = helper_reports[thread];
  report.thread = thread;
  for (int i = 0; i < kBlocksPerThread; i++) {
    const SearchBlock* block = shared->block_table[1 + 32 * thread + i];
    if (block && block->in_use == 0 && block->parent_block == kNoParentBlock) {
      report.blocks_ready++;
    }
  }
  report.processor = QueryCurrentProcessor();
  CpuAffinity affinity;
  if (GetThreadAffinity(&affinity)) report.affinity = affinity.words[0];
  // Has to be the last write: release order publishes the fields above.
  report.done.store(1, std::memory_order_release);
}

// Gives up after 20 seconds, so a helper that never starts fails the test and does not hang it.
bool WaitForHelper(int thread) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!helper_reports[thread].done.load(std::memory_order_acquire)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Launching on two nodes changes the affinity of the calling thread too, so it is saved before
// each test and restored after it.
class ThreadStartTest : public testing::Test {
 protected:
  void SetUp() override { GetThreadAffinity(&main_affinity); }
  void TearDown() override { SetThreadAffinity(main_affinity); }

  // Lets the started threads through their wait for one another.
  static void ExpectThreads(int count) {
    // threads_ready already counts earlier helpers, so the goal is relative: with 2 ready, one
    // more makes 3.
    shared->threads_wanted = std::atomic_ref<int>(shared->threads_ready).load() + count;
  }

  CpuAffinity main_affinity;
};

TEST_F(ThreadStartTest, StartedThreadRunsTheGivenFunctionWithItsBlocks) {
  int ready_before = std::atomic_ref<int>(shared->threads_ready).load();
  ExpectThreads(2);
  LaunchWorkerThread(ReportFromHelper, 1);
  LaunchWorkerThread(ReportFromHelper, 2);
  for (int thread = 1; thread <= 2; thread++) {
    ASSERT_TRUE(WaitForHelper(thread)) << "thread " << thread << " never ran its body";
    EXPECT_EQ(helper_reports[thread].thread, thread);
    EXPECT_EQ(helper_reports[thread].blocks_ready, kBlocksPerThread);
  }
  EXPECT_EQ(std::atomic_ref<int>(shared->threads_ready).load(), ready_before + 2);
}

TEST_F(ThreadStartTest, OnTwoNodesAHelperRunsOnItsNode) {
  uint64_t allowed = AllowedProcessors();
  if (std::popcount(allowed) < 2) GTEST_SKIP() << "needs two processors to make two nodes";
  // Split this machine's processors into two made-up nodes.
  uint64_t low = 0;
  // Takes the lowest set bits one at a time until low has half of them: rest & (~rest + 1)
  // isolates the lowest bit, and rest & (rest - 1) clears it. From 0x0f, low becomes 0x03 and the
  // second node gets 0x0c.
  for (uint64_t rest = allowed; std::popcount(low) < std::popcount(allowed) / 2; rest &= rest - 1) {
    low |= rest & (~rest + 1);
  }
  const uint64_t masks[] = {low, allowed & ~low};
  SavedTopology saved;
  // -1 names no processor, so the nodes are not exchanged and masks[1] is still node 1 below.
  Install(1, masks, -1);
  ASSERT_EQ(numa_on, 1);
  ExpectThreads(1);
  testing::internal::CaptureStdout();
  LaunchWorkerThread(ReportFromHelper, 3);
  std::string output = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(WaitForHelper(3));
  EXPECT_EQ(output, "Starting thread on node 1 CPU mask " + std::to_string(masks[1]) + "\n");
  EXPECT_EQ(helper_reports[3].affinity, masks[1]);
  ASSERT_GE(helper_reports[3].processor, 0);
  EXPECT_NE(masks[1] & (uint64_t{1} << helper_reports[3].processor), 0u);
  EXPECT_EQ(helper_reports[3].blocks_ready, kBlocksPerThread);
  EXPECT_EQ(AllowedProcessors(), masks[0]) << "the main thread goes back to node 0";
}

int split_searches = 0;

int CountSplitSearch(SearchBlock*) {
  return ++split_searches;
}

void CheckNothingWhileWaiting(SearchBlock*) {}

// A split may claim a thread waiting on its own split and then find no free
// block for it: the work word is given back, and the thread waits on and
// returns once its own split is over, having searched nothing.
TEST(IdleLoopTest, AClaimGivenBackLeavesTheWaitingThreadWaitingOnItsSplit) {
  const IdleLoopHooks saved_hooks = idle_loop_hooks;
  idle_loop_hooks = {CountSplitSearch, CheckNothingWhileWaiting};
  split_searches = 0;
  const int thread = 900;  // no helper runs under this number
  static SearchBlock* const waited = AllocateSearchBlock(0);
  waited->helpers_busy = 0;  // its split is over
  std::atomic_ref<SearchBlock*> slot(shared->thread_work[thread]);
  slot.store(kThreadReserved);
  const int idle_before = std::atomic_ref<int>(shared->idle_count).load();
  std::thread splitter([&slot] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    slot.store(nullptr, std::memory_order_release);
  });
  WorkerIdleLoop(thread, waited);
  splitter.join();
  EXPECT_EQ(split_searches, 0);
  EXPECT_EQ(slot.load(), waited);
  EXPECT_EQ(std::atomic_ref<int>(shared->idle_count).load(), idle_before);
  slot.store(nullptr);
  idle_loop_hooks = saved_hooks;
}

}  // namespace
