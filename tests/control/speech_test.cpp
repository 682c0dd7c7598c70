/*
 * Checks what SpeakWord hands to an outside program by putting a small shell script in its place
 * and reading back the arguments the script logged. The fixture makes a temporary directory the
 * working directory and turns speech_output on; each test then speaks words and looks at which
 * files appeared there.
 */
#include "control/speech.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "control_fixture.h"

namespace {

// A stand-in for the speech program that writes down its arguments.
class SpeechTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(saved_, sizeof saved_), nullptr);
    ASSERT_EQ(chdir(directory_.path().c_str()), 0);
    // One bracketed line per argument, so a word split in two would show as two lines.
    directory_.Write("speak", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done >> spoken\n");
    chmod(directory_.File("speak").c_str(), 0755);
    speech_output = 1;
  }
  void TearDown() override {
    speech_output = 0;
    ASSERT_EQ(chdir(saved_), 0);
  }
  TempDirectory directory_;
  char saved_[4096];
};

TEST_F(SpeechTest, TheWordIsTheProgramsOneArgument) {
  SpeakWord(" Drawaccept");
  SpeakWord("Nf3");
  // The leading space of " Drawaccept" is gone by the time the program sees the word.
  EXPECT_EQ(directory_.Read("spoken"), "[Drawaccept]\n[Nf3]\n");
}

// No shell reads the word, so nothing in it can run as a command.
TEST_F(SpeechTest, AWordIsNeverACommand) {
  SpeakWord("e4; touch pwned $(touch pwned2)");
  EXPECT_EQ(directory_.Read("spoken"), "[e4; touch pwned $(touch pwned2)]\n");
  EXPECT_FALSE(directory_.Exists("pwned"));
  EXPECT_FALSE(directory_.Exists("pwned2"));
}

TEST_F(SpeechTest, NothingIsSpokenWithSpeechOffOrWithoutTheProgram) {
  speech_output = 0;
  SpeakWord("e4");
  EXPECT_FALSE(directory_.Exists("spoken"));
  speech_output = 1;
  // speech_output is on again here, so only the absent program keeps the word unspoken.
  std::remove(directory_.File("speak").c_str());
  SpeakWord("e4");
  EXPECT_FALSE(directory_.Exists("spoken"));
}

}  // namespace
