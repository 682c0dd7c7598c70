// The table of tunable evaluation parameters.
//
// 256 numbered rows (95 defined) point at the evaluation's own storage, so a
// row changed through the table changes what the evaluation reads at once.
// Row numbers are a stored format: personality and rc files name rows by
// number. Square tables hold White's view a1 first and are listed and
// entered rank 8 first; Black's copies are rebuilt after every change.
#pragma once

struct EvalParameter {
  const char* text;  // 32 characters, blank padded; null for an undefined row
  int* values;       // null for a section heading
  int size;          // 0 one int, n > 0 an array of n, -64 a square table
};

inline constexpr int kEvalParameterRows = 256;
inline constexpr int kSquareTableSize = -64;

extern EvalParameter eval_parameter_table[kEvalParameterRows];

// Rows 1..5: the material values that move making and set-up accumulate.
extern int pawn_value;
extern int knight_value;
extern int bishop_value;
extern int rook_value;
extern int queen_value;
