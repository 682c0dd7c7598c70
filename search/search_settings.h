// Settings of the alpha-beta search that other search modules read.
#pragma once

// Null-move depth reductions in 1/60 ply: max is used above six plies of
// remaining depth with more than 9 piece units on the board, min otherwise;
// 0 turns the null move off.
extern int null_reduction_min;
extern int null_reduction_max;
