// Moves out of check: king steps, then captures of the checker and
// interpositions by men that are not pinned.
#include "board/attacks.h"
#include "board/masks.h"
#include "board/move_emit.h"
#include "board/movegen.h"

using namespace move_emit;

namespace {

// Looks outward from the king's square with each kind of move and keeps the enemy men of that kind
// it meets. Pawn attacks mirror each other: a black pawn checks a king from the squares a white
// pawn on the king's square would attack, hence the table of the king's own colour.
template <int kSide>
Bitboard FindCheckers(const Position& p, int king) {
  const Bitboard enemy = EnemyMen<kSide>(p);
  const int enemy_king = KingSquare<kSide ^ 1>(p);
  Bitboard checkers =
      (RookAttacks(p, king) & p.rooks_queens & enemy) |
      (BishopAttacks(p, king) & p.bishops_queens & enemy) |
      (knight_reach[king] & Knights<kSide ^ 1>(p)) |
      ((kSide ? pawn_reach_white[king] : pawn_reach_black[king]) & Pawns<kSide ^ 1>(p));
  if (king_reach[king] & SquareSet(enemy_king)) checkers |= SquareSet(enemy_king);
  return checkers;
}

// King steps that are not attacked and do not retreat along a checking line,
// whose far side the king itself hides from the attack test.
template <int kSide>
Move* ListKingEvasions(const SearchBlock* block, int king, Bitboard checkers, Move* list,
                       const Move* limit) {
  const Position& p = block->position;
  int excluded[2] = {0, 0};
  for (int i = 0; i < 2 && checkers; ++i) {
    int checker = LowestSquare(checkers);
    checkers ^= SquareSet(checker);
    // A rook on e8 checking a king on e4 gives direction -8, so the step to e3, also -8, is
    // dropped below. Pawns are left out because they do not attack along a line: after a check
    // from d5 on e4, f3 lies on the same diagonal and stays possible.
    if (p.board[checker] != (kSide ? -kPawn : kPawn)) excluded[i] = direction_to[checker][king];
  }
  Bitboard targets = FitToRoom<kSide>(king_reach[king] & ~OwnMen<kSide>(p), list, limit);
  while (targets) {
    int to = NextSquare<kSide>(targets);
    targets ^= SquareSet(to);
    int direction = direction_to[king][to];
    if (direction == excluded[0] || direction == excluded[1]) continue;
    if (IsAttackedBySide(block, to, kSide ^ 1)) continue;
    *list++ = PackMove(king, to, kKing, static_cast<int>(CapturedCode<kSide>(p.board[to])));
  }
  return list;
}

template <int kSide>
Move* ListBlockersOf(const SearchBlock* block, Bitboard pieces, int piece, Bitboard targets,
                     Move* list, const Move* limit) {
  const Position& p = block->position;
  while (pieces) {
    int from = NextSquare<kSide>(pieces);
    pieces ^= SquareSet(from);
    // A pinned man can only move along its pin line, which holds neither the single checker nor a
    // blocking square, so it is skipped without generating its moves.
    if (IsPinnedToKing(block, kSide, from)) continue;
    Bitboard reach = piece == kKnight   ? knight_reach[from]
                     : piece == kBishop ? BishopAttacks(p, from)
                     : piece == kRook   ? RookAttacks(p, from)
                                        : QueenAttacks(p, from);
    list =
        EmitTargets<kSide, true>(list, limit, p.board, PackMove(from, 0, piece), reach & targets);
  }
  return list;
}

// Pawn moves of one step set into the target set, skipping pinned pawns. A
// move onto the last rank gives all four promotions.
template <int kSide, int kOffset, bool kCaptures>
Move* ListPawnEvasions(const SearchBlock* block, Bitboard targets, Move* list, const Move* limit) {
  const Position& p = block->position;
  while (targets) {
    int to = NextSquare<kSide>(targets);
    targets ^= SquareSet(to);
    int from = to - kOffset;
    if (IsPinnedToKing(block, kSide, from)) continue;
    Move captured = kCaptures ? CapturedCode<kSide>(p.board[to]) : 0;
    // An empty target in a capture set is the en-passant square; coding the victim as a pawn is
    // what MovePawn expects there.
    if (kCaptures && captured == 0) captured = kPawn;
    Move base = PackMove(from, to, kPawn, static_cast<int>(captured));
    if (SquareSet(to) & kLastRank<kSide>) {
      if (limit - list < 4) return list;
      for (int piece : kAllPromotions) *list++ = base | static_cast<Move>(piece) << 18;
    } else {
      if (list >= limit) return list;
      *list++ = base;
    }
  }
  return list;
}

template <int kSide>
Move* CheckEvasions(const SearchBlock* block, int ply, Move* list, const Move* limit) {
  const Position& p = block->position;
  const int king = KingSquare<kSide>(p);
  const Bitboard checkers = FindCheckers<kSide>(p, king);
  list = ListKingEvasions<kSide>(block, king, checkers, list, limit);
  // Two checkers cannot both be taken or blocked by one man, so only king steps remain.
  if (CountSetBits(checkers) != 1) return list;

  const int checker = LowestSquare(checkers);
  // The enemy king's square is a target too, so a piece move that takes it is listed although it
  // does not answer the check.
  Bitboard targets = checkers | SquareSet(KingSquare<kSide ^ 1>(p));
  // A knight has direction 0 and cannot be blocked. A rook on e8 against a king on e4 adds e5, e6
  // and e7.
  if (direction_to[checker][king] != 0) targets |= between_squares[checker][king];
  list = ListBlockersOf<kSide>(block, Knights<kSide>(p), kKnight, targets, list, limit);
  list = ListBlockersOf<kSide>(block, Bishops<kSide>(p), kBishop, targets, list, limit);
  list = ListBlockersOf<kSide>(block, Rooks<kSide>(p), kRook, targets, list, limit);
  list = ListBlockersOf<kSide>(block, Queens<kSide>(p), kQueen, targets, list, limit);

  // Pushes land only on empty squares of the target set.
  const Bitboard pawns = Pawns<kSide>(p);
  const Bitboard empty = ~(p.white_occupancy | p.black_occupancy);
  const Bitboard push_targets = targets & empty;
  // The square passed over must be empty but need not be a target: with the king on a4 checked
  // from h4, e2-e4 blocks although e3 does not.
  const Bitboard twice =
      PushTargets<kSide>(PushTargets<kSide>(pawns & kPawnStartRank<kSide>) & empty) & push_targets;
  list = ListPawnEvasions<kSide, 2 * kPushOffset<kSide>, false>(block, twice, list, limit);
  list = ListPawnEvasions<kSide, kPushOffset<kSide>, false>(
      block, PushTargets<kSide>(pawns) & push_targets, list, limit);

  // En passant answers a check by the pawn that just advanced two squares.
  Bitboard capture_targets = targets & EnemyMen<kSide>(p);
  const int ep = block->ply_state[ply].ep_square;
  if (ep && (SquareSet(ep) & kEpRank<kSide>)) {
    const int passed_pawn = ep - kPushOffset<kSide>;
    // The capture lands behind the pawn it removes, so the checker's own square in targets does
    // not cover it. With ep on d6 (43) the passed pawn is on d5 (35) for White.
    if ((SquareSet(ep) & targets) || checker == passed_pawn) capture_targets |= SquareSet(ep);
  }
  list = ListPawnEvasions<kSide, kTowardAOffset<kSide>, true>(
      block, TowardATargets<kSide>(pawns) & capture_targets, list, limit);
  return ListPawnEvasions<kSide, kTowardHOffset<kSide>, true>(
      block, TowardHTargets<kSide>(pawns) & capture_targets, list, limit);
}

}  // namespace

// Returns one past the last move stored, or list itself when none was; limit is one past the last
// usable slot.
Move* ListCheckEvasions(const SearchBlock* block, int ply, int wtm, Move* list, Move* limit) {
  return wtm ? CheckEvasions<kWhite>(block, ply, list, limit)
             : CheckEvasions<kBlack>(block, ply, list, limit);
}
