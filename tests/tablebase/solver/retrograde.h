// The test solver: every position of an ending valued by distance to mate.
//
// Values are from the side to move's view: a win in n moves is 32767 - n, a
// loss after n moves -32766 + n (mated now: -32766), a draw 0. Each value is
// the best over the position's successors, a successor's value v counting
// for the mover as -v when v is a loss and 1 - v when it is a win, so a
// larger value is always better.
//
// An ending is solved backwards from its mates, one ply at a time: a
// position with a successor lost in d plies is won in d + 1; a position
// whose successors are all won for the opponent, the longest in d plies, is
// lost in d + 1. Moves that capture or promote leave the ending and are
// valued from the smaller endings, which are solved first. Positions are
// stored once per class under the board's symmetries (eight without pawns,
// the left-right mirror with them) and under exchanges of like men, so a
// four-man ending without pawns needs about five million slots.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "solver/solver_board.h"

namespace solver {

inline constexpr int kDrawValue = 0;
inline constexpr int kMatedValue = -32766;

inline int WinIn(int moves) {
  return 32767 - moves;
}
inline int LossAfter(int moves) {
  return -32766 + moves;
}
// What a successor of this value is worth to the side that moves into it.
inline int BackedUp(int successor_value) {
  if (successor_value < 0) return -successor_value;
  if (successor_value > 0) return 1 - successor_value;
  return 0;
}

// The men of an ending besides the kings; a man's square is not used.
struct Material {
  std::vector<Man> men;
};

// "kqkr": the first-named side is White. Its men, then the other side's, in
// the name's order (strongest first).
Material MaterialFromName(const std::string& ending_name);

struct SolvedEnding {
  Material material;
  bool pawns = false;
  bool like_men = false;  // two men of one kind and colour
  std::vector<int16_t> value;
  std::vector<uint8_t> slot_state;  // 0 for slots that hold no position
  int longest_win = 0;              // in moves
};

// Solves an ending, and the endings its captures and promotions reach, once
// per process; later calls answer from memory.
const SolvedEnding& SolveEnding(const Material& material);

// The value of any legal position whose ending is solved or can be: the
// ending is solved on first use. Two bare kings are a draw.
int ValueOf(const Board& board);

// The value by one step forward: the best of the successors' values backed
// up, or mate or stalemate. Equal to ValueOf wherever the solver is right.
int ValueBySuccessors(const Board& board);

// Every legal position of a solved ending, once per class.
void ForEachPosition(const SolvedEnding& ending, void (*visit)(const Board&, int value, void*),
                     void* context);

// A board of the material with squares in the material's order (White's
// king, Black's king, then the men), the side to move given.
Board MakeBoard(const Material& material, const int* squares, int white_to_move);

}  // namespace solver
