// The search options the developer program's search and bench share.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/shared_state.h"
#include "search/hash_table.h"
#include "search/iterate.h"
#include "search/search_settings.h"
#include "tablebase/tablebase.h"

// A size with an optional K or M suffix.
inline int64_t ParseDevSize(const char* value) {
  const std::string size = value;
  int64_t bytes = std::atoll(value);
  if (!size.empty() && (size.back() == 'M' || size.back() == 'm')) bytes *= 1048576;
  if (!size.empty() && (size.back() == 'K' || size.back() == 'k')) bytes *= 1024;
  return bytes;
}

struct DevSearchOptions {
  int threads = 1;
  int depth = 0;
  int centiseconds = 0;
};

// The tables in a list of directories, with a cache of 4 MB; answers the
// largest number of men they cover.
inline int UseDevTablebases(const char* path_list) {
  static std::vector<uint8_t> cache(4 << 20);
  tb_piece_limit = ScanTablebasePaths(path_list);
  AssignCacheBuffer(cache.data(), static_cast<uint32_t>(cache.size()));
  std::printf("%d piece tablebase files found\n", tb_piece_limit);
  return tb_piece_limit;
}

// Reads "threads N", "hash SIZE", "tbpath DIRS", "depth N" and "time
// SECONDS" from argv[1] on; answers the index of the first other word, or
// -1 on a bad option.
inline int ReadDevSearchOptions(int argc, char** argv, DevSearchOptions* options) {
  int i = 1;
  while (i + 1 < argc) {
    const std::string word = argv[i];
    const char* value = argv[i + 1];
    if (word == "threads") {
      options->threads = std::atoi(value);
    } else if (word == "hash") {
      ResizeHashTable(ParseDevSize(value));
    } else if (word == "tbpath") {
      UseDevTablebases(value);
    } else if (word == "depth") {
      options->depth = std::atoi(value);
    } else if (word == "time") {
      options->centiseconds = static_cast<int>(std::atof(value) * 100);
    } else {
      break;
    }
    i += 2;
  }
  if (options->depth <= 0 && options->centiseconds <= 0) return -1;
  return i;
}

// A fresh root for block 0's position with the options' limits.
inline void StartDevSearch(const DevSearchOptions& options) {
  EmptyHashTables();
  ResetSearchRoot();
  shared->threads_wanted = options.threads;
  depth_limit = options.depth;
  shared->fixed_move_time = options.centiseconds;
  if (options.depth > 0 && options.centiseconds <= 0) shared->fixed_move_time = 360000;
  shared->searching_own_move = 1;
}
