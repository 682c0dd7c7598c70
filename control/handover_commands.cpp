// Commands whose work other modules do: the book, learning imports,
// annotation, test suites, the benchmark and analyze mode.
#include <cstdio>
#include <cstdlib>

#include "book/book.h"
#include "control/command_handlers.h"
#include "control/commands.h"
#include "control/game_state.h"
#include "control/output.h"
#include "control/ponder.h"
#include "control/tokenizer.h"
#include "search/previous_search.h"
#include "tools/tools.h"

// "book ..." and "<file> create ...": the options and book creation.
int CommandBook(SearchBlock* block) {
  RetokenizeInputLine(" \t;");
  RunBookCommand(block, token_count, TokenTexts());
  return kCommandDone;
}

int CommandBookCreate(SearchBlock* block) {
  return CommandBook(block);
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

namespace {

// What the last search left to ponder on means nothing after a tool's
// searches.
void ForgetLastSearch() {
  ponder_move = 0;
  previous_pv.pathl = 0;
  previous_pv.depth_found = 0;
}

// A count of one or more iterations; anything else is refused.
bool ReadExitCount(const char* text, int* count) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 1 || value > 99) return false;
  *count = static_cast<int>(value);
  return true;
}

}  // namespace

// File names keep their '/'.
int CommandTest(SearchBlock*) {
  RetokenizeInputLine("\t ;=");
  if (token_count < 2) {
    std::printf("usage:  test <filename> [exitcnt]\n");
    return kCommandDone;
  }
  if (token_count > 2 && !ReadExitCount(tokens[2], &suite_exitcnt)) {
    PrintMasked(kDisplayAlways, "ERROR.  exitcnt must be a number from 1 to 99.\n");
    return kCommandDone;
  }
  RunTestSuite(tokens[1]);
  ForgetLastSearch();
  return kCommandDone;
}

// Split as "test" is, so that a file name keeps its '/'.
int CommandEvtest(SearchBlock*) {
  RetokenizeInputLine("\t ;=");
  if (token_count < 2) {
    std::printf("usage:  evtest <filename> [exitcnt]\n");
    return kCommandDone;
  }
  RunEvalTest(tokens[1]);
  ForgetLastSearch();
  return kCommandDone;
}

int CommandBench(SearchBlock*) {
  RunBenchmark();
  return kCommandDone;
}

int CommandAnalyze(SearchBlock*) {
  RunAnalyzeMode();
  return kCommandDone;
}
