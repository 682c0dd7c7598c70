// The PGN tag texts of the game: what "savegame" and "tags" write, "pgn"
// sets, and the PGN reader fills from the files it reads.
//
// Each text holds at most 127 bytes. A longer value is cut at a character
// boundary (a UTF-8 sequence is never split), so a name read from a peer or
// a file can neither overrun a text nor leave half a character in it.
// Values are written back with PGN's escapes, so a quote or a backslash in
// a name cannot end the tag early.
#pragma once

#include <cstdio>

inline constexpr int kTagTextSize = 128;
inline constexpr int kMaxTagTextLength = kTagTextSize - 1;

extern char game_tag_event[kTagTextSize];
extern char game_tag_site[kTagTextSize];
extern char game_tag_round[kTagTextSize];
extern char game_tag_date[kTagTextSize];
extern char game_tag_white_elo[kTagTextSize];
extern char game_tag_white[kTagTextSize];
extern char game_tag_black_elo[kTagTextSize];
extern char game_tag_black[kTagTextSize];
extern char game_tag_result[kTagTextSize];
// The FEN tag of the game being read (empty when it had none).
extern char game_tag_fen[kTagTextSize];

// Copies value into tag (kTagTextSize bytes), cut to fit at a character
// boundary. Answers whether the value fitted whole.
bool StoreTagText(char* tag, const char* value);

// Every tag text of the game, its FEN tag included, kept while other
// games are read (book creation, the learning imports).
struct SavedGameTags {
  char texts[10][kTagTextSize];
};
SavedGameTags SaveGameTags();
void RestoreGameTags(const SavedGameTags& saved);

// The texts a game starts with: "?" for the event, site and round, "unknown"
// players, no ratings, result "*".
void ResetGameTags();

// Writes text to stream as the inside of a PGN string: '"' and '\' are
// escaped, control characters become blanks.
void WritePgnString(FILE* stream, const char* text);

// The tag lines that open a saved game, Event to Result, with today's date.
void WriteGameTagLines(FILE* stream);
