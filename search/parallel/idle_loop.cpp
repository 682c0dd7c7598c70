#include "search/parallel/idle_loop.h"

#include <atomic>
#include <thread>

#include "common/atomic_word.h"
#include "common/shared_state.h"
#include "output/output.h"
#include "platform/platform.h"
#include "platform/threads.h"
#include "search/parallel/smp_stats.h"
#include "search/parallel/thread_blocks.h"

namespace {

// A helper handed no search searches nothing: alpha stands.
int SearchNothing(SearchBlock* block) {
  return block->split_alpha;
}

void CheckNothing(SearchBlock*) {}

}  // namespace

IdleLoopHooks idle_loop_hooks = {SearchNothing, CheckNothing};

namespace {

int helper_running[kMaxThreads];
uint64_t nodes_of_thread[kMaxThreads];

// Where a waiting thread sleeps: a wake bumps sequence, which ends the
// sleep of a thread that saw its old value. One cache line each.
struct alignas(64) WakeWord {
  int sequence;
  int sleeping;
};
WakeWord wake_words[kMaxThreads];

// Pauses an idle thread spins before it sleeps (some tens of
// microseconds): work usually comes sooner, and a thread that spins longer
// only takes the processor from one that works when threads outnumber
// processors.
constexpr int kIdleSpins = 2048;
// Spins between polls of the clock and input while the main thread spins.
constexpr int kSpinsPerCheck = 1024;
// The main thread keeps its clock and input checks going while it sleeps,
// so a split cannot hold the hard limit off; a helper looks again now and
// then although every change it waits for wakes it.
constexpr int kMainSleepMicroseconds = 1000;
constexpr int kHelperSleepMicroseconds = 20000;

bool KeepWaiting(int thread, SearchBlock* waited) {
  SearchBlock* const work = LoadRelaxed(shared->thread_work[thread]);
  return (work == nullptr || work == kThreadReserved) && !LoadRelaxed(shared->threads_quit) &&
         (waited == nullptr || LoadRelaxed(waited->helpers_busy) != 0);
}

// A split that claimed this thread publishes its block once filled. The
// wait is short unless the filling thread lost its processor, and then the
// processor is given up now and then so that it can finish.
SearchBlock* TakePublishedWork(int thread) {
  std::atomic_ref<SearchBlock*> word(shared->thread_work[thread]);
  SearchBlock* work;
  for (int spins = 0; (work = word.load(std::memory_order_acquire)) == kThreadReserved;) {
    PauseWhileSpinning(&spins);
  }
  return work;
}

// The sleeper announces itself before its last look at what it waits for,
// and a waker publishes its change before it looks for sleepers: one of the
// two always sees the other.
void SleepUntilWoken(int thread, SearchBlock* waited, int microseconds) {
  WakeWord& word = wake_words[thread];
  const int sequence = std::atomic_ref<int>(word.sequence).load(std::memory_order_relaxed);
  std::atomic_ref<int>(word.sleeping).store(1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (KeepWaiting(thread, waited)) {
    StatCount(&smp_stats[thread].sleeps);
    WaitWhileWordIs(&word.sequence, sequence, microseconds);
  }
  std::atomic_ref<int>(word.sleeping).store(0, std::memory_order_relaxed);
}

void Wait(int thread, SearchBlock* waited) {
  const bool checks = thread == 0 && waited != nullptr;
  for (int spins = 0; KeepWaiting(thread, waited); spins++) {
    if (spins < kIdleSpins) {
      if (checks && spins % kSpinsPerCheck == kSpinsPerCheck - 1)
        idle_loop_hooks.check_while_waiting(waited);
      PauseProcessor();
      continue;
    }
    SleepUntilWoken(thread, waited, checks ? kMainSleepMicroseconds : kHelperSleepMicroseconds);
    if (checks) idle_loop_hooks.check_while_waiting(waited);
  }
}

}  // namespace

void WorkerIdleLoop(int thread, SearchBlock* waited) {
  SharedState& s = *shared;
  std::atomic_ref<int> idle_count(s.idle_count);
  for (;;) {
    idle_count.fetch_add(1, std::memory_order_relaxed);
    const uint64_t idle_start = StatClock();
    Wait(thread, waited);
    StatAdd(thread, waited == nullptr ? kStatIdle : kStatJoinWait, idle_start);
    if (LoadRelaxed(s.threads_quit)) return;
    // The slot goes back to the awaited block unless a split has just
    // claimed this thread (under split_lock, with the same exchange).
    SearchBlock* free_slot = nullptr;
    std::atomic_ref<SearchBlock*>(s.thread_work[thread])
        .compare_exchange_strong(free_slot, waited, std::memory_order_relaxed);
    idle_count.fetch_sub(1, std::memory_order_relaxed);
    // Acquire: a block and an exit order are published with release, after
    // what their writer wrote before.
    SearchBlock* work = TakePublishedWork(thread);
    // A split that found no block for this thread gave the slot back.
    if (work == nullptr) continue;
    if (work == waited) {
      // Acquire: the last helper let go of the block with release after
      // its merge.
      std::atomic_ref<int>(waited->helpers_busy).load(std::memory_order_acquire);
      return;
    }
    if (LoadRelaxed(s.threads_quit) || work == kThreadExit) {
      AcquireSpinLock(s.output_lock);
      PrintMasked(kDisplayGeneral, "thread %d exiting\n", thread);
      ReleaseSpinLock(s.output_lock);
      return;
    }
    const int value = idle_loop_hooks.search_split_block(work);
    CreditOwnNodes(thread, work);
    // Merges into one parent are ordered by its lock alone; split_lock is
    // not needed, as the parent's thread waits and no split changes it.
    SearchBlock* parent = work->parent_block;
    AcquireCountedLock(parent->block_lock, thread, kStatBlockLock);
    const uint64_t merge_start = StatClock();
    MergeHelperResults(parent, work, value);
    StatAdd(thread, kStatMerge, merge_start);
    StoreRelaxed(parent->helper_blocks[thread], static_cast<SearchBlock*>(nullptr));
    // The block may belong to another split once the lock is let go.
    const int owner = parent->worker_id;
    const int busy = LoadRelaxed(parent->helpers_busy) - 1;
    std::atomic_ref<int>(parent->helpers_busy).store(busy, std::memory_order_release);
    ReleaseSpinLock(parent->block_lock);
    StoreRelaxed(s.thread_work[thread], static_cast<SearchBlock*>(nullptr));
    if (busy == 0) WakeWaitingThread(owner);
  }
}

uint64_t CountNodesOfThread(int thread) {
  return std::atomic_ref<uint64_t>(nodes_of_thread[thread]).load(std::memory_order_relaxed);
}

void ResetNodesOfThreads() {
  for (uint64_t& count : nodes_of_thread) StoreRelaxed(count, uint64_t{0});
}

// Merged nodes were credited by the helpers that searched them: 1000 nodes with 400 merged credit
// 600.
void CreditOwnNodes(int thread, const SearchBlock* block) {
  std::atomic_ref<uint64_t>(nodes_of_thread[thread])
      .fetch_add(block->node_count - block->merged_node_count, std::memory_order_relaxed);
}

void SetHelperRunning(int thread, int state) {
  std::atomic_ref<int>(helper_running[thread]).store(state, std::memory_order_release);
}

int CountRunningHelpers() {
  int count = 0;
  for (int t = 1; t < kMaxThreads; t++) {
    count += std::atomic_ref<int>(helper_running[t]).load(std::memory_order_acquire) != kHelperGone;
  }
  return count;
}

void SpinUntilHelpersReady(int thread_count) {
  for (int t = 1; t < thread_count && t < kMaxThreads; t++) {
    while (std::atomic_ref<int>(helper_running[t]).load(std::memory_order_acquire) ==
           kHelperStarting) {
      std::this_thread::yield();
    }
  }
}

void WakeWaitingThread(int thread) {
  WakeWord& word = wake_words[thread];
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (!std::atomic_ref<int>(word.sleeping).load(std::memory_order_relaxed)) return;
  std::atomic_ref<int>(word.sequence).fetch_add(1, std::memory_order_relaxed);
  WakeWordWaiters(&word.sequence, 1);
}

void StopHelperThreads(int first_thread) {
  SharedState& s = *shared;
  if (first_thread < 1) first_thread = 1;
  for (int t = first_thread; t < kMaxThreads; t++) {
    std::atomic_ref<SearchBlock*>(s.thread_work[t]).store(kThreadExit, std::memory_order_release);
  }
  for (int t = first_thread; t < kMaxThreads; t++) WakeWaitingThread(t);
  for (int t = first_thread; t < kMaxThreads; t++) {
    while (std::atomic_ref<int>(helper_running[t]).load(std::memory_order_acquire) != kHelperGone) {
      std::this_thread::yield();
    }
  }
  if (s.helpers_started > first_thread - 1) s.helpers_started = first_thread - 1;
}
