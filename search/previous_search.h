// What the last search leaves for the next one: its principal variation
// (whose depth sets the first iteration and whose moves are tried first) and
// the last mate score it reported. A new position clears both.
#pragma once

#include "common/search_block.h"

extern PrincipalVariation previous_pv;
extern int previous_mate_result;

// Forgets both, for a new position.
void ForgetPreviousSearch();
