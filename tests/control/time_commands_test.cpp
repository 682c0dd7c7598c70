// The time-control commands: what they store, what they answer, and that no
// control they accept can make the allocator divide by zero.
#include <gtest/gtest.h>

#include <string>

#include "common/shared_state.h"
#include "control/command_handlers.h"
#include "control_fixture.h"
#include "search/game_facts.h"
#include "search/iterate.h"
#include "search/search_settings.h"
#include "search/time_control.h"

namespace {

// Copies the whole shared state before each test and writes it back afterwards, so a test may
// change clocks and sides freely. The two settings zeroed in the destructor live outside that
// state and need their own reset. Run executes one line and returns its printed reply.
class TimeCommandTest : public testing::Test {
 protected:
  TimeCommandTest() : saved_(*shared) {}
  ~TimeCommandTest() override {
    *shared = saved_;
    claim_time_forfeit = 0;
    time_usage_percent = 0;
  }
  static std::string Run(const char* line) {
    testing::internal::CaptureStdout();
    ExecuteLine(line);
    return testing::internal::GetCapturedStdout();
  }
  ControlStateGuard guard_;
  SharedState saved_;
};

// One level command with the state and reply it must give. Times are in hundredths of a second,
// and a single move count or time stands for both the primary and the secondary control.
struct LevelCase {
  const char* line;
  int control_moves, control_time, increment, sudden_death;
  const char* reply;
};

// For "level 0 2 12", 0 moves means the whole game and is stored as 1000, 2 minutes become 2 *
// 6000 = 12000 and 12 seconds become 1200. With a colon the time is minutes and seconds: 0:30 is
// 3000.
TEST_F(TimeCommandTest, LevelSetsThePrimaryControlAndBothClocks) {
  const LevelCase cases[] = {
      {"level 40 5 0", 40, 30000, 0, 0,
       "40 moves/5 minutes primary time control\n40 moves/5 minutes secondary time control\n"},
      {"level 0 2 12", 1000, 12000, 1200, 1,
       " game/2 minutes primary time control\nincrement 12 seconds.\n"},
      // Minutes and seconds, as interfaces send a control under a minute.
      {"level 40 0:30 0", 40, 3000, 0, 0,
       "40 moves/0:30 minutes primary time control\n"
       "40 moves/0:30 minutes secondary time control\n"},
      {"level 0 0:05 0.05", 1000, 500, 5, 1,
       " game/0:05 minutes primary time control\nincrement 0.05 seconds.\n"},
      // Moves that are no count are the rest of the game.
      {"level x 1 0", 1000, 6000, 0, 1, " game/1 minutes primary time control\n"},
      {"level -5 1 0", 1000, 6000, 0, 1, " game/1 minutes primary time control\n"},
  };
  // The cases run on the same state, so each must overwrite what the last one left: "level 40 0:30
  // 0" has to clear the increment and sudden death set by the case before it.
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Run(c.line), c.reply);
    EXPECT_EQ(shared->control_moves, c.control_moves);
    EXPECT_EQ(shared->moves_to_control, c.control_moves);
    EXPECT_EQ(shared->later_control_moves, c.control_moves);
    EXPECT_EQ(shared->control_time, c.control_time);
    EXPECT_EQ(shared->later_control_time, c.control_time);
    EXPECT_EQ(shared->engine_clock, c.control_time);
    EXPECT_EQ(shared->opponent_clock, c.control_time);
    EXPECT_EQ(shared->increment, c.increment);
    EXPECT_EQ(shared->sudden_death_mode, c.sudden_death);
  }
  EXPECT_EQ(Run("level 40 5"), "usage:  level <nmoves> <stime> <inc>\n");
}

TEST_F(TimeCommandTest, ConsoleTimeSetsBothControlsAndTheSurplusMargin) {
  // The words are moves and minutes for the first control, moves and minutes for the second, then
  // the increment in seconds.
  EXPECT_EQ(Run("time 40 120 20 60 30"),
            "40 moves/120 minutes primary time control\n"
            "20 moves/60 minutes secondary time control\nincrement 30 seconds.\n");
  EXPECT_EQ(shared->control_time, 720000);
  EXPECT_EQ(shared->later_control_moves, 20);
  EXPECT_EQ(shared->later_control_time, 360000);
  EXPECT_EQ(shared->increment, 3000);
  EXPECT_EQ(shared->surplus_margin, 120000);

  // Without a number, "time sd" gives 30 minutes, or 180000 hundredths.
  EXPECT_EQ(Run("time sd"), " game/30 minutes primary time control\n");
  EXPECT_EQ(shared->sudden_death_mode, 1);
  EXPECT_EQ(shared->control_moves, 1000);
  EXPECT_EQ(shared->engine_clock, 180000);

  Run("time sd 30");
  EXPECT_EQ(shared->sudden_death_mode, 1);
  EXPECT_EQ(shared->control_time, 180000);

  EXPECT_EQ(Run("time 40 60 sd 30"),
            "40 moves/60 minutes primary time control\ngame/30 minutes secondary time control\n");
  // Mode 2 is a normal first control followed by sudden death, while mode 1 is sudden death from
  // the first move.
  EXPECT_EQ(shared->sudden_death_mode, 2);
  EXPECT_EQ(shared->later_control_moves, 1000);
}

// Counts of 0 and words that are no number must leave a control the
// allocator can divide by.
TEST_F(TimeCommandTest, NoControlTheCommandsAcceptLeavesAZeroMoveCount) {
  for (const char* line : {"time 0 30", "time abc 30", "time 40 30 0 10", "level 0 5 0"}) {
    SCOPED_TRACE(line);
    Run(line);
    EXPECT_GT(shared->control_moves, 0);
    EXPECT_GT(shared->later_control_moves, 0);
    testing::internal::CaptureStdout();
    // Called with each accepted control so that a zero divisor would stop the test right here, not
    // in a game.
    ComputeTimeLimits(kSearchNormal);
    testing::internal::GetCapturedStdout();
    EXPECT_GT(shared->target_time, 0);
  }
}

// Each colon multiplies what came before by 60, so "1:30" is 1 * 60 + 30 = 90 and "1:00:00" is
// 3600. In "1x5" the x is reported and skipped, leaving 15. The upper limit is INT_MAX / 6000
// because minutes times 6000 must still fit in an int.
TEST_F(TimeCommandTest, ClockTextsAreMinutesOrHoursAndMinutes) {
  EXPECT_EQ(ParseClockTime("90"), 90);
  EXPECT_EQ(ParseClockTime("1:30"), 90);
  EXPECT_EQ(ParseClockTime("1:00:00"), 3600);
  testing::internal::CaptureStdout();
  EXPECT_EQ(ParseClockTime("1x5"), 15);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "illegal character in time, please re-enter\n");
  // Far too long a time is held at what a clock can hold.
  EXPECT_EQ(ParseClockTime("99999999999999999999"), INT_MAX / 6000);

  shared->moves_to_control = 12;
  EXPECT_EQ(Run("clock 1:30"),
            "time remaining   1:30 (Olvane)    0:30 (opponent).\n"
            "12 moves to next time control (Olvane)\n");
  // 1:30 is read as 90 minutes, and 90 * 6000 = 540000.
  EXPECT_EQ(shared->engine_clock, 540000);
}

TEST_F(TimeCommandTest, OperatorTimeIsResetWhenTheClockCannotCoverIt) {
  // Here 0:10 means ten seconds, unlike in "clock", where the same form is hours and minutes.
  EXPECT_EQ(Run("operator 0:10"), "reserving 10 seconds per move for operator overhead.\n");
  EXPECT_EQ(shared->operator_delay, 1000);
  const std::string reply = Run("clock 0");
  // Position 0 means the errors come before the rest of the reply.
  EXPECT_EQ(reply.find("ERROR:  remaining time less than operator time\n"
                       "ERROR:  resetting operator time to 0:00.\n"
                       "ERROR:  use \"operator n\" command to correct.\n"),
            0u);
  EXPECT_EQ(shared->operator_delay, 0);
}

TEST_F(TimeCommandTest, SmallSettings) {
  // The percentage is held between -50 and 50, so 80 becomes 50 and -80 becomes -50.
  EXPECT_EQ(Run("usage 80"), "time usage up front set to 50 percent increase/(-)decrease.\n");
  EXPECT_EQ(time_usage_percent, 50);
  Run("usage -80");
  EXPECT_EQ(time_usage_percent, -50);
  EXPECT_EQ(Run("st 2.5"), "search time set to 2.50.\n");
  EXPECT_EQ(shared->fixed_move_time, 250);
  EXPECT_EQ(Run("surplus 2"), "time surplus set to   2:00.\n");
  EXPECT_EQ(Run("settc 10 5 6"),
            "time remaining:   5:00 (olvane).\ntime remaining:   6:00 (opponent).\n"
            "10 moves to next time control (Olvane)\n");
  EXPECT_EQ(shared->moves_to_control, 10);
  // Side 0 is black. "timeleft" takes white's seconds first, then black's, so the engine gets 40
  // seconds and the opponent 30.
  shared->engine_side = 0;
  Run("timeleft 30 40");
  EXPECT_EQ(shared->engine_clock, 4000);
  EXPECT_EQ(shared->opponent_clock, 3000);
  // A word other than "on", such as "maybe", leaves forfeits ignored.
  EXPECT_EQ(Run("flag maybe"), "ignore time forfeits\n");
  EXPECT_EQ(Run("flag on"), "end game on time forfeits\n");
}

// An interface sets either a control or a fixed time per move; the last
// one sent holds.
TEST_F(TimeCommandTest, LevelAndStReplaceEachOther) {
  Run("st 2");
  Run("level 0 1 0");
  EXPECT_EQ(shared->fixed_move_time, 0);
  ComputeTimeLimits(kSearchNormal);
  EXPECT_NE(shared->target_time, 200);
  Run("st 2");
  ComputeTimeLimits(kSearchNormal);
  EXPECT_EQ(shared->target_time, 200);
  EXPECT_EQ(shared->hard_limit, 200);
}

// "xboard" hides general replies, so the claim must be sent to be seen.
TEST_F(TimeCommandTest, TheFlagClaimReachesTheInterface) {
  Run("flag on");
  Run("xboard");
  shared->engine_side = 0;
  // The opponent's clock arrives in hundredths. Values 0 and 1 both count as run out, while 2 is
  // merely stored. With the engine on side 0 the opponent is white, hence 0-1.
  EXPECT_EQ(Run("otime 0"), "0-1 {White ran out of time}\n");
  shared->engine_side = 1;
  EXPECT_EQ(Run("otime 1"), "1-0 {Black ran out of time}\n");
  EXPECT_EQ(Run("otime 2"), "");
  EXPECT_EQ(shared->opponent_clock, 2);
  // In xboard mode "time" carries the engine's clock in hundredths and is stored unchanged, not
  // read as moves and minutes.
  Run("time 1234");
  EXPECT_EQ(shared->engine_clock, 1234);
}

// The clocks as an interface sends them before its move, and the limits
// the next search gets from them.
TEST_F(TimeCommandTest, InterfaceClocksAtFastControls) {
  struct Case {
    const char* lines[4];
    int target, hard;
    const char* time_line;
  };
  const Case cases[] = {
      // With 10 s on the clock a tenth of a second more than the increment.
      {{"level 0 0:10 0.1", "time 1000", "otim 1000"}, 38, 266, "time limit 0.38 (2.66)\n"},
      {{"level 0 0:05 0.05", "time 480", "otim 500"}, 18, 126, "time limit 0.18 (1.26)\n"},
      {{"level 0 2 12", "time 12000", "otim 12000"}, 1542, 4542, "time limit 15.42 (45.42)\n"},
      // Behind a human by a tenth in a 10-second game is no time scramble.
      {{"level 0 0:10 0", "time 990", "otim 1000"}, 24, 168, "time limit 0.24 (1.68)\n"},
      {{"level 40 1 0", "time 6000", "otim 6000"}, 150, 1050, "time limit 1.50 (10.50)\n"},
      // Without pondering a quarter less, as engine matches are played.
      {{"level 0 0:10 0.1", "easy", "time 1000", "otim 1000"}, 28, 266, "time limit 0.28 (2.66)\n"},
  };
  const int saved_moves_since_book = moves_since_book;
  moves_since_book = 5;
  Run("xboard");
  Run("hard");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    for (const char* line : c.lines) {
      if (line != nullptr) Run(line);
    }
    shared->display_mask |= kDisplayGeneral;
    testing::internal::CaptureStdout();
    ComputeTimeLimits(kSearchNormal);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(shared->target_time, c.target);
    EXPECT_EQ(shared->hard_limit, c.hard);
    EXPECT_NE(printed.find(c.time_line), std::string::npos) << printed;
  }
  Run("hard");
  moves_since_book = saved_moves_since_book;
}

TEST_F(TimeCommandTest, TheAllocationTestEndsAtANegativeTimeOrTheEndOfInput) {
  PipeInput pipe;
  pipe.Write("100\n-1\n");
  shared->move_number = 1;
  const std::string negative = Run("tt");
  // Each time entered advances the move number, the ending negative one included: 1 becomes 2
  // after 100 and 3 after -1.
  EXPECT_EQ(shared->move_number, 3);
  EXPECT_NE(negative.find("time used? "), std::string::npos);

  pipe.Write("100\n");
  // Closing the writer is what makes the end of input visible after 100. That end does not count
  // as a move, so the number goes only from 3 to 4.
  pipe.CloseWriter();
  Run("tt");
  EXPECT_EQ(shared->move_number, 4);
}

}  // namespace
