// Attack and pin tests, and static exchange evaluation.
//
// Legality everywhere is decided by making a move and asking whether the
// mover's king is attacked; these tests answer the small questions around
// that: attacks on a square, pins, and what a capture wins after all
// recaptures on its square. Whether a move from elsewhere can be played
// here is board/move_legality.h. The exchange values are fixed, not the
// evaluation's tunable piece values, so capture ordering never moves with a
// personality file.
#pragma once

#include "common/move.h"
#include "common/search_block.h"

// Exchange value per board code + 7 (both colours share the table).
extern const int exchange_values[15];

int IsAttackedBySide(const SearchBlock* block, int square, int side);
int IsPinnedToKing(const SearchBlock* block, int wtm, int square);
int ComputeExchangeGain(const SearchBlock* block, int from, int to, int wtm);
