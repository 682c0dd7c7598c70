// Reading and writing moves in SAN and coordinate notation.
//
// Both readers answer the one legal move a text denotes, or 0. The SAN reader
// is tolerant (lower-case piece letters, missing 'x' or '=', annotation marks,
// "0-0") and hands texts that start with two squares to the coordinate
// reader. The writer gives the shortest SAN that the reader maps back to the
// same move, or the long form, with "+" or "#". All three try their moves at
// the scratch ply 65 and take every trial back, so the position is unchanged.
//
// Move texts are at most kMaxMoveTextLength characters (a command token);
// longer ones are refused, never cut to something that might parse.
#pragma once

#include "board/movegen.h"
#include "common/move.h"
#include "common/search_block.h"

inline constexpr int kMaxMoveTextLength = 127;

// The opponent's legal replies in the game position, saved by the ponder code
// before it makes its predicted move, so that a move typed while pondering is
// read against the game position. Entries may be 0 (a reply that proved
// illegal); the readers skip them.
struct SavedLegalMoves {
  int count;
  Move moves[kMaxMovesPerPosition];
};
extern SavedLegalMoves saved_legal_moves;

// Set by the "output" command: 1 long notation (Ng1f3, e2e4), 0 short SAN.
extern int long_output;

// Cuts text in place at the first '!' and the first '?'. With silent 0 an
// unreadable, illegal or ambiguous text prints "Illegal move..." (mask 4095).
// With use_saved_list 1 the candidates come from saved_legal_moves and the
// block's position is not touched (it may be in use by a search).
Move ParseMoveText(SearchBlock* block, char* text, int ply, int wtm, int silent,
                   int use_saved_list);
Move ParseCoordinateMove(SearchBlock* block, char* text, int ply, int wtm, int silent,
                         int use_saved_list);

// The move of side wtm in the position at ply, in SAN ("null" for 0). The
// text is a per-thread buffer that the thread's next call overwrites.
const char* FormatMoveText(SearchBlock* block, Move move, int ply, int wtm);
