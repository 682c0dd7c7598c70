#include "search/parallel/split.h"

#include <atomic>
#include <cstring>

#include "board/attacks.h"
#include "board/make_move.h"
#include "common/atomic_word.h"
#include "common/shared_state.h"
#include "output/output.h"
#include "search/alpha_beta.h"
#include "search/move_select.h"
#include "search/parallel/idle_loop.h"
#include "search/parallel/smp_stats.h"
#include "search/quiescence.h"
#include "search/root.h"

namespace {

int ThreadsWanted() {
  const int wanted = LoadRelaxed(shared->threads_wanted);
  return wanted < kMaxThreads ? wanted : kMaxThreads;
}

bool AnyThreadIdle() {
  for (int t = 0; t < ThreadsWanted(); t++) {
    if (LoadRelaxed(shared->thread_work[t]) == nullptr) return true;
  }
  return false;
}

SearchBlock* FindFreeBlock(int first, int last) {
  for (int i = first; i <= last; i++) {
    SearchBlock* block = shared->block_table[i];
    // Acquire: the block's last helper freed it with release after its
    // last write to it.
    if (block != nullptr && !std::atomic_ref<int>(block->in_use).load(std::memory_order_acquire)) {
      return block;
    }
  }
  return nullptr;
}

// Split blocks lent out now, counted as they are lent and freed: scanning
// every thread's blocks at each allocation would hold split_lock for
// hundreds of cache misses.
std::atomic<int> blocks_in_use{0};

// What a helper needs of the parent to search the parent's node at ply p.
void CopySplitState(SearchBlock* to, const SearchBlock* from, int p) {
  to->position = from->position;
  to->best_line[p - 1] = from->best_line[p - 1];
  to->best_line[p] = from->best_line[p];
  to->key_before[p] = from->key_before[p];
  to->next_status[p] = from->next_status[p];
  to->pawn_key_before[p] = from->pawn_key_before[p];
  to->key_history_top = from->key_history_top;
  std::memcpy(to->key_history, from->key_history, sizeof(to->key_history));
  to->table_move[p] = from->table_move[p];
  for (int i = 1; i <= p + 1; i++) {
    to->ply_state[i] = from->ply_state[i];
    to->ply_move[i] = from->ply_move[i];
    to->in_check_at[i] = from->in_check_at[i];
    to->stage_at[i] = from->stage_at[i];
  }
  std::memcpy(to->killer_pair[1], from->killer_pair[1], sizeof(Move) * 2 * 64);
  std::memcpy(to->white_history, from->white_history, sizeof(to->white_history));
  std::memcpy(to->black_history, from->black_history, sizeof(to->black_history));
  to->split_alpha = from->split_alpha;
  to->split_beta = from->split_beta;
  to->split_value = from->split_value;
  to->split_side = from->split_side;
  to->split_depth = from->split_depth;
  to->split_threat = from->split_threat;
  to->split_no_recapture = from->split_no_recapture;
  std::memcpy(to->status_move_text, from->status_move_text, sizeof(to->status_move_text));
  std::memcpy(to->status_count_text, from->status_count_text, sizeof(to->status_count_text));
}

void ClearCounters(SearchBlock* block) {
  block->node_count = 0;
  block->merged_node_count = 0;
  block->cutoff_count = block->first_move_cutoffs = block->eval_count = 0;
  block->tt_probes = block->tt_key_hits = block->tt_draft_hits = 0;
  block->tt_upper_cuts = block->tt_lower_cuts = block->tt_exact_hits = 0;
  block->pawn_table_probes = block->pawn_table_hits = 0;
  block->tb_probe_count = block->tb_hit_count = 0;
  block->ext_check = block->ext_recapture = block->ext_one_reply = block->ext_mate_threat = 0;
}

void AddCounters(SearchBlock* to, const SearchBlock* from) {
  // The status command reads block 0's count while helpers join.
  StoreRelaxed(to->node_count, to->node_count + from->node_count);
  to->cutoff_count += from->cutoff_count;
  to->first_move_cutoffs += from->first_move_cutoffs;
  to->eval_count += from->eval_count;
  to->tt_probes += from->tt_probes;
  to->tt_key_hits += from->tt_key_hits;
  to->tt_draft_hits += from->tt_draft_hits;
  to->tt_upper_cuts += from->tt_upper_cuts;
  to->tt_lower_cuts += from->tt_lower_cuts;
  to->tt_exact_hits += from->tt_exact_hits;
  to->pawn_table_probes += from->pawn_table_probes;
  to->pawn_table_hits += from->pawn_table_hits;
  to->tb_probe_count += from->tb_probe_count;
  to->tb_hit_count += from->tb_hit_count;
  to->ext_check += from->ext_check;
  to->ext_recapture += from->ext_recapture;
  to->ext_one_reply += from->ext_one_reply;
  to->ext_mate_threat += from->ext_mate_threat;
}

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

int SearchSplitChild(SearchBlock* block, int alpha, int beta, int wtm, int depth, int ply,
                     int recapture) {
  if (depth >= 60 || block->in_check_at[ply + 1]) {
    return -AlphaBetaSearch(block, -beta, -alpha, !wtm, depth, ply + 1, 1, recapture);
  }
  return -QuiescenceSearch(block, -beta, -alpha, !wtm, ply + 1);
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

}  // namespace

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

SearchBlock* AllocateSplitBlock(SearchBlock* parent, int thread) {
  SearchBlock* block =
      FindFreeBlock(1 + kBlocksPerThread * thread, kBlocksPerThread + kBlocksPerThread * thread);
  if (block == nullptr) block = FindFreeBlock(1, kBlocksPerThread * ThreadsWanted());
  if (block == nullptr) {
    PrintMasked(kDisplayGeneral, "ERROR.  no SMP block can be allocated\n");
    return nullptr;
  }
  const int in_use = blocks_in_use.fetch_add(1, std::memory_order_relaxed);
  if (in_use > shared->blocks_peak) shared->blocks_peak = in_use;
  StoreRelaxed(block->in_use, 1);
  StoreRelaxed(block->cut_off, uint8_t{0});
  // Only the entries of the threads searching now are ever read.
  for (int t = 0; t < ThreadsWanted(); t++) {
    StoreRelaxed(block->helper_blocks[t], static_cast<SearchBlock*>(nullptr));
  }
  block->worker_id = thread;
  block->parent_block = parent;
  return block;
}

void PrepareSplitBlock(SearchBlock* block, const SearchBlock* parent) {
  const int p = parent->split_ply;
  const uint64_t copy_start = StatClock();
  CopySplitState(block, parent, p);
  StatAdd(parent->worker_id, kStatCopy, copy_start);
  block->split_ply = p;
  block->list_end[p + 1] = block->move_store;
  ClearCounters(block);
  block->split_best = 0;
  block->split_best_move = 0;
  const int threads = ThreadsWanted() > 1 ? ThreadsWanted() : 1;
  const int per_thread = shared->nodes_per_check / threads;
  block->nodes_to_check = parent->nodes_to_check < per_thread ? parent->nodes_to_check : per_thread;
  // Its own one-entry pawn cache starts empty: the parent's copy may be
  // from another structure.
  block->current_pawn_entry.pawn_key = 0;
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
    int value = SearchSplitChild(block, alpha, alpha + 1, wtm, child_depth, ply, recapture);
    if (value > alpha && value < beta && !SearchStopped(block)) {
      value = SearchSplitChild(block, alpha, beta, wtm, child_depth, ply, recapture);
    }
    if (SearchStopped(block)) {
      TakeBackMoveAtPly(block, ply, move, wtm);
      break;
    }
    if (ply == 1) RecordRootNodes(move, block->node_count - nodes_before);
    if (value > alpha) {
      alpha = value;
      block->split_best_move = move;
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

void MergeHelperResults(SearchBlock* parent, SearchBlock* helper, int value) {
  const int p = parent->split_ply;
  if (helper->node_count && !LoadRelaxed(helper->cut_off) && value > parent->split_best) {
    parent->best_line[p] = helper->best_line[p];
    parent->split_best = value;
    parent->split_best_move = helper->split_best_move;
    std::memcpy(parent->killer_pair[1], helper->killer_pair[1], sizeof(Move) * 2 * 64);
    std::memcpy(parent->white_history, helper->white_history, sizeof(parent->white_history));
    std::memcpy(parent->black_history, helper->black_history, sizeof(parent->black_history));
  }
  AddCounters(parent, helper);
  parent->merged_node_count += helper->node_count;
  blocks_in_use.fetch_sub(1, std::memory_order_relaxed);
  std::atomic_ref<int>(helper->in_use).store(0, std::memory_order_release);
}

void StopSplitHelpers(SearchBlock* block) {
  AcquireSpinLock(block->block_lock);
  StoreRelaxed(block->cut_off, uint8_t{1});
  for (int t = 0; t < ThreadsWanted(); t++) {
    SearchBlock* helper = LoadRelaxed(block->helper_blocks[t]);
    if (helper != nullptr) StopSplitHelpers(helper);
  }
  ReleaseSpinLock(block->block_lock);
}
