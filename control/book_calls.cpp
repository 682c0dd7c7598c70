#include "control/book_calls.h"

#include "book/book_streams.h"

namespace book_calls {

void OpenBookFiles(const char* directory) {
  ::OpenBookFiles(directory);
}

void CloseBookFiles() {
  ::CloseBookFiles();
}

void RestoreSelectionBook() {
  selection_book_stream = books_stream;
}

void LearnBook(SearchBlock*, int, int, int, int, int) {}

void SaveLearnedPosition(SearchBlock*, int, int, int) {}

}  // namespace book_calls
