// Counting the leaves of the legal move tree (perft).
//
// The generators are pseudo-legal, so a move is counted only once its
// mover's king is safe after it is made; a child position in which the side
// to move could capture the king ends the branch uncounted. The lists live
// in the block's move store from list_end[ply], one position's room per ply.
#pragma once

#include <cstdint>

#include "common/search_block.h"

extern uint64_t perft_total;

// Adds to perft_total the legal move sequences of length depth from ply.
void CountPerftLeaves(SearchBlock* block, int ply, int depth, int wtm);

// The same count, returned instead of added (list_end[ply] must be set).
uint64_t CountLegalLeaves(SearchBlock* block, int ply, int depth, int wtm);

// The "perft" command: "perft <depth>" counts from the game position (block
// 0, side wtm) and prints the total and the time. Answers 2 (refused) while a
// search runs, else 1.
int RunPerftCommand(int token_count, const char* const* tokens);
