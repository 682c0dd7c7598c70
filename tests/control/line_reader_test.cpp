#include "input/line_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "control/commands.h"
#include "control_fixture.h"
#include "platform/io.h"

namespace {

class LineReaderTest : public testing::Test {
 protected:
  // The next line, or a marker for what ended instead.
  static std::string Take(int wait = 1) {
    char out[kLineBufferSize];
    // With wait set to 1 this blocks, so a test must first have supplied a whole line or the end
    // of the input.
    const int status = TakeInputLine(wait, out);
    if (status == kLineTaken) return out;
    if (status == kNoLineYet) return "<none yet>";
    return status == kStandardInputEnded ? "<stdin ended>" : "<file ended>";
  }
  ControlStateGuard guard_;
};

TEST_F(LineReaderTest, PipeLinesLoseLineEndsAndTheirFirstCarriageReturn) {
  PipeInput pipe;
  // The first carriage return of a line becomes a blank and any later one stays, so "\r\rx" gives
  // a blank, a carriage return and x. "last" has no newline and is held until the rest of its line
  // comes.
  pipe.Write("sd 9\r\nhash 1M\n\r\rx\nlast");
  EXPECT_EQ(Take(), "sd 9 ");
  EXPECT_EQ(Take(), "hash 1M");
  EXPECT_EQ(Take(), " \rx");
  pipe.Write(" part\n");
  EXPECT_EQ(Take(), "last part");
  pipe.Write("unfinished");
  pipe.CloseWriter();
  // Text without a newline is not handed out as a line when the input ends, and asking again gives
  // the same answer.
  EXPECT_EQ(Take(), "<stdin ended>");
  EXPECT_EQ(Take(), "<stdin ended>");
}

TEST_F(LineReaderTest, FileAsStandardInputEndsAsStandardInput) {
  TempDirectory directory;
  // The last line ends with a newline here too, so both lines are delivered before the end is
  // reported.
  StandardInputSwap swap(OpenTextAsFile(directory, "e4\r\nd4\n"));
  EXPECT_EQ(Take(), "e4 ");
  EXPECT_EQ(Take(), "d4");
  EXPECT_EQ(Take(), "<stdin ended>");
}

// A command file ends on its own; what it left unfinished waits for the
// next line from standard input.
TEST_F(LineReaderTest, CommandFileEndsIntoStandardInputAndJoinsItsLastPiece) {
  TempDirectory directory;
  directory.Write("script", "sd 9\nhash");
  PipeInput pipe;
  pipe.Write("p 1M\n");
  SetCommandSource(OpenSourceFile(directory.File("script").c_str()));
  EXPECT_FALSE(CommandSourceIsStandardInput());
  EXPECT_EQ(Take(), "sd 9");
  EXPECT_EQ(Take(), "<file ended>");
  EXPECT_TRUE(CommandSourceIsStandardInput());
  // "hash" stayed in the pending buffer when the script ended, and the "p 1M" from the pipe
  // completes it.
  EXPECT_EQ(Take(), "hashp 1M");
}

TEST_F(LineReaderTest, TerminalLinesAreMarkedTyped) {
  TerminalInput terminal;
  terminal.Type("sd 9\r\n");
  EXPECT_EQ(PollInput(), 1);
  // Read into input_line itself and not through Take, because the mark is about the contents of
  // that buffer.
  ASSERT_EQ(TakeInputLine(1, input_line), kLineTaken);
  EXPECT_STREQ(input_line, "sd 9 ");
  EXPECT_TRUE(TakeTypedLineMark());
  EXPECT_FALSE(TakeTypedLineMark()) << "the mark answers once";
}

TEST_F(LineReaderTest, TerminalPartialLinesWaitForTheirNewline) {
  TerminalInput terminal;
  terminal.Type("sd");
  // The two characters have arrived but do not make a line. They are kept, and the next call
  // returns them together with the rest.
  EXPECT_EQ(Take(0), "<none yet>");
  terminal.Type(" 9\r\nhard\n");
  EXPECT_EQ(Take(0), "sd 9 ");
  EXPECT_EQ(Take(0), "hard");
  EXPECT_EQ(Take(0), "<none yet>");
}

// In line mode the end-of-file key ends standard input.
TEST_F(LineReaderTest, TerminalEndOfFileEndsStandardInput) {
  TerminalInput terminal(false);
  // The byte 0x04 is the end-of-file key. At the start of a line it makes the terminal's read
  // return no bytes.
  terminal.Type("sd 9\n\x04");
  EXPECT_EQ(Take(), "sd 9");
  EXPECT_EQ(Take(), "<stdin ended>");
}

// A line put into input_line by other means (a file the command reads, a
// paged answer) never passes for the typed one.
TEST_F(LineReaderTest, TheTypedMarkHoldsOnlyForTheLineAsTyped) {
  TerminalInput terminal;
  terminal.Type("hard\n");
  ASSERT_EQ(TakeInputLine(1, input_line), kLineTaken);
  // The text no longer equals the line that was typed, so the mark must not vouch for it.
  std::snprintf(input_line, sizeof input_line, "!touch x");
  EXPECT_FALSE(TakeTypedLineMark());
  terminal.Type("one\ntwo\n");
  ASSERT_EQ(TakeInputLine(1, input_line), kLineTaken);
  char other[kLineBufferSize];
  // The latest typed line is now "two" in another buffer, while input_line still holds "one", so
  // the mark does not apply to it.
  ASSERT_EQ(TakeInputLine(1, other), kLineTaken);
  EXPECT_FALSE(TakeTypedLineMark());
}

TEST_F(LineReaderTest, LinesFromPipesFilesAndScriptsAreNotTyped) {
  PipeInput pipe;
  pipe.Write("a\n");
  ASSERT_EQ(TakeInputLine(1, input_line), kLineTaken);
  EXPECT_FALSE(TakeTypedLineMark());
}

// An rc file's unfinished last line joined to a typed one is not typed.
TEST_F(LineReaderTest, ALineWithBytesFromAFileIsNotTyped) {
  TempDirectory directory;
  directory.Write("rc", "!touch ");
  TerminalInput terminal;
  SetCommandSource(OpenSourceFile(directory.File("rc").c_str()));
  EXPECT_EQ(TakeInputLine(1, input_line), kCommandFileEnded);
  terminal.Type("x\n");
  ASSERT_EQ(TakeInputLine(1, input_line), kLineTaken);
  // Only the "x" was typed; the command itself came from the file. One byte from a file is enough
  // to deny the mark to the whole line.
  EXPECT_STREQ(input_line, "!touch x");
  EXPECT_FALSE(TakeTypedLineMark());
  terminal.Type("y\n");
  ASSERT_EQ(TakeInputLine(1, input_line), kLineTaken);
  // The next line consists of typed bytes only, so the file's effect ends with the joined line.
  EXPECT_TRUE(TakeTypedLineMark());
}

TEST_F(LineReaderTest, LongestLineFitsAndLongerOnesAreDroppedWhole) {
  PipeInput pipe;
  const std::string longest(kMaxLineLength, 'a');
  // The second line is one character over the limit. It is dropped whole rather than cut, since a
  // shortened command could mean something else.
  pipe.Write(longest + "\n" + std::string(kMaxLineLength + 1, 'b') + "\nsd 9\n");
  EXPECT_EQ(Take(), longest);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Take(), "sd 9");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR.  input line longer than 511 characters ignored.\n");
}

// A line longer than the whole buffer cannot be held: it is dropped up to
// its newline, with one message, and reading goes on after it.
TEST_F(LineReaderTest, LineLongerThanThePendingBufferIsDroppedToItsEnd) {
  PipeInput pipe;
  // The text fills the pending buffer several times before its newline comes, yet it counts as one
  // line and gives one message.
  pipe.Write(std::string(3 * kPendingInputSize, 'x') + "\nsd 9\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(Take(), "sd 9");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR.  input line longer than 511 characters ignored.\n");
}

TEST_F(LineReaderTest, ANulByteBecomesABlank) {
  PipeInput pipe;
  // The length 5 is needed because a plain C string would end at the NUL byte. An octal escape
  // takes at most three digits, so the 9 is a character of its own.
  pipe.Write(std::string("sd\0009\n", 5));
  EXPECT_EQ(Take(), "sd 9");
}

TEST_F(LineReaderTest, WithoutWaitingOnlyAWholeLineIsTaken) {
  // Outside xboard mode a pipe is not polled at all.
  xboard_protocol = 1;
  PipeInput pipe;
  EXPECT_EQ(PollInput(), 0);
  EXPECT_EQ(Take(0), "<none yet>");
  pipe.Write("sd");
  // Polling reports waiting bytes, not whole lines. Once Take has moved "sd" into the pending
  // buffer the pipe is empty, and the next poll gives 0.
  EXPECT_EQ(PollInput(), 1);
  EXPECT_EQ(Take(0), "<none yet>");
  EXPECT_EQ(PollInput(), 0);
  pipe.Write(" 9\nhard\n");
  EXPECT_EQ(Take(0), "sd 9");
  // The pipe is empty by now, but "hard" is complete in the pending buffer, and polling must count
  // that too.
  EXPECT_EQ(PollInput(), 1) << "the second line already waits";
  EXPECT_EQ(Take(0), "hard");
  pipe.CloseWriter();
  EXPECT_EQ(PollInput(), 1) << "a closed pipe polls ready; the read tells its end";
  EXPECT_EQ(Take(0), "<stdin ended>");
  EXPECT_EQ(PollInput(), 0);
}

// At the console only a terminal is polled; batch mode polls nothing.
TEST_F(LineReaderTest, PollLooksAtAConsolePipeNeverAndInBatchModeNever) {
  PipeInput pipe;
  pipe.Write("sd 9\n");
  EXPECT_EQ(PollInput(), 0);
  EXPECT_EQ(Take(0), "<none yet>");
  xboard_protocol = 1;
  // Batch mode overrides xboard mode. The line written at the start is never taken, so polling
  // finds it again once batch mode is off.
  batch_input = 1;
  EXPECT_EQ(PollInput(), 0);
  batch_input = 0;
  EXPECT_EQ(PollInput(), 1);
}

TEST_F(LineReaderTest, ExitClosesTheScriptAndEmptiesPendingInput) {
  TempDirectory directory;
  directory.Write("script", "exit\nsd 9\n");
  PipeInput pipe;
  pipe.Write("hard\n");
  ExecuteLine(("input " + directory.File("script")).c_str());
  // Reading "exit" may already have brought "sd 9" into the pending buffer. "exit" must discard it
  // along with the file, or it would come out before "hard".
  ASSERT_EQ(Take(), "exit");
  ExecuteLine("exit");
  EXPECT_TRUE(CommandSourceIsStandardInput());
  EXPECT_EQ(Take(), "hard");
}

// "exit" ends the script; lines that standard input had already sent wait
// on, as they would after the script's own end.
TEST_F(LineReaderTest, ExitFromAScriptKeepsTheLinesStandardInputSent) {
  TempDirectory directory;
  directory.Write("script", "sd 9\nexit\nmn 3\n");
  PipeInput pipe;
  pipe.Write("input " + directory.File("script") + "\nping 5\nquit\n");
  pipe.CloseWriter();
  const std::string input = Take();
  ASSERT_EQ(input, "input " + directory.File("script"));
  ExecuteLine(input.c_str());
  EXPECT_EQ(Take(), "sd 9");
  ASSERT_EQ(Take(), "exit");
  testing::internal::CaptureStdout();
  ExecuteLine("exit");
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(CommandSourceIsStandardInput());
  EXPECT_EQ(Take(), "ping 5");
  EXPECT_EQ(Take(), "quit");
}

// A script ends with "exit" (as saved positions and parameter files do):
// the lines standard input had already given were lost with it, so an
// interface's next commands vanished.
TEST_F(LineReaderTest, ExitOfAScriptKeepsTheLinesStandardInputHadGiven) {
  TempDirectory directory;
  directory.Write("script", "sd 5\nexit\n");
  PipeInput pipe;
  pipe.Write("sd 4\nhard\neasy\n");
  pipe.CloseWriter();
  ASSERT_EQ(Take(), "sd 4");
  ExecuteLine(("input " + directory.File("script")).c_str());
  ASSERT_EQ(Take(), "sd 5");
  ASSERT_EQ(Take(), "exit");
  testing::internal::CaptureStdout();
  ExecuteLine("exit");
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(CommandSourceIsStandardInput());
  EXPECT_EQ(Take(), "hard");
  EXPECT_EQ(Take(), "easy");
}

// A directory opens but cannot be read: taken as a script, its first read
// ended the program.
TEST_F(LineReaderTest, InputOfAMissingFileOrADirectorySaysSo) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(ExecuteLine("input /nonexistent/script"), kCommandDone);
  EXPECT_EQ(ExecuteLine("input /"), kCommandDone);
  EXPECT_EQ(ExecuteLine("input"), kCommandDone);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "file does not exist.\nfile does not exist.\nusage:  input <filename>\n");
  EXPECT_TRUE(CommandSourceIsStandardInput());
}

TEST(LineReaderDeathTest, AReadErrorEndsTheProgram) {
  EXPECT_EXIT(
      {
        SetCommandSource(OpenSourceFile("/"));
        FillInputBuffer();
      },
      testing::ExitedWithCode(1), "");
}

}  // namespace
