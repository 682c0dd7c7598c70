#include "board/make_move.h"

#include <cstring>

#include "board/hash_keys.h"
#include "board/masks.h"
#include "board/piece_values.h"
#include "output/output.h"

namespace {

// The set of a piece type other than the king, which has none.
Bitboard* PieceSet(Position& p, int side, int type) {
  // Any type not named here, the king included, ends up at the queens' set, so callers must turn
  // kings away first.
  switch (type) {
    case kPawn:
      return side ? &p.w_pawn : &p.b_pawn;
    case kKnight:
      return side ? &p.w_knight : &p.b_knight;
    case kBishop:
      return side ? &p.w_bishop : &p.b_bishop;
    case kRook:
      return side ? &p.w_rook : &p.b_rook;
    default:
      return side ? &p.w_queen : &p.b_queen;
  }
}

Bitboard& Occupancy(Position& p, int side) {
  return side ? p.white_occupancy : p.black_occupancy;
}

int8_t& CastleStatus(PlyState& state, int side) {
  return side ? state.white_castle_status : state.black_castle_status;
}

uint64_t PieceKey(int type, int side, int square) {
  return piece_keys[PieceKeyTableOf(type, side)][square];
}

int8_t Code(int type, int side) {
  return static_cast<int8_t>(side ? type : -type);
}

}  // namespace

// Adds one man with sign 1 or removes one with -1. Black's value is subtracted, so
// material_evaluation is seen from White's side: removing a black rook raises it by rook_value and
// lowers black_pieces by 5 and black_majors by 1. Kings and unknown types change nothing.
void ChangeManCounts(Position* position, int side, int type, int sign) {
  Position& p = *position;
  int value = 0, pieces = 0, minors = 0, majors = 0, pawns = 0;
  if (type == kPawn) {
    value = pawn_value;
    pawns = 1;
  } else if (type == kKnight || type == kBishop) {
    value = type == kKnight ? knight_value : bishop_value;
    pieces = 3;
    minors = 1;
  } else if (type == kRook) {
    value = rook_value;
    pieces = 5;
    majors = 1;
  } else if (type == kQueen) {
    value = queen_value;
    pieces = 9;
    majors = 2;
  } else {
    return;
  }
  if (side) {
    p.material_evaluation += sign * value;
    p.white_pieces += sign * pieces;
    p.white_minors += sign * minors;
    p.white_majors += sign * majors;
    p.white_pawns += sign * pawns;
  } else {
    p.material_evaluation -= sign * value;
    p.black_pieces += sign * pieces;
    p.black_minors += sign * minors;
    p.black_majors += sign * majors;
    p.black_pawns += sign * pawns;
  }
}

namespace {

void ToggleRotated(Position& p, int square) {
  p.occupancy_rotated_left90 ^= square_bit_left90[square];
  p.occupancy_rotated_left45 ^= square_bit_left45[square];
  p.occupancy_rotated_right45 ^= square_bit_right45[square];
}

// A rook gone from its own corner, moved or captured, takes that right.
void DropCornerRight(Position& p, PlyState& next, int side, int square) {
  int8_t& status = CastleStatus(next, side);
  // A status of 0 or below has no rights to drop, and a negative one is a castling mark whose bits
  // must not be altered.
  if (status <= 0) return;
  const int home = side ? A1 : A8;
  if (square == home && (status & 2)) {
    status &= 1;
    p.hash_key ^= castle_keys[side][kQueenSideKey];
  } else if (square == home + 7 && (status & 1)) {
    status &= 2;
    p.hash_key ^= castle_keys[side][kKingSideKey];
  }
}

// Knight, bishop, rook or queen; the rotated boards and board[from] are done.
void MoveOfficer(Position& p, PlyState& next, int side, int type, int from, int to) {
  const Bitboard both = square_bit[from] | square_bit[to];
  *PieceSet(p, side, type) ^= both;
  Occupancy(p, side) ^= both;
  // Set, not toggled: `to` may still hold a captured slider of the other side.
  if ((type & 5) == 5) p.bishops_queens = (p.bishops_queens & square_hole[from]) | square_bit[to];
  // Bishop, rook and queen are codes 5, 6 and 7, so bits 1 and 4 together mean a diagonal mover
  // and bits 2 and 4 together a straight one; the queen has all three. Knight (2) and king (3)
  // pass neither test.
  if ((type & 6) == 6) p.rooks_queens = (p.rooks_queens & square_hole[from]) | square_bit[to];
  p.hash_key ^= PieceKey(type, side, from) ^ PieceKey(type, side, to);
  p.board[to] = Code(type, side);
  if (type == kRook) DropCornerRight(p, next, side, from);
}

void TakeBackOfficer(Position& p, int side, int type, int from, int to) {
  const Bitboard both = square_bit[from] | square_bit[to];
  *PieceSet(p, side, type) ^= both;
  Occupancy(p, side) ^= both;
  // Toggling is enough here: the captured man is put back only afterwards, so the bit on `to`
  // still belongs to this man alone.
  if ((type & 5) == 5) p.bishops_queens ^= both;
  if ((type & 6) == 6) p.rooks_queens ^= both;
  p.board[from] = Code(type, side);
}

// The rook's squares of a castling king move.
void CastlingRookSquares(int from, int to, int* rook_from, int* rook_to) {
  *rook_from = to > from ? from + 3 : from - 4;
  *rook_to = to > from ? from + 1 : from - 1;
}

bool IsTwoFileKingMove(int from, int to) {
  return to - from == 2 || from - to == 2;
}

void MoveKing(SearchBlock* block, int ply, int side, int from, int to) {
  Position& p = block->position;
  PlyState& next = block->ply_state[ply + 1];
  Occupancy(p, side) ^= square_bit[from] | square_bit[to];
  p.hash_key ^= PieceKey(kKing, side, from) ^ PieceKey(kKing, side, to);
  p.board[to] = Code(kKing, side);
  if (side) {
    p.white_king = static_cast<int8_t>(to);
  } else {
    p.black_king = static_cast<int8_t>(to);
  }
  int8_t& status = CastleStatus(next, side);
  const bool castling = IsTwoFileKingMove(from, to);
  // This comes before the rook moves: MoveOfficer calls DropCornerRight for it, which must find
  // the rights already gone or it would XOR a castle key a second time.
  if (status > 0) {
    if (status & 2) p.hash_key ^= castle_keys[side][kQueenSideKey];
    if (status & 1) p.hash_key ^= castle_keys[side][kKingSideKey];
    // The evaluation reads -ply as "castled in this search".
    status = static_cast<int8_t>(castling ? -ply : 0);
  }
  if (castling) {
    int rook_from, rook_to;
    // For a king going 4 to 6 the rook goes 7 to 5; for 4 to 2 it goes 0 to 3.
    CastlingRookSquares(from, to, &rook_from, &rook_to);
    ToggleRotated(p, rook_from);
    ToggleRotated(p, rook_to);
    p.board[rook_from] = 0;
    MoveOfficer(p, next, side, kRook, rook_from, rook_to);
  }
}

// Answers the captured piece that remains for the capture step: 0 after an
// en-passant capture, which removes its pawn here.
int MovePawn(Position& p, PlyState& next, int side, int from, int to, int captured, int promote) {
  const int enemy = side ^ 1;
  const Bitboard both = square_bit[from] | square_bit[to];
  Bitboard& pawns = side ? p.w_pawn : p.b_pawn;
  Bitboard& enemy_pawns = side ? p.b_pawn : p.w_pawn;
  pawns ^= both;
  Occupancy(p, side) ^= both;
  const uint64_t step_key = PieceKey(kPawn, side, from) ^ PieceKey(kPawn, side, to);
  p.hash_key ^= step_key;
  p.pawn_hash_key ^= step_key;
  // An en-passant capture is known by its empty target, so the test must precede the write to
  // board[to]. White taking on 43 removes the pawn on 35, and returning 0 keeps the caller from
  // removing a man on `to` as well.
  if (captured == kPawn && p.board[to] == 0) {
    const int victim = side ? to - 8 : to + 8;
    ToggleRotated(p, victim);
    enemy_pawns ^= square_bit[victim];
    Occupancy(p, enemy) ^= square_bit[victim];
    const uint64_t victim_key = PieceKey(kPawn, enemy, victim);
    p.hash_key ^= victim_key;
    p.pawn_hash_key ^= victim_key;
    p.board[victim] = 0;
    ChangeManCounts(&p, enemy, kPawn, -1);
    p.TotalPieces--;
    captured = 0;
  }
  p.board[to] = Code(kPawn, side);
  if (promote == 0) {
    // Only a square an enemy pawn can take on is recorded, so a set square
    // always means a capture is there.
    if ((to - from == 16 || from - to == 16) && (ep_neighbours[to] & enemy_pawns)) {
      // The midpoint is the square passed over: 12 to 28 gives 20. PlayMoveAtPly has already
      // cleared the old square and its key.
      const int passed = (from + to) / 2;
      next.ep_square = static_cast<uint8_t>(passed);
      p.hash_key ^= ep_keys[passed];
    }
  } else {
    // The pawn was first moved to `to` like any other, so it is taken off there again. In both
    // keys its `to` term cancels, leaving only the removal from `from`.
    pawns ^= square_bit[to];
    const uint64_t pawn_key = PieceKey(kPawn, side, to);
    p.hash_key ^= pawn_key;
    p.pawn_hash_key ^= pawn_key;
    ChangeManCounts(&p, side, kPawn, -1);
    *PieceSet(p, side, promote) |= square_bit[to];
    if ((promote & 5) == 5) p.bishops_queens |= square_bit[to];
    if ((promote & 6) == 6) p.rooks_queens |= square_bit[to];
    p.hash_key ^= PieceKey(promote, side, to);
    p.board[to] = Code(promote, side);
    ChangeManCounts(&p, side, promote, 1);
  }
  next.reversible_plies = 0;
  return captured;
}

void RemoveCaptured(Position& p, PlyState& next, int enemy, int type, int to) {
  Occupancy(p, enemy) ^= square_bit[to];
  p.hash_key ^= PieceKey(type, enemy, to);
  // A king has no set and no material; its square is left as it was.
  if (type == kKing) return;
  *PieceSet(p, enemy, type) ^= square_bit[to];
  if (type == kPawn) p.pawn_hash_key ^= PieceKey(kPawn, enemy, to);
  ChangeManCounts(&p, enemy, type, -1);
  // The mover already stands on `to`, so its kind decides whether the shared slider bit stays. A
  // queen taking a rook keeps the bit in rooks_queens; a knight or bishop taking it clears the
  // bit.
  const int now = p.board[to] < 0 ? -p.board[to] : p.board[to];
  if ((type & 5) == 5 && (now & 5) != 5) p.bishops_queens &= square_hole[to];
  if ((type & 6) == 6 && (now & 6) != 6) p.rooks_queens &= square_hole[to];
  if (type == kRook) DropCornerRight(p, next, enemy, to);
}

void RestoreCaptured(Position& p, int enemy, int type, int to) {
  Occupancy(p, enemy) |= square_bit[to];
  p.board[to] = Code(type, enemy);
  if (type == kKing) return;
  *PieceSet(p, enemy, type) |= square_bit[to];
  if ((type & 5) == 5) p.bishops_queens |= square_bit[to];
  if ((type & 6) == 6) p.rooks_queens |= square_bit[to];
  ChangeManCounts(&p, enemy, type, 1);
}

// A captured king means the previous move left its king in check.
void ReportCapturedKing(const SearchBlock* block, int ply, Move move) {
  PrintMasked(kDisplayGeneral, "captured a king\n");
  PrintMasked(kDisplayGeneral, "piece=%d,from=%d,to=%d,captured=%d\n", MovePiece(move),
              MoveFrom(move), MoveTo(move), MoveCaptured(move));
  PrintMasked(kDisplayGeneral, "ply=%d\n", ply);
  if (log_stream != nullptr) {
    const Position copy = block->position;
    PrintBoardDiagram(log_stream, &copy);
  }
}

}  // namespace

void PlayMoveAtPly(SearchBlock* block, int ply, Move move, int wtm) {
  Position& p = block->position;
  PlyState& next = block->ply_state[ply + 1];
  // The child state starts as a copy, and later changes go to the copy, so the parent's rights and
  // en-passant square survive for the take-back.
  next = block->ply_state[ply];
  block->key_before[ply] = p.hash_key;
  block->pawn_key_before[ply] = p.pawn_hash_key;
  if (next.ep_square != 0) {
    p.hash_key ^= ep_keys[next.ep_square];
    next.ep_square = 0;
  }
  // Saturates instead of wrapping, so a very long reversible stretch never
  // looks like a fresh capture; every rule only asks "above 99".
  if (next.reversible_plies < 255) next.reversible_plies++;

  const int from = MoveFrom(move);
  const int to = MoveTo(move);
  const int piece = MovePiece(move);
  int captured = MoveCaptured(move);
  const int promote = MovePromote(move);
  ToggleRotated(p, from);
  // On a capture this empties `to` in the rotated boards, since the victim stood there; the second
  // toggle after the mover's step fills it again.
  ToggleRotated(p, to);
  p.board[from] = 0;
  if (piece == kPawn) {
    captured = MovePawn(p, next, wtm, from, to, captured, promote);
  } else if (piece == kKing) {
    MoveKing(block, ply, wtm, from, to);
  } else {
    MoveOfficer(p, next, wtm, piece, from, to);
  }
  // En-passant captures end here as well: MovePawn has done their removal and counts and answered
  // 0.
  if (captured == 0) return;
  next.reversible_plies = 0;
  p.TotalPieces--;
  ToggleRotated(p, to);
  RemoveCaptured(p, next, wtm ^ 1, captured, to);
  if (captured == kKing) ReportCapturedKing(block, ply, move);
}

void TakeBackMoveAtPly(SearchBlock* block, int ply, Move move, int wtm) {
  Position& p = block->position;
  p.hash_key = block->key_before[ply];
  p.pawn_hash_key = block->pawn_key_before[ply];

  const int from = MoveFrom(move);
  const int to = MoveTo(move);
  const int piece = MovePiece(move);
  int captured = MoveCaptured(move);
  const int promote = MovePromote(move);
  const int enemy = wtm ^ 1;
  ToggleRotated(p, from);
  ToggleRotated(p, to);
  p.board[to] = 0;
  if (piece == kPawn) {
    const Bitboard both = square_bit[from] | square_bit[to];
    Bitboard& pawns = wtm ? p.w_pawn : p.b_pawn;
    pawns ^= both;
    Occupancy(p, wtm) ^= both;
    p.board[from] = Code(kPawn, wtm);
    // board[to] is already cleared, so en passant is recognised by the parent's en-passant square
    // instead. That square is empty before the move, so an ordinary capture cannot land on it.
    if (captured == kPawn && block->ply_state[ply].ep_square == to) {
      const int victim = wtm ? to - 8 : to + 8;
      ToggleRotated(p, victim);
      RestoreCaptured(p, enemy, kPawn, victim);
      p.TotalPieces++;
      captured = 0;
    }
    if (promote != 0) {
      // The toggle of both squares above put a pawn on `to`, where the promoted piece stood
      // instead; this second toggle takes it off again.
      pawns ^= square_bit[to];
      *PieceSet(p, wtm, promote) ^= square_bit[to];
      if ((promote & 5) == 5) p.bishops_queens &= square_hole[to];
      if ((promote & 6) == 6) p.rooks_queens &= square_hole[to];
      ChangeManCounts(&p, wtm, kPawn, 1);
      ChangeManCounts(&p, wtm, promote, -1);
    }
  } else if (piece == kKing) {
    Occupancy(p, wtm) ^= square_bit[from] | square_bit[to];
    p.board[from] = Code(kKing, wtm);
    if (wtm) {
      p.white_king = static_cast<int8_t>(from);
    } else {
      p.black_king = static_cast<int8_t>(from);
    }
    // The castling status needs no repair, as it was changed only in ply_state[ply + 1].
    if (IsTwoFileKingMove(from, to)) {
      int rook_from, rook_to;
      CastlingRookSquares(from, to, &rook_from, &rook_to);
      ToggleRotated(p, rook_from);
      ToggleRotated(p, rook_to);
      p.board[rook_to] = 0;
      TakeBackOfficer(p, wtm, kRook, rook_from, rook_to);
    }
  } else {
    TakeBackOfficer(p, wtm, piece, from, to);
  }
  if (captured == 0) return;
  p.TotalPieces++;
  ToggleRotated(p, to);
  RestoreCaptured(p, enemy, captured, to);
  if (captured == kKing) ReportCapturedKing(block, ply, move);
}

void PlayGameMove(SearchBlock* block, Move move, int wtm) {
  PlayMoveAtPly(block, 0, move, wtm);
  PlyState& after = block->ply_state[1];
  // After a capture or pawn move no earlier position can recur, so the history restarts and the
  // new key lands at index 0.
  if (after.reversible_plies == 0) block->key_history_top = -1;
  if (after.white_castle_status < 0) after.white_castle_status = 0;
  if (after.black_castle_status < 0) after.black_castle_status = 0;

  // The game part may hold at most kMaxGameKeys keys so that the search
  // path still fits behind it. When full, the oldest keys go: by then more
  // reversible plies have passed than the fifty-move rule allows, so the
  // position is drawn by that rule whatever a repetition of them would say.
  int kept = block->key_history_top + 1;
  if (kept < 0) kept = 0;
  if (kept >= kMaxGameKeys) {
    // One slot is freed for the new key: with kept equal to kMaxGameKeys, one key is dropped and
    // the new one goes to index kMaxGameKeys - 1. The ranges overlap, so memmove is required.
    const int dropped = kept - (kMaxGameKeys - 1);
    std::memmove(block->key_history, block->key_history + dropped,
                 sizeof(block->key_history[0]) * static_cast<size_t>(kept - dropped));
    kept -= dropped;
  }
  block->key_history_top = kept;
  // The old root state is overwritten here, so TakeBackMoveAtPly alone cannot undo a game move.
  block->ply_state[0] = after;
  block->key_history[kept] = block->position.hash_key;
}
