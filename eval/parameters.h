// The table of tunable evaluation parameters.
//
// 256 numbered rows (95 defined) point at the evaluation's own storage below,
// so a row changed through the table changes what the evaluation reads at
// once. Row numbers are a stored format: personality and rc files name rows
// by number, so a row never moves. Each row's text is 32 characters, blank
// padded (headings are dashed out to 32); four rows repeat another row's text
// and are told apart by number only.
//
// Arrays indexed by a rank or a count start at 0 (rank 1, count 0). Square
// tables hold White's view a1 first (index = square number) and are listed
// and entered rank 8 first; Black's copies are rebuilt after every change.
// The storage is plain ints at fixed places for the whole run; it changes
// only between searches, so the evaluation reads it without a lock.
#pragma once

#include <array>

#include "board/piece_values.h"

struct EvalParameter {
  const char* text;  // 32 characters, blank padded; null for an undefined row
  int* values;       // null for a section heading
  int size;          // 0 one int, n > 0 an array of n, -64 a square table
};

inline constexpr int kEvalParameterRows = 256;
inline constexpr int kEvalParameterTextLength = 32;
inline constexpr int kSquareTableSize = -64;

using SquareTable = std::array<int, 64>;

extern std::array<EvalParameter, kEvalParameterRows> eval_parameter_table;

// The row numbered `row`, or null when the number is outside 0..255 or the
// row is undefined. Headings are returned too (their values are null).
const EvalParameter* FindEvalParameter(int row);

// How many values a row takes: 1 for a scalar, n for an array, 64 for a
// square table, 0 for a heading.
int CountEvalParameterValues(const EvalParameter& parameter);

// The values a row may hold. The evaluation sums rows over the men on the
// board and multiplies some sums by a percentage row (the scale factors),
// all in 32-bit arithmetic; within these ranges no such sum can overflow.
// The pawn's value is at least 1: scores are reported in pawns.
struct EvalParameterRange {
  int low;
  int high;
};
inline constexpr int kMaxEvalParameterValue = 10000;
inline constexpr int kMaxEvalScaleFactor = 1000;
EvalParameterRange EvalParameterRangeOf(int row);

// The square that the i-th value of a square table's listing belongs to:
// listings run rank 8 to rank 1, files a to h, so 0 is a8 and 63 is h1.
constexpr int ListedSquare(int listed_index) {
  return listed_index ^ 56;
}

// Piece values: rows 1-5, kept with the board (board/piece_values.h).

// Evaluation scale factors (percent).
extern int blocked_pawn_scale_factor;         // row 11
extern int king_safety_asymmetry;             // row 12
extern int king_safety_scale_factor;          // row 13
extern int king_safety_tropism_scale_factor;  // row 14
extern int passed_pawn_scale_factor;          // row 15 "passed pawn scoring scale factor"
extern int pawn_scale_factor;                 // row 16 "pawn scoring scale factor"
extern int bad_trade_bonus;                   // row 17 "bad trade bonus/penalty"

// Pawn evaluation.
extern int eight_pawns_penalty;                           // row 21
extern int center_pawn_blocked;                           // row 22
extern int center_pawn_unmoved;                           // row 23 (read by no term)
extern int pawn_duo;                                      // row 24
extern int protected_passed_pawn_wins;                    // row 25 (read by no term)
extern int pawn_weak_one_blocking;                        // row 26
extern int pawn_weak_two_blocking;                        // row 27
extern int pawn_can_promote;                              // row 28
extern int won_kp_ending;                                 // row 29
extern int split_passed_pawn_bonus;                       // row 30
extern SquareTable pawn_square_table;                     // row 31
extern std::array<int, 8> connected_passed_pawn_value;    // row 32 [rank]
extern std::array<int, 8> hidden_passed_pawn_value;       // row 33 [rank]
extern std::array<int, 8> passed_pawn_value;              // row 34 [rank]
extern std::array<int, 8> blockading_passed_pawn_value;   // row 35 [rank]
extern std::array<int, 9> isolated_pawn_value;            // row 36 [isolated count]
extern std::array<int, 9> isolated_pawn_open_file_value;  // row 37 [isolated count]
extern std::array<int, 9> doubled_pawn_value;             // row 38 [count]
extern std::array<int, 9> pawn_ram_value;                 // row 39 [rams]
extern std::array<int, 8> supported_passed_pawn_value;    // row 40 [rank]
extern std::array<int, 128> outside_passed_pawn_value;    // row 41 [piece material]
extern std::array<int, 128> pawn_majority_value;  // row 42 [piece material] (read by no term)
extern std::array<int, 8> pawn_space_value;       // row 43 [rank]

// Knight scoring.
extern std::array<int, 8> knight_king_tropism;  // row 51 "king tropism [distance]"
extern SquareTable knight_square_table;         // row 52
extern SquareTable outpost_square_table;        // row 53 "outpost [square]"

// Bishop scoring.
extern int fianchettoed_bishop_value;           // row 61
extern int bishop_mobility;                     // row 62
extern int bishop_over_knight_endgame;          // row 63
extern int bishop_plus_pawns_on_color;          // row 64
extern int bishop_trapped;                      // row 65
extern std::array<int, 9> bishop_pair_value;    // row 66 [pawns]
extern std::array<int, 8> bishop_king_tropism;  // row 67 "king tropism [distance]"
extern SquareTable bishop_square_table;         // row 68

// Rook scoring.
extern int rook_on_7th;                            // row 71
extern int rook_absolute_7th;                      // row 72
extern int rook_connected_7th_rank;                // row 73
extern int rook_trapped;                           // row 74
extern int rook_limited_mobility;                  // row 75
extern int rook_behind_passed_pawn;                // row 76
extern std::array<int, 8> rook_half_open_file;     // row 77 [file]
extern std::array<int, 8> rook_open_file;          // row 78 [file]
extern std::array<int, 8> rook_king_tropism;       // row 79 "king tropism [distance]"
extern std::array<int, 8> rook_king_file_tropism;  // row 80 "king file tropism [distance]"
extern SquareTable rook_square_table;              // row 81

// Queen scoring.
extern int queen_rook_on_7th_rank;                  // row 91
extern int queen_king_tropism_bonus;                // row 92 "queen king tropism" (read by no term)
extern int queen_vs_two_rooks;                      // row 93 "queen vs 2 rooks" (read by no term)
extern int queen_is_strong;                         // row 94
extern int queen_offside_tropism;                   // row 95
extern std::array<int, 8> queen_king_tropism;       // row 96 "king tropism [distance]"
extern std::array<int, 8> queen_king_file_tropism;  // row 97 "king file tropism [distance]"
extern SquareTable queen_square_table;              // row 98

// King scoring.
extern int king_king_tropism_endgame;                   // row 101
extern int king_safety_mate_g2g7;                       // row 102
extern int king_safety_trojan_horse;                    // row 103 "... trojan horse threat"
extern int king_safety_open_file;                       // row 104
extern int king_safety_castle_opposite;                 // row 105
extern std::array<int, 128> king_tropism_by_defects;    // row 106 "king tropism [defects]"
extern SquareTable king_defects_square_table;           // row 107 "king defects (white - mirror B)"
extern SquareTable king_square_table;                   // row 108 "king piece/square normal"
extern SquareTable king_kside_square_table;             // row 109 "king piece/square kside pawns"
extern SquareTable king_qside_square_table;             // row 110 "king piece/square qside pawns"
extern std::array<int, 4> king_half_open_file_defects;  // row 111 [half-open files]
extern std::array<int, 4> king_open_file_defects;       // row 112 [open files]
extern std::array<int, 64> king_safety_indirect_temper;  // row 113 [defects]
extern std::array<int, 64> king_safety_tropism_temper;   // row 114 [defects]

// Development scoring.
extern int development_thematic;             // row 121
extern int development_unmoved;              // row 122 (read by no term)
extern int development_blocked_center_pawn;  // row 123
extern int development_losing_castle;        // row 124
extern int development_not_castled;          // row 125
extern int development_moved_queen_early;    // row 126
extern int development_castle_bonus;         // row 127
