#include "search/game_facts.h"

int analysis_mode = 0;
int predicted = 0;
Move opponent_last_move = 0;
int moves_since_book = 0;
