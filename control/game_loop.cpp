#include "control/game_loop.h"

#include <cstdio>
#include <cstring>

#include "board/notation.h"
#include "common/shared_state.h"
#include "control/commands.h"
#include "control/game_state.h"
#include "control/line_reader.h"
#include "control/output.h"
#include "control/search_output.h"
#include "control/startup.h"
#include "control/tokenizer.h"

namespace {

// Reads the next line into input_line, with the prompt and the log copy;
// the end of standard input becomes "end".
void ReadGameLine() {
  const char* side = wtm ? "White" : "Black";
  if (!xboard_protocol && !ics_protocol) {
    std::printf("%s(%d): ", side, shared->move_number);
    std::fflush(stdout);
  }
  const int status = TakeInputLine(1, input_line);
  if (status == kStandardInputEnded) std::strcpy(input_line, "end");
  if (log_stream != nullptr) {
    std::fprintf(log_stream, "%s(%d): %s\n", side, shared->move_number, input_line);
    std::fflush(log_stream);
  }
}

void DeclineMove(SearchBlock* block) {
  RetokenizeInputLine(" \t;");
  if (token_count == 0) return;
  if (ParseMoveText(block, tokens[0], 0, wtm, 0, 0) != 0) {
    PrintMasked(kDisplayAlways, "ERROR.  moves are not played yet: %s\n", tokens[0]);
  }
}

}  // namespace

void RunGameLoop() {
  SearchBlock* block = shared->block_table[0];
  for (;;) {
    if (new_game_requested) ResetForNewGame(0);
    position_at_move_start = block->position;
    ReadGameLine();
    if (ExecuteCommand(block) == kNotACommand) DeclineMove(block);
  }
}
