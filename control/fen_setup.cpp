/*
 * Turns FEN text into the game position and the game position back into FEN text. A set-up splits
 * the text into fields, hands them to the board code for block 0, restarts the move count and then
 * formats the resulting position into start_fen, so what is kept is the engine's own wording and
 * not the caller's. An empty start_fen stands for the initial position. The PGN form is made from
 * such a text by filling in the fields it lacks.
 */
#include "control/fen_setup.h"

#include <cstdio>
#include <cstring>

#include "board/fen.h"
#include "common/shared_state.h"
#include "control/game_record.h"
#include "control/game_state.h"
#include "control/output.h"

namespace {

constexpr int kFenFields = 6;
// There is no en passant field because FormatPositionFen writes none when there is no such square;
// the two texts must match exactly for the comparison in SetUpGameFromFen.
constexpr const char* kInitialPositionFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq";

// Splits a copy of fen at blanks into at most kFenFields fields.
int SplitFen(const char* fen, char* copy, size_t size, const char** fields) {
  // strtok writes into the text it splits, so it works on the copy; the fields point into that
  // copy and last only as long as it does.
  std::snprintf(copy, size, "%s", fen);
  int count = 0;
  for (char* c = std::strtok(copy, " \t;"); c != nullptr && count < kFenFields;
       c = std::strtok(nullptr, " \t;")) {
    fields[count++] = c;
  }
  return count;
}

// The size of the code picks the letter and its sign the case: 2 gives 'N', -7 gives 'q'.
char FenLetter(int code) {
  const char* letters = " PNK BRQ";
  const char letter = letters[code < 0 ? -code : code];
  return code < 0 ? static_cast<char>(letter - 'A' + 'a') : letter;
}

}  // namespace

void SetUpGameFromFen(const char* fen) {
  char copy[kFenTextSize * 2];
  const char* fields[kFenFields] = {};
  const int count = SplitFen(fen, copy, sizeof copy, fields);
  if (count == 0) {
    PrintMasked(kDisplayAlways, "ERROR.  empty FEN position ignored.\n");
    return;
  }
  SearchBlock* block = shared->block_table[0];
  // A bad FEN falls back to the start position: the initial one.
  start_fen[0] = '\0';
  SetupPositionFromFen(&block->ply_state[0], count, fields, 0);
  shared->move_number = 1;
  if (!wtm) {
    wtm = 1;
    RecordPass();
  }
  ponder_move = 0;
  game_finished = 0;
  FormatPositionFen(start_fen, sizeof start_fen);
  if (std::strcmp(start_fen, kInitialPositionFen) == 0) start_fen[0] = '\0';
}

void FormatPositionFen(char* out, size_t size) {
  const SearchBlock* block = shared->block_table[0];
  const PlyState& state = block->ply_state[0];
  char text[kFenTextSize];
  size_t length = 0;
  for (int rank = 7; rank >= 0; rank--) {
    int empty = 0;
    for (int file = 0; file < 8; file++) {
      const int code = block->position.board[rank * 8 + file];
      if (code == 0) {
        empty++;
        continue;
      }
      // A run of empty squares is written as one digit before the next man or at the end of the
      // rank: a lone pawn on e4 gives "4P3".
      if (empty > 0) text[length++] = static_cast<char>('0' + empty);
      empty = 0;
      text[length++] = FenLetter(code);
    }
    if (empty > 0) text[length++] = static_cast<char>('0' + empty);
    if (rank > 0) text[length++] = '/';
  }
  text[length] = '\0';
  char castling[5] = "";
  size_t rights = 0;
  // Bit 1 is the king's side and bit 2 the queen's, so a status of 3 writes both letters.
  if (state.white_castle_status & 1) castling[rights++] = 'K';
  if (state.white_castle_status & 2) castling[rights++] = 'Q';
  if (state.black_castle_status & 1) castling[rights++] = 'k';
  if (state.black_castle_status & 2) castling[rights++] = 'q';
  if (rights == 0) castling[rights++] = '-';
  castling[rights] = '\0';
  char ep[4] = "";
  // Square 0 is a1, never an en passant square, so 0 can mean none. Square 20 gives file 4 and
  // rank 2, written " e3".
  if (state.ep_square != 0) {
    std::snprintf(ep, sizeof ep, " %c%c", 'a' + (state.ep_square & 7),
                  '1' + (state.ep_square >> 3));
  }
  std::snprintf(out, size, "%s %c %s%s", text, wtm ? 'w' : 'b', castling, ep);
}

void FormatPgnFen(const char* fen, char* out, size_t size) {
  char copy[kFenTextSize * 2];
  // These stand in for fields the text lacks, such as the en passant field.
  const char* fields[kFenFields] = {"8/8/8/8/8/8/8/8", "w", "-", "-", "0", "1"};
  const char* given[kFenFields] = {};
  const int count = SplitFen(fen, copy, sizeof copy, given);
  // Move numbers restart at 1 in the saved move text, so the counters do too.
  for (int i = 0; i < count && i < 4; i++) fields[i] = given[i];
  std::snprintf(out, size, "%s %s %s %s 0 1", fields[0], fields[1], fields[2], fields[3]);
}
