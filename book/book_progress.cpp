/*
 * Defines the shared counter; SelectBookMove declines once it exceeds 3.
 */
#include "book/book_progress.h"

int moves_since_book = 0;
