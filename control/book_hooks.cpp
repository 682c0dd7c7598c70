#include "control/book_hooks.h"

// PLACEHOLDERS until the book module's entry points are wired in.
namespace book_hooks {

int book_width = 5;

void OpenBookFiles() {}

void CloseBookFiles() {}

void RestoreSelectionBook() {}

void LearnBook(SearchBlock*, int, int, int, int, int) {}

}  // namespace book_hooks
