#include "board/move_legality.h"

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/masks.h"
#include "board/move_emit.h"
#include "board/movegen.h"

using namespace move_emit;

namespace {

// Castling for side `wtm` from e1 (e8) to `to`, as the quiet generator allows
// it.
int IsCastlingPlayable(const SearchBlock* block, int ply, int wtm, int from, int to) {
  const int e = wtm ? E1 : E8;
  if (from != e || (to != e + 2 && to != e - 2)) return 0;
  const bool king_side = to == e + 2;
  return wtm ? CastlingIsOpen<kWhite>(block, ply, king_side)
             : CastlingIsOpen<kBlack>(block, ply, king_side);
}

// Pawn moves: the step geometry for the side, the promotion rules and the
// en-passant square. `target` is the code on `to` seen from the mover
// (negative for an enemy man).
int IsPawnMovePlayable(const SearchBlock* block, int ply, int wtm, Move move, int target) {
  const Position& p = block->position;
  const int from = MoveFrom(move), to = MoveTo(move);
  const int captured = MoveCaptured(move), promote = MovePromote(move);
  const int forward = wtm ? 8 : -8;
  const bool last_rank = RankOf(to) == (wtm ? 7 : 0);
  if (last_rank != (promote != 0)) return 0;
  if (promote == kPawn || promote == kKing || promote == 4) return 0;
  if (to == from + forward) return target == 0 && captured == 0;
  if (to == from + 2 * forward) {
    return RankOf(from) == (wtm ? 1 : 6) && p.board[from + forward] == 0 && target == 0 &&
           captured == 0;
  }
  const Bitboard reach = wtm ? pawn_reach_white[from] : pawn_reach_black[from];
  if (!(reach & SquareSet(to))) return 0;
  if (target == 0) {
    const int sign = wtm ? 1 : -1;
    return captured == kPawn && to == block->ply_state[ply].ep_square &&
           RankOf(to) == (wtm ? 5 : 2) && p.board[to - forward] == -sign * kPawn;
  }
  return captured == -target && captured != kKing;
}

}  // namespace

int IsStoredMovePlayable(const SearchBlock* block, int ply, int wtm, Move move) {
  const Position& p = block->position;
  if (move >> 21) return 0;
  const int from = MoveFrom(move), to = MoveTo(move), piece = MovePiece(move);
  const int captured = MoveCaptured(move);
  const int sign = wtm ? 1 : -1;
  if (piece == kEmpty || piece == 4 || p.board[from] != sign * piece) return 0;
  const int target = p.board[to] * sign;
  if (target > 0) return 0;
  if (piece == kPawn) return IsPawnMovePlayable(block, ply, wtm, move, target);
  if (MovePromote(move)) return 0;
  Bitboard reach;
  switch (piece) {
    case kKnight:
      reach = knight_reach[from];
      break;
    case kKing:
      if (to == from + 2 || to == from - 2) {
        return captured == 0 && IsCastlingPlayable(block, ply, wtm, from, to);
      }
      reach = king_reach[from];
      break;
    case kBishop:
      reach = BishopAttacks(p, from);
      break;
    case kRook:
      reach = RookAttacks(p, from);
      break;
    default:
      reach = QueenAttacks(p, from);
      break;
  }
  if (!(reach & SquareSet(to))) return 0;
  return captured == -target && captured != kKing;
}

int IsMoveFullyLegal(SearchBlock* block, int ply, int wtm, Move move) {
  if (move == 0) return 0;
  block->ply_state[kScratchPly] = block->ply_state[ply];
  Move list[kMaxMovesPerPosition];
  Move* const limit = list + kMaxMovesPerPosition;
  Move* end = ListCaptures(block, kScratchPly, wtm, list, limit);
  end = ListQuietMoves(block, kScratchPly, wtm, end, limit);
  for (const Move* m = list; m < end; ++m) {
    if (*m != move) continue;
    PlayMoveAtPly(block, kScratchPly, move, wtm);
    const Position& p = block->position;
    const int legal = !IsAttackedBySide(block, wtm ? p.white_king : p.black_king, wtm ^ 1);
    TakeBackMoveAtPly(block, kScratchPly, move, wtm);
    return legal;
  }
  return 0;
}
