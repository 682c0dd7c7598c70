/*
 * Maps and unmaps anonymous memory and asks sysconf for the machine's size.
 */
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

void* AllocatePages(size_t bytes) {
  // mmap refuses a length of zero; ReleasePages makes the same substitution so the sizes match.
  if (bytes == 0) bytes = 1;
  void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) {
    // Saved at once, because fprintf may change errno before exit uses it.
    int code = errno;
    std::fprintf(stderr, "unable to allocate %zu bytes: %s\n", bytes, std::strerror(code));
    std::exit(code ? code : 1);
  }
  return pages;
}

void ReleasePages(void* pages, size_t bytes) {
  if (pages) munmap(pages, bytes ? bytes : 1);
}

uint64_t PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_size);
}
