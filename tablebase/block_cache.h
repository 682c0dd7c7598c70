// Reading table bytes by block.
//
// Table files are read in blocks of 8192 bytes; a side's blocks are found
// through 32 hash buckets (block & 31) allocated when its first file is
// attached. Until the block cache is built, ReadCachedTableByte reads raw
// table files directly, one byte per call, through the ending's lazily
// opened streams under the side's file lock, and the cache always counts as
// ready.
#pragma once

#include <cstdint>

inline constexpr int kTableBlockBytes = 8192;
inline constexpr int kCacheBucketsPerSide = 32;
// Blocks per extent of a split table: 2^31 bytes.
inline constexpr int kBlocksPerExtentShift = 18;

// The answer for a block that cannot be had.
inline constexpr int kNoTableByte = 32767;

struct CachedBlock;

struct CacheBucket {
  int32_t bucket_lock;
  CachedBlock* chain;
};

// Whether the cache holds any entries; without entries nothing is read.
bool BlockCacheHasEntries();

// The byte at offset (0..8191) of a block of a table, as a signed value, or
// kNoTableByte. Side is already 0 for tables that serve both sides.
int ReadCachedTableByte(int ending_id, int side, int block, int offset);
