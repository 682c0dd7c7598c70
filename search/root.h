// The root of the search: the list of root moves and its search.
//
// The root is searched apart from inner nodes because its moves are known
// in full before the first iteration: they are scored once by a quiescence
// search, kept in shared->root_list in the order the last iteration found
// best (the best first, the rest by the nodes they cost), and handed out by
// a selector that also carries the checks between root moves: the clock,
// a single legal move, and the early end of an iteration that failed low.
#pragma once

#include "common/search_block.h"

// Fills root_list and root_list_count from block 0's position, wtm to move.
void BuildRootMoveList(int wtm);

// One iteration at the root; depth in 1/60 ply. Answers the root value, or 0
// when the search was stopped.
int SearchRootMoves(SearchBlock* block, int alpha, int beta, int wtm, int depth);

// Puts the next root move into block's ply_move[1] and answers 11, or 0
// when none is left or the iteration must end; the status texts go into
// text_block.
int SelectNextRootMove(SearchBlock* block, SearchBlock* text_block, int wtm);

// A root move scored above alpha: it goes to the front of the list and its
// line is printed and published in best_line[0] of block and block 0.
void RecordNewBestRootMove(SearchBlock* block, int value, int beta);
