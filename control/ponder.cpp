#include "control/ponder.h"

#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/move_legality.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "common/shared_state.h"
#include "control/command_handlers.h"
#include "control/commands.h"
#include "control/game_state.h"
#include "control/input.h"
#include "control/speech.h"
#include "eval/parameters.h"
#include "game/game_record.h"
#include "input/line_reader.h"
#include "input/tokenizer.h"
#include "output/output.h"
#include "platform/io.h"
#include "search/game_facts.h"
#include "search/hash_table.h"
#include "search/iterate.h"
#include "search/previous_search.h"
#include "search/search_output.h"
#include "search/search_settings.h"
#include "search/time_control.h"

namespace {

SearchBlock* GameBlock() {
  return shared->block_table[0];
}

const char* SideName(int side) {
  return side ? "White" : "Black";
}

// Only input can end a ponder search; where the search cannot see input
// (a console fed from a pipe or a file, a script, batch mode) or no input
// will ever come again, it would never end.
bool InputCanStopSearch() {
  return SearchReadsInput() && !StandardInputEnded();
}

// source tells where the move came from: 1 is a guess already in ponder_move, 2 the hash table, 3
// the short search. Source 3 passes move 0, which leaves out the last line.
void ReportIllegalPonderMove(int source, Move move) {
  PrintMasked(kDisplayAlways, "ERROR.  ponder_move is illegal (%d).\n", source);
  PrintMasked(kDisplayAlways, "ERROR.  PV pathl=%d\n", previous_pv.pathl);
  if (move != 0 || source != 3) {
    PrintMasked(kDisplayAlways, "ERROR.  move=%d  %x\n", static_cast<int>(move), move);
  }
}

void ClearKillers(SearchBlock* block) {
  std::memset(block->killer_pair, 0, sizeof block->killer_pair);
}

// A short search for the opponent's best move, when neither the last line
// nor the table knows one.
bool PuzzleOverPonderMove(SearchBlock* block, int side) {
  SharedState& s = *shared;
  ComputeTimeLimits(kSearchPonderMove);
  // Gives up before the flag, previous_pv and the killers are touched; a target_time of 20 is the
  // least that goes on.
  if (s.target_time <= 19) return false;
  s.seeking_ponder_move = 1;
  // No move is played at ply 0 here, so ply 1 has to be given the game's state by hand.
  block->ply_state[1] = block->ply_state[0];
  PrintMasked(kDisplayGeneral, "              puzzling over a move to ponder.\n");
  previous_pv.pathl = 0;
  previous_pv.depth_found = 0;
  // Killers are cleared before and after, so that this search neither uses older ones nor hands
  // its own to the next search, which is for the other side.
  ClearKillers(block);
  RunIterativeDeepening(side, kSearchPonderMove, 0);
  ClearKillers(block);
  s.seeking_ponder_move = 0;
  const PrincipalVariation& line = block->best_line[0];
  if (line.pathl == 0) return false;
  ponder_move = line.line_moves[1];
  // The guess leaves the front of the line and the rest moves up one slot. From a line a b c d,
  // ponder_move becomes a and previous_pv holds b c d with pathl 3; a line of one move leaves
  // pathl 0.
  for (int i = 1; i < line.pathl; i++) previous_pv.line_moves[i] = line.line_moves[i + 1];
  previous_pv.pathl = static_cast<uint8_t>(line.pathl - 1);
  previous_pv.depth_found = 0;
  if (!IsMoveFullyLegal(block, 0, side, ponder_move)) {
    ReportIllegalPonderMove(3, 0);
    ponder_move = 0;
    return false;
  }
  return true;
}

// A rejected candidate is set back to 0, and that zero is what lets the next source have its turn.
bool ChoosePonderMove(SearchBlock* block, int side) {
  if (ponder_move != 0 && !IsMoveFullyLegal(block, 0, side, ponder_move)) {
    ReportIllegalPonderMove(1, ponder_move);
    ponder_move = 0;
  }
  if (ponder_move == 0) {
    int alpha = -999999;
    int threat = 0;
    // Cleared first, so that a probe which finds no move leaves 0 here and not a move from an
    // earlier position. The score bounds are wide open because just the move is wanted.
    block->table_move[0] = 0;
    ProbeHashTable(block, 0, 0, side, &alpha, 999999, &threat);
    ponder_move = block->table_move[0];
    if (ponder_move != 0 && !IsMoveFullyLegal(block, 0, side, ponder_move)) {
      ReportIllegalPonderMove(2, ponder_move);
      ponder_move = 0;
    }
  }
  return ponder_move != 0 || PuzzleOverPonderMove(block, side);
}

// The opponent's legal moves in the game position, against which a move
// typed during the ponder search is read.
void SaveLegalReplies(SearchBlock* block, int side) {
  Move* list = saved_legal_moves.moves;
  Move* const limit = list + kMaxMovesPerPosition;
  Move* end = ListCaptures(block, 0, side, list, limit);
  end = ListQuietMoves(block, 0, side, end, limit);
  // The count is taken before the illegal moves are struck out. With 30 moves listed and 2 of them
  // illegal, it stays 30 and two entries are 0, so readers must pass over zeros.
  saved_legal_moves.count = static_cast<int>(end - list);
  for (Move* m = list; m < end; m++) {
    PlayMoveAtPly(block, 0, *m, side);
    const Position& p = block->position;
    // p refers to the live board after the move, so a king move is tested on the square the king
    // has reached.
    const bool illegal = IsAttackedBySide(block, side ? p.white_king : p.black_king, side ^ 1);
    TakeBackMoveAtPly(block, 0, *m, side);
    if (illegal) *m = 0;
  }
}

// Must run before the ponder move is played, since the move's text is made from the position in
// which it is still to come.
void AnnouncePonderMove(SearchBlock* block, int side) {
  const char* san = FormatMoveText(block, ponder_move, 0, side);
  PrintMasked(kDisplayGeneral, "%s(%d): %s [pondering]\n", SideName(side), shared->move_number,
              san);
  std::snprintf(hint_text, sizeof hint_text, "%s", san);
  if (post_thinking) {
    std::printf("Hint: %s\n", hint_text);
    std::fflush(stdout);
  }
}

// The prompt of analyze mode, only for a person at the console.
void PrintAnalyzePrompt() {
  if (xboard_protocol) return;
  std::printf("analyze.%s(%d): ", SideName(wtm), shared->move_number);
  std::fflush(stdout);
}

// Reads the next line for analyze mode; false at the end of the input.
bool ReadAnalyzeLine() {
  for (;;) {
    const int status = TakeInputLine(1, input_line);
    if (status == kStandardInputEnded) return false;
    RetokenizeInputLine(" \t;");
    PrintMasked(kDisplayGeneral, "%s\n", input_line);
    // Matches the text anywhere in the first token; such a line is echoed, then passed over, and
    // the next one is read.
    if (std::strstr(tokens[0], "timeleft") == nullptr) return true;
    PrintAnalyzePrompt();
  }
}

// Steps only the number and the side back, then leaves the board to the reset command. From
// White's move 5 a count of 3 passes Black's 4 and White's 4 and ends at Black's 3, so "reset 3"
// is run with Black to move.
void TakeBackHalfMoves(SearchBlock* block, int count) {
  for (int i = 0; i < count; i++) {
    // Nothing comes before White's first move, so a larger count stops here.
    if (wtm && shared->move_number == 1) break;
    if (wtm) shared->move_number--;
    wtm ^= 1;
  }
  if (ComposeInputLine("reset %d", shared->move_number)) ExecuteCommand(block);
}

// A line that is no command: a move for the side to move, or a mistake.
void PlayAnalyzedMove(SearchBlock* block) {
  char text[kLineBufferSize];
  std::snprintf(text, sizeof text, "%s", tokens[0]);
  // A line without tokens gives move 0 and is reported like an unreadable move.
  const Move move = token_count > 0 ? ParseMoveText(block, text, 0, wtm, 1, 0) : 0;
  if (move == 0) {
    std::printf("illegal move: %s\n", input_line);
    std::fflush(stdout);
    return;
  }
  char san[kGameRecordSlotSize + 8];
  // The text and the record slot both depend on the state before the move, so they come ahead of
  // PlayGameMove and the change of side.
  std::snprintf(san, sizeof san, "%s", FormatMoveText(block, move, 0, wtm));
  WriteGameRecordSlot(GameRecordSlot(shared->move_number, wtm), san);
  PrintMasked(kDisplayGeneral, "%s(%d): ", SideName(wtm), shared->move_number);
  PrintMasked(kDisplayGeneral, "%s\n", san);
  if (speech_output) SpeakWord(san);
  PlayGameMove(block, move, wtm);
  // The savepos command reads this copy while a search is running, so it must follow each change
  // of the game position.
  position_at_move_start = block->position;
  previous_mate_result = 0;
  if (log_stream != nullptr) {
    const Position copy = block->position;
    PrintBoardDiagram(log_stream, &copy);
  }
  wtm ^= 1;
  // The number grows after Black's move: White's 7 leads to Black's 7, and that to White's 8.
  if (wtm) shared->move_number++;
}

// One search of analyze mode; answers whether its line is in input_line.
bool AnalyzePosition(SearchBlock* block) {
  SharedState& s = *shared;
  s.ponder_search = 1;
  previous_pv.pathl = 0;
  previous_pv.depth_found = 0;
  ponder_outcome = kNothingRelevant;
  block->ply_state[1] = block->ply_state[0];
  // Only input ends an analysis without a limit: it must be read from any
  // source, or the analysis never ends.
  search_needs_input = depth_limit == 0 && node_limit == 0;
  RunIterativeDeepening(wtm, kSearchNormal, 0);
  search_needs_input = 0;
  if (played_from_book) moves_since_book = 0;
  s.ponder_search = 0;
  return ponder_outcome != kNothingRelevant;
}

}  // namespace

int SearchOnOpponentTime(int side) {
  if (!ponder_enabled || force_mode || game_finished || !InputCanStopSearch() || PollInput()) {
    return kNoPondering;
  }
  SharedState& s = *shared;
  SearchBlock* block = GameBlock();
  std::strcpy(hint_text, "none");
  if (!ChoosePonderMove(block, side)) return kNoPondering;
  AnnouncePonderMove(block, side);
  SaveLegalReplies(block, side);

  PlayMoveAtPly(block, 0, ponder_move, side);
  block->key_history[++block->key_history_top] = block->position.hash_key;
  if (kibitz_level != 0) std::strcpy(s.whisper_text, "n/a");
  const Move last_move = opponent_last_move;
  opponent_last_move = ponder_move;
  s.searching_own_move = 0;
  s.ponder_search = 1;
  const int saved_number = s.move_number;
  // The reply searched is White's next move; commands during the search
  // still see the game's number.
  if (!side) {
    s.move_number++;
    move_number_ahead = 1;
  }
  ponder_outcome = kNothingRelevant;

  const int value = RunIterativeDeepening(side ^ 1, kSearchNormal, 0);

  // The input hook made the search the engine's own when the predicted
  // move came.
  const bool predicted_move_came = s.searching_own_move != 0;
  s.move_number = saved_number;
  move_number_ahead = 0;
  s.ponder_search = 0;
  s.searching_own_move = 0;
  block->key_history_top--;
  pondered_score = value;
  opponent_last_move = last_move;
  TakeBackMoveAtPly(block, 0, ponder_move, side);
  if (predicted_move_came) return kPonderMovePlayed;
  return ponder_outcome == kInputWaits ? kPonderLineWaits : kPonderEnded;
}

void RunAnalyzeMode() {
  SharedState& s = *shared;
  SearchBlock* block = GameBlock();
  const int saved_swindle = swindle_enabled;
  const int saved_asymmetry = king_safety_asymmetry;
  swindle_enabled = 0;
  king_safety_asymmetry = 0;
  s.asymmetry_on = 0;
  ponder_move = 0;
  analysis_mode = 1;
  if (!xboard_protocol) s.display_mask |= kDisplayTime | kDisplayChanges | kDisplayVariation;
  std::printf("Analyze Mode: type \"exit\" to terminate.\n");
  std::fflush(stdout);
  for (;;) {
    const bool line_waits = AnalyzePosition(block);
    PrintAnalyzePrompt();
    if (line_waits) {
      RetokenizeInputLine(" \t;");
    } else if (!ReadAnalyzeLine()) {
      break;
    }
    if (std::strcmp(tokens[0], "exit") == 0) break;
    if (std::strcmp(tokens[0], "back") == 0) {
      const int count = token_count > 1 ? std::atoi(tokens[1]) : 1;
      TakeBackHalfMoves(block, count);
      position_at_move_start = block->position;
      continue;
    }
    const int result = ExecuteCommand(block);
    AnswerPendingPings();
    if (result != kNotACommand) {
      position_at_move_start = block->position;
      continue;
    }
    RetokenizeInputLine(" \t;");
    PlayAnalyzedMove(block);
  }
  analysis_mode = 0;
  std::printf("analyze complete.\n");
  std::fflush(stdout);
  s.ponder_search = 0;
  swindle_enabled = saved_swindle;
  king_safety_asymmetry = saved_asymmetry;
}
