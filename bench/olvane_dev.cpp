// Developer program: runs the engine's internal tools from the command line
// until the command processor can.
#include <cstdio>
#include <cstring>

#include "common/shared_state.h"
#include "control/startup.h"
#include "platform/platform.h"

namespace {

int Usage() {
  std::printf("usage: olvane-dev COMMAND ...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  SetStdoutLineBuffered();
  AllocateSharedState();
  AllocateBlockZero();
  BuildGlobalTables();
  if (argc < 2) return Usage();
  return Usage();
}
