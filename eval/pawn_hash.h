// The pawn hash table that the evaluation probes and fills.
//
// A power-of-two count of entries, slot = pawn_hash_key &
// pawn_hash_index_mask, shared by every search thread without a lock. It has
// no check word: a reader copying three words while another thread writes
// them may get words of two entries, which can only give a wrong pawn score.
// The copy helpers below are the one way to read or write its slots. It is
// allocated and sized with the transposition table (search/hash_table.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

#include "common/pawn_hash_entry.h"

extern PawnHashEntry* pawn_hash_entries;
extern uint64_t pawn_hash_index_mask;
// Entries, 2^pawn_hash_bits.
extern uint64_t pawn_hash_size;
extern int pawn_hash_bits;

// Sets every pawn hash entry to zero; pawn_key 0 never matches a position
// that probes the table.
void ClearPawnHashTable();

// The pawn hash slot of a pawn structure.
inline PawnHashEntry* PawnHashSlot(uint64_t pawn_key) {
  return &pawn_hash_entries[pawn_key & pawn_hash_index_mask];
}

// Copies a pawn hash slot into *entry as three relaxed 64-bit loads.
inline void LoadPawnHashEntry(const PawnHashEntry* slot, PawnHashEntry* entry) {
  auto* words = reinterpret_cast<uint64_t*>(const_cast<PawnHashEntry*>(slot));
  uint64_t copy[3];
  for (int i = 0; i < 3; i++) {
    copy[i] = std::atomic_ref<uint64_t>(words[i]).load(std::memory_order_relaxed);
  }
  std::memcpy(entry, copy, sizeof(copy));
}

// Writes *entry into a pawn hash slot as three relaxed 64-bit stores.
inline void StorePawnHashEntry(PawnHashEntry* slot, const PawnHashEntry* entry) {
  auto* words = reinterpret_cast<uint64_t*>(slot);
  uint64_t copy[3];
  std::memcpy(copy, entry, sizeof(copy));
  for (int i = 0; i < 3; i++) {
    std::atomic_ref<uint64_t>(words[i]).store(copy[i], std::memory_order_relaxed);
  }
}
