// The ending table: one descriptor per ending of up to six men.
//
// Entry 0 is a placeholder; ids 1..440 run from kpk to kqqpkq. A descriptor
// holds constant data (flags, index functions, name, table lengths) and the
// files the path scan attaches to it, per side to move and per extent of a
// split table. The name of an ending is "k", the first-named side's men,
// "k", the other side's men, each in the order q r b n p; the first-named
// side is the stronger one. The index functions come from the families of
// tablebase/index/ (LinkIndexFunctions); every ending has both, and one that
// no family listed would keep null functions and never be answered.
#pragma once

#include <cstdint>
#include <cstdio>

#include "tablebase/index/index_function.h"

// Bits of ending_flags.
inline constexpr int32_t kOneTableForBothSides = 1;  // only the W table exists
inline constexpr int32_t kTwoByteEntries = 2;
inline constexpr int32_t kSplitIntoExtents = 4;  // 2^31 one-byte or 2^30 two-byte entries a file

inline constexpr int kEndingCount = 441;
inline constexpr int kLargestEndingId = 440;
inline constexpr int kMaxExtents = 18;

struct CacheBucket;
struct CompressedFileIndex;

struct EndingDescriptor {
  int32_t ending_id;
  int32_t ending_flags;
  IndexFunction index_fn[2];  // [0] first-named side to move, [1] the other
  char ending_name[8];
  uint64_t entry_count[2];
  // Filled by the path scan; with kOneTableForBothSides only side 0 is used.
  char* file_path[2][kMaxExtents] = {};
  int32_t file_lock[2] = {};
  std::FILE* file_handle[2][kMaxExtents] = {};
  CompressedFileIndex* decoder[2][kMaxExtents] = {};  // null for a raw file
  CacheBucket* cache_buckets[2] = {};
};

extern EndingDescriptor ending_table[kEndingCount];

// Takes every descriptor's index functions from the index families, once.
void LinkIndexFunctions();

// The id of the ending named name ("kbnk"), or 0 when there is none.
int FindEndingByName(const char* name);

// The number of files (extents) a side's table is stored in.
int ExtentCount(const EndingDescriptor* ending, int side);
