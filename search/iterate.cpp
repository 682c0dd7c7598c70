#include "search/iterate.h"
#include <utility>

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdio>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/move_legality.h"
#include "board/notation.h"
#include "common/atomic_word.h"
#include "common/shared_state.h"
#include "eval/parameters.h"
#include "output/output.h"
#include "platform/platform.h"
#include "search/game_facts.h"
#include "search/hash_table.h"
#include "search/parallel/idle_loop.h"
#include "search/parallel/worker_thread.h"
#include "search/prepare.h"
#include "search/previous_search.h"
#include "search/root.h"
#include "search/search_hooks.h"
#include "search/search_output.h"
#include "search/search_settings.h"
#include "search/solutions.h"
#include "search/time_control.h"
#include "tablebase/tablebase.h"

namespace {

// One bit per failure within an iteration, so the number of set bits under a mask is the number of
// times the window has failed on that side.
constexpr uint8_t kFailHighBits = kRootFailHigh1 | kRootFailHigh2 | kRootFailHigh3;
constexpr uint8_t kFailLowBits = kRootFailLow1 | kRootFailLow2 | kRootFailLow3;

int Now() {
  return TickCentiseconds();
}

// Pawns on neighbouring files about to meet, or an en-passant capture at the
// root: a table answer at the root may then miss what the search would see,
// so the search may not stop on one.
int TablebaseStopAllowed(const SearchBlock* block) {
  // One pawn per side is compared, the one on the lowest square. Ranks count from 0, so 1 and 6
  // are the starting ranks: a white pawn on rank 1 with a black one on rank 4 of the next file
  // answers 0, because a double step is still to come.
  const Position& p = block->position;
  if (p.w_pawn == 0 || p.b_pawn == 0) return 1;
  const int white = LowestSquare(p.w_pawn);
  const int black = LowestSquare(p.b_pawn);
  const int files = FileOf(white) - FileOf(black);
  if (files != 1 && files != -1) return 1;
  if ((RankOf(white) == 1 && RankOf(black) > 2) || (RankOf(black) == 6 && RankOf(white) <= 4) ||
      block->ply_state[1].ep_square != 0) {
    return 0;
  }
  return 1;
}

void ClearIterationCounters(SearchBlock* block) {
  block->eval_count = 0;
  block->tt_probes = block->tt_key_hits = block->tt_draft_hits = 0;
  block->tt_upper_cuts = block->tt_lower_cuts = block->tt_exact_hits = 0;
  block->pawn_table_probes = block->pawn_table_hits = 0;
  block->tb_probe_count = block->tb_hit_count = 0;
  block->ext_check = block->ext_recapture = block->ext_one_reply = block->ext_mate_threat = 0;
}

void Prepare(SearchBlock* block, int wtm) {
  SharedState& s = *shared;
  // Both margins decay to three quarters per search but keep a floor: 1000 becomes 750, while 360
  // would give 270 and is held at 300.
  s.positional_margin = std::max(300, s.positional_margin * 3 / 4);
  s.estimate_margin = std::max(200, s.estimate_margin * 3 / 4);
  // A zero estimate means no search has measured the speed yet, so it is seeded per thread: 4
  // threads start from 600000.
  if (s.nps_estimate == 0) s.nps_estimate = s.threads_wanted * 150000;
  // The two sides get opposite signs, so a draw that is bad for one is equally good for the other.
  // wtm has to be 0 or 1, as it indexes the array.
  s.draw_value[wtm] = draw_score_setting;
  s.draw_value[!wtm] = -draw_score_setting;
  StoreRelaxed(s.time_up, 0);
  StoreRelaxed(s.halt_search, 0);
  played_from_book = 0;
  s.engine_clock_start = s.search_started = s.deepening_started = Now();
  s.side_at_root = wtm;
  PrepareForSearch(block, wtm);
  s.whisper_depth = 0;
  block->node_count = block->cutoff_count = block->first_move_cutoffs = 0;
  // CreditOwnNodes subtracts this from node_count, so both have to restart from zero together with
  // the per-thread totals.
  block->merged_node_count = 0;
  ResetNodesOfThreads();
  s.splits_done = s.split_cutoffs = s.blocks_peak = 0;
}

bool RootListHolds(Move move) {
  for (int i = 0; i < shared->root_list_count; i++) {
    if (shared->root_list[i].move == move) return true;
  }
  return false;
}

// The filter of the root it was given for, naming one of its moves, stays;
// any other is dropped. The root it names holds for this search only.
void DropStaleRootFilter(const SearchBlock* block, int wtm) {
  const bool other_root = root_filter_side >= 0 &&
                          (root_filter_side != wtm || root_filter_key != block->position.hash_key);
  root_filter_side = -1;
  if (root_move_filter == 0) return;
  const bool names_none =
      root_move_filter > 0 && !RootListHolds(static_cast<Move>(root_move_filter));
  if (other_root || names_none) root_move_filter = 0;
}

int EmptyRootResult(SearchBlock* block, int wtm) {
  SharedState& s = *shared;
  const Position& p = block->position;
  s.engine_clock_stop = Now();
  block->best_line[0].pathl = 0;
  block->best_line[0].depth_found = 0;
  const bool in_check = IsAttackedBySide(block, wtm ? p.white_king : p.black_king, !wtm);
  // No move while in check is mate, scored -32767; without check it is stalemate and takes the
  // draw value of the side to move.
  s.best_value = in_check ? -32767 : s.draw_value[wtm];
  PrintMasked(kDisplayChanges | kDisplayVariation,
              "              depth   time  score   variation\n");
  PrintMasked(kDisplayChanges | kDisplayVariation,
              "                                    (no moves)\n");
  block->node_count = 1;
  if (!s.seeking_ponder_move) s.settled_value = s.best_value;
  return s.best_value;
}

void StartHelpers() {
  SharedState& s = *shared;
  // The main thread is the extra one: with 4 threads wanted and 3 helpers idle there is nothing to
  // start.
  if (s.threads_wanted <= LoadRelaxed(s.idle_count) + 1) return;
  for (int i = s.helpers_started + 1; i < s.threads_wanted; i++) {
    PrintMasked(kDisplayGeneral, "starting thread %d\n", i);
    // The slot may still hold the exit order from StopHelperThreads, and WorkerIdleLoop would
    // leave at once on it, so it is emptied before the launch.
    StoreRelaxed(s.thread_work[i], static_cast<SearchBlock*>(nullptr));
    LaunchWorkerThread(RunHelperIdleLoop, i);
    s.helpers_started++;
  }
  SpinUntilThreadsReady();
  SpinUntilHelpersReady(s.threads_wanted);
}

// The moves of the last line, made one by one, go into the table so that
// this search tries them first; a move that is not legal here ends it.
void InstallPreviousLine(SearchBlock* block, int wtm) {
  const int last = block->best_line[0].pathl;
  int side = wtm;
  int made = 0;
  // Moves are stored from index 1, so ply p plays line_moves[p]. Each ply gets its own copy of the
  // line, which the take-back loop below reads again. If the third of five moves is illegal, plies
  // 1 and 2 are made and installed, made stays 2, and only those two are taken back.
  for (int p = 1; p <= last && p < 64; p++) {
    block->best_line[p] = block->best_line[p - 1];
    const Move move = block->best_line[p].line_moves[p];
    if (!IsMoveFullyLegal(block, p, side, move)) {
      PrintMasked(kDisplayAlways, "ERROR, not installing bogus move at ply=%d\n", p);
      PrintMasked(kDisplayAlways, "not installing from=%d  to=%d  piece=%d\n", MoveFrom(move),
                  MoveTo(move), MovePiece(move));
      break;
    }
    InstallPVMoveInHash(block, p, side);
    PlayMoveAtPly(block, p, move, side);
    made = p;
    side = !side;
  }
  // Undone in reverse order, flipping the side before each step, so that position and side end up
  // as they were at the root.
  for (int p = made; p >= 1; p--) {
    side = !side;
    TakeBackMoveAtPly(block, p, block->best_line[p].line_moves[p], side);
  }
}

void SetNodesPerCheck(SearchBlock* block) {
  SharedState& s = *shared;
  if (block->node_count == 0) return;
  int n = std::clamp(s.measured_nps, 5000, 30000);
  if (analysis_mode) {
    n = 5000;
  } else if (s.target_time <= 50) {
    n /= 100;
  } else if (s.target_time <= 100) {
    n /= 20;
  } else if (s.target_time <= 300) {
    n /= 10;
  }
  s.nodes_per_check = n;
  // The first search of a run counts down from the start-up interval, far
  // too long for a short target.
  block->nodes_to_check = std::min(block->nodes_to_check, n / std::max(1, s.threads_wanted));
}

// "%d. " and "... " in front of a root move with move numbers on.
void PrintMoveNumberPrefix(int mask, int wtm) {
  if (!(shared->display_mask & kDisplayMoveNumbers)) return;
  PrintMasked(mask, "%d. ", shared->move_number);
  if (!wtm) PrintMasked(mask, "... ");
}

// fail_highs has to be at least 1, as it picks the label by index; SearchIteration sets a fail bit
// before calling. Labels are from White's side, so Black failing high shows as a minus. The same
// move text goes to the display and, through whisper_text, to ReportThinking.
void ReportFailHigh(SearchBlock* block, int wtm, int v, int fail_highs) {
  SharedState& s = *shared;
  static const char* const kWhite[3] = {"+1", "+3", "+M"};
  static const char* const kBlack[3] = {"-1", "-3", "-M"};
  const int which = std::min(fail_highs, 3) - 1;
  PrintMasked(kDisplayChanges, "               %2i   %s     %2s   ", s.current_iteration,
              FormatTimeColumn(s.last_report_time - s.search_started),
              wtm ? kWhite[which] : kBlack[which]);
  PrintMoveNumberPrefix(kDisplayChanges, wtm);
  const Move move = block->best_line[1].line_moves[1];
  const char* san = FormatMoveText(block, move, 1, wtm);
  PrintMasked(kDisplayChanges, "%s!!\n", san);
  int length = 0;
  s.whisper_text[0] = '\0';
  if (s.display_mask & kDisplayMoveNumbers) {
    length = std::snprintf(s.whisper_text, sizeof(s.whisper_text), " %d.", s.move_number);
    if (!wtm)
      length += std::snprintf(s.whisper_text + length, sizeof(s.whisper_text) - length, " ...");
  }
  std::snprintf(s.whisper_text + length, sizeof(s.whisper_text) - length, " %s!!", san);
  ReportThinking(kReportFailHigh, wtm, s.current_iteration, Now() - s.search_started, v,
                 block->node_count, static_cast<int>(block->tb_hit_count), s.whisper_text);
}

void ReportFailLow(SearchBlock* block, int wtm) {
  SharedState& s = *shared;
  PrintMasked(kDisplayVariation, "               %2i   %s     %2s   ", s.current_iteration,
              FormatTimeColumn(Now() - s.search_started), wtm ? "-1" : "+1");
  PrintMoveNumberPrefix(kDisplayVariation, wtm);
  PrintMasked(kDisplayVariation, "%s\n", FormatMoveText(block, s.root_list[0].move, 1, wtm));
}

// Gives the first bit not yet set. Once the first two are set it keeps answering the third, so
// further failures stay at the widest step.
uint8_t NextBit(uint8_t flags, uint8_t first, uint8_t second, uint8_t third) {
  if (!(flags & first)) return first;
  if (!(flags & second)) return second;
  return third;
}

int CountBits(uint8_t flags, uint8_t mask) {
  return std::popcount(static_cast<unsigned>(flags & mask));
}

// With avoid_mode set the listed moves are the wrong ones, so the answer is inverted. An empty
// list counts as solved only in that mode; otherwise the streak in the main loop stays at 0.
bool IsSolution(Move move) {
  bool listed = false;
  for (int i = 0; i < solution_count; i++) listed = listed || solution_moves[i] == move;
  if (solution_count == 0) return avoid_mode != 0;
  return avoid_mode ? !listed : listed;
}

// Puts the moves that cost the most nodes first for the next iteration. The exchange needs a
// strictly larger count, so equal moves keep their order and the loop ends.
void SortRootByNodes() {
  SharedState& s = *shared;
  for (bool swapped = true; swapped;) {
    swapped = false;
    // Starts at 1: entry 0 keeps its place, whatever its count, and serves as the yardstick in
    // MarkExpensiveRootMoves.
    for (int i = 1; i + 1 < s.root_list_count; i++) {
      if (s.root_list[i].node_total < s.root_list[i + 1].node_total) {
        std::swap(s.root_list[i], s.root_list[i + 1]);
        swapped = true;
      }
    }
  }
}

void ListRootNodes(SearchBlock* block, int wtm) {
  SharedState& s = *shared;
  if (!(s.display_mask & kDisplayNodes)) return;
  PrintMasked(kDisplayGeneral, "       move       nodes      hi/low\n");
  uint64_t total = 0;
  for (int i = 0; i < s.root_list_count; i++) {
    const RootMove& entry = s.root_list[i];
    PrintMasked(kDisplayGeneral, " %10s  %10" PRIu64 "       %d   %d\n",
                FormatMoveText(block, entry.move, 1, wtm), entry.node_total,
                (entry.flags & kFailHighBits) != 0, (entry.flags & kFailLowBits) != 0);
    total += entry.node_total;
  }
  PrintMasked(kDisplayNodes, "      total  %10" PRIu64 "\n", total);
}

// Flags the moves that took more than a third of entry 0's nodes, then clears the totals for the
// next iteration. Clearing the flags also drops the fail bits, so the next iteration widens from
// the smallest step again.
void MarkExpensiveRootMoves() {
  SharedState& s = *shared;
  for (int i = 0; i < s.root_list_count; i++) s.root_list[i].flags = 0;
  const uint64_t first = s.root_list[0].node_total;
  // Small counts say little about a move, so nothing is marked up to 1000 nodes. With 3000 nodes
  // on entry 0, any of the first 16 entries above 1000 is marked, entry 0 included.
  if (first > 1000) {
    for (int i = 0; i < s.root_list_count && i < 16; i++) {
      if (s.root_list[i].node_total > first / 3) s.root_list[i].flags |= kRootManyNodes;
    }
  }
  for (int i = 0; i < s.root_list_count; i++) s.root_list[i].node_total = 0;
}

void PrintStatistics(SearchBlock* block) {
  SharedState& s = *shared;
  // The extra one avoids a division by zero when the table was never probed.
  const uint64_t probes = block->tt_probes + 1;
  PrintMasked(kDisplayStats, "              time=%s  mat=%d",
              FormatTimeShort(s.last_report_time - s.search_started),
              block->position.material_evaluation / pawn_value);
  PrintMasked(kDisplayStats, "  n=%" PRIu64, block->node_count);
  // cutoff_count has to be nonzero here; FinishSearch raises it just before the call.
  PrintMasked(kDisplayStats, "  fh=%u%%",
              static_cast<unsigned>(block->first_move_cutoffs * 100 / block->cutoff_count));
  if (s.measured_nps >= 1000000) {
    PrintMasked(kDisplayStats, "  nps=%.2fM\n", s.measured_nps / 1000000.0);
  } else {
    PrintMasked(kDisplayStats, "  nps=%dK\n", s.measured_nps / 1000);
  }
  if (!(s.display_mask & kDisplayExtStats)) return;
  // Compared below with three entries per bucket, which gives the percentage of the table filled
  // by this search's age.
  const uint64_t saturation = CountEntriesOfAge(s.hash_age);
  PrintMasked(kDisplayExtStats,
              "              ext-> chk=%" PRIu64 " cap=%" PRIu64 " 1rep=%" PRIu64 " mate=%" PRIu64
              "\n",
              block->ext_check, block->ext_recapture, block->ext_one_reply, block->ext_mate_threat);
  PrintMasked(kDisplayExtStats,
              "              predicted=%d  nodes=%" PRIu64 "  evals=%" PRIu64 "  50move=%d\n",
              predicted, block->node_count, block->eval_count,
              block->ply_state[0].reversible_plies);
  PrintMasked(kDisplayExtStats,
              "              endgame tablebase-> probes=%" PRIu64 "  hits=%" PRIu64 "\n",
              block->tb_probe_count, block->tb_hit_count);
  PrintMasked(kDisplayExtStats,
              "              hashing-> %d%%(raw) %d%%(depth)  %d%%(sat)  %d%%(pawn)\n",
              static_cast<int>(block->tt_key_hits * 100 / probes),
              static_cast<int>(block->tt_draft_hits * 100 / probes),
              static_cast<int>(saturation * 100 / (3 * hash_buckets + 1)),
              static_cast<int>(block->pawn_table_hits * 100 / (block->pawn_table_probes + 1)));
  PrintMasked(kDisplayExtStats, "              hashing-> %d%%(exact)  %d%%(lower)  %d%%(upper)\n",
              static_cast<int>(block->tt_exact_hits * 100 / probes),
              static_cast<int>(block->tt_lower_cuts * 100 / probes),
              static_cast<int>(block->tt_upper_cuts * 100 / probes));
  PrintMasked(kDisplayExtStats, "              SMP->  split=%d  stop=%d  data=%d/%d  ",
              s.splits_done, s.split_cutoffs, s.blocks_peak, 32768);
  PrintMasked(kDisplayExtStats, "elap=%s\n", FormatTimeShort(s.deepening_elapsed));
}

void FinishSearch(SearchBlock* block) {
  SharedState& s = *shared;
  CreditOwnNodes(0, block);
  s.last_report_time = Now();
  s.deepening_elapsed = s.last_report_time - s.deepening_started;
  // Very short searches give no usable speed, so up to 10 centiseconds the last measurement stays.
  // The factor 100 turns centiseconds into seconds: 3000000 nodes in 200 give 1500000 per second.
  if (s.deepening_elapsed > 10) {
    s.measured_nps = static_cast<int>(block->node_count * 100 / s.deepening_elapsed);
  }
  // A running average that moves a tenth of the way: 1000000 followed by a measured 2000000 gives
  // 1100000. Searches that probed tablebases are left out of it.
  if (block->tb_probe_count == 0) {
    s.nps_estimate = s.nps_estimate ? (9 * s.nps_estimate + s.measured_nps) / 10 : s.measured_nps;
  }
  if (block->eval_count == 0) block->eval_count = 1;
  // A stop by the clock raises time_up as well, so halt_search alone means that input ended the
  // search; then no statistics are printed.
  const bool stopped_by_input = LoadRelaxed(s.halt_search) && !LoadRelaxed(s.time_up);
  if (stopped_by_input || s.seeking_ponder_move) return;
  // Raising both counters keeps the division in PrintStatistics defined; a search without cutoffs
  // shows 100%.
  block->cutoff_count++;
  block->first_move_cutoffs++;
  PrintStatistics(block);
}

}  // namespace

void ResetSearchRoot() {
  SearchBlock* block = shared->block_table[0];
  block->ply_state[1] = block->ply_state[0];
  previous_pv.pathl = 0;
  previous_pv.depth_found = 0;
}

int RaiseBetaAfterFailHigh(int flags, int beta) {
  // Earlier bits stay set, so the highest is tested first. Starting from a beta of 140, successive
  // fail highs give 240, 440 and then 32769, beyond any mate score.
  if (flags & kRootFailHigh3) return 32769;
  if (flags & kRootFailHigh2) return beta + 200;
  if (flags & kRootFailHigh1) return beta + 100;
  return beta;
}

int LowerAlphaAfterFailLow(int flags, int alpha) {
  if (flags & kRootFailLow3) return -32769;
  if (flags & kRootFailLow2) return alpha - 200;
  if (flags & kRootFailLow1) return alpha - 100;
  return alpha;
}

namespace {

int EndSearch() {
  root_move_filter = 0;
  root_filter_side = -1;
  shared->engine_clock_stop = Now();
  return shared->settled_value;
}

void StartIterations(SearchBlock* block, int wtm, int search_type) {
  SharedState& s = *shared;
  ComputeTimeLimits(search_type);
  // Before every search, once its own limits say whether it may use them,
  // and after any clearing: learned positions are always in the table near
  // the book. The tools keep tables of their own.
  if (!suppress_hash_clearing) search_hooks.preload_learned_positions();
  s.current_iteration = previous_pv.depth_found > 1 ? previous_pv.depth_found + 1 : 1;
  PrintMasked(kDisplayChanges | kDisplayVariation,
              "              depth   time  score   variation (%d)\n", s.current_iteration);
  StoreRelaxed(s.time_up, 0);
  StoreRelaxed(s.halt_search, 0);
  s.engine_clock_start = s.search_started = s.deepening_started = Now();
  block->best_line[0] = previous_pv;
  if (s.current_iteration > 1) {
    s.window_alpha = s.best_value = previous_result - 40;
    s.window_beta = previous_result + 40;
  } else {
    s.window_alpha = s.best_value = -32769;
    s.window_beta = 32769;
  }
  StartHelpers();
  s.output_enabled = 0;
  (void)wtm;
}

// Searches the iteration until its value falls inside the window; answers
// the root value.
int SearchIteration(SearchBlock* block, int wtm) {
  SharedState& s = *shared;
  for (;;) {
    StoreRelaxed(s.thread_work[0], block);
    // Depth is counted in 60 units per iteration plus half a unit step: iteration 5 searches to
    // 330.
    const int v =
        SearchRootMoves(block, s.window_alpha, s.window_beta, wtm, s.current_iteration * 60 + 30);
    // Short searches stay quiet: reports are allowed only after noise_nodes nodes.
    s.output_enabled = block->node_count > static_cast<uint64_t>(s.noise_nodes);
    // A stopped search returns before the window tests, since its value is incomplete and must not
    // trigger another try.
    if (LoadRelaxed(s.halt_search) || LoadRelaxed(s.time_up)) return v;
    RootMove& first = s.root_list[0];
    if (v >= s.window_beta) {
      first.flags |= NextBit(first.flags, kRootFailHigh1, kRootFailHigh2, kRootFailHigh3);
      // The flags hold this iteration's failures on both sides; without an earlier fail low, alpha
      // keeps its value.
      s.window_alpha = s.best_value = LowerAlphaAfterFailLow(first.flags, s.window_alpha);
      s.window_beta = RaiseBetaAfterFailHigh(first.flags, s.window_beta);
      // The entry counts as not yet searched for the repeat, and its node total restarts so that
      // the failed try does not inflate it.
      first.flags &= static_cast<uint8_t>(~kRootSearched);
      first.node_total = 0;
      if (s.output_enabled) ReportFailHigh(block, wtm, v, CountBits(first.flags, kFailHighBits));
      continue;
    }
    // After a fail high, a low value is accepted instead of widening downwards, so the two
    // failures cannot chase each other.
    if (v <= s.window_alpha && !(first.flags & kFailHighBits)) {
      first.flags |= NextBit(first.flags, kRootFailLow1, kRootFailLow2, kRootFailLow3);
      // Alpha opens fully at the first fail low, so the repeat gets a value instead of another
      // bound.
      s.window_alpha = s.best_value = -32769;
      first.flags &= static_cast<uint8_t>(~kRootSearched);
      first.node_total = 0;
      s.obvious_move = 0;
      if (s.output_enabled) ReportFailLow(block, wtm);
      continue;
    }
    return v;
  }
}

}  // namespace

int RunIterativeDeepening(int wtm, int search_type, int root_list_ready) {
  SharedState& s = *shared;
  SearchBlock* block = s.block_table[0];
  Prepare(block, wtm);
  const int tablebase_stop = TablebaseStopAllowed(block);
  if (!s.book_search && search_hooks.select_book_move(block, wtm, root_list_ready)) {
    played_from_book = 1;
    s.settled_value = s.best_value = 0;
    block->best_line[0] = block->best_line[1];
    if (analysis_mode) ReportThinking(kReportBook, wtm, 0, 0, 0, 0, 0, s.whisper_text);
    return EndSearch();
  }
  if (LoadRelaxed(s.halt_search)) return EndSearch();
  if (!root_list_ready) BuildRootMoveList(wtm);
  DropStaleRootFilter(block, wtm);
  tb_probe_active = tb_root_draw && !s.seeking_ponder_move && swindle_enabled ? 0 : tb_piece_limit;
  if (tb_piece_limit && !tb_probe_active) {
    PrintMasked(kDisplayGeneral, "Drawn at root, trying for swindle.\n");
  }
  const int age = (LoadRelaxed(s.hash_age) + 1) & 7;
  StoreRelaxed(s.hash_age, age ? age : 1);
  s.next_status_time = 1500;
  s.engine_clock_start = s.search_started = s.deepening_started = Now();
  ClearIterationCounters(block);
  block->nodes_to_check = s.nodes_per_check / std::max(1, s.threads_wanted);
  s.side_at_root = wtm;
  if (s.root_list_count == 0) return EmptyRootResult(block, wtm);
  StartIterations(block, wtm, search_type);

  int streak = 0;
  for (; s.current_iteration <= 60; s.current_iteration++) {
    InstallPreviousLine(block, wtm);
    if (trace_depth) {
      std::printf("==================================\n");
      std::printf("=      search iteration %2d       =\n", s.current_iteration);
      std::printf("==================================\n");
    }
    SetNodesPerCheck(block);
    const int v = SearchIteration(block, wtm);
    if (s.window_alpha < s.best_value && s.best_value < s.window_beta) {
      s.settled_value = s.best_value;
    }
    streak = IsSolution(block->best_line[0].line_moves[1]) ? streak + 1 : 0;
    s.last_report_time = Now();
    SortRootByNodes();
    ListRootNodes(block, wtm);
    MarkExpensiveRootMoves();
    const int elapsed = Now() - s.search_started;
    s.measured_nps = elapsed > 10 ? static_cast<int>(block->node_count * 100 / elapsed) : 10000;
    const bool stopped = LoadRelaxed(s.time_up) || LoadRelaxed(s.halt_search);
    if (!stopped &&
        (s.output_enabled || streak >= exitcnt || v > kMateThreshold ||
         block->best_line[0].end_kind == kLineEndTablebase) &&
        v != -32767) {
      PrintVariation(block, kReportIteration, wtm, elapsed, v, &block->best_line[0]);
    }
    s.window_alpha = s.best_value = v - 40;
    s.window_beta = v + 40;
    if (v > kMateThreshold && s.current_iteration > 3 && v >= 32767 - s.current_iteration &&
        v > previous_mate_result) {
      break;
    }
    if (depth_limit && s.current_iteration >= depth_limit) break;
    if (stopped) break;
    s.last_report_time = Now() - s.search_started;
    if (s.searching_own_move && s.last_report_time >= s.target_time) break;
    if (streak >= exitcnt) break;
    int value = 0;
    if (s.current_iteration > 3 && block->position.TotalPieces <= tb_piece_limit &&
        tablebase_stop && tb_probe_active && !tb_root_search_all &&
        ScoreFromTablebase(block, 1, wtm, &value)) {
      break;
    }
    if (node_limit && block->node_count > node_limit) break;
  }
  FinishSearch(block);
  return EndSearch();
}
