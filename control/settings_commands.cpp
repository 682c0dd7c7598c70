// Search and play settings.
#include "control/command_handlers.h"
#include "control/commands.h"

int CommandSd(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandDepth(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandSn(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandSearch(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandSelective(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandExtensions(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandSwindle(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandAsymmetry(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandPonder(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandHard(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandEasy(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandDraw(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandDrawscore(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandLearn(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandBookw(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandMode(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandResign(SearchBlock*) {
  return CommandNotBuilt();
}
