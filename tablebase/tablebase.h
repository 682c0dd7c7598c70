// Endgame tablebases: what the search and the commands may call.
//
// A probe answers a position with few men exactly, from the table file of its
// ending and side to move, as a search score from the side to move's view.
#pragma once

#include "common/search_block.h"

// The largest number of men the available tables cover; 0 = no tables.
extern int tb_piece_limit;

// Looks up block's position at ply with wtm to move. Answers 1 and stores the
// score (centipawns, side to move's view) in *score when a table answers;
// answers 0 and leaves *score alone otherwise. Safe from every search thread.
int ScoreFromTablebase(SearchBlock* block, int ply, int wtm, int* score);
