#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/shared_state.h"
#include "eval/curves.h"
#include "eval/parameters.h"
#include "eval/pawn_hash.h"
#include "eval/pawn_structure.h"
#include "fen_mirror.h"
#include "test_support.h"

namespace {

// Gives the tests a pawn table of their own and a neutral setting: no
// asymmetry, so no term depends on the side at the root.
class PawnStructureTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_entries_ = pawn_hash_entries;
    saved_mask_ = pawn_hash_index_mask;
    saved_asymmetry_ = shared->asymmetry_on;
    saved_root_ = shared->side_at_root;
    saved_engine_ = shared->opponent_is_engine;
    saved_rams_ = ram_penalty_table;
    table_.assign(1024, PawnHashEntry{});
    pawn_hash_entries = table_.data();
    pawn_hash_index_mask = table_.size() - 1;
    shared->asymmetry_on = 0;
    shared->opponent_is_engine = 0;
  }
  void TearDown() override {
    pawn_hash_entries = saved_entries_;
    pawn_hash_index_mask = saved_mask_;
    shared->asymmetry_on = saved_asymmetry_;
    shared->side_at_root = saved_root_;
    shared->opponent_is_engine = saved_engine_;
    ram_penalty_table = saved_rams_;
  }

  static SearchBlock* Block() { return shared->block_table[0]; }

  // Sets the position up and scores it from an empty table.
  int Score(const std::string& fen) {
    std::fill(table_.begin(), table_.end(), PawnHashEntry{});
    SetupTestPosition(fen);
    return ScorePawnStructure(Block());
  }

  std::vector<PawnHashEntry> table_;
  PawnHashEntry* saved_entries_ = nullptr;
  uint64_t saved_mask_ = 0;
  int saved_asymmetry_ = 0, saved_root_ = 0, saved_engine_ = 0;
  std::array<int, 9> saved_rams_{};
};

// Every byte of an entry, White's and Black's side by side.
struct EntryBytes {
  uint8_t pawn_files[2];  // [White, Black]
  uint8_t passed_files[2];
  uint8_t candidate_files[2];
  uint8_t kside_defects[2];
  uint8_t qside_defects[2];
  uint8_t protected_passer_flags;
  uint8_t outside_passer_flags;
  uint8_t open_file_mask;
};

EntryBytes BytesOf(const PawnHashEntry& e) {
  return {{e.white_pawn_files, e.black_pawn_files},
          {e.white_passed_files, e.black_passed_files},
          {e.white_candidate_files, e.black_candidate_files},
          {e.white_kside_defects, e.black_kside_defects},
          {e.white_qside_defects, e.black_qside_defects},
          e.protected_passer_flags,
          e.outside_passer_flags,
          e.open_file_mask};
}

void ExpectBytes(const EntryBytes& got, const EntryBytes& want, const std::string& what) {
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(what + (side ? " black" : " white"));
    EXPECT_EQ(got.pawn_files[side], want.pawn_files[side]);
    EXPECT_EQ(got.passed_files[side], want.passed_files[side]);
    EXPECT_EQ(got.candidate_files[side], want.candidate_files[side]);
    EXPECT_EQ(got.kside_defects[side], want.kside_defects[side]);
    EXPECT_EQ(got.qside_defects[side], want.qside_defects[side]);
  }
  SCOPED_TRACE(what);
  EXPECT_EQ(got.protected_passer_flags, want.protected_passer_flags);
  EXPECT_EQ(got.outside_passer_flags, want.outside_passer_flags);
  EXPECT_EQ(got.open_file_mask, want.open_file_mask);
}

// What the colour mirror of a structure must give: the sides swapped.
EntryBytes SwapColours(const EntryBytes& e) {
  EntryBytes m = e;
  for (int side = 0; side < 2; ++side) {
    m.pawn_files[side] = e.pawn_files[1 - side];
    m.passed_files[side] = e.passed_files[1 - side];
    m.candidate_files[side] = e.candidate_files[1 - side];
    m.kside_defects[side] = e.kside_defects[1 - side];
    m.qside_defects[side] = e.qside_defects[1 - side];
  }
  m.protected_passer_flags =
      static_cast<uint8_t>((e.protected_passer_flags & 1) << 1 | (e.protected_passer_flags >> 1));
  m.outside_passer_flags =
      static_cast<uint8_t>((e.outside_passer_flags & 3) << 2 | (e.outside_passer_flags >> 2));
  return m;
}

uint8_t ReverseFiles(uint8_t files) {
  uint8_t reversed = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if (files & (1 << bit)) reversed |= static_cast<uint8_t>(0x80 >> bit);
  }
  return reversed;
}

// What the file mirror must give: file sets reversed, the wings swapped.
EntryBytes SwapWings(const EntryBytes& e) {
  EntryBytes m = e;
  for (int side = 0; side < 2; ++side) {
    m.pawn_files[side] = ReverseFiles(e.pawn_files[side]);
    m.passed_files[side] = ReverseFiles(e.passed_files[side]);
    m.candidate_files[side] = ReverseFiles(e.candidate_files[side]);
    m.kside_defects[side] = e.qside_defects[side];
    m.qside_defects[side] = e.kside_defects[side];
  }
  m.open_file_mask = ReverseFiles(e.open_file_mask);
  return m;
}

struct StructureCase {
  const char* name;
  const char* fen;
  int score;
  EntryBytes bytes;
};

// Expected values worked out by hand from the rules with the default
// parameters (pawn square table: rank 3 6, rank 4 12, rank 5 18, rank 6 24,
// d2/e2 -8; passed [rank] 0 12 20 32 48 96 150; isolated 8, 20; isolated on
// an open file 4, 10; doubled [2] 4; duo 2; weak 12; hidden [rank 6] 40;
// space 1 on rank 5, 2 on ranks 6..8; shelter: half-open 0 1 8 8, open
// 0 6 8 16). A wing with all three files open has 16 defects for both.
// File bytes: a = 0x80 .. h = 0x01.
const StructureCase kStructureCases[] = {
    // e4 isolated on an open file, not passed (d6 is in its span): 12 table
    // + 2 space (d5, f5) - 12 (isolated 8 + open 4) = 2. d6 likewise
    // isolated on an open file: table 6 - 12 = -6; its space squares (rank
    // 5, Black's fourth) weigh 0. 2 - (-6) = 8. Every shelter file open.
    {"isolated pawns",
     "4k3/8/3p4/8/4P3/8/8/4K3 w - - 0 1",
     8,
     {{0x08, 0x10}, {0, 0}, {0, 0}, {16, 16}, {16, 16}, 0, 0, 0xE7}},
    // b2, c2, c3 passed with no black pawn. b2: duo, passed 12, protected
    // by c2. c2: doubled -4, duo 2, passed 12. c3: table 6, doubled -4,
    // passed 20 halved to 10 by c2 behind it. 6 + 4 - 8 + 34 = 36. Queen
    // side: a open; b, c have a pawn on rank 2 for White and none for Black
    // (half-open 2): White 0 + 8/2 + 6 = 10, Black 8 + 0 + 6 = 14.
    {"doubled pawns and duos",
     "4k3/8/8/8/8/2P5/1PP5/4K3 w - - 0 1",
     36,
     {{0x60, 0}, {0x60, 0}, {0, 0}, {16, 16}, {10, 14}, 1, 0, 0x9F}},
    // d3 and d5 both passed and isolated on an open file: tables 6 + 18,
    // passed 20 + 48 / 2 (d3 behind d5), space 2 x 2 (c6, e6), isolated
    // 20 + 10: 24 + 44 + 4 - 30 = 42.
    {"passed pawn behind a passed pawn",
     "4k3/8/8/3P4/8/3P4/8/4K3 w - - 0 1",
     42,
     {{0x10, 0}, {0x10, 0}, {0, 0}, {16, 16}, {16, 16}, 0, 0, 0xEF}},
    // d3 is backward: d4 is attacked by e5 and no pawn defends it or can
    // come up (-12). c4 is passed (32) and protected by d3; as the only
    // passer beside Black's e-pawn it stands outside (flags 1). Tables 12 +
    // 6, space 2 (b5, d5): 40. e5 isolated on an open file: table 12 - 12 +
    // space 2 (d4, f4 weigh 1 for Black) = 2. 40 - 2 = 38. Queen side: a, b
    // open; White's c4 is off ranks 2 and 3 (+2), Black has no c-pawn:
    // White 0 + 1/2 + 8 + 2 = 10, Black 1 + 0 + 8 = 9.
    {"backward pawn and protected passer",
     "4k3/8/8/4p3/2P5/3P4/8/4K3 w - - 0 1",
     38,
     {{0x30, 0x08}, {0x20, 0}, {0, 0}, {16, 16}, {10, 9}, 1, 1, 0xC7}},
    // c4 is a candidate: on c5 it meets d6 (1 attacker) with d4 (in the
    // safe set) defending. It also counts as weak (its front square has one
    // attacker and one defender, and no supporter below). d4 is restrained
    // by d6. White: tables 24, weak -12, duos 4, space 4 (b5..e5) = 20.
    // d6 isolated, not open (d4 ahead): table 6 - 8 = -2. 20 + 2 = 22. The
    // candidate stands outside Black's d-pawn (flags 1).
    {"candidate by the walk",
     "4k3/8/3p4/8/2PP4/8/8/4K3 w - - 0 1",
     22,
     {{0x30, 0x10}, {0, 0}, {0x20, 0}, {16, 16}, {10, 9}, 0, 1, 0xCF}},
    // b6 blocked by b7 with c5 one file toward h and one rank back: hidden
    // passer on rank 6 (+40). c5 is weak (c6 attacked by b7, no supporter).
    // Space: a7, c7 (rank 7) and b6, d6 (rank 6) at 2 each = 8. Tables 24 +
    // 18: 24 + 18 + 40 - 12 + 8 = 78. b7 isolated, not open: 0 - 8 = -8.
    // 78 + 8 = 86. Queen side: a open; b: White's b6 off ranks 2 and 3 on
    // the knight file (2 + 1), Black's b7 on its second rank; c: White c5
    // (+2), Black half-open: White 0 + 0 + 6 + 5 = 11, Black 1 + 0 + 6 = 7.
    {"hidden passer",
     "4k3/1p6/1P6/2P5/8/8/8/4K3 w - - 0 1",
     86,
     {{0x60, 0x40}, {0, 0}, {0, 0}, {16, 16}, {11, 7}, 0, 0, 0x9F}},
    // King side: White h3 (+1), g3 (+1 + 1), f2 intact; g3 and h3 together
    // take one off: 2. Black h7 and f7 intact, g6 (+1 + 1), no pair on the
    // sixth rank: 2. Score: White tables 12, duos g3/h3 4 = 16; Black table
    // 6 (g6). 16 - 6 = 10.
    {"shelter with a third-rank pair",
     "6k1/5p1p/6p1/8/8/6PP/5P2/6K1 w - - 0 1",
     10,
     {{0x07, 0x07}, {0, 0}, {0, 0}, {2, 2}, {16, 16}, 0, 0, 0xF8}},
    // After h and g nothing is weak on the king side, so the f-file is not
    // examined for either side: f3 costs White nothing and Black's missing
    // f-pawn is not half-open. f3 is a candidate (on f6 g7 attacks, g5 of
    // the safe set defends) standing outside Black's g- and h-pawns. White:
    // table 6, duos 4 = 10; Black duos 4. 10 - 4 = 6.
    {"shelter bishop file skipped",
     "6k1/6pp/8/8/8/5P2/6PP/6K1 w - - 0 1",
     6,
     {{0x07, 0x03}, {0, 0}, {0x04, 0}, {0, 0}, {16, 16}, 0, 1, 0xF8}},
    // Black's g6 (2 defects) opens the f-file test for Black only: its
    // missing f-pawn is half-open (Black 1 + 0 + 0 + 2 = 3, White 0 + 1/2 =
    // 0), while White's f3 is still not counted. White 6 + 4 = 10; Black
    // table 6. 10 - 6 = 4.
    {"shelter bishop file for one side",
     "6k1/7p/6p1/8/8/5P2/6PP/6K1 w - - 0 1",
     4,
     {{0x07, 0x03}, {0, 0}, {0x04, 0}, {0, 3}, {16, 16}, 0, 1, 0xF8}},
    // a4 is attacked by b5, so only the majority rule makes it a candidate
    // (White b and c, Black nothing on a, c, d and one b-pawn). c3 is a
    // candidate by the walk and weak. With a and c outside b the outside
    // value is 2. White: tables 24, duos 4, weak -12, space 1 (b5) = 17;
    // Black b5 isolated, not open: 12 - 8 + space 2 (a4, c4) = 6. 17 - 6 =
    // 11. Queen side: White a4 (2), b3 (1 + 1), c3 (1), b3/c3 take one off:
    // 4; Black b5 (2 + 1) and half-open a, c: White 0 + 8/2 + 0 + 4 = 8,
    // Black 8 + 0 + 0 + 3 = 11.
    {"candidate by the majority",
     "4k3/8/8/1p6/P7/1PP5/8/4K3 w - - 0 1",
     11,
     {{0xE0, 0x40}, {0, 0}, {0xA0, 0}, {16, 16}, {8, 11}, 0, 2, 0x1F}},
};

TEST_F(PawnStructureTest, ScoresAndEntryBytesOfSmallStructures) {
  for (const auto& c : kStructureCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Score(c.fen), c.score);
    const PawnHashEntry& entry = Block()->current_pawn_entry;
    EXPECT_EQ(entry.pawn_key, Block()->position.pawn_hash_key);
    EXPECT_EQ(entry.structure_score, c.score);
    ExpectBytes(BytesOf(entry), c.bytes, c.name);
  }
}

TEST_F(PawnStructureTest, ColourMirrorNegatesAndSwapsTheSides) {
  for (const auto& c : kStructureCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Score(MirrorFenColours(c.fen)), -c.score);
    ExpectBytes(BytesOf(Block()->current_pawn_entry), SwapColours(c.bytes), "colour mirror");
  }
}

TEST_F(PawnStructureTest, FileMirrorKeepsTheScoreAndSwapsTheWings) {
  for (const auto& c : kStructureCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Score(MirrorFenFiles(c.fen)), c.score);
    ExpectBytes(BytesOf(Block()->current_pawn_entry), SwapWings(c.bytes), "file mirror");
  }
}

TEST_F(PawnStructureTest, EightPawnsAndRamsJudgeOnlyTheSideAtTheRoot) {
  // Both start structures cancel out; only the root side's terms remain.
  ram_penalty_table.fill(0);
  const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  EXPECT_EQ(Score(start), 0);
  shared->asymmetry_on = 1;
  shared->side_at_root = kWhite;
  EXPECT_EQ(Score(start), -eight_pawns_penalty);
  shared->side_at_root = kBlack;
  EXPECT_EQ(Score(start), eight_pawns_penalty);

  // Six rams on a..f: the structure is its own colour mirror, so only the
  // ram penalty of the root side shows.
  for (int i = 0; i < 9; ++i) ram_penalty_table[i] = 100 + i;
  const char* rams = "4k3/8/8/pppppp2/PPPPPP2/8/8/4K3 w - - 0 1";
  shared->asymmetry_on = 0;
  EXPECT_EQ(Score(rams), 0);
  shared->asymmetry_on = 1;
  shared->side_at_root = kWhite;
  EXPECT_EQ(Score(rams), -106);
  shared->side_at_root = kBlack;
  EXPECT_EQ(Score(rams), 106);
  shared->opponent_is_engine = 1;
  EXPECT_EQ(Score(rams), 0);
}

TEST_F(PawnStructureTest, BlockedPawnsCostWhenFewCanAdvance) {
  // White: a2 and b2 can advance; d4, e3 and f4 are attacked by no black
  // pawn and blocked by the pawn in front, so they are restrained: 2 mobile, none
  // isolated, and White loses (3 - 2) x 100 x row 22 / 100. Black's a7, b7
  // and c7 are mobile (3), so Black loses nothing. Raising row 22 from 4 to
  // 40 therefore moves the score by -(40 - 4) = -36.
  const char* blocked = "6k1/ppp5/8/3p1p2/3PpP2/4P3/PP6/6K1 w - - 0 1";
  int saved = center_pawn_blocked;
  int before = Score(blocked);
  center_pawn_blocked = 40;
  EXPECT_EQ(Score(blocked) - before, -36);
  EXPECT_EQ(Score(MirrorFenColours(blocked)), 36 - before);
  // Without a7 and b7 Black has four pawns, and neither side is judged.
  const char* four = "6k1/2p5/8/3p1p2/3PpP2/4P3/PP6/6K1 w - - 0 1";
  int raised = Score(four);
  center_pawn_blocked = saved;
  EXPECT_EQ(Score(four), raised);
}

TEST_F(PawnStructureTest, BackwardPawnNeedsASupporterThatCannotComeUp) {
  // d4's front square d5 is attacked by c6 and e6 and defended by nothing,
  // so d4 is weak (two blocking) unless an own pawn below it on the c- or
  // e-file can walk up to rank 3 over free squares no black pawn attacks.
  // Raising row 26 or row 27 by 100 shows which penalty each side pays.
  struct Case {
    const char* name;
    const char* fen;
    int white_two, black_one;  // pawns charged row 27 (White) and row 26 (Black)
  } const cases[] = {
      // c2 walks up to c3: not weak.
      {"supporter comes up", "4k3/8/2p1p3/8/3P4/8/2P5/4K3 w - - 0 1", 0, 0},
      // b4 attacks c3, so c2 cannot come: d4 weak. b4 is weak too: b3 is
      // attacked by c2, and c6 cannot come down since d4 attacks c5.
      {"supporter stopped", "4k3/8/2p1p3/8/1p1P4/8/2P5/4K3 w - - 0 1", 1, 1},
      // c2 is stopped but e2 can come up: either supporter will do.
      {"supporter on the other file", "4k3/8/2p1p3/8/1p1P4/8/2P1P3/4K3 w - - 0 1", 0, 1},
  };
  const int saved_one = pawn_weak_one_blocking, saved_two = pawn_weak_two_blocking;
  auto delta = [&](const std::string& fen, int* row) {
    int before = Score(fen);
    *row += 100;
    int after = Score(fen);
    *row -= 100;
    return after - before;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& fen : {std::string(c.fen), MirrorFenFiles(c.fen)}) {
      EXPECT_EQ(delta(fen, &pawn_weak_two_blocking), -100 * c.white_two) << fen;
      EXPECT_EQ(delta(fen, &pawn_weak_one_blocking), 100 * c.black_one) << fen;
      const std::string mirror = MirrorFenColours(fen);
      EXPECT_EQ(delta(mirror, &pawn_weak_two_blocking), 100 * c.white_two) << mirror;
      EXPECT_EQ(delta(mirror, &pawn_weak_one_blocking), -100 * c.black_one) << mirror;
    }
  }
  EXPECT_EQ(pawn_weak_one_blocking, saved_one);
  EXPECT_EQ(pawn_weak_two_blocking, saved_two);
}

TEST_F(PawnStructureTest, ProtectedPasserCancelsTheOtherSidesOutsidePasser) {
  // White's a-, g- and h-passers stand outside Black's d- and e-pawns on
  // both wings (2). Black's d4, protected by e5, takes White's flag away;
  // alone on d4 it does not. White's g2/h2 are protected as well, but
  // Black has no outside passer to lose.
  struct Case {
    const char* fen;
    uint8_t outside, protected_flags;
  } const cases[] = {
      {"4k3/8/8/4p3/P2p4/8/6PP/4K3 w - - 0 1", 0, 3},
      {"4k3/8/8/8/P2p4/8/6PP/4K3 w - - 0 1", 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fen);
    Score(c.fen);
    EXPECT_EQ(Block()->current_pawn_entry.outside_passer_flags, c.outside);
    EXPECT_EQ(Block()->current_pawn_entry.protected_passer_flags, c.protected_flags);
    Score(MirrorFenFiles(c.fen));
    EXPECT_EQ(Block()->current_pawn_entry.outside_passer_flags, c.outside);
    Score(MirrorFenColours(c.fen));
    EXPECT_EQ(Block()->current_pawn_entry.outside_passer_flags, c.outside << 2);
  }
}

TEST_F(PawnStructureTest, TableHitAnswersTheStoredScore) {
  SearchBlock* block = Block();
  const char* fen = kStructureCases[3].fen;  // 38 with the default scale
  EXPECT_EQ(Score(fen), 38);
  int hits = block->pawn_table_hits;
  int saved = pawn_scale_factor;
  pawn_scale_factor = 50;
  block->current_pawn_entry = PawnHashEntry{};
  EXPECT_EQ(ScorePawnStructure(block), 38);  // from the table, unscaled again
  EXPECT_EQ(block->pawn_table_hits, hits + 1);
  EXPECT_EQ(block->current_pawn_entry.white_passed_files, 0x20);
  EXPECT_EQ(Score(fen), 19);  // emptied table: 38 x 50 / 100
  pawn_scale_factor = saved;
}

TEST_F(PawnStructureTest, ProbeCountsAndUsesTheBlocksEntry) {
  SearchBlock* block = Block();
  Score(kStructureCases[0].fen);
  int probes = block->pawn_table_probes, hits = block->pawn_table_hits;
  EXPECT_EQ(ProbePawnStructure(block), 8);  // the block's copy
  EXPECT_EQ(block->pawn_table_probes, probes + 1);
  EXPECT_EQ(block->pawn_table_hits, hits + 1);
  block->current_pawn_entry.pawn_key ^= 1;
  EXPECT_EQ(ProbePawnStructure(block), 8);  // the table slot
  EXPECT_EQ(block->pawn_table_probes, probes + 2);
  EXPECT_EQ(block->pawn_table_hits, hits + 2);
  SetupTestPosition(kStructureCases[1].fen);
  EXPECT_EQ(ProbePawnStructure(block), 36);  // a miss: computed and stored
  EXPECT_EQ(block->pawn_table_probes, probes + 3);
  EXPECT_EQ(block->pawn_table_hits, hits + 2);
  EXPECT_EQ(PawnHashSlot(block->position.pawn_hash_key)->pawn_key, block->position.pawn_hash_key);
}

TEST_F(PawnStructureTest, WorksWithoutATableAndWithoutPawns) {
  pawn_hash_entries = nullptr;
  EXPECT_EQ(Score(kStructureCases[2].fen), 42);
  pawn_hash_entries = table_.data();
  // No pawns: nothing scores, every file is open, and the key of an
  // emptied slot (0) is never stored.
  EXPECT_EQ(Score("4k3/8/8/8/8/8/8/4K3 w - - 0 1"), 0);
  const PawnHashEntry& entry = Block()->current_pawn_entry;
  EXPECT_EQ(entry.open_file_mask, 0xFF);
  EXPECT_EQ(entry.white_kside_defects, 16);
  EXPECT_EQ(entry.black_qside_defects, 16);
  for (const auto& slot : table_) EXPECT_EQ(slot.open_file_mask, 0);
}

}  // namespace
