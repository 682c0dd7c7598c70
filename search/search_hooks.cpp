#include "search/search_hooks.h"

namespace {

void LeaveInputWaiting(int) {}

int NoBookMove(SearchBlock*, int, int) {
  return 0;
}

void LoadNothing() {}

}  // namespace

SearchHooks search_hooks = {LeaveInputWaiting, NoBookMove, LoadNothing};
