// The line of best play by the tables, from the game position.
#include <cstdio>
#include <cstring>
#include <string>

#include "board/board.h"
#include "common/shared_state.h"
#include "output/output.h"
#include "tablebase/block_cache.h"
#include "tablebase/tablebase.h"

namespace {

constexpr int kLongestLine = 1024;
constexpr int kLineBreakFrom = 64;  // the 65th character
constexpr int kLineBreakLookAhead = 16;
constexpr int kLongestPrintedRest = 72;

// What taking a move of the line back needs: the make at ply 1 overwrites
// the saved keys and the next move overwrites ply 1's state, whose
// en-passant square the take-back of an en-passant capture reads.
struct LineMove {
  Move move;
  int side;
  uint64_t key_before;
  uint64_t pawn_key_before;
  PlyState state;
};

// legal counts the moves that leave the own king unattacked; valued stays false when none of them
// got a value, and unique turns false when another move ties with the best.
struct BestMove {
  Move move = 0;
  int legal = 0;
  bool valued = false;
  bool unique = false;
};

// The move of side at ply 1 that the tables value best for side.
BestMove FindBestMove(SearchBlock* block, int side) {
  Move moves[kMaxMovesPerPosition];
  Move* end = ListCaptures(block, 1, side, moves, moves + kMaxMovesPerPosition);
  end = ListQuietMoves(block, 1, side, end, moves + kMaxMovesPerPosition);
  BestMove best;
  int best_value = 0;
  for (Move* m = moves; m < end; ++m) {
    // Each move is really played, since both its legality and its table value are read from the
    // position after it. Both ways on take it back, so the block leaves the loop as it came.
    PlayMoveAtPly(block, 1, *m, side);
    const Position& p = block->position;
    if (IsAttackedBySide(block, side ? p.white_king : p.black_king, !side)) {
      TakeBackMoveAtPly(block, 1, *m, side);
      continue;
    }
    ++best.legal;
    int value = 0;
    int score = 0;
    bool has_value = true;
    if (p.TotalPieces == 2) {
      value = shared->draw_value[side];
    } else if (ScoreFromTablebase(block, 2, !side, &score)) {
      // The probe at ply 2 is for the opponent, who is then to move, so the sign turns: -300 for
      // him is 300 for side.
      value = -score;
    } else {
      has_value = false;
    }
    TakeBackMoveAtPly(block, 1, *m, side);
    if (!has_value) continue;
    if (!best.valued || value > best_value) {
      best.move = *m;
      best.valued = true;
      best.unique = true;
      best_value = value;
    } else if (value == best_value) {
      best.unique = false;
    }
  }
  return best;
}

// keys[i] belongs to the position before move i, so steps of two compare positions with the same
// side to move: for i = 5 the keys 3 and 1.
bool RepeatsEarlierPosition(const uint64_t* keys, int i) {
  for (int k = i - 2; k >= 1; k -= 2) {
    if (keys[k] == keys[i]) return true;
  }
  return false;
}

// Lines of about 65 to 80 characters, each break at a blank.
void PrintWrapped(const std::string& text) {
  size_t at = 0;
  while (text.size() - at > kLongestPrintedRest) {
    size_t cut = text.find(' ', at + kLineBreakFrom);
    if (cut == std::string::npos || cut >= at + kLineBreakFrom + kLineBreakLookAhead) {
      cut = at + kLineBreakFrom + kLineBreakLookAhead;
      std::printf("%s\n", text.substr(at, cut - at).c_str());
      at = cut;
      continue;
    }
    std::printf("%s\n", text.substr(at, cut - at).c_str());
    // Steps over the blank, which the line break replaces: with at = 0 and a blank at 70,
    // characters 0 to 69 are printed and 71 comes next.
    at = cut + 1;
  }
  std::printf("%s\n", text.substr(at).c_str());
}

}  // namespace

// Plays the best moves one after another on the block's own position, each at ply 1, and takes
// them all back before printing. Without cache entries, with any castling status left or without a
// score for the root it returns with nothing changed but ply 1's state at most.
void PrintTablebaseLine(SearchBlock* block) {
  if (!BlockCacheHasEntries()) return;
  block->ply_state[1] = block->ply_state[0];
  if (block->ply_state[0].white_castle_status + block->ply_state[0].black_castle_status != 0) {
    return;
  }
  int score = 0;
  if (!ScoreFromTablebase(block, 1, wtm, &score)) return;
  const bool numbers = shared->display_mask & kDisplayMoveNumbers;
  int move_number = shared->move_number;
  std::string text;
  if (numbers) text = std::to_string(move_number) + "." + (wtm ? "" : " ...");

  static LineMove line[kLongestLine];
  static uint64_t keys[kLongestLine + 1];
  const PlyState game_state = block->ply_state[1];
  int made = 0;
  int side = wtm;
  for (int i = 1; i < kLongestLine; ++i) {
    keys[i] = block->position.hash_key;
    const BestMove best = FindBestMove(block, side);
    if (!best.valued) break;
    if (numbers && i > 1 && side) {
      text += ' ';
      text += std::to_string(move_number);
      text += '.';
    }
    text += " ";
    text += FormatMoveText(block, best.move, 1, side);
    // The mark needs a choice: a sole legal move or a tie for best gets none.
    if (text.find('#') == std::string::npos && best.legal > 1 && best.unique) text += "!";
    line[made] = {best.move, side, block->key_before[1], block->pawn_key_before[1],
                  block->ply_state[1]};
    PlayMoveAtPly(block, 1, best.move, side);
    line[made].key_before = block->key_before[1];
    line[made].pawn_key_before = block->pawn_key_before[1];
    ++made;
    // The state after the move becomes ply 1's, so the next move can again be played at ply 1.
    block->ply_state[1] = block->ply_state[2];
    // Tested after the move was added, so the move out of the repeated position is still printed.
    if (RepeatsEarlierPosition(keys, i)) break;
    side = !side;
    if (side) ++move_number;
    if (text.find('#') != std::string::npos) break;
  }
  for (int k = made - 1; k >= 0; --k) {
    block->key_before[1] = line[k].key_before;
    block->pawn_key_before[1] = line[k].pawn_key_before;
    block->ply_state[1] = line[k].state;
    TakeBackMoveAtPly(block, 1, line[k].move, line[k].side);
  }
  block->ply_state[1] = game_state;
  if (made > 0) PrintWrapped(text);
}
