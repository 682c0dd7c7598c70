// The game position of a block kept whole and put back: a caller that
// borrows block 0 to walk or replay games (a book build, book learning, a
// file compared with the game so far) leaves the game exactly as it was.
#pragma once

#include "common/position.h"
#include "common/search_block.h"

struct GameSnapshot {
  Position position;
  // The first two plies' states: replaying at ply 0 writes both.
  PlyState states[2];
  decltype(SearchBlock::key_history) key_history;
  int key_history_top;
  int wtm;
};

void TakeGameSnapshot(const SearchBlock* block, GameSnapshot* snapshot);
void PutGameSnapshotBack(SearchBlock* block, const GameSnapshot& snapshot);
