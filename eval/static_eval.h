// The static evaluation of a position: the score the search stands on.
//
// ComputeStaticScore runs the terms in one fixed order: draw and can-win
// recognition, material with the trade adjustment, pawnless endings, the
// pawn structure (through the pawn hash), passed pawns and races,
// development, king safety, then, unless the score so far lies far enough
// outside the search window (the lazy cutoff), the piece terms; last the
// drawish-ending scalings. Every term is White-positive; only the result is
// turned for the side to move.
//
// The lazy cutoff trusts estimate_margin, the largest gap yet seen between
// the score at the cutoff and the final score; every full evaluation raises
// it, as it raises positional_margin (the largest positional part), through
// relaxed atomic read-compare-stores, so threads never lock here and a lost
// race only leaves a margin smaller for a while.
//
// The breakdown variant fills an EvalBreakdown with every term for the
// developer tools; the search calls the plain one, which records nothing.
#pragma once

#include <array>

#include "common/search_block.h"

// Can-win mask bits.
inline constexpr int kWhiteCanWin = 1;
inline constexpr int kBlackCanWin = 2;

// How an evaluation ended.
enum EvalExit : int {
  kEvalFull = 0,        // every term ran
  kEvalDeadDraw = 1,    // neither side can win and no pawn stands
  kEvalPawnless = 2,    // the bare-king ending score
  kEvalLazyCutoff = 3,  // the window was out of reach; piece terms skipped
};

// Every term as it was added to the score, White's view.
struct EvalBreakdown {
  int exit_kind;
  int winnable;
  int material;          // material_evaluation
  int trade_adjustment;  // the bonus or penalty for trades
  int bare_king_ending;  // pawnless endings only
  int pawn_structure;
  int passed_pawns;       // before the passed-pawn scale factor
  int passed_pawn_races;  // before the passed-pawn scale factor
  int passed_scaled;      // what the two added, scaled
  int outside_passers;
  int split_passers;  // split passers, or the won king-and-pawn ending
  int trapped_bishops;
  int development_white;
  int development_black;
  int king_safety;
  int lazy_estimate;
  int king_squares;
  int rooks_shut_in;
  int knights;
  int bishops;
  int bishop_pair;
  int rooks;
  int queens;
  int tropism;
  int white_tropism_total;
  int black_tropism_total;
  int white_king_defects;
  int black_king_defects;
  int opposite_bishops;  // change made by the opposite-bishop scaling
  int can_win_clamp;     // change made by the can-win clamp
  int fifty_moves;       // change made by the fifty-move scaling
  int score;             // the final score, White's view
};

// Score of block's position for side wtm to move, at ply (which selects
// ply_state[ply]); alpha and beta serve only the lazy cutoff.
int ComputeStaticScore(SearchBlock* block, int ply, int wtm, int alpha, int beta);

// The same evaluation, filling *breakdown with each term.
int ComputeStaticScoreWithBreakdown(SearchBlock* block, int ply, int wtm, int alpha, int beta,
                                    EvalBreakdown* breakdown);

// material_evaluation with the trade adjustment, White's view.
int ComputeMaterialWithTrades(const SearchBlock* block);

// The can-win mask: kWhiteCanWin | kBlackCanWin, 0 for a dead draw.
int FindWinnableSides(const SearchBlock* block);

// Whether a bare king is stalemated at the edge by the enemy king standing
// in opposition (mode 2: the white king, mode 1: the black king; mode 0
// picks by side and answers 0 unless that side is bare). A king in check is
// mated, not stalemated, and answers 0. Mode 2 answers fallback when the
// black king does not stand in the white king's opposition zone.
int TestBareKingStalemate(const SearchBlock* block, int side, int mode, int fallback);

// Pawnless endings, White's view: the mating corner for king, bishop and
// knight, otherwise the lone king driven to the edge by the other king.
int ScoreBareKingEnding(const SearchBlock* block);

namespace static_eval_tables {

constexpr std::array<int, 64> BuildDarkCornerTable() {
  std::array<int, 64> table{};
  for (int s = 0; s < 64; s++) {
    int d = (s & 7) + (s >> 3) - 7;
    table[s] = 30 + 10 * (d < 0 ? -d : d);
  }
  return table;
}

constexpr std::array<int, 64> BuildLightCornerTable() {
  std::array<int, 64> table{};
  for (int s = 0; s < 64; s++) {
    int d = (s & 7) - (s >> 3);
    table[s] = 30 + 10 * (d < 0 ? -d : d);
  }
  return table;
}

constexpr std::array<int, 64> BuildLoneKingEdgeTable() {
  // Rank 1 (and 8), 2 (and 7), 3 (and 6), 4 (and 5).
  constexpr int kRanks[4][8] = {{100, 96, 93, 90, 90, 93, 96, 100},
                                {96, 80, 70, 60, 60, 70, 80, 96},
                                {93, 70, 60, 50, 50, 60, 70, 93},
                                {90, 60, 50, 40, 40, 50, 60, 90}};
  std::array<int, 64> table{};
  for (int s = 0; s < 64; s++) {
    int rank = s >> 3;
    table[s] = kRanks[rank < 4 ? rank : 7 - rank][s & 7];
  }
  return table;
}

constexpr std::array<int, 64> BuildDarkSquareTable() {
  std::array<int, 64> table{};
  for (int s = 0; s < 64; s++) table[s] = ((s & 7) + (s >> 3)) % 2 == 0;
  return table;
}

}  // namespace static_eval_tables

// King, bishop and knight against king: the lone king's square scores
// higher toward a corner of the bishop's colour (100 there, 30 on the
// long diagonal of the other colour).
inline constexpr std::array<int, 64> kbnk_dark_corner_table =
    static_eval_tables::BuildDarkCornerTable();
inline constexpr std::array<int, 64> kbnk_light_corner_table =
    static_eval_tables::BuildLightCornerTable();
// The lone king's square: higher at the edge and highest in the corners.
inline constexpr std::array<int, 64> lone_king_edge_table =
    static_eval_tables::BuildLoneKingEdgeTable();
// 1 on dark squares (a1 is dark).
inline constexpr std::array<int, 64> is_dark_square = static_eval_tables::BuildDarkSquareTable();
