// Static exchange evaluation: the swap list of all captures on one square,
// with sliders behind the capturing men joining as the line opens.
#include "board/attacks.h"
#include "board/masks.h"

const int exchange_values[15] = {900, 500, 300,   0, 40000, 300, 100, 0,
                                 100, 300, 40000, 0, 300,   500, 900};

namespace {

Bitboard RayFrom(int square, int direction) {
  switch (direction) {
    case 1:
      return ray_plus1[square];
    case 7:
      return ray_plus7[square];
    case 8:
      return ray_plus8[square];
    case 9:
      return ray_plus9[square];
    case -1:
      return ray_minus1[square];
    case -7:
      return ray_minus7[square];
    case -8:
      return ray_minus8[square];
    default:
      return ray_minus9[square];
  }
}

// The slider standing first beyond `square` on the line from `to`, which the
// man on `square` hides until it has captured. The occupancy is the original
// one, so the lookup from `square` ends at that man.
Bitboard SliderBehind(const Position& p, int to, int square) {
  const int direction = direction_to[to][square];
  if (direction == 0) return 0;
  const Bitboard ray = RayFrom(square, direction);
  switch (direction < 0 ? -direction : direction) {
    case 1:
      return RankAttacks(p, square) & ray & p.rooks_queens;
    case 8:
      return FileAttacks(p, square) & ray & p.rooks_queens;
    case 7:
      return DiagLeft45Attacks(p, square) & ray & p.bishops_queens;
    default:
      return DiagRight45Attacks(p, square) & ray & p.bishops_queens;
  }
}

Bitboard AttackersOf(const Position& p, int to) {
  return (pawn_reach_black[to] & p.w_pawn) | (pawn_reach_white[to] & p.b_pawn) |
         (knight_reach[to] & (p.w_knight | p.b_knight)) |
         (king_reach[to] & (SquareSet(p.white_king) | SquareSet(p.black_king))) |
         (BishopAttacks(p, to) & p.bishops_queens) | (RookAttacks(p, to) & p.rooks_queens);
}

// The square of side's cheapest man among the attackers, or 64.
int CheapestAttacker(const Position& p, Bitboard attackers, int side) {
  const Bitboard by_value[5] = {
      side ? p.w_pawn : p.b_pawn, side ? p.w_knight : p.b_knight, side ? p.w_bishop : p.b_bishop,
      side ? p.w_rook : p.b_rook, side ? p.w_queen : p.b_queen,
  };
  for (Bitboard men : by_value) {
    if (men & attackers) return LowestSquare(men & attackers);
  }
  const int king = side ? p.white_king : p.black_king;
  return (attackers & SquareSet(king)) ? king : 64;
}

}  // namespace

int ComputeExchangeGain(const SearchBlock* block, int from, int to, int wtm) {
  const Position& p = block->position;
  int gain[34];
  gain[0] = exchange_values[p.board[to] + 7];
  int on_square = exchange_values[p.board[from] + 7];
  Bitboard attackers = (AttackersOf(p, to) & ~SquareSet(from)) | SliderBehind(p, to, from);
  int side = wtm;
  int n = 1;
  while (attackers && n < 34) {
    side ^= 1;
    const int picked = CheapestAttacker(p, attackers, side);
    if (picked == 64) break;
    gain[n] = on_square - gain[n - 1];
    on_square = exchange_values[p.board[picked] + 7];
    attackers = (attackers & ~SquareSet(picked)) | SliderBehind(p, to, picked);
    ++n;
  }
  for (int i = n - 1; i > 0; --i) {
    if (-gain[i] < gain[i - 1]) gain[i - 1] = -gain[i];
  }
  return gain[0];
}
