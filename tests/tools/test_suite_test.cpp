// The "test" command over EPD and title/solution files: verdicts, banners,
// the solution list, the summary, and files that hold bad lines.
#include <cstdio>
#include <string>

#include "book/book.h"
#include "search/prepare.h"
#include "test_support.h"
#include "tool_fixture.h"

namespace {

// White mates with Rd8 alone; Rd7 and the knight moves do not.
constexpr const char* kBackRankMate = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -";
// Both knight moves used below, Nf3 from e1 and Ng5 from h3, are legal here, so they can stand in
// a solution list while the rook still mates on d8.
constexpr const char* kBackRankWithKnights = "6k1/5ppp/8/8/8/7N/5PPP/3RN1K1 w - -";
constexpr const char* kScholarsMate =
    "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -";

using SuiteTest = ToolTest;

// The cases run as one file, so the counts in brackets carry on from line to line. Rd8 is played
// each time: it fails "bm Rd7" and "am Rd8", passes "am Rd7 Kf1" because it is not listed, and
// passes "bm Rd7 Rd8" because one match is enough, which gives 3 of 5.
TEST_F(SuiteTest, JudgesEachEpdPositionAndSumsTheRun) {
  struct Case {
    const char* moves;
    const char* verdict;
  };
  const Case cases[] = {
      {"bm Rd8#", "correct (1/1)"},    {"bm Rd7", "incorrect (1/2)"},
      {"am Rd8", "incorrect (1/3)"},   {"am Rd7 Kf1", "correct (2/4)"},
      {"bm Rd7 Rd8", "correct (3/5)"},
  };
  std::string file;
  for (const Case& c : cases) file += std::string(kBackRankMate) + " " + c.moves + ";\n";
  const std::string output = Run("test " + WriteFile("mates.epd", file));
  // Each search starts at the previous match, so the verdicts must also come in file order. After
  // a miss, at is npos and the later cases fail too.
  size_t at = 0;
  for (const Case& c : cases) {
    at = output.find(std::string("----------------------> solution ") + c.verdict, at);
    EXPECT_NE(at, std::string::npos) << c.moves << "\n" << output;
  }
  EXPECT_EQ(SummaryValue(output, "total positions searched"), 5) << output;
  EXPECT_EQ(SummaryValue(output, "number right"), 3);
  EXPECT_EQ(SummaryValue(output, "number wrong"), 2);
  // Truncated, not rounded.
  EXPECT_EQ(SummaryValue(output, "percentage right"), 60);
  EXPECT_EQ(SummaryValue(output, "percentage wrong"), 40);
  // An average of 2.0 agrees with the "depth 2" in the progress line checked at the end.
  EXPECT_NE(output.find("average search depth..............         2.0\n"), std::string::npos);
  EXPECT_GT(SummaryValue(output, "total nodes searched"), 0);
  EXPECT_GE(SummaryValue(output, "nodes per second"), 0);
  EXPECT_NE(output.find("position 5 of 5: played Rd8#, depth 2"), std::string::npos) << output;
}

TEST_F(SuiteTest, AnEpdIdIsFramedAndTheFenIsTheSearchedPosition) {
  const std::string output = Run(
      "test " + WriteFile("one.epd", std::string(kScholarsMate) + " bm Qxf7#; id \"Scholar\";\n"));
  const std::string frame(70, '=');
  // The row is as wide as its frame: "! Scholar " takes 10 characters, the padding 59 and the
  // closing mark 1, which makes 70. The quotes around the id are gone, here and in the progress
  // line.
  EXPECT_NE(output.find(frame + "\n! Scholar " + std::string(59, ' ') + "!\n" + frame + "\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("solution 1. Qxf7#  \n"), std::string::npos) << output;
  EXPECT_NE(output.find("position 1 of 1 (Scholar): played Qxf7#"), std::string::npos);
  EXPECT_NE(output.find("solution correct (1/1)"), std::string::npos);
}

// A '?' makes the list one of moves to avoid and a '!' one of moves to find, for the whole line.
// In the last case Nf3? comes after Qxf7+!, so the played Qxf7 is judged as a move to avoid and
// counts as wrong. The third case has the same moves in the other order and counts as right.
TEST_F(SuiteTest, SolutionMarksChooseTheModeAndTheLastMarkWins) {
  struct Case {
    const char* fen;
    const char* solution;
    const char* listed;
    const char* verdict;
  };
  // The listed text is not the input's: "Qxf7+!" comes back as "Qxf7#". The place after a move
  // holds '?' or a blank, and one more blank follows, hence the two blanks after the mate sign.
  const Case cases[] = {
      // The engine mates with Rd8, neither knight move.
      {kBackRankWithKnights, "solution Nf3? Ng5?", "1. Nf3? 2. Ng5? ", "correct (1/1)"},
      {kScholarsMate, "solution Qxf7+!", "1. Qxf7#  ", "correct (1/1)"},
      {kScholarsMate, "solution Nf3? Qxf7+!", "1. Nf3? 2. Qxf7#  ", "correct (1/1)"},
      {kScholarsMate, "solution Qxf7+! Nf3?", "1. Qxf7#  2. Nf3? ", "incorrect (0/1)"},
  };
  for (const Case& c : cases) {
    // The file has a title and a solution but no position, so the search starts from what is on
    // the board. It is set again for each case.
    SetupTestPosition(c.fen);
    const std::string output =
        Run("test " + WriteFile("marks.txt", std::string("title marks\n") + c.solution + "\n"));
    EXPECT_NE(output.find(std::string("solution ") + c.listed + "\n"), std::string::npos)
        << c.solution << "\n"
        << output;
    EXPECT_NE(output.find(std::string("solution ") + c.verdict), std::string::npos)
        << c.solution << "\n"
        << output;
  }
}

// Each "setboard" has to come before its "solution", which is judged on the board as it stands at
// that line. The first progress line already says "of 2", so the total is known before the second
// position is reached.
TEST_F(SuiteTest, AScriptSetsUpItsPositionsWithCommands) {
  const std::string script = std::string("title two positions\nsetboard ") + kBackRankMate +
                             "\nsolution Rd8\nsetboard " + kScholarsMate + "\nsolution Qxf7\n";
  const std::string output = Run("test " + WriteFile("two.txt", script));
  EXPECT_NE(output.find("position 1 of 2: played Rd8#"), std::string::npos) << output;
  EXPECT_NE(output.find("position 2 of 2: played Qxf7#"), std::string::npos) << output;
  EXPECT_EQ(SummaryValue(output, "number right"), 2);
}

TEST_F(SuiteTest, TitleBannersButNotTheFirstLine) {
  SetupTestPosition(kBackRankMate);
  // Twenty words of twelve letters, each with a blank, make 260 characters, so this title cannot
  // fit in one row of 70.
  std::string words;
  for (int i = 0; i < 20; i++) words += " abcdefghijkl";
  const std::string output = Run("test " + WriteFile("titles.txt",
                                                     "title first line\n"
                                                     "title Back rank\n"
                                                     "title" +
                                                         words +
                                                         "\n"
                                                         "solution Rd8\n"));
  EXPECT_EQ(output.find("first line"), std::string::npos) << output;
  EXPECT_NE(output.find("! Back rank " + std::string(57, ' ') + "!\n"), std::string::npos);
  // Five words reach 65 characters, the sixth passes it and ends the line,
  // which is then too long for padding.
  std::string six = "! ";
  // Six words with their blanks take 78 characters, 80 with the opening "! ", so the closing mark
  // follows at once.
  for (int i = 0; i < 6; i++) six += "abcdefghijkl ";
  EXPECT_NE(output.find(six + "!\n"), std::string::npos) << output;
}

// These are all twenty legal first moves of White. Whatever the engine plays is in the list, so
// the verdict must be correct unless a move was dropped on the way.
TEST_F(SuiteTest, ASolutionListHoldsEveryMoveOfItsLine) {
  std::string line = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm";
  for (const char* move : {"a3", "a4", "b3", "b4", "c3", "c4", "d3",  "d4",  "e3",  "e4",
                           "f3", "f4", "g3", "g4", "h3", "h4", "Na3", "Nc3", "Nf3", "Nh3"}) {
    line += std::string(" ") + move;
  }
  const std::string output = Run("test " + WriteFile("all.epd", line + ";\n"));
  EXPECT_NE(output.find("20. Nh3  \n"), std::string::npos) << output;
  EXPECT_NE(output.find("solution correct (1/1)"), std::string::npos);
}

// The file mixes commands, a comment, text without fields, broken boards and unplayable moves with
// one good position at the end. That position is still searched, so "quit" does not stop an EPD
// file as it stops a script.
TEST_F(SuiteTest, BadEpdLinesAreReportedOneByOneAndNeverExecuted) {
  const std::string marker = directory_.File("shell-ran");
  const std::string file = "!touch " + marker + " bm e4;\n" + "!touch " + marker + "\n" +
                           "quit bm e4;\n" + "quit\n" + "# a comment, bm e4;\n" +
                           "garbage without fields\n" + "8/8/8/8 w - - bm e4;\n" +
                           "8/8/8/8/8/8/8/8 w - - bm e4;\n" + kBackRankMate + " bm Qh5 xyz;\n" +
                           "\n" + kBackRankMate + " bm Rd8;\n";
  const std::string output = Run("test " + WriteFile("bad.epd", file));
  EXPECT_FALSE(directory_.Exists("shell-ran"));
  EXPECT_EQ(CountOf(output, "ERROR.  no position in this line, skipped:"), 3) << output;
  // These are the lines with neither field: the second "!touch", the bare "quit" and the garbage.
  // The counts here and below add up to eight reports for eleven lines, which leaves the comment,
  // the empty line and the good position without one.
  EXPECT_EQ(CountOf(output, "Error am/bm field missing, input string follows"), 3);
  EXPECT_EQ(CountOf(output, "ERROR.  bad position in this line, skipped:"), 1);
  // Qh5 has no queen to make it and "xyz" is no move, so nothing is left to judge against and the
  // position stays out of the totals.
  EXPECT_EQ(CountOf(output, "ERROR.  no legal solution move, position skipped."), 1);
  EXPECT_EQ(SummaryValue(output, "total positions searched"), 1);
  EXPECT_EQ(SummaryValue(output, "number right"), 1);
}

// The first line is read once to tell the formats apart and once more as
// a line of the suite: a line that is refused is reported once, and a NUL
// byte costs neither it nor the next line.
TEST_F(SuiteTest, TheFirstLineIsReportedOnceAndNulBytesAreBlanks) {
  const std::string mate = std::string(kBackRankMate) + " bm Rd8;\n";
  std::string output = Run("test " + WriteFile("long.epd", std::string(600, 'x') + "\n" + mate));
  EXPECT_EQ(CountOf(output, "line longer than 511 characters"), 1) << output;
  EXPECT_EQ(SummaryValue(output, "number right"), 1) << output;
  const std::string nul_line = std::string(kBackRankMate) + std::string(" bm Rd8\0x;\n", 11);
  output = Run("test " + WriteFile("nul.epd", nul_line + mate));
  EXPECT_EQ(output.find("longer than"), std::string::npos) << output;
  EXPECT_EQ(SummaryValue(output, "total positions searched"), 2) << output;
}

TEST_F(SuiteTest, ScriptLinesAreCommandsButNoShellNoExitAndNoNestedTest) {
  SetupTestPosition(kBackRankMate);
  const std::string marker = directory_.File("shell-ran");
  // The nested "test" names this same script, so running it would recurse. It is refused with a
  // message and the script goes on to its solution.
  const std::string script = "title script\n!touch " + marker + "\ntest " +
                             directory_.File("script.txt") + "\nsolution Rd8\nquit\nsolution Rd7\n";
  const std::string output = Run("test " + WriteFile("script.txt", script));
  EXPECT_FALSE(directory_.Exists("shell-ran"));
  EXPECT_NE(output.find("cannot run inside another test"), std::string::npos) << output;
  // "quit" ended the run, not the program.
  EXPECT_EQ(SummaryValue(output, "total positions searched"), 1);
  // "Rd7" stands only after "quit", so finding it anywhere in the output would mean that the
  // script was read on.
  EXPECT_EQ(output.find("Rd7"), std::string::npos);
}

// The order of the runs matters. The second sets the count to 2, the third gives none and still
// stops at depth 2, and the refused 0 leaves the 2 in place. The value is kept in suite_exitcnt,
// while exitcnt is back at 99 after the run.
TEST_F(SuiteTest, ExitCountEndsSearchesEarlyForThisAndLaterSuites) {
  // With a limit of 0 the search gets to depth 4, which leaves room for an exit count of 2 to
  // show.
  depth_limit = 0;
  const std::string path = WriteFile("exit.epd", std::string(kBackRankMate) + " bm Rd8;\n");
  // Without it the mate ends the search after iteration 4.
  EXPECT_NE(Run("test " + path).find("depth 4,"), std::string::npos);
  EXPECT_NE(Run("test " + path + " 2").find("depth 2,"), std::string::npos);
  EXPECT_EQ(exitcnt, 99);
  EXPECT_NE(Run("test " + path).find("depth 2,"), std::string::npos);
  EXPECT_NE(Run("test " + path + " 0").find("ERROR.  exitcnt must be a number"), std::string::npos);
  EXPECT_EQ(suite_exitcnt, 2);
}

TEST_F(SuiteTest, ARunLeavesTheSettingsAsAGameNeedsThem) {
  // An open stream is put here first, so the null check after the run proves a change and not just
  // an untouched default.
  books_stream = std::tmpfile();
  const std::string path = WriteFile("one.epd", std::string(kBackRankMate) + " bm Rd8;\n");
  Run("test " + path);
  EXPECT_EQ(books_stream, nullptr);
  EXPECT_EQ(suppress_hash_clearing, 0);
  // The run has read one solution move, so a count of 0 means the list was emptied afterwards.
  EXPECT_EQ(solution_count, 0);
  EXPECT_EQ(avoid_mode, 0);
  EXPECT_EQ(exitcnt, 99);
  EXPECT_TRUE(CommandSourceIsStandardInput());
}

// The script's "input" line turns the command source to another file in the middle of the run.
// Neither that file nor the script may remain the source when the run ends.
TEST_F(SuiteTest, ACommandFileChangedByTheScriptGivesWayToStandardInput) {
  SetupTestPosition(kBackRankMate);
  // This file has to exist before the script runs, since "input" names it.
  WriteFile("commands.txt", "echo\n");
  const std::string path =
      WriteFile("input.txt", "title input\ninput " + directory_.File("commands.txt") + "\n");
  Run("test " + path);
  EXPECT_TRUE(CommandSourceIsStandardInput());
}

TEST_F(SuiteTest, MissingFilesAndMissingArguments) {
  EXPECT_EQ(Run("test /nonexistent/suite.epd"), "file /nonexistent/suite.epd does not exist.\n");
  EXPECT_EQ(Run("test"), "usage:  test <filename> [exitcnt]\n");
  // Both early returns must leave this flag at 0 as a full run does.
  EXPECT_EQ(suppress_hash_clearing, 0);
}

}  // namespace
