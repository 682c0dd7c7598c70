// Where the threads of a parallel search spend their time besides
// searching: waiting idle, waiting for split_lock and for block locks, and
// holding split_lock to set up a split or merge a helper. Counted only in a
// build configured with OLVANE_SMP_STATS; "olvane-dev bench" prints them.
// Elsewhere every call here compiles to nothing.
#pragma once

#include <cstdint>

#include "common/atomic_word.h"
#include "common/search_block.h"

#ifdef OLVANE_SMP_STATS
inline constexpr bool kSmpStats = true;
#else
inline constexpr bool kSmpStats = false;
#endif

enum SmpStatKind : int {
  kStatIdle,        // in the idle loop waiting for work
  kStatJoinWait,    // in the idle loop of its own split, waiting for its helpers
  kStatSplitLock,   // waiting to take split_lock
  kStatBlockLock,   // waiting to take a block's lock
  kStatSplitSetUp,  // holding split_lock while a split hands out blocks
  kStatCopy,        // copying the parent's state into a split block
  kStatMerge,       // merging a helper's results into its parent
  kStatKinds
};

struct alignas(64) SmpThreadStats {
  uint64_t ticks[kStatKinds];
  uint64_t splits;           // splits that handed out blocks
  uint64_t splits_refused;   // tries that found no idle thread or no block
  uint64_t splits_unhelped;  // splits that gave the splitting thread no block
  uint64_t sleeps;           // waits in the idle loop that went to sleep
};

extern SmpThreadStats smp_stats[kMaxThreads];

inline uint64_t StatClock() {
  if constexpr (kSmpStats) return __builtin_ia32_rdtsc();
  return 0;
}

inline void StatAdd(int thread, int kind, uint64_t since) {
  if constexpr (kSmpStats) smp_stats[thread].ticks[kind] += __builtin_ia32_rdtsc() - since;
}

inline void StatCount(uint64_t* counter) {
  if constexpr (kSmpStats) ++*counter;
}

// Takes lock, counting the wait as kind for thread.
inline void AcquireCountedLock(int& lock, int thread, int kind) {
  const uint64_t start = StatClock();
  AcquireSpinLock(lock);
  StatAdd(thread, kind, start);
}

void ResetSmpStats();

// One line per measure: the share of the threads' time (threads times
// elapsed seconds) it took, and the split counts.
void PrintSmpStats(int threads, double elapsed_seconds);
