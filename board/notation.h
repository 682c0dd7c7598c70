// Reading and writing moves in SAN and coordinate notation.
#pragma once

#include "common/move.h"
#include "common/search_block.h"

Move ParseMoveText(SearchBlock* block, char* text, int ply, int wtm, int silent,
                   int use_saved_list);
Move ParseCoordinateMove(SearchBlock* block, char* text, int ply, int wtm, int silent,
                         int use_saved_list);
const char* FormatMoveText(SearchBlock* block, Move move, int ply, int wtm);
