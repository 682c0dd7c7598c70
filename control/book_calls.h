// Where start-up, the game, the commands and the end of the program call
// into the opening book and the learning files (book/).
#pragma once

#include "common/search_block.h"

namespace book_calls {

// Opens book.bin, books.bin and bookc.bin, then book.lrn, position.bin and
// position.lrn, in directory, with their messages (start-up). A book.bin
// that can only be read turns book and result learning off.
void OpenBookFiles(const char* directory);
// Closes every book and learning file (program end).
void CloseBookFiles();
// The selection book becomes books.bin again (new game).
void RestoreSelectionBook();
// Book learning (mode 0 after each engine search, 1 at the end of a game)
// and result learning (mode 2); value is White-positive.
void LearnBook(SearchBlock* block, int wtm, int value, int depth, int trusted, int mode);
// Position learning after an engine search (previous and new value, the
// engine's view), with the first move and depth of block's best_line[0].
void SaveLearnedPosition(SearchBlock* block, int wtm, int previous_score, int score);

}  // namespace book_calls
