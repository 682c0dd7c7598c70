// Searching on time that is not the engine's own: pondering in the game
// loop, and analyze mode.
//
// Both searches run until input stops them; the input hook of the search
// leaves its verdict in ponder_outcome, and the line that stopped the search
// stays in input_line for the caller.
#pragma once

// Answers of SearchOnOpponentTime.
enum PonderResult : int {
  kNoPondering = 0,
  kPonderMovePlayed = 1,  // the predicted move came; the search became ours
  kPonderEnded = 2,       // the search ended with no line for the caller
  kPonderLineWaits = 3,   // the line that stopped it is in input_line
};

// Ponders with side (the opponent) to move in the game: guesses its move,
// makes it and searches the reply, then puts the game position back.
int SearchOnOpponentTime(int side);

// Searches the game position without end, taking moves, "back" and other
// commands between searches, until "exit" or the end of input.
void RunAnalyzeMode();
