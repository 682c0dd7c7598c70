// The layout of a book file, and the facts of a whole file that every
// opener checks first: its size and its version word.
//
// A file is an index of 32768 little-endian offsets (slot = top 15 bits of
// the position's key), the clusters of the used slots in slot order (a count
// word, then that many records sorted by key), and a version word at the
// very end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

inline constexpr int kBookIndexSlots = 32768;
inline constexpr long kBookIndexBytes = kBookIndexSlots * 4;
// The smallest whole file: the index and the version word.
inline constexpr long kBookMinimumBytes = kBookIndexBytes + 4;
// major << 16 | minor of version "1.0"; older files are refused.
inline constexpr uint32_t kBookVersionWord = 0x00010000;
inline constexpr uint32_t kEmptyBookSlot = 0xFFFFFFFF;

// Reads size bytes at offset; false when the file gives fewer.
bool ReadBookBytes(FILE* stream, long offset, uint8_t* bytes, size_t size);

// Size of the file in bytes, -1 when it cannot be told.
long BookFileSize(FILE* stream);

// The version word at the end of the file; 0 when it cannot be read.
uint32_t ReadBookVersion(FILE* stream);
