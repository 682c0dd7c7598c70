// State of the game that the game loop and the commands share.
#pragma once

#include <vector>

#include "book/learn_settings.h"
#include "common/move.h"
#include "common/position.h"
#include "game/game_tags.h"
#include "input/protocol.h"
#include "search/game_facts.h"
#include "search/previous_search.h"

// Analyze mode, the predicted moves, the opponent's last move and the moves
// since the book are read by the search: search/game_facts.h.

// The move the engine ponders on, which the last search left:
// search/previous_search.h.

// Whether an xboard/winboard interface drives the engine: input/protocol.h.

// "new" was given; the game loop starts the new game at its next pass.
extern int new_game_requested;
// A move was made in this game (a new game then opens the next log pair).
extern int game_in_progress;
// The engine found no legal move; pondering stops until "new".
extern int game_finished;
// Moves are recorded, the engine does not move.
extern int force_mode;
// The value of the engine's previous move, from its own view.
extern int prior_move_score;
// Consecutive engine moves that counted towards resigning or a draw offer.
extern int losing_streak;
extern int drawish_streak;

// Play settings that "new" brings back to their start-up values.
extern int resign_threshold;  // pawns; 0 never resigns
extern int resign_moves;
extern int draw_offer_moves;
extern int draw_acceptance;
// learn_flags, with the other settings of learning: book/learn_settings.h.

// The engine offers draws; the opponent offered one ("draw").
extern int draw_offers_enabled;
extern int opponent_draw_offer;

// Protocol state: "feature done=1" was sent; the "ping" numbers waiting
// for their "pong", oldest first.
extern int features_done_sent;
extern std::vector<int> pending_ping;

// "flag on": claim the opponent's time forfeit.
extern int claim_time_forfeit;

// Centiseconds the last move of each side took.
extern int engine_time_spent;
extern int opponent_time_spent;

// The SAN of the move being pondered ("hint"), and the last ponder value.
extern char hint_text[512];
extern int pondered_score;

// The game's PGN tags (players, result) are in game/game_tags.h.
inline constexpr int kGameTagSize = kTagTextSize;

// Written with moves and game events to ring the terminal's bell; 0 rings
// nothing ("alarm").
extern char alarm_character;

// The game position as it was when the last line was read ("display").
extern Position position_at_move_start;
// After a book move, the reply the book expects ("bk").
extern char book_reply_text[512];
