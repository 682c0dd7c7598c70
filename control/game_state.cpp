#include "control/game_state.h"

int analysis_mode = 0;
int predicted = 0;
Move opponent_last_move = 0;
Move ponder_move = 0;

int xboard_protocol = 0;

int new_game_requested = 0;
int game_in_progress = 0;
int game_finished = 0;
int force_mode = 0;
int prior_move_score = 0;
int losing_streak = 0;
int drawish_streak = 0;

int resign_threshold = 9;
int resign_moves = 5;
int draw_offer_moves = 5;
int draw_acceptance = 1;
int learn_flags = 7;

char alarm_character = 7;

Position position_at_move_start;
char book_reply_text[512] = "";
