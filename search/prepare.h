// What runs before every search: the evaluation curves that depend on the
// side to move at the root and on the scale settings (eval/curves.h), the
// trojan-horse pattern, and whether the hash tables must forget their
// scores.
#pragma once

#include "common/search_block.h"
#include "eval/curves.h"

// Set by the test tools: no clearing when the root side changes.
extern int suppress_hash_clearing;

// The state of the previous call, kept between searches.
extern int last_search_wtm;
extern int last_search_trojan;
extern int last_clear_move;

// Whether the trojan-horse attack pattern stands on the board of block.
int DetectTrojanPattern(const SearchBlock* block);

// Prepares a search of block (block 0) with wtm to move at the root: the
// curves, trojan_watch, and the clearing of the hash tables on a change of
// root side or trojan flag, or when the fifty-move counter grows large.
void PrepareForSearch(SearchBlock* block, int wtm);
