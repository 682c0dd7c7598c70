// Trapped bishops, endgame king squares, rooks shut in by their own king,
// knights, bishops and the bishop pair. Rooks, queens and tropism are in
// major_piece_terms.cpp.
#include "eval/piece_terms.h"

#include "board/masks.h"
#include "eval/eval_squares.h"
#include "eval/parameters.h"
#include "eval/pawn_tables.h"

using eval_squares::ClampIndex;
using eval_squares::Distance;
using eval_squares::OwnRank;
using eval_squares::OwnSquare;

namespace {

// Tests four patterns written in White's terms and maps them through OwnSquare, so for Black a7
// and b6 become a2 and b3. The answer is yes or no: two trapped bishops cost no more than one.
template <int kSide>
bool IsBishopTrapped(const Position& p) {
  const Bitboard bishops = kSide == kWhite ? p.w_bishop : p.b_bishop;
  const Bitboard enemy_pawns = kSide == kWhite ? p.b_pawn : p.w_pawn;
  const Bitboard corners = kSide == kWhite ? squares_a7_h7_b8_g8 : squares_a2_h2_b1_g1;
  if (!(bishops & corners)) return false;
  // Bishop square and the enemy pawn that shuts it in.
  constexpr int kPatterns[4][2] = {{A7, B6}, {B8, C7}, {H7, G6}, {G8, F7}};
  for (const auto& pattern : kPatterns) {
    if ((bishops & SquareSet(OwnSquare<kSide>(pattern[0]))) &&
        (enemy_pawns & SquareSet(OwnSquare<kSide>(pattern[1])))) {
      return true;
    }
  }
  return false;
}

// Squares on which an own rook is shut in, by the file of the king standing
// on its first rank.
template <int kSide>
Bitboard ShutInSquares(int king_file) {
  auto bit = [](int white_square) { return SquareSet(OwnSquare<kSide>(white_square)); };
  switch (king_file) {
    case 0:
      return bit(A2);
    case 1:
      return bit(A1) | bit(A2);
    // A king on c1 marks b1, a1 and a2; on b1 only a1 and a2 remain, since the king fills b1
    // itself.
    case 2:
      return bit(B1) | bit(A1) | bit(A2);
    case 5:
      return bit(G1) | bit(H1) | bit(H2);
    case 6:
      return bit(H1) | bit(H2);
    case 7:
      return bit(H2);
    // A king on the d or e file shuts in neither rook.
    default:
      return 0;
  }
}

template <int kSide>
bool IsRookShutIn(const Position& p) {
  const int king = kSide == kWhite ? p.white_king : p.black_king;
  const Bitboard rooks = kSide == kWhite ? p.w_rook : p.b_rook;
  return OwnRank<kSide>(king) == 0 && (rooks & ShutInSquares<kSide>(FileOf(king)));
}

// A minor piece on d6/e6 (own view) in front of the enemy's unmoved centre
// pawn keeps the enemy's development blocked.
template <int kSide>
bool IsBlockingCentrePawn(const Position& p, int square) {
  constexpr int sign = kSide == kWhite ? 1 : -1;
  if (square != OwnSquare<kSide>(D6) && square != OwnSquare<kSide>(E6)) return false;
  // White men are positive on the board and black ones negative, so White looks for -kPawn on d7
  // and Black for +kPawn on d2. The square test above keeps this index on the board.
  return p.board[square + 8 * sign] == -sign * kPawn;
}

// Whether no enemy pawn can ever attack square.
template <int kSide>
bool IsOutOfEnemyPawnReach(const Position& p, int square) {
  return kSide == kWhite ? !(p.b_pawn & adjacent_files_above[square])
                         : !(p.w_pawn & adjacent_files_below[square]);
}

// Takes the knights off a copy of the set, lowest square first. Tropism goes out separately
// through tropism_total because it is weighed later against king defects.
template <int kSide>
int ScoreKnightsOf(const SearchBlock* block, int* tropism_total) {
  const Position& p = block->position;
  const SquareTable& outpost = OwnSquareTable<kSide>(outpost_square_table, kOutpostSquareTable);
  const SquareTable& table = OwnSquareTable<kSide>(knight_square_table, kKnightSquareTable);
  // The enemy's tropism square stands in for its king, so it must have been set for this position
  // before this runs.
  const int target = kSide == kWhite ? block->black_tropism_square : block->white_tropism_square;
  int score = 0;
  for (Bitboard knights = kSide == kWhite ? p.w_knight : p.b_knight; knights;) {
    const int s = LowestSquare(knights);
    knights &= square_hole[s];
    // Zero entries mark squares that are no outpost, and testing them first skips the pawn lookup.
    // The outpost value comes on top of the plain square value below.
    if (outpost[s] && IsOutOfEnemyPawnReach<kSide>(p, s)) score += outpost[s];
    if (IsBlockingCentrePawn<kSide>(p, s)) score += development_blocked_center_pawn;
    score += table[s];
    *tropism_total += knight_king_tropism[Distance(s, target)];
  }
  return score;
}

template <int kSide>
int ScoreBishopsOf(const SearchBlock* block, int* tropism_total) {
  const Position& p = block->position;
  const SquareTable& outpost = OwnSquareTable<kSide>(outpost_square_table, kOutpostSquareTable);
  const SquareTable& table = OwnSquareTable<kSide>(bishop_square_table, kBishopSquareTable);
  const int target = kSide == kWhite ? block->black_tropism_square : block->white_tropism_square;
  int score = 0;
  for (Bitboard bishops = kSide == kWhite ? p.w_bishop : p.b_bishop; bishops;) {
    const int s = LowestSquare(bishops);
    bishops &= square_hole[s];
    // Each count is looked up by the occupancy along one diagonal through s, so the sum covers
    // both diagonals without walking them.
    const int mobility = diag_left45_reach_count[s][DiagLeft45Index(p, s)] +
                         diag_right45_reach_count[s][DiagRight45Index(p, s)];
    score += bishop_mobility * mobility + table[s];
    // Unlike a knight, a bishop earns the blocking bonus only on an outpost square beyond enemy
    // pawns, and the outpost value itself is not added.
    if (outpost[s] && IsOutOfEnemyPawnReach<kSide>(p, s) && IsBlockingCentrePawn<kSide>(p, s)) {
      score += development_blocked_center_pawn;
    }
    *tropism_total += bishop_king_tropism[Distance(s, target)];
  }
  return score;
}

// The fianchettoed bishop guarding its own king after g2-g3 (or b2-b3).
template <int kSide>
bool IsFianchettoGuard(const SearchBlock* block) {
  const Position& p = block->position;
  const Bitboard pawns = kSide == kWhite ? p.w_pawn : p.b_pawn;
  const Bitboard bishops = kSide == kWhite ? p.w_bishop : p.b_bishop;
  const int king = kSide == kWhite ? block->white_tropism_square : block->black_tropism_square;
  if (FileOf(king) >= 5) {
    const int g2 = OwnSquare<kSide>(G2);
    const Bitboard guards = kSide == kWhite ? squares_f1_g2_h1 : squares_f8_g7_h8;
    // The distance must be exactly 1, so a king on g2 itself does not qualify. King g1, pawn g3
    // and bishop g2 do, with no pawn left on g2.
    return !(pawns & SquareSet(g2)) && (pawns & SquareSet(OwnSquare<kSide>(G3))) &&
           Distance(king, g2) == 1 && (bishops & guards);
  }
  if (FileOf(king) <= 2) {
    const int b2 = OwnSquare<kSide>(B2);
    const Bitboard guards = kSide == kWhite ? squares_a1_b2_c1 : squares_a8_b7_c8;
    return !(pawns & SquareSet(b2)) && (pawns & SquareSet(OwnSquare<kSide>(B3))) &&
           Distance(king, b2) == 1 && (bishops & guards);
  }
  return false;
}

template <int kSide>
int ScoreBishopPairOf(const SearchBlock* block) {
  const Position& p = block->position;
  const bool white = kSide == kWhite;
  const Bitboard bishops = white ? p.w_bishop : p.b_bishop;
  const Bitboard own_pawns = white ? p.w_pawn : p.b_pawn;
  const Bitboard enemy_bishops = white ? p.b_bishop : p.w_bishop;
  const int pawn_count = white ? p.white_pawns : p.black_pawns;
  const int pieces = white ? p.white_pieces : p.black_pieces;
  // Leaves early because the else branch below takes a bishop for granted when it picks a colour.
  if (!bishops) return 0;
  int score = 0;
  if (CountSetBits(bishops) >= 2) {
    score += bishop_pair_value[ClampIndex(pawn_count, 9)];
  } else {
    // One bishop remains here, so one test settles its colour. With four own pawns on that colour
    // the penalty is four times the parameter.
    const Bitboard colour = (bishops & dark_square_mask) ? dark_square_mask : light_square_mask;
    score -= bishop_plus_pawns_on_color * CountSetBits(own_pawns & colour);
    const Bitboard all_pawns = p.w_pawn | p.b_pawn;
    // A minor counts 3 in pieces, so a bishop with one more minor gives 6 and passes, while three
    // minors give 9 and fail. The pawns on the two wings may belong to either side.
    if (pieces < 7 && !enemy_bishops && (all_pawns & files_a_to_c) && (all_pawns & files_f_to_h)) {
      score += bishop_over_knight_endgame;
    }
  }
  // Kept outside both branches, so a pair and a lone bishop can each earn it.
  if (!block->skip_king_safety && IsFianchettoGuard<kSide>(block)) {
    score += fianchettoed_bishop_value;
  }
  return score;
}

}  // namespace

int ScoreTrappedBishops(const SearchBlock* block) {
  const Position& p = block->position;
  int score = 0;
  if (IsBishopTrapped<kWhite>(p)) score -= bishop_trapped;
  if (IsBishopTrapped<kBlack>(p)) score += bishop_trapped;
  return score;
}

int ScoreKingSquareTables(const SearchBlock* block) {
  const Position& p = block->position;
  const Bitboard pawns = p.w_pawn | p.b_pawn;
  const bool king_side = (pawns & files_e_to_h) != 0;
  const bool queen_side = (pawns & files_a_to_d) != 0;
  // Pawns of both colours count together. If they stand only on files e to h, both kings use the
  // king-side table.
  if (king_side && !queen_side) {
    return king_kside_square_table[p.white_king] -
           black_square_tables[kKingKsideSquareTable][p.black_king];
  }
  if (queen_side && !king_side) {
    return king_qside_square_table[p.white_king] -
           black_square_tables[kKingQsideSquareTable][p.black_king];
  }
  // Pawns on both halves of the board leave the general table.
  return king_square_table[p.white_king] - black_square_tables[kKingSquareTable][p.black_king];
}

int ScoreRooksShutInByKing(const SearchBlock* block) {
  const Position& p = block->position;
  int score = 0;
  if (IsRookShutIn<kWhite>(p)) score -= rook_trapped;
  if (IsRookShutIn<kBlack>(p)) score += rook_trapped;
  return score;
}

// The colours add to different totals, so the order in which the two calls run does not matter.
// Neither total is negated for Black; only the returned score takes a difference.
int ScoreKnights(const SearchBlock* block, TropismTotals* tropism) {
  return ScoreKnightsOf<kWhite>(block, &tropism->white) -
         ScoreKnightsOf<kBlack>(block, &tropism->black);
}

int ScoreBishops(const SearchBlock* block, TropismTotals* tropism) {
  return ScoreBishopsOf<kWhite>(block, &tropism->white) -
         ScoreBishopsOf<kBlack>(block, &tropism->black);
}

int ScoreBishopPairAndColour(const SearchBlock* block) {
  return ScoreBishopPairOf<kWhite>(block) - ScoreBishopPairOf<kBlack>(block);
}
