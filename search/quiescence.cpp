/*
 * Resolves captures at the leaves and passes principal variations up the plies. QuiescenceSearch
 * takes the static score as a lower bound, lists the captures, lets KeepCaptures and SortKept thin
 * and order them, and calls itself on those left. The moves of a ply lie between list_end[ply] and
 * list_end[ply + 1], so a child's list starts where its parent's ends.
 */
#include "search/quiescence.h"
#include <utility>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "common/atomic_word.h"
#include "common/shared_state.h"
#include "eval/eval.h"
#include "search/move_select.h"

namespace {

// Keeps the captures worth searching at the front of the ply's list, each
// with its ordering key; answers the number kept, or -1 when a king can be
// taken (the opponent's last move was illegal).
int KeepCaptures(SearchBlock* block, int ply, int wtm, int delta) {
  const Position& p = block->position;
  const int units = wtm ? p.black_pieces : p.white_pieces;
  Move* list = block->list_end[ply];
  const int count = static_cast<int>(block->list_end[ply + 1] - list);
  int kept = 0;
  for (int i = 0; i < count; i++) {
    const Move move = list[i];
    const int captured = kOrderValue[MoveCaptured(move)];
    // A capture that cannot lift the score to alpha even with the margin is dropped: with alpha
    // 100, margin 50 and material -300, delta is 350 and a gain of 300 is too small.
    if (captured + kOrderValue[MovePromote(move)] < delta) {
      // Near a bare king every capture may decide the ending.
      if (units > 12 || units * pawn_value - captured > bishop_value) continue;
    }
    if (MoveCaptured(move) == kKing) return -1;
    const int mover = kOrderValue[MovePiece(move)];
    int key;
    // Taking a more valuable piece gains even if the capturer is lost, so no exchange needs
    // computing. An even trade gets the same shortcut only when material and margin already reach
    // alpha.
    if (mover < captured || (mover == captured && delta <= 0)) {
      key = captured;
    } else {
      key = ComputeExchangeGain(block, MoveFrom(move), MoveTo(move), wtm);
      if (key < 0) continue;
    }
    // Compacts the list in place; kept never passes i, so no unread move is overwritten. The keys
    // start at index 0 whatever the ply, so they hold only until a child search reuses them.
    list[kept] = move;
    block->order_key[kept] = key;
    kept++;
  }
  return kept;
}

// Highest key first by neighbour swaps; equal keys keep their order.
void SortKept(Move* list, int* keys, int count) {
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 0; i + 1 < count; i++) {
      // The strict comparison also ends the loop: equal keys would otherwise swap forever.
      if (keys[i] < keys[i + 1]) {
        std::swap(keys[i], keys[i + 1]);
        std::swap(list[i], list[i + 1]);
        swapped = true;
      }
    }
  }
}

}  // namespace

void BackUpLine(SearchBlock* block, int ply) {
  PrincipalVariation& from = block->best_line[ply];
  PrincipalVariation& to = block->best_line[ply - 1];
  // With ply 5 and pathl 7, moves 5 to 7 are copied and the move made at ply 4 goes in front. A
  // line that ends at ply - 1 copies nothing.
  for (int i = ply; i <= from.pathl; i++) to.line_moves[i] = from.line_moves[i];
  to.pathl = from.pathl;
  to.end_kind = from.end_kind;
  to.depth_found = from.depth_found;
  to.line_moves[ply - 1] = block->ply_move[ply - 1];
}

void EndLineHere(SearchBlock* block, int ply, int end_kind) {
  PrincipalVariation& line = block->best_line[ply - 1];
  line.line_moves[ply - 1] = block->ply_move[ply - 1];
  line.pathl = static_cast<uint8_t>(ply - 1);
  line.end_kind = static_cast<uint8_t>(end_kind);
  line.depth_found = static_cast<uint8_t>(shared->current_iteration);
}

int QuiescenceSearch(SearchBlock* block, int alpha, int beta, int wtm, int ply) {
  // The parent negates this beta into its own alpha, so the last move brings no improvement.
  if (ply >= 64) return beta;
  block->node_count++;
  block->nodes_to_check--;
  block->list_end[ply + 1] = block->list_end[ply];
  const int start_alpha = alpha;
  int value = ComputeStaticScore(block, ply, wtm, alpha, beta);
  if (value >= beta) return value;
  if (value > alpha) {
    alpha = value;
    PrincipalVariation& line = block->best_line[ply];
    // Standing pat ends the line before this ply, so a path length of ply - 1 means no further
    // moves.
    line.pathl = static_cast<uint8_t>(ply - 1);
    line.end_kind = kLineEndSearch;
    line.depth_found = static_cast<uint8_t>(shared->current_iteration);
  }
  Move* list = block->list_end[ply];
  Move* limit = block->move_store + kMoveStoreSize;
  if (limit - list > kMaxMovesPerPosition) limit = list + kMaxMovesPerPosition;
  block->list_end[ply + 1] = ListCaptures(block, ply, wtm, list, limit);
  const int material =
      wtm ? block->position.material_evaluation : -block->position.material_evaluation;
  const int delta = alpha - LoadRelaxed(shared->positional_margin) - material;
  const int kept = KeepCaptures(block, ply, wtm, delta);
  // An illegal last move is refuted the same way: the parent sees its own alpha and passes over
  // it.
  if (kept < 0) return beta;
  if (kept > 1) SortKept(list, block->order_key, kept);
  // Cutting the list to the kept moves gives children the room behind them without overwriting
  // moves still to be tried.
  block->list_end[ply + 1] = list + kept;
  for (int i = 0; i < kept; i++) {
    const Move move = list[i];
    block->ply_move[ply] = move;
    PlayMoveAtPly(block, ply, move, wtm);
    value = -QuiescenceSearch(block, -beta, -alpha, !wtm, ply + 1);
    TakeBackMoveAtPly(block, ply, move, wtm);
    if (value > alpha) {
      if (value >= beta) return value;
      alpha = value;
    }
    // Tested after the take-back, so the position is restored before a stopped search unwinds.
    if (LoadRelaxed(block->cut_off)) return 0;
  }
  // Without a raised alpha best_line[ply] may still hold a line from elsewhere in the tree, so it
  // is not passed up.
  if (alpha != start_alpha) BackUpLine(block, ply);
  return alpha;
}
