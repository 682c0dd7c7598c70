/*
 * Checks the lookup tables and mask constants of the board code against sets worked out here by
 * plain file and rank arithmetic, or listed square by square. Expected sets are built with Bit,
 * which puts square 0 (a1) at bit 63 and square 63 (h8) at bit 0. The slider tests fill a Position
 * with one occupancy in its plain and rotated views, then compare the lookups with WalkRays, which
 * sees the plain occupancy alone. The filling itself uses the rotated one-square tables, so when a
 * Rotations test or OneSquareSetsInEveryLayout fails too, look there before the slider lookups.
 * The tests share constants and helpers but no changing state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "board/masks.h"
#include "common/move.h"
#include "common/position.h"

namespace {

// Serves both as the full board and as the value between_squares holds for two squares that share
// no line, which keeps that case apart from the empty set of two neighbours.
constexpr Bitboard kAll = ~Bitboard{0};

// The square must be 0 to 63: 64 would make the shift count negative. The tables' own entry 64 is
// therefore compared with 0 directly.
Bitboard Bit(int square) {
  return Bitboard{1} << (63 - square);
}

Bitboard Squares(std::initializer_list<int> squares) {
  Bitboard set = 0;
  for (int s : squares) set |= Bit(s);
  return set;
}

// Walks keep file and rank apart and test both, so a step east from h1 ends the walk; on plain
// square numbers it would run on to a2.
bool OnBoard(int f, int r) {
  return f >= 0 && f < 8 && r >= 0 && r < 8;
}

// A position holding only an occupancy, in all four views; the colours are
// split at random because the lookups must ignore them.
Position OccupancyPosition(Bitboard occupied, Bitboard white_part) {
  // The zeroed start matters because the rotated views below are built up by OR.
  Position p{};
  p.white_occupancy = occupied & white_part;
  p.black_occupancy = occupied & ~white_part;
  for (int s = 0; s < 64; ++s) {
    if (!(occupied & Bit(s))) continue;
    p.occupancy_rotated_left90 |= square_bit_left90[s];
    p.occupancy_rotated_left45 |= square_bit_left45[s];
    p.occupancy_rotated_right45 |= square_bit_right45[s];
  }
  return p;
}

// Each pair is a file step, then a rank step.
const int kStraight[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
const int kDiagonal[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
const int kEightDirections[8][2] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                                    {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

// The slider's reach by walking each ray until it meets an occupied square.
Bitboard WalkRays(int s, Bitboard occupied, const int (&dirs)[4][2]) {
  // The starting square never enters the set, and whether it is occupied makes no difference,
  // because each ray begins one step away from it.
  Bitboard set = 0;
  for (const auto& d : dirs) {
    for (int f = FileOf(s) + d[0], r = RankOf(s) + d[1]; OnBoard(f, r); f += d[0], r += d[1]) {
      // The square is added before the occupancy test, so the blocker belongs to the reach
      // whatever its colour. With e2 and e7 occupied, a rook on e4 reaches e2, e3, e5, e6 and e7
      // on its file.
      set |= Bit(SquareAt(f, r));
      if (occupied & Bit(SquareAt(f, r))) break;
    }
  }
  return set;
}

// Both compositions must give back the square they started from, which holds only if each table is
// a permutation of 0 to 63 and the other is its exact inverse.
TEST(Rotations, InversesUndoTheRotations) {
  const int* tables[3][2] = {{rotation_left90, rotation_left90_inverse},
                             {rotation_left45, rotation_left45_inverse},
                             {rotation_right45, rotation_right45_inverse}};
  for (auto& t : tables) {
    for (int s = 0; s < 64; ++s) {
      ASSERT_EQ(t[1][t[0][s]], s);
      ASSERT_EQ(t[0][t[1][s]], s);
    }
  }
}

// Each layout orders the squares by line, then along the line; sorting by
// that key must give the positions 0..63 in turn.
TEST(Rotations, LayoutsHoldEachLineInAdjacentPositions) {
  struct Layout {
    const char* name;
    const int* rotation;
    int (*line)(int f, int r);
    int (*along)(int f, int r);
  };
  const Layout layouts[] = {
      {"left90", rotation_left90, [](int f, int) { return f; }, [](int, int r) { return 7 - r; }},
      {"left45", rotation_left45, [](int f, int r) { return f + r; }, [](int f, int) { return f; }},
      {"right45", rotation_right45, [](int f, int r) { return 7 - f + r; },
       [](int f, int) { return f; }},
  };
  for (const Layout& layout : layouts) {
    std::vector<int> squares(64);
    for (int s = 0; s < 64; ++s) squares[s] = s;
    auto key = [&](int s) {
      return layout.line(FileOf(s), RankOf(s)) * 8 + layout.along(FileOf(s), RankOf(s));
    };
    std::sort(squares.begin(), squares.end(), [&](int a, int b) { return key(a) < key(b); });
    for (int p = 0; p < 64; ++p) ASSERT_EQ(layout.rotation[squares[p]], p) << layout.name;
  }
  // The first three diagonals written out by hand, so that a mistake in the key formulas above
  // can't agree with the same mistake in the tables.
  const int left45_start[] = {A1, A2, B1, A3, B2, C1};
  const int right45_start[] = {H1, G1, H2, F1, G2, H3};
  for (int p = 0; p < 6; ++p) {
    EXPECT_EQ(rotation_left45[left45_start[p]], p);
    EXPECT_EQ(rotation_right45[right45_start[p]], p);
  }
}

// For every square: its diagonal's length, and a shift that drops the
// diagonal's last square just below bit 0 (inner squares from bit 0 up).
TEST(Rotations, DiagonalLengthsAndShifts) {
  struct Layout {
    const Bitboard* bits;
    const uint8_t* shift;
    int (*diagonal)(int s);
  };
  const Layout layouts[] = {
      {square_bit_left45, diagonal_shift_left45, [](int s) { return FileOf(s) + RankOf(s); }},
      {square_bit_right45, diagonal_shift_right45, [](int s) { return 7 - FileOf(s) + RankOf(s); }},
  };
  for (const Layout& layout : layouts) {
    for (int s = 0; s < 64; ++s) {
      Bitboard rotated_line = 0;
      int len = 0;
      for (int t = 0; t < 64; ++t) {
        if (layout.diagonal(t) != layout.diagonal(s)) continue;
        rotated_line |= layout.bits[t];
        ++len;
      }
      // diagonal_length is indexed by rotated position, not by square. The position is recovered
      // from the one set bit: a1 in left45 is bit 63, which gives position 0.
      ASSERT_EQ(diagonal_length[63 - std::countr_zero(layout.bits[s])], len) << s;
      // Handled apart because the check below would lose the bit: shifting by 63 is fine, but the
      // rule that a shift drops the whole diagonal needs 64 here, a count C++ leaves undefined for
      // a 64-bit value.
      if (layout.shift[s] == 64) {
        // Only the one-square diagonal at position 0 has nothing to shift.
        EXPECT_EQ(rotated_line, Bitboard{1} << 63) << s;
      } else {
        // One shift less than the table's leaves the last square on bit 0, so the whole diagonal
        // must show as len ones. For a2-b1 in left45, positions 1 and 2 are bits 62 and 61; a
        // shift of 62 in the table means 61 here, and the result is binary 11.
        ASSERT_EQ(rotated_line >> (layout.shift[s] - 1), (Bitboard{1} << len) - 1) << s;
      }
    }
  }
  EXPECT_EQ(diagonal_shift_left45[A1], 64);
  EXPECT_EQ(diagonal_shift_left45[H8], 1);
  EXPECT_EQ(diagonal_shift_right45[H1], 64);
  EXPECT_EQ(diagonal_shift_right45[A8], 1);
}

TEST(SlidingAttacks, RotatedLookupsAgreeWithRayWalks) {
  // The fixed seed gives the same boards on each run, so a reported mismatch can be reproduced.
  std::mt19937_64 random(20240611);
  int mismatches = 0;
  for (int n = 0; n < 12000; ++n) {
    // Dense, middling and sparse boards.
    Bitboard occupied = random();
    // Each AND halves the expected number of occupied squares: about 32, 16, 8 or 4 as n % 4 goes
    // from 0 to 3.
    for (int k = 0; k < n % 4; ++k) occupied &= random();
    Position p = OccupancyPosition(occupied, random());
    for (int s = 0; s < 64; ++s) {
      Bitboard rook = WalkRays(s, occupied, kStraight);
      Bitboard bishop = WalkRays(s, occupied, kDiagonal);
      if (RookAttacks(p, s) != rook || BishopAttacks(p, s) != bishop ||
          QueenAttacks(p, s) != (rook | bishop)) {
        // Prints the first five mismatches only, since one wrong table entry can show up on
        // thousands of boards; the total is still checked after the loop.
        if (++mismatches <= 5) ADD_FAILURE() << "square " << s << " occupancy " << occupied;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// The file counts are plain set-bit counts, while both diagonal tables hold the count less 3. A
// diagonal entry can thus be negative: a1 in left45 reaches nothing and must hold -3.
TEST(SlidingAttacks, MobilityCountsMatchTheirEntries) {
  for (int s = 0; s < 64; ++s) {
    for (int i = 0; i < 64; ++i) {
      ASSERT_EQ(file_reach_count[s][i], CountSetBits(file_reach[s][i]));
      ASSERT_EQ(diag_left45_reach_count[s][i], CountSetBits(diag_left45_reach[s][i]) - 3);
      ASSERT_EQ(diag_right45_reach_count[s][i], CountSetBits(diag_right45_reach[s][i]) - 3);
    }
  }
}

// All 64 indexes are tried, not just 0, because shifting the rotated board for a corner such as h8
// brings squares of the neighbouring diagonal down to the low bits. An empty entry at each index
// makes such bits harmless.
TEST(SlidingAttacks, OneSquareDiagonalsAreEmptyForEveryIndex) {
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(diag_left45_reach[A1][i], 0u) << i;
    EXPECT_EQ(diag_left45_reach[H8][i], 0u) << i;
    EXPECT_EQ(diag_right45_reach[H1][i], 0u) << i;
    EXPECT_EQ(diag_right45_reach[A8][i], 0u) << i;
  }
}

// The pawn tables are checked on all ranks, the first and last included: a white pawn entry for e1
// holds d2 and f2, and one for e8 is empty because no rank lies beyond it.
TEST(StepAttacks, AgreeWithSquareDistances) {
  for (int s = 0; s < 64; ++s) {
    Bitboard white = 0, black = 0, knight = 0, king = 0;
    for (int t = 0; t < 64; ++t) {
      int df = FileOf(t) - FileOf(s), dr = RankOf(t) - RankOf(s);
      if (std::abs(df) == 1 && dr == 1) white |= Bit(t);
      if (std::abs(df) == 1 && dr == -1) black |= Bit(t);
      // A product of 2 in size can only come from steps of 1 and 2, which is exactly the knight's
      // move.
      if (std::abs(df * dr) == 2) knight |= Bit(t);
      // The larger distance is 0 for the square itself, so the king's own square stays out.
      if (std::max(std::abs(df), std::abs(dr)) == 1) king |= Bit(t);
    }
    ASSERT_EQ(pawn_reach_white[s], white) << s;
    ASSERT_EQ(pawn_reach_black[s], black) << s;
    ASSERT_EQ(knight_reach[s], knight) << s;
    ASSERT_EQ(king_reach[s], king) << s;
    ASSERT_EQ(rook_reach_empty[s], WalkRays(s, 0, kStraight)) << s;
    ASSERT_EQ(bishop_reach_empty[s], WalkRays(s, 0, kDiagonal)) << s;
    ASSERT_EQ(queen_reach_empty[s], rook_reach_empty[s] | bishop_reach_empty[s]) << s;
  }
}

TEST(PairTables, AgreeWithWalksFromEachSquare) {
  for (int s = 0; s < 64; ++s) {
    for (int t = 0; t < 64; ++t) {
      // These starting values are the expected answer when no ray from s meets t, which includes s
      // equal to t: all squares set and direction 0.
      Bitboard between = kAll;
      int direction = 0;
      for (const auto& step : kEightDirections) {
        Bitboard walked = 0;
        for (int f = FileOf(s) + step[0], r = RankOf(s) + step[1]; OnBoard(f, r);
             f += step[0], r += step[1]) {
          if (SquareAt(f, r) == t) {
            // Taken before t is added, so neither end is in the set, and neighbours such as a1 and
            // b2 give the empty set. The break leaves only this ray; the other directions can't
            // meet t again, so the values stand.
            between = walked;
            // The step in square numbers from s towards t: h1 to a8 goes one rank up and one file
            // left, 8 - 1 = 7.
            direction = 8 * step[1] + step[0];
            break;
          }
          walked |= Bit(SquareAt(f, r));
        }
      }
      ASSERT_EQ(between_squares[s][t], between) << s << " " << t;
      ASSERT_EQ(direction_to[s][t], direction) << s << " " << t;
    }
  }
}

struct SetCase {
  std::string name;
  Bitboard actual;
  Bitboard expected;
};

// Uses EXPECT rather than ASSERT, so one run reports each wrong entry of a list by name.
void ExpectCases(const std::vector<SetCase>& cases) {
  for (const SetCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

// Index 64 is one past the last square and must be readable in these tables. The square_hole
// tables hold 0 there as well, not the complement of the empty square_bit entry, so ANDing with
// that entry clears everything.
TEST(Masks, EntrySixtyFourIsEmpty) {
  const Bitboard* tables[] = {
      square_bit,         square_hole,        square_bit_left90,  square_bit_left45,
      square_bit_right45, square_hole_left90, square_hole_left45, square_hole_right45,
      ray_plus1,          ray_plus7,          ray_plus8,          ray_plus9,
      ray_minus1,         ray_minus7,         ray_minus8,         ray_minus9};
  for (const Bitboard* table : tables) EXPECT_EQ(table[64], 0u);
}

TEST(Masks, OneSquareSetsInEveryLayout) {
  for (int s = 0; s < 64; ++s) {
    ASSERT_EQ(square_bit[s], Bit(s));
    ASSERT_EQ(square_hole[s], ~Bit(s));
    ASSERT_EQ(square_bit_left90[s], Bitboard{1} << (63 - rotation_left90[s]));
    ASSERT_EQ(square_bit_left45[s], Bitboard{1} << (63 - rotation_left45[s]));
    ASSERT_EQ(square_bit_right45[s], Bitboard{1} << (63 - rotation_right45[s]));
    ASSERT_EQ(square_hole_left90[s], ~square_bit_left90[s]);
    ASSERT_EQ(square_hole_left45[s], ~square_bit_left45[s]);
    ASSERT_EQ(square_hole_right45[s], ~square_bit_right45[s]);
  }
}

// The rank index covers the inner files only, b at bit 5 down to g at bit 0, so 1 << 5 means b1 is
// occupied. The two positions are one all black and one all white, and the first also has e4
// itself occupied, which must not change the reach from e4.
TEST(Masks, ListedAttackValues) {
  Position e2_e7 = OccupancyPosition(Squares({E2, E7, E4}), 0);
  Position b7 = OccupancyPosition(Squares({B7, A8}), kAll);
  ExpectCases({
      {"rank_reach a1 empty rank", rank_reach[A1][0], Squares({B1, C1, D1, E1, F1, G1, H1})},
      {"rank_reach a1 b1 occupied", rank_reach[A1][1 << 5], Squares({B1})},
      {"file_reach e4 e2 e7", FileAttacks(e2_e7, E4), Squares({E2, E3, E5, E6, E7})},
      {"diag_left45 a8 b7", DiagLeft45Attacks(b7, A8), Squares({B7})},
      {"diag_left45 a8 empty", diag_left45_reach[A8][0], Squares({B7, C6, D5, E4, F3, G2, H1})},
      {"between e1 e1", between_squares[E1][E1], kAll},
      {"between a1 b3", between_squares[A1][B3], kAll},
      {"between a1 b2", between_squares[A1][B2], 0},
      {"between a1 h8", between_squares[A1][H8], Squares({B2, C3, D4, E5, F6, G7})},
      {"between h1 h4", between_squares[H1][H4], Squares({H2, H3})},
      {"knight a1", knight_reach[A1], Squares({B3, C2})},
      {"white pawn h2", pawn_reach_white[H2], Squares({G3})},
      {"black pawn a1", pawn_reach_black[A1], 0},
      {"white pawn e8", pawn_reach_white[E8], 0},
      {"ray_plus7 h1", ray_plus7[H1], Squares({G2, F3, E4, D5, C6, B7, A8})},
      {"ray_minus1 a4", ray_minus1[A4], 0},
  });
  EXPECT_EQ(direction_to[H8][A1], -9);
  EXPECT_EQ(direction_to[A1][C2], 0);
  EXPECT_EQ(direction_to[A1][A8], 8);
  EXPECT_EQ(direction_to[H1][A8], 7);
}

// The cases favour corners, edges and the ranks where a mask goes empty. The pawn support sets
// take the squares beside a pawn and one rank behind it, but stop short of the first rank: e2 has
// d2 and f2 only. Front spans include the pawn's own file, whereas adjacent_files_above and
// adjacent_files_below leave it out.
TEST(Masks, ListedSquareMaskValues) {
  ExpectCases({
      {"edge_side a1", edge_side_squares[A1], Squares({B1, A2})},
      {"edge_side h1", edge_side_squares[H1], Squares({G1, H2})},
      {"edge_side a8", edge_side_squares[A8], Squares({B8, A7})},
      {"edge_side h8", edge_side_squares[H8], Squares({G8, H7})},
      {"edge_side e1", edge_side_squares[E1], Squares({D1, F1})},
      {"edge_side a4", edge_side_squares[A4], Squares({A3, A5})},
      {"edge_side e4", edge_side_squares[E4], 0},
      {"opposition a1", edge_opposition_zone[A1], Squares({A3, B3, C1, C2})},
      {"opposition h1", edge_opposition_zone[H1], Squares({H3, G3, F1, F2})},
      {"opposition a8", edge_opposition_zone[A8], Squares({A6, B6, C8, C7})},
      {"opposition h8", edge_opposition_zone[H8], Squares({H6, G6, F8, F7})},
      {"opposition e1", edge_opposition_zone[E1], Squares({E3})},
      {"opposition e8", edge_opposition_zone[E8], Squares({E6})},
      {"opposition a4", edge_opposition_zone[A4], Squares({C4})},
      {"opposition h5", edge_opposition_zone[H5], Squares({F5})},
      {"opposition e4", edge_opposition_zone[E4], 0},
      {"ep a4", ep_neighbours[A4], Squares({B4})},
      {"ep h5", ep_neighbours[H5], Squares({G5})},
      {"ep e5", ep_neighbours[E5], Squares({D5, F5})},
      {"ep e3", ep_neighbours[E3], 0},
      {"rank_neighbours h4", rank_neighbours[H4], Squares({G4})},
      {"rank_neighbours e1", rank_neighbours[E1], 0},
      {"support white e4", pawn_support_white[E4], Squares({D4, F4, D3, F3})},
      {"support white e2", pawn_support_white[E2], Squares({D2, F2})},
      {"support white a3", pawn_support_white[A3], Squares({B3, B2})},
      {"support black e7", pawn_support_black[E7], Squares({D7, F7})},
      {"support black h5", pawn_support_black[H5], Squares({G5, G6})},
      {"support black e8", pawn_support_black[E8], 0},
      {"adjacent_files a5", adjacent_files[A5], file_bits[1]},
      {"adjacent_files e5", adjacent_files[E5], file_bits[3] | file_bits[5]},
      {"front span white e6", pawn_front_span_white[E6], Squares({D7, E7, F7, D8, E8, F8})},
      {"front span black a3", pawn_front_span_black[A3], Squares({A2, B2, A1, B1})},
      {"front span white h8", pawn_front_span_white[H8], 0},
      {"files above a7", adjacent_files_above[A7], Squares({B8})},
      {"files above e8", adjacent_files_above[E8], 0},
      {"files below h3", adjacent_files_below[H3], Squares({G2, G1})},
      {"files below e1", adjacent_files_below[E1], 0},
  });
}

// Where one constant is compared with another, as the last rank with rank_bits[7], the check is
// only as good as that other one; file a, rank 8 and rank 3 are spelled out square by square to
// anchor them.
TEST(Masks, LinesEdgesAndColours) {
  ExpectCases({
      {"file a", file_bits[0], Squares({A1, A2, A3, A4, A5, A6, A7, A8})},
      {"rank 8", rank_bits[7], Squares({A8, B8, C8, D8, E8, F8, G8, H8})},
      {"first rank", first_rank_bits, rank_bits[0]},
      {"last rank", last_rank_bits, rank_bits[7]},
      {"book prefix", book_prefix_mask, rank_bits[0] | rank_bits[1]},
      {"hash reset", hash_entry_reset_mask, ~(Bitboard{0x1ffff} | Bitboard{3} << 59)},
      {"castle white long", castle_path_white_long, Squares({B1, C1, D1})},
      {"castle black short", castle_path_black_short, Squares({F8, G8})},
      {"files a-d", files_a_to_d, files_a_to_c | file_bits[3]},
      {"files e-h", files_e_to_h, ~files_a_to_d},
      {"files f-h", files_f_to_h, file_bits[5] | file_bits[6] | file_bits[7]},
      {"rank 7 inner", rank7_inner, rank_bits[6] & ~(file_bits[0] | file_bits[7])},
      {"a2 h2 b1 g1", squares_a2_h2_b1_g1, Squares({A2, H2, B1, G1})},
      {"g6 h6", squares_g6_h6, Squares({G6, H6})},
      {"a1 b1", squares_a1_b1, Squares({A1, B1})},
      {"files b-g", files_b_to_g, ~(file_bits[0] | file_bits[7])},
      {"not file h", not_file_h, ~file_bits[7]},
      {"rank 3", rank3_bits, Squares({A3, B3, C3, D3, E3, F3, G3, H3})},
      {"rank 6", rank6_bits, rank_bits[5]},
      {"light", light_square_mask, ~dark_square_mask},
      {"a8 b7 c8", squares_a8_b7_c8, Squares({A8, B7, C8})},
  });
  // Together with the next check this fixes the mask completely: only 36 squares lie off the edge,
  // so 36 set bits with none on the edge must be those.
  EXPECT_EQ(CountSetBits(inner_squares), 36);
  EXPECT_EQ(inner_squares & (file_bits[0] | file_bits[7] | rank_bits[0] | rank_bits[7]), 0u);
  EXPECT_EQ(CountSetBits(dark_square_mask), 32);
  EXPECT_NE(dark_square_mask & Bit(A1), 0u);
  EXPECT_NE(dark_square_mask & Bit(H8), 0u);
  EXPECT_EQ(dark_square_mask & Bit(B1), 0u);
}

// Up to 64, the mask holds the first n squares counted from a1. Above 64, it is the full board
// shifted right by n - 64, so the squares drop off from a1: 111 shifts by 47 and leaves the low 17
// bits, 0x1ffff. The ends 0 and 128 are listed because a plain shift would need a count of 64
// there, which C++ leaves undefined.
TEST(Masks, EdgeMaskAtEveryRangeBoundary) {
  const struct {
    int n;
    Bitboard expected;
  } cases[] = {
      {0, 0},     {1, Bit(A1)},    {2, Squares({A1, B1})}, {8, rank_bits[0]},   {63, ~Bit(H8)},
      {64, kAll}, {65, kAll >> 1}, {111, 0x1ffff},         {120, rank_bits[7]}, {127, Bit(H8)},
      {128, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(BuildEdgeMask(c.n), c.expected) << c.n;
}

// Position p is bit p here, counted from the low end, the reverse of the board layout. Occupancy
// 0x24 sets bits 2 and 5, so from position 3 the reach is 2 on one side and 4 and 5 on the other,
// 0x34. The slider's own bit changes nothing (0x08 gives 0xf7), and a length below 8 cuts the
// reach off at the line's end: position 3 of 4 gives 0x07.
TEST(Masks, LineReachStopsAtTheFirstBlocker) {
  const struct {
    int position;
    int occupancy;
    int length;
    int expected;
  } cases[] = {
      {0, 0x00, 8, 0xfe}, {7, 0x00, 8, 0x7f}, {3, 0x24, 8, 0x34}, {3, 0xff, 8, 0x14},
      {3, 0x08, 8, 0xf7}, {3, 0x00, 4, 0x07}, {0, 0x00, 1, 0x00}, {2, 0x01, 3, 0x03},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ComputeLineReach(c.position, static_cast<uint8_t>(c.occupancy), c.length), c.expected)
        << c.position << " " << c.occupancy << " " << c.length;
  }
}

}  // namespace
