#include "tablebase/index/index_families.h"

// One entry per family file; the five- and six-man families join here.
const IndexFamily* const index_families[] = {&small_ending_family};
const int index_family_count = sizeof index_families / sizeof index_families[0];
