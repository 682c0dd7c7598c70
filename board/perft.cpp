// Perft: every pseudo-legal move is made; a leaf counts when the mover's king
// is safe, and an inner node whose side to move could take the king is the
// child of an illegal move and counts nothing.
#include "board/perft.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"

uint64_t perft_total = 0;

namespace {

// Moves are made at plies below this one only; later plies are scratch.
constexpr int kDeepestPerftPly = 64;

uint64_t CountLeaves(SearchBlock* block, int ply, int depth, int wtm) {
  if (ply >= kDeepestPerftPly) return 0;
  Move* const start = block->list_end[ply];
  const std::ptrdiff_t room = (block->move_store + kMoveStoreSize) - start;
  Move* const limit = start + std::min<std::ptrdiff_t>(room, kMaxMovesPerPosition);

  Move* end = ListCaptures(block, ply, wtm, start, limit);
  for (const Move* m = start; m < end; ++m) {
    if (MoveCaptured(*m) == kKing) return 0;
  }
  end = ListQuietMoves(block, ply, wtm, end, limit);
  block->list_end[ply + 1] = end;

  const Position& p = block->position;
  uint64_t leaves = 0;
  for (const Move* m = start; m < end; ++m) {
    PlayMoveAtPly(block, ply, *m, wtm);
    if (depth == 1) {
      leaves += !IsAttackedBySide(block, wtm ? p.white_king : p.black_king, wtm ^ 1);
    } else {
      leaves += CountLeaves(block, ply + 1, depth - 1, wtm ^ 1);
    }
    TakeBackMoveAtPly(block, ply, *m, wtm);
  }
  return leaves;
}

}  // namespace

uint64_t CountLegalLeaves(SearchBlock* block, int ply, int depth, int wtm) {
  if (depth < 0) return 0;
  if (depth == 0) return 1;
  if (block->list_end[ply] == nullptr) block->list_end[ply] = block->move_store;
  return CountLeaves(block, ply, depth, wtm);
}

void CountPerftLeaves(SearchBlock* block, int ply, int depth, int wtm) {
  perft_total += CountLegalLeaves(block, ply, depth, wtm);
}
