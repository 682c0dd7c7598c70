#include "search/alpha_beta.h"

#include "board/attacks.h"
#include "board/hash_keys.h"
#include "board/make_move.h"
#include "common/atomic_word.h"
#include "common/score.h"
#include "common/shared_state.h"
#include "input/line_reader.h"
#include "search/hash_table.h"
#include "search/move_select.h"
#include "search/parallel/split.h"
#include "search/quiescence.h"
#include "search/search_hooks.h"
#include "search/search_settings.h"
#include "search/time_control.h"
#include "tablebase/tablebase.h"

namespace {

// The main thread's input and clock check, every nodes_per_check nodes.
// Answers true when the clock stopped the search.
bool CheckTimeAndInput(SearchBlock* block, int ply) {
  if (block->worker_id != 0) return false;
  if (--block->nodes_to_check > 0) return false;
  const int threads = shared->threads_wanted > 1 ? shared->threads_wanted : 1;
  block->nodes_to_check = shared->nodes_per_check / threads;
  if (PollInput()) search_hooks.process_waiting_input(ply);
  if (ShouldStopSearch(block, 0)) {
    StoreRelaxed(shared->time_up, LoadRelaxed(shared->time_up) + 1);
    StoreRelaxed(shared->halt_search, 1);
    return true;
  }
  return false;
}

// A repetition of a position since the last irreversible move. Near the
// root one earlier occurrence may be the opponent's choice of a line the
// engine need not repeat, so two are asked for there.
bool IsRepetition(const SearchBlock* block, int ply) {
  // Index of the current position's key. Both loops step back by two because only positions with
  // the same side to move can match; with i = 20 and 4 reversible plies, the first looks at 18 and
  // 16.
  const int i = block->key_history_top + ply - 1;
  const uint64_t key = block->position.hash_key;
  if (ply > 3) {
    int lowest = i - block->ply_state[ply].reversible_plies;
    if (lowest < 0) lowest = 0;
    for (int j = i - 2; j >= lowest; j -= 2) {
      if (block->key_history[j] == key) return true;
    }
    return false;
  }
  int matches = 0;
  for (int j = i - 2; j >= 0; j -= 2) {
    if (block->key_history[j] == key) matches++;
  }
  return matches >= 2;
}

int ScoreDraw(SearchBlock* block, int beta, int wtm, int ply) {
  const int value = shared->draw_value[wtm];
  if (value >= beta) return value;
  EndLineHere(block, ply, kLineEndSearch);
  return value;
}

// A table value as a search score: mates counted from the root, a draw
// nudged toward the side with more material.
int TablebaseToSearchScore(const SearchBlock* block, int value, int wtm, int ply) {
  if (value > kMateThreshold) return value + 1 - ply;
  if (value < -kMateThreshold) return value + ply;
  if (value != 0) return value;
  const int material = block->position.material_evaluation;
  int draw = shared->draw_value[wtm];
  if (material != 0) draw += (material > 0) == (wtm == 1) ? 1 : -1;
  return draw;
}

bool TryTablebase(SearchBlock* block, int ply, int wtm, int beta, int threat, int* result) {
  const PlyState& state = block->ply_state[ply];
  if (ply > shared->current_iteration) return false;
  if (block->position.TotalPieces > tb_probe_active) return false;
  if (state.white_castle_status + state.black_castle_status != 0) return false;
  const Move previous = block->ply_move[ply - 1];
  // From ply 3 on, only a capture or promotion brings a new set of pieces, so other moves skip the
  // probe.
  if (ply >= 3 && MoveCaptured(previous) == 0 && MovePromote(previous) == 0) return false;
  block->tb_probe_count++;
  int value = 0;
  if (!ScoreFromTablebase(block, ply, wtm, &value)) return false;
  block->tb_hit_count++;
  value = TablebaseToSearchScore(block, value, wtm, ply);
  if (value < beta) EndLineHere(block, ply, kLineEndTablebase);
  block->best_line[ply].pathl = 0;
  StoreHashEntry(block, ply, kTablebaseDraft, wtm, kBoundExact, value, threat);
  *result = value;
  return true;
}

enum NullResult { kNullNoCutoff, kNullCutoff, kNullStopped };

// Lets the opponent move twice: if the position still holds beta, it is
// good enough without a search of its own. A mate right after the pass
// reveals a threat that the moves of this node must be extended against.
NullResult TryNullMove(SearchBlock* block, int beta, int wtm, int depth, int ply, int* threat,
                       int* result) {
  const Position& p = block->position;
  const int units = wtm ? p.white_pieces : p.black_pieces;
  // Passing is illegal in check, and with few pieces the side to move may be in zugzwang, where a
  // pass beats every real move. So no pass is tried without pieces, nor with 9 units or fewer at a
  // depth of 7 plies (420) or more.
  if (block->in_check_at[ply] || units == 0 || (units <= 9 && depth >= 420)) return kNullNoCutoff;
  block->ply_move[ply] = 0;
  const int reduction = depth > 360 && units > 9 ? null_reduction_max : null_reduction_min;
  if (reduction == 0) return kNullNoCutoff;
  PlyState& next = block->ply_state[ply + 1];
  next = block->ply_state[ply];
  if (next.reversible_plies < 255) next.reversible_plies++;
  const uint64_t saved_key = block->position.hash_key;
  if (next.ep_square != 0) {
    block->position.hash_key ^= ep_keys[next.ep_square];
    next.ep_square = 0;
  }
  int value;
  if (depth - reduction >= 60) {
    // The window is one point wide, as it only matters whether the score reaches beta. The first 0
    // turns do_null off, so the reply cannot be another pass.
    value = -AlphaBetaSearch(block, -beta, 1 - beta, !wtm, depth - reduction, ply + 1, 0, 0);
  } else {
    value = -QuiescenceSearch(block, -beta, 1 - beta, !wtm, ply + 1);
  }
  block->position.hash_key = saved_key;
  if (SearchStopped(block)) return kNullStopped;
  if (value >= beta) {
    StoreHashEntry(block, ply, depth, wtm, kBoundLower, value, *threat);
    *result = value;
    return kNullCutoff;
  }
  // EndOfMoves scores a mate by the ply where it stands, so this value singles out one distance:
  // the pass, the enemy's reply, and mate at ply + 2.
  if (value == ply - 32766) *threat = 1;
  return kNullNoCutoff;
}

// The bounds swap and change sign at even plies: a root window of 10 to 50 is matched there as -50
// to -10. AlphaBetaSearch uses this to keep internal deepening to nodes searched with the full
// window.
bool OnRootWindow(int alpha, int beta, int ply) {
  if (ply & 1) return alpha == shared->window_alpha && beta == shared->window_beta;
  return alpha == -shared->window_beta && beta == -shared->window_alpha;
}

// Searches this node shallower to find a first move worth trying.
bool InternalDeepening(SearchBlock* block, int alpha, int beta, int wtm, int depth, int ply) {
  block->ply_move[ply] = 0;
  const int d = depth - 120;
  int value = d >= 60 ? AlphaBetaSearch(block, alpha, beta, wtm, d, ply, 1, 0)
                      : QuiescenceSearch(block, alpha, beta, wtm, ply);
  if (SearchStopped(block)) return false;
  if (value <= alpha) {
    // At or below alpha no move has proved itself, so the search is repeated with the lower bound
    // opened.
    value = d >= 60 ? AlphaBetaSearch(block, -32768, beta, wtm, d, ply, 1, 0)
                    : QuiescenceSearch(block, -32768, beta, wtm, ply);
    if (SearchStopped(block)) return false;
  }
  if (value >= beta) {
    block->table_move[ply] = block->ply_move[ply];
  } else if (block->best_line[ply - 1].pathl >= ply) {
    block->table_move[ply] = block->best_line[ply - 1].line_moves[ply];
  } else {
    block->table_move[ply] = 0;
  }
  // The shallow search used this node's move list and phase; both are reset so the real search
  // starts its selection anew.
  block->list_end[ply + 1] = block->list_end[ply];
  block->next_status[ply].phase = 1;
  return true;
}

bool IsQuiet(Move move) {
  return MoveCaptured(move) == 0 && MovePromote(move) == 0;
}

// What a split answers when it raised alpha without a cutoff.
constexpr int kSplitRaisedAlpha = 1 << 20;

// A cutoff: the quiet move that caused it is remembered, the bound stored.
int FailHigh(SearchBlock* block, int value, int wtm, int depth, int ply, int threat,
             int first_move) {
  const Move move = block->ply_move[ply];
  if (IsQuiet(move)) UpdateKillersHistory(block, ply, depth, wtm, move);
  StoreHashEntry(block, ply, depth, wtm, kBoundLower, value, threat);
  block->cutoff_count++;
  if (first_move) block->first_move_cutoffs++;
  return value;
}

int SplitRemainingMoves(SearchBlock* block, int* alpha, int beta, int wtm, int depth, int ply,
                        int threat, int recapture_done, bool* done) {
  *done = false;
  block->split_depth = depth;
  block->split_alpha = block->split_value = *alpha;
  block->split_beta = beta;
  block->split_threat = threat;
  block->split_side = wtm;
  block->split_no_recapture = recapture_done;
  block->split_ply = ply;
  if (!TrySplitAtNode(block)) return 0;
  *done = true;
  if (SearchStopped(block)) return 0;
  if (block->worker_id == 0 && PollInput()) search_hooks.process_waiting_input(ply);
  const int value = block->split_best;
  if (value <= *alpha) {
    *done = false;
    return 0;
  }
  if (value >= beta) {
    // The bound is stored with the move in ply_move.
    block->ply_move[ply] = block->split_best_move;
    UpdateKillersHistory(block, ply, depth, wtm, block->split_best_move);
    StoreHashEntry(block, ply, depth, wtm, kBoundLower, value, threat);
    block->cutoff_count++;
    return value;
  }
  *alpha = value;
  return kSplitRaisedAlpha;
}

// Scores the node once its moves are used up. No legal move means mate or a stalemate draw; an
// alpha still at start_alpha is only an upper bound, and a raised one is exact.
int EndOfMoves(SearchBlock* block, int alpha, int beta, int wtm, int depth, int ply, int threat,
               int searched, int start_alpha) {
  if (searched == 0) {
    const Position& p = block->position;
    const bool in_check = IsAttackedBySide(block, wtm ? p.white_king : p.black_king, !wtm);
    // Adding the ply makes a nearer mate worse for the mated side: mate at ply 3 scores two points
    // below mate at ply 5.
    const int value = in_check ? ply - kMateScore : shared->draw_value[wtm];
    if (alpha <= value && value < beta) EndLineHere(block, ply, kLineEndSearch);
    return value;
  }
  if (alpha == start_alpha) {
    StoreHashEntry(block, ply, depth, wtm, kBoundUpper, alpha, threat);
    return alpha;
  }
  BackUpLine(block, ply);
  const Move best = block->best_line[ply].line_moves[ply];
  if (IsQuiet(best)) UpdateKillersHistory(block, ply, depth, wtm, best);
  StoreHashEntry(block, ply, depth, wtm, kBoundExact, alpha, threat);
  return alpha;
}

int SearchMoves(SearchBlock* block, int alpha, int beta, int wtm, int depth, int ply, int threat,
                int recapture_done, int start_alpha) {
  const Position& p = block->position;
  const bool in_check = block->in_check_at[ply];
  int searched = 0;
  for (;;) {
    const int stage =
        in_check ? SelectNextEvasion(block, ply, wtm) : SelectNextMove(block, ply, wtm);
    block->stage_at[ply] = static_cast<uint8_t>(stage);
    if (stage == 0) break;
    const Move move = block->ply_move[ply];
    PlayMoveAtPly(block, ply, move, wtm);
    PrefetchHashBucket(TableKey(p.hash_key, !wtm));
    // Outside check, a selected move may leave the king attacked and is tested after being played.
    // Evasions skip the test, so SelectNextEvasion must deliver legal moves only.
    if (!in_check && IsAttackedBySide(block, wtm ? p.white_king : p.black_king, !wtm)) {
      block->node_count++;
      TakeBackMoveAtPly(block, ply, move, wtm);
    } else {
      int recapture = 0;
      const int ext =
          ExtendMove(block, ply, wtm, threat, recapture_done, searched == 0, &recapture);
      const int child_depth = depth + ext - 60;
      int value;
      if (searched == 0) {
        value = SearchChild(block, alpha, beta, wtm, child_depth, ply, recapture);
      } else {
        // Later moves need only show that they do not beat alpha. With alpha 20 and beta 60 the
        // window is 20 to 21; a score of 35 is then searched again with 20 to 60, while 70 is
        // already a cutoff.
        value = SearchChild(block, alpha, alpha + 1, wtm, child_depth, ply, recapture);
        if (value > alpha && value < beta && !SearchStopped(block)) {
          value = SearchChild(block, alpha, beta, wtm, child_depth, ply, recapture);
        }
      }
      if (SearchStopped(block)) {
        TakeBackMoveAtPly(block, ply, move, wtm);
        return 0;
      }
      if (value >= beta) {
        TakeBackMoveAtPly(block, ply, move, wtm);
        return FailHigh(block, value, wtm, depth, ply, threat, searched == 0);
      }
      if (value > alpha) alpha = value;
      searched++;
      TakeBackMoveAtPly(block, ply, move, wtm);
    }
    // The first legal move is searched before any split, because its score gives the helpers a
    // bound to cut against.
    if (searched > 0 && depth >= shared->split_min_depth && LoadRelaxed(shared->idle_count) > 0) {
      bool done = false;
      const int split =
          SplitRemainingMoves(block, &alpha, beta, wtm, depth, ply, threat, recapture_done, &done);
      if (done) {
        if (SearchStopped(block)) return 0;
        // The marker, 1 << 20, lies outside the score range, so other values are cutoff scores to
        // return. A raised alpha goes on to EndOfMoves to be stored as exact.
        if (split != kSplitRaisedAlpha) return split;
        break;
      }
    }
  }
  return EndOfMoves(block, alpha, beta, wtm, depth, ply, threat, searched, start_alpha);
}

}  // namespace

int SearchChild(SearchBlock* block, int alpha, int beta, int wtm, int depth, int ply,
                int recapture) {
  // A side in check gets the full search even with no depth left, so that its evasions are tried.
  if (depth >= 60 || block->in_check_at[ply + 1]) {
    return -AlphaBetaSearch(block, -beta, -alpha, !wtm, depth, ply + 1, 1, recapture);
  }
  return -QuiescenceSearch(block, -beta, -alpha, !wtm, ply + 1);
}

bool SearchStopped(SearchBlock* block) {
  return LoadRelaxed(shared->halt_search) || LoadRelaxed(block->cut_off);
}

int AlphaBetaSearch(SearchBlock* block, int alpha, int beta, int wtm, int depth, int ply,
                    int do_null, int recapture_done) {
  block->node_count++;
  if (CheckTimeAndInput(block, ply)) return 0;
  if (ply >= 64) return beta;
  if (block->ply_state[ply].reversible_plies > 99) return ScoreDraw(block, beta, wtm, ply);
  block->key_history[block->key_history_top + ply - 1] = block->position.hash_key;
  if (IsRepetition(block, ply)) return ScoreDraw(block, beta, wtm, ply);

  int threat = 0;
  const int probe = ProbeHashTable(block, ply, depth, wtm, &alpha, beta, &threat);
  if (probe == kProbeLowerCut) return beta;
  if (probe == kProbeUpperCut) return alpha;
  if (probe == kProbeExact || probe == kProbeTablebase) {
    // An exact score has come back through alpha. At or above beta it refutes the node, so no line
    // is recorded.
    if (alpha < beta) {
      EndLineHere(block, ply, probe == kProbeExact ? kLineEndHashHit : kLineEndTablebase);
    }
    return alpha;
  }
  // This turns off internal deepening as well, which also asks for do_null below.
  if (probe == kProbeSkipNull) do_null = 0;
  int result = 0;
  if (TryTablebase(block, ply, wtm, beta, threat, &result)) return result;

  block->in_check_at[ply + 1] = 0;
  block->list_end[ply + 1] = block->list_end[ply];
  // Taken after the probe, which can change alpha; EndOfMoves compares against it to tell whether
  // a move raised alpha.
  const int start_alpha = alpha;
  if (do_null) {
    const NullResult null = TryNullMove(block, beta, wtm, depth, ply, &threat, &result);
    if (null == kNullStopped) return 0;
    if (null == kNullCutoff) return result;
  }
  block->next_status[ply].phase = 1;
  if (block->table_move[ply] == 0 && do_null && depth >= 180 && OnRootWindow(alpha, beta, ply)) {
    if (!InternalDeepening(block, alpha, beta, wtm, depth, ply)) return 0;
  }
  return SearchMoves(block, alpha, beta, wtm, depth, ply, threat, recapture_done, start_alpha);
}
