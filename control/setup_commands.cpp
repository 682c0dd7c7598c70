// Memory, threads, directories and tablebases.
#include <cstdio>

#include "control/command_handlers.h"
#include "control/commands.h"
#include "control/tokenizer.h"

int CommandHash(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandHashp(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandAdaptive(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandCache(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandEgtb(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandPath(SearchBlock*) {
  return CommandNotBuilt();
}

// The thread set may not change under a running search: it stops first.
int CommandThreads(SearchBlock*) {
  if (token_count < 2) {
    std::printf("usage:  smpmt=<threads>\n");
    return kCommandDone;
  }
  if (SearchIsRunning()) return kCommandDoneStopSearch;
  return CommandNotBuilt();
}

int CommandSmpmin(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandSmpgroup(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandSmproot(SearchBlock*) {
  return CommandNotBuilt();
}
