// Relaxed access to words that several threads touch without a lock.
//
// The records stay plain data (split blocks are copied whole), so the atomic
// view is taken at each access with std::atomic_ref rather than by declaring
// the fields atomic.
#pragma once

#include <atomic>
#include <thread>

#include "platform/threads.h"

template <typename T>
inline T LoadRelaxed(T& word) {
  return std::atomic_ref<T>(word).load(std::memory_order_relaxed);
}

template <typename T>
inline void StoreRelaxed(T& word, T value) {
  std::atomic_ref<T>(word).store(value, std::memory_order_relaxed);
}

inline void PauseProcessor() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// One pass of a busy wait: a pause, and now and then the processor given
// up, so that on a machine with more threads than processors the thread
// being waited for gets to run.
inline void PauseWhileSpinning(int* spins) {
  PauseProcessor();
  if (++*spins % 256 == 0) std::this_thread::yield();
}

// Pauses a lock waiter spins before it sleeps (some tens of microseconds):
// a lock held longer than that belongs to a thread that lost its processor.
inline constexpr int kLockSpins = 1024;
// A sleeping waiter looks again after this long even without a wake.
inline constexpr int kLockSleepMicroseconds = 2000;

// Spin locks on 32-bit words: 0 free, 1 held, 2 held with a waiter that
// may be asleep. A waiter takes only a free word with 1, so that a mark of
// 2 stays on, spinning on plain loads between tries; after a bounded spin
// it marks the word 2 and sleeps, and the release of a word marked 2 wakes
// one sleeper.

// Takes lock only if it is free now; a word held is left as it is.
inline bool TryAcquireSpinLock(int& lock) {
  std::atomic_ref<int> word(lock);
  int free_word = 0;
  return word.load(std::memory_order_relaxed) == 0 &&
         word.compare_exchange_strong(free_word, 1, std::memory_order_acquire,
                                      std::memory_order_relaxed);
}

inline void AcquireSpinLock(int& lock) {
  std::atomic_ref<int> word(lock);
  int free_word = 0;
  if (word.compare_exchange_strong(free_word, 1, std::memory_order_acquire,
                                   std::memory_order_relaxed)) {
    return;
  }
  for (int spins = 0; spins < kLockSpins; spins++) {
    PauseProcessor();
    if (TryAcquireSpinLock(lock)) return;
  }
  while (word.exchange(2, std::memory_order_acquire) != 0) {
    WaitWhileWordIs(&lock, 2, kLockSleepMicroseconds);
  }
}

inline void ReleaseSpinLock(int& lock) {
  if (std::atomic_ref<int>(lock).exchange(0, std::memory_order_release) == 2) {
    WakeWordWaiters(&lock, 1);
  }
}
