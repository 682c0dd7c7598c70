#include "search/iterate.h"

// Not built yet.
int RunIterativeDeepening(int, int, int) {
  return 0;
}
