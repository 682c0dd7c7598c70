// Memory for the large records, placed on a NUMA node.
#pragma once

#include <cstddef>

// Zero-filled memory for `bytes` on memory node `node`; the process ends with
// the system's error code when none can be had.
void* AllocateOnNode(size_t bytes, int node);
