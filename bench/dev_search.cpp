// olvane-dev search: the engine's search of FEN or EPD positions.
//
//   olvane-dev search [threads N] [hash SIZE] [tbpath DIRS] depth N FEN...
//   olvane-dev search [threads N] [hash SIZE] [tbpath DIRS] time SECONDS FEN...
//
// A FEN of "-" reads FEN or EPD lines from standard input. Each position is
// searched as a fresh game by the engine's iterative deepening, with its
// own output; EPD lines with a "bm" field are scored, and the number solved
// is printed at the end.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "board/notation.h"
#include "common/shared_state.h"
#include "dev_commands.h"
#include "dev_search_options.h"
#include "fen_text.h"
#include "search/hash_table.h"
#include "search/iterate.h"
#include "search/search_settings.h"

namespace {

// The moves of an EPD "bm" field: blanks inside it ("Qd1 + ;") are joined.
std::vector<std::string> BestMoveTexts(const std::string& line) {
  std::vector<std::string> moves;
  const size_t at = line.find(" bm ");
  if (at == std::string::npos) return moves;
  const size_t end = line.find(';', at);
  std::istringstream in(
      line.substr(at + 4, end == std::string::npos ? std::string::npos : end - at - 4));
  for (std::string word; in >> word;) {
    if ((word == "+" || word == "#") && !moves.empty()) {
      moves.back() += word;
    } else {
      moves.push_back(word);
    }
  }
  return moves;
}

struct SuiteCount {
  int positions = 0;
  int scored = 0;
  int solved = 0;
  uint64_t nodes = 0;
};

void SearchLine(const std::string& line, const DevSearchOptions& options, SuiteCount* count) {
  const std::vector<std::string> words = FenWords(line);
  if (words.empty()) return;
  SetupFromFenWords(words);
  SearchBlock* block = shared->block_table[0];
  const int side = wtm;
  std::vector<Move> best_moves;
  for (std::string text : BestMoveTexts(line)) {
    const Move move = ParseMoveText(block, text.data(), 0, side, 1, 0);
    if (move) best_moves.push_back(move);
  }
  StartDevSearch(options);
  const int value = RunIterativeDeepening(side, kSearchNormal, 0);
  shared->searching_own_move = 0;
  const PrincipalVariation& line_found = block->best_line[0];
  const Move chosen = line_found.pathl >= 1 ? line_found.line_moves[1] : 0;
  count->positions++;
  count->nodes += block->node_count;
  std::printf("result: %s  value %d  nodes %" PRIu64,
              chosen ? FormatMoveText(block, chosen, 0, side) : "none", value, block->node_count);
  if (!best_moves.empty()) {
    count->scored++;
    bool solved = false;
    for (Move m : best_moves) solved = solved || m == chosen;
    if (solved) count->solved++;
    std::printf("  %s", solved ? "solved" : "not solved");
  }
  std::printf("\n");
  std::printf("line:");
  for (int i = 1; i <= line_found.pathl; i++) {
    const Move m = line_found.line_moves[i];
    std::printf(" %c%c%c%c", 'a' + MoveFrom(m) % 8, '1' + MoveFrom(m) / 8, 'a' + MoveTo(m) % 8,
                '1' + MoveTo(m) / 8);
    if (MovePromote(m)) std::printf("%c", "  nk brq"[MovePromote(m)]);
  }
  std::printf("\ntext:%s\n", shared->whisper_text);
}

}  // namespace

int DevSearch(int argc, char** argv) {
  DevSearchOptions options;
  int next = ReadDevSearchOptions(argc, argv, &options);
  if (next < 0 || next >= argc) {
    std::printf(
        "usage: olvane-dev search [threads N] [hash SIZE] [tbpath DIRS] depth N|time SECONDS "
        "FEN...|-\n");
    return 2;
  }
  SuiteCount count;
  if (std::string(argv[next]) == "-") {
    for (std::string line; std::getline(std::cin, line);) SearchLine(line, options, &count);
  } else {
    std::string fen;
    for (int i = next; i < argc; i++) fen += std::string(argv[i]) + " ";
    SearchLine(fen, options, &count);
  }
  std::printf("positions %d  nodes %" PRIu64, count.positions, count.nodes);
  if (count.scored) std::printf("  solved %d of %d", count.solved, count.scored);
  std::printf("\n");
  return 0;
}
