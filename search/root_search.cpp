// One iteration at the root: the moves of root_list in turn.
#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "common/atomic_word.h"
#include "common/shared_state.h"
#include "input/line_reader.h"
#include "output/output.h"
#include "platform/platform.h"
#include "search/alpha_beta.h"
#include "search/move_select.h"
#include "search/parallel/split.h"
#include "search/quiescence.h"
#include "search/root.h"
#include "search/search_hooks.h"
#include "search/search_output.h"
#include "search/search_settings.h"
#include "search/time_control.h"

namespace {

// Copies field by field through relaxed atomics, so a concurrent reader gets whole fields but may
// see an entry partly replaced. Keeping the order consistent is the caller's task.
void CopyRootEntry(RootMove* to, RootMove& from) {
  StoreRelaxed(to->node_total, LoadRelaxed(from.node_total));
  StoreRelaxed(to->move, LoadRelaxed(from.move));
  StoreRelaxed(to->flags, LoadRelaxed(from.flags));
}

// The flag is set when a move is handed out, not when its search ends, so the move in progress is
// counted too.
int CountSearchedRootMoves() {
  int searched = 0;
  for (int i = 0; i < shared->root_list_count; i++) {
    if (LoadRelaxed(shared->root_list[i].flags) & kRootSearched) searched++;
  }
  return searched;
}

// A negative filter holds the excluded move with its sign flipped, so it is negated back before
// the comparison.
bool PassesRootFilter(Move move) {
  if (root_move_filter > 0) return move == static_cast<Move>(root_move_filter);
  if (root_move_filter < 0) return move != static_cast<Move>(-root_move_filter);
  return true;
}

// An iteration whose first move failed low ends at once: the window is
// opened and the whole root searched again.
bool FirstMoveFailedLow() {
  const RootMove& first = shared->root_list[0];
  const uint8_t flags = LoadRelaxed(first.flags);
  // best_value still equal to the window's alpha means the one move handed out did not raise it.
  // The test relies on SearchRootMoves storing alpha after each finished move.
  return CountSearchedRootMoves() == 1 && (flags & kRootSearched) &&
         LoadRelaxed(shared->best_value) == shared->window_alpha &&
         (flags & (kRootFailHigh1 | kRootFailHigh2 | kRootFailHigh3)) == 0;
}

// Must run before the move is played, since the move text is formed from the root position. Index
// 2 of 30 moves gives "3/30".
void FillStatusTexts(SearchBlock* block, SearchBlock* text_block, int index, int wtm) {
  std::snprintf(text_block->status_count_text, sizeof(text_block->status_count_text), "%d/%d",
                index + 1, shared->root_list_count);
  const char* san = FormatMoveText(block, block->ply_move[1], 1, wtm);
  std::snprintf(text_block->status_move_text, sizeof(text_block->status_move_text), "%s", san);
}

int SearchRootChild(SearchBlock* block, int alpha, int beta, int wtm, int depth) {
  // With less than one ply, 60 units, left the child goes straight to the quiescence search.
  // Window and result are negated because the opponent is to move there.
  if (depth >= 60) return -AlphaBetaSearch(block, -beta, -alpha, !wtm, depth, 2, 1, 0);
  return -QuiescenceSearch(block, -beta, -alpha, !wtm, 2);
}

// Expects the move to be already on the board and asks whether it checks the opponent.
// in_check_at[2] is left set for the search of the reply.
int RootExtension(SearchBlock* block, int wtm) {
  const Position& p = block->position;
  // Each move decides afresh whether ply 2 is in check.
  block->in_check_at[2] = 0;
  if (!IsAttackedBySide(block, wtm ? p.black_king : p.white_king, wtm)) return 0;
  block->in_check_at[2] = 1;
  block->ext_check++;
  return TaperExtension(check_extension, 1);
}

// After a root split: the helpers' result, or a stop.
enum RootSplitOutcome { kRootSplitNone, kRootSplitStopped, kRootSplitCutoff, kRootSplitDone };

RootSplitOutcome SplitRoot(SearchBlock* block, int* alpha, int beta, int wtm, int depth,
                           int* value) {
  if (!shared->root_split || LoadRelaxed(shared->idle_count) == 0 || !RootSplitAllowed()) {
    return kRootSplitNone;
  }
  block->split_alpha = block->split_value = *alpha;
  block->split_beta = beta;
  block->split_side = wtm;
  block->split_depth = depth;
  block->split_ply = 1;
  block->split_threat = 0;
  block->split_no_recapture = 0;
  if (!TrySplitAtNode(block)) return kRootSplitNone;
  if (SearchStopped(block)) return kRootSplitStopped;
  if (block->worker_id == 0 && PollInput()) search_hooks.process_waiting_input(1);
  *value = block->split_best;
  if (*value >= beta) {
    UpdateKillersHistory(block, 1, depth, wtm, block->split_best_move);
    block->cutoff_count++;
    return kRootSplitCutoff;
  }
  if (*value > *alpha) *alpha = *value;
  return kRootSplitDone;
}

}  // namespace

// Searches the first move with the full window and the others with a window of one point,
// repeating with the full window when one lands between alpha and beta. Moves come from
// SelectNextRootMove through ply_move[1] and root_index, and improvements go to
// RecordNewBestRootMove while the move is still on the board.
int SearchRootMoves(SearchBlock* block, int alpha, int beta, int wtm, int depth) {
  const Position& p = block->position;
  block->in_check_at[2] = 0;
  block->in_check_at[1] = IsAttackedBySide(block, wtm ? p.white_king : p.black_king, !wtm);
  block->next_status[1].phase = kStageRoot;
  // Root moves live in shared->root_list, so ply 2 may start its own list at the beginning of the
  // store.
  block->list_end[1] = block->list_end[2] = block->move_store;
  int searched = 0;
  while (true) {
    const int stage = SelectNextRootMove(block, block, wtm);
    block->stage_at[1] = static_cast<uint8_t>(stage);
    if (stage == 0) break;
    const Move move = block->ply_move[1];
    const uint64_t nodes_before = block->node_count;
    PlayMoveAtPly(block, 1, move, wtm);
    // One ply is 60 units: at depth 600 the child gets 540, or 585 with an extension of 45.
    const int child_depth = depth + RootExtension(block, wtm) - 60;
    int value;
    if (searched == 0) {
      value = SearchRootChild(block, alpha, beta, wtm, child_depth);
    } else {
      value = SearchRootChild(block, alpha, alpha + 1, wtm, child_depth);
      // When beta is alpha + 1 the narrow window was already the full one, and this condition
      // cannot hold.
      if (value > alpha && value < beta && !LoadRelaxed(shared->halt_search)) {
        value = SearchRootChild(block, alpha, beta, wtm, child_depth);
      }
    }
    // An interrupted search gives no usable value, so this comes before the node count, the root
    // list or the best line is touched.
    if (LoadRelaxed(shared->halt_search)) {
      TakeBackMoveAtPly(block, 1, move, wtm);
      return alpha;
    }
    searched++;
    // Written before the new best move is recorded: that call may move the entry to the front, and
    // root_index would then name a different move.
    StoreRelaxed(shared->root_list[block->root_index].node_total, block->node_count - nodes_before);
    if (value > alpha) {
      RecordNewBestRootMove(block, value, beta);
      StoreRelaxed(shared->best_value, alpha);
      if (value >= beta) {
        UpdateKillersHistory(block, 1, depth, wtm, move);
        TakeBackMoveAtPly(block, 1, move, wtm);
        return value;
      }
      alpha = value;
    }
    // Stored before the next selection, where FirstMoveFailedLow compares it with the window's
    // alpha.
    StoreRelaxed(shared->best_value, alpha);
    TakeBackMoveAtPly(block, 1, move, wtm);
    int split_value = 0;
    // Reached after a move has been searched and taken back, so helpers start from the root
    // position with the alpha that move left.
    const RootSplitOutcome split = SplitRoot(block, &alpha, beta, wtm, depth, &split_value);
    if (split == kRootSplitStopped) return 0;
    if (split == kRootSplitCutoff) return split_value;
  }
  // The selector answers 0 for a stop as well as for an exhausted list, so the two are told apart
  // here.
  if (LoadRelaxed(shared->halt_search) || LoadRelaxed(shared->time_up)) return 0;
  if (searched == 0) {
    // Every root move was filtered out: the position stands, the line is
    // empty.
    const int value = block->in_check_at[1] ? -32767 : shared->draw_value[wtm];
    StoreRelaxed(shared->best_value, value);
    // Only a value inside the window publishes the empty line; outside it the iteration has no
    // exact result to show.
    if (alpha <= value && value < beta) {
      PrincipalVariation empty{};
      empty.depth_found = static_cast<uint8_t>(shared->current_iteration);
      block->best_line[0] = empty;
      shared->block_table[0]->best_line[0] = empty;
    }
    return value;
  }
  UpdateKillersHistory(block, 1, depth, wtm, block->best_line[1].line_moves[1]);
  return alpha;
}

// Runs the stop tests before it touches the list, then takes the first entry not yet flagged. Its
// caller reads the choice from ply_move[1] and root_index.
int SelectNextRootMove(SearchBlock* block, SearchBlock* text_block, int wtm) {
  SharedState& s = *shared;
  // Adding keeps an earlier stop in force: once time_up is non-zero, a later answer of 0 does not
  // clear it.
  StoreRelaxed(s.time_up, LoadRelaxed(s.time_up) + ShouldStopSearch(block, 1));
  if (LoadRelaxed(s.time_up)) return 0;
  if (!annotating && !LoadRelaxed(s.ponder_search) && !s.book_search && s.root_list_count == 1 &&
      s.current_iteration >= 5) {
    StoreRelaxed(s.halt_search, 1);
    return 0;
  }
  // Must come before the loop below, which flags a further move and would raise the count past the
  // one this test looks for.
  if (FirstMoveFailedLow()) return 0;
  int index = -1;
  for (int i = 0; i < s.root_list_count; i++) {
    RootMove& entry = s.root_list[i];
    const uint8_t flags = LoadRelaxed(entry.flags);
    if (flags & kRootSearched) continue;
    // Moves the filter rejects are flagged as well, so they are not examined again in this
    // iteration.
    StoreRelaxed(entry.flags, static_cast<uint8_t>(flags | kRootSearched));
    if (PassesRootFilter(entry.move)) {
      index = i;
      break;
    }
  }
  if (index < 0) return 0;
  block->root_index = index;
  block->ply_move[1] = s.root_list[index].move;
  FillStatusTexts(block, text_block, index, wtm);
  if (block->node_count > static_cast<uint64_t>(s.noise_nodes) &&
      (s.display_mask & kDisplayMoves)) {
    StoreRelaxed(s.last_report_time, TickCentiseconds());
    PrintRootStatusLine(text_block, wtm);
  }
  return kStageRoot;
}

void RecordNewBestRootMove(SearchBlock* block, int value, int beta) {
  SharedState& s = *shared;
  if (block->node_count > static_cast<uint64_t>(s.noise_nodes)) StoreRelaxed(s.output_enabled, 1);
  if (LoadRelaxed(s.halt_search)) return;
  StoreRelaxed(s.whisper_depth, s.current_iteration);
  const Move move = block->ply_move[1];
  // Split helpers take root moves under block 0's lock: the list changes
  // order only under it too.
  SearchBlock* root = shared->block_table[0];
  AcquireSpinLock(root->block_lock);
  int found = 0;
  while (found < s.root_list_count && s.root_list[found].move != move) found++;
  if (found > 0 && found < s.root_list_count) {
    RootMove best;
    CopyRootEntry(&best, s.root_list[found]);
    for (int i = found; i > 0; i--) CopyRootEntry(&s.root_list[i], s.root_list[i - 1]);
    CopyRootEntry(&s.root_list[0], best);
    StoreRelaxed(s.obvious_move, 0);
  }
  ReleaseSpinLock(root->block_lock);
  const int now = TickCentiseconds();
  StoreRelaxed(s.last_report_time, now);
  PrincipalVariation& line = block->best_line[1];
  if (value < beta) {
    // The line is printed from the root position.
    TakeBackMoveAtPly(block, 1, move, s.side_at_root);
    PrintVariation(block, kReportFailHigh, s.side_at_root, now - s.search_started, value, &line);
    PlayMoveAtPly(block, 1, move, s.side_at_root);
  } else if (move != line.line_moves[1]) {
    line.line_moves[1] = move;
    line.pathl = 1;
    line.end_kind = kLineEndSearch;
    line.depth_found = static_cast<uint8_t>(s.current_iteration);
  }
  block->best_line[0] = line;
  shared->block_table[0]->best_line[0] = line;
}
