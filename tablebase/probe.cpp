#include "tablebase/tablebase.h"

int tb_piece_limit = 0;

// No table files can be read yet: nothing is ever found.
int ScoreFromTablebase(SearchBlock*, int, int, int*) {
  return 0;
}
