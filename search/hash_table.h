// The transposition table and the sizing of both hash tables.
//
// One array of 48-byte buckets, three 16-byte entries each: entry 0 keeps the
// deepest result (replaced when deeper or older), entries 1 and 2 always take
// what entry 0 refused, the key's bit hash_bits choosing which. An entry is a
// packed data word and a check word equal to key XOR data: threads probe and
// store without a lock, and an entry whose two words come from different
// writes simply fails the key test. Every word of both tables is read and
// written as a relaxed atomic, so such a tear is a miss and never a data
// race. A mate score is stored as its distance from the node, so it reads
// back right from any path that reaches the node.
//
// The pawn hash table (eval/pawn_hash.h) is allocated and sized here too,
// both tables on the memory node of thread 0.
#pragma once

#include <cstdint>

#include "common/pawn_hash_entry.h"
#include "common/score.h"
#include "common/search_block.h"
#include "eval/pawn_hash.h"

struct HashEntry {
  uint64_t data;
  uint64_t check_word;
};

struct HashBucket {
  HashEntry entries[3];
};

static_assert(sizeof(HashBucket) == 48, "a bucket is three 16-byte entries");

// Bounds of a stored value.
inline constexpr int kBoundNone = 0;
inline constexpr int kBoundLower = 1;
inline constexpr int kBoundUpper = 2;
inline constexpr int kBoundExact = 3;

// Answers of ProbeHashTable.
inline constexpr int kProbeNothing = 0;
inline constexpr int kProbeLowerCut = 1;
inline constexpr int kProbeUpperCut = 2;
inline constexpr int kProbeExact = 3;
inline constexpr int kProbeSkipNull = 4;
inline constexpr int kProbeTablebase = 5;

// Stored depth of an exact tablebase result.
inline constexpr int kTablebaseDraft = 32000;

// Data word of an emptied entry: age 7, everything else 0.
inline constexpr uint64_t kEmptiedEntryData = uint64_t{7} << 61;

// The smallest sizes the "hash" and "hashp" commands accept.
inline constexpr int64_t kMinHashBytes = 49152;
inline constexpr int64_t kMinPawnHashBytes = 16384;

extern HashBucket* hash_table;
extern uint64_t hash_buckets;
extern int hash_bits;
extern int bucket_mask;

// The data word of an entry: value (biased), depth, move, threat flag,
// bound and age in their fields; position learning writes the same words.
uint64_t PackHashData(int value, int depth, Move move, int threat, int bound, int age);
int StoredValue(uint64_t data);
int StoredDepth(uint64_t data);
Move StoredMove(uint64_t data);
int StoredThreat(uint64_t data);
int StoredBound(uint64_t data);
int StoredAge(uint64_t data);

// The key of a position in the table: hash_key with White to move, its
// complement with Black to move.
inline uint64_t TableKey(uint64_t hash_key, int wtm) {
  return wtm ? hash_key : ~hash_key;
}

// Asks the processor to fetch the bucket of a position's table key, so that
// the probe a little later finds it in the cache.
inline void PrefetchHashBucket(uint64_t table_key) {
  __builtin_prefetch(
      &hash_table[static_cast<uint32_t>(table_key) & static_cast<uint32_t>(bucket_mask)]);
}

// Probes for block's position at ply, searched to depth with wtm to move.
// Answers 0 nothing usable, 1 lower-bound cutoff, 2 upper-bound cutoff, 3
// exact (value in *alpha), 4 no cutoff and the null move would fail, 5 exact
// tablebase value (in *alpha). Sets table_move[ply], and *threat when a key
// matches.
int ProbeHashTable(SearchBlock* block, int ply, int depth, int wtm, int* alpha, int beta,
                   int* threat);

// Stores a search result for block's position at ply (bound 1 lower, 2
// upper, 3 exact). A negative depth is stored as 0.
void StoreHashEntry(SearchBlock* block, int ply, int depth, int wtm, int bound, int value,
                    int threat);

// Makes best_line[ply].line_moves[ply] the table move of block's position.
void InstallPVMoveInHash(SearchBlock* block, int ply, int wtm);

// Writes a ready-made data word (a learned position) into the
// depth-preferred entry of key's bucket, whatever that entry held.
void PlaceDepthPreferredEntry(uint64_t key, uint64_t data);

// Keeps moves, depths and ages but drops every stored score and bound; with
// also_pawns the pawn table is cleared too.
void InvalidateHashScores(int also_pawns);

// Entries written by the search of age (how full the table is).
uint64_t CountEntriesOfAge(int age);

// Empties both tables and sets hash_age to 0.
void EmptyHashTables();

// Start-up: both tables at their default sizes, emptied.
void AllocateHashTables();

// The "hash" sizing: bytes below 48K print the error and change nothing;
// otherwise the largest power-of-two bucket count that fits replaces the
// table (scores invalidated, pawn table cleared, learned positions loaded).
// Both ways end with the table memory line. Answers 1 when resized.
int ResizeHashTable(int64_t bytes);

// The "hashp" sizing: the same with 24-byte entries and a 16K minimum.
int ResizePawnHashTable(int64_t bytes);
