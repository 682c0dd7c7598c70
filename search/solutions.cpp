#include "search/solutions.h"

Move solution_moves[kMaxSolutions] = {};
int solution_count = 0;
int avoid_mode = 0;
int exitcnt = 99;
