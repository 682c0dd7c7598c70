// The index functions of every ending, gathered by family.
//
// Each family of endings (three and four men, then the five- and six-man
// families by the men each side has) lists its members by ending name with their W and B functions.
// The ending table takes its index_fn pointers from these lists when the
// index tables are built, so a family is added by defining its list in its
// own file and naming it in index_families.cpp; an ending that no family
// lists keeps null index functions and the probe answers no table for it.
#pragma once

#include "tablebase/index/index_function.h"

struct EndingIndexFunctions {
  const char* ending_name;
  // [0] the first-named side to move, [1] the other side to move.
  IndexFunction index_fn[2];
};

struct IndexFamily {
  const EndingIndexFunctions* members;
  int member_count;
};

// The endings of three and four men (kpk .. kqqk).
extern const IndexFamily small_ending_family;
// Five men: two pieces against one (knnkn .. kqqkq), two men against one
// with pawns (kppkp .. kqqkp), three men against a bare king (kpppk ..
// kqqqk).
extern const IndexFamily two_against_one_family;
extern const IndexFamily two_against_one_pawn_family;
extern const IndexFamily three_against_none_family;
// Six men: two against two without and with pawns, three against one
// without and with pawns.
extern const IndexFamily two_against_two_family;
extern const IndexFamily two_against_two_pawn_family;
extern const IndexFamily three_against_one_family;
extern const IndexFamily three_against_one_pawn_family;

extern const IndexFamily* const index_families[];
extern const int index_family_count;
