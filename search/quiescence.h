// The quiescence search: captures only, below the horizon.
//
// It stands pat on the static evaluation and tries captures against it, so a
// leaf is scored only once its hanging pieces are resolved. It keeps no
// table, tests no repetition and checks no clock: it is cheap because it is
// narrow, and every capture sequence ends quickly.
#pragma once

#include "common/search_block.h"

int QuiescenceSearch(SearchBlock* block, int alpha, int beta, int wtm, int ply);

// best_line[ply - 1] becomes best_line[ply] behind the move that led to ply.
void BackUpLine(SearchBlock* block, int ply);

// best_line[ply - 1] ends with the move that led to ply.
void EndLineHere(SearchBlock* block, int ply, int end_kind);
