// The tree search below the root.
//
// A principal-variation search: the first move of a node gets the full
// window, the others a null window that is widened only when a move proves
// better. Around that: the transposition table and tablebase cutoffs, draws
// by repetition and the fifty-move rule, a null move that lets the opponent
// move twice to prove a position good enough without searching it, internal
// deepening on the principal variation to find a first move worth trying,
// and four extensions (check, recapture, one reply, mate threat) tapered by
// distance from the root so that the tree cannot explode.
#pragma once

#include "common/search_block.h"

// Searches block's node at ply (2 and deeper) with wtm to move and depth in
// 1/60 ply. do_null 0 forbids the null move; recapture_done 1 marks a node
// reached through a recapture extension. Answers 0 once the search is
// stopped; callers throw that value away.
int AlphaBetaSearch(SearchBlock* block, int alpha, int beta, int wtm, int depth, int ply,
                    int do_null, int recapture_done);

// The child of the move just made at ply, searched with the window negated:
// a full search at depth, or quiescence below one ply unless in check.
int SearchChild(SearchBlock* block, int alpha, int beta, int wtm, int depth, int ply,
                int recapture);

// Whether the search must stop: halt_search or the block's cut_off.
bool SearchStopped(SearchBlock* block);

// The extension of the move just made at ply, capped and tapered; sets
// in_check_at[ply + 1]. first_move 1 allows the one-reply extension. Writes
// the child's recapture flag to *recapture.
int ExtendMove(SearchBlock* block, int ply, int wtm, int threat, int recapture_done, int first_move,
               int* recapture);

// A nonzero extension capped at one ply and tapered with the distance from
// the root, so that deep lines stop growing.
int TaperExtension(int ext, int ply);
