#include <bit>
#include <cstdint>

#include "board/masks.h"
#include "common/move.h"

Bitboard pawn_reach_white[64];
Bitboard pawn_reach_black[64];
Bitboard knight_reach[64];
Bitboard king_reach[64];
Bitboard ray_plus1[65], ray_plus7[65], ray_plus8[65], ray_plus9[65];
Bitboard ray_minus1[65], ray_minus7[65], ray_minus8[65], ray_minus9[65];
Bitboard bishop_reach_empty[64];
Bitboard rook_reach_empty[64];
Bitboard queen_reach_empty[64];

Bitboard between_squares[64][64];
int8_t direction_to[64][64];

// The second index is the six inner bits of the line's occupancy. The end squares are left out
// because a slider stops there whether or not a man stands on them.
Bitboard rank_reach[64][64];
Bitboard file_reach[64][64];
Bitboard diag_left45_reach[64][64];
Bitboard diag_right45_reach[64][64];
int32_t file_reach_count[64][64];
int32_t diag_left45_reach_count[64][64];
int32_t diag_right45_reach_count[64][64];

namespace {

struct RayDirection {
  int step;
  int file_step;
  int rank_step;
  Bitboard* ray;
};

// The four diagonal directions first, then the four straight ones.
const RayDirection kRayDirections[8] = {
    {7, -1, 1, ray_plus7}, {9, 1, 1, ray_plus9}, {-7, 1, -1, ray_minus7}, {-9, -1, -1, ray_minus9},
    {1, 1, 0, ray_plus1},  {8, 0, 1, ray_plus8}, {-1, -1, 0, ray_minus1}, {-8, 0, -1, ray_minus8},
};

bool OnBoard(int file, int rank) {
  return file >= 0 && file <= 7 && rank >= 0 && rank <= 7;
}

// The squares reached by single steps of (file, rank) offsets, with no wrap.
Bitboard StepTargets(int s, const int (*offsets)[2], int count) {
  Bitboard set = 0;
  for (int i = 0; i < count; ++i) {
    // Working on file and rank instead of adding to s rejects wraps: from h1 (7, 0) the offset (1,
    // 2) gives file 8 and is dropped.
    int f = FileOf(s) + offsets[i][0], r = RankOf(s) + offsets[i][1];
    if (OnBoard(f, r)) set |= square_bit[SquareAt(f, r)];
  }
  return set;
}

void BuildStepAttacks() {
  static const int kWhitePawn[2][2] = {{-1, 1}, {1, 1}};
  static const int kBlackPawn[2][2] = {{-1, -1}, {1, -1}};
  static const int kKnight[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1},
                                    {-2, 1},  {2, 1},  {-1, 2},  {1, 2}};
  static const int kKing[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                  {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
  for (int s = 0; s < 64; ++s) {
    pawn_reach_white[s] = StepTargets(s, kWhitePawn, 2);
    pawn_reach_black[s] = StepTargets(s, kBlackPawn, 2);
    knight_reach[s] = StepTargets(s, kKnight, 8);
    king_reach[s] = StepTargets(s, kKing, 8);
  }
}

void BuildRays() {
  for (const RayDirection& d : kRayDirections) {
    for (int s = 0; s < 64; ++s) {
      Bitboard set = 0;
      int f = FileOf(s) + d.file_step, r = RankOf(s) + d.rank_step;
      for (; OnBoard(f, r); f += d.file_step, r += d.rank_step) set |= square_bit[SquareAt(f, r)];
      d.ray[s] = set;
    }
    d.ray[64] = 0;
  }
  for (int s = 0; s < 64; ++s) {
    bishop_reach_empty[s] = ray_plus7[s] | ray_plus9[s] | ray_minus7[s] | ray_minus9[s];
    rook_reach_empty[s] = ray_plus1[s] | ray_plus8[s] | ray_minus1[s] | ray_minus8[s];
    queen_reach_empty[s] = bishop_reach_empty[s] | rook_reach_empty[s];
  }
}

void BuildPairTables() {
  for (int s = 0; s < 64; ++s) {
    for (int t = 0; t < 64; ++t) {
      // Pairs on no common line, and a square with itself, keep all ones and direction 0, which
      // tells them from neighbours, whose set between is empty.
      between_squares[s][t] = ~Bitboard{0};
      direction_to[s][t] = 0;
    }
  }
  for (int s = 0; s < 64; ++s) {
    for (const RayDirection& d : kRayDirections) {
      for (Bitboard targets = d.ray[s]; targets; targets &= square_hole[LowestSquare(targets)]) {
        int t = LowestSquare(targets);
        // The square before t has a ray that starts at t, so taking it out of the ray of s leaves
        // what lies strictly between. For s = 0, t = 3 and step 1, squares 1-7 xor 3-7 leave 1 and
        // 2.
        between_squares[s][t] = d.ray[s] ^ d.ray[t - d.step];
        direction_to[s][t] = static_cast<int8_t>(d.step);
      }
    }
  }
}

// Turns a reach byte into squares: bit b of the line is the square
// line_square(b). The bits are taken from bit 7 down.
template <typename LineSquare>
Bitboard LineToSquares(uint8_t line, LineSquare line_square) {
  Bitboard set = 0;
  while (line) {
    int b = std::bit_width(static_cast<unsigned>(line)) - 1;
    set |= square_bit[line_square(b)];
    line = static_cast<uint8_t>(line & ~(1u << b));
  }
  return set;
}

void BuildStraightReach(int s) {
  int f = FileOf(s), r = RankOf(s);
  for (int i = 0; i < 64; ++i) {
    uint8_t line = ComputeLineReach(7 - f, static_cast<uint8_t>(2 * i), 8);
    rank_reach[s][i] = LineToSquares(line, [r](int b) { return SquareAt(7 - b, r); });
    line = ComputeLineReach(r, static_cast<uint8_t>(2 * i), 8);
    file_reach[s][i] =
        LineToSquares(line, [f](int b) { return rotation_left90_inverse[8 * f + 7 - b]; });
    file_reach_count[s][i] = CountSetBits(file_reach[s][i]);
  }
}

// First rotated position of diagonal d (0..14) in either 45-degree layout.
int DiagonalStart(int d) {
  // Diagonals 0 to 2 hold 1 + 2 + 3 squares, so diagonal 3 starts at 6; diagonal 8 is counted back
  // from the end, 64 - 28 = 36.
  return d <= 7 ? d * (d + 1) / 2 : 64 - (15 - d) * (16 - d) / 2;
}

// One 45-degree table row: the diagonal is walked in its rotated layout, so
// the same code serves both directions.
void BuildDiagonalReach(int s, int diagonal, const int* rotation, const int* inverse,
                        Bitboard (*reach)[64], int32_t (*count)[64]) {
  int p = rotation[s];
  int len = diagonal_length[p];
  int start = DiagonalStart(diagonal);
  int k = p - start;
  for (int i = 0; i < 64; ++i) {
    // Index bits beyond a short diagonal belong to its neighbours.
    uint8_t occupancy = static_cast<uint8_t>((2 * i) & ((1 << len) - 1));
    // The shift puts the diagonal's first square at bit 7, as LineToSquares expects. With len 3
    // and k 1 the reach is binary 101, shifted by 5 to bits 7 and 5, which map to start and start
    // + 2.
    uint8_t line = static_cast<uint8_t>(ComputeLineReach(len - 1 - k, occupancy, len) << (8 - len));
    reach[s][i] = LineToSquares(line, [&](int b) { return inverse[start + 7 - b]; });
    // Diagonal counts are stored less 3, so a reach of two squares is kept as -1; file counts have
    // no such offset.
    count[s][i] = CountSetBits(reach[s][i]) - 3;
  }
}

}  // namespace

uint8_t ComputeLineReach(int position, uint8_t occupancy, int length) {
  if (length <= 0) return 0;
  if (length > 8) length = 8;
  unsigned reach = 0;
  for (int b = position + 1; b <= 7; ++b) {
    // The blocker is added before the break, whichever side it belongs to. Position 3 with bits 1
    // and 5 occupied reaches bits 1, 2, 4 and 5.
    reach |= 1u << b;
    if (occupancy & (1u << b)) break;
  }
  for (int b = position - 1; b >= 0; --b) {
    reach |= 1u << b;
    if (occupancy & (1u << b)) break;
  }
  // The upward loop runs to bit 7 even on a short line, so bits past its length are cut off here.
  return static_cast<uint8_t>(reach & ((1u << length) - 1));
}

void BuildAttackTables() {
  BuildStepAttacks();
  BuildRays();
  BuildPairTables();
  for (int s = 0; s < 64; ++s) {
    BuildStraightReach(s);
    int f = FileOf(s), r = RankOf(s);
    BuildDiagonalReach(s, f + r, rotation_left45, rotation_left45_inverse, diag_left45_reach,
                       diag_left45_reach_count);
    BuildDiagonalReach(s, 7 - f + r, rotation_right45, rotation_right45_inverse, diag_right45_reach,
                       diag_right45_reach_count);
  }
}
