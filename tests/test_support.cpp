#include "test_support.h"

#include <filesystem>
#include <sstream>
#include <vector>

#include "board/fen.h"
#include "common/shared_state.h"
#include "control/startup.h"

void InitEngineForTests() {
  StartEngineWithoutFiles();
}

std::string SharedDataPath(const std::string& file) {
  std::filesystem::path path = std::filesystem::path(OLVANE_SHARED_DATA) / file;
  return std::filesystem::exists(path) ? path.string() : std::string();
}

void SetupTestPosition(const std::string& fen) {
  std::vector<std::string> words;
  std::istringstream in(fen);
  for (std::string word; in >> word;) words.push_back(word);
  std::vector<const char*> tokens;
  for (const auto& word : words) tokens.push_back(word.c_str());
  SetupPositionFromFen(&shared->block_table[0]->ply_state[0], static_cast<int>(tokens.size()),
                       tokens.data(), 0);
}
