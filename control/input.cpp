#include "control/input.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/notation.h"
#include "common/atomic_word.h"
#include "common/shared_state.h"
#include "control/command_handlers.h"
#include "control/commands.h"
#include "control/game_state.h"
#include "input/tokenizer.h"
#include "output/output.h"
#include "platform/platform.h"
#include "search/search_output.h"

int ponder_outcome = kNothingRelevant;
int move_number_ahead = 0;

namespace {

enum LineAction { kNextLine, kStopTaking };

// The fields that make two move words the same move.
constexpr Move kMoveFields = 0x1fffff;

SearchBlock* GameBlock() {
  return shared->block_table[0];
}

// The line stays in input_line for the game loop or analyze mode.
LineAction StopForWaitingLine() {
  StoreRelaxed(shared->halt_search, 1);
  ponder_outcome = kInputWaits;
  return kStopTaking;
}

void EchoLine() {
  PrintMasked(kDisplayGeneral, "%s(%d): %s\n", wtm ? "White" : "Black",
              shared->move_number - move_number_ahead, input_line);
}

int UnsearchedRootMoves() {
  int count = 0;
  for (int i = 0; i < shared->root_list_count; i++) {
    count += (LoadRelaxed(shared->root_list[i].flags) & kRootSearched) == 0;
  }
  return count;
}

// ".": an interface gets one status line; the console the progress display.
LineAction AnswerStatus(int ply) {
  const int now = TickCentiseconds();
  StoreRelaxed(shared->last_report_time, now);
  const int elapsed = now - shared->search_started;
  // Helpers add their counts into block 0 as they finish at its splits.
  const uint64_t nodes = LoadRelaxed(GameBlock()->node_count);
  if (xboard_protocol) {
    std::printf("stat01: %d %" PRIu64 " %d %d %d\n", elapsed, nodes, shared->current_iteration,
                UnsearchedRootMoves(), shared->root_list_count);
    std::fflush(stdout);
    return kStopTaking;
  }
  std::printf("time:%s ", FormatTimeColumn(static_cast<unsigned>(elapsed)));
  std::printf("nodes:%" PRIu64 "\n", nodes);
  PrintSearchProgress(GameBlock(), 1, 0, ply);
  return kNextLine;
}

// While pondering, a line that is no command is the opponent's move.
LineAction TakeOpponentMove() {
  RetokenizeInputLine(" \t;");
  const std::string text = tokens[0];
  const Move move = ParseMoveText(GameBlock(), tokens[0], 0, shared->side_at_root ^ 1, 1, 1);
  if (move != 0 && ((move ^ ponder_move) & kMoveFields) == 0) {
    predicted++;
    ponder_outcome = kPredictedMovePlayed;
    shared->ponder_search = 0;
    shared->searching_own_move = 1;
    const int now = TickCentiseconds();
    shared->opponent_clock_stop = now;
    shared->engine_clock_start = now;
    PrintMasked(kDisplayGeneral, "predicted move made.\n");
    return kNextLine;
  }
  if (move != 0) return StopForWaitingLine();
  if (text == "go" || text == "move" || text == "SP") {
    StoreRelaxed(shared->halt_search, 1);
    return kStopTaking;
  }
  if (!ReportUnknownCommand(text.c_str())) {
    PrintMasked(kDisplayAlways, "Illegal move: %s\n", text.c_str());
  }
  return kNextLine;
}

LineAction ExecuteDuringSearch() {
  // A ponder search may count White's next move: commands see the game's.
  const bool lowered = move_number_ahead != 0;
  const int saved = shared->move_number;
  if (lowered) shared->move_number--;
  const int result = ExecuteCommand(GameBlock());
  if (lowered && shared->move_number == saved - 1) shared->move_number = saved;

  if (result == kCommandRefused || result == kCommandDoneStopSearch) {
    if (shared->searching_own_move && result != kCommandDoneStopSearch) {
      PrintMasked(kDisplayGeneral, "command not legal now.\n");
      return kNextLine;
    }
    return StopForWaitingLine();
  }
  if (result == kCommandDone) return kNextLine;
  if (analysis_mode) return StopForWaitingLine();
  if (result == kCommandStartSearch) return kNextLine;
  if (!shared->ponder_search) {
    if (!ReportUnknownCommand(tokens[0])) {
      PrintMasked(kDisplayAlways, "unrecognized/illegal command: %s\n", tokens[0]);
    }
    return kNextLine;
  }
  return TakeOpponentMove();
}

LineAction ProcessLine(int ply) {
  token_count = TokenizeLine(input_line, tokens, " \t;");
  if (token_count == 0) {
    if (LastLineRefused()) return kNextLine;
    PrintMasked(kDisplayGeneral, "ok.\n");
    return kStopTaking;
  }
  if (std::strcmp(tokens[0], ".") == 0) return AnswerStatus(ply);
  EchoLine();
  if (std::strcmp(tokens[0], "mn") == 0 && token_count == 2) {
    CommandMn(GameBlock());
    return kNextLine;
  }
  if (std::strcmp(tokens[0], "?") == 0) {
    if (shared->searching_own_move) {
      StoreRelaxed(shared->time_up, 1);
      StoreRelaxed(shared->halt_search, 1);
    }
    return kNextLine;
  }
  return ExecuteDuringSearch();
}

}  // namespace

void ProcessInputWhileSearching(int ply) {
  // Nothing is read here, so the waiting line stays buffered while this short search is halted.
  if (shared->seeking_ponder_move) {
    StoreRelaxed(shared->halt_search, 1);
    return;
  }
  for (;;) {
    const int status = TakeInputLine(0, input_line);
    if (status == kStandardInputEnded) {
      // Nothing will ever end a ponder or analysis search now: it stops,
      // and the program ends as "end" would. The engine's own search ends
      // by its clock and sends its move first; the game loop then reads
      // the end again, and ponders no more.
      if (shared->ponder_search) {
        std::strcpy(input_line, "end");
        StopForWaitingLine();
      }
      break;
    }
    // The end of a command file also leaves the loop, as does having no whole line yet.
    if (status != kLineTaken || ProcessLine(ply) == kStopTaking) break;
  }
  if (log_stream != nullptr) std::fflush(log_stream);
}
