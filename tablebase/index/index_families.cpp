/*
 * Gathers the separately defined index families into one array of pointers; the count is derived
 * from the array, so it follows added entries.
 */
#include "tablebase/index/index_families.h"

// One entry per family file.
const IndexFamily* const index_families[] = {
    &small_ending_family,       &two_against_one_family,        &two_against_one_pawn_family,
    &three_against_none_family, &two_against_two_family,        &two_against_two_pawn_family,
    &three_against_one_family,  &three_against_one_pawn_family,
};
const int index_family_count = sizeof index_families / sizeof index_families[0];
