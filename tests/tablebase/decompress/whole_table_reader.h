// Reads compressed table files back whole, as the block cache reads them one
// block at a time: for round trips, the fuzzer and the benchmarks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

// A temporary file holding the bytes, positioned at the start; null when
// none can be made. The caller closes it.
std::FILE* BytesAsFile(const std::vector<uint8_t>& bytes);

// Decodes every block of the file into *table. Returns 0, or the first
// error code with *table holding the blocks before the failing one. Each
// block is decoded into an area of exactly the block size plus the slack the
// decoder may write, so a sanitizer sees any write past it.
int DecodeCompressedTable(std::FILE* stream, std::vector<uint8_t>* table);

// The same from file bytes.
int DecodeCompressedBytes(const std::vector<uint8_t>& file, std::vector<uint8_t>* table);
