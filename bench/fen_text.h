// FEN text for the developer programs, until the command line splitter
// exists: the words up to a ';' (so an EPD line can be pasted), handed to
// set-up as tokens.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "common/shared_state.h"

inline std::vector<std::string> FenWords(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text.substr(0, text.find(';')));
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Sets up block 0 from the words.
inline void SetupFromFenWords(const std::vector<std::string>& words) {
  std::vector<const char*> tokens;
  for (const std::string& word : words) tokens.push_back(word.c_str());
  SetupPositionFromFen(&shared->block_table[0]->ply_state[0], static_cast<int>(tokens.size()),
                       tokens.data(), 0);
}
