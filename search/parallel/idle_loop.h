// The idle loop in which search threads wait for split-point work.
#pragma once

#include "common/search_block.h"

// Waits for work: a helper's life-long loop when waited_block is null, or the
// wait of a thread that split until the helpers of waited_block are done.
void WorkerIdleLoop(int thread, SearchBlock* waited_block);
