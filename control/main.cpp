// Olvane: a chess engine for the console, xboard/winboard and chess servers.
#include "common/shared_state.h"
#include "control/game_loop.h"
#include "control/game_state.h"
#include "control/startup.h"
#include "game/directories.h"
#include "input/line_reader.h"
#include "platform/io.h"
#include "platform/platform.h"
#include "search/parallel/thread_blocks.h"

int main(int argc, char** argv) {
  SetStdoutLineBuffered();
  ConnectHooks();
  // An interface reads "feature done=0" before anything else, even before
  // the memory-node report of the first allocation.
  ReadEnvironmentDirectories();
  AnnounceXboardStart(argc, argv);
  AllocateSharedState();
  AllocateBlockZero();
  SetCommandSource(kStandardInput);
  const int continue_flag = RunEarlyCommandLineWords(argc, argv);
  SetUpEngine(continue_flag);
  RunCommandLineWords(argc, argv);
  position_at_move_start = shared->block_table[0]->position;
  game_in_progress = 0;
  RunRcFile();
  PrintBanner();
  new_game_requested = 0;
  ResetForNewGame(1);
  LoadDefaultPersonality();
  RunGameLoop();
}
