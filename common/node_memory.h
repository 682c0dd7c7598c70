// The node-aware allocator of every large record: the shared record, the
// search blocks and both hash tables. It sits with the shared records
// because the lowest of them, the shared record, is allocated through it.
//
// An allocation for thread t is committed and zero-filled while the caller
// is pinned to the processors of t's memory node, so that the system places
// its pages there on first touch. Allocations are few and live long, so each
// carries its own length in a small header in front of it, which lets the
// release give the system back exactly what it mapped.
#pragma once

#include <cstddef>

// Zero-filled memory of at least bytes, placed on the memory node of thread.
// Never fails: when no memory can be had the process ends with the system's
// error code. The result is aligned to 64 bytes.
void* AllocateOnNode(size_t bytes, int thread);

// Releases memory from AllocateOnNode; null is ignored.
void FreeOnNode(void* memory);
