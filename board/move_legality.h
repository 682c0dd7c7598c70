// Whether a move that comes from elsewhere (a killer, a table move, a line
// of an earlier search) can be played in the position at hand.
//
// Both tests answer exactly as the generators would: the pseudo-legal test
// applies the generators' own castling rule (board/move_emit.h), and the
// full test generates the moves and plays the one it finds. They sit above
// the attack tests and the generators that they are built from.
#pragma once

#include "common/move.h"
#include "common/search_block.h"

// Whether move is a pseudo-legal move of side wtm at ply: exactly the moves
// ListCaptures and ListQuietMoves would emit, minus king captures.
int IsStoredMovePlayable(const SearchBlock* block, int ply, int wtm, Move move);
// Whether move is among the moves generated for side wtm at ply and leaves
// the mover's king unattacked.
int IsMoveFullyLegal(SearchBlock* block, int ply, int wtm, Move move);
