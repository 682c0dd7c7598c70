// King safety and development: the defect counts, the tropism squares, the
// root-side terms, and the castling terms across search plies.
#include <gtest/gtest.h>

#include <string>

#include "eval/king_safety.h"
#include "eval/parameters.h"
#include "eval_positions.h"
#include "fen_mirror.h"

namespace {

using eval_positions::BlockZero;
using eval_positions::EvaluateRoot;
using eval_positions::PrepareRoot;

// Both kings castled short behind unmoved pawns.
constexpr const char* kCastledShort =
    "r1bq1rk1/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQ1R1K w - -";

TEST(KingSafetyTest, CastledKingOnTheRookFileAimsTropismAtTheKnightFile) {
  PrepareRoot(kCastledShort);
  EvaluateRoot();
  const SearchBlock* block = BlockZero();
  EXPECT_EQ(block->current_pawn_entry.white_kside_defects, 0);
  EXPECT_EQ(block->white_tropism_square, G1);
  EXPECT_EQ(block->black_tropism_square, G8);
  EXPECT_EQ(block->white_king_defects, king_defects_square_table[H1]);
  EXPECT_EQ(block->black_king_defects, king_defects_square_table[G1]);
}

// Castling on the other wing counts only for the side the search plays for.
TEST(KingSafetyTest, OppositeCastlingCountsForTheRootSideOnly) {
  const char* fen = "r2q1rk1/ppp1bppp/2np1n2/4p3/4P1b1/2NP1N2/PPPQBPPP/2KR3R w - -";
  PrepareRoot(fen);
  EvaluateRoot();
  const int white_judged = BlockZero()->white_king_defects;
  const int black_unjudged = BlockZero()->black_king_defects;
  shared->asymmetry_on = 0;
  EvaluateRoot();
  EXPECT_EQ(white_judged - BlockZero()->white_king_defects, king_safety_castle_opposite);
  EXPECT_EQ(black_unjudged, BlockZero()->black_king_defects);
  shared->asymmetry_on = 1;
  shared->side_at_root = kBlack;
  EvaluateRoot();
  EXPECT_EQ(BlockZero()->white_king_defects, white_judged - king_safety_castle_opposite);
  EXPECT_EQ(BlockZero()->black_king_defects, black_unjudged + king_safety_castle_opposite);
  shared->side_at_root = kWhite;
}

TEST(KingSafetyTest, MissingEnemyQueenHalvesTheDefects) {
  PrepareRoot("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  EvaluateRoot();
  EXPECT_EQ(BlockZero()->white_king_defects, king_defects_square_table[E1]);
  PrepareRoot("rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  EvaluateRoot();
  EXPECT_EQ(BlockZero()->white_king_defects, king_defects_square_table[E1] >> 1);
  EXPECT_EQ(BlockZero()->black_king_defects, king_defects_square_table[E1]);
}

// No pawn on g2, an enemy bishop on f3 and the enemy queen on the board.
TEST(KingSafetyTest, MatingPatternAddsItsRow) {
  PrepareRoot("r2q1rk1/ppp2ppp/2n2n2/3pp3/8/5bP1/PPPP1P1P/RNBQ1RK1 w - -");
  EvaluateRoot();
  const int with_pattern = BlockZero()->white_king_defects;
  const int saved = king_safety_mate_g2g7;
  king_safety_mate_g2g7 = saved + 5;
  EvaluateRoot();
  EXPECT_EQ(BlockZero()->white_king_defects, with_pattern + 5);
  king_safety_mate_g2g7 = saved;
}

TEST(KingSafetyTest, TrojanThreatAgainstTheRootSide) {
  // After the h-pawns are gone, both kings on the king side.
  PrepareRoot("r2q1rk1/ppp2pp1/2n2n2/3pp3/6b1/2NP1N2/PPP2PP1/R1BQ1RK1 w - -");
  EvaluateRoot();
  const int quiet = ScoreKingSafety(BlockZero(), 1);
  shared->trojan_watch = 1;
  EXPECT_EQ(ScoreKingSafety(BlockZero(), 1), quiet - king_safety_trojan_horse);
  shared->side_at_root = kBlack;
  EXPECT_EQ(ScoreKingSafety(BlockZero(), 1), quiet + king_safety_trojan_horse);
  shared->side_at_root = kWhite;
  shared->trojan_watch = 0;
}

// The open centre files by castle status, with the pawn entry's shelter
// bytes set by hand: e1 gives 3 from its square, an empty d-file half the
// open-file weight and an empty e-file the whole; a king that may still
// castle one way only adds half of that wing's shelter defects.
TEST(KingSafetyTest, UncastledKingCountsOpenCentreFilesAndHalfItsWing) {
  PrepareRoot("r2qk2r/pp3ppp/8/8/8/8/PP3PPP/R2QK2R w KQkq -");
  EvaluateRoot();
  SearchBlock* block = BlockZero();
  block->current_pawn_entry.white_kside_defects = 5;
  block->current_pawn_entry.white_qside_defects = 7;
  struct StatusCase {
    int status;
    int open_file;
    int defects;
  };
  const StatusCase kCases[] = {
      {3, 4, 3 + 2 + 4},
      {1, 4, 3 + 2 + 4 + 2},
      {2, 4, 3 + 2 + 4 + 3},
      {3, 5, 3 + 2 + 5},  // an odd weight halves down for the outer file
  };
  const int saved = king_safety_open_file;
  for (const StatusCase& c : kCases) {
    block->ply_state[2] = block->ply_state[1];
    block->ply_state[2].white_castle_status = static_cast<int8_t>(c.status);
    king_safety_open_file = c.open_file;
    ScoreKingSafety(block, 2);
    EXPECT_EQ(block->white_king_defects, c.defects) << "status " << c.status;
  }
  king_safety_open_file = saved;
}

// A king without castling rights: its square, its wing's shelter (zeroed
// here), the centre files beside a d- or e-file king, and the tropism square
// moved off a rook file. Black's rules are checked on the colour mirror.
TEST(KingSafetyTest, KingWithoutRightsByFileAndItsMirror) {
  struct KingCase {
    const char* fen;
    int defects;
    int tropism_square;
  };
  const KingCase kCases[] = {
      {"r2q1rk1/pp3ppp/8/8/8/8/PP3PPP/R2K3R w - -", 3 + 2 + 4 + 2, D1},  // c, d and e empty
      {"r2q1rk1/pp3ppp/8/8/8/8/PP3PPP/R2QK2R w - -", 3 + 2 + 4, E1},     // f closed
      {"r2q1rk1/pp3ppp/8/8/8/8/PP3PPP/R1K4R w - -", 2, C1},
      {"r2q1rk1/pp3ppp/8/8/8/8/PP3PPP/K2R3R w - -", 1, B1},
      {"r2q1rk1/pp3ppp/8/8/8/8/PP3PPK/R6R w - -", 1, G2},
  };
  const int saved_asymmetry = shared->asymmetry_on;
  shared->asymmetry_on = 0;
  for (const KingCase& c : kCases) {
    for (const bool mirrored : {false, true}) {
      const std::string fen = mirrored ? MirrorFenColours(c.fen) : std::string(c.fen);
      PrepareRoot(fen);
      EvaluateRoot();
      SearchBlock* block = BlockZero();
      PawnHashEntry& entry = block->current_pawn_entry;
      entry.white_kside_defects = entry.white_qside_defects = 0;
      entry.black_kside_defects = entry.black_qside_defects = 0;
      block->white_tropism_square = block->position.white_king;
      block->black_tropism_square = block->position.black_king;
      ScoreKingSafety(block, 1);
      if (mirrored) {
        EXPECT_EQ(block->black_king_defects, c.defects) << fen;
        EXPECT_EQ(block->black_tropism_square, c.tropism_square ^ 56) << fen;
      } else {
        EXPECT_EQ(block->white_king_defects, c.defects) << fen;
        EXPECT_EQ(block->white_tropism_square, c.tropism_square) << fen;
      }
    }
  }
  shared->asymmetry_on = saved_asymmetry;
}

// Castling (or the wing still open to it) toward the worse shelter costs
// the defect curve at twice the difference; only while both rights stood
// at the root.
TEST(KingSafetyTest, CastlingTowardTheWeakerWing) {
  PrepareRoot("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  EvaluateRoot();
  SearchBlock* block = BlockZero();
  const int curve = white_defect_curve[4];           // 2 x (3 - 1)
  EXPECT_EQ(curve, king_safety_indirect_temper[4]);  // White at the root, scale 100
  struct WingCase {
    int status;
    int kside;
    int qside;
    int development;
  };
  const WingCase kCases[] = {
      {1, 3, 1, -curve - development_not_castled},
      {2, 3, 1, -development_not_castled},
      {2, 1, 3, -curve - development_not_castled},
      {-3, 3, 1, -curve + development_castle_bonus},  // the king stands on the e-file
      {-3, 1, 3, development_castle_bonus},
      {0, 3, 1, -4 * development_losing_castle},
  };
  for (const WingCase& c : kCases) {
    block->current_pawn_entry.white_kside_defects = static_cast<uint8_t>(c.kside);
    block->current_pawn_entry.white_qside_defects = static_cast<uint8_t>(c.qside);
    block->ply_state[3] = block->ply_state[1];
    block->ply_state[3].white_castle_status = static_cast<int8_t>(c.status);
    EXPECT_EQ(ScoreDevelopmentWhite(block, 3), c.development) << "status " << c.status;
  }
  // With one right lost before the root the wing term is off.
  block->ply_state[1].white_castle_status = 1;
  block->ply_state[3].white_castle_status = 1;
  block->current_pawn_entry.white_kside_defects = 3;
  block->current_pawn_entry.white_qside_defects = 1;
  EXPECT_EQ(ScoreDevelopmentWhite(block, 3), -development_not_castled);
}

// Development with castling decided at a search ply.
TEST(KingSafetyTest, CastlingTermsFollowThePlyStatus) {
  PrepareRoot("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -");
  EvaluateRoot();
  SearchBlock* block = BlockZero();
  struct PlyCase {
    int ply;
    int status;
    int development;
  };
  const PlyCase kCases[] = {
      {3, 0, -4 * development_losing_castle},  // Black has a queen, White is at the root
      {3, 3, -development_not_castled},       {3, -3, development_castle_bonus},
      {5, -5, development_castle_bonus / 2},  {9, -9, development_castle_bonus / 3},
  };
  for (const PlyCase& c : kCases) {
    block->ply_state[c.ply] = block->ply_state[1];
    block->ply_state[c.ply].white_castle_status = static_cast<int8_t>(c.status);
    EXPECT_EQ(ScoreDevelopmentWhite(block, c.ply), c.development) << "ply " << c.ply;
  }
  shared->side_at_root = kBlack;
  block->ply_state[3].white_castle_status = 0;
  EXPECT_EQ(ScoreDevelopmentWhite(block, 3), -2 * development_losing_castle);
  shared->side_at_root = kWhite;
}

// Each development rule by itself, and Black's as the mirror image.
TEST(KingSafetyTest, DevelopmentRulesAndTheirMirror) {
  struct DevelopmentCase {
    const char* fen;
    int development;
  };
  const DevelopmentCase kCases[] = {
      {"rnbqkbnr/pppppppp/8/8/3P4/2N5/PPP1PPPP/R1BQKBNR w KQkq -", -development_thematic},
      {"rnbqkbnr/pppppppp/8/8/8/3B4/PPPPPPPP/RN1QK1NR w KQkq -", -development_blocked_center_pawn},
      {"rnbqkbnr/pppppppp/8/8/8/3BN3/PPPPPPPP/R2QK2R w KQkq -", -development_blocked_center_pawn},
      {"rnbqkbnr/pppppppp/8/8/4P3/5Q2/PPPP1PPP/RNB1KBNR w KQkq -", -development_moved_queen_early},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w - -", 0},
  };
  for (const DevelopmentCase& c : kCases) {
    PrepareRoot(c.fen);
    EvaluateRoot();
    const int status_term =
        BlockZero()->ply_state[1].white_castle_status > 0 ? -development_not_castled : 0;
    EXPECT_EQ(ScoreDevelopmentWhite(BlockZero(), 1) - status_term, c.development) << c.fen;
    const std::string mirror = MirrorFenColours(c.fen);
    PrepareRoot(mirror);
    EvaluateRoot();
    EXPECT_EQ(ScoreDevelopmentBlack(BlockZero(), 1) + status_term, -c.development) << mirror;
  }
}

}  // namespace
