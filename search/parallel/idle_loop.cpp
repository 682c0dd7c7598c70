#include "search/parallel/idle_loop.h"

// Split points do not exist yet, so there is never work to wait for: a
// helper leaves at once and its thread ends.
void WorkerIdleLoop(int thread, SearchBlock* waited_block) {
  (void)thread;
  (void)waited_block;
}
