// Making and taking back moves, with every redundant view kept incrementally.
#pragma once

#include "common/move.h"
#include "common/search_block.h"

void PlayMoveAtPly(SearchBlock* block, int ply, Move move, int wtm);
void TakeBackMoveAtPly(SearchBlock* block, int ply, Move move, int wtm);
void PlayGameMove(SearchBlock* block, Move move, int wtm);
