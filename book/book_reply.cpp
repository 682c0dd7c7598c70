/*
 * Finds the legal reply with the highest game count by making each generated move at ply 2,
 * looking its key up in the current position's cluster and taking it back. Without an open book, a
 * cluster or a match the answer is 0.
 */
#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "book/book.h"
#include "book/book_file.h"
#include "book/book_streams.h"

Move FindBookReplyMove(SearchBlock* block, int side) {
  if (main_book_stream == nullptr) return 0;
  const uint64_t parent = block->position.hash_key;
  // This overwrites the shared cluster buffer, so callers must copy records they still need.
  if (ReadBookCluster(main_book_stream, parent, &book_cluster_buffer) == 0) return 0;
  Move moves[kMaxMovesPerPosition];
  Move* const limit = moves + kMaxMovesPerPosition;
  Move* end = ListCaptures(block, 2, side, moves, limit);
  end = ListQuietMoves(block, 2, side, end, limit);
  Move best = 0;
  uint32_t best_count = 0;
  for (Move* m = moves; m < end; m++) {
    PlayMoveAtPly(block, 2, *m, side);
    const int king = side ? block->position.white_king : block->position.black_king;
    // A pseudo-legal move that leaves the king attacked is no reply.
    const bool legal = !IsAttackedBySide(block, king, side ^ 1);
    const uint64_t key = ComputeBookKey(parent, block->position.hash_key, side);
    TakeBackMoveAtPly(block, 2, *m, side);
    const int found = legal ? FindBookRecord(&book_cluster_buffer, key) : -1;
    if (found < 0) continue;
    const uint32_t count = RecordCount(book_cluster_buffer.records[found]);
    // Testing best lets a record with count 0 be chosen; ties keep the earlier move.
    if (best == 0 || count > best_count) {
      best = *m;
      best_count = count;
    }
  }
  return best;
}
