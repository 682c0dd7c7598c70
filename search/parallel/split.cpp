#include "search/parallel/split.h"

#include <atomic>

#include "common/atomic_word.h"
#include "common/shared_state.h"
#include "search/parallel/idle_loop.h"
#include "search/parallel/smp_stats.h"
#include "search/parallel/thread_blocks.h"

namespace {

bool AnyThreadIdle() {
  for (int t = 0; t < ThreadsWanted(); t++) {
    if (LoadRelaxed(shared->thread_work[t]) == nullptr) return true;
  }
  return false;
}

}  // namespace

// Finds the first root move not yet searched and refuses the split if that move is flagged
// kRootManyNodes. Otherwise the score must have held up or enough moves must be done. With
// settled_value 50 a best_value of 17 or more is enough; failing that, with 30 root moves, first
// must be at least 11.
int RootSplitAllowed() {
  const SharedState& s = *shared;
  int first = 0;
  while (first < s.root_list_count && (LoadRelaxed(s.root_list[first].flags) & kRootSearched)) {
    first++;
  }
  if (first < s.root_list_count && (LoadRelaxed(s.root_list[first].flags) & kRootManyNodes)) {
    return 0;
  }
  return LoadRelaxed(shared->best_value) >= s.settled_value - 33 || first > s.root_list_count / 3;
}

int TrySplitAtNode(SearchBlock* block) {
  SharedState& s = *shared;
  const int own = block->worker_id;
  // Another thread setting up a split now is likely to take the idle
  // threads: this one goes on searching and offers the next move.
  if (!AnyThreadIdle() || !TryAcquireSpinLock(s.split_lock)) {
    StatCount(&smp_stats[own].splits_refused);
    return 0;
  }
  const uint64_t set_up_start = StatClock();
  if (!AnyThreadIdle() || LoadRelaxed(block->cut_off)) {
    ReleaseSpinLock(s.split_lock);
    StatCount(&smp_stats[own].splits_refused);
    return 0;
  }
  s.splits_done++;
  s.split_busy = 1;
  StoreRelaxed(s.thread_work[own], static_cast<SearchBlock*>(nullptr));
  StoreRelaxed(block->helpers_busy, 0);
  int handed = 0;
  for (int k = 0; k < ThreadsWanted() && handed < s.split_group_size; k++) {
    StoreRelaxed(block->helper_blocks[k], static_cast<SearchBlock*>(nullptr));
    // A thread whose own split is over claims its work slot back without
    // the lock, so the slot is taken only if it is still free.
    std::atomic_ref<SearchBlock*> work(s.thread_work[k]);
    SearchBlock* idle = nullptr;
    if (!work.compare_exchange_strong(idle, kThreadReserved, std::memory_order_relaxed)) continue;
    SearchBlock* helper = AllocateSplitBlock(block, k);
    if (helper == nullptr) {
      work.store(nullptr, std::memory_order_relaxed);
      continue;
    }
    StoreRelaxed(block->helper_blocks[k], helper);
    StoreRelaxed(block->helpers_busy, LoadRelaxed(block->helpers_busy) + 1);
    handed++;
  }
  block->split_best = block->split_value;
  block->split_best_move = 0;
  StoreRelaxed(block->split_shared_alpha, block->split_value);
  if (handed == 0) {
    // The work slot comes back before anyone can hand this thread a block.
    StoreRelaxed(s.thread_work[own], block);
    s.split_busy = 0;
    ReleaseSpinLock(s.split_lock);
    StatAdd(own, kStatSplitSetUp, set_up_start);
    StatCount(&smp_stats[own].splits_refused);
    return 0;
  }
  s.split_busy = 0;
  ReleaseSpinLock(s.split_lock);
  StatAdd(own, kStatSplitSetUp, set_up_start);
  StatCount(&smp_stats[own].splits);
  if (LoadRelaxed(block->helper_blocks[own]) == nullptr) StatCount(&smp_stats[own].splits_unhelped);
  // The claimed threads wait for their blocks while this thread fills them
  // with no lock held: the parent stays as it is until the first of them
  // takes a move from it.
  for (int k = 0; k < ThreadsWanted(); k++) {
    SearchBlock* helper = LoadRelaxed(block->helper_blocks[k]);
    if (helper != nullptr) PrepareSplitBlock(helper, block);
  }
  for (int k = 0; k < ThreadsWanted(); k++) {
    SearchBlock* helper = LoadRelaxed(block->helper_blocks[k]);
    if (helper == nullptr) continue;
    std::atomic_ref<SearchBlock*>(s.thread_work[k]).store(helper, std::memory_order_release);
    if (k != own) WakeWaitingThread(k);
  }
  WorkerIdleLoop(own, block);
  return 1;
}

// Walks down the tree of helpers, holding each block's lock while it descends. Locks are always
// taken from parent to helper, so two walks cannot block each other in a circle.
void StopSplitHelpers(SearchBlock* block) {
  AcquireSpinLock(block->block_lock);
  StoreRelaxed(block->cut_off, uint8_t{1});
  for (int t = 0; t < ThreadsWanted(); t++) {
    SearchBlock* helper = LoadRelaxed(block->helper_blocks[t]);
    if (helper != nullptr) StopSplitHelpers(helper);
  }
  ReleaseSpinLock(block->block_lock);
}
