// The block cache: table files read in blocks of 8192 bytes, shared by every
// search thread.
//
// The command processor owns the buffer and hands it over with
// AssignCacheBuffer; the buffer holds the entry headers first and then their
// data areas. A block is found through the 32 hash buckets (block & 31) that
// each ending and side gets with its first attached file, and every entry
// sits on one least-recently-used list, so a hit takes one bucket lock and
// the global lock and touches no file. A miss takes the free entry or the
// least recently used one, and fills it from the file under the side's file
// lock: a raw file by seek and read, a compressed one through a decoder
// workspace from the shared pool (decoded with no lock held). Lock order:
// bucket lock, then the global lock; the file lock with neither held; the
// pool lock alone or inside a file lock.
//
// A block that cannot be read detaches its extent for the rest of the run:
// the stream is closed and the path taken away, so later probes see no file.
// Detached paths are kept until the next path scan, since a probe may still
// be reading one.
#pragma once

#include <cstdint>

inline constexpr int kTableBlockBytes = 8192;
inline constexpr int kCacheBucketsPerSide = 32;
// Blocks per extent of a split table: 2^31 bytes.
inline constexpr int kBlocksPerExtentShift = 18;
// A data area: the block and what decoding may write beyond it.
inline constexpr int kCacheDataBytes = kTableBlockBytes + 36;

// The answer for a block that cannot be had.
inline constexpr int kNoTableByte = 32767;

struct CachedBlock {
  int32_t ending_id;
  int32_t side;
  int32_t block;        // within the whole table, not the extent
  int32_t valid_bytes;  // bytes of the block the file holds
  CachedBlock* older;   // towards the LRU tail; also the free list's link
  CachedBlock* newer;   // towards the LRU head
  CachedBlock* chain_next;
  CachedBlock* chain_prev;
  uint8_t* data;  // kCacheDataBytes
};

struct CacheBucket {
  int32_t bucket_lock;
  CachedBlock* chain;
};

// Takes the buffer (the caller's; used until the next call) of size bytes:
// 0 and the cache off when size is below one entry header, else 1, with as
// many entries as fit, all free. Closes every open table file first.
int AssignCacheBuffer(void* buffer, uint32_t size);

// Every entry free, every bucket empty, every table file closed.
void EmptyBlockCache();

// Closes every open table stream, each under its side's file lock.
void CloseOpenTableFiles();

// Whether the cache holds any entries; without entries nothing is read.
bool BlockCacheHasEntries();

// The number of entries of the current buffer.
int BlockCacheEntryCount();

// The byte at offset (0..8191) of a block of a table, as a signed value, or
// kNoTableByte. Side is already 0 for tables that serve both sides, and the
// side has its buckets. Safe from every search thread at once.
int ReadCachedTableByte(int ending_id, int side, int block, int offset);

// Frees the paths of extents detached since the last call; the path scan
// calls it while no probe runs.
void FreeDetachedTablePaths();
