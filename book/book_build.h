// What one book build is given and what it counts: the settings of the
// creation line and the tallies its report prints. The parse of the games
// (book_create.h) and the merge of the sorted runs (book_merge.h) both take
// them.
#pragma once

#include <cstddef>
#include <string>

// Records sorted per run in a normal build (40 MB of memory).
inline constexpr size_t kSortRunRecords = 4000000;

struct BookBuildSettings {
  std::string output_path;  // the book file, ".bin" already added
  std::string pgn_path;
  int max_ply = 0;      // moves after the first max_ply plies are left out
  int min_play = 0;     // moves played in fewer games are left out
  double win_lose = 0;  // kept only when wins >= losses x this
  size_t run_records = kSortRunRecords;
};

struct BookBuildCounts {
  int games = 0;
  int moves = 0;
  int errors = 0;
  int runs = 0;
  int deepest_line = 0;
  int maxply_discards = 0;
  int minplay_discards = 0;
  int winlose_discards = 0;
  int kept_moves = 0;
  int longest_cluster = 0;
};
