#include "search/parallel/smp_stats.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <thread>

SmpThreadStats smp_stats[kMaxThreads];

void ResetSmpStats() {
  std::memset(static_cast<void*>(smp_stats), 0, sizeof(smp_stats));
}

namespace {

// Time-stamp ticks per second, measured against the steady clock.
double TicksPerSecond() {
  const auto wall_start = std::chrono::steady_clock::now();
  const uint64_t start = StatClock();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const uint64_t ticks = StatClock() - start;
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_start;
  return static_cast<double>(ticks) / wall.count();
}

}  // namespace

void PrintSmpStats(int threads, double elapsed_seconds) {
  if constexpr (!kSmpStats) return;
  const char* names[kStatKinds] = {
      "idle",       "join wait", "split_lock wait", "block_lock wait", "split set-up",
      "state copy", "merge"};
  const double budget = TicksPerSecond() * elapsed_seconds * (threads > 1 ? threads : 1);
  uint64_t splits = 0;
  uint64_t refused = 0;
  uint64_t unhelped = 0;
  uint64_t sleeps = 0;
  for (int kind = 0; kind < kStatKinds; kind++) {
    uint64_t sum = 0;
    for (int t = 0; t < threads && t < kMaxThreads; t++) sum += smp_stats[t].ticks[kind];
    std::printf("smp: %-16s %6.2f%%\n", names[kind], 100.0 * static_cast<double>(sum) / budget);
  }
  for (int t = 0; t < threads && t < kMaxThreads; t++) {
    splits += smp_stats[t].splits;
    refused += smp_stats[t].splits_refused;
    unhelped += smp_stats[t].splits_unhelped;
    sleeps += smp_stats[t].sleeps;
  }
  std::printf("smp: splits %" PRIu64 "  refused %" PRIu64 "  splitter without a block %" PRIu64
              "\n",
              splits, refused, unhelped);
  std::printf("smp: idle waits that slept %" PRIu64 "\n", sleeps);
  std::printf("smp: idle and join wait by thread:");
  for (int t = 0; t < threads && t < kMaxThreads; t++) {
    const double share =
        static_cast<double>(smp_stats[t].ticks[kStatIdle] + smp_stats[t].ticks[kStatJoinWait]) *
        (threads > 1 ? threads : 1) / budget;
    std::printf(" %.1f%%", 100.0 * share);
  }
  std::printf("\n");
}
