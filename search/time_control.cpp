#include "search/time_control.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "common/atomic_word.h"
#include "common/shared_state.h"
#include "output/output.h"
#include "platform/platform.h"
#include "search/game_facts.h"
#include "search/search_settings.h"

namespace {

struct BehindRow {
  float ratio;
  int divisor;
};

// Sorted from the largest ratio down, because the first match wins. With 5000 against the
// opponent's 60000, the rows for 32 and 16 fail and the row for 8 divides the target by 24.
constexpr BehindRow kBehindOnTime[] = {{32, 96}, {16, 48}, {8, 24}, {4, 12}, {2, 6}, {1.5f, 3}};

// The clocks that count as short (30, 20 and 10 seconds behind a human, the
// 5 seconds kept when a dropping score is searched on) hold for games of
// this length or longer; a shorter game takes the same share of its control.
constexpr int kShortClockControl = 12000;

// A move count of 0 (or a typo) in a time control must not divide by zero.
int AtLeastOne(int count) {
  return count > 0 ? count : 1;
}

struct Allocation {
  int target;
  int hard;
  int surplus;
};

Allocation AllocateFromClock() {
  const SharedState& s = *shared;
  const int clock = s.engine_clock;
  const int op = s.operator_delay;
  const int mtc = AtLeastOne(s.moves_to_control);
  const int inc = s.increment;
  Allocation a{0, 0, 0};
  if (s.sudden_death_mode == 1) {
    if (inc) {
      // A short clock is counted in increments, so that every increment
      // gets the same share of the clock.
      a.target = inc + (clock - op * mtc) / 35;
      if (2LL * clock < 5LL * inc) a.target = inc;
      if (4LL * clock < 5LL * inc) a.target = inc / 2;
    } else {
      a.target = clock / 40;
    }
  } else {
    const int simple = s.move_number > s.control_moves
                           ? (s.later_control_time - op * mtc) / AtLeastOne(s.later_control_moves)
                           : (s.control_time - op * mtc) / AtLeastOne(s.control_moves);
    a.surplus = std::max(0, clock - mtc * (op + simple));
    const int average = ((inc - op) * mtc + clock) / mtc;
    a.target = a.surplus < s.surplus_margin ? std::min(average, simple)
                                            : std::min(average, static_cast<int>(2.0 * simple));
  }
  if (inc > 200 && moves_since_book < 2) a.target = static_cast<int>(a.target * 1.2);
  if (a.target <= 0) a.target = 5;
  a.hard = a.target + (clock - op * mtc) / 4 + a.surplus / 2;
  a.hard = std::min(a.hard, 7 * a.target);
  a.hard = std::min(a.hard, clock / 2);
  // An empty clock still gives a limit the search can test against.
  a.hard = std::max(a.hard, 0);
  return a;
}

// The time of the control in force: the second one once the first is past.
int CurrentControlTime() {
  const SharedState& s = *shared;
  return s.move_number > s.control_moves ? s.later_control_time : s.control_time;
}

// A clock of centiseconds in a 2-minute game, for a shorter control the
// same share of that control.
int ShortClockForControl(int centiseconds) {
  const int64_t control = std::clamp(CurrentControlTime(), 0, kShortClockControl);
  return static_cast<int>(centiseconds * control / kShortClockControl);
}

void ReduceWhenBehind(int* target) {
  const SharedState& s = *shared;
  const int clock = s.engine_clock;
  for (const BehindRow& row : kBehindOnTime) {
    if (static_cast<float>(clock) * row.ratio < static_cast<float>(s.opponent_clock)) {
      *target /= row.divisor;
      PrintMasked(kDisplayGeneral, "olvane is behind %4.1f on time, reducing by 1/%d.\n",
                  static_cast<double>(row.ratio), row.divisor);
      break;
    }
  }
  if (s.increment == 0 && s.opponent_clock > clock) {
    if (clock < ShortClockForControl(3000)) *target /= 2;
    if (clock < ShortClockForControl(2000)) *target /= 2;
    if (clock < ShortClockForControl(1000)) *target = 1;
  }
}

void PrintTimeLine(int surplus) {
  const SharedState& s = *shared;
  if (s.sudden_death_mode) {
    PrintMasked(kDisplayGeneral, "              ");
  } else {
    PrintMasked(kDisplayGeneral, "              time surplus %s  ", FormatTimeColumn(surplus));
  }
  PrintMasked(kDisplayGeneral, "time limit %s", FormatTimeShort(s.target_time));
  PrintMasked(kDisplayGeneral, " (%s)", FormatTimeShort(s.hard_limit));
  if (time_usage_percent != 0) PrintMasked(kDisplayGeneral, "/(%d)", time_usage_percent);
  if (s.obvious_move) PrintMasked(kDisplayGeneral, " [easy move]");
  PrintMasked(kDisplayGeneral, "\n");
}

int CountSearchedRootMoves() {
  int searched = 0;
  for (int i = 0; i < shared->root_list_count; i++) {
    if (LoadRelaxed(shared->root_list[i].flags) & kRootSearched) searched++;
  }
  return searched;
}

// The answer once the target time has passed, from how the score went.
int DecideAfterTarget(int elapsed, int at_root_boundary) {
  const SharedState& s = *shared;
  const int v = LoadRelaxed(shared->best_value);
  const int prev = s.settled_value;
  const int target = s.target_time;
  const bool no_fail_low = (LoadRelaxed(shared->root_list[0].flags) &
                            (kRootFailLow1 | kRootFailLow2 | kRootFailLow3)) == 0;
  if (v == s.window_alpha && no_fail_low && CountSearchedRootMoves() == 1) return 1;
  if ((v >= prev - 24 && no_fail_low) || (v > 350 && v >= prev - 50)) {
    return elapsed > 2 * target ? 1 : at_root_boundary;
  }
  // Five seconds kept in a long game would be half of a 10-second one.
  const int reserve = ShortClockForControl(500);
  if (elapsed < 2.5 * target && elapsed + reserve < s.engine_clock) return 0;
  if ((v >= prev - 67 && no_fail_low) || v > 550) return at_root_boundary;
  if (elapsed >= 7 * target) return 1;
  if (elapsed + reserve >= s.engine_clock) return 1;
  return 0;
}

}  // namespace

void ComputeTimeLimits(int search_type) {
  SharedState& s = *shared;
  Allocation a = AllocateFromClock();
  int target = a.target;
  if (time_usage_percent != 0)
    target = static_cast<int>(target * (1.0 + time_usage_percent / 100.0));
  if (!ponder_enabled) target = target * 3 / 4;
  if (!tournament_play && !s.opponent_is_engine) ReduceWhenBehind(&target);
  int hard = a.hard;
  // A fixed time per move replaces everything computed above, so it has to come after those
  // adjustments.
  if (s.fixed_move_time) target = hard = s.fixed_move_time;
  if (search_type == 2 || s.book_search) {
    target /= 10;
    hard = 3 * target;
  }
  if (s.sudden_death_mode == 0 && s.fixed_move_time == 0) {
    // Limits the target to three times the control's even pace: 240000 for 40 moves allows at most
    // 18000.
    target = std::min(target, s.control_time * 3 / AtLeastOne(s.control_moves));
  }
  s.target_time = target;
  s.hard_limit = hard;
  if (search_type != 2) PrintTimeLine(a.surplus);
  if (s.target_time <= 1) {
    s.target_time = 1;
    time_usage_percent = 0;
  }
}

// The node limit and the single legal move are tested first, so they hold even where the clock is
// ignored. Time does not stop the first two iterations, nor pondering or analysis.
int ShouldStopSearch(SearchBlock* block, int at_root_boundary) {
  const SharedState& s = *shared;
  const int elapsed = TickCentiseconds() - s.search_started;
  if (node_limit && block->node_count > node_limit) return 1;
  if (s.root_list_count == 1 && !s.book_search && !annotating &&
      !LoadRelaxed(shared->ponder_search) && s.current_iteration > 4) {
    return 1;
  }
  if (CountSearchedRootMoves() == 1) at_root_boundary = 1;
  if (s.current_iteration <= 2) return 0;
  if (block->node_count > static_cast<uint64_t>(s.noise_nodes) &&
      (s.display_mask & kDisplayMoves) && elapsed > s.next_status_time) {
    PrintRootStatusLine(block, s.side_at_root);
    // Moves the next report to the following multiple of 1500: at 3200 elapsed it becomes 4500.
    shared->next_status_time = (elapsed / 1500 + 1) * 1500;
  }
  if (LoadRelaxed(shared->ponder_search) || analysis_mode) return 0;
  if (elapsed > s.hard_limit) return 1;
  // An obvious move needs a third of the target: with 900, the search may stop from 300 on.
  if (LoadRelaxed(shared->obvious_move) && !s.fixed_move_time && s.target_time > 100 &&
      elapsed >= s.target_time / 3) {
    return 1;
  }
  if (elapsed < s.target_time) return 0;
  if (s.fixed_move_time) return 1;
  return DecideAfterTarget(elapsed, at_root_boundary);
}

void DeductUsedTime(int used, int is_opponent) {
  SharedState& s = *shared;
  if (is_opponent) {
    // Subtracting no more than what is left keeps the clock from going below zero.
    s.opponent_clock -= std::min(used, s.opponent_clock);
    if (s.increment) s.opponent_clock += s.increment;
    return;
  }
  s.moves_to_control--;
  s.engine_clock -= std::min(used, s.engine_clock);
  // Reaching the control credits both clocks and starts the next move count. Mode 2 becomes mode 1
  // here, so later allocations take the sudden-death branch.
  if (s.moves_to_control == 0) {
    if (s.sudden_death_mode == 2) s.sudden_death_mode = 1;
    s.opponent_clock += s.later_control_time;
    s.engine_clock += s.later_control_time;
    s.moves_to_control = s.later_control_moves;
    PrintMasked(kDisplayAlways, "time control reached\n");
  }
  if (s.increment) s.engine_clock += s.increment;
}

void PrintRootStatusLine(const SearchBlock* text_block, int wtm) {
  SharedState& s = *shared;
  // The lock is held through the flush so that output from other threads using it cannot split the
  // line. The carriage return lets the next status overwrite this one.
  AcquireSpinLock(s.output_lock);
  const int elapsed = TickCentiseconds() - s.search_started;
  std::printf("               %2i   %s%7s%c  ", s.current_iteration, FormatTimeColumn(elapsed),
              text_block->status_count_text, LoadRelaxed(shared->ponder_search) ? '?' : '*');
  if ((s.display_mask & kDisplayMoves) && (s.display_mask & kDisplayMoveNumbers)) {
    std::printf("%d. ", s.move_number);
    if (wtm != 1) std::printf("... ");
  }
  std::printf("%s      \r", text_block->status_move_text);
  std::fflush(stdout);
  ReleaseSpinLock(s.output_lock);
}
