// The tablebase line, from tables the test solver wrote or tables of fixed
// bytes, checked against the solver's own values.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/move_lists.h"
#include "common/shared_state.h"
#include "solver/attached_tables.h"
#include "solver/retrograde.h"
#include "solver/solver_board.h"
#include "solver/table_writer.h"
#include "tablebase/endings.h"
#include "tablebase/material_tree.h"
#include "tablebase/tablebase.h"
#include "test_support.h"

namespace {

// Splits at blanks and line breaks alike, so tests that read the printed line move by move don't
// depend on where it was wrapped.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The engine's position on the solver's board.
solver::Board SolverBoard(const Position& p, int white_to_move) {
  // Only the men and the side to move are carried over. The kings go first, into man[0] and
  // man[1], and the other men follow in square order.
  solver::Board board;
  board.man[0] = {solver::kKing, 1, static_cast<int8_t>(p.white_king)};
  board.man[1] = {solver::kKing, 0, static_cast<int8_t>(p.black_king)};
  board.count = 2;
  // Indexed by the absolute piece code: 1 pawn, 2 knight, 5 bishop, 6 rook, 7 queen. The zero
  // entries are never used for the kings, whose code 3 is skipped in the loop.
  const int8_t kinds[8] = {0, solver::kPawn,   solver::kKnight, 0,
                           0, solver::kBishop, solver::kRook,   solver::kQueen};
  for (int square = 0; square < 64; ++square) {
    const int piece = p.board[square];
    // The kings already stand in slots 0 and 1; letting code 3 or -3 through would add them twice.
    if (piece == 0 || piece == 3 || piece == -3) continue;
    board.man[board.count++] = {kinds[piece > 0 ? piece : -piece], static_cast<int8_t>(piece > 0),
                                static_cast<int8_t>(square)};
  }
  board.white_to_move = white_to_move;
  return board;
}

// A test writes table files into scratch_, scans that directory, and then prints a line from a
// FEN. The shared state outlives each test, so the fields the tests change are put back in
// TearDown.
class TablebaseLine : public testing::Test {
 protected:
  void SetUp() override {
    BuildTablebaseTables();
    saved_mask_ = shared->display_mask;
    shared->move_number = 1;
  }
  void TearDown() override {
    shared->display_mask = saved_mask_;
    shared->draw_value[0] = shared->draw_value[1] = 0;
    shared->move_number = 1;
  }

  void WriteSolved(const char* name) {
    // A fatal assertion in a helper leaves only the helper, so the calling test goes on to its own
    // check of the scan result.
    ASSERT_EQ(solver::WriteTableFiles(FindEndingByName(name), scratch_.directory).error, "");
  }

  // The line printed for the FEN, and the game position unchanged by it.
  std::string PrintLine(const std::string& fen) {
    SetupTestPosition(fen);
    SearchBlock* block = shared->block_table[0];
    // These copies are taken after setup and before printing, so the comparisons below catch any
    // move of the line that was not fully taken back. Of the ply states, only entry 0 is compared.
    const Position before = block->position;
    const PlyState state = block->ply_state[0];
    testing::internal::CaptureStdout();
    PrintTablebaseLine(block);
    // Buffered output has to reach the captured stream before the capture ends.
    std::fflush(stdout);
    const std::string text = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::memcmp(&before, &block->position, sizeof before), 0) << fen;
    EXPECT_EQ(std::memcmp(&state, &block->ply_state[0], sizeof state), 0) << fen;
    return text;
  }

  solver::ScratchTables scratch_;
  int saved_mask_ = 0;
};

// Each move of the line is a best one by the solver, and "!" marks exactly
// the moves that were the only best one among several legal moves.
TEST_F(TablebaseLine, KqkLineIsBestPlayWithMoveNumbers) {
  WriteSolved("kqk");
  ASSERT_EQ(solver::ScanTestTables(scratch_.directory), 3);
  shared->display_mask |= 0x40;
  const std::string fen = "8/8/8/3k4/8/8/8/1Q2K3 w - - 0 1";
  const std::string text = PrintLine(fen);
  const std::vector<std::string> words = Words(text);
  ASSERT_GE(words.size(), 4u) << text;
  SetupTestPosition(fen);
  SearchBlock* block = shared->block_table[0];
  const int start_value = solver::ValueOf(SolverBoard(block->position, 1));
  ASSERT_GT(start_value, 0);
  int side = 1;
  int number = 1;
  int moves = 0;
  for (const std::string& word : words) {
    if (word.back() == '.') {
      EXPECT_EQ(word, std::to_string(number) + ".") << text;
      EXPECT_EQ(side, 1) << text;
      continue;
    }
    std::string san = word;
    const bool marked = san.back() == '!';
    if (marked) san.pop_back();
    std::vector<solver::Board> successors;
    solver::LegalSuccessors(SolverBoard(block->position, side), &successors);
    // Lower than any value that occurs, so the first successor replaces it. A better value
    // restarts the count and an equal one adds to it: 5, 7, 7 gives best 7 with best_count 2.
    int best = -100000;
    int best_count = 0;
    for (const solver::Board& next : successors) {
      const int value = solver::BackedUp(solver::ValueOf(next));
      if (value > best) best_count = 0;
      if (value >= best) best = value, ++best_count;
    }
    // The "!" has been stripped by now, but a closing "#" is still part of the text being parsed.
    const Move move = ParseMoveText(block, san.data(), 0, side, 1, 0);
    ASSERT_NE(move, 0u) << san << " in " << text;
    PlayGameMove(block, move, side);
    side = !side;
    // Compares values, not moves, so any of several equally good moves passes.
    EXPECT_EQ(solver::BackedUp(solver::ValueOf(SolverBoard(block->position, side))), best)
        << word << " in " << text;
    const bool mate = san.back() == '#';
    // A forced move gets no mark, and neither does a mating move, even when it is the only best
    // one.
    EXPECT_EQ(marked, !mate && best_count == 1 && successors.size() > 1) << word << " in " << text;
    // The side has already been switched, so the number goes up only after Black's reply.
    if (side) ++number;
    ++moves;
  }
  EXPECT_EQ(words.back().back(), '#') << text;
  // A win in n moves is valued 32767 - n and takes n White moves and n - 1 Black ones. A start
  // value of 32760, for example, means n = 7 and 13 moves in the line.
  EXPECT_EQ(moves, 2 * (32767 - start_value) - 1) << text;
}

TEST_F(TablebaseLine, LongLinesBreakAtBlanks) {
  WriteSolved("kqk");
  ASSERT_EQ(solver::ScanTestTables(scratch_.directory), 3);
  shared->display_mask |= 0x40;
  const std::string text = PrintLine("8/8/8/3k4/8/8/8/1Q2K3 w - - 0 1");
  std::istringstream lines(text);
  std::vector<std::string> parts;
  for (std::string line; std::getline(lines, line);) parts.push_back(line);
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : " ") + part;
  // The text must be too long for one line, or the checks on the breaks would have nothing to
  // test.
  ASSERT_GT(joined.size(), 72u) << text;
  ASSERT_GE(parts.size(), 2u) << text;
  for (size_t k = 0; k + 1 < parts.size(); ++k) {
    // The lower bound catches lines broken too early; the last line is exempt, as it holds
    // whatever remains.
    EXPECT_GE(parts[k].size(), 64u) << text;
    EXPECT_LE(parts[k].size(), 80u) << text;
  }
  EXPECT_LE(parts.back().size(), 72u) << text;
  EXPECT_EQ(Words(joined), Words(text));
}

TEST_F(TablebaseLine, DrawnLineStopsAtARepetition) {
  WriteSolved("kpk");
  ASSERT_EQ(solver::ScanTestTables(scratch_.directory), 3);
  const std::string fen = "k7/8/8/8/8/8/P7/K7 w - - 0 1";
  solver::Board board;
  ASSERT_TRUE(solver::BoardFromFen(fen, &board));
  ASSERT_EQ(solver::ValueOf(board), 0);
  shared->display_mask &= ~0x40;
  const std::vector<std::string> moves = Words(PrintLine(fen));
  ASSERT_GE(moves.size(), 2u);
  // A drawn line has no mate to end it, so a bound on its length shows that it stops.
  EXPECT_LT(moves.size(), 40u);
  for (const std::string& move : moves) EXPECT_EQ(move.find('#'), std::string::npos);
}

// Taking the queen leaves two bare kings: the draw score values it, which
// beats every loss.
TEST_F(TablebaseLine, CaptureIntoBareKingsIsADraw) {
  WriteSolved("kqk");
  ASSERT_EQ(solver::ScanTestTables(scratch_.directory), 3);
  shared->draw_value[0] = 4;
  shared->display_mask &= ~0x40;
  // Black is in check and has two legal moves, Kxa1 and Kb3. Kb3 leaves the queen on the board and
  // loses, so the capture is the single best move and earns its "!".
  const std::vector<std::string> moves = Words(PrintLine("8/8/8/8/8/8/k7/Q1K5 b - - 0 1"));
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves[0], "Kxa1!") << "the only move that does not lose";
}

TEST_F(TablebaseLine, NothingWithCastlingRightsOrWithoutTables) {
  WriteSolved("krk");
  shared->display_mask &= ~0x40;
  // Must run before the scan. The same FEN is printed again after it, so only the scan accounts
  // for the different result.
  EXPECT_EQ(PrintLine("4k3/8/8/8/8/8/8/R3K3 w - - 0 1"), "") << "no cache yet";
  ASSERT_EQ(solver::ScanTestTables(scratch_.directory), 3);
  EXPECT_NE(PrintLine("4k3/8/8/8/8/8/8/R3K3 w - - 0 1"), "");
  EXPECT_EQ(PrintLine("4k3/8/8/8/8/8/8/R3K3 w Q - 0 1"), "");
  EXPECT_EQ(PrintLine("4k3/8/8/8/8/8/8/Q3K3 w - - 0 1"), "") << "no kqk table";
}

// An en-passant capture in the line: taking it back needs the en-passant
// square of its own ply, long overwritten by the later moves. The tables
// make the capture the one winning move: kpkp holds draws, kpk wins for
// White whoever is to move.
TEST_F(TablebaseLine, EnPassantCaptureIsTakenBackExactly) {
  const std::string& dir = scratch_.directory;
  for (int side = 0; side < 2; ++side) {
    const int kpkp = FindEndingByName("kpkp");
    const std::string path = dir + "/kpkp" + (side ? ".qzb" : ".qzw");
    // The temporary stream closes at the end of this statement, so the byte is on disk before
    // resize_file extends the file with zeros, each read as a draw.
    std::ofstream(path, std::ios::binary).put(0);
    std::filesystem::resize_file(path, ending_table[kpkp].entry_count[side]);
    const int kpk = FindEndingByName("kpk");
    // Values are from the side to move: 100 with White to move and -100 with Black to move both
    // mean that White wins.
    const std::vector<char> bytes(ending_table[kpk].entry_count[side], side ? -100 : 100);
    std::ofstream(dir + "/kpk" + (side ? ".qzb" : ".qzw"), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ASSERT_EQ(solver::ScanTestTables(dir), 4);
  shared->display_mask &= ~0x40;
  // After exd6 Black is to move in kpk and reads -100, a loss. Every other White move stays in
  // kpkp and draws.
  const std::vector<std::string> moves = Words(PrintLine("7k/8/8/3pP3/8/8/8/K7 w - d6 0 1"));
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves[0], "exd6!");
  // Further moves must follow the capture, so that PrintLine's comparison covers undoing it from
  // beneath them.
  EXPECT_GT(moves.size(), 1u);
}

}  // namespace
