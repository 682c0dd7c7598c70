// Verifying every redundant view of a position.
#pragma once

#include "common/bits.h"
#include "common/move.h"
#include "common/search_block.h"

void CheckBoardConsistency(SearchBlock* block, int ply, Move move, const char* caller_name);
void PrintMoveFields(Move move);
void PrintTwoBitboards(Bitboard set_a, Bitboard set_b);
