/*
 * Counts the leaves of the legal move tree to a given depth with the engine's perft command. The
 * position, from a FEN or the initial one, must be in block 0 first, as the command receives only
 * the depth.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/perft.h"
#include "common/shared_state.h"
#include "dev_commands.h"
#include "fen_text.h"

namespace {

// The words after the depth.
std::string FenText(int argc, char** argv) {
  std::string text;
  for (int i = 2; i < argc; ++i) text += std::string(argv[i]) + " ";
  return text;
}

}  // namespace

int DevPerft(int argc, char** argv) {
  char* depth_end = nullptr;
  const long depth = argc > 1 ? std::strtol(argv[1], &depth_end, 10) : 0;
  // Without an argument depth_end is still null, so argc is tested first. Trailing characters, as
  // in "5x", are refused.
  if (argc < 2 || *depth_end != '\0' || depth < 1 || depth > 20) {
    std::printf("usage: olvane-dev perft DEPTH [FEN]  (DEPTH 1..20)\n");
    return 2;
  }
  SearchBlock* block = shared->block_table[0];
  const std::vector<std::string> words = FenWords(FenText(argc, argv));
  if (words.empty()) {
    SetStartPosition(&block->ply_state[0]);
  } else {
    SetupFromFenWords(words);
  }
  // The engine's own command counts, times and prints the result line.
  const char* command[] = {"perft", argv[1]};
  RunPerftCommand(2, command);
  return 0;
}
