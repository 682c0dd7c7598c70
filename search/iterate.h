// Iterative deepening: the one entry point of every search.
#pragma once

// Search types.
inline constexpr int kSearchNormal = 1;
inline constexpr int kSearchPonderMove = 2;
inline constexpr int kSearchAnnotate = 4;

// Searches block 0's position with wtm to move and answers the settled
// value; the best line is left in block 0's best_line[0]. root_list_ready 1:
// the caller has filled root_list, so the book and the list builder are
// skipped.
int RunIterativeDeepening(int wtm, int search_type, int root_list_ready);

// Block 0's game position becomes a fresh root: ply 1 copies ply 0 and the
// last line is forgotten, so the next search starts at iteration 1.
void ResetSearchRoot();

// The root window after a fail high or low, from entry 0's fail flags: each
// further failure widens it more, the third opens it completely.
int RaiseBetaAfterFailHigh(int flags, int beta);
int LowerAlphaAfterFailLow(int flags, int alpha);
