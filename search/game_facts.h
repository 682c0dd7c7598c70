// What the search reads of the game around it: whether an analysis runs,
// how many of the opponent's moves it predicted, the opponent's last move,
// and how far the game has left the opening book.
//
// The game loop, the commands and the book set them; they are declared
// here, with their lowest reader, so that the search never looks up to the
// game loop.
#pragma once

#include "common/move.h"

// Analyze mode is running.
extern int analysis_mode;
// Opponent moves the engine predicted.
extern int predicted;
// The opponent's last move.
extern Move opponent_last_move;
// The engine's moves since its last book move. Time allocation and book
// learning read it; a new position starts it again at 0.
extern int moves_since_book;
