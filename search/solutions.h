// The solution moves of a test suite's position, which the iterative
// deepening watches: a search may end once it has settled on a solution for
// exitcnt iterations in a row.
//
// The test suites fill the list; it is declared here, with the search that
// reads it.
#pragma once

#include "common/move.h"

// One solution line has at most 255 moves after its first token.
inline constexpr int kMaxSolutions = 256;

// The solution moves of the position under test, and how many there are.
extern Move solution_moves[kMaxSolutions];
extern int solution_count;
// Non-zero: the listed moves are to be avoided (an "am" test).
extern int avoid_mode;
// Iterations in a row with a solution as best move that end the search;
// 99 outside a suite, where it never matters.
extern int exitcnt;
