// Memory, tablebase and adaptive-sizing settings of the set-up commands, and
// the size arithmetic behind "hash", "hashp", "cache" and "adaptive".
//
// Every size is 64-bit from the text on: "hash=8192M" names more bytes than
// 32 bits hold. The arithmetic is kept apart from the commands so that sizes
// of many gigabytes can be checked without allocating them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/search_block.h"

// Adaptive sizing: expected nodes per second (0 = off) and the byte bounds
// of the two tables.
extern int adaptive_nps;
extern int64_t adaptive_hash_min;
extern int64_t adaptive_hash_max;
extern int64_t adaptive_pawn_hash_min;
extern int64_t adaptive_pawn_hash_max;

// The tablebase block cache's buffer and its size (default 1M), owned here
// and lent to the cache.
extern int64_t tb_cache_bytes;
extern void* tb_cache_buffer;
// The tablebases were found and the cache holds a buffer for them.
extern int tb_enabled;

// How cache buffers are allocated and released; tests put failing ones in
// place.
extern void* (*cache_buffer_allocate)(size_t bytes);
extern void (*cache_buffer_release)(void* buffer);

// A size argument: a whole number with an optional 'K'/'k' (times 1024) or
// 'M'/'m' (times 1048576) after it. Answers false for any other text; a
// number too large for 64 bits saturates.
bool ReadSizeArgument(const char* text, int64_t* bytes);

// Buckets of the transposition table that "hash" makes of bytes (48 per
// bucket, a power of two, at most 2^30), and pawn hash entries that "hashp"
// makes (24 each); 0 below the minimum sizes.
uint64_t HashBucketsForBytes(int64_t bytes);
uint64_t PawnHashEntriesForBytes(int64_t bytes);

// The table bytes adaptive sizing asks for: seconds of search at nps nodes
// per second, within the bounds.
int64_t AdaptiveHashBytes(int64_t seconds, int64_t nps, int64_t minimum, int64_t maximum);
// The pawn table bytes: the pawn bounds scaled as the transposition table's
// actual size stands within its bounds, never below the pawn minimum.
int64_t AdaptivePawnHashBytes(int64_t table_bytes, int64_t hash_min, int64_t hash_max,
                              int64_t pawn_min, int64_t pawn_max);

// After a new time control ("level"): when adaptive sizing is on, sizes
// both tables for a normal search of it by executing "hash=" and "hashp="
// lines on block.
void ApplyAdaptiveHashSizing(SearchBlock* block);

// Scans the tablebase directory and gives the cache its buffer; a failure
// to allocate the buffer leaves the tablebases off. always_report prints
// the allocation failure whatever the display mask (after "tbpath").
void StartTablebases(int always_report);
