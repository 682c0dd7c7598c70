// NUMA discovery: which memory nodes the machine has and which processors
// belong to each.
//
// Discovery runs once, at the first large allocation (the shared record), so
// that every later allocation and thread start can be placed. Node 0 is
// always the node of the processor the program started on: the main thread
// and its memory stay there. On a machine with one node, or when any node
// reports no processor, nothing is placed at all.
#pragma once

#include <cstdint>

inline constexpr int kMaxNumaNodes = 256;

extern int numa_detected;
extern int numa_lock;
extern int numa_on;
extern uint32_t numa_highest_node;
extern uint64_t node_cpu_masks[kMaxNumaNodes];
extern int last_start_node;

// Runs the discovery the first time; every later call returns at once.
void DetectNumaNodes();

// The second half of the discovery: takes the highest node number the
// system reported (-1 or 0 for no NUMA), the mask of each node (null for
// none) and the processor the caller runs on, sets the globals and prints
// the report. Discovery feeds it what the system says; tests feed it
// made-up machines.
void InstallNumaTopology(int highest_node, const uint64_t* masks, int current_cpu);

// The node whose memory an allocation for thread gets.
int NodeOfThread(int thread);

// The node of the next helper thread started: one after the last, wrapping
// to 0. Advances last_start_node.
int TakeNextStartNode();
