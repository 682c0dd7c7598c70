// Edit mode: placing men on the board one at a time.
//
// An interface sends its board set-up this way, a person types it. The
// board array is edited in place; only at the end are castling rights
// inferred and every other view of the position rebuilt from it. The end of
// the input inside edit puts back the position from before, since a board
// half edited and never completed is no position at all.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "board/fen.h"
#include "common/shared_state.h"
#include "control/command_handlers.h"
#include "control/commands.h"
#include "control/game_state.h"
#include "control/position_commands.h"
#include "input/line_reader.h"
#include "input/tokenizer.h"
#include "output/output.h"
#include "search/game_facts.h"

namespace {

constexpr const char* kPieceLetters = "xXpPnNkKbBrRqQ";

int PieceCode(char letter) {
  switch (letter) {
    case 'p':
    case 'P':
      return kPawn;
    case 'n':
    case 'N':
      return kKnight;
    case 'k':
    case 'K':
      return kKing;
    case 'b':
    case 'B':
      return kBishop;
    case 'r':
    case 'R':
      return kRook;
    case 'q':
    case 'Q':
      return kQueen;
    default:
      return kEmpty;
  }
}

// The square of a file letter and a rank digit, or -1. File and rank are
// checked apart, so that "i1" or "`2" is no square of the next rank.
int SquareOf(char file, char rank) {
  if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return -1;
  return (file - 'a') + 8 * (rank - '1');
}

void Place(SearchBlock* block, const char* token, int piece, const char* square_text, int side) {
  const int square = SquareOf(square_text[0], square_text[1]);
  if (square < 0) {
    std::printf("unrecognized square %s\n", token);
    return;
  }
  block->position.board[square] = static_cast<int8_t>(side ? piece : -piece);
}

bool BackRanksAreInitial(const int8_t board[64]) {
  static constexpr int kArray[8] = {kRook, kKnight, kBishop, kQueen,
                                    kKing, kBishop, kKnight, kRook};
  for (int file = 0; file < 8; file++) {
    if (board[file] != kArray[file] || board[56 + file] != -kArray[file]) return false;
  }
  return true;
}

void InferCastling(const int8_t board[64], PlyState* state) {
  bool full = true;
  for (int rank : {0, 1, 6, 7}) {
    for (int file = 0; file < 8; file++) full = full && board[8 * rank + file] != 0;
  }
  if (full && !BackRanksAreInitial(board)) return;
  if (board[E1] == kKing) {
    if (board[A1] == kRook) state->white_castle_status |= 2;
    if (board[H1] == kRook) state->white_castle_status |= 1;
  }
  if (board[E8] == -kKing) {
    if (board[A8] == -kRook) state->black_castle_status |= 2;
    if (board[H8] == -kRook) state->black_castle_status |= 1;
  }
}

// Completes the edited board into a position; false when it is illegal
// (the initial position has then been set up).
bool CompletePosition(SearchBlock* block) {
  PlyState& state = block->ply_state[0];
  state.white_castle_status = 0;
  state.black_castle_status = 0;
  state.ep_square = 0;
  InferCastling(block->position.board, &state);
  DeriveBitboards(&state);
  if (CheckSetupLegality(&block->position)) {
    SetStandardInitialPosition(&state);
    PrintMasked(kDisplayAlways, "Illegal position, using normal initial chess position\n");
    return false;
  }
  if (log_stream != nullptr) PrintBoardDiagram(log_stream, &block->position);
  shared->move_number = 1;
  block->key_history_top = 0;
  block->key_history[0] = block->position.hash_key;
  moves_since_book = 0;
  state.reversible_plies = 0;
  shared->estimate_margin = 200;
  shared->positional_margin = 300;
  return true;
}

// The command loop; answers false when the input ended inside it.
bool ReadEditCommands(SearchBlock* block) {
  int side = 1;
  for (;;) {
    if (CommandSourceIsStandardInput() && !xboard_protocol) {
      std::printf("edit(%s): ", side ? "white" : "black");
      std::fflush(stdout);
    }
    if (TakeInputLine(1, input_line) != kLineTaken) return false;
    if (RetokenizeInputLine(" \t;") == 0) continue;
    const char* token = tokens[0];
    if (xboard_protocol) PrintMasked(kDisplayGeneral, "edit.command:%s\n", token);
    const size_t length = std::strlen(token);
    if (std::strcmp(token, "white") == 0) {
      side = 1;
    } else if (std::strcmp(token, "black") == 0) {
      side = 0;
    } else if (std::strcmp(token, "#") == 0) {
      std::memset(block->position.board, 0, sizeof(block->position.board));
    } else if (std::strcmp(token, "c") == 0) {
      side = !side;
    } else if (std::strcmp(token, "end") == 0 || std::strcmp(token, ".") == 0) {
      return true;
    } else if (std::strcmp(token, "d") == 0) {
      PrintBoardDiagram(stdout, &block->position);
    } else if (length == 3) {
      if (std::strchr(kPieceLetters, token[0]) != nullptr) {
        Place(block, token, PieceCode(token[0]), token + 1, side);
      }
    } else if (length == 2) {
      Place(block, token, kPawn, token, side);
    } else {
      std::printf("unrecognized piece %s\n", token);
    }
  }
}

}  // namespace

bool RunEditMode(SearchBlock* block) {
  const Position saved_position = block->position;
  const PlyState saved_state = block->ply_state[0];
  const int saved_top = block->key_history_top;
  if (!ReadEditCommands(block)) {
    block->position = saved_position;
    block->ply_state[0] = saved_state;
    block->key_history_top = saved_top;
    return false;
  }
  CompletePosition(block);
  return true;
}

int CommandEdit(SearchBlock* block) {
  if (RunEditMode(block)) StartGameFromPosition(block);
  return kCommandDone;
}
