/*
 * Connects the tests to the engine: starts it without files, finds test data, and puts a FEN
 * position into block 0, which needs the engine started first.
 */
#include "test_support.h"

#include <filesystem>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "board/fen.h"
#include "common/shared_state.h"
#include "control/startup.h"

void InitEngineForTests() {
  StartEngineWithoutFiles();
}

std::string TestDataPath(const std::string& file) {
  std::filesystem::path path = std::filesystem::path(OLVANE_TEST_DATA) / file;
  if (std::filesystem::exists(path)) return path.string();
  // The data lives in the repository: a missing file is a broken checkout.
  ADD_FAILURE() << "test data file missing: " << path;
  return std::string();
}

void SetupTestPosition(const std::string& fen) {
  std::vector<std::string> words;
  std::istringstream in(fen);
  for (std::string word; in >> word;) words.push_back(word);
  std::vector<const char*> tokens;
  // The pointers refer to the strings in words, which must stay unchanged until
  // SetupPositionFromFen returns.
  for (const auto& word : words) tokens.push_back(word.c_str());
  SetupPositionFromFen(&shared->block_table[0]->ply_state[0], static_cast<int>(tokens.size()),
                       tokens.data(), 0);
}
