#include "control/input.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/notation.h"
#include "common/atomic_word.h"
#include "common/shared_state.h"
#include "control/commands.h"
#include "control/game_record.h"
#include "control/game_state.h"
#include "control/output.h"
#include "control/search_output.h"
#include "control/tokenizer.h"
#include "platform/platform.h"

int ponder_outcome = kNothingRelevant;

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
  if (wtm) {
    PrintMasked(kDisplayGeneral, "White(%d): %s\n", shared->move_number, input_line);
  } else {
    PrintMasked(kDisplayGeneral, "Black(%d): %s\n", shared->move_number - 1, input_line);
  }
}

int UnsearchedRootMoves() {
  int count = 0;
  for (int i = 0; i < shared->root_list_count; i++) {
    count += (shared->root_list[i].flags & kRootSearched) == 0;
  }
  return count;
}

// ".": an interface gets one status line; the console the progress display.
LineAction AnswerStatus(int ply) {
  const int now = TickCentiseconds();
  shared->last_report_time = now;
  const int elapsed = now - shared->search_started;
  const uint64_t nodes = GameBlock()->node_count;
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
  PrintMasked(kDisplayAlways, "Illegal move: %s\n", text.c_str());
  return kNextLine;
}

LineAction ExecuteDuringSearch() {
  // The move being searched is Black's in a game where White moves next:
  // commands see the number of the move they concern.
  const bool lowered = !analysis_mode && !wtm;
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
    PrintMasked(kDisplayAlways, "unrecognized/illegal command: %s\n", tokens[0]);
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
    shared->move_number = ReadIntegerInRange(tokens[1], 1, kMaxMoveNumber);
    PrintMasked(kDisplayGeneral, "move number set to %d\n", shared->move_number);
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
  if (shared->seeking_ponder_move) {
    StoreRelaxed(shared->halt_search, 1);
    return;
  }
  for (;;) {
    const int status = TakeInputLine(0, input_line);
    if (status == kStandardInputEnded) {
      // Nothing will ever end a ponder or analysis search now: it stops,
      // and the program ends as "end" would.
      if (shared->ponder_search) {
        std::strcpy(input_line, "end");
        StopForWaitingLine();
      }
      break;
    }
    if (status != kLineTaken || ProcessLine(ply) == kStopTaking) break;
  }
  if (log_stream != nullptr) std::fflush(log_stream);
}
