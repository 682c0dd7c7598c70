// Helpers of the PGN tests: game files from text, the committed PGN
// fixtures, and positions compared with the FEN texts chess.js wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/shared_state.h"
#include "control/position_commands.h"
#include "test_support.h"

// A temporary file holding text, read from its start; closed on scope exit.
class PgnText {
 public:
  explicit PgnText(const std::string& text) : file_(std::tmpfile()) {
    std::fwrite(text.data(), 1, text.size(), file_);
    std::rewind(file_);
  }
  ~PgnText() { std::fclose(file_); }
  FILE* get() const { return file_; }

 private:
  FILE* file_;
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The test data file of the control tests.
inline std::string ControlDataPath(const std::string& name) {
  return TestDataPath("../control/data/" + name);
}

// The FEN lines of a fixture, comment lines left out.
inline std::vector<std::string> ReadFenLines(const std::string& name) {
  std::vector<std::string> fens;
  std::ifstream in(ControlDataPath(name));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') fens.push_back(line);
  }
  return fens;
}

// The games of a PGN text: a tag line after move text starts the next one;
// text before the first tag line (a file's opening comment) is no game.
inline std::vector<std::string> SplitPgnGames(const std::string& text) {
  std::vector<std::string> games;
  std::string current;
  bool in_moves = false;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const size_t first = line.find_first_not_of(" \t\r");
    const bool tag = first != std::string::npos && line[first] == '[';
    if (tag && in_moves) {
      if (current.find('[') != std::string::npos) games.push_back(current);
      current.clear();
      in_moves = false;
    }
    if (!tag && first != std::string::npos) in_moves = true;
    current += line + "\n";
  }
  if (current.find('[') != std::string::npos) games.push_back(current);
  return games;
}

// Block 0's position against a chess.js FEN: placement, side and castling
// must agree; chess.js names an en-passant square only when the capture is
// legal, and then block 0 must hold the same one.
inline ::testing::AssertionResult SamePosition(const std::string& chess_js_fen) {
  const SearchBlock* block = shared->block_table[0];
  const std::string ours = FormatPositionFen(&block->position, &block->ply_state[0], wtm);
  std::istringstream theirs_in(chess_js_fen), ours_in(ours);
  std::string theirs_field[4], ours_field[4];
  for (int i = 0; i < 4; i++) {
    theirs_in >> theirs_field[i];
    ours_in >> ours_field[i];
  }
  if (ours_field[3].empty()) ours_field[3] = "-";
  bool same = true;
  for (int i = 0; i < 3; i++) same = same && theirs_field[i] == ours_field[i];
  if (theirs_field[3] != "-") same = same && theirs_field[3] == ours_field[3];
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "engine: " << ours << "  chess.js: " << chess_js_fen;
}
