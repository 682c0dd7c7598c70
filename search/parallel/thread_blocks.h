// The split blocks each search thread owns.
//
// Thread t owns block_table[1 + 32t] .. [32 + 32t], allocated on t's memory
// node so that the thread searching a block finds it in near memory. Blocks
// start on a 128-byte boundary so that no two blocks share a cache line. A
// split lends free blocks to its threads, fills them from the parent, and
// each helper merges its block back into the parent when it is done.
#pragma once

#include "common/atomic_word.h"
#include "common/search_block.h"
#include "common/shared_state.h"

// Allocates block 0 on node 0, aligned to 128 bytes, marks it in use and
// enters it in block_table[0].
SearchBlock* AllocateBlockZero();

// The threads the search runs with now, at most kMaxThreads.
inline int ThreadsWanted() {
  const int wanted = LoadRelaxed(shared->threads_wanted);
  return wanted < kMaxThreads ? wanted : kMaxThreads;
}

// One zero-filled search block on the memory node of thread, aligned to 128
// bytes. It is never released.
SearchBlock* AllocateSearchBlock(int thread);

// Gives thread its 32 split blocks, each free (in_use 0, parent_block all
// ones, block_lock 0) and otherwise zero. A thread started again after it
// left gets its earlier blocks back, cleared, rather than new memory.
void AllocateThreadBlocks(int thread);

// A free split block claimed for thread at parent's split, or null. Called
// under split_lock.
SearchBlock* AllocateSplitBlock(SearchBlock* parent, int thread);

// Fills a claimed block with what its thread needs of the parent to search
// the parent's node at its split ply; no lock is needed, since neither
// block changes until the thread starts.
void PrepareSplitBlock(SearchBlock* block, const SearchBlock* parent);

// Takes what a helper found and counted into its parent and frees the
// helper's block.
void MergeHelperResults(SearchBlock* parent, SearchBlock* helper, int value);
