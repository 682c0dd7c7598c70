#include "search/split_search.h"

#include <algorithm>
#include <atomic>

#include "board/attacks.h"
#include "board/make_move.h"
#include "common/atomic_word.h"
#include "common/shared_state.h"
#include "input/line_reader.h"
#include "search/alpha_beta.h"
#include "search/move_select.h"
#include "search/parallel/smp_stats.h"
#include "search/parallel/split.h"
#include "search/parallel/thread_blocks.h"
#include "search/root.h"
#include "search/search_hooks.h"
#include "search/time_control.h"

namespace {

// The next move of the split, from the parent's selector under its lock.
int TakeSplitMove(SearchBlock* block, SearchBlock* parent, int ply, int wtm) {
  AcquireCountedLock(parent->block_lock, block->worker_id, kStatBlockLock);
  int stage;
  if (ply == 1) {
    stage = SelectNextRootMove(parent, block, wtm);
    block->root_index = parent->root_index;
  } else if (block->in_check_at[ply]) {
    stage = SelectNextEvasion(parent, ply, wtm);
  } else {
    stage = SelectNextMove(parent, ply, wtm);
  }
  block->stage_at[ply] = static_cast<uint8_t>(stage);
  block->ply_move[ply] = parent->ply_move[ply];
  ReleaseSpinLock(parent->block_lock);
  return stage;
}

// The root entry of a move, looked up under block 0's lock: the list is
// reordered when a new best move is found.
RootMove* FindRootEntry(Move move) {
  for (int i = 0; i < shared->root_list_count; i++) {
    if (shared->root_list[i].move == move) return &shared->root_list[i];
  }
  return nullptr;
}

void RecordRootNodes(Move move, uint64_t nodes) {
  SearchBlock* root = shared->block_table[0];
  AcquireSpinLock(root->block_lock);
  if (RootMove* entry = FindRootEntry(move)) StoreRelaxed(entry->node_total, nodes);
  ReleaseSpinLock(root->block_lock);
}

void MarkRootMoveUnsearched(Move move) {
  SearchBlock* root = shared->block_table[0];
  AcquireSpinLock(root->block_lock);
  if (RootMove* entry = FindRootEntry(move)) {
    StoreRelaxed(entry->flags, static_cast<uint8_t>(LoadRelaxed(entry->flags) & ~kRootSearched));
  }
  ReleaseSpinLock(root->block_lock);
}

void StopSiblings(SearchBlock* block, SearchBlock* parent) {
  AcquireCountedLock(shared->split_lock, block->worker_id, kStatSplitLock);
  AcquireCountedLock(parent->block_lock, block->worker_id, kStatBlockLock);
  if (!LoadRelaxed(block->cut_off)) {
    for (int t = 0; t < ThreadsWanted(); t++) {
      SearchBlock* helper = LoadRelaxed(parent->helper_blocks[t]);
      if (helper != nullptr && helper != block) StopSplitHelpers(helper);
    }
  }
  ReleaseSpinLock(parent->block_lock);
  ReleaseSpinLock(shared->split_lock);
}

// A sibling's better value raises the bound this helper searches against.
int SharedBound(SearchBlock* parent, int best) {
  return std::max(LoadRelaxed(parent->split_shared_alpha), best);
}

void PublishBound(SearchBlock* parent, int value) {
  std::atomic_ref<int> bound(parent->split_shared_alpha);
  int seen = bound.load(std::memory_order_relaxed);
  while (value > seen && !bound.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
  }
}

}  // namespace

int SearchAtSplitPoint(SearchBlock* block, int alpha, int beta, int, int wtm, int depth, int ply,
                       int threat, int no_recapture) {
  SearchBlock* parent = block->parent_block;
  const Position& p = block->position;
  for (;;) {
    if (TakeSplitMove(block, parent, ply, wtm) == 0) break;
    const Move move = block->ply_move[ply];
    const uint64_t nodes_before = block->node_count;
    PlayMoveAtPly(block, ply, move, wtm);
    if (!block->in_check_at[ply] &&
        IsAttackedBySide(block, wtm ? p.white_king : p.black_king, !wtm)) {
      TakeBackMoveAtPly(block, ply, move, wtm);
      continue;
    }
    int recapture = 0;
    const int ext = ExtendMove(block, ply, wtm, threat, no_recapture, 0, &recapture);
    const int child_depth = depth + ext - 60;
    const int bound = SharedBound(parent, alpha);
    int value = SearchChild(block, bound, bound + 1, wtm, child_depth, ply, recapture);
    if (value > bound && value < beta && !SearchStopped(block)) {
      value = SearchChild(block, bound, beta, wtm, child_depth, ply, recapture);
    }
    if (SearchStopped(block)) {
      TakeBackMoveAtPly(block, ply, move, wtm);
      break;
    }
    if (ply == 1) RecordRootNodes(move, block->node_count - nodes_before);
    if (value > bound) {
      alpha = value;
      block->split_best_move = move;
      // A cutoff stops the siblings instead.
      if (value < beta) PublishBound(parent, value);
      if (ply == 1) {
        AcquireSpinLock(shared->best_move_lock);
        if (value > LoadRelaxed(shared->best_value)) {
          RecordNewBestRootMove(block, value, beta);
          StoreRelaxed(shared->best_value, value);
        }
        ReleaseSpinLock(shared->best_move_lock);
      }
      if (value >= beta) {
        std::atomic_ref<int>(shared->split_cutoffs).fetch_add(1, std::memory_order_relaxed);
        TakeBackMoveAtPly(block, ply, move, wtm);
        StopSiblings(block, parent);
        break;
      }
    }
    TakeBackMoveAtPly(block, ply, move, wtm);
  }
  if (LoadRelaxed(block->cut_off) && ply == 1) MarkRootMoveUnsearched(block->ply_move[1]);
  return alpha;
}

int SearchSplitBlock(SearchBlock* block) {
  return SearchAtSplitPoint(block, block->split_alpha, block->split_beta, block->split_value,
                            block->split_side, block->split_depth, block->split_ply,
                            block->split_threat, block->split_no_recapture);
}

void CheckClockWhileWaiting(SearchBlock* waited) {
  if (PollInput()) search_hooks.process_waiting_input(waited->split_ply);
  if (LoadRelaxed(shared->halt_search)) return;
  // The helpers add their counts into the waited block under its lock.
  AcquireSpinLock(waited->block_lock);
  const int stop = ShouldStopSearch(waited, 0);
  ReleaseSpinLock(waited->block_lock);
  if (stop) {
    StoreRelaxed(shared->time_up, LoadRelaxed(shared->time_up) + 1);
    StoreRelaxed(shared->halt_search, 1);
  }
}
