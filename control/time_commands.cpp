// Time controls and clocks.
#include "control/command_handlers.h"
#include "control/commands.h"

int CommandLevel(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandTime(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandOtime(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandTimeleft(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandClock(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandSettc(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandOperator(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandSurplus(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandSt(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandUsage(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandTt(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandFlag(SearchBlock*) {
  return CommandNotBuilt();
}
