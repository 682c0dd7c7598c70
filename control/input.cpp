#include "control/input.h"

// The line reader is not built yet: no input ever waits during a search.
int PollInput() {
  return 0;
}

void ProcessInputWhileSearching(int) {}
