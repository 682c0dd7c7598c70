// The display and console commands: the output categories, the switches
// with their replies, the settings summary, and the help pager on small help
// files and on the help file that ships with the program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "board/notation.h"
#include "book/book_settings.h"
#include "control/command_table.h"
#include "control/speech.h"
#include "control_fixture.h"
#include "search/search_settings.h"
#include "test_support.h"

namespace {

// Runs display and console commands as script lines and compares the exact text printed and the
// settings left behind. The switch tests walk through tables of cases, some of which build on the
// row before. The help tests work on an olvane.hlp in the current directory, so their fixture
// moves into a temporary one and back. ControlStateGuard restores only part of the state touched
// here; the rest is saved and restored by the tests themselves.
struct DisplayCase {
  const char* option;
  int mask_before;
  int mask_after;
  const char* reply;  // shown only while the general category is on
};

TEST(DisplayCommand, OptionsSetAndClearTheirBits) {
  // Each option owns one bit: time 0x1, changes 0x2, variation 0x4, stats 0x8, extstats 0x10,
  // moves 0x20, movenum 0x40, general 0x80, nodes 0x100 and ply1 0x200. "changes" on 0xc00 gives
  // 0xc02 and stays silent because 0x80 is off. Clearing masks to twelve bits, so "notime" turns
  // 0x1cff into 0xcfe and loses 0x1000.
  const DisplayCase cases[] = {
      {"time", 0xcfe, 0xcff, "display time for moves played in game.\n"},
      {"notime", 0xcff, 0xcfe, "don't display time for moves played in game.\n"},
      {"n", 0xcff, 0xcfe, "don't display time for moves played in game.\n"},
      {"no", 0xcff, 0xcfe, "don't display time for moves played in game.\n"},
      {"changes", 0xcfd, 0xcff, "display PV each time it changes.\n"},
      {"nochanges", 0xcff, 0xcfd, "don't display PV each time it changes.\n"},
      {"variation", 0xcfb, 0xcff, "display PV at end of each iteration.\n"},
      {"novariation", 0xcff, 0xcfb, "don't display PV at end of each iteration.\n"},
      {"stats", 0xcf7, 0xcff, "display statistics at end of each search.\n"},
      {"nostats", 0xcff, 0xcf7, "don't.display statistics at end of each search.\n"},
      {"extstats", 0xcef, 0xcff, "display extended statistics at end of each search.\n"},
      {"noextstats", 0xcff, 0xcef, "don't display extended statistics at end of each search.\n"},
      {"movenum", 0xcbf, 0xcff, "display move numbers in variations.\n"},
      {"nomovenum", 0xcff, 0xcbf, "don't display move numbers in variations.\n"},
      {"moves", 0xcdf, 0xcff, "display ply-1 moves as they are searched.\n"},
      {"nomoves", 0xcff, 0xcdf, "don't display ply-1 moves as they are searched.\n"},
      {"m", 0xcbf, 0xcff, "display move numbers in variations.\n"},  // "movenum" first
      {"nodes", 0xcff, 0xdff, "display ply-1 node counts after each iteration.\n"},
      {"nod", 0xcff, 0xdff, "display ply-1 node counts after each iteration.\n"},
      {"nonodes", 0xdff, 0xcff, "don't display ply-1 node counts after each iteration.\n"},
      {"ply1", 0xcff, 0xeff, "display ply-1 moves/evaluations.\n"},
      {"noply1", 0xeff, 0xcff, "don't display ply-1 moves/evaluations.\n"},
      // The reply of "general" is shown because the bit is set first; the
      // reply of "nogeneral" is in the category it turns off.
      {"general", 0xc7f, 0xcff, "display informational messages.\n"},
      {"nogeneral", 0xcff, 0xc7f, ""},
      {"changes", 0xc00, 0xc02, ""},
      // Clearing keeps twelve bits; setting keeps every bit.
      {"notime", 0x1cff, 0xcfe, "don't display time for moves played in game.\n"},
      {"time", 0x1cfe, 0x1cff, "display time for moves played in game.\n"},
      {"bogus", 0xcff, 0xcff, ""},
  };
  ControlStateGuard guard;
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE(c.option);
    // The mask is set afresh for each row, so these rows, unlike those of the switch test, can be
    // added or reordered freely.
    shared->display_mask = c.mask_before;
    const std::string line = std::string("display ") + c.option;
    EXPECT_EQ(Printed(line.c_str()), c.reply);
    // Printed has to run first, since it is what executes the command.
    EXPECT_EQ(shared->display_mask, c.mask_after);
  }
}

TEST(DisplayCommand, StarListsTheBitsThatAreOn) {
  ControlStateGuard guard;
  shared->display_mask = 0xcff;
  EXPECT_EQ(Printed("display *"),
            "display time for moves\n"
            "display variation when it changes.\n"
            "display variation at end of iteration.\n"
            "display basic search stats.\n"
            "display extended search stats.\n"
            "display ply-1 moves as they are searched.\n"
            "display move numbers in variations.\n"
            "display general messages.\n");
  // Only nodes and ply1 are on. The list still appears with the general bit off, so it doesn't
  // depend on that category as the replies do.
  shared->display_mask = 0x300;
  EXPECT_EQ(Printed("display *"),
            "display ply-1 node counts every iteration.\n"
            "display ply-1 moves and evaluations.\n");
  // Listing must leave the mask as it was.
  EXPECT_EQ(shared->display_mask, 0x300);
}

// The board shown is the game position as the loop last saw it, not
// whatever block 0 holds now.
TEST(DisplayCommand, BoardIsThePositionAtMoveStart) {
  SetupTestPosition("4k3/8/8/8/8/8/8/4K2R w K -");
  // Takes the snapshot that "display" reads. Block 0 is then given a different position, so a
  // command that read the block would print the wrong board.
  position_at_move_start = shared->block_table[0]->position;
  testing::internal::CaptureStdout();
  // The expected text comes from the same printing routine, so a change to the diagram's format
  // doesn't break this test; only the choice of position is checked.
  PrintBoardDiagram(stdout, &position_at_move_start);
  const std::string expected = testing::internal::GetCapturedStdout();
  SetupTestPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  EXPECT_EQ(Printed("display"), expected);
  EXPECT_EQ(Printed("d"), expected);
}

// One line to run, the text it must print and the value its setting must hold afterwards. The
// setting is a pointer to the live variable, so it is read after the command has run.
struct SwitchCase {
  const char* line;
  const char* printed;
  int* setting;
  int value;
};

TEST(ConsoleCommands, SwitchesAndTheirReplies) {
  ControlStateGuard guard;
  // ControlStateGuard doesn't cover these settings, so they are copied here and put back at the
  // end.
  const int saved_long = long_output, saved_colour = console_colour, saved_batch = batch_input;
  const int saved_show = show_book_statistics, saved_noise = shared->noise_nodes;
  int alarm = 0;
  // The rows run in order and share state. "output x" prints its usage and still expects 1 because
  // "output long" set it, and "noise" without a number expects the 500 from the row before. "show"
  // with a word beginning "book" flips the setting, so "show b" turns it on and "show book" turns
  // it off again. Insert or move rows with the previous value in mind.
  const SwitchCase cases[] = {
      {"output long", "output moves in long algebraic format\n", &long_output, 1},
      {"output x", "usage:  output long|short\noutput moves in long algebraic format\n",
       &long_output, 1},
      {"output short", "output moves in short algebraic format\n", &long_output, 0},
      {"output", "usage:  output long|short\n", &long_output, 0},
      {"ansi off", "", &console_colour, 0},
      {"ansi on", "", &console_colour, 1},
      {"ansi x", "", &console_colour, 1},
      {"ansi", "usage:  ansi on|off\n", &console_colour, 1},
      {"speech on", "Audio output enabled\n", &speech_output, 1},
      {"speech x", "Audio output enabled\n", &speech_output, 1},
      {"speech off", "Audio output disabled\n", &speech_output, 0},
      {"speech", "usage:  speech on|off\n", &speech_output, 0},
      {"batch on", "", &batch_input, 1},
      {"batch off", "", &batch_input, 0},
      {"batch x", "usage:  batch on|off\n", &batch_input, 0},
      {"show", "usage:  show book\n", &show_book_statistics, 0},
      {"show b", "show book statistics\n", &show_book_statistics, 1},
      {"show book", "don't show book statistics\n", &show_book_statistics, 0},
      {"show x", "", &show_book_statistics, 0},
      {"noise 500", "noise level set to 500.\n", &shared->noise_nodes, 500},
      {"noise", "usage:  noise <n>\n", &shared->noise_nodes, 500},
      {"trace 5", "Sorry, but I can't display traces unless compiled with -DTRACE\ntrace=5\n",
       &trace_depth, 5},
      {"trace",
       "Sorry, but I can't display traces unless compiled with -DTRACE\nusage:  trace <depth>\n",
       &trace_depth, 5},
      {"trace 0", "Sorry, but I can't display traces unless compiled with -DTRACE\ntrace=0\n",
       &trace_depth, 0},
      {"echo hello", "", &alarm, 0},
      {"t", "", &alarm, 0},  // "title"
      {"eot", "", &alarm, 0},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Printed(c.line), c.printed);
    EXPECT_EQ(*c.setting, c.value);
  }
  // alarm_character is a char, which the int pointer of SwitchCase can't refer to, so it has a
  // table of its own. A wrong or missing argument prints the usage and keeps the 7 set by "alarm
  // on".
  struct AlarmCase {
    const char* line;
    const char* printed;
    char value;
  } alarms[] = {
      {"alarm off", "", 0},
      {"alarm on", "", 7},
      {"alarm x", "usage:  alarm on|off\n", 7},
      {"alarm", "usage:  alarm on|off\n", 7},
  };
  for (const AlarmCase& c : alarms) {
    EXPECT_EQ(Printed(c.line), c.printed) << c.line;
    EXPECT_EQ(alarm_character, c.value) << c.line;
  }
  long_output = saved_long;
  console_colour = saved_colour;
  batch_input = saved_batch;
  show_book_statistics = saved_show;
  shared->noise_nodes = saved_noise;
}

TEST(ConsoleCommands, InfoSummarisesTheSettings) {
  ControlStateGuard guard;
  SharedState& s = *shared;
  // The order here must match the order of fields at the end of the test, where the values are
  // written back by index.
  const int saved[] = {s.sudden_death_mode,   s.control_moves,      s.control_time,
                       s.later_control_moves, s.later_control_time, s.increment};
  s.sudden_death_mode = 0;
  s.control_moves = 40;
  // Time is kept in hundredths of a second, 6000 to the minute. This makes 723000: 120 whole
  // minutes, with 3000 left over for the 30 seconds in the text.
  s.control_time = 120 * 6000 + 30 * 100;
  s.later_control_moves = 20;
  s.later_control_time = 60 * 6000;
  s.increment = 0;
  // The whole text is compared, including the table sizes, so changing the sizes the test program
  // starts with changes what is expected here.
  EXPECT_EQ(Printed("info"),
            "Olvane version 1.0\n"
            "hash table memory =         3M bytes.\n"
            "pawn hash table memory =  768K bytes.\n"
            "EGTB cache memory =         1M bytes.\n"
            "40 moves/120 minutes 30 seconds primary time control\n"
            "20 moves/60 minutes 0 seconds secondary time control\n"
            "frequency (freq)..............1.00\n"
            "static evaluation (eval)......0.50\n"
            "learning (learn)..............1.00\n"
            "ANA (analysis score)..........0.70\n");
  // In mode 1 the first control covers the whole game. The search text runs from that line through
  // the increment straight to "freq", which proves that no secondary control is printed. The 30
  // seconds of control_time are left out, and an increment of 1200 is shown as 12 seconds.
  s.sudden_death_mode = 1;
  s.increment = 1200;
  std::string text = Printed("info");
  EXPECT_NE(text.find("\n game/120 minutes primary time control\nincrement 12 seconds.\nfreq"),
            std::string::npos)
      << text;
  // Mode 2 keeps the 40 moves for the first control and makes the second one cover the rest of the
  // game. The increment line follows the secondary control this time.
  s.sudden_death_mode = 2;
  text = Printed("info");
  EXPECT_NE(text.find("\n40 moves/120 minutes primary time control\n"
                      "game/60 minutes secondary time control\nincrement 12 seconds.\n"),
            std::string::npos)
      << text;
  int* fields[] = {&s.sudden_death_mode,   &s.control_moves,      &s.control_time,
                   &s.later_control_moves, &s.later_control_time, &s.increment};
  // The pointers reach into the shared record itself, so this writes the six saved values back for
  // the tests that follow.
  for (int i = 0; i < 6; i++) *fields[i] = saved[i];
}

// Each test runs in a directory of its own, with the help file it writes.
class HelpTest : public testing::Test {
 protected:
  // The help command opens olvane.hlp by its bare name, so the current directory decides which
  // file it reads.
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_.path());
  }
  // Runs before the members are destroyed, so the process has left the directory by the time it is
  // removed.
  void TearDown() override { std::filesystem::current_path(saved_); }
  void WriteHelp(const std::string& text) { directory_.Write("olvane.hlp", text); }

  TempDirectory directory_;
  ControlStateGuard guard_;

 private:
  std::filesystem::path saved_;
};

TEST_F(HelpTest, TopicsAndTheirEnds) {
  // Text up to the first <end> is the general help. After it, a section is a header in angle
  // brackets, its lines and an <end>. The carriage return and the missing last <end> are there on
  // purpose, to test both cases.
  WriteHelp(
      "all commands\nsecond line\n<end>\n<hash>\nhash <size>\r\n  sets it\n<end>\n"
      "<hashp>\nhashp text\n<end>\n<last>\nno end line\n");
  EXPECT_EQ(Printed("help"), "all commands\nsecond line\n");
  EXPECT_EQ(Printed("help hash"), "hash <size>\n  sets it\n");  // '\r' dropped too
  EXPECT_EQ(Printed("help hashp"), "hashp text\n");
  // A topic matches anywhere inside a header. "as" also occurs in <hashp> and <last>, but <hash>
  // comes first, so the order of sections in the file decides.
  EXPECT_EQ(Printed("help as"), "hash <size>\n  sets it\n");  // the first header holding it
  // The end of the file closes a section just as <end> does.
  EXPECT_EQ(Printed("help last"), "no end line\n");
  EXPECT_EQ(Printed("help zebra"), "Sorry, no help available for \"zebra\"\n");
  // The <end> lines contain this word, yet they must not be taken for headers.
  EXPECT_EQ(Printed("help end"), "Sorry, no help available for \"end\"\n");
}

TEST_F(HelpTest, MissingFileIsReported) {
  // No help file has been written, so the directory is empty; the message is the same with and
  // without a topic.
  EXPECT_EQ(Printed("help"), "ERROR.  Unable to open \"olvane.hlp\" -- help unavailable\n");
  EXPECT_EQ(Printed("help hash"), "ERROR.  Unable to open \"olvane.hlp\" -- help unavailable\n");
}

// Builds the lines from first to last, both included. It serves for the help file and for the
// expected output, so the two can't differ in format.
std::string NumberedLines(int first, int last) {
  std::string text;
  for (int i = first; i <= last; i++) text += "line " + std::to_string(i) + "\n";
  return text;
}

// A page is 23 lines; the pager then waits for a line to be entered.
TEST_F(HelpTest, PagesOfTwentyThreeLines) {
  // 50 lines split into 23, 23 and 4, which makes two prompts. The closing <end> is not printed.
  WriteHelp(NumberedLines(1, 50) + "<end>\n");
  PipeInput input;
  // One newline for each prompt, written before the command runs, so the pager finds its input
  // waiting and the test can't block.
  input.Write("\n\n");
  EXPECT_EQ(Printed("help"), NumberedLines(1, 23) + "<return> for more..." + NumberedLines(24, 46) +
                                 "<return> for more..." + NumberedLines(47, 50));
}

// With no more input the pager stops instead of waiting for ever.
TEST_F(HelpTest, PagingStopsAtTheEndOfInput) {
  WriteHelp(NumberedLines(1, 30));
  PipeInput input;
  input.CloseWriter();
  EXPECT_EQ(Printed("help"), NumberedLines(1, 23) + "<return> for more...");
}

// The help file of the program answers for every command word with a
// section that speaks of it, one page at most.
TEST_F(HelpTest, ShippedFileHasASectionForEveryCommand) {
  const std::string shipped = TestDataPath("../../control/olvane.hlp");
  // Stops here when the path comes back empty, since the copy below would have no source.
  ASSERT_FALSE(shipped.empty());
  // The shipped file is copied because the command reads only from the current directory, which is
  // the fixture's.
  std::filesystem::copy_file(shipped, directory_.File("olvane.hlp"));
  const std::string index = Printed("help");
  EXPECT_EQ(index.find("Sorry"), std::string::npos);
  EXPECT_NE(index.find("help <command>"), std::string::npos) << index;
  for (int i = 0; i < command_word_count; i++) {
    const CommandWord& entry = command_words[i];
    // "help create" is a book-creation line, not a help request.
    if (entry.match == kMatchFenBoard || entry.match == kMatchSecondCreate) continue;
    const std::string line = std::string("help ") + entry.word;
    // Headers match by substring, so a word contained in an earlier header is answered by that
    // earlier section. Keep this in mind when ordering sections in the help file.
    const std::string text = Printed(line.c_str());
    EXPECT_EQ(text.find("Sorry"), std::string::npos) << line;
    // Having some section is not enough; its text must contain the command word. The section is
    // added to the failure message to show what was found.
    EXPECT_NE(text.find(entry.word), std::string::npos) << line << ":\n" << text;
    // Standard input is not replaced in this test, so a section long enough to page would go on to
    // read the real one.
    EXPECT_EQ(text.find("<return> for more"), std::string::npos) << line << " pages";
  }
}

}  // namespace
