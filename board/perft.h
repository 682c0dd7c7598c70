// Counting the leaves of the legal move tree.
#pragma once

#include <cstdint>

#include "common/search_block.h"

extern uint64_t perft_total;

void CountPerftLeaves(SearchBlock* block, int ply, int depth, int wtm);
