// The search module: everything another module may call of it.
//
// The transposition table and the sizing of both hash tables, the
// preparation before every search, the search settings, and the parallel
// layer (split blocks, helper threads).
#pragma once

#include "search/hash_table.h"
#include "search/parallel/idle_loop.h"
#include "search/parallel/split.h"
#include "search/parallel/thread_blocks.h"
#include "search/parallel/worker_thread.h"
#include "search/prepare.h"
#include "search/search_settings.h"
