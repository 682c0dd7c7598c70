// The xboard/winboard and chess-server words.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "common/shared_state.h"
#include "control_fixture.h"
#include "search/search_settings.h"

namespace {

// Each test feeds command lines to ExecuteLine through Run, with standard output captured, and
// checks the exact reply together with the globals the command changed. Run hands back the result
// code only when the caller passes a pointer for it. Words that store a setting are tested by
// setting that global first, so that the value found afterwards can only come from the command.
class ProtocolCommandTest : public testing::Test {
 protected:
  static std::string Run(const char* line, int* result = nullptr) {
    testing::internal::CaptureStdout();
    const int r = ExecuteLine(line);
    if (result != nullptr) *result = r;
    return testing::internal::GetCapturedStdout();
  }
  ControlStateGuard guard_;
};

TEST_F(ProtocolCommandTest, XboardSwitchesOnceAndCutsTheDisplay) {
  shared->display_mask = 0xcff;
  EXPECT_EQ(Run("xboard"),
            "\ntellicsnoalias set 1 Olvane v1.0 (1 cpus)\n"
            "tellicsnoalias kibitz Hello from Olvane v1.0! (1 cpus)\n");
  EXPECT_EQ(xboard_protocol, 1);
  // 0xcff becomes 0xc40: the bits of 0xbf are cleared and the others stay.
  EXPECT_EQ(shared->display_mask, 0xc40);
  EXPECT_EQ(console_colour, 0);
  EXPECT_EQ(Run("winboard"), "");
  // An interface may interrupt its engines; this one must not die of it.
  EXPECT_EQ(std::raise(SIGINT), 0);
}

TEST_F(ProtocolCommandTest, ProtoverSendsTheFeaturesOfVersionsTwoAndThree) {
  features_done_sent = 0;
  EXPECT_EQ(Run("protover 2"),
            "feature ping=1 setboard=1 san=1 time=1 draw=1\n"
            "feature sigint=0 sigterm=0 reuse=1 analyze=1\n"
            "feature myname=\"Olvane-1.0\" name=1\n"
            "feature playother=1 colors=0\n"
            "feature variants=\"normal,nocastle\"\n"
            "feature done=1\n");
  EXPECT_EQ(features_done_sent, 1);
  EXPECT_EQ(Run("protover 1"), "");
  // A newer interface is answered as the newest version known.
  features_done_sent = 0;
  EXPECT_EQ(Run("protover 4"), Run("protover 3"));
  EXPECT_EQ(features_done_sent, 1);
  EXPECT_EQ(Run("protover 0"), "ERROR, bogus xboard protocol version received.\n");
  EXPECT_EQ(Run("rejected ping"), "ERROR.  feature ping rejected by xboard\n");
}

// While pondering the answer cannot wait; otherwise the game loop answers.
TEST_F(ProtocolCommandTest, PingIsAnsweredAtOnceOnlyWhilePondering) {
  pending_ping.clear();
  EXPECT_EQ(Run("ping 3"), "");
  EXPECT_EQ(Run("ping 0"), "");
  EXPECT_EQ(pending_ping, (std::vector<int>{3, 0}));
  EXPECT_EQ(Run("ping 1"), "");
  pending_ping.clear();
  shared->ponder_search = 1;
  EXPECT_EQ(Run("ping 7"), "pong 7\n");
  EXPECT_TRUE(pending_ping.empty());
  int result = 0;
  Run("pin 3", &result);
  EXPECT_EQ(result, kNotACommand);
}

TEST_F(ProtocolCommandTest, StatusHintAndThinking) {
  int result = 0;
  Run(".", &result);
  EXPECT_EQ(result, kNotACommand);
  // The lone dot is a command only under the xboard protocol; before this line it was refused.
  xboard_protocol = 1;
  EXPECT_EQ(Run(".", &result), "stat01: 0 0 0 0 0\n");
  EXPECT_EQ(result, kCommandDone);
  EXPECT_EQ(Run("hint"), "Hint: none\n");
  // An empty hint prints no line at all, not a bare "Hint:".
  hint_text[0] = '\0';
  EXPECT_EQ(Run("hint"), "");
  std::snprintf(hint_text, sizeof hint_text, "Nf3");
  EXPECT_EQ(Run("hint"), "Hint: Nf3\n");
  Run("post");
  EXPECT_EQ(post_thinking, 1);
  Run("nopost");
  EXPECT_EQ(post_thinking, 0);
}

// An interface may switch pondering off while the engine thinks.
TEST_F(ProtocolCommandTest, EasyAndHardRunDuringTheEnginesSearch) {
  shared->searching_own_move = 1;
  EXPECT_EQ(ExecuteLine("easy"), kCommandDone);
  EXPECT_EQ(ponder_enabled, 0);
  EXPECT_EQ(ExecuteLine("hard"), kCommandDone);
  EXPECT_EQ(ponder_enabled, 1);
}

TEST_F(ProtocolCommandTest, ChessServerWords) {
  shared->display_mask = 0xcff;
  Run("ics");
  EXPECT_EQ(ics_protocol, 1);
  // Only bit 0x20 goes: 0xcff becomes 0xcdf.
  EXPECT_EQ(shared->display_mask, 0xcdf);
  Run("whisper 2");
  // Whisper is stored as the level plus 16, so 2 gives 18, while kibitz 3 below stores a plain 3.
  EXPECT_EQ(kibitz_level, 18);
  Run("kibitz 3");
  EXPECT_EQ(kibitz_level, 3);
  EXPECT_EQ(Run("kibitz"), "usage:  kibitz <level>\n");
  kibitz_level = 0;
}

TEST_F(ProtocolCommandTest, ChannelTitlesAreWholeOrRefused) {
  tell_channel = 5;
  // Channel 0 keeps the channel already set and changes the title only, whose asterisks are
  // dropped.
  Run("channel 0 **GM**");
  EXPECT_EQ(tell_channel, 5);
  EXPECT_STREQ(tell_title, "GM");
  // A channel given without a title clears the old title.
  Run("channel 9");
  EXPECT_EQ(tell_channel, 9);
  EXPECT_STREQ(tell_title, "");
  // 31 characters fit; 32 would have been cut.
  const std::string fits(31, 't');
  Run(("channel 4 " + fits).c_str());
  EXPECT_EQ(tell_title, fits);
  const std::string reply = Run(("channel 6 " + std::string(32, 'u')).c_str());
  EXPECT_EQ(reply, "ERROR.  channel title longer than 31 characters ignored.\n");
  // The refusal covers the whole command: the channel stays 4 although 6 was a valid number.
  EXPECT_EQ(tell_channel, 4);
  EXPECT_EQ(tell_title, fits);
  EXPECT_EQ(Run("channel"), "usage:  channel <n> [title]\n");
  tell_channel = 0;
  tell_title[0] = '\0';
}

}  // namespace
