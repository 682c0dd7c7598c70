// What runs before every search: the evaluation curves that depend on the
// side to move at the root and on the scale settings, the trojan-horse
// pattern, and whether the hash tables must forget their scores.
//
// The curves are rebuilt per search rather than per evaluation because the
// king-safety asymmetry favours the side to move at the root, and a scale
// change by command must take effect at the next search without every
// evaluation multiplying by it. The evaluation reads them without a lock:
// they change only here, between searches.
#pragma once

#include <array>

#include "common/search_block.h"

// King-safety defect curves, indexed by defect count 0..63, already scaled.
extern std::array<int, 64> white_defect_curve;
extern std::array<int, 64> black_defect_curve;
// King tropism by defect count 0..127, scaled by the tropism scale factor.
extern std::array<int, 128> tropism_curve;
// Pawn-ram penalty by ram count 0..8, scaled by the blocked-pawn factor.
extern std::array<int, 9> ram_penalty_table;

// Set by the test tools: no clearing when the root side changes.
extern int suppress_hash_clearing;

// The state of the previous call, kept between searches.
extern int last_search_wtm;
extern int last_search_trojan;
extern int last_clear_move;

// Rebuilds the four curves for a search with side wtm to move at the root.
void BuildSearchCurves(int wtm);

// Whether the trojan-horse attack pattern stands on the board of block.
int DetectTrojanPattern(const SearchBlock* block);

// Prepares a search of block (block 0) with wtm to move at the root: the
// curves, trojan_watch, and the clearing of the hash tables on a change of
// root side or trojan flag, or when the fifty-move counter grows large.
void PrepareForSearch(SearchBlock* block, int wtm);
