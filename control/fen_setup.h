// Setting the game up from a FEN text that a file names (a PGN FEN tag, a
// titled position of "load"), and the FEN texts a saved game carries.
//
// The set-up is the one "setboard" makes: block 0 takes the position, the
// game restarts at move 1 (a Black start records a pass in White's first
// slot), the old search memory goes, and start_fen holds the position so
// that the game can be replayed and saved from it. A bad FEN is reported and
// leaves the initial position, with start_fen empty.
#pragma once

#include <cstddef>

// Room for any FEN text the engine writes, six fields included.
inline constexpr int kFenTextSize = 96;

void SetUpGameFromFen(const char* fen);

// Block 0's position as FEN placement, side, castling and en passant.
void FormatPositionFen(char* out, size_t size);

// start_fen (four fields or more, blanks as they come) as the six-field FEN
// that PGN readers expect, with move counters "0 1".
void FormatPgnFen(const char* fen, char* out, size_t size);
