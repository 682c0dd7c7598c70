// King safety and opening development.
//
// King safety turns each king's surroundings (its square, the pawn shelter
// of its wing from the pawn hash, open central files, castling on the other
// wing, the two classic mating patterns) into a defect count and reads the
// count through the defect curves that search preparation builds before each
// search; the counts stay in the block because the queen and tropism terms
// weigh them too. A king on a rook file is treated as standing on the knight
// file for tropism, where attacking pieces actually aim.
//
// Development scores the opening: the blocked centre, an early queen, and
// castling (done, lost, or still to come). All three are White-positive.
// They read current_pawn_entry, so the pawn structure must be scored first.
#pragma once

#include "common/search_block.h"

// Sets white_king_defects and black_king_defects (each 0..63) and may move
// the tropism squares off the rook files; returns the king-safety score.
int ScoreKingSafety(SearchBlock* block, int ply);

// White's development (usually zero or negative).
int ScoreDevelopmentWhite(SearchBlock* block, int ply);

// Black's development with the sign turned (usually zero or positive).
int ScoreDevelopmentBlack(SearchBlock* block, int ply);
