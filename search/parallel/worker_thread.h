// Starting helper threads.
//
// A helper starts on the next memory node in turn, pinned to its processors
// before it runs, allocates its split blocks there, counts itself ready and
// waits until every thread the search wants is ready; only then does it run
// its body, which for the search is the idle loop. Threads are never joined:
// a helper that returns from its body simply ends.
#pragma once

#include "platform/threads.h"

// What a helper runs once its start-up is done, given its thread number.
using WorkerBody = void (*)(int thread);

// Starts helper thread number thread (1..1023), which runs
// WorkerThreadEntry(thread, body). The handle is for the caller to drop.
// When the system cannot start a thread the process ends with its error
// code.
ThreadHandle LaunchWorkerThread(WorkerBody body, int thread);

// The helper's start-up: its split blocks on its node, threads_ready + 1
// under split_lock, the wait for the other threads, then body(thread).
void WorkerThreadEntry(int thread, WorkerBody body);

// Busy-waits until threads_ready reaches threads_wanted.
void SpinUntilThreadsReady();

// The search helpers' body: the idle loop for the thread's whole life.
void RunHelperIdleLoop(int thread);
