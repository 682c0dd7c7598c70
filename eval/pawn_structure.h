// The pawn-structure term and the pawn hash that caches it.
//
// Everything that depends on the pawns alone is scored once per structure
// and kept, with the per-file summaries the other terms read (pawn, passed
// and candidate files, shelter defects, protected and outside passers), in
// a PawnHashEntry under the position's pawn key. Pawn structures change
// rarely during a search, so almost every evaluation is answered by the
// block's copy of the entry it used last or by the table.
//
// The score is White-positive. Black's rules are the exact mirror of
// White's (ranks reversed), so a position and its colour mirror score
// alike with the sign turned; only the terms that judge the side at the
// root (eight pawns, rams) break that symmetry on purpose.
#pragma once

#include "common/search_block.h"

// The structure score of block's position, scaled by the pawn scoring scale
// factor. Leaves the position's entry in current_pawn_entry; counts
// pawn_table_hits when the table slot held it, and stores a new result.
int ScorePawnStructure(SearchBlock* block);

// The evaluation's lookup: counts a probe, answers from current_pawn_entry
// when it holds this structure (a hit), else from ScorePawnStructure.
int ProbePawnStructure(SearchBlock* block);
