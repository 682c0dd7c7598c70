#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/move.h"
#include "common/shared_state.h"
#include "eval/parameters.h"
#include "eval/passed_pawns.h"
#include "eval/pawn_hash.h"
#include "eval/pawn_structure.h"
#include "fen_mirror.h"
#include "test_support.h"

namespace {

class PassedPawnTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_entries_ = pawn_hash_entries;
    saved_mask_ = pawn_hash_index_mask;
    table_.assign(256, PawnHashEntry{});
    pawn_hash_entries = table_.data();
    pawn_hash_index_mask = table_.size() - 1;
  }
  void TearDown() override {
    pawn_hash_entries = saved_entries_;
    pawn_hash_index_mask = saved_mask_;
  }

  static SearchBlock* Block() { return shared->block_table[0]; }

  // Sets the position up with its pawn entry, as the evaluation does
  // before either term runs.
  static void Prepare(const std::string& fen) {
    SetupTestPosition(fen);
    ScorePawnStructure(Block());
  }

  // Runs term on the position and checks that the position and the pawn
  // entry are left exactly as they were.
  template <typename Term>
  static int RunUntouched(Term term) {
    Position before = Block()->position;
    PawnHashEntry entry = Block()->current_pawn_entry;
    int value = term();
    EXPECT_EQ(std::memcmp(&before, &Block()->position, sizeof(Position)), 0);
    EXPECT_EQ(std::memcmp(&entry, &Block()->current_pawn_entry, sizeof(PawnHashEntry)), 0);
    return value;
  }

  static int PassedTerm(const std::string& fen) {
    Prepare(fen);
    return RunUntouched([] { return ScorePassedPawns(Block()); });
  }

  static int RaceTerm(const std::string& fen) {
    Prepare(fen);
    return RunUntouched([] { return ScorePassedPawnRaces(Block(), wtm); });
  }

  std::vector<PawnHashEntry> table_;
  PawnHashEntry* saved_entries_ = nullptr;
  uint64_t saved_mask_ = 0;
};

struct TermCase {
  const char* name;
  const char* fen;
  int value;
};

// Defaults: supported [rank] 0 0 0 10 40 60 100, blockade [rank] 0 4 7 10
// 16 32 50, connected [rank] 0 -6 -6 0 100 200 300.
const TermCase kPassedCases[] = {
    // c5, d5, e6 passed. The king on f6 supports e6 (+60 for rank 6), the
    // knight on e7 blocks it (-32). Pairs from the h-side: d/e with the
    // rear pawn on rank 5 (+100), then c/d on rank 5 (+100). 228.
    {"support, blockade and two connected pairs", "k7/4n3/4PK2/2PP4/8/8/8/8 w - - 0 1", 228},
    // d4 with its king on e2 (beside it, not behind): supported at Black's
    // rank 5 (-40), blockaded by the rook on d3 (+16): -24. The rook ending
    // rule does not apply.
    {"rook ending, king beside its pawn", "7K/r7/8/8/3p4/3R4/4k3/8 w - - 0 1", -24},
    // The same with the black king three files away: 0.
    {"rook ending, king three files away", "7K/r7/8/8/3p4/3R4/6k1/8 w - - 0 1", 0},
    // The white king on c1 stands in front of the pawn: 0.
    {"rook ending, defending king in front", "8/r7/8/8/3p4/3R4/4k3/2K5 w - - 0 1", 0},
    // The black king on e5 stands behind its pawn: 0 (the blockade alone
    // would be +16).
    {"rook ending, king behind its pawn", "7K/r7/8/4k3/3p4/3R4/8/8 w - - 0 1", 0},
    // With a knight more for White the rule is off: blockade only, +16.
    {"rook ending rule needs rooks alone", "7K/r7/8/4k3/3p4/3R4/8/6N1 w - - 0 1", 16},
};

TEST_F(PassedPawnTest, PassedPawnTermAndItsColourMirror) {
  for (const auto& c : kPassedCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PassedTerm(c.fen), c.value);
    EXPECT_EQ(PassedTerm(MirrorFenColours(c.fen)), -c.value);
  }
}

// Row 28 "pawn can promote" is 525; a won race is (5 - moves) x 100 / 10
// more.
const TermCase kRaceCases[] = {
    // The white king one rank above its pawn and nearer to it: with White
    // to move the opposition test always holds.
    {"king above its pawn, mover", "8/3k4/8/4K3/4P3/8/8/8 w - - 0 1", 525},
    // With Black to move the file distance 1 is odd: no opposition, and the
    // black king on d7 is inside the pawn's square: no race.
    {"king above its pawn, opponent to move", "8/3k4/8/4K3/4P3/8/8/8 b - - 0 1", 0},
    // Two ranks above and nearer: won whoever moves.
    {"king two ranks above", "8/8/4K3/8/4P3/8/8/k7 b - - 0 1", 525},
    // A rook pawn with the king on the knight file, nearer to a8.
    {"rook pawn, king nearer the corner", "8/1K1k4/8/P7/8/8/8/8 w - - 0 1", 525},
    {"rook pawn, king nearer the corner, opponent to move", "8/1K1k4/8/P7/8/8/8/8 b - - 0 1", 525},
    // Black's a-pawn with its own king in front never queens (100 moves);
    // the knight keeps the bare-king rule out of it.
    {"rook pawn blocked by its own king", "1n5K/8/8/p7/8/k7/8/8 w - - 0 1", 0},
    // With the king beside it the pawn runs: 4 moves, -(1 x 10) - 525.
    {"rook pawn free to run", "1n5K/8/8/p7/8/1k6/8/8 w - - 0 1", -535},
    // c5 and g4 both need three moves. White to move queens first on c8,
    // which attacks the king on h8 along the eighth rank: 20 + 525.
    {"equal race, first queen checks", "7k/8/K7/2P5/6p1/8/8/8 w - - 0 1", 545},
    // Black to move queens first on g1, which neither checks the king on
    // a6 nor attacks c8: no result.
    {"one move ahead, no check", "7k/8/K7/2P5/6p1/8/8/8 b - - 0 1", 0},
    // g3 needs two moves, c5 three. Black to move is two moves ahead and
    // wins outright, valued by its own two moves: -(3 x 10) - 525. With
    // White to move Black is one move ahead, and its queen on g1 neither
    // checks nor attacks c8: no result.
    {"two moves ahead", "7k/8/K7/2P5/8/6p1/8/8 b - - 0 1", -555},
    {"one move ahead, opponent to move", "7k/8/K7/2P5/8/6p1/8/8 w - - 0 1", 0},
    // b4 and g4 are each inside the king's square, but each stands outside
    // the other's: the split rule makes Black's b-pawn a three-move racer.
    {"split passers", "7k/8/8/8/1p4p1/4K3/8/8 w - - 0 1", -545},
    {"split passers, Black to move", "7k/8/8/8/1p4p1/4K3/8/8 b - - 0 1", -545},
    // The same split passers against White's a5, which outruns the black
    // king outright: a side found only by the split rule does not race, so
    // White wins in three moves either way. (Raced as three against three
    // with Black to move, Black's queen would come first and no side win.)
    {"split passers against an outright passer", "7k/8/8/P7/1p4p1/4K3/8/8 w - - 0 1", 545},
    {"split passers against an outright passer, Black to move", "7k/8/8/P7/1p4p1/4K3/8/8 b - - 0 1",
     545},
};

TEST_F(PassedPawnTest, RaceTermAndItsColourMirror) {
  for (const auto& c : kRaceCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RaceTerm(c.fen), c.value);
    EXPECT_EQ(RaceTerm(MirrorFenColours(c.fen)), -c.value);
  }
}

TEST(Opposition, DistancesAndTheMoverFlag) {
  struct Case {
    int flag, king, other, expected;
  };
  const Case cases[] = {
      {1, E5, D7, 1},                  // the mover's odd file distance is forgiven
      {0, E5, D7, 0},                  // file distance 1 is odd
      {0, E5, E7, 1},                  // direct opposition
      {0, E5, C7, 1},                  // both distances even
      {0, E2, E5, 0},                  // rank distance 3 is odd
      {1, E2, E5, 1}, {0, E4, E5, 1},  // rank distance below 2
      {0, A4, H5, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TestOpposition(c.flag, c.king, c.other), c.expected) << c.king << " " << c.other;
    // The rank mirror of both kings gives the same answer.
    EXPECT_EQ(TestOpposition(c.flag, c.king ^ 56, c.other ^ 56), c.expected);
  }
}

}  // namespace
