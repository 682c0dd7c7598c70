// The game loop: one opponent move and one engine move per pass, for the
// rest of the program's life, and the decisions it takes after a search:
// draw claims, draw offers, resignation.
#pragma once

#include "common/search_block.h"

// Never returns; the program ends through "end"/"quit" or the end of
// standard input.
[[noreturn]] void RunGameLoop();

// One pass: the opponent's move (or commands, or "go"), then the engine's.
void RunGamePass(SearchBlock* block);

// After the engine's search, with value from the engine's view: resigns
// after enough lost moves, offers a draw after enough drawn ones or at once
// in an equal minor-piece ending.
void CheckResignationAndDrawOffer(SearchBlock* block, int value);

// Block's position without pawns, scored as a draw (value): 2 too little
// material to win, 1 equal minor pieces, else 0.
int ClassifyDrawishMaterial(SearchBlock* block, int value);

// Whether neither side can mate by any sequence of legal moves: bare
// kings, one minor piece, or bishops all on one colour.
bool NoMatePossible(const SearchBlock* block);
