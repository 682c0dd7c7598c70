#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "control/commands.h"
#include "control/startup.h"
#include "control_fixture.h"

namespace {

class PersonalityTest : public testing::Test {
 protected:
  static std::string Run(const std::string& line) {
    testing::internal::CaptureStdout();
    ExecuteLine(line.c_str());
    return testing::internal::GetCapturedStdout();
  }
  TempDirectory directory_;
  ControlStateGuard guard_;
};

TEST_F(PersonalityTest, LoadRunsEveryLineAsACommandInOrder) {
  directory_.Write("p.cpf", "# Olvane v1.0 personality file\r\nsd 9\nhard\n\nfoo");
  const std::string path = directory_.File("p.cpf");
  EXPECT_EQ(Run("personality load " + path),
            "Loading personality file " + path + "\n" +
                "ERROR.  command \"sd\" is not available in this version.\n"
                "ERROR.  command \"hard\" is not available in this version.\n");
  EXPECT_EQ(personality_loading, 0);
}

TEST_F(PersonalityTest, AMissingFileLoadsNothing) {
  const std::string path = directory_.File("none.cpf");
  EXPECT_EQ(Run("personality load " + path), "Loading personality file " + path + "\n");
  EXPECT_EQ(Run("personality load"), "usage:  personality load|save <filename>\n");
}

// A file that loads itself would never end.
TEST_F(PersonalityTest, ALoadInsideALoadIsRefused) {
  const std::string path = directory_.File("self.cpf");
  directory_.Write("self.cpf", "personality load " + path + "\n");
  const std::string output = Run("personality load " + path);
  EXPECT_NE(output.find("not loaded: a personality file is loading"), std::string::npos);
}

TEST_F(PersonalityTest, AnOverlongLineIsSkippedWhole) {
  directory_.Write("long.cpf", "sd " + std::string(600, '9') + "\nhard\n");
  const std::string output = Run("personality load " + directory_.File("long.cpf"));
  EXPECT_NE(output.find("line longer than 511 characters"), std::string::npos);
  EXPECT_EQ(output.find("\"sd\""), std::string::npos);
  EXPECT_NE(output.find("\"hard\""), std::string::npos);
}

// The file found in the current directory is the one that is loaded.
TEST_F(PersonalityTest, DefaultPersonalityComesFromTheCurrentDirectory) {
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(directory_.path().c_str()), 0);
  testing::internal::CaptureStdout();
  LoadDefaultPersonality();
  const std::string none = testing::internal::GetCapturedStdout();
  directory_.Write("olvane.cpf", "hard\n");
  testing::internal::CaptureStdout();
  LoadDefaultPersonality();
  const std::string loaded = testing::internal::GetCapturedStdout();
  ASSERT_EQ(chdir(saved), 0);
  EXPECT_EQ(none, "");
  EXPECT_EQ(loaded,
            "using default personality file \"olvane.cpf\"\n"
            "Loading personality file ./olvane.cpf\n"
            "ERROR.  command \"hard\" is not available in this version.\n");
}

}  // namespace
