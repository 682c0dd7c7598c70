#include "common/numa.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "common/atomic_word.h"
#include "platform/threads.h"

int numa_detected = 0;
int numa_lock = 0;
int numa_on = 0;
uint32_t numa_highest_node = 0;
uint64_t node_cpu_masks[kMaxNumaNodes];
int last_start_node = 0;

namespace {

void PrintNodeMask(int node, uint64_t mask) {
  std::printf("Node %d CPUs: ", node);
  for (int cpu = 0; cpu < 64; cpu++) {
    if (mask & (uint64_t{1} << cpu)) std::printf("%d ", cpu);
  }
  std::printf("\n");
}

// Node 0 must be the node the program runs on, so that the main thread's
// memory and the memory it allocates for thread 0 sit together.
void PutCurrentNodeFirst(int current_cpu) {
  std::printf("Current ideal CPU is %u\n", static_cast<unsigned>(current_cpu));
  if (current_cpu < 0 || current_cpu >= 64) return;
  uint64_t cpu_bit = uint64_t{1} << current_cpu;
  if (node_cpu_masks[0] & cpu_bit) return;
  for (uint32_t j = 1; j <= numa_highest_node; j++) {
    if (node_cpu_masks[j] & cpu_bit) {
      std::printf("Exchanging nodes 0 and %u\n", j);
      std::swap(node_cpu_masks[0], node_cpu_masks[j]);
      return;
    }
  }
}

}  // namespace

void InstallNumaTopology(int highest_node, const uint64_t* masks, int current_cpu) {
  std::fill(std::begin(node_cpu_masks), std::end(node_cpu_masks), 0);
  numa_on = 0;
  numa_highest_node = 0;
  last_start_node = 0;
  if (highest_node <= 0 || masks == nullptr) {
    std::printf("System is SMP, not NUMA.\n");
    std::fflush(stdout);
    return;
  }
  numa_on = 1;
  numa_highest_node = static_cast<uint32_t>(std::min(highest_node, kMaxNumaNodes - 1));
  std::printf("System is NUMA. %u nodes reported by %s\n", numa_highest_node + 1, kSystemName);
  for (uint32_t i = 0; i <= numa_highest_node; i++) {
    node_cpu_masks[i] = masks[i];
    PrintNodeMask(static_cast<int>(i), masks[i]);
    if (masks[i] == 0) numa_on = 0;
  }
  PutCurrentNodeFirst(current_cpu);
  std::fflush(stdout);
}

void DetectNumaNodes() {
  if (std::atomic_ref<int>(numa_detected).load(std::memory_order_acquire)) return;
  AcquireSpinLock(numa_lock);
  if (!numa_detected) {
    std::printf("\nInitializing multiple threads.\n");
    int highest = std::min(QueryHighestNumaNode(), kMaxNumaNodes - 1);
    static uint64_t masks[kMaxNumaNodes];
    bool readable = highest > 0;
    for (int i = 0; readable && i <= highest; i++) {
      // A missing node number reads as a node without processors.
      if (!QueryNumaNodeCpuMask(i, &masks[i])) masks[i] = 0;
    }
    InstallNumaTopology(readable ? highest : 0, readable ? masks : nullptr,
                        QueryCurrentProcessor());
    std::atomic_ref<int>(numa_detected).store(1, std::memory_order_release);
  }
  ReleaseSpinLock(numa_lock);
}

int NodeOfThread(int thread) {
  if (!numa_on) return 0;
  return static_cast<int>(static_cast<uint32_t>(thread) % (numa_highest_node + 1));
}

int TakeNextStartNode() {
  int node = last_start_node + 1;
  if (node > static_cast<int>(numa_highest_node)) node = 0;
  last_start_node = node;
  return node;
}
