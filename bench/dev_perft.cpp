#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/perft.h"
#include "common/shared_state.h"
#include "dev_commands.h"
#include "platform/platform.h"

namespace {

// The FEN words after the depth, up to a ';' (so an EPD line can be pasted).
std::vector<std::string> FenWords(int argc, char** argv) {
  std::string text;
  for (int i = 2; i < argc; ++i) text += std::string(argv[i]) + " ";
  text = text.substr(0, text.find(';'));
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

}  // namespace

int DevPerft(int argc, char** argv) {
  char* depth_end = nullptr;
  const long depth = argc > 1 ? std::strtol(argv[1], &depth_end, 10) : 0;
  if (argc < 2 || *depth_end != '\0' || depth < 1 || depth > 20) {
    std::printf("usage: olvane-dev perft DEPTH [FEN]  (DEPTH 1..20)\n");
    return 2;
  }
  SearchBlock* block = shared->block_table[0];
  const std::vector<std::string> words = FenWords(argc, argv);
  if (words.empty()) {
    SetStartPosition(&block->ply_state[0]);
  } else {
    std::vector<const char*> tokens;
    for (const std::string& word : words) tokens.push_back(word.c_str());
    SetupPositionFromFen(&block->ply_state[0], static_cast<int>(tokens.size()), tokens.data(), 0);
  }

  // Start on a fresh millisecond so short counts time fairly.
  const uint64_t previous = TickMilliseconds();
  uint64_t start = previous;
  while (start == previous) start = TickMilliseconds();
  block->ply_state[1] = block->ply_state[0];
  block->list_end[1] = block->move_store;
  perft_total = 0;
  CountPerftLeaves(block, 1, static_cast<int>(depth), wtm);
  const double seconds = static_cast<double>(TickMilliseconds() - start) * 0.001;
  std::printf("total moves=%" PRIu64 "  time=%.2f\n", perft_total, seconds);
  return 0;
}
