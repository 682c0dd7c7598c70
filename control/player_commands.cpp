// Player lists and the opponent: name, kind and rating.
#include "control/command_handlers.h"
#include "control/commands.h"

int CommandList(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandName(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandComputer(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandRating(SearchBlock*) {
  return CommandNotBuilt();
}
