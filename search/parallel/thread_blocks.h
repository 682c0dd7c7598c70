// The split blocks each search thread owns.
//
// Thread t owns block_table[1 + 32t] .. [32 + 32t], allocated on t's memory
// node so that the thread searching a block finds it in near memory. Blocks
// start on a 128-byte boundary so that no two blocks share a cache line.
#pragma once

#include "common/search_block.h"

// Allocates block 0 on node 0, aligned to 128 bytes, marks it in use and
// enters it in block_table[0].
SearchBlock* AllocateBlockZero();

// One zero-filled search block on the memory node of thread, aligned to 128
// bytes. It is never released.
SearchBlock* AllocateSearchBlock(int thread);

// Gives thread its 32 split blocks, each free (in_use 0, parent_block all
// ones, block_lock 0) and otherwise zero. A thread started again after it
// left gets its earlier blocks back, cleared, rather than new memory.
void AllocateThreadBlocks(int thread);
