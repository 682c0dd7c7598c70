// Settings of the search that commands change and other modules read, and
// what one search leaves for the callers and the next search.
#pragma once

#include <cstdint>

#include "common/move.h"
#include "common/search_block.h"

// Extensions in 1/60 ply.
extern int check_extension;
extern int one_reply_extension;
extern int recapture_extension;
extern int mate_threat_extension;
// Null-move depth reductions in 1/60 ply: max is used above six plies of
// remaining depth with more than 9 piece units on the board, min otherwise;
// 0 turns the null move off.
extern int null_reduction_min;
extern int null_reduction_max;

// Limits: iterations ("sd") and nodes ("sn"); 0 = none.
extern int depth_limit;
extern uint64_t node_limit;
// The score of a draw for the side to move at the root.
extern int draw_score_setting;
// In a drawn tablebase ending with more material, search on for a swindle.
extern int swindle_enabled;
// Non-zero prints a banner before each iteration.
extern int trace_depth;
// "search <move>": > 0 only this move at the root, < 0 every move but this
// one, 0 all. Held for one search. A search drops a filter that names no
// move of its root, or that was given for another root (the game has moved
// on, or a new game or set-up came): either would leave nothing to search.
extern int root_move_filter;
// The root a filter was given for: block 0's hash key and side to move, or
// side -1 when it holds for whatever root comes next.
extern uint64_t root_filter_key;
extern int root_filter_side;
// Sets root_move_filter for the root of block's position with wtm to move.
void FilterRootMoves(int filter, const SearchBlock* block, int wtm);

// Time allocation: percent more or less time (-50..50), pondering on,
// tournament mode.
extern int time_usage_percent;
extern int ponder_enabled;
extern int tournament_play;

// Per search: the men limit of tablebase probes (0 = none), the root is a
// tablebase draw with more material, every root move keeps the table value.
extern int tb_probe_active;
extern int tb_root_draw;
extern int tb_root_search_all;
// Non-zero while the annotator searches a game's positions: a root with a
// single legal move is searched all the same.
extern int annotating;
// The last search returned a book move.
extern int played_from_book;
// The value of the last search: the centre of the first aspiration window.
extern int previous_result;
