// The idle loop in which search threads wait for split-point work, and the
// stopping of helper threads.
//
// A helper spends its life here: it waits until a split hands it a block,
// searches it, gives the results back to the parent and waits again. A
// thread that split waits here too, helping other splits, until every helper
// of its own split is done. Helpers leave when thread_work says so (a lower
// thread count, a new game) or at the end of the program.
#pragma once

#include <cstdint>

#include "common/search_block.h"

// thread_work value that tells a helper to leave.
inline SearchBlock* const kThreadExit = reinterpret_cast<SearchBlock*>(~uintptr_t{0});
// thread_work value of a thread that a split has claimed and whose block is
// being filled: it is busy, and waits on until the block is there.
inline SearchBlock* const kThreadReserved = reinterpret_cast<SearchBlock*>(~uintptr_t{0} - 1);

// What the idle loop runs of the search above it: a helper's search of the
// moves of the split block it was handed (answers the best value found),
// and on thread 0, while it waits for its helpers, the checks of the clock
// and of waiting input. Start-up fills them (ConnectHooks,
// control/startup.h); until then a helper searches nothing and the waiting
// thread checks nothing.
struct IdleLoopHooks {
  int (*search_split_block)(SearchBlock* block);
  void (*check_while_waiting)(SearchBlock* waited);
};

extern IdleLoopHooks idle_loop_hooks;

// Waits for work: a helper's life-long loop when waited_block is null, or the
// wait of a thread that split until the helpers of waited_block are done.
void WorkerIdleLoop(int thread, SearchBlock* waited_block);

// Ends the sleep of thread in its idle loop, if it sleeps: called after
// whatever it waits for has changed (its work word, the helpers of the split
// it waits on).
void WakeWaitingThread(int thread);

// Nodes each thread searched itself since the last reset (at the start of
// every search); their sum is block 0's node count once a search is over.
uint64_t CountNodesOfThread(int thread);
void ResetNodesOfThreads();
// Credits thread with what it searched itself in block.
void CreditOwnNodes(int thread, const SearchBlock* block);

// Tells helpers first_thread and above to leave and waits until they have,
// so that a thread started again never shares its number with one still
// running; the next search starts them again.
void StopHelperThreads(int first_thread);

// Where a helper thread is in its life.
inline constexpr int kHelperGone = 0;
inline constexpr int kHelperStarting = 1;  // launched, blocks not set up yet
inline constexpr int kHelperReady = 2;

// Records where thread is: starting (set before it is launched), ready (its
// blocks are set up) or gone (as it ends).
void SetHelperRunning(int thread, int state);

// Number of helper threads that have been launched and not yet ended.
int CountRunningHelpers();

// Waits until every helper below thread_count that was launched is ready.
// A helper started again after it left counts in threads_ready already, so
// only its own state tells when its fresh blocks are set up.
void SpinUntilHelpersReady(int thread_count);
