#include "search/parallel/thread_blocks.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include "common/node_memory.h"
#include "common/shared_state.h"
#include "output/output.h"
#include "search/parallel/smp_stats.h"

namespace {

constexpr uintptr_t kBlockAlignment = 128;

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

}  // namespace

SearchBlock* AllocateSearchBlock(int thread) {
  void* memory = AllocateOnNode(sizeof(SearchBlock) + kBlockAlignment - 1, thread);
  // Rounds up to the boundary: 0x1040 becomes 0x1080. The original pointer is not kept, so
  // FreeOnNode cannot take the result.
  uintptr_t start =
      (reinterpret_cast<uintptr_t>(memory) + kBlockAlignment - 1) & ~(kBlockAlignment - 1);
  return reinterpret_cast<SearchBlock*>(start);
}

void AllocateThreadBlocks(int thread) {
  for (int i = 0; i < kBlocksPerThread; i++) {
    SearchBlock*& slot = shared->block_table[1 + kBlocksPerThread * thread + i];
    if (slot == nullptr) {
      slot = AllocateSearchBlock(thread);
    } else {
      std::memset(static_cast<void*>(slot), 0, sizeof(SearchBlock));
    }
    slot->in_use = 0;
    slot->parent_block = kNoParentBlock;
    slot->block_lock = 0;
  }
}

SearchBlock* AllocateBlockZero() {
  SearchBlock* block = AllocateSearchBlock(0);
  block->in_use = 1;
  block->cut_off = 0;
  block->split_ply = 1;
  block->helpers_busy = 0;
  block->worker_id = 0;
  block->key_history_top = -1;
  block->list_end[1] = block->move_store;
  block->list_end[2] = block->move_store;
  shared->block_table[0] = block;
  return block;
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
