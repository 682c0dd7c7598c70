#include "eval/static_eval.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/masks.h"
#include "common/atomic_word.h"
#include "common/shared_state.h"
#include "eval/derived_tables.h"
#include "eval/eval_squares.h"
#include "eval/king_safety.h"
#include "eval/parameters.h"
#include "eval/passed_pawns.h"
#include "eval/pawn_structure.h"
#include "eval/piece_terms.h"

using eval_squares::ClampIndex;
using eval_squares::Distance;
using eval_squares::OwnRank;
using eval_squares::OwnSquare;

namespace {

// The trade adjustment: trading pieces when ahead in material is good, and
// a minor piece is worth less than its points against a rook or queen. The
// quarter and half of the bonus are shifted before the sign is set, so an
// odd bonus still gives a position and its colour mirror opposite values.
// With pawns and pieces below four units on both sides nothing is left to
// trade.
int ComputeTradeAdjustment(const Position& p) {
  if (p.white_pawns + p.white_pieces < 4 && p.black_pawns + p.black_pieces < 4) return 0;
  const int bonus = bad_trade_bonus;
  const int white_minors = p.white_minors, black_minors = p.black_minors;
  const int white_majors = p.white_majors, black_majors = p.black_majors;
  if (white_minors != black_minors) {
    const int minors_ahead = white_minors - black_minors;
    if (white_majors == black_majors) return minors_ahead > 0 ? bonus : -bonus;
    if (black_majors == white_majors + 1) {
      if (minors_ahead >= 2) return bonus;
      return minors_ahead == 1 ? -(bonus >> 2) : 0;
    }
    if (white_majors == black_majors + 1) {
      if (minors_ahead <= -2) return -bonus;
      return minors_ahead == -1 ? bonus >> 2 : 0;
    }
    if (std::abs(white_majors - black_majors) == 2) {
      if (minors_ahead >= 3) return bonus;
      return minors_ahead <= -3 ? -bonus : 0;
    }
    return 0;
  }
  if (white_majors != black_majors) return white_majors > black_majors ? bonus : -bonus;
  if (p.w_queen && !p.b_queen) return bonus >> 1;
  if (p.b_queen && !p.w_queen) return -(bonus >> 1);
  return 0;
}

// Only rook pawns on one file (and no bishop that controls the queening
// corner): the defending king near that corner holds the draw. The game's
// side to move decides the tempo, as the ending is judged from the root.
// Black's test is White's with the ranks reversed: the bishop's colour
// flips with the corner's (a light bishop makes h1 Black's bishop file) and
// the attacker's move costs the defender a tempo on both sides, so a
// position and its colour mirror always get mirrored masks.
template <int kSide>
bool IsRookPawnDraw(const Position& p) {
  const bool white = kSide == kWhite;
  const Bitboard pawns = white ? p.w_pawn : p.b_pawn;
  const Bitboard bishops = white ? p.w_bishop : p.b_bishop;
  const Bitboard enemy_bishops = white ? p.b_bishop : p.w_bishop;
  const Bitboard knights = white ? p.w_knight : p.b_knight;
  const int pieces = white ? p.white_pieces : p.black_pieces;
  if (!pawns || (pawns & files_b_to_g) || pieces >= 4 || knights) return false;
  const bool a_pawns = (pawns & file_bits[0]) != 0;
  const bool h_pawns = (pawns & file_bits[7]) != 0;
  if (!pieces && a_pawns && h_pawns) return false;
  if (bishops) {
    // The colour of the h-file queening square (h8 dark, h1 light).
    const Bitboard h_corner_colour = white ? dark_square_mask : light_square_mask;
    const bool h_file_bishop =
        (bishops & h_corner_colour) && (!enemy_bishops || (enemy_bishops & ~h_corner_colour));
    if (pawns & file_bits[h_file_bishop ? 7 : 0]) return false;
  }
  if (a_pawns && h_pawns) return false;
  const int file = a_pawns ? 0 : 7;
  const int corner = OwnSquare<kSide>(file == 0 ? A8 : H8);
  const int defender = white ? p.black_king : p.white_king;
  const int attacker = white ? p.white_king : p.black_king;
  const int defender_distance = Distance(defender, corner);
  if (defender_distance < 2) return true;
  const Bitboard file_pawns = pawns & file_bits[file];
  const int front = white ? HighestSquare(file_pawns) : LowestSquare(file_pawns);
  const int pawn_distance = 7 - OwnRank<kSide>(front);
  const int tempo = ::wtm == kSide ? 1 : 0;
  return defender_distance < Distance(attacker, corner) - tempo &&
         defender_distance <= pawn_distance - tempo;
}

// A bare king with every edge neighbour covered and not in check.
int IsKingBoxedIn(const SearchBlock* block, int king, int enemy) {
  if (IsAttackedBySide(block, king, enemy)) return 0;
  for (Bitboard squares = edge_side_squares[king]; squares;) {
    const int s = LowestSquare(squares);
    squares &= square_hole[s];
    if (!IsAttackedBySide(block, s, enemy)) return 0;
  }
  return 1;
}

// The can-win mask; a bare king to move that is stalemated makes it 0.
int ComputeCanWinMask(const SearchBlock* block, int wtm) {
  const Position& p = block->position;
  if (p.white_pieces > 12 || p.black_pieces > 12) return kWhiteCanWin | kBlackCanWin;
  const int winnable = FindWinnableSides(block);
  return TestBareKingStalemate(block, wtm, 0, 0) ? 0 : winnable;
}

// Outside passers, from the pawn hash flags; a lone outside passer counts
// only while the enemy has no protected passer or the side still has pieces.
int ScoreOutsidePassers(const Position& p, const PawnHashEntry& e) {
  const int flags = e.outside_passer_flags;
  const int against_white = outside_passed_pawn_value[ClampIndex(p.black_pieces, 128)];
  const int against_black = outside_passed_pawn_value[ClampIndex(p.white_pieces, 128)];
  int t = 0;
  if (flags & 2) {
    t += 2 * against_white;
  } else if ((flags & 1) && (!(e.protected_passer_flags & 2) || p.white_pieces)) {
    t += against_white;
  }
  if (flags & 8) {
    t -= 2 * against_black;
  } else if ((flags & 4) && (!(e.protected_passer_flags & 1) || p.black_pieces)) {
    t -= against_black;
  }
  return t;
}

// Passers and candidates far apart are too much for a side without pieces.
int ScoreSplitPassers(const Position& p, const PawnHashEntry& e) {
  int t = 0;
  if (!p.black_pieces) {
    const int gap = file_mask_widest_gap[e.white_passed_files | e.white_candidate_files];
    if (gap >= 2) t += (gap - 1) * split_passed_pawn_bonus;
  }
  if (!p.white_pieces) {
    const int gap = file_mask_widest_gap[e.black_passed_files | e.black_candidate_files];
    if (gap >= 2) t -= (gap - 1) * split_passed_pawn_bonus;
  }
  return t;
}

// Pawn ending: a king standing between the enemy king and every enemy pawn
// (by files, with a tempo to spare) wins them.
int ScoreWonPawnEnding(const Position& p, const PawnHashEntry& e, int wtm) {
  const int wk = FileOf(p.white_king), bk = FileOf(p.black_king), w = wtm;
  int t = 0;
  if (!(e.protected_passer_flags & 2)) {
    if (bk + 1 < wk + w && wk < file_mask_first[e.black_pawn_files]) {
      t = won_kp_ending;
    } else if (wk - w < bk - 1 && wk > file_mask_last[e.black_pawn_files]) {
      t = won_kp_ending;
    }
  }
  if (!(e.protected_passer_flags & 1)) {
    if (wk + w >= bk) {
      if (bk < wk - w && bk > file_mask_last[e.white_pawn_files]) t -= won_kp_ending;
    } else if (bk < file_mask_first[e.white_pawn_files]) {
      t -= won_kp_ending;
    }
  }
  return t;
}

// Pawn structure, passers, outside and split passers.
template <bool kRecord>
int ScorePawnTerms(SearchBlock* block, int wtm, EvalBreakdown* out) {
  const Position& p = block->position;
  block->both_pawns = p.w_pawn | p.b_pawn;
  const int structure = ProbePawnStructure(block);
  const PawnHashEntry& e = block->current_pawn_entry;
  const int scale = passed_pawn_scale_factor;
  int passed = 0, races = 0;
  if (e.white_passed_files | e.black_passed_files) {
    passed = ScorePassedPawns(block);
    if ((!p.white_pieces && e.black_passed_files) || (!p.black_pieces && e.white_passed_files)) {
      races = ScorePassedPawnRaces(block, wtm);
    }
  }
  const int passed_scaled = (passed + races) * scale / 100;
  const int outside = ScoreOutsidePassers(p, e) * scale / 100;
  const int split =
      (p.white_pieces || p.black_pieces ? ScoreSplitPassers(p, e) : ScoreWonPawnEnding(p, e, wtm)) *
      scale / 100;
  if constexpr (kRecord) {
    out->pawn_structure = structure;
    out->passed_pawns = passed;
    out->passed_pawn_races = races;
    out->passed_scaled = passed_scaled;
    out->outside_passers = outside;
    out->split_passers = split;
  }
  return structure + passed_scaled + outside + split;
}

// Trapped bishops, development, king safety; sets the king-safety phase
// and resets the tropism squares and defect counts the piece terms read.
template <bool kRecord>
int ScoreKingTerms(SearchBlock* block, int ply, EvalBreakdown* out) {
  const Position& p = block->position;
  const int trapped = ScoreTrappedBishops(block);
  const int white_development =
      block->ply_state[1].white_castle_status ? ScoreDevelopmentWhite(block, ply) : 0;
  const int black_development =
      block->ply_state[1].black_castle_status ? ScoreDevelopmentBlack(block, ply) : 0;
  block->skip_king_safety = p.white_pieces < 15 || p.black_pieces < 15;
  block->white_tropism_square = p.white_king;
  block->black_tropism_square = p.black_king;
  block->white_king_defects = 0;
  block->black_king_defects = 0;
  const int king_safety = block->skip_king_safety ? 0 : ScoreKingSafety(block, ply);
  if constexpr (kRecord) {
    out->trapped_bishops = trapped;
    out->development_white = white_development;
    out->development_black = black_development;
    out->king_safety = king_safety;
  }
  return trapped + white_development + black_development + king_safety;
}

// The piece terms, in their order.
template <bool kRecord>
int ScorePieceTerms(SearchBlock* block, EvalBreakdown* out) {
  TropismTotals tropism = {0, 0};
  const int king_squares = block->skip_king_safety ? ScoreKingSquareTables(block) : 0;
  const int shut_in = ScoreRooksShutInByKing(block);
  const int knights = ScoreKnights(block, &tropism);
  const int bishops = ScoreBishops(block, &tropism);
  const int pair = ScoreBishopPairAndColour(block);
  const int rooks = ScoreRooks(block, &tropism);
  const int queens = ScoreQueens(block, &tropism);
  const int against_defects =
      block->skip_king_safety ? 0 : ScoreTropismAgainstDefects(block, tropism);
  if constexpr (kRecord) {
    out->king_squares = king_squares;
    out->rooks_shut_in = shut_in;
    out->knights = knights;
    out->bishops = bishops;
    out->bishop_pair = pair;
    out->rooks = rooks;
    out->queens = queens;
    out->tropism = against_defects;
    out->white_tropism_total = tropism.white;
    out->black_tropism_total = tropism.black;
  }
  return king_squares + shut_in + knights + bishops + pair + rooks + queens + against_defects;
}

// Opposite-coloured bishops draw; with only the bishops left the
// whole score is halved, otherwise with equal pieces the positional part.
int ScaleOppositeBishops(const Position& p, int s) {
  if (p.white_pieces >= 12 || p.black_pieces >= 12) return s;
  if (CountSetBits(p.w_bishop) != 1 || CountSetBits(p.b_bishop) != 1) return s;
  if (is_dark_square[LowestSquare(p.w_bishop)] == is_dark_square[LowestSquare(p.b_bishop)]) {
    return s;
  }
  if (p.white_pieces == 3 && p.black_pieces == 3 &&
      ((p.white_pawns < 4 && p.black_pawns < 4) || std::abs(p.white_pawns - p.black_pawns) < 2)) {
    return s >> 1;
  }
  if (p.white_pieces == p.black_pieces) {
    return p.material_evaluation + ((s - p.material_evaluation) >> 1);
  }
  return s;
}

int ClampToWinnable(int s, int winnable, int draw) {
  if (winnable == 0) return draw;
  if (winnable == kWhiteCanWin) return s > draw ? s : draw;
  if (winnable == kBlackCanWin) return s < draw ? s : draw;
  return s;
}

// The score shrinks toward the draw as the fifty-move count nears 100; the
// count is held at 101 so a corrupt count can never turn the sign.
int ScaleFiftyMoves(int s, int reversible_plies, int draw) {
  if (reversible_plies < 81) return s;
  const int n = reversible_plies > 101 ? 101 : reversible_plies;
  return s * (101 - n) / 20 + draw;
}

// Read-compare-store: another thread's larger value may be overwritten by a
// smaller one, which only leaves the margin small for a while.
void RaiseMargin(int& margin, int value) {
  if (LoadRelaxed(margin) < value) StoreRelaxed(margin, value);
}

// Pawnless endings, White's view: the score quartered toward the draw for a
// side that cannot win (the second test sees the first's result).
int ScorePawnless(int s, int winnable, int draw) {
  if (s > draw && !(winnable & kWhiteCanWin)) s >>= 2;
  if (s < draw && !(winnable & kBlackCanWin)) s >>= 2;
  return s;
}

// The lazy cutoff: whether the score so far, e for the side to move, lies beyond the
// window by more than the margin; *bound is then the answer.
bool IsLazyCutoff(int e, int alpha, int beta, int* bound) {
  const int margin = LoadRelaxed(shared->estimate_margin);
  if (e - margin >= beta) {
    *bound = beta;
    return true;
  }
  if (alpha >= e + margin) {
    *bound = alpha;
    return true;
  }
  return false;
}

// The drawish-ending scalings: opposite bishops, the can-win clamp and the
// fifty-move count.
template <bool kRecord>
int ScaleDrawishEndings(const SearchBlock* block, int ply, int s, int winnable,
                        EvalBreakdown* out) {
  const int draw = shared->draw_value[1];
  const int before_bishops = s;
  s = ScaleOppositeBishops(block->position, s);
  const int before_clamp = s;
  s = ClampToWinnable(s, winnable, draw);
  const int before_fifty = s;
  s = ScaleFiftyMoves(s, block->ply_state[ply].reversible_plies, draw);
  if constexpr (kRecord) {
    out->opposite_bishops = before_clamp - before_bishops;
    out->can_win_clamp = before_fifty - before_clamp;
    out->fifty_moves = s - before_fifty;
  }
  return s;
}

template <bool kRecord>
int Evaluate(SearchBlock* block, int ply, int wtm, int alpha, int beta, EvalBreakdown* out) {
  const Position& p = block->position;
  const int sign = wtm ? 1 : -1;
  const int winnable = ComputeCanWinMask(block, wtm);
  if constexpr (kRecord) out->winnable = winnable;
  const bool pawnless = !(p.w_pawn | p.b_pawn);
  if (!winnable && pawnless) {
    if constexpr (kRecord) {
      out->exit_kind = kEvalDeadDraw;
      out->score = sign * shared->draw_value[wtm];
    }
    return shared->draw_value[wtm];
  }
  const int trades = ComputeTradeAdjustment(p);
  int s = p.material_evaluation + trades;
  if constexpr (kRecord) {
    out->material = p.material_evaluation;
    out->trade_adjustment = trades;
  }
  if (pawnless) {
    const int ending = ScoreBareKingEnding(block);
    s = ScorePawnless(s + ending, winnable, shared->draw_value[1]);
    if constexpr (kRecord) {
      out->exit_kind = kEvalPawnless;
      out->bare_king_ending = ending;
      out->score = s;
    }
    return sign * s;
  }
  s += ScorePawnTerms<kRecord>(block, wtm, out);
  s += ScoreKingTerms<kRecord>(block, ply, out);

  const int lazy_estimate = s;
  if constexpr (kRecord) out->lazy_estimate = lazy_estimate;
  int bound = 0;
  if (winnable == (kWhiteCanWin | kBlackCanWin) && IsLazyCutoff(sign * s, alpha, beta, &bound)) {
    if constexpr (kRecord) {
      out->exit_kind = kEvalLazyCutoff;
      out->score = sign * bound;
    }
    return bound;
  }
  block->eval_count++;

  s += ScorePieceTerms<kRecord>(block, out);
  s = ScaleDrawishEndings<kRecord>(block, ply, s, winnable, out);
  if constexpr (kRecord) {
    out->exit_kind = kEvalFull;
    out->white_king_defects = block->white_king_defects;
    out->black_king_defects = block->black_king_defects;
    out->score = s;
  }
  RaiseMargin(shared->estimate_margin, std::abs(s - lazy_estimate));
  RaiseMargin(shared->positional_margin, std::abs(s - p.material_evaluation));
  return sign * s;
}

}  // namespace

int ComputeStaticScore(SearchBlock* block, int ply, int wtm, int alpha, int beta) {
  return Evaluate<false>(block, ply, wtm, alpha, beta, nullptr);
}

int ComputeStaticScoreWithBreakdown(SearchBlock* block, int ply, int wtm, int alpha, int beta,
                                    EvalBreakdown* breakdown) {
  *breakdown = EvalBreakdown{};
  return Evaluate<true>(block, ply, wtm, alpha, beta, breakdown);
}

int ComputeMaterialWithTrades(const SearchBlock* block) {
  const Position& p = block->position;
  return p.material_evaluation + ComputeTradeAdjustment(p);
}

int FindWinnableSides(const SearchBlock* block) {
  const Position& p = block->position;
  int a = kWhiteCanWin | kBlackCanWin;
  if (p.white_majors == p.black_majors) {
    // One minor up without pawns: a draw unless the extra piece has majors
    // beside it and the lone king is still on the edge.
    if (!p.white_pawns && p.white_minors == p.black_minors + 1 &&
        ((inner_squares & square_bit[p.black_king]) || !p.white_majors)) {
      a = kBlackCanWin;
    }
    if (!p.black_pawns && p.black_minors == p.white_minors + 1 &&
        ((inner_squares & square_bit[p.white_king]) || !p.black_majors)) {
      a &= kWhiteCanWin;
    }
    if (!a) return 0;
  } else if (p.white_majors - p.black_majors == p.black_minors - p.white_minors) {
    // Majors against minors with the material even: no pawns, no win.
    if (!p.black_pawns) a &= kWhiteCanWin;
    if (!p.white_pawns) a &= kBlackCanWin;
    if (!a) return 0;
  }
  if (!p.white_pieces && !p.black_pieces && (p.w_pawn & files_b_to_g) &&
      (p.b_pawn & files_b_to_g)) {
    return a;
  }
  if (!p.black_pieces && (!p.black_pawns || (p.black_pawns == 1 && p.white_pieces))) {
    a &= kWhiteCanWin;
  }
  if (!p.white_pieces && (!p.white_pawns || (p.white_pawns == 1 && p.black_pieces))) {
    a &= kBlackCanWin;
  }
  if (IsRookPawnDraw<kWhite>(p)) a &= kBlackCanWin;
  if (IsRookPawnDraw<kBlack>(p)) a &= kWhiteCanWin;
  if (p.white_pawns && p.black_pawns) return a;
  // Two minors against one: only two bishops against a knight can win.
  if (!p.white_pawns && p.white_pieces == 6 && p.black_pieces == 3) {
    if (!(!p.w_knight && p.b_knight)) a &= kBlackCanWin;
  } else if (!p.black_pawns && p.black_pieces == 6 && p.white_pieces == 3) {
    if (!(!p.b_knight && p.w_knight)) a &= kWhiteCanWin;
  }
  // Two knights cannot force mate on a bare king.
  if (!p.white_pawns && p.white_pieces == 6 && !p.w_bishop && !p.black_pieces && !p.black_pawns) {
    a &= kBlackCanWin;
  }
  if (!p.black_pawns && p.black_pieces == 6 && !p.b_bishop && !p.white_pieces && !p.white_pawns) {
    a &= kWhiteCanWin;
  }
  return a;
}

int TestBareKingStalemate(const SearchBlock* block, int side, int mode, int fallback) {
  const Position& p = block->position;
  if (mode == 0) {
    if (side) {
      if (p.white_pawns || p.white_pieces) return 0;
      mode = 2;
      fallback = 0;
    } else {
      if (p.black_pawns || p.black_pieces) return 0;
      if (!(edge_opposition_zone[p.black_king] & square_bit[p.white_king])) return 0;
      mode = 1;
    }
  }
  if (mode == 2) {
    if (!(edge_opposition_zone[p.white_king] & square_bit[p.black_king])) return fallback;
    return IsKingBoxedIn(block, p.white_king, kBlack);
  }
  return IsKingBoxedIn(block, p.black_king, kWhite);
}

int ScoreBareKingEnding(const SearchBlock* block) {
  const Position& p = block->position;
  if (!p.black_pieces && p.white_pieces == 6 && p.w_bishop && p.w_knight) {
    const auto& corner =
        (p.w_bishop & dark_square_mask) ? kbnk_dark_corner_table : kbnk_light_corner_table;
    return corner[p.black_king];
  }
  if (!p.white_pieces && p.black_pieces == 6 && p.b_bishop && p.b_knight) {
    const auto& corner =
        (p.b_bishop & dark_square_mask) ? kbnk_dark_corner_table : kbnk_light_corner_table;
    return -corner[p.white_king];
  }
  const int approach = (Distance(p.white_king, p.black_king) - 3) * king_king_tropism_endgame;
  if (p.material_evaluation > 0) return lone_king_edge_table[p.black_king] - approach;
  if (p.material_evaluation < 0) return approach - lone_king_edge_table[p.white_king];
  return 0;
}
