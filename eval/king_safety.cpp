#include "eval/king_safety.h"

#include "board/masks.h"
#include "common/shared_state.h"
#include "eval/curves.h"
#include "eval/eval_squares.h"
#include "eval/parameters.h"
#include "eval/pawn_tables.h"

using eval_squares::ClampIndex;
using eval_squares::OwnSquare;

namespace {

// Half the open-file weight for each empty outer file of the three starting
// at first_file, the full weight for the empty middle one.
int CountOpenCentreFiles(Bitboard pawns, int first_file) {
  // A file is empty when neither colour has a pawn on it. The halves round down: with a weight of
  // 5, three empty files give 2 + 5 + 2 = 9.
  const int open = king_safety_open_file;
  int defects = 0;
  if (!(pawns & file_bits[first_file])) defects += open >> 1;
  if (!(pawns & file_bits[first_file + 1])) defects += open;
  if (!(pawns & file_bits[first_file + 2])) defects += open >> 1;
  return defects;
}

template <int kSide>
bool IsEnemyBishopOrPawn(int code) {
  // Board codes are positive for White's pieces and negative for Black's, so the enemy's sign is
  // the opposite of the side's own.
  constexpr int enemy = kSide == kWhite ? -1 : 1;
  return code == enemy * kBishop || code == enemy * kPawn;
}

// One side's defect count before the halving for a missing enemy queen.
template <int kSide>
int CountKingDefects(SearchBlock* block, int ply) {
  const Position& p = block->position;
  const PawnHashEntry& entry = block->current_pawn_entry;
  const bool white = kSide == kWhite;
  const int king = white ? p.white_king : p.black_king;
  const int enemy_king = white ? p.black_king : p.white_king;
  const Bitboard own_pawns = white ? p.w_pawn : p.b_pawn;
  const Bitboard enemy_queens = white ? p.b_queen : p.w_queen;
  const Bitboard pawns = p.w_pawn | p.b_pawn;
  const int kside = white ? entry.white_kside_defects : entry.black_kside_defects;
  const int qside = white ? entry.white_qside_defects : entry.black_qside_defects;
  const PlyState& state = block->ply_state[ply];
  const int castle = white ? state.white_castle_status : state.black_castle_status;
  // Written below just for a king on the a- or h-file that can no longer castle, moving the square
  // one file inward, such as h1 to g1; otherwise the value already there stays.
  int* tropism_square = white ? &block->white_tropism_square : &block->black_tropism_square;
  // The opposite-wing term judges only the side the search plays for.
  const bool judged = shared->asymmetry_on && shared->side_at_root == kSide;

  int defects = OwnSquareTable<kSide>(king_defects_square_table, kKingDefectsSquareTable)[king];
  const int file = FileOf(king);
  // While castling is still possible, the shelter of a single remaining wing counts half, and
  // status 3, with both wings open, adds neither. The early return skips the wing rules, which
  // would judge a king that has not settled.
  if (castle > 0) {
    if (castle == 1) defects += kside >> 1;
    if (castle == 2) defects += qside >> 1;
    return defects + CountOpenCentreFiles(pawns, 3);
  }
  if (file <= 3) {
    if (file == 0) *tropism_square = king + 1;
    defects += qside;
    if (judged && FileOf(enemy_king) >= 4) defects += king_safety_castle_opposite;
    // Looks for a mating pattern: no own pawn on b2, an enemy bishop or pawn on c3 and an enemy
    // queen to deliver it. For Black the squares are b7 and c6.
    if (!(own_pawns & SquareSet(OwnSquare<kSide>(B2))) &&
        IsEnemyBishopOrPawn<kSide>(p.board[OwnSquare<kSide>(C3)]) && enemy_queens) {
      defects += king_safety_mate_g2g7;
    }
    // A king on the d-file still stands in the centre, so the c-, d- and e-files count too; for
    // the e-file king below it is d, e and f.
    if (file == 3) defects += CountOpenCentreFiles(pawns, 2);
  } else {
    if (file == 7) *tropism_square = king - 1;
    defects += kside;
    if (judged && FileOf(enemy_king) <= 3) defects += king_safety_castle_opposite;
    if (!(own_pawns & SquareSet(OwnSquare<kSide>(G2))) &&
        IsEnemyBishopOrPawn<kSide>(p.board[OwnSquare<kSide>(F3)]) && enemy_queens) {
      defects += king_safety_mate_g2g7;
    }
    if (file == 4) defects += CountOpenCentreFiles(pawns, 3);
  }
  return defects;
}

// The trojan-horse threat (a sacrifice on the h-file against the root
// side's king), only while search preparation has seen its pattern.
int ScoreTrojanThreat(const Position& p) {
  // A pawn of either colour on the h-file keeps it closed and rules the threat out.
  if (!shared->trojan_watch || ((p.w_pawn | p.b_pawn) & file_bits[7])) return 0;
  int score = 0;
  if (shared->side_at_root == kWhite && FileOf(p.white_king) >= 4 && p.b_rook && p.b_queen) {
    score -= king_safety_trojan_horse;
  }
  if (shared->side_at_root == kBlack && FileOf(p.black_king) >= 4 && p.w_rook && p.w_queen) {
    score += king_safety_trojan_horse;
  }
  return score;
}

// One side's development, as a penalty or bonus from that side's view.
template <int kSide>
int ScoreDevelopment(SearchBlock* block, int ply) {
  const Position& p = block->position;
  const PawnHashEntry& entry = block->current_pawn_entry;
  const bool white = kSide == kWhite;
  constexpr int sign = kSide == kWhite ? 1 : -1;
  const Bitboard own_pawns = white ? p.w_pawn : p.b_pawn;
  const Bitboard own_queens = white ? p.w_queen : p.b_queen;
  const Bitboard enemy_queens = white ? p.b_queen : p.w_queen;
  const int king = white ? p.white_king : p.black_king;
  const int kside = white ? entry.white_kside_defects : entry.black_kside_defects;
  const int qside = white ? entry.white_qside_defects : entry.black_qside_defects;
  const std::array<int, 64>& curve = white ? white_defect_curve : black_defect_curve;
  const int castle =
      white ? block->ply_state[ply].white_castle_status : block->ply_state[ply].black_castle_status;
  const int root_castle =
      white ? block->ply_state[1].white_castle_status : block->ply_state[1].black_castle_status;
  int d = 0;

  const int c3_code = p.board[OwnSquare<kSide>(C3)];
  // Penalises a c-pawn still at home behind its own knight or bishop when the side has a d4 pawn
  // but none on e4, as the piece stops the c-pawn's advance.
  if (!(own_pawns & SquareSet(OwnSquare<kSide>(E4))) &&
      (own_pawns & SquareSet(OwnSquare<kSide>(D4))) &&
      (own_pawns & SquareSet(OwnSquare<kSide>(C2))) &&
      (c3_code == sign * kKnight || c3_code == sign * kBishop)) {
    d -= development_thematic;
  }
  const int d2 = OwnSquare<kSide>(D2), e2 = OwnSquare<kSide>(E2);
  // Any piece of either colour directly in front counts as a block; the sign turns the step toward
  // the enemy, so Black's d7 pawn looks at d6.
  if (((own_pawns & SquareSet(d2)) && p.board[d2 + 8 * sign]) ||
      ((own_pawns & SquareSet(e2)) && p.board[e2 + 8 * sign])) {
    d -= development_blocked_center_pawn;
  }
  if (own_queens && castle > 0 && !(own_queens & SquareSet(OwnSquare<kSide>(D1)))) {
    d -= development_moved_queen_early;
  }
  // Castling toward the wing whose shelter is worse than the other's.
  if (root_castle == 3 && castle != 0 && castle != 3) {
    // A negative status means the king has castled, so its file shows the wing; otherwise status 2
    // means just the queen side is left. Shelter counts of 5 and 2 use curve entry 2 * 3 = 6.
    const bool toward_queen_side = castle < 0 ? FileOf(king) <= 3 : castle == 2;
    const int worse = toward_queen_side ? qside : kside;
    const int other = toward_queen_side ? kside : qside;
    if (worse > other) d -= curve[ClampIndex(2 * (worse - other), 64)];
  }
  if (root_castle > 0) {
    if (castle == 0) {
      // Losing the right without castling costs more with the enemy queen present and double for
      // the side at the root, so the factor runs from 1 to 4.
      int n = enemy_queens ? 2 : 1;
      if (shared->side_at_root == kSide) n *= 2;
      d -= development_losing_castle * n;
    } else if (castle < 0) {
      // The bonus shrinks as the negative status grows in size: -3 gives all of it, -5 a half and
      // -8 a third.
      d += development_castle_bonus / ((-castle >> 2) + 1);
    } else {
      d -= development_not_castled;
    }
  }
  return d;
}

}  // namespace

int ScoreKingSafety(SearchBlock* block, int ply) {
  const Position& p = block->position;
  const int trojan = ScoreTrojanThreat(p);
  int white_defects = CountKingDefects<kWhite>(block, ply);
  int black_defects = CountKingDefects<kBlack>(block, ply);
  // A king is only in real danger while the enemy queen is on the board.
  if (!p.w_queen) black_defects >>= 1;
  if (!p.b_queen) white_defects >>= 1;
  // Limited after the halving, since the curves have 64 entries: 100 defects without an enemy
  // queen become 50, whereas limiting first would give 31.
  white_defects = ClampIndex(white_defects, 64);
  black_defects = ClampIndex(black_defects, 64);
  block->white_king_defects = white_defects;
  block->black_king_defects = black_defects;
  return black_defect_curve[black_defects] - white_defect_curve[white_defects] + trojan;
}

int ScoreDevelopmentWhite(SearchBlock* block, int ply) {
  return ScoreDevelopment<kWhite>(block, ply);
}

int ScoreDevelopmentBlack(SearchBlock* block, int ply) {
  // The template answers from Black's own view, so a penalty of 10 becomes +10 for White.
  return -ScoreDevelopment<kBlack>(block, ply);
}
