// The search of a split point's moves by one of its threads, and what the
// main thread checks while it waits for its helpers.
//
// Each thread of a split (search/parallel/split.h) searches the parent's
// remaining moves one at a time, taking each from the parent's selector
// under the parent's lock, so that every move is searched once; a fail high
// stops its siblings at once. The idle loop below the search runs both
// functions through its hooks (search/parallel/idle_loop.h).
#pragma once

#include "common/search_block.h"

// Searches the moves of the split that block belongs to; answers the best
// value found.
int SearchAtSplitPoint(SearchBlock* block, int alpha, int beta, int value, int wtm, int depth,
                       int ply, int threat, int no_recapture);

// SearchAtSplitPoint with the block's own split fields: what a helper runs.
int SearchSplitBlock(SearchBlock* block);

// Thread 0 waiting for the helpers of waited: hands on a waiting input
// line, and stops the search when the clock says so.
void CheckClockWhileWaiting(SearchBlock* waited);
