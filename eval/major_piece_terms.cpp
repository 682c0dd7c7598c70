// Rooks, queens, and the middlegame weighing of tropism against the enemy
// king's defects.
#include <algorithm>

#include "board/masks.h"
#include "eval/curves.h"
#include "eval/eval_squares.h"
#include "eval/parameters.h"
#include "eval/pawn_tables.h"
#include "eval/piece_terms.h"

using eval_squares::ClampIndex;
using eval_squares::Distance;
using eval_squares::FileDistance;
using eval_squares::FileSetBit;
using eval_squares::OwnRank;

namespace {

// What the rook and queen rules need to know about one side and its enemy.
template <int kSide>
struct MajorPieceView {
  explicit MajorPieceView(const SearchBlock* block) : p(block->position) {
    const bool white = kSide == kWhite;
    const PawnHashEntry& entry = block->current_pawn_entry;
    own_pawns = white ? p.w_pawn : p.b_pawn;
    enemy_pawns = white ? p.b_pawn : p.w_pawn;
    own_rooks = white ? p.w_rook : p.b_rook;
    own_queens = white ? p.w_queen : p.b_queen;
    enemy_men = white ? p.black_occupancy : p.white_occupancy;
    target = white ? block->black_tropism_square : block->white_tropism_square;
    own_passed = white ? entry.white_passed_files : entry.black_passed_files;
    enemy_passed = white ? entry.black_passed_files : entry.white_passed_files;
    open_files = entry.open_file_mask;
    const int enemy_king = white ? p.black_king : p.white_king;
    enemy_king_on_last_rank = OwnRank<kSide>(enemy_king) == 7;
    enemy_pawns_on_seventh = (enemy_pawns & rank_bits[white ? 6 : 1]) != 0;
  }

  // Pawns of this side standing ahead of square on its file.
  bool HasOwnPawnAhead(int square) const {
    return (own_pawns & (kSide == kWhite ? ray_plus8[square] : ray_minus8[square])) != 0;
  }

  const Position& p;
  Bitboard own_pawns, enemy_pawns, own_rooks, own_queens, enemy_men;
  int target;
  unsigned own_passed, enemy_passed, open_files;
  bool enemy_king_on_last_rank, enemy_pawns_on_seventh;
};

// The squares a rook reaches along its rank, as a file set.
unsigned RankReachFiles(const Position& p, int square) {
  return static_cast<unsigned>((RankAttacks(p, square) >> (56 - 8 * RankOf(square))) & 0xff);
}

// The most advanced pawn of a side in a set of its pawns.
template <int kSide>
int FrontPawn(Bitboard pawns) {
  return kSide == kWhite ? HighestSquare(pawns) : LowestSquare(pawns);
}

// Whether square lies behind a front pawn of the side, toward its own side.
template <int kSide>
bool IsBehind(int square, int front) {
  return kSide == kWhite ? square < front : square > front;
}

// Pawns on the rook's file: the half-open file bonus, and a rook that cannot
// reach any open file along its rank loses part of what the d-file would
// give it. Answers the file distance the tropism reads.
template <int kSide>
int ScoreRookFile(const MajorPieceView<kSide>& v, int square, int* score) {
  const Position& p = v.p;
  const int file = FileOf(square);
  const int reach = file_reach_count[square][FileIndex(p, square)];
  const int file_distance = FileDistance(square, v.target);
  if (!((p.w_pawn | p.b_pawn) & file_bits[file])) {
    *score += reach * rook_open_file[file];
    return file_distance;
  }
  if (v.open_files && !(v.open_files & RankReachFiles(p, square))) {
    const int d_file_square = SquareAt(3, RankOf(square));
    *score -=
        (rook_open_file[3] >> 1) * file_reach_count[d_file_square][FileIndex(p, d_file_square)];
  }
  if (!(v.own_pawns & file_bits[file])) {
    *score += reach * rook_half_open_file[file];
    return file_distance;
  }
  return v.HasOwnPawnAhead(square) ? 7 : file_distance;
}

template <int kSide>
int ScoreRooksOf(const SearchBlock* block, int* tropism_total) {
  const MajorPieceView<kSide> v(block);
  const Position& p = v.p;
  constexpr int sign = kSide == kWhite ? 1 : -1;
  const SquareTable& table = OwnSquareTable<kSide>(rook_square_table, kRookSquareTable);
  int score = 0;
  for (Bitboard rooks = v.own_rooks; rooks;) {
    const int s = LowestSquare(rooks);
    rooks &= square_hole[s];
    const int file = FileOf(s);
    score += table[s];
    const int file_distance = ScoreRookFile(v, s, &score);
    if ((file == 7 || p.board[s + 1] * sign > 0) && (file == 0 || p.board[s - 1] * sign > 0)) {
      score -= rook_limited_mobility;
    }
    const Bitboard file_set = file_bits[file];
    if ((v.own_passed & FileSetBit(file)) &&
        IsBehind<kSide>(s, FrontPawn<kSide>(v.own_pawns & file_set))) {
      score += rook_behind_passed_pawn;
    }
    // Behind the enemy's passer too, seen from the enemy's side.
    if ((v.enemy_passed & FileSetBit(file)) &&
        IsBehind<1 - kSide>(s, FrontPawn<1 - kSide>(v.enemy_pawns & file_set))) {
      score += rook_behind_passed_pawn;
    }
    if (OwnRank<kSide>(s) == 6 && (v.enemy_king_on_last_rank || v.enemy_pawns_on_seventh)) {
      score += rook_on_7th;
      const Bitboard enemy_inner = kSide == kWhite ? rank7_inner : rank2_inner;
      if (v.own_passed && v.enemy_king_on_last_rank && !(v.enemy_men & enemy_inner)) {
        score += rook_absolute_7th;
      }
      if (RankAttacks(p, s) & (v.own_rooks | v.own_queens)) score += rook_connected_7th_rank;
    }
    *tropism_total +=
        std::max(rook_king_file_tropism[file_distance], rook_king_tropism[Distance(s, v.target)]);
  }
  return score;
}

template <int kSide>
int ScoreQueensOf(const SearchBlock* block, int* tropism_total) {
  const MajorPieceView<kSide> v(block);
  const Position& p = v.p;
  const bool white = kSide == kWhite;
  const SquareTable& table = OwnSquareTable<kSide>(queen_square_table, kQueenSquareTable);
  const int own_defects = white ? block->white_king_defects : block->black_king_defects;
  const int enemy_defects = white ? block->black_king_defects : block->white_king_defects;
  const int pawn_count = white ? p.white_pawns : p.black_pawns;
  const int target_file = FileOf(v.target);
  int score = 0;
  for (Bitboard queens = v.own_queens; queens;) {
    const int s = LowestSquare(queens);
    queens &= square_hole[s];
    const int file = FileOf(s);
    score += table[s];
    if (OwnRank<kSide>(s) == 6 && (v.enemy_pawns_on_seventh || v.enemy_king_on_last_rank) &&
        (RankAttacks(p, s) & v.own_rooks)) {
      score += queen_rook_on_7th_rank;
    }
    const int file_distance = v.HasOwnPawnAhead(s) ? 7 : FileDistance(s, v.target);
    *tropism_total +=
        std::max(queen_king_file_tropism[file_distance], queen_king_tropism[Distance(s, v.target)]);
    if (enemy_defects > own_defects + 4) score += queen_is_strong;
    // A queen on the far wing from the enemy king attacks nothing.
    if (pawn_count >= 5 && ((file <= 1 && target_file >= 5) || (file >= 6 && target_file <= 2))) {
      *tropism_total = std::max(*tropism_total - queen_offside_tropism, -8);
    }
  }
  return score;
}

}  // namespace

int ScoreRooks(const SearchBlock* block, TropismTotals* tropism) {
  return ScoreRooksOf<kWhite>(block, &tropism->white) -
         ScoreRooksOf<kBlack>(block, &tropism->black);
}

int ScoreQueens(const SearchBlock* block, TropismTotals* tropism) {
  return ScoreQueensOf<kWhite>(block, &tropism->white) -
         ScoreQueensOf<kBlack>(block, &tropism->black);
}

int ScoreTropismAgainstDefects(const SearchBlock* block, const TropismTotals& tropism) {
  const int white_reach = tropism_curve[ClampIndex(tropism.white + 8, 128)];
  const int black_reach = tropism_curve[ClampIndex(tropism.black + 8, 128)];
  const int black_temper = king_safety_tropism_temper[ClampIndex(block->black_king_defects, 64)];
  const int white_temper = king_safety_tropism_temper[ClampIndex(block->white_king_defects, 64)];
  return ((black_temper * white_reach) >> 4) - ((white_temper * black_reach) >> 4);
}
