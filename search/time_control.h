// How long the engine thinks: the time targets of a search, the question
// asked during it whether to stop, and the charging of clocks.
//
// The target is what a search aims to use; the hard limit is never passed.
// Between the two the decision depends on how the search goes: a stable
// score stops at the target, a dropping one may take up to seven targets.
// Some answers are "stop, but only between root moves", so that the root
// move being searched is finished unless the clock is really short.
#pragma once

#include "common/search_block.h"

// Sets target_time and hard_limit from the time-control block and prints the
// time line (search_type 2, the short ponder-move search, prints nothing).
void ComputeTimeLimits(int search_type);

// 1 when the search must stop now. at_root_boundary is 1 between root moves
// and 0 inside the tree; an answer that holds only at a root boundary is
// given as at_root_boundary itself.
int ShouldStopSearch(SearchBlock* block, int at_root_boundary);

// Charges used centiseconds to the engine's clock (is_opponent 0) or the
// opponent's (1), and passes a time control when one is reached.
void DeductUsedTime(int used, int is_opponent);

// The ply-1 status line (root move number, time, move) of text_block, with
// wtm to move at the root; printed under output_lock to standard output.
void PrintRootStatusLine(const SearchBlock* text_block, int wtm);
