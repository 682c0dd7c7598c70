/*
 * Checks the work done before a search starts: scaling the evaluation curves, spotting trojan
 * patterns and deciding which hash tables to clear. The clearing tests plant one marker in the
 * score table and one in the pawn table, run the preparation with its output captured, and look up
 * which marker survived. The decision depends on globals that carry over from one preparation to
 * the next, so the order of calls within a test matters. The fixture resets those globals before
 * each test and puts the evaluation parameters back afterwards.
 */
#include "search/prepare.h"

#include <gtest/gtest.h>

#include <string>

#include "common/shared_state.h"
#include "eval/parameters.h"
#include "search/hash_table.h"
#include "search/parallel/thread_blocks.h"
#include "test_support.h"

namespace {

constexpr const char* kStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
// The two markers have separate keys, so the fate of each table can be read on its own.
constexpr uint64_t kMarkerKey = 0x0123456789abcdef;
constexpr uint64_t kMarkerPawnKey = 0x00000000deadbeef;

// The evaluation rows the preparation reads, restored after each test.
struct SavedParameters {
  // The initialisers copy the globals when the fixture object is built. GoogleTest builds a new
  // one for each test, so the copies predate any change made in the test body.
  int asymmetry = king_safety_asymmetry;
  int scale = king_safety_scale_factor;
  int tropism_scale = king_safety_tropism_scale_factor;
  int blocked_scale = blocked_pawn_scale_factor;
  std::array<int, 64> temper = king_safety_indirect_temper;
  std::array<int, 128> tropism = king_tropism_by_defects;
  std::array<int, 9> rams = pawn_ram_value;

  // Only the inputs are put back. Curves already derived from them stay as they are until the next
  // BuildSearchCurves.
  void Restore() const {
    king_safety_asymmetry = asymmetry;
    king_safety_scale_factor = scale;
    king_safety_tropism_scale_factor = tropism_scale;
    blocked_pawn_scale_factor = blocked_scale;
    king_safety_indirect_temper = temper;
    king_tropism_by_defects = tropism;
    pawn_ram_value = rams;
  }
};

// What one preparation did to the tables.
struct Outcome {
  // Both flags are inferred from a marker that can no longer be found, not from the printed
  // message, so the tests can check the two against each other.
  bool scores_cleared;
  bool pawns_cleared;
  std::string output;
};

class PrepareTest : public testing::Test {
 protected:
  void SetUp() override {
    AllocateHashTables();
    shared->hash_age = 1;
    shared->move_number = 1;
    // Starting from 0 makes a first Prepare(1) a change of side, which clears both tables; several
    // tests rely on this.
    last_search_wtm = 0;
    last_search_trojan = 0;
    last_clear_move = 0;
    suppress_hash_clearing = 0;
    SetupTestPosition(kStartFen);
    block = shared->block_table[0];
    // The block is static, so one allocation serves all tests. Keeping it apart from block 0 lets
    // the marker key be set without touching the position being prepared.
    if (marker_block == nullptr) marker_block = AllocateSearchBlock(0);
  }

  void TearDown() override { saved.Restore(); }

  // Plants an exact score and a pawn entry, prepares a search, and looks at
  // which of the two survived.
  Outcome Prepare(int wtm) {
    marker_block->position.hash_key = kMarkerKey;
    marker_block->best_line[1].pathl = 0;
    StoreHashEntry(marker_block, 1, 600, 1, kBoundExact, 77, 0);
    PawnHashEntry pawn{};
    pawn.pawn_key = kMarkerPawnKey;
    StorePawnHashEntry(PawnHashSlot(kMarkerPawnKey), &pawn);

    testing::internal::CaptureStdout();
    PrepareForSearch(block, wtm);
    Outcome outcome;
    outcome.output = testing::internal::GetCapturedStdout();

    // The probe repeats the stored depth of 600 and uses a window of -100 to 100 around the stored
    // 77, so a surviving entry answers as exact.
    int alpha = -100;
    int threat = 0;
    outcome.scores_cleared =
        ProbeHashTable(marker_block, 1, 600, 1, &alpha, 100, &threat) != kProbeExact;
    PawnHashEntry copy;
    LoadPawnHashEntry(PawnHashSlot(kMarkerPawnKey), &copy);
    outcome.pawns_cleared = copy.pawn_key != kMarkerPawnKey;
    return outcome;
  }

  static bool Says(const Outcome& outcome, const char* line) {
    return outcome.output.find(line) != std::string::npos;
  }

  SavedParameters saved;
  SearchBlock* block = nullptr;
  static inline SearchBlock* marker_block = nullptr;
};

// The tests compare the whole output with these strings, so the leading blanks and the newline
// count too.
constexpr const char* kClearing = "              clearing hash tables\n";
constexpr const char* kFiftyFix = "              clearing hash tables (50 moves fix)\n";
constexpr const char* kTrojan = "              trojan check enabled\n";

// An asymmetry of -20 lowers the curve of the side not to move at the root: 15 * 80 / 100 = 12.
// Swapping the side to move swaps the two curves.
TEST_F(PrepareTest, DefectCurvesFavourTheSideToMoveAtTheRoot) {
  king_safety_asymmetry = -20;
  king_safety_scale_factor = 100;
  king_safety_indirect_temper.fill(15);
  king_safety_indirect_temper[63] = -15;
  BuildSearchCurves(1);
  EXPECT_EQ(white_defect_curve[0], 15);
  EXPECT_EQ(black_defect_curve[0], 12);
  EXPECT_EQ(black_defect_curve[63], -12);
  BuildSearchCurves(0);
  EXPECT_EQ(white_defect_curve[0], 12);
  EXPECT_EQ(black_defect_curve[0], 15);

  // The scale applies after the asymmetry, each step truncating toward 0.
  king_safety_scale_factor = 150;
  // White gets 15 * 150 / 100 = 22 and Black 12 * 150 / 100 = 18. Scaling first would give Black
  // 22 * 80 / 100 = 17, so the values also pin the order of the steps.
  BuildSearchCurves(1);
  EXPECT_EQ(white_defect_curve[5], 22);
  EXPECT_EQ(black_defect_curve[5], 18);
  EXPECT_EQ(white_defect_curve[63], -22);
  EXPECT_EQ(black_defect_curve[63], -18);
}

// Odd and negative inputs expose the rounding: -63 at 50 percent is -31, not -32, and a ram value
// of -9 at 75 percent is -6, not -7. A value of 1 vanishes to 0.
TEST_F(PrepareTest, TropismAndRamCurvesTruncateTowardZero) {
  for (int i = 0; i < 128; i++) king_tropism_by_defects[i] = i - 64;
  king_safety_tropism_scale_factor = 50;
  pawn_ram_value = {0, 9, -9, 7, -7, 100, 0, 0, 1};
  blocked_pawn_scale_factor = 75;
  BuildSearchCurves(1);
  EXPECT_EQ(tropism_curve[0], -32);
  EXPECT_EQ(tropism_curve[1], -31);
  EXPECT_EQ(tropism_curve[64], 0);
  EXPECT_EQ(tropism_curve[127], 31);
  const std::array<int, 9> expected_rams = {0, 6, -6, 5, -5, 75, 0, 0, 0};
  EXPECT_EQ(ram_penalty_table, expected_rams);
}

struct TrojanCase {
  const char* what;
  const char* fen;
  int expected;
};

// In the positive cases a minor piece stands where a rook pawn can take it, and the recapture by
// the pawn behind it would open the file beside the king. The zero cases break a pattern by its
// rook, king square, piece type, pawn square or piece colour.
TEST_F(PrepareTest, TrojanPatterns) {
  const TrojanCase cases[] = {
      {"1: black minor on g4 against g1", "r2q2k1/8/8/7p/6n1/7P/8/6K1 w - -", 1},
      {"1 with the king on h1", "r2q2k1/8/8/7p/6b1/7P/8/7K b - -", 1},
      {"2: black minor on b4 against b1", "r2q2k1/8/8/p7/1n6/P7/8/1K6 w - -", 1},
      {"3: white minor on g5 against h8", "7k/8/7p/6B1/7P/8/8/R2Q2K1 b - -", 1},
      {"4: white minor on b5 against b8, white to move", "1k6/8/p7/1N6/P7/8/8/R2Q2K1 w - -", 1},
      {"4: black to move", "1k6/8/p7/1N6/P7/8/8/R2Q2K1 b - -", 1},
      {"4 with the king on a8", "k7/8/p7/1B6/P7/8/8/R2Q2K1 b - -", 1},
      {"4 without the rook", "1k6/8/p7/1N6/P7/8/8/3Q2K1 w - -", 0},
      {"4 with the king on c8", "2k5/8/p7/1N6/P7/8/8/R2Q2K1 w - -", 0},
      {"3 with a rook on g5", "7k/8/7p/6R1/7P/8/8/3Q2K1 w - -", 0},
      {"1 with the pawn still on h2", "r2q2k1/8/8/7p/6n1/8/7P/6K1 w - -", 0},
      {"1 with a white knight on g4", "r2q2k1/8/8/7p/6N1/7P/8/6K1 w - -", 0},
      {"start position", kStartFen, 0},
  };
  for (const TrojanCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetupTestPosition(c.fen);
    EXPECT_EQ(DetectTrojanPattern(block), c.expected);
    // After the direct call, the same answer must also reach trojan_watch through a full
    // preparation.
    Prepare(wtm);
    EXPECT_EQ(shared->trojan_watch, c.expected);
  }
}

TEST_F(PrepareTest, SameSideTwiceClearsOnlyOnce) {
  Outcome first = Prepare(1);
  EXPECT_TRUE(first.scores_cleared);
  EXPECT_TRUE(first.pawns_cleared);
  EXPECT_EQ(first.output, kClearing);
  Outcome second = Prepare(1);
  EXPECT_FALSE(second.scores_cleared);
  EXPECT_FALSE(second.pawns_cleared);
  EXPECT_EQ(second.output, "");
}

// The curves depend on the side to move at the root, so pondering for Black and then searching for
// White changes sides twice, and each change clears both tables.
TEST_F(PrepareTest, PonderForTheOtherSideThenOwnSearchClearsTwice) {
  Prepare(1);
  shared->move_number = 12;
  Outcome ponder = Prepare(0);
  EXPECT_TRUE(ponder.scores_cleared);
  EXPECT_TRUE(ponder.pawns_cleared);
  Outcome own = Prepare(1);
  EXPECT_TRUE(own.scores_cleared);
  EXPECT_TRUE(own.pawns_cleared);
  EXPECT_EQ(last_clear_move, 12);
}

// The fix needs more than 50 reversible plies and more than ten moves since the last recorded
// clearing. At 60 plies, move 25 is too soon after move 20, but 81 plies clear despite the same
// distance.
TEST_F(PrepareTest, FiftyMoveFixClearsScoresButNotPawns) {
  shared->move_number = 20;
  Prepare(1);  // side change: last_clear_move = 20
  shared->move_number = 25;
  block->ply_state[0].reversible_plies = 60;
  Outcome recent = Prepare(1);
  EXPECT_FALSE(recent.scores_cleared);
  EXPECT_EQ(recent.output, "");

  block->ply_state[0].reversible_plies = 81;
  for (int search = 0; search < 2; search++) {
    Outcome late = Prepare(1);
    EXPECT_TRUE(late.scores_cleared);
    EXPECT_FALSE(late.pawns_cleared);
    EXPECT_EQ(late.output, kFiftyFix);
    // The fix does not record its clearing, so it fires again on the second pass and the distance
    // is still counted from move 20.
    EXPECT_EQ(last_clear_move, 20);
  }

  block->ply_state[0].reversible_plies = 51;
  shared->move_number = 30;  // the last clearing exactly ten moves ago
  EXPECT_FALSE(Prepare(1).scores_cleared);
  shared->move_number = 31;
  EXPECT_TRUE(Prepare(1).scores_cleared);
  // Move 31 is still eleven moves after 20, so only the drop from 51 to 50 plies stops the
  // clearing here.
  block->ply_state[0].reversible_plies = 50;
  EXPECT_FALSE(Prepare(1).scores_cleared);
}

// A suppressed side change still records the new side but leaves last_clear_move at 0. By move 40,
// with 60 reversible plies, the fix therefore applies and clears the scores alone.
TEST_F(PrepareTest, SuppressionBlocksTheSideChangeButNotTheFiftyMoveFix) {
  suppress_hash_clearing = 1;
  Outcome side_change = Prepare(1);
  EXPECT_FALSE(side_change.scores_cleared);
  EXPECT_FALSE(side_change.pawns_cleared);
  EXPECT_EQ(last_search_wtm, 1);
  EXPECT_EQ(last_clear_move, 0);
  shared->move_number = 40;
  block->ply_state[0].reversible_plies = 60;
  Outcome fix = Prepare(0);
  EXPECT_TRUE(fix.scores_cleared);
  EXPECT_FALSE(fix.pawns_cleared);
  EXPECT_EQ(fix.output, kFiftyFix);
}

// Gaining and losing the pattern both count as a change and clear the tables, but only gaining it
// prints the trojan line, ahead of the clearing line. An unchanged pattern prints nothing.
TEST_F(PrepareTest, TrojanChangeClearsAndSaysSo) {
  Prepare(1);
  SetupTestPosition("1k6/8/p7/1N6/P7/8/8/R2Q2K1 w - -");
  Outcome found = Prepare(1);
  EXPECT_TRUE(found.scores_cleared);
  EXPECT_EQ(found.output, std::string(kTrojan) + kClearing);
  EXPECT_EQ(Prepare(1).output, "");
  SetupTestPosition(kStartFen);
  Outcome gone = Prepare(1);
  EXPECT_TRUE(gone.scores_cleared);
  EXPECT_EQ(gone.output, kClearing);
}

}  // namespace
