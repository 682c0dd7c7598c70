/*
 * Drives the "evaluation" command through ExecuteLine with standard output captured, then checks
 * both the text it printed and the parameter variables it should have changed or left alone. The
 * fixture tests go through the whole command path, while the PrintEvalParameterValuesTest ones
 * call the printer directly with made-up arrays. Several expected texts contain the starting
 * values, such as 100 for row 1, so those tests need the settings unmodified when they begin. The
 * last test joins the command to a game in progress and checks that the running material total
 * follows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "board/board.h"
#include "control/personality.h"
#include "control_fixture.h"
#include "settings_snapshot.h"
#include "test_support.h"

namespace {

class EvalRowsTest : public testing::Test {
 protected:
  // The result of ExecuteLine is dropped, so a test judges a command by its text and its effect on
  // the tables. Googletest allows one capture of standard output at a time, so this must not be
  // called while another capture is open.
  static std::string Run(const std::string& line) {
    testing::internal::CaptureStdout();
    ExecuteLine(line.c_str());
    return testing::internal::GetCapturedStdout();
  }
  ControlStateGuard guard_;
  SettingsSnapshot settings_;
};

// Every number gets a leading blank, so the result can be appended straight to a row number:
// "evaluation 36" + Numbers(10, 9) ends in "36 10 11 ... 18".
std::string Numbers(int first, int count) {
  std::string text;
  for (int i = 0; i < count; i++) {
    text += ' ';
    text += std::to_string(first + i);
  }
  return text;
}

// A row's text as the table holds it, blank padded to 32 characters.
std::string Padded(const std::string& text) {
  // The subtraction is unsigned, so text must not exceed 32 characters. "pawn value" has 10 and
  // gets 22 blanks.
  return text + std::string(32 - text.size(), ' ');
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The length test comes first because text.size() - end.size() would wrap around for a text
  // shorter than the ending.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool StartsWith(const std::string& text, const std::string& start) {
  // Searching backwards from position 0 can match only at the very start, so the rest of the text
  // is not scanned.
  return text.rfind(start, 0) == 0;
}

std::string Printed(const int* values, int count) {
  testing::internal::CaptureStdout();
  PrintEvalParameterValues(values, count);
  return testing::internal::GetCapturedStdout();
}

// A wrong count or a bad number is reported and changes nothing at all.
TEST_F(EvalRowsTest, WrongCountsAndBadNumbersLeaveTheTableAsItWas) {
  // Each message is the complete output expected, so an empty one means that the line prints
  // nothing. The counts sit just beside the limit where possible: 65 values for a row of 64, and 8
  // for a row of 9.
  const struct {
    std::string line;
    std::string message;
  } cases[] = {
      {"evaluation 1 120 130", "this eval term requires exactly 1 value.\n"},
      {"evaluation 31 0 0",
       "this eval term (pawn piece/square table          [31]) requires exactly 64 values.\n"},
      {"evaluation 31" + Numbers(0, 65),
       "this eval term (pawn piece/square table          [31]) requires exactly 64 values.\n"},
      {"evaluation 36" + Numbers(0, 8),
       "this eval term (isolated pawn [n]                [36]) requires exactly 9 values.\n"},
      {"evaluation 111",
       "this eval term (king safety half-open file def   [111]) requires "
       "exactly 4 values.\n"},
      {"evaluation 1 12x", "ERROR.  \"12x\" is not a number; eval term 1 is unchanged.\n"},
      {"evaluation 2 -", "ERROR.  \"-\" is not a number; eval term 2 is unchanged.\n"},
      {"evaluation 5 99999999999",
       "ERROR.  \"99999999999\" is not a number; eval term 5 is unchanged.\n"},
      {"evaluation 36 1 2 3 4 5 6 7 8 nine",
       "ERROR.  \"nine\" is not a number; eval term 36 is unchanged.\n"},
      {"evaluation 52" + Numbers(0, 63) + " 1.5",
       "ERROR.  \"1.5\" is not a number; eval term 52 is unchanged.\n"},
      {"evaluation x 5", "usage:  evaluation list|save <file>|<row> <values>\n"},
      {"evaluation", "usage:  evaluation list|save <file>|<row> <values>\n"},
      // A heading, an undefined row and rows outside the table are no rows.
      {"evaluation 0 5", ""},
      {"evaluation 7 5", ""},
      {"evaluation 256 5", ""},
      {"evaluation -1 5", ""},
  };
  // Taken once, before the first case, so every line is held against the same untouched tables.
  const std::vector<std::vector<int>> before = TakeEvalRows();
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.line), c.message) << c.line;
    // Matters most for row 52, where 63 good numbers come before "1.5": the row must not be partly
    // written before the bad number is found.
    EXPECT_EQ(TakeEvalRows(), before) << c.line;
  }
}

TEST_F(EvalRowsTest, AScalarRowPrintsItsOldAndNewValue) {
  EXPECT_EQ(Run("evaluation 1 120"), "pawn value                       old:100  new:120\n");
  EXPECT_EQ(pawn_value, 120);
  // A missing value is 0.
  Run("evaluation 62");
  // Row 62 accepts an empty list as a change to 0, whereas row 111, which needs 4 values, refuses
  // one.
  EXPECT_EQ(bishop_mobility, 0);
}

// Typed rank 8 first, stored a1 first, Black's copy rebuilt.
TEST_F(EvalRowsTest, ASquareTableIsEnteredRankEightFirst) {
  // The typed values run from 0 to 63, so each one is also its place in the typing order. The
  // first eight are rank 8 and land at indices 56 to 63; the last eight land at 0 to 7. The four
  // corners below pin down that flip and show that files are not mirrored.
  const std::string output = Run("evaluation 31" + Numbers(0, 64));
  EXPECT_EQ(pawn_square_table[56], 0);  // a8
  EXPECT_EQ(pawn_square_table[63], 7);  // h8
  EXPECT_EQ(pawn_square_table[0], 56);  // a1
  EXPECT_EQ(pawn_square_table[7], 63);  // h1
  // Black's table is turned upside down, so its index 0 holds what White's table has at index 56,
  // here 0.
  EXPECT_EQ(black_square_tables[kPawnSquareTable][0], 0);
  EXPECT_TRUE(StartsWith(output, "31  " + Padded("pawn piece/square table") + "\nold:\n"));
  // The output shows the old table before the new one. Adding 5 skips "new:" and its line break,
  // leaving the new table at the start.
  const std::string shown = output.substr(output.find("new:\n") + 5);
  EXPECT_TRUE(StartsWith(shown, "      0   1   2   3   4   5   6   7  | 8\n")) << shown;
}

TEST_F(EvalRowsTest, AListRowIsStoredInOrder) {
  Run("evaluation 36" + Numbers(10, 9));
  // Unlike a square table, a list has no rank order to reverse: the first typed value, 10, stays
  // at index 0 and the last, 18, at index 8.
  for (int i = 0; i < 9; i++) EXPECT_EQ(isolated_pawn_value[i], 10 + i);
}

// The line length depends on the count: 20 values break at ten, 24 at eight, and 18 and 128 at
// sixteen. A count of 0 prints nothing, not even a line break.
TEST(PrintEvalParameterValuesTest, ListsBreakAtTenSixteenOrEight) {
  std::vector<int> values(128);
  for (int i = 0; i < 128; i++) values[i] = i;
  const struct {
    int count;
    std::string text;
  } cases[] = {
      {4, "      0   1   2   3 \n"},
      {8, "      0   1   2   3   4   5   6   7 \n"},
      {9, "      0   1   2   3   4   5   6   7   8 \n"},
      {20,
       "      0   1   2   3   4   5   6   7   8   9 \n"
       "     10  11  12  13  14  15  16  17  18  19 \n"},
      {24,
       "      0   1   2   3   4   5   6   7 \n"
       "      8   9  10  11  12  13  14  15 \n"
       "     16  17  18  19  20  21  22  23 \n"},
      {18,
       "      0   1   2   3   4   5   6   7   8   9  10  11  12  13  14  15 \n"
       "     16  17 \n"},
      {0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Printed(values.data(), c.count), c.text) << c.count;
  // 128 values: eight lines of sixteen.
  const std::string all = Printed(values.data(), 128);
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 8);
}

TEST(PrintEvalParameterValuesTest, ASquareTableIsDrawnRankEightFirst) {
  std::vector<int> squares(64);
  // Each square holds its own index, so a printed number tells which square was drawn there: 56
  // for a8 at the top left, 0 for a1 at the bottom left.
  for (int s = 0; s < 64; s++) squares[s] = s;
  const std::string text = Printed(squares.data(), kSquareTableSize);
  EXPECT_TRUE(StartsWith(text,
                         "     56  57  58  59  60  61  62  63  | 8\n"
                         "     48  49  50  51  52  53  54  55  | 7\n"))
      << text;
  EXPECT_TRUE(EndsWith(text,
                       "      0   1   2   3   4   5   6   7  | 1\n"
                       "    ---------------------------------\n"
                       "      a   b   c   d   e   f   g   h\n"))
      << text;
}

TEST_F(EvalRowsTest, ListShowsHeadingsScalarsAndTables) {
  const std::string text = Run("evaluation list");
  EXPECT_TRUE(StartsWith(text,
                         "------------piece values--------------------\n"
                         "  1  " +
                             Padded("pawn value") + "     100\n"));
  // The leading line break ties the match to the start of a line, and the row number is
  // right-aligned in three columns.
  EXPECT_NE(text.find("\n 36  " + Padded("isolated pawn [n]") +
                      "\n      0   8  20  40  60  70  80  80  80 \n"),
            std::string::npos);
  EXPECT_NE(text.find("\n 31  " + Padded("pawn piece/square table") +
                      "\n      0   0   0   0   0   0   0   0  | 8\n"),
            std::string::npos);
  EXPECT_TRUE(EndsWith(text, "\n\n"));
}

TEST_F(EvalRowsTest, SaveWritesAScriptThatEndsInExit) {
  TempDirectory directory;
  // The name is given without an extension; the command adds ".cpf", which is why the file is read
  // back as "x.cpf".
  const std::string name = directory.File("x");
  EXPECT_EQ(Run("evaluation save " + name), "saving to file \"" + name + ".cpf\"\n");
  const std::string text = directory.Read("x.cpf");
  EXPECT_TRUE(StartsWith(text, "evaluation   1     100\nevaluation   2     300\n"));
  // No line break follows "exit", so it must be the very last text in the file.
  EXPECT_TRUE(EndsWith(text, "\nevaluation 127      20\nexit"));
  EXPECT_EQ(Run("evaluation save"), "usage:  evaluation save <filename>\n");
  // The directory "no" was not created, so opening the file fails. The message repeats the name as
  // typed, without ".cpf".
  EXPECT_EQ(Run("evaluation save " + directory.File("no/x")),
            "ERROR.  Unable to open " + directory.File("no/x") + " for writing\n");
}

// The material of the game position follows a new piece value, so the
// consistency check after the next move finds nothing wrong.
TEST_F(EvalRowsTest, APieceValueChangeMidGameKeepsTheGameConsistent) {
  SetupTestPosition("r3k3/ppp2ppp/2n5/8/3Q4/8/PPP2PPP/R3K2R w KQq -");
  SearchBlock* block = shared->block_table[0];
  const struct {
    const char* line;
    const char* move;
  } steps[] = {
      {"evaluation 1 120", "Qd7+"},
      {"evaluation 2 325", "Kxd7"},
      {"evaluation 5 1000", "O-O-O+"},
      {"evaluation 4 480", "Kc8"},
  };
  // 1 is White, who moves first; the exclusive or below switches to 0 and back after each move.
  int side = 1;
  for (const auto& step : steps) {
    // The value changes before the move is played, so the move adds to or subtracts from a total
    // that must already use the new value.
    Run(step.line);
    char text[16];
    std::snprintf(text, sizeof text, "%s", step.move);
    const Move move = ParseMoveText(block, text, 0, side, 1, 0);
    ASSERT_NE(move, 0) << step.move;
    PlayGameMove(block, move, side);
    side ^= 1;
    // Ends the program when the material is wrong.
    CheckBoardConsistency(block, 0, move, "test");
  }
  const Position& p = block->position;
  // Kxd7 has taken the queen, so its new value of 1000 no longer counts. White is left with two
  // rooks against rook and knight, and the six pawns on each side cancel: -325 + 480 = 155.
  EXPECT_EQ(p.material_evaluation, (0 - 1) * 325 + (2 - 1) * 480);
}

}  // namespace
