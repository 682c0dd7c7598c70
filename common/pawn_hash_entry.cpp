/*
 * Defines the pawn table's pointer and mask, both initially zero.
 */
#include "common/pawn_hash_entry.h"

PawnHashEntry* pawn_hash_entries = nullptr;
uint64_t pawn_hash_index_mask = 0;
