/*
 * Stores the line and mate result carried between searches.
 */
#include "search/previous_search.h"

PrincipalVariation previous_pv;
int previous_mate_result = 0;
