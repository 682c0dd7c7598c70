#include "control/game_state.h"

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

int draw_offers_enabled = 1;
int opponent_draw_offer = 0;

int features_done_sent = 0;
std::vector<int> pending_ping;

int claim_time_forfeit = 0;

int engine_time_spent = 0;
int opponent_time_spent = 0;

char hint_text[512] = "none";
int pondered_score = 0;

// Code 7 is the ASCII bell.
char alarm_character = 7;

Position position_at_move_start;
char book_reply_text[512] = "";
