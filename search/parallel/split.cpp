#include "search/parallel/split.h"

// One thread only for now: a node never splits.
int TrySplitAtNode(SearchBlock*) {
  return 0;
}

int RootSplitAllowed() {
  return 0;
}
