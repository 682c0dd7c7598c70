#include "search/parallel/worker_thread.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "common/atomic_word.h"
#include "common/numa.h"
#include "common/shared_state.h"
#include "search/parallel/idle_loop.h"
#include "search/parallel/thread_blocks.h"

namespace {

// The body each thread number runs; written before its thread starts, which
// orders the write before the thread's read.
WorkerBody worker_bodies[kMaxThreads];

void StartWorker(int thread) {
  WorkerThreadEntry(thread, worker_bodies[thread]);
}

}  // namespace

ThreadHandle LaunchWorkerThread(WorkerBody body, int thread) {
  DetectNumaNodes();
  worker_bodies[thread] = body;
  SetHelperRunning(thread, kHelperStarting);
  uint64_t mask = 0;
  if (numa_on) {
    // A thread always starts on the node its split blocks live on, also when
    // it is started again later.
    const int node = NodeOfThread(thread);
    last_start_node = node;
    mask = node_cpu_masks[node];
    std::printf("Starting thread on node %d CPU mask %" PRId64 "\n", node,
                static_cast<int64_t>(mask));
    std::fflush(stdout);
  }
  int error = 0;
  ThreadHandle handle = StartDetachedThread(StartWorker, thread, mask, &error);
  if (handle == 0) {
    std::printf("ERROR.  unable to start thread %d: %s\n", thread, std::strerror(error));
    std::fflush(stdout);
    std::exit(error ? error : 1);
  }
  // The main thread and the memory it allocates belong on node 0.
  if (numa_on) PinCallingThread(node_cpu_masks[0]);
  return handle;
}

void WorkerThreadEntry(int thread, WorkerBody body) {
  AllocateThreadBlocks(thread);
  AcquireSpinLock(shared->split_lock);
  std::atomic_ref<int>(shared->threads_ready).fetch_add(1, std::memory_order_release);
  ReleaseSpinLock(shared->split_lock);
  SetHelperRunning(thread, kHelperReady);
  SpinUntilThreadsReady();
  body(thread);
  SetHelperRunning(thread, kHelperGone);
}

void SpinUntilThreadsReady() {
  while (std::atomic_ref<int>(shared->threads_ready).load(std::memory_order_acquire) <
         LoadRelaxed(shared->threads_wanted)) {
    std::this_thread::yield();
  }
}

void RunHelperIdleLoop(int thread) {
  WorkerIdleLoop(thread, nullptr);
}
