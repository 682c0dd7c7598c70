// The staged move selector of the tree search, with killers and history.
//
// Quiet moves are generated only after the hash move, the good captures and
// the two killers have had their chance, because most cutoffs come from one
// of those and the quiet generation is then never paid for. Each ply keeps
// its stage in next_status[ply]; a move handed out is written into
// ply_move[ply] and zeroed in the ply's list, so that no later stage gives
// it again. A node in check has its own selector over the evasion list.
#pragma once

#include "common/search_block.h"

// Stages a selector answers with; 0 means no move is left.
inline constexpr int kStageNone = 0;
inline constexpr int kStageHashMove = 1;
inline constexpr int kStageGoodCapture = 3;
inline constexpr int kStageKiller1 = 4;
inline constexpr int kStageKiller2 = 5;
inline constexpr int kStageHistoryFirst = 8;
inline constexpr int kStageHistory = 9;
inline constexpr int kStageRemaining = 10;
inline constexpr int kStageRoot = 11;

// Ordering values by piece code: the quiescence search and the recapture
// extension use them too.
inline constexpr int kOrderValue[8] = {0, 100, 300, 40000, 0, 300, 500, 900};

// History values stop growing here, so a long analysis cannot overflow them.
inline constexpr int kHistoryLimit = 1 << 30;

// The next move of a node whose side to move is not in check. The caller
// sets next_status[ply].phase = 1 before the first call at a node.
int SelectNextMove(SearchBlock* block, int ply, int wtm);

// The next move of a node whose side to move is in check.
int SelectNextEvasion(SearchBlock* block, int ply, int wtm);

// A quiet move that caused a cutoff at ply: its history grows by depth
// squared and it becomes the first killer.
void UpdateKillersHistory(SearchBlock* block, int ply, int depth, int wtm, Move move);
