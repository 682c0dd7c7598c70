// Relaxed access to words that several threads touch without a lock.
//
// The records stay plain data (split blocks are copied whole), so the atomic
// view is taken at each access with std::atomic_ref rather than by declaring
// the fields atomic.
#pragma once

#include <atomic>
#include <thread>

template <typename T>
inline T LoadRelaxed(T& word) {
  return std::atomic_ref<T>(word).load(std::memory_order_relaxed);
}

template <typename T>
inline void StoreRelaxed(T& word, T value) {
  std::atomic_ref<T>(word).store(value, std::memory_order_relaxed);
}

// One pass of a busy wait: a pause, and now and then the processor given
// up, so that on a machine with more threads than processors the thread
// being waited for gets to run.
inline void PauseWhileSpinning(int* spins) {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
  if (++*spins % 256 == 0) std::this_thread::yield();
}

// Spin locks on 32-bit words: exchange 1 until the old value was 0, reading
// with plain loads between tries; release by storing 0.
inline void AcquireSpinLock(int& lock) {
  std::atomic_ref<int> word(lock);
  int spins = 0;
  while (word.exchange(1, std::memory_order_acquire) != 0) {
    while (word.load(std::memory_order_relaxed) != 0) PauseWhileSpinning(&spins);
  }
}

inline void ReleaseSpinLock(int& lock) {
  std::atomic_ref<int>(lock).store(0, std::memory_order_release);
}
