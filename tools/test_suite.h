// Test suites: files of positions searched like game moves, each answer
// judged against the position's solution, and a summary at the end.
//
// Two formats: a title/solution script (its first line holds "title"; other
// lines are commands, such as a position and a time per move) and EPD lines
// (a position, "bm" or "am" with the moves, an optional "id"). An EPD line
// is data: its position is set up directly and nothing of it is executed.
// The solution list is what the iterative deepening watches, so a search
// may end once it has settled on a solution.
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
// The value exitcnt takes during the suites: the "test" command's second
// argument, kept for later suites.
extern int suite_exitcnt;

// "test <file>": a title/solution script, or EPD when the first line lacks
// "title".
void RunTestSuite(const char* path);
// A file of EPD lines.
void RunEpdTestSuite(const char* path);
