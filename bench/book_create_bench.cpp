// Book creation speed: games per second of a build from 100,200 games (the
// 300 match games of the book tests, repeated), through sorted runs and
// the merge. Repeated games give few distinct moves, but every move is
// still parsed, keyed, sorted and merged.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "book/book.h"
#include "common/shared_state.h"

namespace {

constexpr int kRepeats = 334;

void BM_BookCreate100kGames(benchmark::State& state) {
  const std::filesystem::path source =
      std::filesystem::path(__FILE__).parent_path() / "../tests/book/data/match_games.pgn";
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("olvane_book_bench_" + std::to_string(std::random_device()()));
  std::filesystem::create_directories(dir);
  std::stringstream games;
  games << std::ifstream(source).rdbuf();
  {
    std::ofstream out(dir / "games.pgn");
    for (int i = 0; i < kRepeats; i++) out << games.str() << "\n";
  }
  BookBuildSettings settings;
  settings.output_path = (dir / "book.bin").string();
  settings.pgn_path = (dir / "games.pgn").string();
  settings.max_ply = 400;
  BookBuildCounts counts;
  int total_games = 0;
  for (auto _ : state) {
    // The build's progress marks and summary are part of its work.
    CreateBook(shared->block_table[0], settings, &counts);
    total_games += counts.games;
  }
  state.counters["games"] =
      benchmark::Counter(static_cast<double>(total_games), benchmark::Counter::kIsRate);
  state.counters["moves"] = static_cast<double>(counts.moves);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BookCreate100kGames)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
