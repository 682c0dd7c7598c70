// Steering the game: a new game, moving now, force mode, the side to move,
// taking moves back, results, command scripts and the end of the program.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "common/atomic_word.h"
#include "common/shared_state.h"
#include "control/book_calls.h"
#include "control/command_handlers.h"
#include "control/commands.h"
#include "control/game_state.h"
#include "control/log_files.h"
#include "control/startup.h"
#include "game/game_record.h"
#include "game/user_files.h"
#include "input/line_reader.h"
#include "input/tokenizer.h"
#include "output/output.h"
#include "platform/io.h"
#include "search/game_facts.h"
#include "search/parallel/idle_loop.h"
#include "search/previous_search.h"

namespace {

// Zero length and depth mark the saved line as empty; its moves are left in place.
void ForgetPreviousLine() {
  previous_pv.pathl = 0;
  previous_pv.depth_found = 0;
}

// Only the first six characters are compared, so a name with something after it matches too.
bool BeginsWithOurName(const char* tag) {
  return std::strncmp(tag, "Olvane", 6) == 0;
}

void SwapPlayerTags() {
  char white[kGameTagSize];
  std::memcpy(white, game_tag_white, sizeof white);
  std::memcpy(game_tag_white, game_tag_black, sizeof white);
  std::memcpy(game_tag_black, white, sizeof white);
}

// Makes side the one to move, recording a pass for the other.
int SetSideToMove(int side) {
  ponder_move = 0;
  ForgetPreviousLine();
  // Asking for the side already to move records nothing, so repeating the command does not shift
  // the record.
  if (wtm != side) RecordPass();
  force_mode = 0;
  return kCommandDone;
}

// Runs a command built here as if it had been typed. The composed line replaces the current
// tokens, so a caller must copy any it still needs.
int ExecuteComposed(SearchBlock* block, const char* format, int number) {
  if (!ComposeInputLine(format, number)) return kCommandDone;
  return ExecuteCommand(block);
}

// Replays half-moves of the record on the start position; answers false
// when one of them is illegal. The replay stops where the record ends.
void ReplayHalfMoves(SearchBlock* block, int half_moves) {
  SetStartPosition(&block->ply_state[0]);
  shared->move_number = 1;
  wtm = 1;
  if (half_moves > kMaxReplaySlots) half_moves = kMaxReplaySlots;
  for (int slot = 0; slot < half_moves; slot++) {
    char text[kGameRecordSlotSize];
    if (!ReadGameRecordSlot(slot, text)) break;
    // A pass moves no man, but it still takes a slot, so the side and move number below advance as
    // for a move.
    if (std::strcmp(text, "pass") != 0) {
      const Move move = ParseMoveText(block, text, 0, wtm, 1, 0);
      if (move == 0) {
        std::printf("ERROR!  move %s is illegal\n", text);
        break;
      }
      PlayGameMove(block, move, wtm);
    }
    // The number rises after Black's half only: five half-moves from the start end at move 3 with
    // Black to move.
    if (!wtm) shared->move_number++;
    wtm ^= 1;
  }
}

// Past the first control, later periods are added until the count is positive: with 40 moves, then
// 20 more each time, move 45 gives 40 - 45 + 1 = -4, then 16. The test for a period above 0 keeps
// the loop from running forever.
void CountMovesToControl() {
  SharedState& s = *shared;
  s.moves_to_control = s.control_moves - s.move_number + 1;
  while (s.moves_to_control <= 0 && s.later_control_moves > 0) {
    s.moves_to_control += s.later_control_moves;
  }
  std::printf("NOTICE: %d moves to next time control\n", s.moves_to_control);
}

// Console "force <move>": the last half-move is replaced.
int ReplaceLastMove(SearchBlock* block) {
  if (token_count < 2) {
    std::printf("usage:  force <move>\n");
    return kCommandDone;
  }
  char text[kTokenSize];
  // The move is copied because the composed "reset" below overwrites the tokens.
  std::memcpy(text, tokens[1], sizeof text);
  const int number = shared->move_number;
  const int side = wtm;
  // White to move at move 1 means no half-move has been played that could be replaced.
  if (number == 1 && side == 1) {
    std::printf("illegal move.\n");
    return kCommandDone;
  }
  ponder_move = 0;
  ForgetPreviousLine();
  // CommandReset takes the side to move from wtm, so it is turned first. With White to move at 12,
  // "reset 11" replays 21 half-moves and stops before Black's 11th; with Black to move at 12,
  // "reset 12" replays 22 and stops before White's 12th.
  wtm ^= 1;
  ExecuteComposed(block, "reset %d", side ? number - 1 : number);
  // The move can be read only now, in the position where the replaced one was played.
  const Move move = ParseMoveText(block, text, 0, wtm, 0, 0);
  if (move != 0) {
    // The text is formed before the move is played, since it describes a move from the position
    // still on the board.
    const char* san = FormatMoveText(block, move, 0, wtm);
    if (!CommandSourceIsStandardInput()) std::printf("%s\n", san);
    WriteGameRecordSlot(GameRecordSlot(shared->move_number, wtm), san);
    PlayGameMove(block, move, wtm);
    ForgetPreviousLine();
    wtm ^= 1;
    // The replay may have lowered the number by one; with the side turned back, the game stands
    // where it stood before the command.
    shared->move_number = number;
    return kCommandDone;
  }
  if (CommandSourceIsStandardInput()) std::printf("illegal move.\n");
  // The game goes back to what it was: the replaced move is replayed.
  wtm = side;
  // The record slot was not touched, so replaying up to the old number plays the old move again.
  ExecuteComposed(block, "reset %d", number);
  return kCommandDone;
}

}  // namespace

// A running search stops first; the game loop then starts the new game.
int CommandNew(SearchBlock*) {
  // The flag is set before the test, so the request is still there once a running search has
  // stopped.
  new_game_requested = 1;
  if (SearchIsRunning()) return kCommandDoneStopSearch;
  if (shared->threads_wanted != 0) {
    PrintMasked(kDisplayGeneral, "parallel threads terminated.\n");
    StopHelperThreads(1);
  }
  ResetForNewGame(0);
  std::strcpy(game_tag_result, "*");
  return kCommandDoneStopSearch;
}

int CommandGo(SearchBlock*) {
  // The engine takes the side to move, so its name must stand in that side's tag; the tags change
  // places only if it does not.
  if (wtm && !BeginsWithOurName(game_tag_white)) SwapPlayerTags();
  if (!wtm && !BeginsWithOurName(game_tag_black)) SwapPlayerTags();
  force_mode = 0;
  return kCommandStartSearch;
}

// Under the xboard protocol this stops the engine from answering moves; at the console it replaces
// the last half-move.
int CommandForce(SearchBlock* block) {
  if (SearchIsRunning()) return kCommandDoneStopSearch;
  if (xboard_protocol) {
    force_mode = 1;
    return kCommandDoneStopSearch;
  }
  return ReplaceLastMove(block);
}

int CommandWhite(SearchBlock*) {
  return SetSideToMove(1);
}

int CommandBlack(SearchBlock*) {
  return SetSideToMove(0);
}

int CommandPlayother(SearchBlock*) {
  force_mode = 0;
  return kCommandDone;
}

// Takes back one half-move. With White to move at 8 it becomes Black at 7, and "reset 7" replays
// 13 half-moves; with Black to move at 7 it becomes White at 7, and 12 are replayed.
int CommandUndo(SearchBlock* block) {
  if (wtm && shared->move_number == 1) return kCommandDone;
  if (wtm) shared->move_number--;
  wtm ^= 1;
  return ExecuteComposed(block, "reset %d", shared->move_number);
}

// Takes back a whole move, so wtm stays as it is and only the number drops.
int CommandRemove(SearchBlock* block) {
  return ExecuteComposed(block, "reset %d", shared->move_number - 1);
}

int CommandReset(SearchBlock* block) {
  if (token_count < 2) {
    std::printf("usage:  reset <movenumber>\n");
    return kCommandDone;
  }
  ponder_move = 0;
  previous_mate_result = 0;
  ForgetPreviousLine();
  game_finished = 0;
  const int number = ReadIntegerInRange(tokens[1], 0, kMaxMoveNumber);
  if (number <= 0) {
    shared->move_number = 1;
    return kCommandDone;
  }
  const int side = wtm;
  shared->side_at_root = side ^ 1;
  ReplayHalfMoves(block, 2 * number - side - 1);
  moves_since_book = 0;
  CountMovesToControl();
  return kCommandDone;
}

int CommandMn(SearchBlock*) {
  if (token_count < 2) {
    std::printf("usage:  mn <shared->move_number>\n");
    return kCommandDone;
  }
  shared->move_number = ReadIntegerInRange(tokens[1], 1, kMaxMoveNumber);
  PrintMasked(kDisplayGeneral, "move number set to %d\n", shared->move_number);
  return kCommandDone;
}

// Learning reads the game position, which a running search changes: the
// search stops first and the game loop executes the line again after it.
int CommandResult(SearchBlock* block) {
  if (SearchIsRunning()) return kCommandDoneStopSearch;
  RetokenizeInputLine(" \t;=");
  int value = 0;
  if (std::strcmp(tokens[1], "1-0") == 0) {
    value = 300;
  } else if (std::strcmp(tokens[1], "0-1") == 0) {
    value = -300;
  } else if (std::strcmp(tokens[1], "1/2-1/2") != 0) {
    return kCommandDone;
  }
  std::strcpy(game_tag_result, tokens[1]);
  book_calls::LearnBook(block, wtm, value, 0, 1, 2);
  return kCommandDone;
}

int CommandEnd(SearchBlock* block) {
  // Searching threads are told to halt and quit before the files are closed. Learning has to come
  // before CloseBookFiles, and the process ends here without returning to the command loop.
  StoreRelaxed(shared->halt_search, 1);
  StoreRelaxed(shared->threads_quit, 1);
  // Learning takes the score from White's view.
  if (shared->engine_side == 0) prior_move_score = -prior_move_score;
  if (moves_since_book != 0) book_calls::LearnBook(block, wtm, prior_move_score, 0, 0, 1);
  book_calls::CloseBookFiles();
  CloseLogFiles();
  std::fflush(stdout);
  std::exit(0);
}

// Analyze mode ends on "exit" itself, so there it is no command.
int CommandExit(SearchBlock*) {
  if (analysis_mode) return kNotACommand;
  // Only a script's own text goes: lines standard input already sent wait
  // on behind it.
  DiscardPendingInput();
  SetCommandSource(kStandardInput);
  PrintMasked(kDisplayGeneral, "\n");
  return kCommandDone;
}

int CommandInput(SearchBlock*) {
  RetokenizeInputLine(" \t=");
  if (token_count < 2) {
    std::printf("usage:  input <filename>\n");
    return kCommandDone;
  }
  if (IsEnginesOwnFile(tokens[1], kFileRun)) return kCommandDone;
  const int script = OpenSourceFile(tokens[1]);
  if (script < 0) {
    std::printf("file does not exist.\n");
    return kCommandDone;
  }
  PushCommandSource(script);
  return kCommandDone;
}

// Only the variants of the feature line are known; none starts a search.
int CommandVariant(SearchBlock*) {
  std::printf("command=[%s]\n", input_line);
  std::fflush(stdout);
  // The position is replaced only before White's first move. start_fen gets the initial set-up
  // without castling rights and is written before the board is set up, so that later replays start
  // from it too.
  if (std::strcmp(tokens[1], "nocastle") == 0 && wtm && shared->move_number == 1) {
    std::strcpy(start_fen, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - -");
    SetStartPosition(&shared->block_table[0]->ply_state[0]);
    ForgetPreviousLine();
  }
  return kCommandDone;
}

// During a search the input hook answers "?" itself.
int CommandQuestion(SearchBlock*) {
  return kCommandDone;
}
