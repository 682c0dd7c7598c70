// libFuzzer harness for the text the engine reads from outside: a FEN set-up
// followed by move texts. Bad input must give a message, never a crash, an
// out-of-bounds access or a position that fails the consistency check.
//
//   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DOLVANE_FUZZ=ON
//   cmake --build build-fuzz --target input_fuzzer && build-fuzz/tests/input_fuzzer
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "common/shared_state.h"
#include "control/startup.h"

namespace {

// Token rules of the command line splitter: blanks separate, at most 255
// tokens of at most 127 characters.
std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < line.size() && tokens.size() < 255) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) tokens.push_back(line.substr(start, std::min<size_t>(i - start, 127)));
  }
  return tokens;
}

void Initialize() {
  std::freopen("/dev/null", "w", stdout);
  StartEngineWithoutFiles();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Initialize(), true);
  (void)ready;
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t newline = text.find('\n');
  std::string fen = text.substr(0, newline);
  std::string moves = newline == std::string::npos ? "" : text.substr(newline + 1);

  SearchBlock* block = shared->block_table[0];
  std::vector<std::string> words = Tokens(fen);
  std::vector<const char*> tokens;
  for (const std::string& word : words) tokens.push_back(word.c_str());
  SetupPositionFromFen(&block->ply_state[0], static_cast<int>(tokens.size()), tokens.data(), 0);
  CheckBoardConsistency(block, 0, 0, "fuzz set-up");

  for (const std::string& word : Tokens(moves)) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%s", word.c_str());
    Move move = ParseMoveText(block, buffer, 0, wtm, 1, 0);
    if (!move) continue;
    FormatMoveText(block, move, 0, wtm);
    PlayGameMove(block, move, wtm);
    wtm ^= 1;
    CheckBoardConsistency(block, 0, move, "fuzz move");
  }
  return 0;
}
