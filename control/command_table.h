// The command words in their one matching order, with how each matches, when
// a running search keeps it out, and its handler.
//
// The order is the interface: the first word that a token begins wins, so
// 'd' is "display" and 'p' is "perspath", and "white" stands twice (exact
// near the front, by prefix near the end). Two entries are not words: a line
// whose second token is "create" (book creation), and a first token with
// more than three '/' (a bare FEN board).
#pragma once

#include "common/search_block.h"

enum MatchRule : unsigned char {
  kMatchPrefix,        // the token is the word or a leading part of it
  kMatchExact,         // the token is the word
  kMatchPrefixButEd,   // by prefix, but the token "ed" stays free for a move
  kMatchSecondCreate,  // any first token, second token exactly "create"
  kMatchFenBoard,      // a first token with more than three '/'
};

enum BusyRule : unsigned char {
  kRunsDuringSearch,
  kRefusedDuringSearch,
  kRefusedAtConsole,  // refused during a search unless xboard or ICS mode
  kRefusedWhen,       // refused during a search when refuse_when() says so
  kStopsSearch,       // the handler answers CommandDoneStopSearch itself
};

struct CommandWord {
  const char* word;
  MatchRule match;
  BusyRule busy;
  int (*handler)(SearchBlock* block);
  bool (*refuse_when)();
};

// The entries, in matching order.
extern const CommandWord command_words[];
extern const int command_word_count;

// The entry for a line whose first two tokens are token0 and token1, or null.
const CommandWord* FindCommandWord(const char* token0, const char* token1);

// Whether line is a command that would end the program.
bool LineEndsProgram(const char* line);
