// Developer program: runs the engine's internal tools from the command line
// until the command processor can.
#include <cstdio>
#include <cstring>

#include "control/startup.h"
#include "dev_commands.h"
#include "platform/platform.h"

namespace {

struct DevCommand {
  const char* name;
  int (*run)(int argc, char** argv);  // argv[0] is the command word
};

constexpr DevCommand kCommands[] = {
    {"perft", DevPerft}, {"eval", DevEval},   {"search", DevSearch},
    {"bench", DevBench}, {"tbgen", DevTbgen},
};

int Usage() {
  std::printf("usage: olvane-dev perft DEPTH FEN...\n");
  std::printf("       olvane-dev eval FEN...\n");
  std::printf("       olvane-dev bench [threads N] [cut D]\n");
  std::printf(
      "       olvane-dev search [threads N] [hash SIZE] [tbpath DIRS] depth N|time SECONDS "
      "FEN...|-\n");
  std::printf("       olvane-dev tbgen ENDING DIR [raw|compressed|both]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  SetStdoutLineBuffered();
  StartEngineWithoutFiles();
  if (argc < 2) return Usage();
  for (const DevCommand& command : kCommands) {
    if (std::strcmp(argv[1], command.name) == 0) return command.run(argc - 1, argv + 1);
  }
  return Usage();
}
