#include "common/node_memory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/numa.h"
#include "platform/platform.h"
#include "platform/threads.h"

namespace {

// In front of every allocation; its size keeps the caller's memory aligned
// to 64 bytes.
struct AllocationHeader {
  uint64_t mapped_bytes;
  uint64_t magic;
  uint64_t unused[6];
};

static_assert(sizeof(AllocationHeader) == 64, "the header keeps 64-byte alignment");

constexpr uint64_t kAllocationMagic = 0x4f6c76616e654d4dULL;

void* MapWithHeader(size_t bytes, bool touch) {
  size_t mapped = bytes + sizeof(AllocationHeader);
  auto* header = static_cast<AllocationHeader*>(AllocatePages(mapped));
  // Fresh pages are already zero; writing them places them on the node of
  // the processor that writes.
  if (touch) std::memset(header, 0, mapped);
  header->mapped_bytes = mapped;
  header->magic = kAllocationMagic;
  return header + 1;
}

}  // namespace

void* AllocateOnNode(size_t bytes, int thread) {
  DetectNumaNodes();
  if (!numa_on) return MapWithHeader(bytes, false);
  CpuAffinity saved;
  bool have_saved = GetThreadAffinity(&saved);
  bool pinned = PinCallingThread(node_cpu_masks[NodeOfThread(thread)]);
  void* memory = MapWithHeader(bytes, pinned);
  if (pinned && have_saved) SetThreadAffinity(saved);
  return memory;
}

void FreeOnNode(void* memory) {
  if (memory == nullptr) return;
  auto* header = static_cast<AllocationHeader*>(memory) - 1;
  if (header->magic != kAllocationMagic) {
    std::fprintf(stderr, "FreeOnNode: memory not from AllocateOnNode\n");
    std::abort();
  }
  header->magic = 0;
  ReleasePages(header, header->mapped_bytes);
}
