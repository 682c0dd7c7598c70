// The spin locks: one holder at a time, and a waiter that cannot have the
// lock soon sleeps until the holder lets go instead of spinning on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

#include "common/atomic_word.h"

namespace {

double ThreadProcessorSeconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

TEST(SpinLockTest, OneHolderAtATimeAlsoWhenWaitersSleep) {
  int lock = 0;
  int counter = 0;
  constexpr int kThreads = 6;
  constexpr int kRounds = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; i++) {
        AcquireSpinLock(lock);
        const int seen = counter;
        // Now and then a long hold, so that the others go to sleep.
        if (i % 500 == t) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        counter = seen + 1;
        ReleaseSpinLock(lock);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(counter, kThreads * kRounds);
  EXPECT_EQ(lock, 0);
}

TEST(SpinLockTest, AWaiterSleepsWhileTheLockIsHeldLong) {
  int lock = 0;
  AcquireSpinLock(lock);
  std::atomic<bool> holding{true};
  double used = 0;
  std::thread waiter([&] {
    const double before = ThreadProcessorSeconds();
    AcquireSpinLock(lock);
    used = ThreadProcessorSeconds() - before;
    EXPECT_FALSE(holding.load()) << "the lock was had while held";
    ReleaseSpinLock(lock);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  holding = false;
  ReleaseSpinLock(lock);
  waiter.join();
  EXPECT_LT(used, 0.05) << "the waiter spun for " << used << " s of the 0.3 s";
  EXPECT_EQ(lock, 0);
}

// A waiter that comes while another sleeps leaves the sleeper's mark on the
// word: without it the release would wake no one, and the sleeper would
// lie on until its timeout although the lock is free.
TEST(SpinLockTest, ALaterWaiterKeepsTheMarkOfASleeper) {
  // The later waiter's chance to spoil the mark is short: a few rounds.
  for (int round = 0; round < 5; round++) {
    SCOPED_TRACE(round);
    int lock = 0;
    std::atomic_ref<int> word(lock);
    AcquireSpinLock(lock);
    std::atomic<int> holders{0};
    auto take = [&] {
      AcquireSpinLock(lock);
      holders++;
      ReleaseSpinLock(lock);
    };
    std::thread sleeper(take);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (word.load() != 2 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
    ASSERT_EQ(word.load(), 2) << "the first waiter never marked the word";
    std::thread later(take);
    bool mark_lost = false;
    const auto watch_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    while (std::chrono::steady_clock::now() < watch_end) mark_lost |= word.load() != 2;
    ReleaseSpinLock(lock);
    sleeper.join();
    later.join();
    EXPECT_FALSE(mark_lost) << "the later waiter took the sleeper's mark off the word";
    EXPECT_EQ(holders.load(), 2);
    EXPECT_EQ(lock, 0);
    if (mark_lost) break;
  }
}

}  // namespace
