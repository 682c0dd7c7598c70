// libFuzzer harness for PGN files: the reader in both modes, each token
// tried as a move of the game and the legal ones played, as "read" and the
// book builder take them. A broken file must give messages, never a crash,
// an out-of-bounds access or a position that fails the consistency check.
//
//   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DOLVANE_FUZZ=ON
//   cmake --build build-fuzz --target pgn_fuzzer && build-fuzz/tests/pgn_fuzzer
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "board/board.h"
#include "common/shared_state.h"
#include "control/startup.h"
#include "game/pgn_reader.h"
#include "input/tokenizer.h"

namespace {

void Initialize() {
  std::freopen("/dev/null", "w", stdout);
  StartEngineWithoutFiles();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Initialize(), true);
  (void)ready;
  SearchBlock* block = shared->block_table[0];
  for (int mode = 0; mode <= 1; mode++) {
    FILE* file = std::tmpfile();
    std::fwrite(data, 1, size, file);
    std::rewind(file);
    NextPgnItem(nullptr, 0);
    start_fen[0] = '\0';
    SetStartPosition(&block->ply_state[0]);
    int side = 1;
    for (int item; (item = NextPgnItem(file, mode)) != kPgnEndOfFile;) {
      if (item == kPgnTagLine) continue;
      const Move move = ParseMoveToken(block, input_line, 0, side);
      if (move == 0 || move == kExitToken || item == kPgnSuggestion) continue;
      PlayGameMove(block, move, side);
      side ^= 1;
      CheckBoardConsistency(block, 0, move, "pgn fuzz");
    }
    std::fclose(file);
  }
  return 0;
}
