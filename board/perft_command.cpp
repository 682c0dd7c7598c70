// The "perft" command: argument checks, timing and the result line.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "board/movegen.h"
#include "board/perft.h"
#include "common/shared_state.h"
#include "output/output.h"
#include "platform/platform.h"

namespace {

constexpr int kCommandDone = 1;
constexpr int kCommandRefused = 2;

// Plies 1..64 belong to the search, and each ply's list needs a whole
// position's room in the move store; the store is the tighter bound.
constexpr int kMaxPerftDepth = std::min(64, kMoveStoreSize / kMaxMovesPerPosition);

// The depth given, or 0 for a text that is not a whole number.
int ReadDepth(const char* text) {
  char* end = nullptr;
  const long depth = std::strtol(text, &end, 10);
  if (end == text || *end != '\0') return 0;
  return static_cast<int>(std::clamp<long>(depth, -1, kMaxPerftDepth + 1));
}

// Starts timing on a fresh tick so that short counts are timed fairly.
uint64_t WaitForClockTick() {
  const uint64_t last = TickMilliseconds();
  uint64_t now = last;
  while (now == last) now = TickMilliseconds();
  return now;
}

}  // namespace

int RunPerftCommand(int token_count, const char* const* tokens) {
  if (shared->searching_own_move || shared->ponder_search) return kCommandRefused;
  const uint64_t start = WaitForClockTick();
  if (token_count < 2) {
    std::printf("usage:  perftest <depth>\n");
    std::fflush(stdout);
    return kCommandDone;
  }
  SearchBlock* block = shared->block_table[0];
  block->ply_state[1] = block->ply_state[0];
  block->list_end[1] = block->move_store;
  const int depth = ReadDepth(tokens[1]);
  if (depth < 1 || depth > kMaxPerftDepth) {
    PrintMasked(kDisplayGeneral, "usage:  perft <maxply>\n");
    return kCommandDone;
  }
  perft_total = 0;
  CountPerftLeaves(block, 1, depth, wtm);
  const uint64_t elapsed = TickMilliseconds() - start;
  std::printf("total moves=%" PRIu64 "  time=%.2f\n", perft_total, elapsed * 0.001);
  std::fflush(stdout);
  return kCommandDone;
}
