// What the test suites, the evaluation test and the benchmark share: the
// settings a run changes and gives back, the file it reads, and the one way
// a tool searches a position.
//
// Only one run goes at a time: a suite line may name another tool, and that
// tool would hand back the settings of the suite in the middle of it.
#pragma once

#include <cstdio>

#include "common/search_block.h"

// What the tools ask of the command processor above them: the lines of a
// suite script run as commands, a line that would end the program ends the
// script instead, and the benchmark leaves a new game. Start-up fills them
// (ConnectHooks, control/startup.h); until then a script line does
// nothing, none ends the program, and no new game is started.
struct ToolHooks {
  // Executes input_line on block, as ExecuteCommand does.
  int (*execute_command)(SearchBlock* block);
  bool (*line_ends_program)(const char* line);
  // ResetForNewGame's signature.
  void (*reset_for_new_game)(int save_only);
};

extern ToolHooks tool_hooks;

// Opens path for reading; when it cannot, prints "file %s does not exist."
// and answers null.
FILE* OpenToolFile(const char* path);

// Starts the run of tool name (a command word): the set-up before a search
// keeps the hash tables, since the tool empties them itself. Answers false,
// with a message, while another run goes on.
bool BeginToolRun(const char* name);

// Ends the run: the set-up clears the tables again on a change of side, the
// test solution list is forgotten (so no later search stops early on it),
// and standard input is the command source again when a line of the run
// changed it.
void EndToolRun();

// Searches block 0's position with wtm to move as the engine's own move, on
// emptied tables and as a fresh root, so that the result depends on the
// position and the settings alone.
void SearchToolPosition();
