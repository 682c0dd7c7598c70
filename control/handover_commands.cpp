// Commands whose work other modules do: the book, learning imports,
// annotation, test suites, the benchmark and analyze mode.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "book/book.h"
#include "common/shared_state.h"
#include "control/command_handlers.h"
#include "control/commands.h"
#include "control/game_state.h"
#include "control/output.h"
#include "control/tokenizer.h"

int CommandBook(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandBookCreate(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandImport(SearchBlock*) {
  return CommandNotBuilt();
}

// The position on the board is stored as learned, with the value typed
// in pawns; learning reads the move and depth of the best line, so the
// line says "no move, depth 55" for the time of the call.
int CommandStore(SearchBlock* block) {
  char* end = nullptr;
  const double pawns = token_count > 1 ? std::strtod(tokens[1], &end) : 0.0;
  if (token_count < 2 || end == tokens[1] || *end != '\0') {
    std::printf("usage:  store <value>\n");
    std::fflush(stdout);
    return kCommandDone;
  }
  if (!(pawns >= -32.0 && pawns <= 32.0)) {
    PrintMasked(kDisplayAlways, "ERROR.  -32 <= score <= 32 is an acceptable value\n");
    return kCommandDone;
  }
  const int value = static_cast<int>(pawns * 100.0);
  learn_flags |= kPositionLearning;
  const PrincipalVariation saved_line = block->best_line[0];
  const int saved_moves_since_book = moves_since_book;
  block->best_line[0].pathl = 0;
  block->best_line[0].line_moves[1] = 0;
  block->best_line[0].depth_found = 55;
  moves_since_book = 0;
  SaveLearnedPosition(block, wtm, std::max(value + 100, 0), value);
  block->best_line[0] = saved_line;
  moves_since_book = saved_moves_since_book;
  return kCommandDone;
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
