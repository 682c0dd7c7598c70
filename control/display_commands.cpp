// What the engine prints and how: output categories, notation, colours,
// sound, batch input, the board, help and the settings summary.
#include "control/command_handlers.h"
#include "control/commands.h"

int CommandDisplay(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandOutput(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandAnsi(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandAlarm(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandSpeech(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandBatch(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandShow(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandNoise(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandTrace(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandHelp(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandInfo(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandIgnored(SearchBlock*) {
  return kCommandDone;
}
