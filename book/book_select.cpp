#include "book/book.h"

// No book file can be read yet: the book never answers.
int SelectBookMove(SearchBlock*, int, int) {
  return 0;
}
