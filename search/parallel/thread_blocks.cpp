#include "search/parallel/thread_blocks.h"

#include <cstdint>
#include <cstring>

#include "common/node_memory.h"
#include "common/shared_state.h"

namespace {

constexpr uintptr_t kBlockAlignment = 128;

}  // namespace

SearchBlock* AllocateSearchBlock(int thread) {
  void* memory = AllocateOnNode(sizeof(SearchBlock) + kBlockAlignment - 1, thread);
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
