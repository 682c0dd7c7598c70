// Setting up the game position: the start position, FEN text, validation.
//
// Every set-up works on block 0 and the global wtm. A FEN that fails any
// test is reported and replaced by the initial position, except an over-full
// rank, which is found before anything is stored and leaves the old position
// as it was. DeriveBitboards rebuilds every view of the Position from its
// board array, so editors only need to fill `board` and a PlyState.
#pragma once

#include "common/position.h"

// FEN of the start position, empty for the standard initial position. The
// longest FEN of a legal position, clocks included, is well under 100
// characters; the room beyond that is margin.
inline constexpr int kStartFenSize = 256;
extern char start_fen[kStartFenSize];

// Sets up block 0 from FEN tokens (placement, side, castling, en passant);
// from_init is 1 only when SetStartPosition calls it. Answers false when the
// FEN was refused (the board is then the old or the initial position).
bool SetupPositionFromFen(PlyState* state, int token_count, const char* const* tokens,
                          int from_init);
// The same without the board diagram that a set-up writes to the log: for
// the start of every game of a file that a book build reads.
bool SetupPositionFromFenWithoutLog(PlyState* state, int token_count, const char* const* tokens,
                                    int from_init);
// 0 legal, 1 illegal; prints one line for every violation.
int CheckSetupLegality(const Position* position);
// Recomputes every field of block 0's Position from its board and state.
void DeriveBitboards(PlyState* state);
// The position start_fen names, or the standard initial position.
void SetStartPosition(PlyState* state);
// The standard initial position, whatever start_fen names.
void SetStandardInitialPosition(PlyState* state);

// Called by every set-up of a new position but the start-up's, after the
// board has forgotten its own memory of the old one (histories, killers,
// line), so that the floors above forget theirs: the last search's line
// and mate, the moves since the book. Start-up fills it; until then it does
// nothing.
extern void (*new_position_action)();
