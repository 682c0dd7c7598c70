#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "control/commands.h"
#include "control/personality.h"
#include "control/startup.h"
#include "control_fixture.h"
#include "settings_snapshot.h"

namespace {

// gtest builds a new object for each test. Members are destroyed in reverse order, so the snapshot
// and the guard go before the directory.
class PersonalityTest : public testing::Test {
 protected:
  static std::string Run(const std::string& line) {
    testing::internal::CaptureStdout();
    ExecuteLine(line.c_str());
    return testing::internal::GetCapturedStdout();
  }
  // Bare file names resolve against this directory; tests that do not call it pass full paths.
  void UseDirectory() { SetDirectory(personality_directory, directory_.path().c_str(), "test"); }
  TempDirectory directory_;
  ControlStateGuard guard_;
  SettingsSnapshot settings_;
};

// A newline at the end of the text adds no empty last line, which the line count in the save test
// relies on.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Values unlike any default, some as long as a row's value can be, so that
// the longest rows no longer fit in a command line.
void ChangeEveryRow() {
  for (int row = 0; row < kEvalParameterRows; row++) {
    const EvalParameter* parameter = FindEvalParameter(row);
    if (parameter == nullptr) continue;
    const int low = EvalParameterRangeOf(row).low;
    const int count = CountEvalParameterValues(*parameter);
    for (int i = 0; i < count; i++) {
      parameter->values[i] = i % 2 == 0 ? low + row + i : row * 7 - i;
    }
  }
}

TEST_F(PersonalityTest, LoadRunsEverySettingLineInOrder) {
  directory_.Write("p.cpf",
                   "# Olvane v1.0 personality file\r\nextension/check 0.50\nevaluation 1 110\r\n\n"
                   "selective 2 3\nevaluation 1 120");
  const std::string path = directory_.File("p.cpf");
  EXPECT_EQ(Run("personality load " + path), "Loading personality file " + path + "\n");
  EXPECT_EQ(check_extension, 30);
  EXPECT_EQ(null_reduction_min, 180);
  EXPECT_EQ(null_reduction_max, 240);
  EXPECT_EQ(pawn_value, 120);
  EXPECT_EQ(personality_loading, 0);
}

// The loading message comes out even when the file cannot be found, and nothing follows it.
TEST_F(PersonalityTest, AMissingFileLoadsNothing) {
  const std::string path = directory_.File("none.cpf");
  EXPECT_EQ(Run("personality load " + path), "Loading personality file " + path + "\n");
  EXPECT_EQ(Run("personality load"), "usage:  personality load|save <filename>\n");
}

TEST_F(PersonalityTest, AnOverlongLineIsSkippedWhole) {
  directory_.Write("long.cpf", "selective " + std::string(600, '1') + "\nevaluation 1 130\n");
  const std::string output = Run("personality load " + directory_.File("long.cpf"));
  EXPECT_NE(output.find("line longer than 511 characters"), std::string::npos);
  EXPECT_EQ(output.find("111"), std::string::npos);
  EXPECT_EQ(pawn_value, 130);
}

// The file found in the current directory is the one that is loaded.
TEST_F(PersonalityTest, DefaultPersonalityComesFromTheCurrentDirectory) {
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(directory_.path().c_str()), 0);
  testing::internal::CaptureStdout();
  LoadDefaultPersonality();
  const std::string none = testing::internal::GetCapturedStdout();
  directory_.Write("olvane.cpf", "evaluation 1 125\n");
  testing::internal::CaptureStdout();
  LoadDefaultPersonality();
  const std::string loaded = testing::internal::GetCapturedStdout();
  ASSERT_EQ(chdir(saved), 0);
  EXPECT_EQ(none, "");
  EXPECT_EQ(loaded,
            "using default personality file \"olvane.cpf\"\n"
            "Loading personality file ./olvane.cpf\n");
  EXPECT_EQ(pawn_value, 125);
}

TEST_F(PersonalityTest, SaveWritesTheHeaderTheExtensionsAndEveryRow) {
  UseDirectory();
  // 50 sixtieths of a ply is 0.833, but the file needs 0.84: 0.83 x 60 = 49.8 would be cut to 49
  // on reading, while 0.84 x 60 = 50.4 is cut to 50. The reductions are written as plies less one:
  // 0 / 60 - 1 = -1 and 240 / 60 - 1 = 3.
  one_reply_extension = 50;
  null_reduction_min = 0;
  null_reduction_max = 240;
  EXPECT_EQ(Run("personality save test"),
            "saving personality to file \"" + directory_.File("test.cpf") + "\"\n");
  const std::vector<std::string> lines = Lines(directory_.Read("test.cpf"));
  ASSERT_GT(lines.size(), 6u);
  EXPECT_EQ(lines[0], "# Olvane v1.0 personality file");
  EXPECT_EQ(lines[1], "extension/onerep      0.84");
  EXPECT_EQ(lines[2], "extension/check       1.00");
  EXPECT_EQ(lines[3], "extension/recapture   0.75");
  EXPECT_EQ(lines[4], "extension/mate        0.50");
  EXPECT_EQ(lines[5], "selective             -1 3");
  EXPECT_EQ(lines[6], "evaluation   1     100");
  // Rank 8 first: the knight table's a8..h8, then a7.
  std::string knight;
  for (const std::string& line : lines) {
    if (line.rfind("evaluation  52 ", 0) == 0) knight = line;
  }
  EXPECT_EQ(knight.rfind("evaluation  52 -32 -16 -8 -8 -8 -8 -16 -32 -24 -24 4 ", 0), 0u) << knight;
  // The last 26 characters are the eight values of rank 1, including the blank that ends the row.
  EXPECT_EQ(knight.substr(knight.size() - 26), "-32 -8 -8 -8 -8 -8 -8 -32 ") << knight;
  // One line for each of the 86 rows with values, none for headings.
  EXPECT_EQ(lines.size(), 6u + 86u);
}

TEST_F(PersonalityTest, SavePathsTakeTheDirectoryAndOneExtension) {
  UseDirectory();
  std::filesystem::create_directory(directory_.File("sub"));
  const struct {
    std::string name;
    std::string written;
  } cases[] = {
      {"plain", directory_.File("plain.cpf")},
      {"named.cpf", directory_.File("named.cpf")},
      {directory_.File("sub/test.cpf"), directory_.File("sub/test.cpf")},
      {directory_.File("sub/bare"), directory_.File("sub/bare.cpf")},
  };
  // A bare name gets the directory and the extension, a name that already ends in .cpf gets no
  // second one, and a name with a path ignores the directory.
  for (const auto& c : cases) {
    EXPECT_EQ(Run("personality save " + c.name),
              "saving personality to file \"" + c.written + "\"\n");
    EXPECT_TRUE(std::filesystem::exists(c.written)) << c.name;
  }
  // The directory in this path does not exist. The error shows the name without the extension,
  // unlike the message of a successful save.
  EXPECT_EQ(
      Run("personality save " + directory_.File("none/x")),
      "ERROR.  Unable to open personality file " + directory_.File("none/x") + " for writing\n");
}

// No extension is added on loading: 'test' is the file 'test'.
TEST_F(PersonalityTest, LoadTakesTheNameAsGiven) {
  UseDirectory();
  // The two files differ in their value, so pawn_value tells which of them was read.
  directory_.Write("test", "evaluation 1 140\n");
  directory_.Write("test.cpf", "evaluation 1 150\n");
  EXPECT_EQ(Run("personality load test"),
            "Loading personality file " + directory_.File("test") + "\n");
  EXPECT_EQ(pawn_value, 140);
  Run("personality load test.cpf");
  EXPECT_EQ(pawn_value, 150);
}

TEST_F(PersonalityTest, SaveChangeAndLoadBringsEveryRowBackSilently) {
  UseDirectory();
  const std::vector<std::vector<int>> saved = TakeEvalRows();
  Run("personality save round");
  ChangeEveryRow();
  // Without a real change the comparison after the load would prove nothing.
  ASSERT_NE(TakeEvalRows(), saved);
  const std::string output = Run("personality load round.cpf");
  EXPECT_EQ(TakeEvalRows(), saved);
  EXPECT_EQ(output.find("old:"), std::string::npos) << output;
  EXPECT_EQ(output.find("line longer"), std::string::npos) << output;
  // Black's copies follow the loaded white tables.
  EXPECT_EQ(black_square_tables[kKnightSquareTable][0], knight_square_table[56]);
}

TEST_F(PersonalityTest, ExtensionsAndReductionsComeBackExactly) {
  UseDirectory();
  // The extensions are in sixtieths of a ply and include values next to both ends of the range: 59
  // needs the text 0.99, since 0.98 x 60 = 58.8 would be cut to 58.
  const int saved[6] = {50, 1, 59, 0, 0, 300};
  int* settings[6] = {&one_reply_extension,   &check_extension,    &recapture_extension,
                      &mate_threat_extension, &null_reduction_min, &null_reduction_max};
  for (int i = 0; i < 6; i++) *settings[i] = saved[i];
  Run("personality save ext");
  // i / 4 is 0 for the four extensions and 1 for the two reductions, giving 30 and 90. None of
  // these equals its saved value, so a setting missed by the load is caught.
  for (int i = 0; i < 6; i++) *settings[i] = 30 + 60 * (i / 4);
  const std::string output = Run("personality load ext.cpf");
  EXPECT_EQ(output, "Loading personality file " + directory_.File("ext.cpf") + "\n");
  for (int i = 0; i < 6; i++) EXPECT_EQ(*settings[i], saved[i]) << i;
}

// The longest rows with the longest values do not fit in a command line,
// yet load whole from a personality file.
TEST_F(PersonalityTest, RowsLongerThanACommandLineLoad) {
  UseDirectory();
  const std::vector<std::vector<int>> defaults = TakeEvalRows();
  ChangeEveryRow();
  const std::vector<std::vector<int>> changed = TakeEvalRows();
  Run("personality save long");
  size_t longest = 0;
  for (const std::string& line : Lines(directory_.Read("long.cpf"))) {
    longest = std::max(longest, line.size());
  }
  // Confirms that the file really holds a row too long for a command line; otherwise the load
  // below would not test that case.
  EXPECT_GT(longest, static_cast<size_t>(kMaxLineLength));
  // With the defaults back in place, the changed values can only come from the file.
  PutEvalRows(defaults);
  Run("personality load long.cpf");
  EXPECT_EQ(TakeEvalRows(), changed);
}

// The extensions command reads plies x 60 in single precision and cuts it:
// each saved text must read back as the very value saved.
TEST(ExtensionTextTest, EveryExtensionReadsBackExactly) {
  // A step of 0.01 ply is 0.6 units, less than one, so two decimals are enough to find a text that
  // is cut back to each value.
  for (int value = 0; value <= 60; value++) {
    const std::string text = FormatExtensionPlies(value);
    const float plies = std::strtof(text.c_str(), nullptr);
    EXPECT_EQ(static_cast<int>(plies * 60.0f), value) << text;
    EXPECT_GE(text.size(), 4u);
  }
  EXPECT_EQ(FormatExtensionPlies(45), "0.75");
  EXPECT_EQ(FormatExtensionPlies(60), "1.00");
  EXPECT_EQ(FormatExtensionPlies(50), "0.84");
  EXPECT_EQ(FormatExtensionPlies(0), "0.00");
}

// A personality file sets the values a save writes, and nothing else: a
// special player's file comes from a chess server's player, and a "quit" in
// it ended the engine when his name arrived. Each refused line is named, and
// the lines after it run.
TEST_F(PersonalityTest, LinesOtherThanSettingsAreRefused) {
  UseDirectory();
  const std::string dir = directory_.path();
  directory_.Write("script.txt", "evaluation 1 170\n");
  directory_.Write("other.cpf", "evaluation 1 180\n");
  const std::string refused[] = {
      "quit",
      "end",
      "!touch " + dir + "/ran",
      "logpath " + dir + "/elsewhere",
      "log off",
      "log 10 " + dir + "/log.txt",
      "result 1-0",
      "edit",
      "help",
      "tt",
      "analyze",
      "sd 3",
      "hash 1M",
      "name somebody",
      "list GM +somebody",
      "new",
      "e4",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -",
      "input " + dir + "/script.txt",
      "personality load " + dir + "/other.cpf",
      "personality save " + dir + "/p2",
      "evaluation save " + dir + "/e2",
      "evaluation list",
      "savegame " + dir + "/g.pgn",
      "savepos " + dir + "/p.fen",
  };
  std::string text;
  for (const std::string& line : refused) text += line + "\nevaluation 1 160\n";
  directory_.Write("bad.cpf", text + "extensions mate 0.25\n");
  pawn_value = 100;
  const int saved_depth = depth_limit;
  // A "quit" that ran would end this process with status 0.
  EXPECT_EXIT(
      {
        PipeInput input;  // what "edit" or "analyze" would read ends at once
        input.CloseWriter();
        const std::string output = Run("personality load bad.cpf");
        bool all = pawn_value == 160 && mate_threat_extension == 15 && depth_limit == saved_depth;
        for (const std::string& line : refused) {
          all = all &&
                output.find("\"" + line + "\" is no setting and is ignored") != std::string::npos;
        }
        for (const char* file :
             {"ran", "log.txt", "p2.cpf", "e2.cpf", "g.pgn", "p.fen", "elsewhere"}) {
          all = all && !directory_.Exists(file);
        }
        all = all && CommandSourceIsStandardInput() &&
              std::string(log_directory) != dir + "/elsewhere";
        if (!all) std::fprintf(stderr, "%s", output.c_str());
        std::exit(all ? 7 : 8);
      },
      testing::ExitedWithCode(7), "");
}

}  // namespace
