// Where start-up, a new game and the end of the program call into the
// opening book and learning files (book/).
#pragma once

#include "common/search_block.h"

namespace book_calls {

// Opens book.bin, books.bin and bookc.bin in directory, with their messages
// (start-up).
void OpenBookFiles(const char* directory);
// Closes every book file (program end).
void CloseBookFiles();
// The selection book becomes books.bin again (new game).
void RestoreSelectionBook();
// Book learning from the game's values. Learning is not built yet: nothing
// is learned.
void LearnBook(SearchBlock* block, int wtm, int value, int depth, int trusted, int mode);
// Position learning after an engine move (previous and new score). Not
// built yet: nothing is stored.
void SaveLearnedPosition(SearchBlock* block, int wtm, int previous_score, int score);

}  // namespace book_calls
