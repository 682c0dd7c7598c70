// Building blocks shared by the move generators: side-templated views of the
// position, the loops that turn destination sets into Move words, and the
// castling test that the playability test must apply exactly as generation
// does.
//
// Each generator is instantiated once per side so the colour tests fold away
// at compile time. White walks a set from the highest-numbered square down,
// Black from the lowest up; with square s at bit 63 - s White takes the
// lowest set bit first. Every emitter checks the room left once per set and
// trims the set to fit, so no list is ever written at or beyond its limit.
#pragma once

#include <cstddef>

#include "board/attacks.h"
#include "board/masks.h"
#include "common/bits.h"
#include "common/move.h"
#include "common/position.h"
#include "common/search_block.h"

namespace move_emit {

constexpr Bitboard FileSet(int file) {
  Bitboard set = 0;
  for (int rank = 0; rank < 8; ++rank) set |= SquareSet(SquareAt(file, rank));
  return set;
}

constexpr Bitboard RankSet(int rank) {
  Bitboard set = 0;
  for (int file = 0; file < 8; ++file) set |= SquareSet(SquareAt(file, rank));
  return set;
}

inline constexpr Bitboard kFileA = FileSet(0);
inline constexpr Bitboard kFileH = FileSet(7);

template <int kSide>
inline Bitboard OwnMen(const Position& p) {
  return kSide ? p.white_occupancy : p.black_occupancy;
}
template <int kSide>
inline Bitboard EnemyMen(const Position& p) {
  return kSide ? p.black_occupancy : p.white_occupancy;
}
template <int kSide>
inline Bitboard Pawns(const Position& p) {
  return kSide ? p.w_pawn : p.b_pawn;
}
template <int kSide>
inline Bitboard Knights(const Position& p) {
  return kSide ? p.w_knight : p.b_knight;
}
template <int kSide>
inline Bitboard Bishops(const Position& p) {
  return kSide ? p.w_bishop : p.b_bishop;
}
template <int kSide>
inline Bitboard Rooks(const Position& p) {
  return kSide ? p.w_rook : p.b_rook;
}
template <int kSide>
inline Bitboard Queens(const Position& p) {
  return kSide ? p.w_queen : p.b_queen;
}
template <int kSide>
inline int KingSquare(const Position& p) {
  return kSide ? p.white_king : p.black_king;
}

// Rank of the side's promotions, and the rank its pawns start from.
template <int kSide>
inline constexpr Bitboard kLastRank = RankSet(kSide ? 7 : 0);
template <int kSide>
inline constexpr Bitboard kPawnStartRank = RankSet(kSide ? 1 : 6);
// Rank of the en-passant square when this side may capture there.
template <int kSide>
inline constexpr Bitboard kEpRank = RankSet(kSide ? 5 : 2);

// Pawn steps as square offsets: one forward, forward toward file a, forward
// toward file h.
template <int kSide>
inline constexpr int kPushOffset = kSide ? 8 : -8;
template <int kSide>
inline constexpr int kTowardAOffset = kSide ? 7 : -9;
template <int kSide>
inline constexpr int kTowardHOffset = kSide ? 9 : -7;

// Moves every square of a set by a square offset (positive is up the board).
template <int kOffset>
inline Bitboard ShiftSquares(Bitboard set) {
  if constexpr (kOffset > 0) {
    return set >> kOffset;
  } else {
    return set << -kOffset;
  }
}

template <int kSide>
inline Bitboard PushTargets(Bitboard pawns) {
  return ShiftSquares<kPushOffset<kSide>>(pawns);
}
template <int kSide>
inline Bitboard TowardATargets(Bitboard pawns) {
  return ShiftSquares<kTowardAOffset<kSide>>(pawns & ~kFileA);
}
template <int kSide>
inline Bitboard TowardHTargets(Bitboard pawns) {
  return ShiftSquares<kTowardHOffset<kSide>>(pawns & ~kFileH);
}

template <int kSide>
inline int NextSquare(Bitboard set) {
  return kSide ? HighestSquare(set) : LowestSquare(set);
}

// Code of the enemy man on a square, made positive; 0 for an empty square.
template <int kSide>
inline Move CapturedCode(int8_t code) {
  return static_cast<Move>(kSide ? -code : code);
}

// The first `room` squares of a set in scan order.
template <int kSide>
Bitboard KeepFirstSquares(Bitboard set, std::ptrdiff_t room) {
  Bitboard kept = 0;
  for (; room > 0 && set; --room) {
    Bitboard bit = SquareSet(NextSquare<kSide>(set));
    kept |= bit;
    set ^= bit;
  }
  return kept;
}

// Trims a destination set so that `per_square` moves for each of its squares
// fit between list and limit. With room for a whole board of destinations
// the count is skipped: it is the common case and popcount may be a call.
template <int kSide>
inline Bitboard FitToRoom(Bitboard set, const Move* list, const Move* limit, int per_square = 1) {
  const std::ptrdiff_t room = limit - list;
  if (room >= 64 * per_square || set == 0) return set;
  if (CountSetBits(set) * per_square > room) set = KeepFirstSquares<kSide>(set, room / per_square);
  return set;
}

// One move per destination; base holds from and piece. With kCaptures the
// captured field is read from the board (a quiet target is empty anyway).
template <int kSide, bool kCaptures>
inline Move* EmitTargets(Move* list, const Move* limit, const int8_t* board, Move base,
                         Bitboard targets) {
  targets = FitToRoom<kSide>(targets, list, limit);
  while (targets) {
    int to = NextSquare<kSide>(targets);
    targets ^= SquareSet(to);
    Move move = base | static_cast<Move>(to) << 6;
    if constexpr (kCaptures) move |= CapturedCode<kSide>(board[to]) << 15;
    *list++ = move;
  }
  return list;
}

// Pawn moves of one step set: from = to - offset. An empty target of a
// capture step is the en-passant square and captures a pawn.
template <int kSide, int kOffset, bool kCaptures>
inline Move* EmitPawnTargets(Move* list, const Move* limit, const int8_t* board, Bitboard targets) {
  targets = FitToRoom<kSide>(targets, list, limit);
  while (targets) {
    int to = NextSquare<kSide>(targets);
    targets ^= SquareSet(to);
    Move move = PackMove(to - kOffset, to, kPawn);
    if constexpr (kCaptures) {
      Move captured = CapturedCode<kSide>(board[to]);
      move |= (captured ? captured : Move{kPawn}) << 15;
    }
    *list++ = move;
  }
  return list;
}

// Promotions of one step set, one move per destination and promotion piece in
// the order given.
template <int kSide, int kOffset, int kCount>
inline Move* EmitPromotions(Move* list, const Move* limit, const int8_t* board, Bitboard targets,
                            const int (&pieces)[kCount]) {
  targets = FitToRoom<kSide>(targets, list, limit, kCount);
  while (targets) {
    int to = NextSquare<kSide>(targets);
    targets ^= SquareSet(to);
    Move base = PackMove(to - kOffset, to, kPawn, static_cast<int>(CapturedCode<kSide>(board[to])));
    for (int piece : pieces) *list++ = base | static_cast<Move>(piece) << 18;
  }
  return list;
}

// Castling of the side on one wing (toward file h when king_side) at ply:
// the right, king and rook at home, an empty path, and no attacked square
// among the king's start, passage and destination.
template <int kSide>
inline bool CastlingIsOpen(const SearchBlock* block, int ply, bool king_side) {
  const PlyState& state = block->ply_state[ply];
  const int status = kSide ? state.white_castle_status : state.black_castle_status;
  if (status <= 0 || !(status & (king_side ? 1 : 2))) return false;
  const Position& p = block->position;
  const int e = kSide ? E1 : E8;
  const int sign = kSide ? 1 : -1;
  const int step = king_side ? 1 : -1;
  const int rook = king_side ? e + 3 : e - 4;
  const Bitboard path = king_side ? SquareSet(e + 1) | SquareSet(e + 2)
                                  : SquareSet(e - 1) | SquareSet(e - 2) | SquareSet(e - 3);
  return p.board[e] == sign * kKing && p.board[rook] == sign * kRook &&
         !((p.white_occupancy | p.black_occupancy) & path) &&
         !IsAttackedBySide(block, e, kSide ^ 1) && !IsAttackedBySide(block, e + step, kSide ^ 1) &&
         !IsAttackedBySide(block, e + 2 * step, kSide ^ 1);
}

inline constexpr int kQueenOnly[1] = {kQueen};
inline constexpr int kUnderPromotions[3] = {kRook, kBishop, kKnight};
inline constexpr int kAllPromotions[4] = {kQueen, kRook, kBishop, kKnight};

}  // namespace move_emit
