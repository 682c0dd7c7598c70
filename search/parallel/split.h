// Split points: the rest of a node's moves shared among idle threads.
#pragma once

#include "common/search_block.h"

// 1 when the remaining moves of block's node (its split fields filled by the
// caller) were searched in parallel, the result in split_best; 0 when no
// split happened.
int TrySplitAtNode(SearchBlock* block);

// 1 when the root may be split now.
int RootSplitAllowed();
