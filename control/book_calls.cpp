/*
 * Passes the control module's calls on to global book functions, the leading :: keeping a wrapper
 * from calling its own name again.
 */
#include "control/book_calls.h"

#include "book/book.h"
#include "control/game_state.h"

namespace book_calls {

void OpenBookFiles(const char* directory) {
  // Only these two bits are cleared and the other learning flags stay; the learning files are
  // opened either way.
  if (::OpenBookFiles(directory) == kBookReadOnly) {
    learn_flags &= ~(kBookLearning | kResultLearning);
  }
  OpenLearningFiles(directory);
}

void CloseBookFiles() {
  ::CloseBookFiles();
  CloseLearningFiles();
}

void RestoreSelectionBook() {
  selection_book_stream = books_stream;
}

void LearnBook(SearchBlock* block, int wtm, int value, int depth, int trusted, int mode) {
  ::LearnBook(block, wtm, value, depth, trusted, mode);
}

void SaveLearnedPosition(SearchBlock* block, int wtm, int previous_score, int score) {
  ::SaveLearnedPosition(block, wtm, previous_score, score);
}

}  // namespace book_calls
