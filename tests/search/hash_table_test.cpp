#include "search/hash_table.h"

#include <gtest/gtest.h>

#include <string>

#include "common/shared_state.h"
#include "output/output.h"
#include "search/search_settings.h"

namespace {

// Keys sharing one bucket (low 16 bits 0x1234 with the default 16 bits):
// bit 16 picks always-replace entry 1 (clear) or 2 (set).
constexpr uint64_t kKeyA = 0xaaaa000000001234;
constexpr uint64_t kKeyB = 0xbbbb000000001234;
constexpr uint64_t kKeyC = 0xcccc000000011234;
// This is the index the three keys share under the 16-bit mask that SetUp establishes; a different
// hash_bits would make Slot look at the wrong bucket.
constexpr uint64_t kBucketOfKeys = 0x1234;

// Two different moves let a test tell which of two stores supplied the answer.
constexpr Move kMove1 = PackMove(E2, E4, kPawn);
constexpr Move kMove2 = PackMove(G1, F3, kKnight);

// Alpha is both input and output of a probe, so it is recorded along with the result. A threat
// still at -1 means the probe never wrote it.
struct ProbeAnswer {
  int result;
  int alpha;
  int threat;
  Move move;
};

// The block pointer is borrowed from shared state and not owned here. Fields a test changes in it
// outlast that test unless SetUp or the test itself sets them again.
class HashTableTest : public testing::Test {
 protected:
  void SetUp() override {
    // The sizes must be set before allocation. They give 65536 buckets and 32768 pawn entries,
    // which the bucket constant and the masks written out in the tests rely on.
    hash_bits = 16;
    pawn_hash_bits = 15;
    AllocateHashTables();
    // The age must not be 0, because an entry with age 0 counts as current in later searches too
    // and would change which entry is replaced.
    shared->hash_age = 1;
    block = shared->block_table[0];
    // With no piece units on either side, the null-move hint starts out with the smaller
    // reduction.
    block->position.white_pieces = 0;
    block->position.black_pieces = 0;
  }

  // Puts the move both in ply_move and in the best line, so a caller need not care which of them a
  // given bound takes its move from. Only the block fields set here and the shared age feed the
  // store, and the helper overwrites them on each call.
  void Store(uint64_t key, int ply, int depth, int bound, int value, Move move = kMove1,
             int threat = 0, int wtm = 1) {
    // The table complements the key when Black is to move. Complementing it here first cancels
    // that out, so the entry lands under the key the caller named for either side.
    block->position.hash_key = wtm ? key : ~key;
    block->ply_move[ply] = move;
    block->best_line[ply].line_moves[ply] = move;
    // The line has to reach this ply, or an exact store would drop its move.
    block->best_line[ply].pathl = static_cast<uint8_t>(ply);
    StoreHashEntry(block, ply, depth, wtm, bound, value, threat);
  }

  // Fills the outputs with marker values before probing. The 12345 in table_move shows up if the
  // probe fails to overwrite it, so an expected move of 0 proves that the probe cleared it.
  ProbeAnswer Probe(uint64_t key, int ply, int depth, int alpha, int beta, int wtm = 1) {
    block->position.hash_key = wtm ? key : ~key;
    block->table_move[ply] = 12345;
    ProbeAnswer answer{0, alpha, -1, 0};
    answer.result = ProbeHashTable(block, ply, depth, wtm, &answer.alpha, beta, &answer.threat);
    answer.move = block->table_move[ply];
    return answer;
  }

  // Returns a reference into the live table, so tests can also forge or tear an entry. Index 0 is
  // the depth-preferred entry; 1 and 2 are the always-replace ones.
  HashEntry& Slot(int index) { return hash_table[kBucketOfKeys].entries[index]; }
  // The check word holds key ^ data, so a second XOR with the data gives the key back. If the two
  // words come from different stores, the result is some other key.
  static uint64_t KeyOf(const HashEntry& entry) { return entry.data ^ entry.check_word; }
  // The value field takes the low 17 bits, so the depth begins at bit 17 and is 15 bits wide: a
  // depth of 300 is held as 300 * 131072.
  static int DepthOf(const HashEntry& entry) { return (entry.data >> 17) & 0x7fff; }

  SearchBlock* block = nullptr;
};

// Alpha is expected to change only for exact results; in the other cases expected_alpha repeats
// the alpha passed in.
struct BoundCase {
  const char* name;
  int bound;
  int stored_depth;
  int value;
  int alpha;
  int beta;
  int expected_result;
  int expected_alpha;
  Move expected_move;
};

TEST_F(HashTableTest, EveryBoundRoundTrips) {
  // A lower bound of 50 cuts at beta 40 but proves nothing at beta 60. An upper bound of -20 cuts
  // at alpha -10; at alpha -30 it only shows that the score is below beta 100, so a null move
  // would not fail high. At 150 against beta 100 it does not show even that.
  const BoundCase cases[] = {
      {"lower at beta cuts", kBoundLower, 300, 50, 0, 40, kProbeLowerCut, 0, kMove1},
      {"lower below beta does not", kBoundLower, 300, 50, 0, 60, kProbeNothing, 0, kMove1},
      {"upper at alpha cuts", kBoundUpper, 300, -20, -10, 100, kProbeUpperCut, -10, 0},
      {"upper above alpha skips null", kBoundUpper, 300, -20, -30, 100, kProbeSkipNull, -30, 0},
      {"upper at beta gives nothing", kBoundUpper, 300, 150, -30, 100, kProbeNothing, -30, 0},
      {"exact", kBoundExact, 300, 17, -100, 100, kProbeExact, 17, kMove1},
      {"exact tablebase", kBoundExact, kTablebaseDraft, -5, -100, 100, kProbeTablebase, -5, kMove1},
  };
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting empty keeps one case's entry from answering for the next, since they all use the
    // same key.
    EmptyHashTables();
    shared->hash_age = 1;
    Store(kKeyA, 3, c.stored_depth, c.bound, c.value, kMove1, 1);
    ProbeAnswer answer = Probe(kKeyA, 3, 300, c.alpha, c.beta);
    EXPECT_EQ(answer.result, c.expected_result);
    EXPECT_EQ(answer.alpha, c.expected_alpha);
    EXPECT_EQ(answer.move, c.expected_move);
    EXPECT_EQ(answer.threat, 1);
  }
}

TEST_F(HashTableTest, BlackToMoveUsesTheComplementKey) {
  block->position.hash_key = kKeyA;
  // Calls the table directly because the Store helper would cancel the complement under test. The
  // entry must land in bucket 0xedcb, the complement of 0x1234.
  StoreHashEntry(block, 2, 300, 0, kBoundExact, 33, 0);
  int alpha = -100;
  int threat = 0;
  EXPECT_EQ(ProbeHashTable(block, 2, 300, 1, &alpha, 100, &threat), kProbeNothing);
  EXPECT_EQ(ProbeHashTable(block, 2, 300, 0, &alpha, 100, &threat), kProbeExact);
  EXPECT_EQ(alpha, 33);
  EXPECT_EQ(KeyOf(hash_table[~kKeyA & 0xffff].entries[0]), ~kKeyA);
}

TEST_F(HashTableTest, ExactStoresTheLineMoveOnlyWhenTheLineReachesThePly) {
  block->position.hash_key = kKeyA;
  block->best_line[4].line_moves[4] = kMove2;
  // The line ends at ply 3, so whatever stands at index 4 is stale and must not be stored as the
  // move for ply 4.
  block->best_line[4].pathl = 3;
  StoreHashEntry(block, 4, 300, 1, kBoundExact, 10, 0);
  EXPECT_EQ(Probe(kKeyA, 4, 300, -100, 100).move, 0u);
}

TEST_F(HashTableTest, ShallowEntryGivesMoveAndThreatButNoCutoff) {
  // A value of 500 would cut at beta 100 if the depth were enough; 120 against 600 is the only
  // thing that stops it.
  Store(kKeyA, 3, 120, kBoundLower, 500, kMove2, 1);
  ProbeAnswer answer = Probe(kKeyA, 3, 600, 0, 100);
  EXPECT_EQ(answer.result, kProbeNothing);
  EXPECT_EQ(answer.move, kMove2);
  EXPECT_EQ(answer.threat, 1);
}

TEST_F(HashTableTest, NullMoveHintUsesTheReductionOfTheSideToMove) {
  // Upper bound searched to 200: a 300 probe reduced by 180 is within it.
  Store(kKeyA, 3, 200, kBoundUpper, -50);
  // The upper bound of -50 lies below beta, and 300 - 180 = 120 is within the stored 200. At 420
  // the same reduction leaves 240, which is too deep for the entry.
  EXPECT_EQ(Probe(kKeyA, 3, 300, -100, 100).result, kProbeSkipNull);
  // Above 360 with more than 9 piece units the larger reduction applies.
  EXPECT_EQ(Probe(kKeyA, 3, 420, -100, 100).result, kProbeNothing);
  block->position.white_pieces = 10;
  // These two probes bracket the larger reduction: 420 must come down to 200 or less and 460 must
  // stay above it, so it is at least 220 and below 260.
  EXPECT_EQ(Probe(kKeyA, 3, 420, -100, 100).result, kProbeSkipNull);
  EXPECT_EQ(Probe(kKeyA, 3, 460, -100, 100).result, kProbeNothing);
}

TEST_F(HashTableTest, MateScoresKeepTheirDistanceFromTheNode) {
  // Mate at ply 8 seen from ply 5 is mate three plies below the node.
  Store(kKeyA, 5, 300, kBoundExact, 32760);
  // Mate scores are stored relative to the node and rebuilt for the probing ply: 32760 at ply 5 is
  // kept as 32764, and ply 9 reads it as 32756. Negative mates mirror this, so -32760 from ply 5
  // reads as -32763 at ply 2.
  EXPECT_EQ(Probe(kKeyA, 9, 300, -32769, 32769).alpha, 32756);
  EXPECT_EQ(Probe(kKeyA, 5, 300, -32769, 32769).alpha, 32760);
  Store(kKeyB, 5, 300, kBoundExact, -32760);
  EXPECT_EQ(Probe(kKeyB, 9, 300, -32769, 32769).alpha, -32756);
  EXPECT_EQ(Probe(kKeyB, 2, 300, -32769, 32769).alpha, -32763);
  Store(kKeyC, 5, 300, kBoundExact, kMateThreshold);
  // A score exactly at the threshold is not treated as a mate and comes back unchanged at another
  // ply.
  EXPECT_EQ(Probe(kKeyC, 9, 300, -32769, 32769).alpha, kMateThreshold);
}

TEST_F(HashTableTest, NegativeDepthIsStoredAsZero) {
  // The depth field has no sign, so a negative depth has to be clamped before packing or it would
  // read back as a very deep search.
  Store(kKeyA, 3, -45, kBoundExact, 12);
  EXPECT_EQ(DepthOf(Slot(0)), 0);
  EXPECT_EQ(Probe(kKeyA, 3, 0, -100, 100).result, kProbeExact);
  EXPECT_EQ(Probe(kKeyA, 3, 60, -100, 10).result, kProbeNothing);
}

TEST_F(HashTableTest, DeeperResultTakesEntryZeroAndPushesTheOldOneAside) {
  Store(kKeyA, 3, 300, kBoundExact, 1);
  Store(kKeyB, 3, 200, kBoundExact, 2);  // shallower, same age
  EXPECT_EQ(KeyOf(Slot(0)), kKeyA);
  EXPECT_EQ(KeyOf(Slot(1)), kKeyB);
  Store(kKeyC, 3, 400, kBoundExact, 3);  // deeper
  EXPECT_EQ(KeyOf(Slot(0)), kKeyC);
  // Moving A into entry 1 overwrites B, which is why the later probe for B finds nothing.
  EXPECT_EQ(KeyOf(Slot(1)), kKeyA);  // A's own always-replace entry
  EXPECT_EQ(Probe(kKeyA, 3, 300, -100, 100).alpha, 1);
  EXPECT_EQ(Probe(kKeyB, 3, 200, -100, 100).result, kProbeNothing);
  // If the repeated store displaced entry 0 again, a copy of C would appear in entry 2, C's
  // always-replace entry. The next check shows that entry 2 still holds the emptied pattern.
  Store(kKeyC, 3, 400, kBoundExact, 3);  // the same words: nothing moves
  EXPECT_EQ(KeyOf(Slot(2)), KeyOf(HashEntry{kEmptiedEntryData, 0}));
}

TEST_F(HashTableTest, AnOlderSearchLosesEntryZeroButAnUnagedEntryDoesNot) {
  Store(kKeyA, 3, 600, kBoundExact, 1);
  shared->hash_age = 2;
  // Depth 60 displaces depth 600 here purely because the older entry belongs to age 1 while the
  // current age is 2.
  Store(kKeyB, 3, 60, kBoundExact, 2);
  EXPECT_EQ(KeyOf(Slot(0)), kKeyB);
  EXPECT_EQ(KeyOf(Slot(1)), kKeyA);
  // Age 0 (written outside a search) counts as current.
  EmptyHashTables();
  // EmptyHashTables has just reset the age to 0, so this entry is written unaged and the shallower
  // store of C cannot displace it.
  Store(kKeyA, 3, 300, kBoundExact, 1);
  shared->hash_age = 2;
  Store(kKeyC, 3, 60, kBoundExact, 3);
  EXPECT_EQ(KeyOf(Slot(0)), kKeyA);
  EXPECT_EQ(KeyOf(Slot(2)), kKeyC);
}

TEST_F(HashTableTest, EntryZeroMoveWinsOverTheAlwaysReplaceEntry) {
  Store(kKeyA, 3, 300, kBoundLower, 10, kMove1);
  Store(kKeyA, 3, 120, kBoundLower, 10, kMove2);
  EXPECT_EQ(KeyOf(Slot(1)), kKeyA);
  // Depth 600 is beyond both entries, so neither score can be used and only the choice of move is
  // tested.
  EXPECT_EQ(Probe(kKeyA, 3, 600, -100, 100).move, kMove1);
}

TEST_F(HashTableTest, LowerBoundBelowBetaFallsThroughToTheOtherEntry) {
  Store(kKeyA, 3, 300, kBoundLower, 50, kMove1);
  Store(kKeyA, 3, 120, kBoundExact, 30, kMove2);
  // Entry 0 says at least 50, which is no cutoff at beta 60, so the probe goes on to the exact 30
  // in entry 1. The score then comes from one entry and the move from the other.
  ProbeAnswer answer = Probe(kKeyA, 3, 120, -100, 60);
  EXPECT_EQ(answer.result, kProbeExact);
  EXPECT_EQ(answer.alpha, 30);
  EXPECT_EQ(answer.move, kMove1);
}

TEST_F(HashTableTest, EmptiedTableAnswersNothing) {
  Store(kKeyA, 3, 300, kBoundExact, 1);
  PawnHashEntry pawn{};
  pawn.pawn_key = 0x7654321;
  StorePawnHashEntry(PawnHashSlot(pawn.pawn_key), &pawn);
  EmptyHashTables();
  const uint64_t keys[] = {kKeyA, kKeyB, kKeyC, 0, ~uint64_t{0}, kEmptiedEntryData};
  for (uint64_t key : keys) {
    for (int wtm = 0; wtm <= 1; wtm++) {
      ProbeAnswer answer = Probe(key, 1, 0, -32769, 32769, wtm);
      EXPECT_EQ(answer.result, kProbeNothing);
      EXPECT_EQ(answer.move, 0u);
      // An emptied entry has a check word of 0, so its key works out as kEmptiedEntryData itself.
      // That one key does match and may write the threat flag, but it must still give no score and
      // no move.
      if (key != kEmptiedEntryData) {
        EXPECT_EQ(answer.threat, -1) << "no key matched";
      }
    }
  }
  EXPECT_EQ(shared->hash_age, 0) << "EmptyHashTables resets the age";
  PawnHashEntry copy;
  LoadPawnHashEntry(PawnHashSlot(pawn.pawn_key), &copy);
  EXPECT_EQ(copy.pawn_key, 0u) << "the pawn table is emptied too";
}

// The packed word is read by code other than the probe (learned positions),
// so its layout is checked bit by bit: value + 65536, depth x 131072, and in
// the high word the move, threat << 26, bound << 27 and age << 29.
TEST_F(HashTableTest, DataWordFollowsThePackedLayout) {
  // Shifting by a further 32 puts the threat at bit 58, the bound at bits 59 and 60 and the age at
  // bits 61 to 63. The 64-bit parameters keep these shifts from overflowing an int.
  auto high = [](uint64_t move, uint64_t threat, uint64_t bound, uint64_t age) {
    return (move | threat << 26 | bound << 27 | age << 29) << 32;
  };
  shared->hash_age = 3;
  Store(kKeyA, 3, 300, kBoundExact, 17, kMove1, 1);
  // In the bound field 1 is lower, 2 is upper and 3 is exact; 0 means the entry carries no usable
  // score.
  uint64_t exact = (17 + 65536) + uint64_t{300} * 131072 + high(kMove1, 1, 3, 3);
  EXPECT_EQ(Slot(0).data, exact);
  EXPECT_EQ(Slot(0).check_word, kKeyA ^ exact);

  // A mate in the upper half at ply 5 is stored 4 plies further away; a lower
  // bound keeps the move that failed high.
  Store(kKeyB, 5, 120, kBoundLower, 32760, kMove2, 0);
  uint64_t lower = (32764 + 65536) + uint64_t{120} * 131072 + high(kMove2, 0, 1, 3);
  EXPECT_EQ(Slot(1).data, lower);
  // An upper bound with a negative value carries no move.
  Store(kKeyC, 3, 60, kBoundUpper, -300, kMove1, 1);
  uint64_t upper = (-300 + 65536) + uint64_t{60} * 131072 + high(0, 1, 2, 3);
  EXPECT_EQ(Slot(2).data, upper);

  // Invalidation leaves value field 65536 and no bound, nothing else changed.
  InvalidateHashScores(0);
  uint64_t invalidated = 65536 + uint64_t{300} * 131072 + high(kMove1, 1, 0, 3);
  EXPECT_EQ(Slot(0).data, invalidated);
  // The check word has to be rewritten together with the data, or the entry would no longer match
  // its key and its move would be lost.
  EXPECT_EQ(Slot(0).check_word, kKeyA ^ invalidated);
}

TEST_F(HashTableTest, ProbeCountersCountMatchesDraftsAndCutoffs) {
  // One key per bucket, each in entry 0.
  const uint64_t lower_key = 0x1000000000000101, upper_key = 0x2000000000000202;
  const uint64_t exact_key = 0x3000000000000303, tb_key = 0x4000000000000404;
  const uint64_t shallow_key = 0x5000000000000505, missing_key = 0x6000000000000606;
  Store(lower_key, 2, 300, kBoundLower, 200);
  Store(upper_key, 2, 300, kBoundUpper, -200);
  Store(exact_key, 2, 300, kBoundExact, 5);
  Store(tb_key, 2, kTablebaseDraft, kBoundExact, 6);
  Store(shallow_key, 2, 60, kBoundExact, 7);
  // The counters live in the shared block and keep counting from earlier work, so they are cleared
  // just before the probes.
  block->tt_probes = block->tt_key_hits = block->tt_draft_hits = 0;
  block->tt_lower_cuts = block->tt_upper_cuts = block->tt_exact_hits = 0;
  EXPECT_EQ(Probe(lower_key, 2, 300, -100, 100).result, kProbeLowerCut);
  EXPECT_EQ(Probe(upper_key, 2, 300, -100, 100).result, kProbeUpperCut);
  EXPECT_EQ(Probe(exact_key, 2, 300, -100, 100).result, kProbeExact);
  EXPECT_EQ(Probe(tb_key, 2, 300, -100, 100).result, kProbeTablebase);
  EXPECT_EQ(Probe(shallow_key, 2, 300, -100, 100).result, kProbeNothing);
  EXPECT_EQ(Probe(missing_key, 2, 300, -100, 100).result, kProbeNothing);
  EXPECT_EQ(block->tt_probes, 6);
  // The missing key is the only one without a key hit, and the shallow entry (60 against 300) then
  // fails the draft test, leaving four. The tablebase answer counts as an exact hit, which makes
  // two of those.
  EXPECT_EQ(block->tt_key_hits, 5);
  EXPECT_EQ(block->tt_draft_hits, 4);
  EXPECT_EQ(block->tt_lower_cuts, 1);
  EXPECT_EQ(block->tt_upper_cuts, 1);
  EXPECT_EQ(block->tt_exact_hits, 2);
}

TEST_F(HashTableTest, TornEntryFailsTheKeyTest) {
  Store(kKeyA, 3, 300, kBoundExact, 111, kMove1);
  HashEntry a = Slot(0);
  EmptyHashTables();
  shared->hash_age = 1;
  Store(kKeyB, 3, 300, kBoundExact, 222, kMove2);
  HashEntry b = Slot(0);
  // Recovering the key from this mix gives a.data ^ b.data ^ kKeyB, which is neither key. Probing
  // at depth 0 makes sure that depth is not the reason for the miss.
  Slot(0) = HashEntry{a.data, b.check_word};
  EXPECT_EQ(Probe(kKeyA, 3, 0, -1000, 1000).result, kProbeNothing);
  EXPECT_EQ(Probe(kKeyB, 3, 0, -1000, 1000).result, kProbeNothing);
  Slot(0) = HashEntry{b.data, a.check_word};
  ProbeAnswer answer = Probe(kKeyA, 3, 0, -1000, 1000);
  EXPECT_EQ(answer.result, kProbeNothing);
  EXPECT_EQ(answer.move, 0u);
}

TEST_F(HashTableTest, InvalidationKeepsMovesButDropsScores) {
  Store(kKeyA, 3, 300, kBoundExact, 40, kMove1);
  Store(kKeyC, 3, 120, kBoundLower, 40, kMove2);
  PawnHashEntry pawn{};
  pawn.pawn_key = 0x1234567;
  pawn.structure_score = -17;
  StorePawnHashEntry(PawnHashSlot(pawn.pawn_key), &pawn);
  // A non-zero marker shows that invalidation also clears the block's own copy of a pawn entry,
  // even when the pawn table is kept.
  block->current_pawn_entry.pawn_key = 99;

  InvalidateHashScores(0);
  ProbeAnswer answer = Probe(kKeyA, 3, 0, -100, 100);
  // Depth 0 would accept any stored exact score, so finding nothing proves that the score itself
  // was dropped.
  EXPECT_EQ(answer.result, kProbeNothing);
  EXPECT_EQ(answer.move, kMove1);
  EXPECT_EQ(Probe(kKeyC, 3, 0, -100, 100).move, kMove2);
  EXPECT_EQ(DepthOf(Slot(0)), 300);
  EXPECT_EQ(block->current_pawn_entry.pawn_key, 0u);
  PawnHashEntry copy;
  LoadPawnHashEntry(PawnHashSlot(pawn.pawn_key), &copy);
  EXPECT_EQ(copy.pawn_key, pawn.pawn_key) << "the pawn table survives without also_pawns";

  InvalidateHashScores(1);
  LoadPawnHashEntry(PawnHashSlot(pawn.pawn_key), &copy);
  EXPECT_EQ(copy.pawn_key, 0u);
  EXPECT_EQ(copy.structure_score, 0);
}

TEST_F(HashTableTest, InstallingALineMove) {
  // A current entry keeps its score and takes the move.
  Store(kKeyA, 3, 300, kBoundExact, 40, kMove1);
  block->best_line[3].line_moves[3] = kMove2;
  // The move is taken from the best line at this ply and the key from the block's position, which
  // the preceding Store left at A.
  InstallPVMoveInHash(block, 3, 1);
  ProbeAnswer answer = Probe(kKeyA, 3, 300, -100, 100);
  EXPECT_EQ(answer.result, kProbeExact);
  EXPECT_EQ(answer.alpha, 40);
  EXPECT_EQ(answer.move, kMove2);

  // No entry: the always-replace entry gets a move-only entry.
  block->position.hash_key = kKeyC;
  block->best_line[3].line_moves[3] = kMove1;
  InstallPVMoveInHash(block, 3, 1);
  // Entry 0 belongs to A, so the new entry goes to C's always-replace entry instead of displacing
  // a scored result.
  EXPECT_EQ(KeyOf(Slot(2)), kKeyC);
  answer = Probe(kKeyC, 3, 0, -100, 100);
  EXPECT_EQ(answer.result, kProbeNothing);
  EXPECT_EQ(answer.move, kMove1);
  // The move-only entry carries the current age, 1, in the top three bits.
  EXPECT_EQ(static_cast<int>(Slot(2).data >> 61), 1);

  // A matching always-replace entry keeps its score and takes the move.
  Store(kKeyB, 3, 120, kBoundExact, 7, kMove1);
  ASSERT_EQ(KeyOf(Slot(1)), kKeyB);
  block->best_line[3].line_moves[3] = kMove2;
  InstallPVMoveInHash(block, 3, 1);
  answer = Probe(kKeyB, 3, 120, -100, 100);
  EXPECT_EQ(answer.result, kProbeExact);
  EXPECT_EQ(answer.alpha, 7);
  EXPECT_EQ(answer.move, kMove2);
  EXPECT_EQ(KeyOf(Slot(0)), kKeyA) << "entry 0 of another key is left alone";

  // An unaged entry 0 is left alone; the always-replace entry takes the move.
  InvalidateHashScores(0);
  // Clears the age bits by hand to make an unaged entry; the check word must then be recomputed or
  // entry 0 would stop matching A.
  Slot(0).data &= ~(uint64_t{7} << 61);
  Slot(0).check_word = Slot(0).data ^ kKeyA;
  block->position.hash_key = kKeyA;
  block->best_line[3].line_moves[3] = kMove1;
  InstallPVMoveInHash(block, 3, 1);
  // Entry 0 still has the move installed earlier, while the new one goes to entry 1 and replaces B
  // there.
  EXPECT_EQ(Slot(0).data >> 32 & 0x1fffff, kMove2);
  EXPECT_EQ(KeyOf(Slot(1)), kKeyA);
  EXPECT_EQ(Slot(1).data >> 32 & 0x1fffff, kMove1);
}

TEST_F(HashTableTest, PawnEntryCopiesRoundTrip) {
  PawnHashEntry entry{};
  entry.pawn_key = 0xfeedfacecafebeef;
  entry.structure_score = -123;
  entry.white_passed_files = 0x81;
  entry.open_file_mask = 0x3c;
  PawnHashEntry* slot = PawnHashSlot(entry.pawn_key);
  // The index is the low 15 bits of the key, matching the pawn_hash_bits of 15 chosen in SetUp.
  EXPECT_EQ(slot - pawn_hash_entries, static_cast<long>(entry.pawn_key & 32767));
  StorePawnHashEntry(slot, &entry);
  PawnHashEntry copy;
  LoadPawnHashEntry(slot, &copy);
  // Comparing the raw bytes also covers the fields this test leaves at zero.
  EXPECT_EQ(std::memcmp(&copy, &entry, sizeof(entry)), 0);
}

struct SizeCase {
  int64_t bytes;
  uint64_t expected_count;  // 0: refused
  const char* reply;
};

// Takes the resize function as a pointer so that both tables share the capture logic. The answer
// goes out through a parameter because the return value is the printed text.
std::string ResizeOutput(int (*resize)(int64_t), int64_t bytes, int* answer) {
  testing::internal::CaptureStdout();
  *answer = resize(bytes);
  return testing::internal::GetCapturedStdout();
}

TEST_F(HashTableTest, HashSizesFollowTheLargestPowerOfTwoBuckets) {
  // A bucket takes 48 bytes: 100K has room for 2133 of them, which rounds down to 2048, or 96K.
  // One megabyte likewise gives 16384 buckets and 768K.
  const SizeCase cases[] = {
      {3 * 1048576, 65536, "hash table memory =    3M bytes.\n"},
      {100 * 1024, 2048, "hash table memory =   96K bytes.\n"},
      {49152, 1024, "hash table memory =   48K bytes.\n"},
      {1048576, 16384, "hash table memory =  768K bytes.\n"},
      {64 * 1048576, 1048576, "hash table memory =   48M bytes.\n"},
      {49151, 0, "ERROR.  Minimum hash table size is 48K bytes.\n"},
      {-1, 0, "ERROR.  Minimum hash table size is 48K bytes.\n"},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    uint64_t before = hash_buckets;
    int answer = 0;
    std::string output = ResizeOutput(ResizeHashTable, c.bytes, &answer);
    EXPECT_NE(output.find(c.reply), std::string::npos) << output;
    // The current size is printed even after a refusal, so this text is expected next to the
    // error.
    EXPECT_NE(output.find("hash table memory ="), std::string::npos) << output;
    EXPECT_EQ(answer, c.expected_count ? 1 : 0);
    // A refused size must leave the table as it was, so the count from before the call is
    // expected.
    uint64_t expected = c.expected_count ? c.expected_count : before;
    EXPECT_EQ(hash_buckets, expected);
    EXPECT_EQ(uint64_t{1} << hash_bits, expected);
    EXPECT_EQ(static_cast<uint64_t>(bucket_mask), expected - 1);
    // The new table is usable from end to end and starts with nothing in it.
    block->position.hash_key = hash_buckets - 1;
    // This key selects the last bucket, so a table allocated too short or masked wrongly would
    // show up here.
    StoreHashEntry(block, 1, 60, 1, kBoundExact, 5, 0);
    EXPECT_EQ(Probe(hash_buckets - 1, 1, 60, -100, 100).result, kProbeExact);
    EXPECT_EQ(Probe(kKeyA, 1, 0, -100, 100).result, kProbeNothing);
  }
}

TEST_F(HashTableTest, PawnHashSizesFollowTheLargestPowerOfTwoEntries) {
  // A pawn entry takes 24 bytes: 16384 bytes would hold 682 entries, which rounds down to 512, or
  // 12K. The minimum applies to the size requested, so 16K is accepted although less is used.
  const SizeCase cases[] = {
      {16384, 512, "pawn hash table memory =   12K bytes.\n"},
      {786432, 32768, "pawn hash table memory =  768K bytes.\n"},
      {1048576, 32768, "pawn hash table memory =  768K bytes.\n"},
      {4 * 1048576, 131072, "pawn hash table memory =    3M bytes.\n"},
      {16383, 0, "ERROR.  Minimum pawn hash table size is 16K bytes.\n"},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    uint64_t before = pawn_hash_size;
    int answer = 0;
    std::string output = ResizeOutput(ResizePawnHashTable, c.bytes, &answer);
    EXPECT_NE(output.find(c.reply), std::string::npos) << output;
    EXPECT_NE(output.find("pawn hash table memory ="), std::string::npos) << output;
    EXPECT_EQ(answer, c.expected_count ? 1 : 0);
    uint64_t expected = c.expected_count ? c.expected_count : before;
    EXPECT_EQ(pawn_hash_size, expected);
    EXPECT_EQ(uint64_t{1} << pawn_hash_bits, expected);
    EXPECT_EQ(pawn_hash_index_mask, expected - 1);
    PawnHashEntry last{};
    // A key equal to the mask selects the last entry. Entry 0 must still read as empty afterwards,
    // which shows that the index did not wrap round to the start.
    last.pawn_key = pawn_hash_index_mask;
    StorePawnHashEntry(PawnHashSlot(last.pawn_key), &last);
    PawnHashEntry copy;
    LoadPawnHashEntry(&pawn_hash_entries[0], &copy);
    EXPECT_EQ(copy.pawn_key, 0u);
  }
}

}  // namespace
