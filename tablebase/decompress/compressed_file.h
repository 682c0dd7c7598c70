// Compressed table files: the header region and the block index built from it.
//
// A file holds a table in independent blocks of 2^e decoded bytes (8192 for
// tables), each stored raw when its stored size equals its decoded size and
// as a prefix-coded bit stream otherwise. Multi-byte numbers are big-endian:
//
//   0   64 bytes   the banner, compared byte for byte
//   64  4          H, the length of the header region (at least 84)
//   68  2          not interpreted
//   70  1          e, log2 of the block size, at most 16
//   71  1          24, the number of match distances
//   72  4          n, the number of blocks (at least 1)
//   76  4          00 40 01 F5
//   80  8n         two checksums per block, not read
//   80 + 8n        n stored sizes, the last block's decoded size and the 24
//                  match distances, e bits each (0 stands for 2^e for the
//                  sizes), padded to a byte
//   then           the code lengths of the 1024 symbols (code_lengths.h)
//   H - 4  4       Crc32Block of bytes 0 .. H - 5
//   H              the stored blocks, one after the other
//
// The index keeps every block's file offset in 2.25 bytes rather than 4: one
// 32-bit offset per group of 16 blocks, and per block a 16-bit delta,
// forwards from its group for blocks 0-7 of a group and backwards from the
// next group for blocks 8-15. A compressed file is smaller than 2 GB. The
// index, its arrays and its decoding table are one allocation.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "tablebase/decompress/decode_errors.h"

inline constexpr int kBannerLength = 64;
inline constexpr int kMatchDistances = 24;
inline constexpr int kMainSymbols = 1024;
inline constexpr int kMainLookupBits = 13;
inline constexpr int kMainTreeEntries = 2048;
inline constexpr int kMaxBlockBits = 16;
inline constexpr int kMinHeaderLength = 84;
inline constexpr int kFixedHeaderLength = 80;
inline constexpr std::array<uint8_t, 4> kFormatMark = {0x00, 0x40, 0x01, 0xF5};

// "Olvane compressed table 1.0" and blanks up to 64 bytes, no terminating zero.
constexpr std::array<char, kBannerLength> MakeBanner() {
  constexpr char kText[] = "Olvane compressed table 1.0";
  std::array<char, kBannerLength> banner{};
  for (int i = 0; i < kBannerLength; ++i) banner[i] = i < int{sizeof kText} - 1 ? kText[i] : ' ';
  return banner;
}
inline constexpr std::array<char, kBannerLength> kCompressedTableBanner = MakeBanner();

struct CompressedFileIndex {
  int16_t decode_table[(1 << kMainLookupBits) + kMainTreeEntries];
  int32_t distances[kMatchDistances];  // negated: a match's source is output + distance
  int32_t* group_offsets;              // offset of block 16g, g = 0 .. n / 16, then the end
  uint16_t* block_deltas;              // per block 0 .. n, see StoredBlockOffset
  int32_t block_size;
  int32_t last_block_size;  // decoded size of the last block
  int32_t block_count;
};

// Bytes taken by the indexes of compressed files and the decoder pool since
// the path scan last cleared it (defined by the scan); the "egtb" command
// reports it.
extern int32_t tb_decode_bytes;

// Reads and checks the header region from a stream positioned at the start
// of the file. Returns 0 and stores the index in *index, or an error code
// with *index null and nothing left allocated.
int ReadCompressedFileIndex(CompressedFileIndex** index, std::FILE* stream);

void FreeCompressedFileIndex(CompressedFileIndex* index);

// File offset of block 0 .. n (n: the end of the data). Blocks 8-15 of a
// group store their distance to the next group less one: every block holds
// at least one byte, so eight raw 8192-byte blocks still fit 16 bits.
inline uint32_t StoredBlockOffset(const CompressedFileIndex* index, int block) {
  int group = block >> 4;
  if (!(block & 8))
    return static_cast<uint32_t>(index->group_offsets[group]) + index->block_deltas[block];
  if (block == index->block_count) return static_cast<uint32_t>(index->group_offsets[group + 1]);
  return static_cast<uint32_t>(index->group_offsets[group + 1]) - index->block_deltas[block] - 1;
}

// The decoded size of block 0 .. n - 1.
inline int DecodedBlockSize(const CompressedFileIndex* index, int block) {
  return block == index->block_count - 1 ? index->last_block_size : index->block_size;
}
