// Relaxed access to words that several threads touch without a lock.
//
// The records stay plain data (split blocks are copied whole), so the atomic
// view is taken at each access with std::atomic_ref rather than by declaring
// the fields atomic.
#pragma once

#include <atomic>

template <typename T>
inline T LoadRelaxed(T& word) {
  return std::atomic_ref<T>(word).load(std::memory_order_relaxed);
}

template <typename T>
inline void StoreRelaxed(T& word, T value) {
  std::atomic_ref<T>(word).store(value, std::memory_order_relaxed);
}

// Spin locks on 32-bit words: exchange 1 until the old value was 0, reading
// with plain loads between tries; release by storing 0.
inline void AcquireSpinLock(int& lock) {
  std::atomic_ref<int> word(lock);
  while (word.exchange(1, std::memory_order_acquire) != 0) {
    while (word.load(std::memory_order_relaxed) != 0) {
    }
  }
}

inline void ReleaseSpinLock(int& lock) {
  std::atomic_ref<int>(lock).store(0, std::memory_order_release);
}
