#include "search/hash_table.h"

#include <cstdio>

#include "common/atomic_word.h"
#include "common/node_memory.h"
#include "common/shared_state.h"
#include "output/output.h"
#include "search/search_hooks.h"
#include "search/search_settings.h"

HashBucket* hash_table = nullptr;
uint64_t hash_buckets = 65536;
int hash_bits = 16;
int bucket_mask = 65535;

namespace {

// What AllocateOnNode gave, for FreeOnNode; the tables may start later.
void* hash_table_memory = nullptr;
void* pawn_table_memory = nullptr;

// Fields of the data word.
constexpr uint64_t kValueMask = 0x1ffff;
// Keeps negative scores nonnegative inside the 17-bit field: -100 is stored as 65436.
constexpr int kValueBias = 65536;
constexpr int kDepthShift = 17;
constexpr uint64_t kDepthMask = 0x7fff;
constexpr int kMoveShift = 32;
constexpr uint64_t kMoveMask = 0x1fffff;
constexpr int kThreatShift = 58;
constexpr int kBoundShift = 59;
constexpr int kAgeShift = 61;
constexpr uint64_t kScoreBits = kValueMask | uint64_t{3} << kBoundShift;

uint64_t WithMove(uint64_t data, Move move) {
  return (data & ~(kMoveMask << kMoveShift)) | (static_cast<uint64_t>(move) & kMoveMask)
                                                   << kMoveShift;
}

struct EntryWords {
  uint64_t data;
  uint64_t check_word;
  uint64_t Key() const { return data ^ check_word; }
};

// The two loads are separate, so another thread's store may fall between them; compare Key() with
// the wanted key before using data.
EntryWords ReadEntry(HashEntry* entry) {
  return {LoadRelaxed(entry->data), LoadRelaxed(entry->check_word)};
}

void WriteEntry(HashEntry* entry, uint64_t data, uint64_t check_word) {
  StoreRelaxed(entry->data, data);
  StoreRelaxed(entry->check_word, check_word);
}

HashBucket* BucketOf(uint64_t key) {
  return &hash_table[static_cast<uint32_t>(key) & static_cast<uint32_t>(bucket_mask)];
}

// Uses the first key bit above the bucket index: with hash_bits 16, bits 0 to 15 pick the bucket
// and bit 16 picks entry 1 or 2.
HashEntry* AlwaysReplaceEntry(HashBucket* bucket, uint64_t key) {
  return &bucket->entries[1 + ((static_cast<uint32_t>(key) >> hash_bits) & 1)];
}

// Mates are stored as distances from the node and read back from the root.
int ValueToTable(int value, int ply) {
  // A mate score v found at ply 5 is stored as v + 4 and read at ply 3 as v + 2, two plies nearer
  // the root.
  if (value > kMateThreshold) return value + ply - 1;
  if (value < -kMateThreshold) return value + 1 - ply;
  return value;
}

// Undoes ValueToTable. Storing never moves a mate score towards zero from ply 1 on, so the stored
// value still passes the same threshold test.
int ValueFromTable(int value, int ply) {
  if (value > kMateThreshold) return value + 1 - ply;
  if (value < -kMateThreshold) return value + ply - 1;
  return value;
}

// The largest j in 0..30 with 2^j not above count.
int LargestPowerOfTwoBits(int64_t count) {
  // A count of 0 or 1 gives 0 bits; 20833 gives 14, since 16384 fits and 32768 does not.
  int bits = 0;
  while (bits < 30 && (int64_t{1} << (bits + 1)) <= count) bits++;
  return bits;
}

void* AlignTo16(void* memory) {
  auto address = (reinterpret_cast<uintptr_t>(memory) + 15) & ~uintptr_t{15};
  return reinterpret_cast<void*>(address);
}

void AllocateTranspositionTable() {
  // Frees the pointer as it was allocated, not hash_table, which may have been moved up to a
  // 16-byte boundary.
  FreeOnNode(hash_table_memory);
  hash_buckets = uint64_t{1} << hash_bits;
  // The 15 spare bytes leave room for that move without losing the end of the last bucket.
  hash_table_memory = AllocateOnNode(sizeof(HashBucket) * hash_buckets + 15, 0);
  hash_table = static_cast<HashBucket*>(AlignTo16(hash_table_memory));
  bucket_mask = static_cast<int>(hash_buckets - 1);
}

void AllocatePawnTable() {
  FreeOnNode(pawn_table_memory);
  pawn_hash_size = uint64_t{1} << pawn_hash_bits;
  pawn_table_memory = AllocateOnNode(sizeof(PawnHashEntry) * pawn_hash_size + 15, 0);
  pawn_hash_entries = static_cast<PawnHashEntry*>(AlignTo16(pawn_table_memory));
  pawn_hash_index_mask = pawn_hash_size - 1;
}

// The one-entry pawn cache of block 0 must not outlive the table it copies.
void ForgetCurrentPawnEntry() {
  // Both tests matter at start-up, when the tables may be cleared before block 0 exists.
  if (shared != nullptr && shared->block_table[0] != nullptr) {
    shared->block_table[0]->current_pawn_entry.pawn_key = 0;
  }
}

// One probed entry: sets the table move and threat, remembers the null-move
// hint, and answers a cutoff or exact value when the draft suffices.
struct ProbeState {
  int remembered = kProbeNothing;
  bool key_hit = false;
  bool draft_hit = false;
};

int ProbeEntry(SearchBlock* block, const EntryWords& entry, int ply, int depth, int reduction,
               int* alpha, int beta, int* threat, ProbeState* state) {
  uint64_t data = entry.data;
  state->key_hit = true;
  // The depth-preferred entry is probed first, so its move wins; the second entry's move counts
  // only if none is set yet.
  if (block->table_move[ply] == 0) block->table_move[ply] = StoredMove(data);
  *threat = StoredThreat(data);
  int bound = StoredBound(data);
  int stored_depth = StoredDepth(data);
  int value = StoredValue(data);
  // A null-move search would run at about depth - reduction. If a result at least that deep
  // already stayed below beta, the null move is unlikely to reach it, so the hint is kept even
  // when the draft is too small for a cutoff.
  if ((bound == kBoundUpper || bound == kBoundExact) && depth - reduction <= stored_depth &&
      value < beta) {
    state->remembered = kProbeSkipNull;
  }
  if (stored_depth < depth) return kProbeNothing;
  state->draft_hit = true;
  value = ValueFromTable(value, ply);
  // A bound cuts only on its own side of the window; otherwise the answer is nothing and the
  // caller goes on to the other entry.
  if (bound == kBoundLower && value >= beta) return kProbeLowerCut;
  if (bound == kBoundUpper && value <= *alpha) return kProbeUpperCut;
  if (bound == kBoundExact) {
    *alpha = value;
    return stored_depth == kTablebaseDraft ? kProbeTablebase : kProbeExact;
  }
  return kProbeNothing;
}

// Works on the combined state of both entries, so a probe that matches twice still counts as one
// hit.
void CountProbe(SearchBlock* block, const ProbeState& state, int result) {
  if (state.key_hit) block->tt_key_hits++;
  if (state.draft_hit) block->tt_draft_hits++;
  if (result == kProbeLowerCut) block->tt_lower_cuts++;
  if (result == kProbeUpperCut) block->tt_upper_cuts++;
  if (result == kProbeExact || result == kProbeTablebase) block->tt_exact_hits++;
}

void PrintTableMemory() {
  PrintMasked(kDisplayGeneral, "hash table memory = %s bytes.\n",
              FormatByteCount(hash_buckets * sizeof(HashBucket), 1));
}

void PrintPawnTableMemory() {
  PrintMasked(kDisplayGeneral, "pawn hash table memory = %s bytes.\n",
              FormatByteCount(pawn_hash_size * sizeof(PawnHashEntry), 1));
}

}  // namespace

int StoredValue(uint64_t data) {
  return static_cast<int>(data & kValueMask) - kValueBias;
}
int StoredDepth(uint64_t data) {
  return static_cast<int>((data >> kDepthShift) & kDepthMask);
}
Move StoredMove(uint64_t data) {
  return static_cast<Move>((data >> kMoveShift) & kMoveMask);
}
int StoredThreat(uint64_t data) {
  return static_cast<int>((data >> kThreatShift) & 1);
}
int StoredBound(uint64_t data) {
  return static_cast<int>((data >> kBoundShift) & 3);
}
int StoredAge(uint64_t data) {
  return static_cast<int>(data >> kAgeShift);
}

uint64_t PackHashData(int value, int depth, Move move, int threat, int bound, int age) {
  return (static_cast<uint64_t>(value + kValueBias) & kValueMask) |
         (static_cast<uint64_t>(depth) & kDepthMask) << kDepthShift |
         (static_cast<uint64_t>(move) & kMoveMask) << kMoveShift |
         static_cast<uint64_t>(threat & 1) << kThreatShift |
         static_cast<uint64_t>(bound & 3) << kBoundShift |
         static_cast<uint64_t>(age & 7) << kAgeShift;
}

int ProbeHashTable(SearchBlock* block, int ply, int depth, int wtm, int* alpha, int beta,
                   int* threat) {
  block->table_move[ply] = 0;
  block->tt_probes++;
  const Position& position = block->position;
  int units = wtm ? position.white_pieces : position.black_pieces;
  // Depth is in sixtieths of a ply, so the larger reduction needs more than six plies and more
  // than 9 units for the side to move.
  int reduction = (depth > 360 && units > 9) ? null_reduction_max : null_reduction_min;
  uint64_t key = TableKey(position.hash_key, wtm);
  HashBucket* bucket = BucketOf(key);
  ProbeState state;
  int result = kProbeNothing;
  // Two of the three entries are enough: a key's result can lie only in entry 0 or in the one its
  // own bit selects.
  HashEntry* probed[2] = {&bucket->entries[0], AlwaysReplaceEntry(bucket, key)};
  for (HashEntry* entry : probed) {
    EntryWords words = ReadEntry(entry);
    if (words.Key() != key) continue;
    result = ProbeEntry(block, words, ply, depth, reduction, alpha, beta, threat, &state);
    if (result != kProbeNothing) break;
  }
  // The hint is the weakest answer, given only when neither entry produced a cutoff or an exact
  // value.
  if (result == kProbeNothing) result = state.remembered;
  CountProbe(block, state, result);
  return result;
}

void StoreHashEntry(SearchBlock* block, int ply, int depth, int wtm, int bound, int value,
                    int threat) {
  // A negative draft would read back as a huge one and cut off everywhere.
  if (depth < 0) depth = 0;
  Move move = 0;
  // An upper bound keeps move 0, because no move proved better than the others. An exact result
  // takes its move from the best line, but only if that line reaches this ply.
  if (bound == kBoundExact) {
    if (block->best_line[ply].pathl >= ply) move = block->best_line[ply].line_moves[ply];
  } else if (bound == kBoundLower) {
    move = block->ply_move[ply];
  }
  int age = LoadRelaxed(shared->hash_age);
  uint64_t data = PackHashData(ValueToTable(value, ply), depth, move, threat, bound, age);
  uint64_t key = TableKey(block->position.hash_key, wtm);
  uint64_t check_word = key ^ data;
  HashBucket* bucket = BucketOf(key);
  HashEntry* preferred = &bucket->entries[0];
  EntryWords old = ReadEntry(preferred);
  int old_age = StoredAge(old.data);
  // Entry 0 gives way to an equal or deeper result, or when it has a nonzero age other than the
  // current one. A depth 60 result replaces depth 600 from another age, but within the same age it
  // goes to entry 1 or 2.
  if ((old_age != 0 && old_age != age) || depth >= StoredDepth(old.data)) {
    if (check_word != old.check_word) {
      // The displaced entry moves to the slot chosen by its own key, not the new one, because a
      // later probe for it looks only there. Equal check words skip the move, so storing the same
      // result twice does not push out a useful neighbour.
      WriteEntry(AlwaysReplaceEntry(bucket, old.Key()), old.data, old.check_word);
    }
    WriteEntry(preferred, data, check_word);
  } else {
    WriteEntry(AlwaysReplaceEntry(bucket, key), data, check_word);
  }
}

void InstallPVMoveInHash(SearchBlock* block, int ply, int wtm) {
  Move move = block->best_line[ply].line_moves[ply];
  uint64_t key = TableKey(block->position.hash_key, wtm);
  HashBucket* bucket = BucketOf(key);
  HashEntry* preferred = &bucket->entries[0];
  EntryWords words = ReadEntry(preferred);
  // On a match only the move changes, and score, depth and bound stay usable. The check word must
  // be rebuilt, or the entry would no longer match its key.
  if (words.Key() == key && StoredAge(words.data) != 0) {
    uint64_t data = WithMove(words.data, move);
    WriteEntry(preferred, data, key ^ data);
    return;
  }
  HashEntry* other = AlwaysReplaceEntry(bucket, key);
  words = ReadEntry(other);
  // With no match, a depth 0 entry without a bound is written: it can supply a move but never a
  // cutoff.
  uint64_t data = words.Key() == key
                      ? WithMove(words.data, move)
                      : PackHashData(0, 0, move, 0, kBoundNone, LoadRelaxed(shared->hash_age));
  WriteEntry(other, data, key ^ data);
}

// The key must already be in TableKey form, as it goes unchanged into both the bucket index and
// the check word.
void PlaceDepthPreferredEntry(uint64_t key, uint64_t data) {
  WriteEntry(&BucketOf(key)->entries[0], data, key ^ data);
}

void InvalidateHashScores(int also_pawns) {
  constexpr uint64_t kPrefetchDistance = 16;
  for (uint64_t i = 0; hash_table != nullptr && i < hash_buckets; i++) {
    if (i + kPrefetchDistance < hash_buckets) {
      __builtin_prefetch(&hash_table[i + kPrefetchDistance], 1);
    }
    for (HashEntry& entry : hash_table[i].entries) {
      EntryWords words = ReadEntry(&entry);
      // The value field becomes the bias, which reads back as score 0, and the bound becomes
      // kBoundNone. Recomputing the check word from the old key keeps the move findable.
      uint64_t data = (words.data & ~kScoreBits) | uint64_t{kValueBias};
      WriteEntry(&entry, data, words.Key() ^ data);
    }
  }
  if (also_pawns) ClearPawnHashTable();
  ForgetCurrentPawnEntry();
}

uint64_t CountEntriesOfAge(int age) {
  uint64_t count = 0;
  for (uint64_t i = 0; hash_table != nullptr && i < hash_buckets; i++) {
    for (HashEntry& entry : hash_table[i].entries) {
      if (StoredAge(ReadEntry(&entry).data) == age) count++;
    }
  }
  return count;
}

void EmptyHashTables() {
  StoreRelaxed(shared->hash_age, 0);
  if (hash_table != nullptr) {
    for (uint64_t i = 0; i < hash_buckets; i++) {
      // Emptied entries have depth 0, so the first store to reach the bucket takes entry 0.
      for (HashEntry& entry : hash_table[i].entries) WriteEntry(&entry, kEmptiedEntryData, 0);
    }
  }
  ClearPawnHashTable();
  ForgetCurrentPawnEntry();
}

void AllocateHashTables() {
  AllocateTranspositionTable();
  AllocatePawnTable();
  // Must follow both allocations, since it writes through the new pointers and sizes.
  EmptyHashTables();
}

int ResizeHashTable(int64_t bytes) {
  if (bytes < kMinHashBytes) {
    std::printf("ERROR.  Minimum hash table size is 48K bytes.\n");
    std::fflush(stdout);
    PrintTableMemory();
    return 0;
  }
  hash_bits = LargestPowerOfTwoBits(bytes / static_cast<int64_t>(sizeof(HashBucket)));
  AllocateTranspositionTable();
  InvalidateHashScores(1);
  search_hooks.preload_learned_positions();
  PrintTableMemory();
  return 1;
}

int ResizePawnHashTable(int64_t bytes) {
  if (bytes < kMinPawnHashBytes) {
    std::printf("ERROR.  Minimum pawn hash table size is 16K bytes.\n");
    std::fflush(stdout);
    PrintPawnTableMemory();
    return 0;
  }
  // The minimum of 16384 bytes holds 682 entries of 24 bytes, which rounds down to 512.
  pawn_hash_bits = LargestPowerOfTwoBits(bytes / static_cast<int64_t>(sizeof(PawnHashEntry)));
  AllocatePawnTable();
  ClearPawnHashTable();
  PrintPawnTableMemory();
  return 1;
}
