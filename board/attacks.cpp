// Attack and pin tests.
#include "board/attacks.h"

#include "board/masks.h"

int IsAttackedBySide(const SearchBlock* block, int square, int side) {
  const Position& p = block->position;
  // The pawn test looks backwards from the square: a white pawn attacks e4 just when it stands
  // where a black pawn on e4 could capture, on d3 or f3. Queens are found by the two slider tests.
  if (side) {
    if (p.w_pawn & pawn_reach_black[square]) return 1;
    if (p.w_knight & knight_reach[square]) return 1;
    if (BishopAttacks(p, square) & p.bishops_queens & p.white_occupancy) return 1;
    if (RookAttacks(p, square) & p.rooks_queens & p.white_occupancy) return 1;
    return (king_reach[square] & SquareSet(p.white_king)) != 0;
  }
  if (p.b_pawn & pawn_reach_white[square]) return 1;
  if (p.b_knight & knight_reach[square]) return 1;
  if (BishopAttacks(p, square) & p.bishops_queens & p.black_occupancy) return 1;
  if (RookAttacks(p, square) & p.rooks_queens & p.black_occupancy) return 1;
  return (king_reach[square] & SquareSet(p.black_king)) != 0;
}

// Looks both ways from `square` along the line it shares with the king. The reach ends at the
// first man on each side, so if the king is one of them, an enemy slider in the same reach must be
// the other, with `square` between them. With a white king on e1, a knight on e3 and a black rook
// on e8, the direction is -8 and the file reach holds both. The answer is about the square, so it
// is also 1 for a man that could move along the line.
int IsPinnedToKing(const SearchBlock* block, int wtm, int square) {
  const Position& p = block->position;
  const int king = wtm ? p.white_king : p.black_king;
  const int direction = direction_to[square][king];
  if (direction == 0) return 0;
  Bitboard line;
  Bitboard sliders;
  switch (direction < 0 ? -direction : direction) {
    case 1:
      line = RankAttacks(p, square);
      sliders = p.rooks_queens;
      break;
    case 8:
      line = FileAttacks(p, square);
      sliders = p.rooks_queens;
      break;
    case 7:
      line = DiagLeft45Attacks(p, square);
      sliders = p.bishops_queens;
      break;
    default:
      line = DiagRight45Attacks(p, square);
      sliders = p.bishops_queens;
      break;
  }
  if (!(line & SquareSet(king))) return 0;
  const Bitboard enemy = wtm ? p.black_occupancy : p.white_occupancy;
  return (line & sliders & enemy) != 0;
}
