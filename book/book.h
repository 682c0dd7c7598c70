// The opening book: what the search and the commands may call.
#pragma once

#include "book/book_progress.h"
#include "common/search_block.h"

// Chooses a book move for block's position with wtm to move; root_list_ready
// 1 means the caller filled the root list itself, and the book is skipped.
// Answers 1 with the move in best_line[1] when the book gives one, else 0.
int SelectBookMove(SearchBlock* block, int wtm, int root_list_ready);
