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
#include "control/ponder.h"
#include "input/tokenizer.h"
#include "output/output.h"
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

// Split again so that a file name keeps its '/'.
int CommandImport(SearchBlock* block) {
  RetokenizeInputLine(" \t;=");
  if (token_count < 2) {
    std::printf("usage:  import <filename> [clear]\n");
    std::fflush(stdout);
    return kCommandDone;
  }
  RunImportCommand(block, token_count - 1, TokenTexts() + 1);
  return kCommandDone;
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

// File names keep their '/' and '='.
int CommandAnnotate(SearchBlock*) {
  AnnotateGames();
  return kCommandDone;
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
