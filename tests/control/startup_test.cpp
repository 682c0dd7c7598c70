#include "control/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/shared_state.h"
#include "control_fixture.h"
#include "game/directories.h"
#include "search/search_output.h"

namespace {

// Command-line words as main receives them.
class CommandLine {
 public:
  // The program name goes in first so that the given words start at argv[1]. Pointers are
  // collected only after that insertion, because inserting moves the strings and would leave
  // earlier pointers dangling; words_ must not change afterwards.
  explicit CommandLine(std::vector<std::string> words) : words_(std::move(words)) {
    words_.insert(words_.begin(), "olvane");
    for (std::string& word : words_) pointers_.push_back(word.data());
  }
  int argc() const { return static_cast<int>(pointers_.size()); }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

// The time control the command line may change, put back afterwards.
class TimeControlGuard {
 public:
  // The whole state is copied, but the destructor writes back just the fields a time-control pair
  // sets.
  TimeControlGuard() : saved_(*shared) {}
  ~TimeControlGuard() {
    shared->control_moves = saved_.control_moves;
    shared->later_control_moves = saved_.later_control_moves;
    shared->control_time = saved_.control_time;
    shared->engine_clock = saved_.engine_clock;
    shared->later_control_time = saved_.later_control_time;
    shared->increment = saved_.increment;
  }

 private:
  SharedState saved_;
};

// Returns what the first pass printed; its return value, the continue flag, goes out through the
// pointer when one is given.
std::string EarlyPass(std::vector<std::string> words, int* continue_flag = nullptr) {
  CommandLine line(std::move(words));
  testing::internal::CaptureStdout();
  const int flag = RunEarlyCommandLineWords(line.argc(), line.argv());
  if (continue_flag != nullptr) *continue_flag = flag;
  return testing::internal::GetCapturedStdout();
}

std::string LatePass(std::vector<std::string> words) {
  CommandLine line(std::move(words));
  testing::internal::CaptureStdout();
  RunCommandLineWords(line.argc(), line.argv());
  return testing::internal::GetCapturedStdout();
}

TEST(CommandLineTest, ANumberAndTheNextWordSetTheTimeControl) {
  TimeControlGuard guard;
  const int opponent_clock = shared->opponent_clock;
  const int moves_to_control = shared->moves_to_control;
  EXPECT_EQ(EarlyPass({"40", "120"}), "");
  EXPECT_EQ(shared->control_moves, 40);
  EXPECT_EQ(shared->later_control_moves, 40);
  // Clocks count hundredths of a second: 120 minutes * 60 * 100 = 720000.
  EXPECT_EQ(shared->control_time, 720000);
  EXPECT_EQ(shared->engine_clock, 720000);
  EXPECT_EQ(shared->later_control_time, 720000);
  EXPECT_EQ(shared->increment, 0);
  EXPECT_EQ(shared->opponent_clock, opponent_clock) << "until the first new game";
  EXPECT_EQ(shared->moves_to_control, moves_to_control);
  EXPECT_EQ(LatePass({"40", "120"}), "") << "neither word is a command";
}

TEST(CommandLineTest, HugeTimesAreHeldWithinTheClock) {
  TimeControlGuard guard;
  // The number does not fit in an int, and minutes are multiplied by 6000 on top of that, so
  // without a limit the stored time could wrap to zero or below.
  EarlyPass({"40", "99999999999"});
  EXPECT_GT(shared->control_time, 0);
}

TEST(CommandLineTest, ContinueIsTheExactWordC) {
  int flag = 0;
  EarlyPass({"c"}, &flag);
  EXPECT_EQ(flag, 1);
  EarlyPass({"cc"}, &flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(LatePass({"c"}), "");
}

// Path words act before the files are opened, every other word after.
TEST(CommandLineTest, PathWordsRunInTheFirstPassAndOthersInTheSecond) {
  const std::string saved = book_directory;
  const std::string first = EarlyPass({"bookpath=/b", "foo"});
  EXPECT_STREQ(book_directory, "/b");
  EXPECT_EQ(first.find("foo"), std::string::npos);
  // Put back to "." so that a second pass acting on the path word again would show up as "/b"
  // below.
  std::strcpy(book_directory, ".");
  const std::string second = LatePass({"bookpath=/b", "foo"});
  EXPECT_EQ(second, "ERROR \"foo\" is unknown command-line option\n");
  EXPECT_STREQ(book_directory, ".");
  std::strcpy(book_directory, saved.c_str());
}

TEST(StartupTest, XboardStartIsAnnouncedAtOnce) {
  CommandLine xboard({"xboard"});
  // Here xboard is the second word, which does not count as an xboard start by itself.
  CommandLine later({"sd", "xboard"});
  testing::internal::CaptureStdout();
  AnnounceXboardStart(xboard.argc(), xboard.argv());
  AnnounceXboardStart(later.argc(), later.argv());
  // The variable's presence is what matters: even an empty value triggers the announcement.
  setenv("OLVANE_XBOARD", "", 1);
  AnnounceXboardStart(later.argc(), later.argv());
  unsetenv("OLVANE_XBOARD");
  // Three calls give two lines: the first from the word xboard, the second from the environment
  // variable. The middle call prints nothing.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "feature done=0\nfeature done=0\n");
}

TEST(StartupTest, BannerNamesTheVersionAndAtLeastOneCpu) {
  testing::internal::CaptureStdout();
  PrintBanner();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nOlvane v1.0 (1 cpus)\n\n");
}

// Settings from the rc file survive "new"; the personality file's do not.
TEST(StartupTest, ANewGameBringsBackTheSavedSettings) {
  ControlStateGuard guard;
  const int saved_resign = resign_threshold;
  const int saved_kibitz = kibitz_level;
  resign_threshold = 3;
  kibitz_level = 2;
  // With 1 the reset records the current settings as the ones to bring back; with 0 it restores
  // them. So 3 and 2 are recorded, 7 and 5 are overwritten.
  ResetForNewGame(1);
  resign_threshold = 7;
  kibitz_level = 5;
  shared->move_number = 20;
  testing::internal::CaptureStdout();
  ResetForNewGame(0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(resign_threshold, 3);
  EXPECT_EQ(kibitz_level, 2);
  EXPECT_EQ(shared->move_number, 1);
  resign_threshold = saved_resign;
  kibitz_level = saved_kibitz;
  // Records the original values again; otherwise a later new game in this process would bring back
  // 3 and 2.
  ResetForNewGame(1);
}

class RcFileTest : public testing::Test {
 protected:
  // Points the rc directory at the temporary one, so the tests read only the olvane.rc they wrote,
  // or none at all.
  void SetUp() override {
    std::memcpy(saved_, rc_directory, sizeof saved_);
    SetDirectory(rc_directory, directory_.path().c_str(), "test");
  }
  void TearDown() override { std::memcpy(rc_directory, saved_, sizeof saved_); }
  std::string Run() {
    testing::internal::CaptureStdout();
    RunRcFile();
    return testing::internal::GetCapturedStdout();
  }
  TempDirectory directory_;
  ControlStateGuard guard_;
  char saved_[kDirectorySize];
};

TEST_F(RcFileTest, LinesRunInOrderAndUnknownOnesAreReported) {
  PipeInput pipe;
  directory_.Write("olvane.rc",
                   "# settings\nsd 9\nfoo\n!touch " + directory_.File("ran") + "\nhard\n");
  // The "#" line prints nothing, and neither the unknown word nor the refused shell line stops the
  // lines after them.
  EXPECT_EQ(Run(),
            "search depth set to 9.\n"
            "ERROR \"foo\" is unknown rc-file option\n"
            "shell command ignored: only a line typed at the console runs one.\n"
            "pondering enabled.\n");
  EXPECT_FALSE(directory_.Exists("ran"));
  EXPECT_TRUE(CommandSourceIsStandardInput());
}

// The file ends after "sd" without a newline, so nothing runs yet. The text stays in the input
// buffer, and " 9\n" from the pipe completes it to "sd 9".
TEST_F(RcFileTest, AnUnfinishedLastLineJoinsTheFirstLineTyped) {
  PipeInput pipe;
  directory_.Write("olvane.rc", "sd");
  EXPECT_EQ(Run(), "");
  pipe.Write(" 9\n");
  ASSERT_EQ(TakeInputLine(1, input_line), kLineTaken);
  EXPECT_STREQ(input_line, "sd 9");
}

// The lines of standard input belong to the game, not to the rc file.
TEST_F(RcFileTest, ExitEndsTheRcFileWithoutReadingStandardInput) {
  PipeInput pipe;
  pipe.Write("hard\n");
  directory_.Write("olvane.rc", "exit\nsd 9\n");
  // The lone newline comes from ending at "exit"; "sd 9" would have printed a reply had it run.
  EXPECT_EQ(Run(), "\n");
  // The line is already in the pipe, yet a call with 0 does not take it until xboard_protocol is
  // set. Getting "hard" then proves that the rc file's exit left standard input unread.
  ASSERT_EQ(TakeInputLine(0, input_line), kNoLineYet);
  xboard_protocol = 1;
  ASSERT_EQ(TakeInputLine(0, input_line), kLineTaken);
  EXPECT_STREQ(input_line, "hard");
}

TEST_F(RcFileTest, AMissingRcFileIsNoError) {
  EXPECT_EQ(Run(), "");
}

TEST(DirectoryTest, APathThatDoesNotFitIsRefusedNotCut) {
  char directory[kDirectorySize] = ".";
  // One character less than the buffer leaves room for the closing null, so this is the longest
  // path that fits. One more "d" is refused, and the buffer must still hold the earlier path.
  const std::string longest(kDirectorySize - 1, 'd');
  EXPECT_TRUE(SetDirectory(directory, longest.c_str(), "test"));
  EXPECT_EQ(std::string(directory), longest);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(SetDirectory(directory, (longest + "d").c_str(), "OLVANE_LOG_PATH"));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("OLVANE_LOG_PATH is longer"),
            std::string::npos);
  EXPECT_EQ(std::string(directory), longest);
}

// The variables are removed right after the read so that they cannot steer a later test, and both
// directories are copied back at the end.
TEST(DirectoryTest, EnvironmentSetsTheFourDirectories) {
  char saved[2][kDirectorySize];
  std::memcpy(saved[0], book_directory, kDirectorySize);
  std::memcpy(saved[1], tablebase_directory, kDirectorySize);
  setenv("OLVANE_BOOK_PATH", "/books", 1);
  setenv("OLVANE_TB_PATH", "/tables", 1);
  ReadEnvironmentDirectories();
  unsetenv("OLVANE_BOOK_PATH");
  unsetenv("OLVANE_TB_PATH");
  EXPECT_STREQ(book_directory, "/books");
  EXPECT_STREQ(tablebase_directory, "/tables");
  std::memcpy(book_directory, saved[0], kDirectorySize);
  std::memcpy(tablebase_directory, saved[1], kDirectorySize);
}

// A bare name is joined to the directory; a name with a slash already says where it is, so the
// directory is left out.
TEST(DirectoryTest, NamesWithASlashAreTakenAsTheyAre) {
  EXPECT_EQ(PathInDirectory("/p", "x.cpf"), "/p/x.cpf");
  EXPECT_EQ(PathInDirectory("/p", "sub/x.cpf"), "sub/x.cpf");
}

}  // namespace
