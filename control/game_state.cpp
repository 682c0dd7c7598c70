#include "control/game_state.h"

int analysis_mode = 0;
int predicted = 0;
Move opponent_last_move = 0;
Move ponder_move = 0;
