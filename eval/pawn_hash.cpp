#include "eval/pawn_hash.h"

#include "common/atomic_word.h"

PawnHashEntry* pawn_hash_entries = nullptr;
uint64_t pawn_hash_index_mask = 0;
uint64_t pawn_hash_size = 32768;
int pawn_hash_bits = 15;

void ClearPawnHashTable() {
  if (pawn_hash_entries == nullptr) return;
  for (uint64_t i = 0; i < pawn_hash_size; i++) {
    auto* words = reinterpret_cast<uint64_t*>(&pawn_hash_entries[i]);
    for (int w = 0; w < 3; w++) StoreRelaxed(words[w], uint64_t{0});
  }
}
