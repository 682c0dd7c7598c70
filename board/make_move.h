// Making and taking back moves, with every redundant view kept incrementally.
//
// Making a move at ply p reads ply_state[p], writes ply_state[p + 1] and saves
// both keys in key_before[p] / pawn_key_before[p]; taking it back restores
// the keys from there and never touches ply_state, so the pair is exact and
// cheap. Material is added with the evaluation's piece values as they stand
// at that moment.
//
// key_history holds the game keys since the last irreversible game move,
// followed during a search by one key per search ply. PlayGameMove keeps the
// game part at most kMaxGameKeys long so the search path always fits.
#pragma once

#include "common/move.h"
#include "common/search_block.h"

inline constexpr int kKeyHistorySize = 256;
inline constexpr int kSearchPathKeys = 64;
inline constexpr int kMaxGameKeys = kKeyHistorySize - kSearchPathKeys;

// Makes move (one the generators could emit for side wtm here) at ply.
void PlayMoveAtPly(SearchBlock* block, int ply, Move move, int wtm);
// The exact inverse of PlayMoveAtPly with the same arguments.
void TakeBackMoveAtPly(SearchBlock* block, int ply, Move move, int wtm);
// Makes a game move on the block's ply 0 and keeps the repetition list.
void PlayGameMove(SearchBlock* block, Move move, int wtm);

// Counts and material for adding (sign 1) or removing (sign -1) a man of
// type for side. The piece values are read now, so a changed parameter
// applies from the next update on.
void ChangeManCounts(Position* position, int side, int type, int sign);
