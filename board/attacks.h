// Attack, pin and legality tests, and static exchange evaluation.
//
// Legality everywhere is decided by making a move and asking whether the
// mover's king is attacked; these tests answer the small questions around
// that: attacks on a square, pins, whether a move remembered from another
// position (a killer) can be played here, and what a capture wins after all
// recaptures on its square. The exchange values are fixed, not the
// evaluation's tunable piece values, so capture ordering never moves with a
// personality file.
#pragma once

#include "common/move.h"
#include "common/search_block.h"

// Exchange value per board code + 7 (both colours share the table).
extern const int exchange_values[15];

int IsAttackedBySide(const SearchBlock* block, int square, int side);
int IsPinnedToKing(const SearchBlock* block, int wtm, int square);
// Whether move is a pseudo-legal move of side wtm at ply: exactly the moves
// ListCaptures and ListQuietMoves would emit, minus king captures.
int IsStoredMovePlayable(const SearchBlock* block, int ply, int wtm, Move move);
int IsMoveFullyLegal(SearchBlock* block, int ply, int wtm, Move move);
int ComputeExchangeGain(const SearchBlock* block, int from, int to, int wtm);
