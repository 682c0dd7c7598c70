#include "search/previous_search.h"

PrincipalVariation previous_pv;
int previous_mate_result = 0;
Move ponder_move = 0;

void ForgetPreviousSearch() {
  previous_mate_result = 0;
  previous_pv.pathl = 0;
  previous_pv.depth_found = 0;
}
