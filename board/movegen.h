// Pseudo-legal move generation in a fixed emission order.
//
// Move ordering and the opening book rely on the order. Each generator
// appends to list, never writes at or beyond limit, and returns the new end.
#pragma once

#include "common/move.h"
#include "common/search_block.h"

// Room that a caller gives a generator for one position.
inline constexpr int kMaxMovesPerPosition = 256;

Move* ListCaptures(const SearchBlock* block, int ply, int wtm, Move* list, Move* limit);
Move* ListQuietMoves(const SearchBlock* block, int ply, int wtm, Move* list, Move* limit);
Move* ListCheckEvasions(const SearchBlock* block, int ply, int wtm, Move* list, Move* limit);
