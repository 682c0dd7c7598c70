/*
 * Fills the global masks that get combined with piece sets; square s is bit 63 - s, so a1 is the
 * top bit. The work is split into two phases because some masks are made from others.
 * BuildSquareMasks needs only the constant rotation tables, while BuildNeighbourAndColourMasks
 * also reads the file and rank sets of the first phase and the plus-8 and minus-8 rays, which must
 * be filled by then. Until its phase has run, a mask is zero and looks like a valid empty set.
 */
#include "board/masks.h"

#include <initializer_list>

#include "common/move.h"

Bitboard square_bit[65];
Bitboard square_hole[65];
Bitboard square_bit_left90[65];
Bitboard square_bit_left45[65];
Bitboard square_bit_right45[65];
Bitboard square_hole_left90[65];
Bitboard square_hole_left45[65];
Bitboard square_hole_right45[65];

Bitboard file_bits[8];
Bitboard rank_bits[8];
Bitboard first_rank_bits;
Bitboard last_rank_bits;
Bitboard book_prefix_mask;
Bitboard hash_entry_reset_mask;
Bitboard castle_path_white_short;
Bitboard castle_path_white_long;
Bitboard castle_path_black_short;
Bitboard castle_path_black_long;
Bitboard files_a_to_c, files_a_to_d, files_e_to_h, files_f_to_h;
Bitboard rank2_inner, rank7_inner;
Bitboard squares_a7_h7_b8_g8, squares_a2_h2_b1_g1;
Bitboard squares_a3_b3, squares_b3_c3, squares_f3_g3, squares_g3_h3;
Bitboard squares_a6_b6, squares_b6_c6, squares_f6_g6, squares_g6_h6;
Bitboard squares_a1_b1;
// From here to the corner triples, the sets are filled by BuildNeighbourAndColourMasks and stay
// empty after BuildSquareMasks.
Bitboard files_b_to_g;
Bitboard not_file_a, not_file_h;
Bitboard rank3_bits, rank6_bits;
Bitboard inner_squares;
Bitboard dark_square_mask, light_square_mask;
Bitboard squares_f1_g2_h1, squares_a1_b2_c1, squares_f8_g7_h8, squares_a8_b7_c8;

Bitboard rank_neighbours[64];
Bitboard pawn_support_white[64];
Bitboard pawn_support_black[64];
Bitboard edge_opposition_zone[64];
Bitboard edge_side_squares[64];
// This table and those below it wait for the second phase; the five per-square tables above are
// ready after the first.
Bitboard adjacent_files[64];
Bitboard pawn_front_span_white[64];
Bitboard pawn_front_span_black[64];
Bitboard adjacent_files_above[64];
Bitboard adjacent_files_below[64];
Bitboard ep_neighbours[64];

namespace {

Bitboard Squares(std::initializer_list<int> squares) {
  Bitboard set = 0;
  for (int s : squares) set |= SquareSet(s);
  return set;
}

// The square (file, rank) as a set, or the empty set off the board.
Bitboard SquareIfOnBoard(int file, int rank) {
  // File and rank are tested separately because a bare square number would wrap: one step left of
  // a4 is h3. Reads square_bit, so BuildOneSquareSets must have run.
  if (file < 0 || file > 7 || rank < 0 || rank > 7) return 0;
  return square_bit[SquareAt(file, rank)];
}

void BuildOneSquareSets() {
  for (int s = 0; s < 64; ++s) {
    square_bit[s] = SquareSet(s);
    // Rotated sets are indexed by the real square, but their bit lies at that square's position in
    // the rotated layout, so they combine only with occupancy kept in the same layout.
    square_bit_left90[s] = SquareSet(rotation_left90[s]);
    square_bit_left45[s] = SquareSet(rotation_left45[s]);
    square_bit_right45[s] = SquareSet(rotation_right45[s]);
    // ANDing with a hole removes one square. Entry 64 is not such a complement: being empty, it
    // clears the whole set.
    square_hole[s] = ~square_bit[s];
    square_hole_left90[s] = ~square_bit_left90[s];
    square_hole_left45[s] = ~square_bit_left45[s];
    square_hole_right45[s] = ~square_bit_right45[s];
  }
  // Entry 64 answers a scan of an empty set; every one of them is empty.
  square_bit[64] = square_hole[64] = 0;
  square_bit_left90[64] = square_bit_left45[64] = square_bit_right45[64] = 0;
  square_hole_left90[64] = square_hole_left45[64] = square_hole_right45[64] = 0;
}

void BuildLinesAndEdges() {
  for (int i = 0; i < 8; ++i) {
    file_bits[i] = rank_bits[i] = 0;
    for (int j = 0; j < 8; ++j) {
      file_bits[i] |= square_bit[SquareAt(i, j)];
      // The arguments are swapped here, so i is the rank and j runs along its files.
      rank_bits[i] |= square_bit[SquareAt(j, i)];
    }
  }
  first_rank_bits = BuildEdgeMask(8);
  last_rank_bits = BuildEdgeMask(120);
  book_prefix_mask = BuildEdgeMask(16);
  squares_a1_b1 = BuildEdgeMask(2);
  // Keeps everything of a transposition entry's data word but its value
  // (bits 0-16) and bound (bits 59-60).
  hash_entry_reset_mask = ~(BuildEdgeMask(111) | (BuildEdgeMask(2) >> 3));

  castle_path_white_short = Squares({F1, G1});
  // The long path includes the b-file square: the king never crosses it, but the rook does, so it
  // must be empty too.
  castle_path_white_long = Squares({B1, C1, D1});
  castle_path_black_short = Squares({F8, G8});
  castle_path_black_long = Squares({B8, C8, D8});
  files_a_to_c = file_bits[0] | file_bits[1] | file_bits[2];
  files_a_to_d = files_a_to_c | file_bits[3];
  files_f_to_h = file_bits[5] | file_bits[6] | file_bits[7];
  files_e_to_h = file_bits[4] | files_f_to_h;
  rank2_inner = Squares({B2, C2, D2, E2, F2, G2});
  rank7_inner = Squares({B7, C7, D7, E7, F7, G7});
  squares_a7_h7_b8_g8 = Squares({A7, H7, B8, G8});
  squares_a2_h2_b1_g1 = Squares({A2, H2, B1, G1});
  squares_a3_b3 = Squares({A3, B3});
  squares_b3_c3 = Squares({B3, C3});
  squares_f3_g3 = Squares({F3, G3});
  squares_g3_h3 = Squares({G3, H3});
  squares_a6_b6 = Squares({A6, B6});
  squares_b6_c6 = Squares({B6, C6});
  squares_f6_g6 = Squares({F6, G6});
  squares_g6_h6 = Squares({G6, H6});
}

void BuildPawnNeighbourMasks() {
  for (int s = 0; s < 64; ++s) {
    int f = FileOf(s), r = RankOf(s);
    rank_neighbours[s] = pawn_support_white[s] = pawn_support_black[s] = 0;
    // Pawns never stand on the first or last rank, so those entries stay empty.
    if (r < 1 || r > 6) continue;
    rank_neighbours[s] = SquareIfOnBoard(f - 1, r) | SquareIfOnBoard(f + 1, r);
    pawn_support_white[s] = rank_neighbours[s];
    pawn_support_black[s] = rank_neighbours[s];
    // Adds the two squares diagonally behind the pawn: e4 gets d4, f4, d3 and f3. From the second
    // rank they would lie on the first, where no pawn can be.
    if (r >= 2)
      pawn_support_white[s] |= SquareIfOnBoard(f - 1, r - 1) | SquareIfOnBoard(f + 1, r - 1);
    // Mirror case, where behind means up the board: e4 gets d4, f4, d5 and f5.
    if (r <= 5)
      pawn_support_black[s] |= SquareIfOnBoard(f - 1, r + 1) | SquareIfOnBoard(f + 1, r + 1);
  }
}

// Edge squares only: the opposition square two steps in from each edge the
// square lies on, and its neighbours along those edges. A corner also gets
// the two knight-jump squares along its edges.
void BuildEdgeMasks() {
  for (int s = 0; s < 64; ++s) {
    int f = FileOf(s), r = RankOf(s);
    Bitboard zone = 0, side = 0;
    if (r == 0 || r == 7) {
      zone |= SquareIfOnBoard(f, r == 0 ? 2 : 5);
      side |= SquareIfOnBoard(f - 1, r) | SquareIfOnBoard(f + 1, r);
    }
    if (f == 0 || f == 7) {
      zone |= SquareIfOnBoard(f == 0 ? 2 : 5, r);
      side |= SquareIfOnBoard(f, r - 1) | SquareIfOnBoard(f, r + 1);
    }
    // Both edge cases have already run for a corner, so a1 holds a3 and c1; df and dr point inward
    // and add b3 and c2. Its side squares are b1 and a2.
    if ((r == 0 || r == 7) && (f == 0 || f == 7)) {
      int df = f == 0 ? 1 : -1, dr = r == 0 ? 1 : -1;
      zone |= SquareIfOnBoard(f + df, r + 2 * dr) | SquareIfOnBoard(f + 2 * df, r + dr);
    }
    edge_opposition_zone[s] = zone;
    edge_side_squares[s] = side;
  }
}

}  // namespace

// For n up to 64, the set of the first n squares (the top n bits); above 64, the last 128 - n
// squares. So 8 gives the first rank, 120 the low eight bits or last rank, and 111 the low 17
// bits. Values outside 1 to 127 give the empty set.
Bitboard BuildEdgeMask(int n) {
  // Written out per range: a shift by 64 would be undefined.
  if (n <= 0 || n >= 128) return 0;
  if (n < 64) return ~Bitboard{0} << (64 - n);
  if (n == 64) return ~Bitboard{0};
  return (Bitboard{1} << (128 - n)) - 1;
}

// The one-square sets come first because the other three builders read square_bit.
void BuildSquareMasks() {
  BuildOneSquareSets();
  BuildLinesAndEdges();
  BuildPawnNeighbourMasks();
  BuildEdgeMasks();
}

void BuildNeighbourAndColourMasks() {
  files_b_to_g = ~(file_bits[0] | file_bits[7]);
  not_file_a = ~file_bits[0];
  not_file_h = ~file_bits[7];
  rank3_bits = rank_bits[2];
  rank6_bits = rank_bits[5];
  inner_squares = files_b_to_g & ~(rank_bits[0] | rank_bits[7]);
  dark_square_mask = 0;
  for (int s = 0; s < 64; ++s) {
    // a1 has file and rank 0, an even sum, so even sums are the dark squares.
    if ((FileOf(s) + RankOf(s)) % 2 == 0) dark_square_mask |= square_bit[s];
  }
  light_square_mask = ~dark_square_mask;
  squares_f1_g2_h1 = Squares({F1, G2, H1});
  squares_a1_b2_c1 = Squares({A1, B2, C1});
  squares_f8_g7_h8 = Squares({F8, G7, H8});
  squares_a8_b7_c8 = Squares({A8, B7, C8});

  for (int s = 0; s < 64; ++s) {
    int f = FileOf(s), r = RankOf(s);
    // Without the edge tests, s - 1 on the a-file would be an h-file square one rank down, and for
    // a1 an index of -1.
    Bitboard left = f > 0 ? square_bit[s - 1] : 0;
    Bitboard right = f < 7 ? square_bit[s + 1] : 0;
    // A missing neighbour becomes index 64, the extra ray entry, which has to be empty for the
    // spans of edge-file squares to come out right.
    int left_square = f > 0 ? s - 1 : 64, right_square = f < 7 ? s + 1 : 64;
    adjacent_files[s] = (f > 0 ? file_bits[f - 1] : 0) | (f < 7 ? file_bits[f + 1] : 0);
    Bitboard above = ray_plus8[left_square] | ray_plus8[right_square];
    Bitboard below = ray_minus8[left_square] | ray_minus8[right_square];
    // Own file plus both adjacent files ahead of the square: for White on e4, d5-d8, e5-e8 and
    // f5-f8.
    pawn_front_span_white[s] = ray_plus8[s] | above;
    pawn_front_span_black[s] = ray_minus8[s] | below;
    // Only the two adjacent-file tables are blanked on the first and last ranks; the front spans
    // above keep their value there.
    bool inner_rank = r >= 1 && r <= 6;
    adjacent_files_above[s] = inner_rank ? above : 0;
    adjacent_files_below[s] = inner_rank ? below : 0;
    // Limited to the ranks where a double pawn step ends: after e2-e4, d4 and f4 are where a black
    // pawn could capture en passant.
    ep_neighbours[s] = (r == 3 || r == 4) ? left | right : 0;
  }
}
