// Where the set-up and position commands call into the tablebase layer
// (tablebase/): the path scan, the block cache's buffer, the line of best
// play, and the memory the scan took for decoding.
//
// The calls go through one table of functions so that the commands can be
// tested against a layer that reports tables, caches and failures at will.
#pragma once

#include <cstdint>

#include "common/search_block.h"

namespace tablebase_calls {

struct Layer {
  // Scans the directory list (elements split at ',' and ';') afresh and
  // answers the largest number of men a table was found for, 0 for none.
  int (*scan_paths)(const char* path_list);
  // Hands the block cache its buffer (null and 0 switch the cache off);
  // answers 1 when the cache is on.
  int (*assign_cache_buffer)(void* buffer, uint32_t size);
  // Prints the tablebases' line of best play from block's position.
  void (*print_line)(SearchBlock* block);
  // Bytes the last scan allocated for decoding compressed tables.
  int (*decode_bytes)();
};

// The layer in use, the tablebase layer's own; tests put theirs in its place.
extern Layer layer;
// The tablebase layer's functions.
extern const Layer kTablebases;
// Stand-ins that find no tables.
extern const Layer kNoTables;

inline int ScanTablebasePaths(const char* path_list) {
  return layer.scan_paths(path_list);
}
inline int AssignCacheBuffer(void* buffer, uint32_t size) {
  return layer.assign_cache_buffer(buffer, size);
}
inline void PrintTablebaseLine(SearchBlock* block) {
  layer.print_line(block);
}
inline int DecodeBytes() {
  return layer.decode_bytes();
}

}  // namespace tablebase_calls
