// Pseudo-legal move generation in a fixed emission order.
//
// ListCaptures holds captures and queen promotions, ListQuietMoves the rest
// (castling first, under-promotions last), so the two together give every
// pseudo-legal move once; ListCheckEvasions is for a side in check. A move
// may still leave its king attacked: callers make it and test the king.
// Move ordering and the opening book rely on the order: pieces by type
// (knights, bishops, rooks, queens, king, then pawns), White walking each set
// from h8 down, Black from a1 up. Each generator appends to list, never
// writes at or beyond limit, and returns the new end.
#pragma once

#include "common/move.h"
#include "common/search_block.h"

// Room that a caller gives a generator for one position.
inline constexpr int kMaxMovesPerPosition = 256;

Move* ListCaptures(const SearchBlock* block, int ply, int wtm, Move* list, Move* limit);
Move* ListQuietMoves(const SearchBlock* block, int ply, int wtm, Move* list, Move* limit);
Move* ListCheckEvasions(const SearchBlock* block, int ply, int wtm, Move* list, Move* limit);
