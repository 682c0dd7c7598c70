// Edit mode: placing men on the board one at a time.
#include "control/command_handlers.h"
#include "control/commands.h"

int CommandEdit(SearchBlock*) {
  return CommandNotBuilt();
}
