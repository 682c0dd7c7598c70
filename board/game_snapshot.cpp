#include "board/game_snapshot.h"

#include <cstring>

void TakeGameSnapshot(const SearchBlock* block, GameSnapshot* snapshot) {
  snapshot->position = block->position;
  std::memcpy(snapshot->states, block->ply_state, sizeof snapshot->states);
  std::memcpy(snapshot->key_history, block->key_history, sizeof snapshot->key_history);
  snapshot->key_history_top = block->key_history_top;
  snapshot->wtm = wtm;
}

void PutGameSnapshotBack(SearchBlock* block, const GameSnapshot& snapshot) {
  block->position = snapshot.position;
  std::memcpy(block->ply_state, snapshot.states, sizeof snapshot.states);
  std::memcpy(block->key_history, snapshot.key_history, sizeof snapshot.key_history);
  block->key_history_top = snapshot.key_history_top;
  wtm = snapshot.wtm;
}
