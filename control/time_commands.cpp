// Time controls and clocks.
//
// Controls are kept in centiseconds. A move count that is no positive
// number means the rest of the game, as a count of 0 does in "level", so no
// later division by a move count can meet 0 and no control loop can run
// away.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/shared_state.h"
#include "control/command_handlers.h"
#include "control/commands.h"
#include "control/game_state.h"
#include "control/setup_settings.h"
#include "input/line_reader.h"
#include "input/tokenizer.h"
#include "output/output.h"
#include "search/iterate.h"
#include "search/search_output.h"
#include "search/search_settings.h"
#include "search/time_control.h"

namespace {

// Move count stored for a sudden-death control, and also the ceiling for a typed count: "1500" is
// stored as 1000. Sudden death itself is recognised by a count of 0, before this value replaces
// it.
constexpr int kSuddenDeathMoves = 1000;
constexpr int64_t kCentisecondsPerMinute = 6000;

// Callers multiply in 64 bits and narrow here, so a huge typed time ends at the int limit instead
// of wrapping to a negative clock.
int ClampToInt(int64_t value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// A count of moves; 0 for text that is no positive number.
int ReadMoveCount(const char* text) {
  const long count = std::strtol(text, nullptr, 10);
  return count > 0 && count < kSuddenDeathMoves ? static_cast<int>(count)
         : count >= kSuddenDeathMoves           ? kSuddenDeathMoves
                                                : 0;
}

// Minutes, or minutes:seconds, as centiseconds.
int ReadMinutes(const char* text) {
  // strtol stops at the colon, so "1:30" gives 1 minute and 30 seconds: 6000 + 3000 = 9000. Text
  // without a number, or with a negative total, gives 0.
  const char* colon = std::strchr(text, ':');
  const int64_t minutes = std::strtol(text, nullptr, 10);
  const int64_t seconds = colon != nullptr ? std::strtol(colon + 1, nullptr, 10) : 0;
  const int64_t total = minutes * kCentisecondsPerMinute + seconds * 100;
  return total > 0 ? ClampToInt(total) : 0;
}

// Seconds with decimals, as centiseconds.
int ReadSeconds(const char* text) {
  const double value = std::atof(text) * 100.0;
  // Written as a negation so that a NaN, which atof can return for the text "nan", also gives 0.
  // The upper limit is tested before the cast because converting a double beyond the int range is
  // undefined.
  if (!(value > 0)) return 0;
  return value >= INT_MAX ? INT_MAX : static_cast<int>(value);
}

// "5 minutes", or "0:30 minutes" for a control with seconds.
const char* MinutesText(int centiseconds) {
  // One static buffer serves every call, so a result must be printed before the next call; two
  // calls in one print would show the same text twice.
  static char text[32];
  const int seconds = centiseconds / 100;
  if (seconds % 60 == 0) {
    std::snprintf(text, sizeof text, "%d", seconds / 60);
  } else {
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  }
  return text;
}

void PrintIncrement() {
  const int increment = shared->increment;
  if (increment == 0) return;
  if (increment % 100 == 0) {
    PrintMasked(kDisplayGeneral, "increment %d seconds.\n", increment / 100);
  } else {
    PrintMasked(kDisplayGeneral, "increment %.2f seconds.\n", increment / 100.0);
  }
}

void PrintControlLines() {
  const SharedState& s = *shared;
  // Mode 1 plays the whole game on the first control, mode 2 turns to sudden death after it, and
  // mode 0 follows it with another control counted in moves.
  if (s.sudden_death_mode == 1) {
    PrintMasked(kDisplayGeneral, " game/%s minutes primary time control\n",
                MinutesText(s.control_time));
  } else {
    PrintMasked(kDisplayGeneral, "%d moves/%s minutes primary time control\n", s.control_moves,
                MinutesText(s.control_time));
    if (s.sudden_death_mode == 2) {
      PrintMasked(kDisplayGeneral, "game/%s minutes secondary time control\n",
                  MinutesText(s.later_control_time));
    } else {
      PrintMasked(kDisplayGeneral, "%d moves/%s minutes secondary time control\n",
                  s.later_control_moves, MinutesText(s.later_control_time));
    }
  }
  PrintIncrement();
}

void PrintMovesToControl() {
  if (shared->sudden_death_mode == 1) {
    PrintMasked(kDisplayGeneral, "Sudden-death time control in effect\n");
  } else {
    PrintMasked(kDisplayGeneral, "%d moves to next time control (Olvane)\n",
                shared->moves_to_control);
  }
}

// Writes to the log file alone, and skips the line while target_time is 99 or less.
void LogClock(const char* whose, int clock) {
  if (log_stream == nullptr || shared->target_time <= 99) return;
  std::fprintf(log_stream, "time remaining: %s (%s).\n",
               FormatTimeColumn(static_cast<unsigned>(clock)), whose);
}

// The last colon group counts as minutes here, so "1:30" is 90 minutes, or 540000 centiseconds.
// ReadMinutes would take the same text as 90 seconds.
int ParseClockMinutes(const char* text) {
  return ClampToInt(static_cast<int64_t>(ParseClockTime(text)) * kCentisecondsPerMinute);
}

// The console's "time [moves minutes [moves2 minutes2 [increment]]]".
void SetConsoleTimeControl() {
  // The defaults, 60 moves in 30 minutes with no increment, go in first, so "time" without
  // arguments restores them and the arguments below overwrite what they name.
  SharedState& s = *shared;
  s.control_moves = 60;
  s.control_time = 180000;
  s.moves_to_control = 60;
  s.later_control_moves = 60;
  s.later_control_time = 180000;
  s.increment = 0;
  s.sudden_death_mode = 0;
  if (std::strcmp(tokens[1], "sd") == 0) s.sudden_death_mode = 1;
  // A first control needs both of its numbers; a single number after "time" leaves the defaults
  // standing.
  if (token_count >= 3) {
    s.control_moves = ReadMoveCount(tokens[1]);
    s.control_time = ReadMinutes(tokens[2]);
  }
  // Sudden death is reached by the word "sd" or by a move count that reads as 0. Both end with the
  // same mode and the same large count, so moves_to_control is not left at 0.
  if (s.control_moves == 0 || s.sudden_death_mode == 1) {
    s.sudden_death_mode = 1;
    s.control_moves = kSuddenDeathMoves;
  }
  // Copied once the first control is final, so that without a second pair the same control
  // repeats.
  s.later_control_time = s.control_time;
  s.later_control_moves = s.control_moves;
  if (token_count >= 5) {
    s.later_control_moves = ReadMoveCount(tokens[3]);
    // The mode has to be settled while the count is still 0, since the next line replaces it.
    // "time 40 90 0 30" gives 40 moves in 540000, then mode 2 with 1000 moves and 180000. If the
    // first control is already sudden death, mode 1 stays.
    if (s.later_control_moves == 0 && s.sudden_death_mode == 0) s.sudden_death_mode = 2;
    if (s.later_control_moves == 0) s.later_control_moves = kSuddenDeathMoves;
    s.later_control_time = ReadMinutes(tokens[4]);
  }
  if (token_count >= 6) s.increment = ReadSeconds(tokens[5]);
  // Both clocks restart at the first control's time, and the move countdown below restarts with
  // them, so any time already used is forgotten.
  s.engine_clock = s.opponent_clock = s.control_time;
  s.moves_to_control = s.control_moves;
  PrintControlLines();
  // A sixth of the first control: the default 180000 gives 30000, five minutes. A margin set
  // earlier with "surplus" is replaced.
  s.surplus_margin = s.control_time / 6;
}

}  // namespace

// Reads colon groups as base-60 digits and leaves the unit to the caller: minutes for the clocks,
// seconds for the operator time. "1:30:15" becomes 1 * 60 + 30 = 90, then 90 * 60 + 15 = 5415. A
// group above 59 is accepted, so "0:90" is 90.
int ParseClockTime(const char* text) {
  int64_t accumulated = 0;
  int64_t current = 0;
  for (const char* c = text; *c != '\0'; c++) {
    if (*c >= '0' && *c <= '9') {
      current = current * 10 + (*c - '0');
    } else if (*c == ':') {
      accumulated = accumulated * 60 + current;
      current = 0;
    } else {
      PrintMasked(kDisplayAlways, "illegal character in time, please re-enter\n");
    }
    // Beyond this no clock can hold the value in centiseconds.
    if (current > INT_MAX || accumulated > INT_MAX) return INT_MAX / 6000;
  }
  // Both parts are at most INT_MAX after the loop's check, so this sum fits 64 bits. The cap of
  // 357913 then keeps the value times 6000 within an int.
  const int64_t value = accumulated * 60 + current;
  return value > INT_MAX / 6000 ? INT_MAX / 6000 : static_cast<int>(value);
}

int CommandLevel(SearchBlock* block) {
  if (token_count < 4) {
    std::printf("usage:  level <nmoves> <stime> <inc>\n");
    return kCommandDone;
  }
  SharedState& s = *shared;
  s.control_moves = ReadMoveCount(tokens[1]);
  s.control_time = ReadMinutes(tokens[2]);
  s.increment = ReadSeconds(tokens[3]);
  s.sudden_death_mode = s.control_moves == 0 ? 1 : 0;
  if (s.control_moves == 0) s.control_moves = kSuddenDeathMoves;
  s.later_control_moves = s.control_moves;
  s.later_control_time = s.control_time;
  s.moves_to_control = s.control_moves;
  PrintControlLines();
  s.engine_clock = s.opponent_clock = s.control_time;
  // A control replaces a fixed time per move ("st"), as "st" replaces it.
  s.fixed_move_time = 0;
  // Sizing computes time limits that a running search still uses.
  if (!SearchIsRunning()) ApplyAdaptiveHashSizing(block);
  return kCommandDone;
}

// One word with two meanings: at the console it sets the time control, while under either
// interface protocol its argument is the engine's remaining time in centiseconds.
int CommandTime(SearchBlock*) {
  if (!xboard_protocol && !ics_protocol) {
    SetConsoleTimeControl();
    return kCommandDone;
  }
  // With no argument the token is the empty text, which atoi reads as 0.
  shared->engine_clock = std::atoi(tokens[1]);
  if (shared->engine_clock < 0) shared->engine_clock = 0;
  LogClock("olvane", shared->engine_clock);
  return kCommandDone;
}

int CommandOtime(SearchBlock*) {
  if (token_count < 2) {
    std::printf("usage:  otime <time(unit=.01 secs))>\n");
    return kCommandDone;
  }
  shared->opponent_clock = std::atoi(tokens[1]);
  // Raised to 0 before the forfeit test, so a negative reading also counts as time run out.
  if (shared->opponent_clock < 0) shared->opponent_clock = 0;
  LogClock("opponent", shared->opponent_clock);
  // The claim is for the interface, whose display mask hides general lines.
  if (claim_time_forfeit && xboard_protocol && shared->opponent_clock <= 1) {
    // engine_side 1 means the engine plays White, so the side out of time is Black and White gets
    // the point.
    if (shared->engine_side == 1) {
      PrintMasked(kDisplayAlways, "1-0 {Black ran out of time}\n");
    } else {
      PrintMasked(kDisplayAlways, "0-1 {White ran out of time}\n");
    }
  }
  return kCommandDone;
}

// Takes whole seconds in the order White, Black and assigns them by the engine's colour: "timeleft
// 300 280" with the engine as White gives it 30000 and the opponent 28000.
int CommandTimeleft(SearchBlock*) {
  if (token_count < 3) {
    std::printf("usage:  timeleft <wtime> <btime>\n");
    return kCommandDone;
  }
  const int white = ClampToInt(static_cast<int64_t>(std::atoi(tokens[1])) * 100);
  const int black = ClampToInt(static_cast<int64_t>(std::atoi(tokens[2])) * 100);
  shared->engine_clock = shared->engine_side ? white : black;
  shared->opponent_clock = shared->engine_side ? black : white;
  if (log_stream != nullptr) {
    std::fprintf(log_stream, "time remaining: %s (olvane).\n",
                 FormatTimeColumn(static_cast<unsigned>(shared->engine_clock)));
    std::fprintf(log_stream, "time remaining: %s (opponent).\n",
                 FormatTimeColumn(static_cast<unsigned>(shared->opponent_clock)));
  }
  return kCommandDone;
}

// With no argument nothing is changed and the clocks are just shown, which is how CommandTt uses
// it.
int CommandClock(SearchBlock*) {
  SharedState& s = *shared;
  if (token_count > 1) {
    s.engine_clock = ParseClockMinutes(tokens[1]);
    // An operator reserve as large as the whole clock would leave no time to search, so it is
    // dropped to 0. The test runs only when a new engine time is given.
    if (s.operator_delay >= s.engine_clock) {
      PrintMasked(kDisplayAlways, "ERROR:  remaining time less than operator time\n");
      PrintMasked(kDisplayAlways, "ERROR:  resetting operator time to 0:00.\n");
      PrintMasked(kDisplayAlways, "ERROR:  use \"operator n\" command to correct.\n");
      s.operator_delay = 0;
    }
  }
  if (token_count > 2) s.opponent_clock = ParseClockMinutes(tokens[2]);
  PrintMasked(kDisplayGeneral, "time remaining %s (Olvane)",
              FormatHoursMinutes(static_cast<unsigned>(s.engine_clock)));
  PrintMasked(kDisplayGeneral, "  %s (opponent).\n",
              FormatHoursMinutes(static_cast<unsigned>(s.opponent_clock)));
  PrintMovesToControl();
  return kCommandDone;
}

// Places the game at a point inside the current control: moves left and both clocks change, while
// the control's own length, later control and increment stay.
int CommandSettc(SearchBlock*) {
  if (token_count < 4) {
    std::printf("usage:  settc <moves> <ctime> <otime>\n");
    return kCommandDone;
  }
  SharedState& s = *shared;
  s.moves_to_control = ReadMoveCount(tokens[1]);
  // Unlike the control commands, a count that reads as 0 becomes 1 here, which keeps it usable as
  // a divisor without altering the sudden-death mode.
  if (s.moves_to_control == 0) s.moves_to_control = 1;
  s.engine_clock = ParseClockMinutes(tokens[2]);
  s.opponent_clock = ParseClockMinutes(tokens[3]);
  PrintMasked(kDisplayGeneral, "time remaining: %s (olvane).\n",
              FormatTimeColumn(static_cast<unsigned>(s.engine_clock)));
  PrintMasked(kDisplayGeneral, "time remaining: %s (opponent).\n",
              FormatTimeColumn(static_cast<unsigned>(s.opponent_clock)));
  PrintMovesToControl();
  return kCommandDone;
}

int CommandOperator(SearchBlock*) {
  if (token_count < 2) {
    std::printf("usage:  operator <seconds>\n");
    return kCommandDone;
  }
  // The colon form ends in seconds here: "operator 1:30" reserves 90 seconds, stored as 9000.
  shared->operator_delay = ClampToInt(static_cast<int64_t>(ParseClockTime(tokens[1])) * 100);
  PrintMasked(kDisplayGeneral, "reserving %d seconds per move for operator overhead.\n",
              shared->operator_delay / 100);
  return kCommandDone;
}

// The argument is in whole minutes, so "surplus 5" stores 30000; without one the current margin is
// printed unchanged.
int CommandSurplus(SearchBlock*) {
  if (token_count == 2) {
    shared->surplus_margin =
        ClampToInt(static_cast<int64_t>(std::atoi(tokens[1])) * kCentisecondsPerMinute);
  }
  PrintMasked(kDisplayGeneral, "time surplus set to %s.\n",
              FormatTimeColumn(static_cast<unsigned>(shared->surplus_margin)));
  return kCommandDone;
}

int CommandSt(SearchBlock*) {
  if (token_count < 2) {
    std::printf("usage:  st <time>\n");
    return kCommandDone;
  }
  // Decimals are kept to the centisecond: "st 2.5" stores 250. Text that is no positive number
  // stores 0.
  shared->fixed_move_time = ReadSeconds(tokens[1]);
  PrintMasked(kDisplayGeneral, "search time set to %.2f.\n", shared->fixed_move_time / 100.0);
  return kCommandDone;
}

int CommandUsage(SearchBlock*) {
  if (token_count < 2) {
    std::printf("usage:  usage <percentage>\n");
    return kCommandDone;
  }
  const long percent = std::strtol(tokens[1], nullptr, 10);
  // Limited while still a long, so a huge number lands on 50 or -50 before it is narrowed to int.
  time_usage_percent = static_cast<int>(percent < -50 ? -50 : percent > 50 ? 50 : percent);
  PrintMasked(kDisplayGeneral, "time usage up front set to %d percent increase/(-)decrease.\n",
              time_usage_percent);
  return kCommandDone;
}

// Asks for the time each move took and shows the clocks, until a negative
// time or the end of the input.
int CommandTt(SearchBlock* block) {
  for (;;) {
    ComputeTimeLimits(kSearchNormal);
    std::printf("time used? ");
    std::fflush(stdout);
    if (TakeInputLine(1, input_line) != kLineTaken) {
      std::printf("\n");
      break;
    }
    int used = std::atoi(input_line);
    // A 0, or an answer that starts with no number, stands for the engine having used exactly its
    // target time.
    if (used == 0) used = shared->target_time;
    DeductUsedTime(used, 1);
    DeductUsedTime(used, 0);
    // The answer has been read by now, so its buffer can carry the command that shows the clocks
    // after both deductions.
    std::strcpy(input_line, "clock");
    ExecuteCommand(block);
    shared->move_number++;
    if (used < 0) break;
  }
  return kCommandDone;
}

int CommandFlag(SearchBlock*) {
  if (token_count < 2) {
    std::printf("usage:  flag on|off\n");
    return kCommandDone;
  }
  // Any other word leaves the setting alone and the line below reports it. CommandOtime reads the
  // setting before it claims a win on time.
  if (std::strcmp(tokens[1], "on") == 0) claim_time_forfeit = 1;
  if (std::strcmp(tokens[1], "off") == 0) claim_time_forfeit = 0;
  PrintMasked(kDisplayGeneral,
              claim_time_forfeit ? "end game on time forfeits\n" : "ignore time forfeits\n");
  return kCommandDone;
}
