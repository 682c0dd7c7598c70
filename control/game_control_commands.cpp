// Steering the game: a new game, moving now, force mode, the side to move,
// taking moves back, results, command scripts and the end of the program.
#include <cstdio>
#include <cstdlib>

#include "book/book_progress.h"
#include "common/atomic_word.h"
#include "common/shared_state.h"
#include "control/book_calls.h"
#include "control/command_handlers.h"
#include "control/commands.h"
#include "control/game_record.h"
#include "control/game_state.h"
#include "control/line_reader.h"
#include "control/output.h"
#include "control/startup.h"
#include "control/tokenizer.h"
#include "platform/io.h"

// A running search stops first; the game loop then starts the new game.
int CommandNew(SearchBlock*) {
  new_game_requested = 1;
  if (SearchIsRunning()) return kCommandDoneStopSearch;
  ResetForNewGame(0);
  return kCommandDoneStopSearch;
}

int CommandGo(SearchBlock*) {
  CommandNotBuilt();
  return kCommandStartSearch;
}

int CommandForce(SearchBlock*) {
  if (SearchIsRunning()) return kCommandDoneStopSearch;
  if (xboard_protocol) {
    force_mode = 1;
    return kCommandDoneStopSearch;
  }
  return CommandNotBuilt();
}

int CommandWhite(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandBlack(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandPlayother(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandUndo(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandRemove(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandReset(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandMn(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandResult(SearchBlock*) {
  return CommandNotBuilt();
}

int CommandEnd(SearchBlock* block) {
  StoreRelaxed(shared->halt_search, 1);
  StoreRelaxed(shared->threads_quit, 1);
  // Learning takes the score from White's view.
  if (shared->engine_side == 0) prior_move_score = -prior_move_score;
  if (moves_since_book != 0) book_calls::LearnBook(block, wtm, prior_move_score, 0, 0, 1);
  book_calls::CloseBookFiles();
  CloseLogFiles();
  std::exit(0);
}

// Analyze mode ends on "exit" itself, so there it is no command.
int CommandExit(SearchBlock*) {
  if (analysis_mode) return kNotACommand;
  SetCommandSource(kStandardInput);
  DiscardPendingInput();
  PrintMasked(kDisplayGeneral, "\n");
  return kCommandDone;
}

int CommandInput(SearchBlock*) {
  RetokenizeInputLine(" \t=");
  if (token_count < 2) {
    std::printf("usage:  input <filename>\n");
    return kCommandDone;
  }
  const int script = OpenSourceFile(tokens[1]);
  if (script < 0) {
    std::printf("file does not exist.\n");
    SetCommandSource(kStandardInput);
    return kCommandDone;
  }
  SetCommandSource(script);
  return kCommandDone;
}

int CommandVariant(SearchBlock*) {
  std::printf("command=[%s]\n", input_line);
  std::fflush(stdout);
  return kCommandStartSearch;
}

// During a search the input hook answers "?" itself.
int CommandQuestion(SearchBlock*) {
  return kCommandDone;
}
