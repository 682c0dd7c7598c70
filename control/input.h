// Input that arrives while thread 0 searches.
//
// The search polls at its time checks and hands each waiting line here,
// through its hooks (search/search_hooks.h): a status request is answered,
// the predicted move lets the ponder search go on as the real one, and a
// command that needs the search stopped stops it and stays in input_line
// for the game loop to execute afterwards.
#pragma once

#include "input/line_reader.h"

// What the input during a search left for the game loop and analyze mode.
enum PonderOutcomeCode : int {
  kNothingRelevant = 0,
  kPredictedMovePlayed = 1,
  kInputWaits = 2,  // the line that stopped the search is in input_line
};
extern int ponder_outcome;

// 1 while a ponder search runs with move_number one ahead of the game's:
// the reply to Black's predicted move is White's next move.
extern int move_number_ahead;

// Called on thread 0 from the search's time checks when input waits; ply is
// the ply of the searching node.
void ProcessInputWhileSearching(int ply);
