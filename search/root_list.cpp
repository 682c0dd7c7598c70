#include "search/root_list.h"

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "common/shared_state.h"

// For now the legal moves in generation order, unscored.
void BuildRootMoveList(int wtm) {
  SearchBlock* block = shared->block_table[0];
  Move moves[kMaxMovesPerPosition];
  Move* const limit = moves + kMaxMovesPerPosition;
  Move* end = ListCaptures(block, 1, wtm, moves, limit);
  end = ListQuietMoves(block, 1, wtm, end, limit);
  shared->root_list_count = 0;
  for (Move* m = moves; m < end; m++) {
    PlayMoveAtPly(block, 1, *m, wtm);
    const int king = wtm ? block->position.white_king : block->position.black_king;
    const bool legal = !IsAttackedBySide(block, king, wtm ^ 1);
    TakeBackMoveAtPly(block, 1, *m, wtm);
    if (legal) shared->root_list[shared->root_list_count++] = RootMove{0, *m, 0};
  }
}
