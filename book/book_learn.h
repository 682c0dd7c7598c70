// Book and result learning: the first searches after the book, or the
// game's result, judge the book line just played, and the verdict is
// blended into the learned values of that line's moves in book.bin.
//
// The values of the first ten engine searches after the last book move
// are kept; the eleventh search, the end of the game or its result turns
// them into one value, which is spread over the game's book moves so that
// the later a book choice came, the more of the blame it takes. Each run
// appends the line and its value to book.lrn, from which an import can
// apply it again. A book.bin opened for reading only is never written.
#pragma once

#include "common/move.h"
#include "common/search_block.h"

// Searches after the book whose values are kept.
inline constexpr int kExitSearches = 10;

// Value (engine's view) and depth of the n-th engine search after the
// book, n = 1..10; entry 0 is never used.
extern int exit_search_values[kExitSearches + 1];
extern int exit_search_depths[kExitSearches + 1];

// The factor of ComputeLearnValue by rating class 0..10 (difference / 200
// + 5), for a losing value and for any other.
extern const float learn_losing_factors[11];
extern const float learn_other_factors[11];

struct ExitSearchChoice {
  int value;
  int depth;
};

// Among values[1..count]: the maximum when one of its occurrences comes at
// or after the first occurrence of the minimum, else the minimum; the
// depth is the largest of those recorded with the chosen value.
ExitSearchChoice ChooseExitSearchValue(const int* values, const int* depths, int count);

// value (clamped to +-600) times depth (clamped to 0..19) times the factor
// of the rating class, truncated.
int ComputeLearnValue(int value, int depth, int rating_difference, int losing);

// Blends delta (pawns, White's view) into the learned value of move by
// side from block's game position. Answers 1 when the record was
// rewritten, 0 when book.bin has no record of the move (or is not open for
// writing), -1 when the file refused the write, which is reported once and
// ends writing to it for the run.
int ApplyLearnDeltaToBook(SearchBlock* block, int side, Move move, float delta);

// value is White-positive centipawns; side is not read. mode 0 after every
// engine search (records the values, learns at the eleventh), 1 at the end
// of a game (learns from what was recorded), 2 for a result (trusted).
void LearnBook(SearchBlock* block, int side, int value, int depth, int trusted, int mode);
