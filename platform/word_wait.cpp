#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>

#include "platform/threads.h"

void WaitWhileWordIs(int* word, int expected, int timeout_microseconds) {
  timespec limit{timeout_microseconds / 1000000, (timeout_microseconds % 1000000) * 1000L};
  syscall(SYS_futex, word, FUTEX_WAIT_PRIVATE, expected,
          timeout_microseconds > 0 ? &limit : nullptr, nullptr, 0);
}

void WakeWordWaiters(int* word, int count) {
  syscall(SYS_futex, word, FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}
