// Running the engine's search from a test: a position set up from FEN as a
// fresh game, searched to a fixed depth with the engine's own iterative
// deepening, quietly.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "common/atomic_word.h"
#include "common/shared_state.h"
#include "search/hash_table.h"
#include "search/iterate.h"
#include "search/search_settings.h"
#include "test_support.h"

struct SearchResult {
  int value = 0;
  std::vector<Move> line;
  int end_kind = 0;
  uint64_t nodes = 0;
};

// Searches block 0's current position; the tables are emptied first so that
// a result depends on the position alone.
inline SearchResult SearchCurrentPosition(int depth, int threads = 1) {
  SharedState& s = *shared;
  const int saved_mask = s.display_mask;
  s.display_mask = 0;
  EmptyHashTables();
  ResetSearchRoot();
  StoreRelaxed(s.threads_wanted, threads);
  depth_limit = depth;
  s.fixed_move_time = 360000;
  s.searching_own_move = 1;
  SearchResult result;
  result.value = RunIterativeDeepening(wtm, kSearchNormal, 0);
  s.searching_own_move = 0;
  s.fixed_move_time = 0;
  depth_limit = 0;
  s.display_mask = saved_mask;
  const PrincipalVariation& line = s.block_table[0]->best_line[0];
  for (int i = 1; i <= line.pathl; i++) result.line.push_back(line.line_moves[i]);
  result.end_kind = line.end_kind;
  result.nodes = s.block_table[0]->node_count;
  return result;
}

inline SearchResult SearchFen(const std::string& fen, int depth, int threads = 1) {
  SetupTestPosition(fen);
  return SearchCurrentPosition(depth, threads);
}

// The Stockfish-checked mates of tests/search/data/mate_fixture.txt: a FEN
// and the number of moves to mate.
struct MateCase {
  std::string fen;
  int moves;
};

inline std::vector<MateCase> ReadMateFixture() {
  std::vector<MateCase> cases;
  std::ifstream in(std::string(OLVANE_TEST_DATA) + "/../search/data/mate_fixture.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    MateCase entry;
    std::string moves;
    std::getline(fields, entry.fen, ';');
    std::getline(fields, moves, ';');
    entry.moves = std::stoi(moves);
    cases.push_back(entry);
  }
  return cases;
}
