// The values of the men in the material balance that every position keeps
// (centipawns): move making updates the balance with them, set-up and the
// consistency test count it afresh.
//
// They are rows 1-5 of the evaluation's parameter table as well, which
// points at them, so a row changed by command changes the balance at once.
// They live here, with the board that reads them first, so that the board
// needs nothing of the evaluation.
#pragma once

extern int pawn_value;    // row 1
extern int knight_value;  // row 2
extern int bishop_value;  // row 3
extern int rook_value;    // row 4
extern int queen_value;   // row 5
