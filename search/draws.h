// Draw tests that callers outside the tree search need: the game loop's
// claims and the book selector's check of a candidate move.
#pragma once

#include "common/search_block.h"

// Answers of DetectDrawClaim.
inline constexpr int kNoDrawClaim = 0;
inline constexpr int kClaimRepetition = 1;
inline constexpr int kClaimFiftyMoves = 2;

// 1 when block's position at ply stands exactly three times in the
// repetition list, 2 when the fifty-move count of ply exceeds 99, else 0.
int DetectDrawClaim(const SearchBlock* block, int ply);

// 1 when the position after a root move (ply 2) is a fifty-move draw or
// repeats a game position with the same side to move.
int IsRepetitionOrFiftyMove(const SearchBlock* block);
