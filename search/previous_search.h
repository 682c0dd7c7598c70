// What the last search leaves for the next one: its principal variation
// (whose depth sets the first iteration and whose moves are tried first),
// the last mate score it reported, and the move to ponder on. A new
// position clears the first two.
#pragma once

#include "common/search_block.h"

extern PrincipalVariation previous_pv;
extern int previous_mate_result;
// The move the engine ponders on; 0 for none.
extern Move ponder_move;

// Forgets both, for a new position.
void ForgetPreviousSearch();
