// Olvane: a chess engine for the console, xboard/winboard and chess servers.
#include "common/shared_state.h"
#include "control/startup.h"
#include "platform/platform.h"

int main() {
  SetStdoutLineBuffered();
  AllocateSharedState();
  AllocateBlockZero();
  BuildGlobalTables();
  AllocateSearchTables();
  PrintBanner();
  return 0;
}
