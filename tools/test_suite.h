// Test suites: files of positions searched like game moves, each answer
// judged against the position's solution, and a summary at the end.
//
// Two formats: a title/solution script (its first line holds "title"; other
// lines are commands, such as a position and a time per move) and EPD lines
// (a position, "bm" or "am" with the moves, an optional "id"). An EPD line
// is data: its position is set up directly and nothing of it is executed.
// The solution list is what the iterative deepening watches, so a search
// may end once it has settled on a solution (search/solutions.h).
#pragma once

#include "search/solutions.h"
#include "tools/suite_run.h"

// "test <file>": a title/solution script, or EPD when the first line lacks
// "title".
void RunTestSuite(const char* path);
// A file of EPD lines.
void RunEpdTestSuite(const char* path);
