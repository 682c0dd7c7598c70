// Olvane: a chess engine for the console, xboard/winboard and chess servers.
#include "control/startup.h"
#include "platform/platform.h"

int main() {
  SetStdoutLineBuffered();
  StartEngineWithoutFiles();
  PrintBanner();
  return 0;
}
