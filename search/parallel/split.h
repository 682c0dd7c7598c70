// Split points: the rest of a node's moves shared among idle threads.
//
// A node splits once its first move is searched. Each thread that takes part
// gets a split block of its own holding a copy of the parent's position and
// path (thread_blocks.h), and asks the parent block for one move at a time
// under the parent's block_lock, so that the parent's move selector hands
// out every move once (search/split_search.h). The thread that split is a
// candidate like the idle ones; while its helpers work it waits in the idle
// loop and helps at other splits. A fail high stops every helper of the
// split, and their helpers, at once.
#pragma once

#include "common/search_block.h"

// 1 when the remaining moves of block's node (its split fields filled by the
// caller) were searched in parallel, the result in split_best; 0 when no
// split happened.
int TrySplitAtNode(SearchBlock* block);

// 1 when the root may be split now.
int RootSplitAllowed();

// Cuts off block and every block helping below it.
void StopSplitHelpers(SearchBlock* block);
