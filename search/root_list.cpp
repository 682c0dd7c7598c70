// The root move list: generated, scored and ordered before the iterations.
#include <cstdio>
#include <utility>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "common/score.h"
#include "common/shared_state.h"
#include "output/output.h"
#include "search/game_facts.h"
#include "search/previous_search.h"
#include "search/quiescence.h"
#include "search/root.h"
#include "search/search_settings.h"
#include "tablebase/tablebase.h"

namespace {

// Search scores stay near plus or minus 32768, so these two constants lie far outside them. The
// cut at -3000000 and the test at 1000000 in BuildRootMoveList rely on that gap.
constexpr int kDropScore = -4000000;
constexpr int kPreviousBestBonus = 2000000;

// The piece count is that of the board as it stands, while the castling status is read from the
// root. After a capture has been played, a move can therefore qualify although the root position
// did not.
bool TablesApply(const SearchBlock* block) {
  const PlyState& root = block->ply_state[1];
  return tb_piece_limit != 0 && block->position.TotalPieces <= tb_piece_limit &&
         root.white_castle_status + root.black_castle_status == 0;
}

bool SideIsAhead(const SearchBlock* block, int wtm) {
  // The material score is from White's point of view, so Black is ahead when it is negative. Equal
  // material counts as not ahead.
  const int material = block->position.material_evaluation;
  return wtm ? material > 0 : material < 0;
}

// The tablebase screens of a root move already made: in a drawn ending the
// moves that lose the draw go, in a won one those that win more slowly.
bool DroppedByTables(SearchBlock* block, int wtm, int fastest_win) {
  if (!TablesApply(block)) return false;
  const int draw = shared->draw_value[!wtm];
  int value = 0;
  // Table values here are from the opponent's side, as the move has been made. A move whose probe
  // fails is kept.
  if (tb_root_draw && ScoreFromTablebase(block, 2, !wtm, &value) && value != draw) return true;
  if (fastest_win != 0 && ScoreFromTablebase(block, 2, !wtm, &value)) {
    if (fastest_win > draw && value < fastest_win) return true;
    // fastest_win is negative for a won root, and the opponent's value must be at least as low.
    // With -32701, a reply position valued -32690 is dropped and one valued -32701 stays.
    if (fastest_win < draw && value > fastest_win) return true;
  }
  return false;
}

// Plays the move, scores it and takes it back on every path. Generated moves may leave the own
// king attacked; those get the drop score, which is how illegal moves leave the list.
int ScoreRootMove(SearchBlock* block, Move move, int wtm, int fastest_win) {
  const Position& p = block->position;
  PlayMoveAtPly(block, 1, move, wtm);
  int score;
  if (IsAttackedBySide(block, wtm ? p.white_king : p.black_king, !wtm)) {
    score = kDropScore;
  } else {
    // Must be set before the quiescence search, which copies ply_move[1] when it backs up a line
    // from ply 2.
    block->ply_move[1] = move;
    if (DroppedByTables(block, wtm, fastest_win)) {
      score = kDropScore;
    } else {
      score = -QuiescenceSearch(block, -32768, 32768, !wtm, 2);
      if (move == previous_pv.line_moves[1]) score += kPreviousBestBonus;
      // The small penalty puts an underpromotion behind a queen promotion of equal score.
      if (MovePromote(move) != 0 && MovePromote(move) != kQueen) score -= 50;
    }
  }
  TakeBackMoveAtPly(block, 1, move, wtm);
  return score;
}

void SortByScore(Move* moves, int* scores, int count) {
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 0; i + 1 < count; i++) {
      if (scores[i] < scores[i + 1]) {
        std::swap(scores[i], scores[i + 1]);
        std::swap(moves[i], moves[i + 1]);
        swapped = true;
      }
    }
  }
}

// Whether every root move keeps the table value, so that the search need not
// stop early on a table answer at the root.
int KeepsTableValueEverywhere(SearchBlock* block, const Move* moves, int count, int wtm) {
  // Stops at the first move whose table value differs from the draw score. Moves without a table
  // answer do not count against the list, and an empty list gives 1.
  for (int i = 0; i < count; i++) {
    PlayMoveAtPly(block, 1, moves[i], wtm);
    int value = 0;
    const bool differs = TablesApply(block) && ScoreFromTablebase(block, 2, !wtm, &value) &&
                         value != shared->draw_value[!wtm];
    TakeBackMoveAtPly(block, 1, moves[i], wtm);
    if (differs) return 0;
  }
  return 1;
}

void PrintRootList(SearchBlock* block, const Move* moves, const int* scores, int count, int wtm) {
  PrintMasked(kDisplayPly1, "%d moves at root\n", count);
  PrintMasked(kDisplayPly1, "        move   score\n");
  for (int i = 0; i < count; i++) {
    PrintMasked(kDisplayPly1, "%12s", FormatMoveText(block, moves[i], 1, wtm));
    PrintMasked(kDisplayPly1, "%8d\n", scores[i]);
  }
}

}  // namespace

void BuildRootMoveList(int wtm) {
  SearchBlock* block = shared->block_table[0];
  // Reset before the moves are scored, because DroppedByTables reads it for each of them.
  tb_root_draw = 0;
  int fastest_win = 0;
  if (TablesApply(block)) {
    int value = 0;
    if (ScoreFromTablebase(block, 1, wtm, &value)) {
      if (swindle_enabled && value == shared->draw_value[wtm] && SideIsAhead(block, wtm)) {
        tb_root_draw = 1;
      }
      if (value > kMateThreshold) fastest_win = -value - 1;
    }
  }
  shared->obvious_move = 0;
  // The root moves are kept in local arrays, so the scoring searches can use the move store from
  // its beginning.
  block->list_end[1] = block->list_end[2] = block->move_store;
  Move moves[kMaxMovesPerPosition];
  int scores[kMaxMovesPerPosition];
  Move* const limit = moves + kMaxMovesPerPosition;
  Move* end = ListCaptures(block, 1, wtm, moves, limit);
  end = ListQuietMoves(block, 1, wtm, end, limit);
  const int generated = static_cast<int>(end - moves);
  for (int i = 0; i < generated; i++) scores[i] = ScoreRootMove(block, moves[i], wtm, fastest_win);
  SortByScore(moves, scores, generated);
  // Sorting has put the dropped moves at the tail, so shortening the count removes them.
  int count = generated;
  while (count > 0 && scores[count - 1] <= -3000000) count--;
  // Only the previous best move can score this high. Its bonus comes off so that the margins below
  // compare real scores.
  if (count > 0 && scores[0] > 1000000) scores[0] -= kPreviousBestBonus;
  // Scores of 80 and -150 make the first move obvious, being 230 apart with the best under 100.
  // Scores of 350 and 100 do so only for a recapture. A dropped second move still sits in
  // scores[1], so a lone legal move among several generated passes the margin too.
  if (count > 0 && generated > 1 && scores[0] > scores[1] + 200) {
    const Move first = moves[0];
    const bool recaptures = MoveTo(first) == MoveTo(opponent_last_move) &&
                            MoveCaptured(first) == MovePiece(opponent_last_move) &&
                            opponent_last_move != 0;
    if (recaptures || scores[0] < 100) shared->obvious_move = 1;
  }
  if (shared->display_mask & kDisplayPly1) PrintRootList(block, moves, scores, count, wtm);
  tb_root_search_all = fastest_win == 0 ? 0 : KeepsTableValueEverywhere(block, moves, count, wtm);
  shared->root_list_count = count;
  for (int i = 0; i < count; i++) shared->root_list[i] = RootMove{0, moves[i], 0};
}
