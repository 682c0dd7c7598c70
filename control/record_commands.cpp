// The game record, PGN games and tags, and the log files.
#include "control/command_handlers.h"
#include "control/commands.h"

int CommandSavegame(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandHistory(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandRead(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandLoad(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandTags(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandPgn(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandLog(SearchBlock*) {
  return CommandNotBuilt();
}
