// Files that commands write under names the user gives: a write that fails
// is reported as a failure, and the engine's own open game record and log
// are never written over, whatever name reaches them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/game_record.h"
#include "game_fixture.h"
#include "settings_snapshot.h"

namespace {

class UserFilesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    SetDirectory(personality_directory, directory_.path().c_str(), "test");
  }
  void TearDown() override {
    SetDirectory(personality_directory, ".", "test");
    GameTest::TearDown();
  }
  SettingsSnapshot settings_;
};

// Every command that writes a file the user names, with the line that
// writes to target and the text that tells of success.
struct Writer {
  const char* command;
  const char* success;  // printed only when the file was written whole
};

// The personality and parameter files name themselves before they are
// written, so only the failure tells.
const Writer kWriters[] = {
    {"savegame", "PGN save complete."}, {"savepos", "FEN save complete."}, {"log 3", nullptr},
    {"personality save", nullptr},      {"evaluation save", nullptr},
};

// "evaluation save" and "personality save" add ".cpf": a link of that name
// leads them to the target.
std::string TargetFor(const TempDirectory& directory, const Writer& writer,
                      const std::string& target, const std::string& link_name) {
  const std::string command = writer.command;
  if (command != "personality save" && command != "evaluation save") return target;
  const std::string link = directory.File(link_name + ".cpf");
  std::filesystem::remove(link);
  std::filesystem::create_symlink(target, link);
  return directory.File(link_name);
}

// Runs writer on target and answers what it printed, which never holds its
// line of success.
std::string RunWriter(const TempDirectory& directory, const Writer& writer,
                      const std::string& target, const std::string& link_name) {
  const std::string line =
      std::string(writer.command) + " " + TargetFor(directory, writer, target, link_name);
  testing::internal::CaptureStdout();
  ExecuteLine(line.c_str());
  const std::string printed = testing::internal::GetCapturedStdout();
  if (writer.success != nullptr) {
    EXPECT_EQ(printed.find(writer.success), std::string::npos) << line << "\n" << printed;
  }
  return line + "\n" + printed;
}

TEST_F(UserFilesTest, FilesThatCannotBeWrittenAreReportedAsFailures) {
  Play("e4");
  directory_.Write("plain.txt", "a file, not a directory\n");
  std::vector<std::string> targets = {directory_.File("plain.txt") + "/x",
                                      directory_.File("missing/x")};
  if (access("/dev/full", W_OK) == 0) targets.push_back("/dev/full");
  for (const Writer& writer : kWriters) {
    for (const std::string& target : targets) {
      const std::string printed = RunWriter(directory_, writer, target, "link");
      const bool reported = printed.find("unable to open") != std::string::npos ||
                            printed.find("Unable to open") != std::string::npos ||
                            printed.find("failed") != std::string::npos;
      EXPECT_TRUE(reported) << printed;
    }
  }
}

// The record and the log are the engine's, under any name: writing one of
// them would leave a game that replays garbage.
TEST_F(UserFilesTest, TheGameRecordAndTheLogAreRefused) {
  Play("e4");
  Play("e5");
  const std::string record = directory_.File("game.001");
  const std::string log = directory_.File("log.001");
  ASSERT_TRUE(directory_.Exists("game.001"));
  std::filesystem::create_hard_link(record, directory_.File("hard.lnk"));
  std::filesystem::create_symlink(log, directory_.File("soft.lnk"));
  const std::string names[] = {record, directory_.path() + "/./game.001", log,
                               directory_.File("hard.lnk"), directory_.File("soft.lnk")};
  const std::string record_before = directory_.Read("game.001");
  for (const Writer& writer : kWriters) {
    for (const std::string& name : names) {
      const std::string printed = RunWriter(directory_, writer, name, "own");
      EXPECT_NE(printed.find("is the engine's own"), std::string::npos) << printed;
    }
  }
  // Run as commands, the log would feed on the messages it takes in.
  for (const char* command : {"personality load", "input"}) {
    for (const std::string& name : names) {
      const std::string line = std::string(command) + " " + name;
      EXPECT_NE(Run(line.c_str()).find("is the engine's own"), std::string::npos) << line;
      EXPECT_TRUE(CommandSourceIsStandardInput()) << line;
    }
  }
  EXPECT_EQ(directory_.Read("game.001"), record_before);
  Run("undo");
  EXPECT_TRUE(PositionIs("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -"));
  // Other files of the directory are written as before.
  EXPECT_NE(Run(("savegame " + directory_.File("game.pgn")).c_str()).find("PGN save complete."),
            std::string::npos);
}

}  // namespace
