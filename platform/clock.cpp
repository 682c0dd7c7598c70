#include <atomic>
#include <chrono>

#include "platform/platform.h"

namespace {
// Milliseconds of the test clock; negative while the system clock is used.
std::atomic<int64_t> fake_tick{-1};
}  // namespace

uint64_t TickMilliseconds() {
  const int64_t fake = fake_tick.load(std::memory_order_relaxed);
  if (fake >= 0) return static_cast<uint64_t>(fake);
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SetFakeTick(int64_t milliseconds) {
  fake_tick.store(milliseconds, std::memory_order_relaxed);
}
