// Start-up: from process start to the first pass of the game loop, and the
// reset that brings the engine back to a fresh game.
//
// main runs the steps below in this order. Command-line words containing
// "path" run before SetUpEngine, so they decide where the book, learning and
// log files are looked for; every other word and the rc file act on an
// engine that is fully set up. The new-game defaults are saved after the rc
// file and before the personality file, so rc settings survive "new" and
// personality settings do not.
#pragma once

#include "common/version.h"

// Builds the global tables in the one order their builders depend on:
// file-mask bytes, square masks, hash keys, attack tables, neighbour and
// colour masks, pawn-catch masks, then Black's mirrored square tables.
void BuildGlobalTables();

// The large search tables of start-up: both hash tables at their default
// sizes and the main thread's split blocks; counts the main thread ready.
void AllocateSearchTables();

// Fills the hooks through which the lower floors call up into the higher
// ones: what a new position makes the search and the book forget, and what
// the search hands up while it runs (waiting input, the book at the root,
// the learned positions for the table), and the search that the idle loop
// of the parallel search runs for its threads, and the commands the tools
// run. The
// program's start-up and StartEngineWithoutFiles run it first, so that
// the engine, the tools and the tests behave alike.
void ConnectHooks();

// The start-up that opens no file, in the order it must run: the hooks,
// the shared record, block 0, the global tables and the search tables. The
// tests, benchmarks and tools start with this alone.
void StartEngineWithoutFiles();

// "feature done=0" at once when started for xboard (OLVANE_XBOARD set, or
// the first word "xboard"), so the interface waits for the engine.
void AnnounceXboardStart(int argc, char** argv);

// The first pass over the command-line words: "c", the time-control pair
// and the "path" words. Answers the continue flag.
int RunEarlyCommandLineWords(int argc, char** argv);

// One-time set-up between the two passes; continue_flag reopens the last
// log and game-record pair and replays it.
void SetUpEngine(int continue_flag);

// The second pass: every other command-line word as a command.
void RunCommandLineWords(int argc, char** argv);

// Executes "olvane.rc" of the rc directory, when there is one.
void RunRcFile();

// The banner, and the greeting of a chess server.
void PrintBanner();

// save_only 1 saves the eight new-game settings; 0 starts a new game.
void ResetForNewGame(int save_only);

// Executes "olvane.cpf" of the current directory, when there is one.
void LoadDefaultPersonality();
