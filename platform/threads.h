// Memory nodes, processor affinity, thread start and sleeping on a word.
//
// The node-aware allocator and the helper threads need five things of the
// system: which memory nodes exist and which processors each has, the
// processor a thread runs on, pinning a thread to a set of processors,
// starting a thread with an argument that is pinned before it runs, and a
// way for a waiting thread to sleep until another wakes it. Node masks hold
// processors 0..63 (bit i = processor i); a processor beyond that is not
// placed.
#pragma once

#include <cstdint>

// Where Linux lists the memory nodes.
inline constexpr const char* kNodeDirectory = "/sys/devices/system/node";

// The name the NUMA report gives for the system that reported the nodes.
inline constexpr const char* kSystemName = "Linux";

// Highest node number under node_directory ("node0", "node1", ..), or -1
// when the directory lists none.
int QueryHighestNumaNode(const char* node_directory = kNodeDirectory);

// The processors of one node from its "cpulist" file; false when the node
// or its list cannot be read.
bool QueryNumaNodeCpuMask(int node, uint64_t* mask, const char* node_directory = kNodeDirectory);

// A processor list such as "0-3,8,10-11" as a mask; processors above 63 are
// left out, and text that is not a list gives 0.
uint64_t ParseCpuListMask(const char* text);

// The processor the calling thread runs on now, or -1 when unknown.
int QueryCurrentProcessor();

// The whole processor set of a thread, for saving and restoring around a
// temporary pin (room for 1024 processors).
struct CpuAffinity {
  uint64_t words[16];
};

bool GetThreadAffinity(CpuAffinity* affinity);
bool SetThreadAffinity(const CpuAffinity& affinity);

// Pins the calling thread to the processors of mask; false when the system
// refuses (for instance none of them is allowed to this process).
bool PinCallingThread(uint64_t mask);

using ThreadBody = void (*)(int argument);
using ThreadHandle = uint64_t;

// Starts body(argument) on a new detached thread. A nonzero mask pins the
// thread before its first instruction (falling back to no pin when the
// system refuses the mask). Answers 0 when no thread could be started, with
// the system's code in *error.
ThreadHandle StartDetachedThread(ThreadBody body, int argument, uint64_t mask, int* error);

// Sleeps while *word holds expected, until WakeWordWaiters on the same word
// or until timeout_microseconds have passed (0: no limit). It may also
// return early for no reason, so callers test their condition again.
void WaitWhileWordIs(int* word, int expected, int timeout_microseconds);

// Wakes up to count threads sleeping in WaitWhileWordIs on word.
void WakeWordWaiters(int* word, int count);
