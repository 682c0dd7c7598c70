// Split points: the rest of a node's moves shared among idle threads.
//
// A node splits once its first move is searched. Each thread that takes part
// gets a split block of its own holding a copy of the parent's position and
// path, and asks the parent block for one move at a time under the parent's
// block_lock, so that the parent's move selector hands out every move once.
// The thread that split is a candidate like the idle ones; while its helpers
// work it waits in the idle loop and helps at other splits. A fail high
// stops every helper of the split, and their helpers, at once.
#pragma once

#include "common/search_block.h"

// thread_work value that tells a helper to leave.
inline SearchBlock* const kThreadExit = reinterpret_cast<SearchBlock*>(~uintptr_t{0});
// thread_work value of a thread that a split has claimed and whose block is
// being filled: it is busy, and waits on until the block is there.
inline SearchBlock* const kThreadReserved = reinterpret_cast<SearchBlock*>(~uintptr_t{0} - 1);

// 1 when the remaining moves of block's node (its split fields filled by the
// caller) were searched in parallel, the result in split_best; 0 when no
// split happened.
int TrySplitAtNode(SearchBlock* block);

// 1 when the root may be split now.
int RootSplitAllowed();

// A free split block claimed for thread at parent's split, or null. Called
// under split_lock.
SearchBlock* AllocateSplitBlock(SearchBlock* parent, int thread);

// Fills a claimed block with what its thread needs of the parent to search
// the parent's node at its split ply; no lock is needed, since neither
// block changes until the thread starts.
void PrepareSplitBlock(SearchBlock* block, const SearchBlock* parent);

// Searches the moves of the split that block belongs to; answers the best
// value found.
int SearchAtSplitPoint(SearchBlock* block, int alpha, int beta, int value, int wtm, int depth,
                       int ply, int threat, int no_recapture);

// Takes what a helper found and counted into its parent and frees the
// helper's block.
void MergeHelperResults(SearchBlock* parent, SearchBlock* helper, int value);

// Cuts off block and every block helping below it.
void StopSplitHelpers(SearchBlock* block);
