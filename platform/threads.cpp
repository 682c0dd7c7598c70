/*
 * Moves processor sets between 64-bit masks, the opaque CpuAffinity and the system's cpu_set_t,
 * and starts threads. StartDetachedThread hands the body and its argument over in a heap record,
 * which RunThread frees on the new thread.
 */
#include <pthread.h>
#include <sched.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/threads.h"

// The affinity functions copy a whole cpu_set_t with memcpy, so a smaller CpuAffinity would be
// overrun.
static_assert(sizeof(CpuAffinity) >= sizeof(cpu_set_t), "CpuAffinity holds a cpu_set_t");

namespace {

void MaskToCpuSet(uint64_t mask, cpu_set_t* set) {
  CPU_ZERO(set);
  for (int cpu = 0; cpu < 64; cpu++) {
    if (mask & (uint64_t{1} << cpu)) CPU_SET(cpu, set);
  }
}

// Lives on the heap because the starting function may return before the new thread reads it.
struct ThreadStart {
  ThreadBody body;
  int argument;
};

void* RunThread(void* start_record) {
  ThreadStart start = *static_cast<ThreadStart*>(start_record);
  // Freed before the body runs, so a long-running body does not hold the record.
  delete static_cast<ThreadStart*>(start_record);
  start.body(start.argument);
  return nullptr;
}

}  // namespace

int QueryCurrentProcessor() {
  return sched_getcpu();
}

bool GetThreadAffinity(CpuAffinity* affinity) {
  std::memset(affinity, 0, sizeof(*affinity));
  cpu_set_t set;
  if (pthread_getaffinity_np(pthread_self(), sizeof(set), &set) != 0) return false;
  std::memcpy(affinity, &set, sizeof(set));
  return true;
}

bool SetThreadAffinity(const CpuAffinity& affinity) {
  cpu_set_t set;
  std::memcpy(&set, &affinity, sizeof(set));
  return pthread_setaffinity_np(pthread_self(), sizeof(set), &set) == 0;
}

bool PinCallingThread(uint64_t mask) {
  cpu_set_t set;
  MaskToCpuSet(mask, &set);
  return pthread_setaffinity_np(pthread_self(), sizeof(set), &set) == 0;
}

ThreadHandle StartDetachedThread(ThreadBody body, int argument, uint64_t mask, int* error) {
  auto* start = new (std::nothrow) ThreadStart{body, argument};
  if (!start) {
    *error = ENOMEM;
    return 0;
  }
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  cpu_set_t set;
  if (mask) {
    MaskToCpuSet(mask, &set);
    pthread_attr_setaffinity_np(&attributes, sizeof(set), &set);
  }
  pthread_t thread;
  int code = pthread_create(&thread, &attributes, RunThread, start);
  if (code == EINVAL && mask) {
    // The mask holds no processor this process may use: start unpinned.
    pthread_attr_destroy(&attributes);
    // The attributes still carry the refused mask, so they are built afresh without it.
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    code = pthread_create(&thread, &attributes, RunThread, start);
  }
  pthread_attr_destroy(&attributes);
  if (code != 0) {
    // RunThread never ran, so the record is still owned here.
    delete start;
    *error = code;
    return 0;
  }
  return static_cast<ThreadHandle>(thread);
}
