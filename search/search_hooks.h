// The calls the search makes up into the floors above it while it runs:
// handing a waiting input line to the game, asking the book for a move at
// the root, and loading the learned positions into the table.
//
// The search includes nothing above it, so it calls through this table,
// which start-up fills (ConnectHooks, control/startup.h) for the program,
// the developer program, the benchmarks and the tests alike. Until then the
// defaults stand: a waiting line stays where it is, the book has no move,
// and nothing learned is loaded.
#pragma once

#include "common/search_block.h"

struct SearchHooks {
  // Called on thread 0 from the time checks when a line waits (PollInput);
  // ply is the ply of the searching node.
  void (*process_waiting_input)(int ply);
  // Chooses a book move for block's position with wtm to move, as
  // SelectBookMove does (book/book.h); answers 1 with the move in
  // best_line[1] when there is one.
  int (*select_book_move)(SearchBlock* block, int wtm, int root_list_ready);
  // Loads the learned positions into the transposition table.
  void (*preload_learned_positions)();
};

extern SearchHooks search_hooks;
