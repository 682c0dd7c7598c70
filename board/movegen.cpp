// Captures (with queen promotions) and quiet moves, in emission order.
#include "board/movegen.h"

#include "board/attacks.h"
#include "board/masks.h"
#include "board/move_emit.h"

using namespace move_emit;

namespace {

// Knights, bishops, rooks, queens, then the king, each onto `targets`.
template <int kSide, bool kCaptures>
Move* ListPieceMoves(const Position& p, Move* list, const Move* limit, Bitboard targets) {
  const int8_t* board = p.board;
  // Each pass takes one square out of the set; the bit is known to be set, so the XOR clears it,
  // and the loop ends when the set is zero. kSide picks the walking direction, so changing it
  // changes the emission order.
  for (Bitboard set = Knights<kSide>(p); set;) {
    int from = NextSquare<kSide>(set);
    set ^= SquareSet(from);
    list = EmitTargets<kSide, kCaptures>(list, limit, board, PackMove(from, 0, kKnight),
                                         knight_reach[from] & targets);
  }
  for (Bitboard set = Bishops<kSide>(p); set;) {
    int from = NextSquare<kSide>(set);
    set ^= SquareSet(from);
    list = EmitTargets<kSide, kCaptures>(list, limit, board, PackMove(from, 0, kBishop),
                                         BishopAttacks(p, from) & targets);
  }
  for (Bitboard set = Rooks<kSide>(p); set;) {
    int from = NextSquare<kSide>(set);
    set ^= SquareSet(from);
    list = EmitTargets<kSide, kCaptures>(list, limit, board, PackMove(from, 0, kRook),
                                         RookAttacks(p, from) & targets);
  }
  for (Bitboard set = Queens<kSide>(p); set;) {
    int from = NextSquare<kSide>(set);
    set ^= SquareSet(from);
    list = EmitTargets<kSide, kCaptures>(list, limit, board, PackMove(from, 0, kQueen),
                                         QueenAttacks(p, from) & targets);
  }
  int king = KingSquare<kSide>(p);
  return EmitTargets<kSide, kCaptures>(list, limit, board, PackMove(king, 0, kKing),
                                       king_reach[king] & targets);
}

// Perft's CountLeaves scans this list alone for a capture of the king before it asks for quiet
// moves, so king captures must not be filtered out here.
template <int kSide>
Move* Captures(const SearchBlock* block, int ply, Move* list, const Move* limit) {
  const Position& p = block->position;
  const Bitboard enemy = EnemyMen<kSide>(p);
  const Bitboard empty = ~(p.white_occupancy | p.black_occupancy);
  list = ListPieceMoves<kSide, true>(p, list, limit, enemy);

  const Bitboard pawns = Pawns<kSide>(p);
  const Bitboard last = kLastRank<kSide>;
  // A straight push needs an empty square even here. QuietMoves lists the under-promotions of the
  // same pushes.
  list = EmitPromotions<kSide, kPushOffset<kSide>>(
      list, limit, p.board, PushTargets<kSide>(pawns) & empty & last, kQueenOnly);

  // An ep_square of 0 means there is none. It is read from ply_state[ply], not from the position,
  // so a caller that generates at another ply must copy the state there first, as ListCandidates
  // does for the scratch ply.
  const int ep = block->ply_state[ply].ep_square;
  const Bitboard ep_target = ep ? SquareSet(ep) & kEpRank<kSide> : 0;
  // Only pawns get the en passant square; the pieces above were given enemy men alone.
  const Bitboard capturable = enemy | ep_target;
  // A target set does not say which pawn reaches a square, so each direction has its own set and
  // offset. White pawns on c4 and e4 that both attack d5 put it once in each set, which gives two
  // moves.
  Bitboard toward_a = TowardATargets<kSide>(pawns) & capturable;
  list = EmitPromotions<kSide, kTowardAOffset<kSide>>(list, limit, p.board, toward_a & last,
                                                      kQueenOnly);
  // Masking out the last rank keeps a pawn from arriving there unpromoted.
  list =
      EmitPawnTargets<kSide, kTowardAOffset<kSide>, true>(list, limit, p.board, toward_a & ~last);
  Bitboard toward_h = TowardHTargets<kSide>(pawns) & capturable;
  list = EmitPromotions<kSide, kTowardHOffset<kSide>>(list, limit, p.board, toward_h & last,
                                                      kQueenOnly);
  return EmitPawnTargets<kSide, kTowardHOffset<kSide>, true>(list, limit, p.board,
                                                             toward_h & ~last);
}

// King side first, then queen side.
template <int kSide>
Move* ListCastling(const SearchBlock* block, int ply, Move* list, const Move* limit) {
  const int e = kSide ? E1 : E8;
  // Castling is packed as a king move of two squares, e1 to g1 for White; FormatMoveText
  // recognises it by that distance. The limit is tested again before each write.
  if (list < limit && CastlingIsOpen<kSide>(block, ply, true)) *list++ = PackMove(e, e + 2, kKing);
  if (list < limit && CastlingIsOpen<kSide>(block, ply, false)) *list++ = PackMove(e, e - 2, kKing);
  return list;
}

// Despite the name, some of these moves capture: under-promotions that take a man are listed here,
// so MoveCaptured can be nonzero.
template <int kSide>
Move* QuietMoves(const SearchBlock* block, int ply, Move* list, const Move* limit) {
  const Position& p = block->position;
  const Bitboard empty = ~(p.white_occupancy | p.black_occupancy);
  list = ListCastling<kSide>(block, ply, list, limit);
  list = ListPieceMoves<kSide, false>(p, list, limit, empty);

  const Bitboard pawns = Pawns<kSide>(p);
  const Bitboard last = kLastRank<kSide>;
  const Bitboard single = PushTargets<kSide>(pawns) & empty;
  // Both squares must be empty, hence the mask after each step. With e2 and d3 as White's pawns,
  // d3 is dropped by the start rank, and a man on e3 removes e2's push before it can reach e4.
  const Bitboard twice =
      PushTargets<kSide>(PushTargets<kSide>(pawns & kPawnStartRank<kSide>) & empty) & empty;
  // The offset is doubled because the origin lies two ranks behind the target.
  list = EmitPawnTargets<kSide, 2 * kPushOffset<kSide>, false>(list, limit, p.board, twice);
  list = EmitPromotions<kSide, kPushOffset<kSide>>(list, limit, p.board, single & last,
                                                   kUnderPromotions);
  list = EmitPawnTargets<kSide, kPushOffset<kSide>, false>(list, limit, p.board, single & ~last);

  // En passant plays no part here, since its target never lies on the last rank.
  const Bitboard enemy_last = EnemyMen<kSide>(p) & last;
  list = EmitPromotions<kSide, kTowardAOffset<kSide>>(
      list, limit, p.board, TowardATargets<kSide>(pawns) & enemy_last, kUnderPromotions);
  return EmitPromotions<kSide, kTowardHOffset<kSide>>(
      list, limit, p.board, TowardHTargets<kSide>(pawns) & enemy_last, kUnderPromotions);
}

}  // namespace

// The side becomes a template argument here, once per call. The returned end can be passed as list
// to ListQuietMoves with the same limit, which joins both lists in one buffer as CountLeaves does.
Move* ListCaptures(const SearchBlock* block, int ply, int wtm, Move* list, Move* limit) {
  return wtm ? Captures<kWhite>(block, ply, list, limit)
             : Captures<kBlack>(block, ply, list, limit);
}

Move* ListQuietMoves(const SearchBlock* block, int ply, int wtm, Move* list, Move* limit) {
  return wtm ? QuietMoves<kWhite>(block, ply, list, limit)
             : QuietMoves<kBlack>(block, ply, list, limit);
}
