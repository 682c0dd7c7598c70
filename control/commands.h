// The command processor: every line that is not a chess move is a command.
//
// ExecuteCommand splits input_line, recognises its first token as one of the
// command words by one fixed matching order (so an abbreviation belongs to
// the first word it begins), applies the busy rule and runs the handler. The
// result tells the caller what to do next; handlers that compose a command
// in input_line and execute it lose the tokens of their own line.
#pragma once

#include "common/search_block.h"

enum CommandResult : int {
  kNotACommand = 0,            // the caller may try the line as a move
  kCommandDone = 1,            // executed (also comments and empty lines)
  kCommandRefused = 2,         // a search is running; nothing was changed
  kCommandDoneStopSearch = 3,  // the running search must stop
  kCommandStartSearch = -1,    // search for the side to move now
};

// Executes input_line with block (block 0, the game) and answers what the
// caller must do. Only the main thread executes commands.
int ExecuteCommand(SearchBlock* block);

// 1 while the lines of a personality file run: some handlers then stay
// silent.
extern int personality_loading;

// Whether a search runs (the engine's own, a ponder or an analysis search).
bool SearchIsRunning();
