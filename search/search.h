// The search module: everything another module may call of it.
//
// The transposition table and the sizing of both hash tables, the
// preparation before every search, the search settings, what the search
// reads of the game around it and of a test suite, its output lines, the
// hooks through which it calls up while it runs, and the parallel layer
// (split blocks, helper threads), which includes nothing of the search
// above it.
#pragma once

#include "search/game_facts.h"
#include "search/hash_table.h"
#include "search/parallel/idle_loop.h"
#include "search/parallel/split.h"
#include "search/parallel/thread_blocks.h"
#include "search/parallel/worker_thread.h"
#include "search/prepare.h"
#include "search/previous_search.h"
#include "search/search_hooks.h"
#include "search/search_output.h"
#include "search/search_settings.h"
#include "search/solutions.h"
