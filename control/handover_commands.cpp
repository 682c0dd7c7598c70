// Commands whose work other modules do: the book, learning imports,
// annotation, test suites, the benchmark and analyze mode.
#include "control/command_handlers.h"
#include "control/commands.h"

int CommandBook(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandBookCreate(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandImport(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandStore(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandAnnotate(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandTest(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandEvtest(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandBench(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandAnalyze(SearchBlock*) {
  return CommandNotBuilt();
}
