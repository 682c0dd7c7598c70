// Setting up, mirroring and saving the game position, and measuring the
// move generator.
#include "board/perft.h"
#include "control/command_handlers.h"
#include "control/commands.h"
#include "control/tokenizer.h"

int CommandSetboard(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandFenBoard(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandWild(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandFlip(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandFlop(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandSavepos(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandScore(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandPerf(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandPerft(SearchBlock*) {
  return RunPerftCommand(token_count, TokenTexts());
}
