// What the book selector takes from outside: the clock and the random
// words of its weighted choice, and the search of its candidates.
//
// They are reached through pointers so that a test can fix the clock and
// the random source and get one choice every time, or stand in for the
// search. The program never changes them.
#pragma once

#include <cstdint>

struct BookHooks {
  uint64_t (*clock_milliseconds)();
  uint32_t (*random_word)();
  // RunIterativeDeepening's signature.
  int (*run_search)(int wtm, int search_type, int root_list_ready);
};

extern BookHooks book_hooks;

// The hooks the program runs with.
BookHooks DefaultBookHooks();
