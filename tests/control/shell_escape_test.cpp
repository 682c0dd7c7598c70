// The "!" escape runs a shell command only for a line a person typed at the
// console: never from a file, a script, a composed line, a chess server or
// an interface.
#include <gtest/gtest.h>

#include <string>

#include "control/commands.h"
#include "control_fixture.h"
#include "platform/io.h"

namespace {

class ShellEscapeTest : public testing::Test {
 protected:
  // Reads one line from standard input and executes it as the game loop does.
  static int ReadAndExecute() {
    EXPECT_EQ(TakeInputLine(1, input_line), kLineTaken);
    testing::internal::CaptureStdout();
    const int result = ExecuteCommand(shared->block_table[0]);
    output_ = testing::internal::GetCapturedStdout();
    return result;
  }
  std::string Escape() const { return "!touch " + directory_.File("ran") + "\n"; }
  bool Ran() const { return directory_.Exists("ran"); }

  static inline std::string output_;
  TempDirectory directory_;
  ControlStateGuard guard_;
};

TEST_F(ShellEscapeTest, RunsForALineTypedAtTheConsole) {
  TerminalInput terminal;
  terminal.Type(Escape());
  EXPECT_EQ(ReadAndExecute(), kCommandDone);
  EXPECT_TRUE(Ran());
}

TEST_F(ShellEscapeTest, IsIgnoredWithAMessageForLinesFromAPipeOrAFile) {
  {
    PipeInput pipe;
    pipe.Write(Escape());
    EXPECT_EQ(ReadAndExecute(), kCommandDone);
  }
  EXPECT_NE(output_.find("shell command ignored"), std::string::npos);
  StandardInputSwap swap(OpenTextAsFile(directory_, Escape()));
  EXPECT_EQ(ReadAndExecute(), kCommandDone);
  EXPECT_FALSE(Ran());
}

TEST_F(ShellEscapeTest, IsIgnoredForAScriptEvenAtAConsole) {
  TerminalInput terminal;
  directory_.Write("script", Escape());
  SetCommandSource(OpenSourceFile(directory_.File("script").c_str()));
  EXPECT_EQ(ReadAndExecute(), kCommandDone);
  EXPECT_FALSE(Ran());
}

TEST_F(ShellEscapeTest, IsSilentlyIgnoredInXboardModeAndOnAChessServer) {
  TerminalInput terminal;
  xboard_protocol = 1;
  terminal.Type(Escape());
  EXPECT_EQ(ReadAndExecute(), kCommandDone);
  EXPECT_EQ(output_, "");
  xboard_protocol = 0;
  ics_protocol = 1;
  terminal.Type(Escape());
  EXPECT_EQ(ReadAndExecute(), kCommandDone);
  EXPECT_FALSE(Ran());
}

// The mark of a typed line is spent by its own execution: a command it
// composes, or a file it loads, never inherits it.
TEST_F(ShellEscapeTest, IsIgnoredForComposedLinesAndPersonalityFiles) {
  TerminalInput terminal;
  directory_.Write("p.cpf", Escape());
  terminal.Type("personality load " + directory_.File("p.cpf") + "\n");
  EXPECT_EQ(ReadAndExecute(), kCommandDone);
  testing::internal::CaptureStdout();
  EXPECT_EQ(ExecuteLine(Escape().c_str()), kCommandDone);
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(Ran());
}

TEST_F(ShellEscapeTest, NeedsTheBangFirstOnTheLine) {
  TerminalInput terminal;
  terminal.Type(std::string(1, ' ').append(Escape()));
  EXPECT_EQ(ReadAndExecute(), kNotACommand);
  EXPECT_FALSE(Ran());
}

}  // namespace
