/*
 * Both draw tests walk the key list backwards in steps of two, which keeps the comparison to
 * positions with one side to move.
 */
#include "search/draws.h"

int DetectDrawClaim(const SearchBlock* block, int ply) {
  int seen = 0;
  for (int i = block->key_history_top; i >= 0; i -= 2) {
    if (block->key_history[i] == block->position.hash_key) seen++;
  }
  if (seen == 3) return kClaimRepetition;
  if (block->ply_state[ply].reversible_plies > 99) return kClaimFiftyMoves;
  return kNoDrawClaim;
}

int IsRepetitionOrFiftyMove(const SearchBlock* block) {
  if (block->ply_state[2].reversible_plies >= 100) return 1;
  // Starts one below the top, whose entry has the other side to move.
  for (int i = block->key_history_top - 1; i >= 0; i -= 2) {
    if (block->key_history[i] == block->position.hash_key) return 1;
  }
  return 0;
}
