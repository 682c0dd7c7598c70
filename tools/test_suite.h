// Test suites: the solution list that the search watches.
#pragma once

#include "common/move.h"

inline constexpr int kMaxSolutions = 10;

// The solution moves of the position under test, and how many there are.
extern Move solution_moves[kMaxSolutions];
extern int solution_count;
// Non-zero: the listed moves are to be avoided (an "am" test).
extern int avoid_mode;
// Iterations in a row with a solution as best move that end the search.
extern int exitcnt;
