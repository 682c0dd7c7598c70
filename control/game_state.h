// State of the game that the search reads.
#pragma once

#include "common/move.h"

// Analyze mode is running.
extern int analysis_mode;
// Opponent moves the engine predicted.
extern int predicted;
// The opponent's last move, and the move the engine ponders on.
extern Move opponent_last_move;
extern Move ponder_move;
