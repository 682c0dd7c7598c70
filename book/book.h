// The opening book: what start-up, the tools and the commands may call; the
// search asks it for a move at the root through its hooks
// (search/search_hooks.h).
//
// Book files and their streams (book_streams.h, book_file.h, with the
// layout in book_layout.h), book creation (book_create.h), the settings
// of the "book" commands (book_settings.h), the two questions the game
// asks of the book: which move to play from it, and which reply it expects,
// and learning from the games played (book_learn.h, position_learn.h, with
// their settings in learn_settings.h and their files in learn_files.h),
// and the imports of learning and analysis from other files
// (learn_import.h).
#pragma once

#include "book/book_create.h"
#include "book/book_file.h"
#include "book/book_learn.h"
#include "book/book_settings.h"
#include "book/book_streams.h"
#include "book/learn_files.h"
#include "book/learn_import.h"
#include "book/learn_settings.h"
#include "book/position_learn.h"
#include "common/move.h"
#include "common/search_block.h"
#include "search/game_facts.h"

// Chooses a book move for block's position with wtm to move; root_list_ready
// 1 means the caller filled the root list itself, and the book is skipped.
// Answers 1 with the move in best_line[1] when the book gives one, or when
// a search among the book moves chose the move; else 0.
int SelectBookMove(SearchBlock* block, int wtm, int root_list_ready);

// With the chosen move made at ply 1: the reply of side at ply 2 that the
// book saw most often, or 0.
Move FindBookReplyMove(SearchBlock* block, int side);
