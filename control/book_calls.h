// Where start-up, a new game and the end of the program call into the
// opening book and learning files (book/).
//
// PLACEHOLDERS: the book module provides these; until its entry points are
// wired in here, the book is absent and learning never runs. Every call site
// in control/ goes through this one header, so wiring them is one change.
#pragma once

#include "common/search_block.h"

namespace book_placeholder {

// Number of best book moves kept, saved and restored with each new game.
extern int book_width;

// Opens book.bin, books.bin, bookc.bin, book.lrn and the position learning
// files in directory, with their messages (start-up).
void OpenBookFiles(const char* directory);
// Closes every book and learning file (program end).
void CloseBookFiles();
// The selection book becomes books.bin again (new game).
void RestoreSelectionBook();
// Book learning from the game's values.
void LearnBook(SearchBlock* block, int wtm, int value, int depth, int trusted, int mode);

}  // namespace book_placeholder
