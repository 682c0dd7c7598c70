// Attack, pin and legality tests; static exchange evaluation.
#pragma once

#include "common/move.h"
#include "common/search_block.h"

int IsAttackedBySide(const SearchBlock* block, int square, int side);
int IsPinnedToKing(const SearchBlock* block, int wtm, int square);
int IsStoredMovePlayable(const SearchBlock* block, int ply, int wtm, Move move);
int IsMoveFullyLegal(SearchBlock* block, int ply, int wtm, Move move);
int ComputeExchangeGain(const SearchBlock* block, int from, int to, int wtm);
