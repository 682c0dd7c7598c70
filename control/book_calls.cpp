#include "control/book_calls.h"

// PLACEHOLDERS until the book module's entry points are wired in.
namespace book_placeholder {

int book_width = 5;

void OpenBookFiles(const char*) {}

void CloseBookFiles() {}

void RestoreSelectionBook() {}

void LearnBook(SearchBlock*, int, int, int, int, int) {}

}  // namespace book_placeholder
