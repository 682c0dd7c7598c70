#include "search/time_control.h"

#include <gtest/gtest.h>

#include <string>

#include "common/shared_state.h"
#include "control/game_state.h"
#include "platform/platform.h"
#include "search/game_facts.h"
#include "search/search_settings.h"
#include "test_support.h"

namespace {

// The defaults are 60 moves in 30 minutes, then 30 moves in 15. Designated initializers have to
// name the fields in this order.
struct Clocks {
  int control_moves = 60;
  int control_time = 180000;
  int engine_clock = 180000;
  int opponent_clock = 180000;
  int moves_to_control = 60;
  int later_moves = 30;
  int later_time = 90000;
  int increment = 0;
  int sudden_death = 0;
  int move_number = 1;
  int fixed = 0;
};

class TimeControlTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineForTests();
    saved_ = *shared;
    // These values leave the target unscaled; the tests for usage, pondering and increments change
    // them one at a time.
    time_usage_percent = 0;
    ponder_enabled = 1;
    tournament_play = 0;
    moves_since_book = 5;
  }
  void TearDown() override {
    SetFakeTick(-1);
    SharedState& s = *shared;
    s.control_moves = saved_.control_moves;
    s.control_time = saved_.control_time;
    s.engine_clock = saved_.engine_clock;
    s.opponent_clock = saved_.opponent_clock;
    s.moves_to_control = saved_.moves_to_control;
    s.later_control_moves = saved_.later_control_moves;
    s.later_control_time = saved_.later_control_time;
    s.increment = saved_.increment;
    s.sudden_death_mode = saved_.sudden_death_mode;
    s.move_number = saved_.move_number;
    s.fixed_move_time = saved_.fixed_move_time;
    s.opponent_is_engine = 0;
    s.book_search = 0;
    s.obvious_move = 0;
    s.ponder_search = 0;
    s.root_list_count = 0;
    s.current_iteration = 0;
    analysis_mode = 0;
    node_limit = 0;
  }

  // Operator delay and surplus margin are cleared too, so that the expected numbers follow from
  // the clocks alone.
  static void Apply(const Clocks& c) {
    SharedState& s = *shared;
    s.control_moves = c.control_moves;
    s.control_time = c.control_time;
    s.engine_clock = c.engine_clock;
    s.opponent_clock = c.opponent_clock;
    s.moves_to_control = c.moves_to_control;
    s.later_control_moves = c.later_moves;
    s.later_control_time = c.later_time;
    s.increment = c.increment;
    s.sudden_death_mode = c.sudden_death;
    s.move_number = c.move_number;
    s.fixed_move_time = c.fixed;
    s.operator_delay = 0;
    s.surplus_margin = 0;
  }

  static std::string Limits(const Clocks& c, int search_type = 1) {
    Apply(c);
    testing::internal::CaptureStdout();
    ComputeTimeLimits(search_type);
    return testing::internal::GetCapturedStdout();
  }

  SharedState saved_;
};

struct LimitCase {
  const char* name;
  Clocks clocks;
  int target;
  int hard;
};

TEST_F(TimeControlTest, TargetAndHardLimitFollowTheClocks) {
  const LimitCase cases[] = {
      // 60 moves in 30 minutes at move 1: 30 s, hard limit 7 targets.
      {"default control", {}, 3000, 21000},
      // Behind on time: 1.5 x 12000 < 20000 divides by 3; 2 x 12000 does not.
      {"behind by 1.5", {.engine_clock = 12000, .opponent_clock = 20000}, 66, 1400},
      {"behind by 2", {.engine_clock = 12000, .opponent_clock = 30000}, 33, 1400},
      // Sudden death: a fortieth of the clock; with an increment the
      // increment plus a 35th, but only the increment when short.
      {"sudden death",
       {.engine_clock = 60000, .opponent_clock = 60000, .sudden_death = 1},
       1500,
       10500},
      {"sudden death with increment",
       {.engine_clock = 60000, .opponent_clock = 60000, .increment = 100, .sudden_death = 1},
       1814,
       12698},
      // A fixed time per move is both the target and the hard limit.
      {"fixed time", {.fixed = 500}, 500, 500},
      // Zero moves to go or in a control cannot divide by zero (move 1 is
      // then past the first control, which counts no moves).
      {"no moves to control", {.control_moves = 0, .moves_to_control = 0}, 6000, 42000},
      {"after the first control", {.later_moves = 0, .move_number = 70}, 3000, 21000},
      // An empty clock still gives limits that can be tested against.
      {"empty clock", {.engine_clock = 0, .opponent_clock = 0}, 5, 0},
  };
  for (const LimitCase& c : cases) {
    Limits(c.clocks);
    EXPECT_EQ(shared->target_time, c.target) << c.name;
    EXPECT_EQ(shared->hard_limit, c.hard) << c.name;
    EXPECT_GE(shared->hard_limit, 0) << c.name;
  }
}

// A whole game in one control; the increment in centiseconds.
constexpr Clocks Game(int clock, int increment, int opponent_clock = -1, int control = -1) {
  return Clocks{.control_moves = 1000,
                .control_time = control < 0 ? clock : control,
                .engine_clock = clock,
                .opponent_clock = opponent_clock < 0 ? clock : opponent_clock,
                .moves_to_control = 1000,
                .increment = increment,
                .sudden_death = 1};
}

// 40 moves in a minute, moves_to_go moves before the clock is refilled.
constexpr Clocks FortyInOne(int clock, int moves_to_go) {
  return Clocks{.control_moves = 40,
                .control_time = 6000,
                .engine_clock = clock,
                .opponent_clock = clock,
                .moves_to_control = moves_to_go,
                .later_moves = 40,
                .later_time = 6000};
}

TEST_F(TimeControlTest, FastControlsSpendTheirClock) {
  const LimitCase cases[] = {
      // 2 minutes + 12 s: a 35th of the clock on top of the increment, only
      // the increment below 30 s and half of it below 15 s.
      {"2+12 at the start", Game(12000, 1200), 1542, 4542},
      {"2+12 at 30 s", Game(3000, 1200), 1285, 1500},
      {"2+12 below 30 s", Game(2999, 1200), 1200, 1499},
      {"2+12 at 15 s", Game(1500, 1200), 1200, 750},
      {"2+12 below 15 s", Game(1499, 1200), 600, 749},
      // The same rule in increments at 10 s + 0.1 s and 5 s + 0.05 s.
      {"10+0.1 at the start", Game(1000, 10), 38, 266},
      {"10+0.1 at 1 s", Game(100, 10), 12, 37},
      {"10+0.1 below 2.5 increments", Game(24, 10), 10, 12},
      {"10+0.1 below 1.25 increments", Game(12, 10), 5, 6},
      {"10+0.1 on an empty clock", Game(0, 10), 5, 0},
      {"5+0.05 at the start", Game(500, 5), 19, 133},
      {"5+0.05 at 1 s", Game(100, 5), 7, 32},
      {"5+0.05 below 2.5 increments", Game(12, 5), 5, 6},
      // 1 minute, no increment: a fortieth, never more than half the clock.
      {"1+0 at the start", Game(6000, 0), 150, 1050},
      {"1+0 at 0.3 s", Game(30, 0), 5, 12},
      {"1+0 on an empty clock", Game(0, 0), 5, 0},
      // 40 moves in 1 minute.
      {"40/1 at the start", FortyInOne(6000, 40), 150, 1050},
      {"40/1 ahead of the clock", FortyInOne(5000, 20), 250, 1750},
      {"40/1 last move", FortyInOne(150, 1), 150, 75},
      {"40/1 last move, 0.4 s left", FortyInOne(40, 1), 40, 20},
  };
  for (const LimitCase& c : cases) {
    Limits(c.clocks);
    EXPECT_EQ(shared->target_time, c.target) << c.name;
    EXPECT_EQ(shared->hard_limit, c.hard) << c.name;
    EXPECT_LE(shared->hard_limit, c.clocks.engine_clock / 2) << c.name;
  }
}

// Against a human with more time and no increment the target is cut on a
// short clock; "short" is measured against the control, up to the cut
// points of a 2-minute game.
TEST_F(TimeControlTest, ShortClockBehindAHumanIsCutForTheControl) {
  const LimitCase cases[] = {
      {"30 min, below 30 s", Game(2500, 0, 3000, 180000), 31, 434},
      {"30 min, below 10 s", Game(900, 0, 1000, 180000), 1, 154},
      {"2 min, below 20 s", Game(1900, 0, 2000, 12000), 11, 329},
      {"1 min, 14 s", Game(1400, 0, 1500, 6000), 17, 245},
      {"1 min, below 5 s", Game(490, 0, 500, 6000), 1, 84},
      {"10 s, 9.9 s", Game(990, 0, 1000, 1000), 24, 168},
      {"10 s, below 0.83 s", Game(80, 0, 100, 1000), 1, 14},
  };
  for (const LimitCase& c : cases) {
    Limits(c.clocks);
    EXPECT_EQ(shared->target_time, c.target) << c.name;
    EXPECT_EQ(shared->hard_limit, c.hard) << c.name;
  }
  shared->opponent_is_engine = 1;
  Limits(Game(990, 0, 1000, 180000));
  EXPECT_EQ(shared->target_time, 24) << "against an engine the clock is never cut";
}

TEST_F(TimeControlTest, PrintsTheTimeLineAndTheBehindLine) {
  // The target of 3000 prints as 30.00 seconds, and the hard limit of 21000 as 3 minutes 30.
  std::string text = Limits(Clocks{});
  EXPECT_EQ(text, "              time surplus   0.00  time limit 30.00 (3:30)\n");
  text = Limits(Clocks{.engine_clock = 12000, .opponent_clock = 20000});
  EXPECT_NE(text.find("olvane is behind  1.5 on time, reducing by 1/3.\n"), std::string::npos)
      << text;
  // The short ponder-move search prints nothing and takes a tenth.
  text = Limits(Clocks{}, 2);
  EXPECT_EQ(text, "");
  EXPECT_EQ(shared->target_time, 300);
  EXPECT_EQ(shared->hard_limit, 900);
}

TEST_F(TimeControlTest, UsagePercentAndPonderScaleTheTarget) {
  time_usage_percent = 20;
  Limits(Clocks{});
  EXPECT_EQ(shared->target_time, 3600) << "1 + 20/100 must not truncate to 1";
  time_usage_percent = -50;
  Limits(Clocks{});
  EXPECT_EQ(shared->target_time, 1500);
  time_usage_percent = 0;
  ponder_enabled = 0;
  Limits(Clocks{});
  EXPECT_EQ(shared->target_time, 2250);
}

// 60000 / 35 is 1714, plus 300 is 2014, and 1.2 times that is 2416.8, cut to 2416. The factor
// applies because moves_since_book is 0; the fixture's value of 5 leaves it out.
TEST_F(TimeControlTest, IncrementStartsGamesWithMoreTime) {
  moves_since_book = 0;
  Limits(
      Clocks{.engine_clock = 60000, .opponent_clock = 60000, .increment = 300, .sudden_death = 1});
  // (300 + 60000 / 35) x 1.2
  EXPECT_EQ(shared->target_time, 2416);
}

// The target is 10 seconds and the hard limit 50. Best and settled value start equal and above
// window_alpha, so a test has to lower best_value to get a falling score.
class StopTest : public TimeControlTest {
 protected:
  void SetUp() override {
    TimeControlTest::SetUp();
    SharedState& s = *shared;
    block_ = s.block_table[0];
    block_->node_count = 0;
    s.noise_nodes = 1000000;
    s.root_list_count = 20;
    for (int i = 0; i < 20; i++) s.root_list[i] = RootMove{0, static_cast<Move>(i + 1), 0};
    s.current_iteration = 8;
    s.target_time = 1000;
    s.hard_limit = 5000;
    s.engine_clock = 100000;
    s.settled_value = 30;
    s.best_value = 30;
    s.window_alpha = -10;
    s.search_started = 0;
    SetFakeTick(0);
  }
  // The fake tick counts milliseconds, hence the factor of 10. A boundary of 1 asks between two
  // root moves, 0 from inside the tree.
  int At(int centiseconds, int boundary) {
    SetFakeTick(static_cast<int64_t>(centiseconds) * 10);
    return ShouldStopSearch(block_, boundary);
  }
  void SearchedMoves(int count) {
    for (int i = 0; i < 20; i++) shared->root_list[i].flags = i < count ? kRootSearched : 0;
  }
  SearchBlock* block_ = nullptr;
};

TEST_F(StopTest, StableScoreStopsAtTheTargetBetweenRootMoves) {
  SearchedMoves(5);
  EXPECT_EQ(At(999, 1), 0);
  EXPECT_EQ(At(1001, 0), 0) << "inside the tree it waits for the root";
  EXPECT_EQ(At(1001, 1), 1);
  EXPECT_EQ(At(2001, 0), 1) << "past twice the target it stops anywhere";
  EXPECT_EQ(At(5001, 0), 1) << "hard limit";
}

// The settled value is 30, so a best value of -100 is a drop of 130 and may run on to seven
// targets, while -30 is a drop of 60.
TEST_F(StopTest, DroppingScoreTakesMoreTime) {
  SearchedMoves(5);
  shared->best_value = -100;
  EXPECT_EQ(At(2400, 1), 0);
  EXPECT_EQ(At(2600, 1), 0) << "a large drop goes on past two and a half targets";
  EXPECT_EQ(At(5001, 0), 1) << "until the hard limit";
  shared->hard_limit = 100000;
  EXPECT_EQ(At(6999, 1), 0);
  EXPECT_EQ(At(7000, 1), 1) << "or seven targets";
  shared->engine_clock = 3000;
  EXPECT_EQ(At(2500, 0), 1) << "or the clock is nearly gone";
  shared->engine_clock = 100000;
  shared->best_value = -30;
  EXPECT_EQ(At(2600, 0), 0) << "a small drop waits for a root boundary";
  EXPECT_EQ(At(2600, 1), 1);
}

// The reserve that stops a longer search of a dropping score is that of a
// 2-minute game; a 10-second game keeps the same share of its clock.
TEST_F(StopTest, DroppingScoreTakesMoreTimeAtFastControls) {
  SharedState& s = *shared;
  SearchedMoves(5);
  s.best_value = -100;
  s.sudden_death_mode = 1;
  s.control_moves = 1000;
  s.move_number = 20;
  s.control_time = 1000;
  s.engine_clock = 400;
  s.target_time = 15;
  s.hard_limit = 105;
  EXPECT_EQ(At(30, 0), 0) << "twice the target on a 4-second clock";
  EXPECT_EQ(At(37, 0), 0);
  EXPECT_EQ(At(106, 0), 1) << "hard limit";
  EXPECT_EQ(At(105, 0), 1) << "seven targets";
  s.target_time = 100;
  s.hard_limit = 1000;
  EXPECT_EQ(At(358, 0), 0);
  EXPECT_EQ(At(359, 0), 1) << "the last 41 cs of the clock are kept";
  s.control_time = 180000;
  s.engine_clock = 100000;
  s.target_time = 1000;
  s.hard_limit = 100000;
  EXPECT_EQ(At(7000, 0), 1) << "a long game keeps its 5 seconds and seven targets";
  s.engine_clock = 3000;
  EXPECT_EQ(At(2500, 0), 1);
}

// A best value equal to window_alpha with one move searched means that the first move failed low;
// past the target this stops the search even inside the tree.
TEST_F(StopTest, FirstMoveFailingLowPastTheTargetStops) {
  SearchedMoves(1);
  shared->best_value = shared->window_alpha;
  EXPECT_EQ(At(1001, 0), 1);
}

TEST_F(StopTest, PonderingAndAnalysisIgnoreTheClock) {
  SearchedMoves(5);
  shared->ponder_search = 1;
  EXPECT_EQ(At(100000, 0), 0);
  shared->ponder_search = 0;
  analysis_mode = 1;
  EXPECT_EQ(At(100000, 0), 0);
  node_limit = 10;
  block_->node_count = 11;
  EXPECT_EQ(At(0, 0), 1) << "the node limit still stops";
}

TEST_F(StopTest, FixedTimeStopsWhenReached) {
  SearchedMoves(5);
  shared->fixed_move_time = 300;
  shared->target_time = shared->hard_limit = 300;
  EXPECT_EQ(At(299, 0), 0);
  EXPECT_EQ(At(300, 0), 1);
}

// An obvious move needs a third of the target, 333 of 1000. A single root move needs no time at
// all once the early iterations are done.
TEST_F(StopTest, EasyMoveAndSingleMoveAndEarlyIterations) {
  SearchedMoves(5);
  shared->obvious_move = 1;
  EXPECT_EQ(At(333, 0), 1);
  shared->obvious_move = 0;
  shared->current_iteration = 2;
  EXPECT_EQ(At(100000, 0), 0) << "no stop by the clock in the first two iterations";
  shared->root_list_count = 1;
  shared->current_iteration = 5;
  EXPECT_EQ(At(0, 0), 1);
}

// The second argument picks the clock: 0 charges the engine, 1 the opponent. Playing the last move
// of the control gives both clocks the later 90000, sets 30 moves to go and turns sudden death
// mode 2 into 1.
TEST_F(TimeControlTest, DeductUsedTimePassesTheControl) {
  Apply(Clocks{.engine_clock = 1000,
               .opponent_clock = 900,
               .moves_to_control = 1,
               .increment = 0,
               .sudden_death = 2});
  testing::internal::CaptureStdout();
  DeductUsedTime(400, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "time control reached\n");
  EXPECT_EQ(shared->sudden_death_mode, 1);
  EXPECT_EQ(shared->engine_clock, 600 + 90000);
  EXPECT_EQ(shared->opponent_clock, 900 + 90000);
  EXPECT_EQ(shared->moves_to_control, 30);
  Apply(Clocks{.engine_clock = 300, .opponent_clock = 200, .increment = 50});
  // 200 - 500 is held at 0 and then gains the increment of 50. The engine's clock below becomes
  // 300 - 100 + 50 = 250.
  DeductUsedTime(500, 1);
  EXPECT_EQ(shared->opponent_clock, 50) << "a clock never goes below zero before the increment";
  DeductUsedTime(100, 0);
  EXPECT_EQ(shared->engine_clock, 250);
}

}  // namespace
