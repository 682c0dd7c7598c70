#include "search/parallel/node_memory.h"

#include "platform/platform.h"

// Node placement comes with the thread layer; until then every node is the
// machine's one pool.
void* AllocateOnNode(size_t bytes, int node) {
  (void)node;
  return AllocatePages(bytes);
}
