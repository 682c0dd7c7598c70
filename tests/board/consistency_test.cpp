// The consistency check: sound positions pass silently; damaging one field
// prints that field's lines, then the diagnostics, and ends the process with
// status 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/consistency.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "common/shared_state.h"
#include "move_lists.h"
#include "output/output.h"
#include "test_support.h"

namespace {

using move_lists::BlockZero;
using move_lists::kInitial;
using move_lists::LegalMoves;

// Every kind of man for both sides, castling rights and an en-passant square.
constexpr const char* kRichPosition =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/Pp2P3/2N2Q1p/1PPBBPPP/R3K2R b KQkq a3 0 1";

// A final newline adds no empty entry, and empty text gives an empty list; blank lines in the
// middle are kept, so positions in the list match the printed rows.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A file that cannot be opened reads as an empty string, so a child that wrote nothing shows up in
// the comparisons that follow.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

TEST(PrintTwoBitboards, SideBySideRankEightFirst) {
  testing::internal::CaptureStdout();
  PrintTwoBitboards(SquareSet(A1) | SquareSet(H8), SquareSet(E4));
  const std::vector<std::string> lines = Lines(testing::internal::GetCapturedStdout());
  ASSERT_EQ(lines.size(), 8u);
  // Each row starts with the number of its a-file square, so the top row reads 56 and h8 is its
  // last mark.
  EXPECT_EQ(lines[0], "  56 - - - - - - - X      56 - - - - - - - - ");
  // e4 is square 28, the fifth mark of the row that starts at 24; only the right-hand set holds
  // it.
  EXPECT_EQ(lines[4], "  24 - - - - - - - -      24 - - - - X - - - ");
  EXPECT_EQ(lines[7], "   0 X - - - - - - -       0 - - - - - - - - ");
}

TEST(PrintMoveFields, LabelAndFiveFields) {
  testing::internal::CaptureStdout();
  // Uses five different values, so two fields printed in the wrong order would show.
  PrintMoveFields(PackMove(B7, A8, kPawn, kRook, kQueen));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "move=  piece=1, from=49, to=56, captured=6, promote=7\n");
}

// Checks every node of a tree after each make and again after each take-back.
void CheckTree(SearchBlock* block, int ply, int side, int depth) {
  for (Move move : LegalMoves(block, ply, side)) {
    PlayMoveAtPly(block, ply, move, side);
    // The state after a move belongs to the next ply, so the check looks at ply + 1. Once the
    // subtree below has been undone and the move taken back, the same check at ply shows that
    // nothing was left behind.
    CheckBoardConsistency(block, ply + 1, move, "tree");
    if (depth > 1) CheckTree(block, ply + 1, side ^ 1, depth - 1);
    TakeBackMoveAtPly(block, ply, move, side);
    CheckBoardConsistency(block, ply, move, "tree");
  }
}

TEST(CheckBoardConsistency, SoundPositionsPassSilently) {
  std::vector<std::string> fens = {
      kInitial, kRichPosition, "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1"};
  for (const std::string& fen : move_lists::PerftSuiteFens()) fens.push_back(fen);
  // Capturing starts before the first set-up, so the comparison at the end covers the set-up
  // checks and the trees together.
  testing::internal::CaptureStdout();
  for (const std::string& fen : fens) {
    SetupTestPosition(fen);
    CheckBoardConsistency(BlockZero(), 0, 0, "set-up");
  }
  // Only the five positions written out above get a tree; the perft suite positions that follow
  // them are checked as set up.
  for (size_t i = 0; i < 5; ++i) {
    SetupTestPosition(fens[i]);
    // The tree starts at ply 1, so that ply needs the castling rights and en-passant square of the
    // position just set up; without the copy it would work with whatever was there before.
    BlockZero()->ply_state[1] = BlockZero()->ply_state[0];
    CheckTree(BlockZero(), 1, wtm, 3);
  }
  // A failed check ends the process by itself; this comparison also catches a line printed without
  // ending it.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// One damaged field and the "ERROR" lines it must print, in order.
struct Damage {
  // Labels the case in a failure trace.
  const char* name;
  // Damages the block in the child process, just before the check runs.
  std::function<void(SearchBlock*)> apply;
  std::vector<std::string> errors;
};

// Each case starts from the initial position. In the expected lines, good and correct are
// recounted values and bad is the stored field. The castling case surfaces as a bad hash_key
// because the rights are part of that key. In the last case only b_pawn gains a2: the recount
// finds nine black pawns and a balance of -100, while the stored fields still say 8 and 0, and
// both keys fail.
const std::vector<Damage> kDamages = {
    {"white_occupancy",
     [](SearchBlock* b) { b->position.white_occupancy ^= SquareSet(E3); },
     {"ERROR white occupied squares is bad!"}},
    {"black_occupancy",
     [](SearchBlock* b) { b->position.black_occupancy ^= SquareSet(A8); },
     {"ERROR black occupied squares is bad!"}},
    {"rotated_left90",
     [](SearchBlock* b) { b->position.occupancy_rotated_left90 ^= 1; },
     {"ERROR occupied squares (rotated left 90) is bad!"}},
    {"rotated_left45",
     [](SearchBlock* b) { b->position.occupancy_rotated_left45 ^= 1; },
     {"ERROR occupied squares (rotated left 45) is bad!"}},
    {"rotated_right45",
     [](SearchBlock* b) { b->position.occupancy_rotated_right45 ^= 1; },
     {"ERROR occupied squares (rotated right 45) is bad!"}},
    {"bishops_queens",
     [](SearchBlock* b) { b->position.bishops_queens ^= SquareSet(D4); },
     {"ERROR bishops_queens is bad!"}},
    {"rooks_queens",
     [](SearchBlock* b) { b->position.rooks_queens ^= SquareSet(A1); },
     {"ERROR rooks_queens is bad!"}},
    {"material_evaluation",
     [](SearchBlock* b) { b->position.material_evaluation += 7; },
     {"ERROR  material_evaluation is wrong, good=0, bad=7"}},
    {"white_pieces",
     [](SearchBlock* b) { b->position.white_pieces += 1; },
     {"ERROR  white_pieces is wrong, good=31, bad=32"}},
    {"white_minors",
     [](SearchBlock* b) { b->position.white_minors -= 1; },
     {"ERROR  white_minors is wrong, good=4, bad=3"}},
    {"white_majors",
     [](SearchBlock* b) { b->position.white_majors += 2; },
     {"ERROR  white_majors is wrong, good=4, bad=6"}},
    {"white_pawns",
     [](SearchBlock* b) { b->position.white_pawns = 0; },
     {"ERROR  white_pawns is wrong, good=8, bad=0"}},
    {"black_pieces",
     [](SearchBlock* b) { b->position.black_pieces += 1; },
     {"ERROR  black_pieces is wrong, good=31, bad=32"}},
    {"black_minors",
     [](SearchBlock* b) { b->position.black_minors += 1; },
     {"ERROR  black_minors is wrong, good=4, bad=5"}},
    {"black_majors",
     [](SearchBlock* b) { b->position.black_majors -= 1; },
     {"ERROR  black_majors is wrong, good=4, bad=3"}},
    {"black_pawns",
     [](SearchBlock* b) { b->position.black_pawns += 3; },
     {"ERROR  black_pawns is wrong, good=8, bad=11"}},
    // A White pawn's square holding a knight code fails both directions.
    {"board square (other man)",
     [](SearchBlock* b) { b->position.board[B2] = 2; },
     {"ERROR!  board[9]=2, should be 1", "ERROR!  w_knight/board[9] don't agree!"}},
    // A man appearing on an empty square changes what the board says is
    // occupied, so the rotated views and the total disagree with it too.
    {"board square (empty)",
     [](SearchBlock* b) { b->position.board[E3] = -7; },
     {"ERROR occupied squares (rotated left 90) is bad!",
      "ERROR occupied squares (rotated left 45) is bad!",
      "ERROR occupied squares (rotated right 45) is bad!", "ERROR!  b_queen/board[20] don't agree!",
      "ERROR!  board[20]=-7, should be 0", "ERROR!  TotalPieces is wrong, correct=33  bad=32"}},
    {"TotalPieces",
     [](SearchBlock* b) { b->position.TotalPieces -= 1; },
     {"ERROR!  TotalPieces is wrong, correct=32  bad=31"}},
    {"hash_key",
     [](SearchBlock* b) { b->position.hash_key ^= 0x10; },
     {"ERROR!  hash_key is bad."}},
    {"pawn_hash_key",
     [](SearchBlock* b) { b->position.pawn_hash_key ^= 0x10; },
     {"ERROR!  pawn_hash_key is bad."}},
    {"castling status",
     [](SearchBlock* b) { b->ply_state[0].white_castle_status = 1; },
     {"ERROR!  hash_key is bad."}},
    {"two men on one square",
     [](SearchBlock* b) { b->position.b_pawn ^= SquareSet(A2); },
     {"ERROR black occupied squares is bad!", "ERROR two pieces on same square",
      "ERROR  material_evaluation is wrong, good=-100, bad=0",
      "ERROR  black_pawns is wrong, good=9, bad=8", "ERROR!  board[8]=1, should be -1",
      "ERROR!  hash_key is bad.", "ERROR!  pawn_hash_key is bad."}},
};

// "  56 X - ..." then "     56 - X ...": a rank of each set.
bool IsBitboardRow(const std::string& row) {
  // The layout is fixed: two blanks, a three-character label, eight marks each followed by a blank
  // (columns 5 to 20), five blanks, then the same label and marks again from column 26, which
  // makes 45 characters.
  if (row.size() != 45 || row.substr(0, 2) != "  " || row.substr(21, 5) != "     ") return false;
  for (size_t cell : {5u, 29u}) {
    for (size_t i = 0; i < 8; ++i) {
      const char mark = row[cell + 2 * i];
      if ((mark != 'X' && mark != '-') || row[cell + 2 * i + 1] != ' ') return false;
    }
  }
  // Both halves must show the same rank, or the two sets could not be compared side by side.
  return row.substr(2, 3) == row.substr(26, 3);
}

// In the child: stdout goes to a file that the parent reads afterwards.
void DamageAndCheck(const Damage& damage, const std::string& output) {
  // Status 2 keeps a failed redirection apart from the expected 1 and from the 0 of a check that
  // found nothing.
  if (std::freopen(output.c_str(), "w", stdout) == nullptr) std::exit(2);
  SearchBlock* block = BlockZero();
  // A recognisable count, looked for again in the node= line of the diagnostics.
  block->node_count = 4711;
  damage.apply(block);
  CheckBoardConsistency(block, 0, PackMove(E2, E4, kPawn), "Main(1)");
  std::exit(0);  // not reached when the check fails
}

TEST(CheckBoardConsistencyDeathTest, OneDamagedFieldPrintsItsLinesAndExits) {
  // The random number keeps runs that share the temporary directory apart; the index added below
  // separates the cases of one run.
  const std::string unique = std::to_string(std::random_device{}());
  for (size_t index = 0; index < kDamages.size(); ++index) {
    const Damage& damage = kDamages[index];
    SCOPED_TRACE(damage.name);
    // The initial position: every count and the material are known.
    SetupTestPosition(kInitial);
    const std::string output = (std::filesystem::temp_directory_path() /
                                ("olvane_consistency_" + unique + "_" + std::to_string(index)))
                                   .string();
    // Clears a leftover file first, so old output cannot be taken for this child's.
    std::filesystem::remove(output);
    // The pattern is matched against stderr only, and an empty one accepts anything; that is why
    // the printed lines travel through a file.
    EXPECT_EXIT(DamageAndCheck(damage, output), testing::ExitedWithCode(1), "");
    const std::string printed = ReadFile(output);
    const std::vector<std::string> lines = Lines(printed);
    std::filesystem::remove(output);

    // The field's lines come first; a view printed as a set is followed by
    // the expected and the stored set side by side.
    std::vector<std::string> errors;
    size_t i = 0;
    while (i < lines.size() && lines[i].starts_with("ERROR")) {
      errors.push_back(lines[i]);
      // Only lines ending in " is bad!" are followed by a pair of sets. The hash key lines end in
      // a full stop and have none. The increment moves on to the first row in either case.
      if (lines[i++].ends_with(" is bad!")) {
        // Stops the test before the loop would read past the last line when the output is cut
        // short.
        ASSERT_LE(i + 8, lines.size());
        for (size_t row = 0; row < 8; ++row, ++i) {
          EXPECT_TRUE(IsBitboardRow(lines[i])) << lines[i];
        }
      }
    }
    // Compares the whole list, so a missing, an extra or a misplaced line fails.
    EXPECT_EQ(errors, damage.errors) << printed;

    // Then the diagnostics, the board diagram among them, and nothing more.
    const std::vector<std::string> head = {"processor id: cpu-0", "current move:",
                                           "move=  piece=1, from=12, to=28, captured=0, promote=0"};
    // The ply, the caller's label and the node count are the values DamageAndCheck handed over.
    const std::vector<std::string> tail = {"called from Main(1), ply=0", "node=4711",
                                           "active path:"};
    const auto first = lines.begin() + i;
    // Three opening and three closing lines plus at least two between them; the iterator
    // arithmetic below relies on this.
    ASSERT_GE(lines.end() - first, 8) << printed;
    EXPECT_EQ(std::vector<std::string>(first, first + 3), head);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()), tail);
    // The diagram's height is not fixed here: a single border line anywhere between head and tail
    // is enough.
    const bool diagram = std::any_of(first + 3, lines.end() - 3, [](const std::string& line) {
      return line.find("+---+---+") != std::string::npos;
    });
    EXPECT_TRUE(diagram);
  }
}

// With the "general" category off the field lines are hidden, but the
// diagnostics are always shown before the process ends.
void DamageQuietlyAndCheck(const std::string& output) {
  if (std::freopen(output.c_str(), "w", stdout) == nullptr) std::exit(2);
  // Clears the general bit from the mask, so the material damage below is still found but its
  // ERROR line stays hidden.
  shared->display_mask = kDisplayAlways & ~kDisplayGeneral;
  BlockZero()->position.material_evaluation += 7;
  CheckBoardConsistency(BlockZero(), 0, PackMove(E2, E4, kPawn), "Main(2)");
  // Reached only when the damage goes unnoticed; status 0 then fails the expectation of 1.
  std::exit(0);
}

TEST(CheckBoardConsistencyDeathTest, DiagnosticsShowWhenFieldLinesAreHidden) {
  SetupTestPosition(kInitial);
  const std::string output =
      (std::filesystem::temp_directory_path() /
       ("olvane_consistency_quiet_" + std::to_string(std::random_device{}())))
          .string();
  EXPECT_EXIT(DamageQuietlyAndCheck(output), testing::ExitedWithCode(1), "");
  const std::vector<std::string> lines = Lines(ReadFile(output));
  std::filesystem::remove(output);
  // Three opening and three closing lines are read below, so fewer than six would index outside
  // the list.
  ASSERT_GE(lines.size(), 6u);
  // The diagnostics start at the very first line, which shows that nothing was printed ahead of
  // them.
  EXPECT_EQ(lines[0], "processor id: cpu-0");
  EXPECT_EQ(lines[1], "current move:");
  EXPECT_EQ(lines.end()[-3], "called from Main(2), ply=0");
  EXPECT_EQ(lines.back(), "active path:");
  // Looks through all lines, so an ERROR line further down would be caught as well.
  for (const std::string& line : lines) EXPECT_FALSE(line.starts_with("ERROR")) << line;
}

}  // namespace
