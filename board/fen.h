// Setting up the game position: the start position, FEN text, validation.
#pragma once

#include "common/position.h"

// FEN of the start position, empty for the standard initial position.
extern char start_fen[81];

// Sets up block 0 from FEN tokens (placement, side, castling, en passant).
void SetupPositionFromFen(PlyState* state, int token_count, const char* const* tokens,
                          int from_init);
int CheckSetupLegality(const Position* position);
void DeriveBitboards(PlyState* state);
void SetStartPosition(PlyState* state);
