// Several threads probing and storing both tables at once. Run under the
// thread sanitizer, it shows that every shared word is accessed atomically;
// in any build it shows that a torn transposition entry is never believed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "common/shared_state.h"
#include "search/hash_table.h"
#include "search/parallel/thread_blocks.h"
#include "search/parallel/worker_thread.h"

namespace {

constexpr int kStressThreads = 6;
constexpr int kOperationsPerThread = 300000;
// Few keys crowded into few buckets, so that writers meet often.
constexpr int kKeyCount = 64;

std::atomic<int> threads_done{0};
std::atomic<int> inconsistent_answers{0};
std::atomic<int> exact_answers{0};
SearchBlock* stress_blocks[kStressThreads + 1];

uint64_t Mix(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  return x ^ (x >> 33);
}

// Keys share their low bits in groups of eight: eight keys per bucket.
uint64_t StressKey(int index) {
  return (Mix(index + 1) & ~uint64_t{0x1ffff}) | static_cast<uint64_t>(index % 8) << 4;
}

// Every key has one value and one move, so any answer can be checked.
int ValueOfKey(uint64_t key) {
  return static_cast<int>(Mix(key) % 2001) - 1000;
}
Move MoveOfKey(uint64_t key) {
  return static_cast<Move>(Mix(key ^ 1) & 0xfffff) | 1;
}

void CheckedTranspositionWork(SearchBlock* block, uint64_t random) {
  uint64_t key = StressKey(static_cast<int>(random % kKeyCount));
  int ply = 1 + static_cast<int>((random >> 8) % 60);
  int depth = static_cast<int>((random >> 16) % 600);
  block->position.hash_key = key;
  if ((random >> 30) & 1) {
    block->best_line[ply].line_moves[ply] = MoveOfKey(key);
    block->best_line[ply].pathl = static_cast<uint8_t>(ply);
    StoreHashEntry(block, ply, depth, 1, kBoundExact, ValueOfKey(key), 0);
    return;
  }
  int alpha = -32769;
  int threat = 0;
  int result = ProbeHashTable(block, ply, depth, 1, &alpha, 32769, &threat);
  if (result == kProbeExact) {
    exact_answers.fetch_add(1, std::memory_order_relaxed);
    if (alpha != ValueOfKey(key)) inconsistent_answers.fetch_add(1, std::memory_order_relaxed);
  }
  Move move = block->table_move[ply];
  if (move != 0 && move != MoveOfKey(key)) {
    inconsistent_answers.fetch_add(1, std::memory_order_relaxed);
  }
}

void PawnTableWork(SearchBlock* block, uint64_t random) {
  uint64_t pawn_key = StressKey(static_cast<int>(random % kKeyCount)) | 1;
  PawnHashEntry* slot = PawnHashSlot(pawn_key);
  if ((random >> 31) & 1) {
    PawnHashEntry entry{};
    entry.pawn_key = pawn_key;
    entry.structure_score = static_cast<int16_t>(ValueOfKey(pawn_key));
    entry.open_file_mask = static_cast<uint8_t>(pawn_key >> 8);
    StorePawnHashEntry(slot, &entry);
  } else {
    LoadPawnHashEntry(slot, &block->current_pawn_entry);
  }
}

void StressBody(int thread) {
  SearchBlock* block = stress_blocks[thread];
  uint64_t state = Mix(thread * 7919);
  for (int i = 0; i < kOperationsPerThread; i++) {
    state = Mix(state + i);
    CheckedTranspositionWork(block, state);
    PawnTableWork(block, state >> 3);
  }
  threads_done.fetch_add(1, std::memory_order_release);
}

TEST(HashTableStress, ThreadsProbeAndStoreBothTables) {
  hash_bits = 10;
  pawn_hash_bits = 10;
  AllocateHashTables();
  shared->hash_age = 1;
  for (int t = 1; t <= kStressThreads; t++) stress_blocks[t] = AllocateSearchBlock(t);
  shared->threads_wanted = std::atomic_ref<int>(shared->threads_ready).load() + kStressThreads;
  for (int t = 1; t <= kStressThreads; t++) LaunchWorkerThread(StressBody, t);

  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
  while (threads_done.load(std::memory_order_acquire) < kStressThreads) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "stress threads did not finish";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(inconsistent_answers.load(), 0);
  EXPECT_GT(exact_answers.load(), 0) << "the threads never found each other's entries";
  for (int t = 1; t <= kStressThreads; t++) {
    EXPECT_EQ(shared->block_table[1 + 32 * t]->in_use, 0) << "thread " << t << " has blocks";
  }
}

}  // namespace
