// The PGN reader, shared by "read", book creation and annotation, and the
// two functions that turn a word of a game file into a move.
//
// NextPgnItem hands out one item per call: a tag line, the next move token
// of the move text (its move number stripped), or, in mode 1, a move
// suggested inside a comment or variation. It keeps one file position
// between calls, so a caller resets it (null stream) before each file.
// Lines are taken up to 511 characters; a longer move-text line is read on
// at its last blank (so no word is ever cut), a longer tag line loses its
// rest with a message. Carriage returns and NUL bytes read as blanks.
//
// The reader stores the tags it knows (game_tags.h) when a tag's name is
// exactly that name. A FEN tag is kept in game_tag_fen and yields no item;
// it sets up the game only while pgn_fen_tag_action is set (by "read"), so
// a book build or an annotation run never replaces the game in progress.
// The reader stops at nothing itself: the result word it passes is left in
// pgn_result_text, so a caller can end the game there.
#pragma once

#include <cstdio>

#include "common/move.h"
#include "common/search_block.h"
#include "game/game_tags.h"

inline constexpr int kPgnLineSize = 512;
inline constexpr int kMaxPgnLineLength = kPgnLineSize - 1;
inline constexpr int kMaxSuggestionLength = 64;

// Answers of NextPgnItem.
enum PgnItem : int {
  kPgnEndOfFile = -1,
  kPgnMoveToken = 0,   // the token is in input_line
  kPgnTagLine = 1,     // the raw line is in input_line
  kPgnSuggestion = 2,  // mode 1 only: a move of a comment or variation
};

// Modes of NextPgnItem.
enum PgnReadMode : int {
  kPgnLineNumber = -2,  // answers pgn_line_number, reads nothing
  kPgnSkipLine = -1,    // drops the rest of the line, then as mode 0
  kPgnMovesOnly = 0,    // comments and variations are skipped whole
  kPgnSuggestions = 1,  // a comment or variation that holds a move gives it
};

// ParseMoveToken and ReadMoveFromFile: the word "exit".
inline constexpr Move kExitToken = ~Move{0};

extern char pgn_line_buffer[kPgnLineSize];
extern int pgn_line_pending;
// Lines read since the last reset.
extern int pgn_line_number;
// The number after "play" in a comment that follows the move just handed
// out ("Nf3 {play 80}"); 0 when there is none.
extern int comment_play_value;
// The result word ("1-0", "0-1", "1/2-1/2" or "*") that the last call read
// past, or "". A result is handed out as a token too, all but "*".
extern char pgn_result_text[8];
// Called with the value of each FEN tag when set; null only stores it.
extern void (*pgn_fen_tag_action)(const char* fen);

// A null stream resets the reader (and clears pgn_fen_tag_action). With
// stdin the lines come from the command source through the line reader.
int NextPgnItem(FILE* stream, int mode);

// The move a token of the move text denotes for side wtm at ply: a legal
// move, 0 (no move, an illegal one or a result), or kExitToken. Move
// numbers in front ("12.", "12...") are skipped. Never prints.
Move ParseMoveToken(SearchBlock* block, const char* text, int ply, int wtm);

// The next blank-separated word of a plain move file as a move at ply 0:
// a legal move, 0, or kExitToken for "exit" and the end of the file.
Move ReadMoveFromFile(SearchBlock* block, FILE* stream, int wtm);
