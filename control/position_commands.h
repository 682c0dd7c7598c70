// What the position commands offer the rest of the control layer: the FEN
// line "savepos" writes, and the move generator's speed test of "perf".
#pragma once

#include <string>

#include "common/search_block.h"

// The position as a FEN line: placement, side to move, castling ("-" alone,
// after two blanks, when neither side may castle) and the en-passant square
// when there is one. No clocks: "setboard" reads the line back as it is.
std::string FormatPositionFen(const Position* position, const PlyState* state, int wtm);

// The game restarts from the game position: move 1, a pass for White when
// Black begins, no ponder move or previous line, and the position stored as
// the start position.
void StartGameFromPosition(SearchBlock* block);

// Generates block's moves iterations times, then generates and makes and
// takes back every move iterations times, printing counts and rates.
void RunMoveGeneratorSpeedTest(SearchBlock* block, int iterations);
