#include "tablebase/decompress/compressed_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "table_data.h"
#include "table_encoder.h"
#include "whole_table_reader.h"

namespace {

// The error of reading the file's index; the index itself when wanted.
int ReadIndex(const std::vector<uint8_t>& file, CompressedFileIndex** kept = nullptr) {
  std::FILE* stream = BytesAsFile(file);
  EXPECT_NE(stream, nullptr);
  if (!stream) return -1;
  CompressedFileIndex* index = nullptr;
  int error = ReadCompressedFileIndex(&index, stream);
  std::fclose(stream);
  EXPECT_EQ(error == 0, index != nullptr);
  if (error) return error;
  if (kept) {
    *kept = index;
  } else {
    FreeCompressedFileIndex(index);
  }
  return error;
}

void PutBigEndian(std::vector<uint8_t>* file, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*file)[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Three blocks of table data, the last 100 bytes long, compressed and raw.
std::vector<uint8_t> SampleFile() {
  std::vector<uint8_t> raw = MakeTableData(2 * 8192 + 100);
  TableEncoderOptions options;
  options.blocks = BlockChoice::kMixed;
  return EncodeCompressedTable(raw.data(), raw.size(), options);
}

TEST(CompressedFileIndex, ReadsTheSampleFile) {
  std::vector<uint8_t> file = SampleFile();
  CompressedFileIndex* index = nullptr;
  int32_t bytes_before = tb_decode_bytes;
  ASSERT_EQ(ReadIndex(file, &index), 0);
  EXPECT_EQ(index->block_size, 8192);
  EXPECT_EQ(index->block_count, 3);
  EXPECT_EQ(index->last_block_size, 100);
  EXPECT_EQ(index->distances[0], -1);
  EXPECT_EQ(index->distances[23], -4096);
  HeaderLayout layout = ReadHeaderLayout(file);
  EXPECT_EQ(StoredBlockOffset(index, 0), layout.header_length);
  EXPECT_EQ(StoredBlockOffset(index, 3), file.size());
  EXPECT_EQ(StoredBlockOffset(index, 3) - StoredBlockOffset(index, 2), 100u) << "block 2 raw";
  EXPECT_GT(tb_decode_bytes, bytes_before);
  FreeCompressedFileIndex(index);
  // Until the next scan clears it the count only grows, and stops at its top.
  tb_decode_bytes = INT32_MAX - 10;
  ASSERT_EQ(ReadIndex(file), 0);
  EXPECT_EQ(tb_decode_bytes, INT32_MAX);
  tb_decode_bytes = 0;
}

// The checks on the first 80 bytes, each alone on a sound file.
TEST(CompressedFileIndex, RefusesBadFixedFields) {
  const std::vector<uint8_t> sound = SampleFile();
  struct Case {
    const char* name;
    size_t at;
    std::vector<uint8_t> bytes;
    int error;
  };
  const std::vector<Case> cases = {
      {"first banner byte", 0, {'o'}, kErrorBanner},
      {"banner version", 26, {'1'}, kErrorBanner},
      {"first banner blank", 27, {0}, kErrorBanner},
      {"last banner blank", 63, {'.'}, kErrorBanner},
      {"header length 83", 64, {0, 0, 0, 83}, kErrorHeaderLength},
      {"header length 0", 64, {0, 0, 0, 0}, kErrorHeaderLength},
      {"block bits 17", 70, {17}, kErrorBlockBits},
      {"block bits 255", 70, {255}, kErrorBlockBits},
      {"23 distances", 71, {23}, kErrorDistanceCount},
      {"mark 00 40 01 F4", 76, {0x00, 0x40, 0x01, 0xF4}, kErrorFormatMark},
      {"mark zero", 76, {0, 0, 0, 0}, kErrorFormatMark},
      {"header past the end of the file", 64, {0x7f, 0, 0, 0}, kErrorShortHeaderRegion},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = sound;
    std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + static_cast<long>(c.at));
    EXPECT_EQ(ReadIndex(file), c.error) << c.name;
  }
  EXPECT_EQ(ReadIndex({}), kErrorShortHeader);
  EXPECT_EQ(ReadIndex(std::vector<uint8_t>(sound.begin(), sound.begin() + 79)), kErrorShortHeader);
  EXPECT_EQ(ReadIndex(std::vector<uint8_t>(sound.begin(), sound.begin() + 80)),
            kErrorShortHeaderRegion);
}

// Every single flipped bit of the header region is caught; past the fixed
// fields only the checksum can catch it.
TEST(CompressedFileIndex, CatchesEveryFlippedHeaderBit) {
  const std::vector<uint8_t> sound = SampleFile();
  const size_t header_length = ReadHeaderLayout(sound).header_length;
  for (size_t at = 0; at < header_length; ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::vector<uint8_t> file = sound;
      file[at] ^= static_cast<uint8_t>(1 << bit);
      int error = ReadIndex(file);
      bool checked_field = at < 68 || at == 70 || at == 71 || (at >= 76 && at < 80);
      if (checked_field) {
        EXPECT_NE(error, 0) << "byte " << at << " bit " << bit;
      } else {
        EXPECT_EQ(error, kErrorHeaderChecksum) << "byte " << at << " bit " << bit;
      }
    }
  }
}

// Header fields that the checksum vouches for but that cannot be right.
TEST(CompressedFileIndex, RefusesResealedHeadersThatDoNotFit) {
  const std::vector<uint8_t> sound = SampleFile();
  const HeaderLayout layout = ReadHeaderLayout(sound);
  struct Case {
    const char* name;
    uint32_t block_count;
    int error;
  };
  const std::vector<Case> cases = {
      {"no block", 0, kErrorBlockCount},
      {"checksums past the header", static_cast<uint32_t>(layout.header_length / 8),
       kErrorBlockCount},
      {"sizes past the header", static_cast<uint32_t>((layout.header_length - 84) / 8),
       kErrorBlockCount},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = sound;
    PutBigEndian(&file, 72, c.block_count);
    ResealHeader(&file);
    EXPECT_EQ(ReadIndex(file), c.error) << c.name;
  }
}

// The code lengths cut short: the reader must not run past the header.
TEST(CompressedFileIndex, RefusesCodeLengthsRunningPastTheHeader) {
  const std::vector<uint8_t> sound = SampleFile();
  const HeaderLayout layout = ReadHeaderLayout(sound);
  const size_t stream_bytes = layout.header_length - 4 - layout.lengths_at;
  ASSERT_GT(stream_bytes, 4u);
  for (size_t kept : {size_t{0}, size_t{1}, stream_bytes / 2, stream_bytes - 1}) {
    std::vector<uint8_t> file(sound.begin(),
                              sound.begin() + static_cast<long>(layout.lengths_at + kept));
    file.resize(file.size() + 4);
    PutBigEndian(&file, 64, static_cast<uint32_t>(file.size()));
    ResealHeader(&file);
    file.insert(file.end(), sound.begin() + static_cast<long>(layout.header_length), sound.end());
    EXPECT_EQ(ReadIndex(file), kErrorHeaderOverrun) << kept << " of " << stream_bytes << " bytes";
  }
}

TEST(CompressedFileIndex, RefusesLengthsThatAreNoCode) {
  CompressedFileParts parts;
  parts.blocks.push_back({std::vector<uint8_t>(10, 7), 10});
  parts.code_lengths[0] = 1;
  parts.code_lengths[1] = 2;
  EXPECT_EQ(ReadIndex(AssembleCompressedFile(parts)), kErrorMainCode);
  parts.code_lengths[2] = 2;
  EXPECT_EQ(ReadIndex(AssembleCompressedFile(parts)), 0);
}

// One block: its stored size and the last block's size are the first two
// values of the sizes; a stored 8192 is written as 0 and means raw.
TEST(CompressedFileIndex, ReadsASingleBlock) {
  for (uint32_t size : {1u, 8191u, 8192u}) {
    CompressedFileParts parts;
    parts.blocks.push_back({std::vector<uint8_t>(size, 0x5a), size});
    std::vector<uint8_t> file = AssembleCompressedFile(parts);
    CompressedFileIndex* index = nullptr;
    ASSERT_EQ(ReadIndex(file, &index), 0);
    EXPECT_EQ(index->block_count, 1);
    EXPECT_EQ(index->last_block_size, static_cast<int32_t>(size));
    EXPECT_EQ(StoredBlockOffset(index, 1) - StoredBlockOffset(index, 0), size);
    FreeCompressedFileIndex(index);
    std::vector<uint8_t> table;
    EXPECT_EQ(DecodeCompressedBytes(file, &table), 0);
    EXPECT_EQ(table, std::vector<uint8_t>(size, 0x5a));
  }
}

// Offsets of every block of files whose groups hold 16 raw blocks (eight raw
// blocks fill a half group's 65536 bytes) and partial last groups.
TEST(CompressedFileIndex, OffsetsOfFullAndPartialGroups) {
  for (int count : {8, 9, 16, 17, 24, 25, 32, 33, 40}) {
    CompressedFileParts parts;
    std::vector<uint32_t> offsets;
    for (int b = 0; b < count; ++b) {
      uint32_t size = b % 5 == 4 ? 1 + static_cast<uint32_t>(b) : 8192;
      parts.blocks.push_back({std::vector<uint8_t>(size, static_cast<uint8_t>(b)), size});
    }
    std::vector<uint8_t> file = AssembleCompressedFile(parts);
    CompressedFileIndex* index = nullptr;
    ASSERT_EQ(ReadIndex(file, &index), 0) << count;
    uint32_t offset = static_cast<uint32_t>(ReadHeaderLayout(file).header_length);
    for (int b = 0; b <= count; ++b) {
      EXPECT_EQ(StoredBlockOffset(index, b), offset) << count << " blocks, block " << b;
      if (b < count) offset += static_cast<uint32_t>(parts.blocks[b].bytes.size());
    }
    FreeCompressedFileIndex(index);
  }
}

// Blocks larger than tables use: once a group's deltas cannot fit 16 bits
// the file is broken, never read at a wrong offset.
TEST(CompressedFileIndex, RefusesOffsetsBeyondTheDeltas) {
  CompressedFileParts parts;
  parts.block_bits = 14;
  for (int b = 0; b < 3; ++b) parts.blocks.push_back({std::vector<uint8_t>(16384, 1), 16384});
  EXPECT_EQ(ReadIndex(AssembleCompressedFile(parts)), 0);
  parts.blocks.push_back({std::vector<uint8_t>(16384, 1), 16384});
  EXPECT_EQ(ReadIndex(AssembleCompressedFile(parts)), kErrorBlockOffsets);
  parts.block_bits = 16;
  parts.blocks = {{std::vector<uint8_t>(65535, 1), 65535}};
  EXPECT_EQ(ReadIndex(AssembleCompressedFile(parts)), 0);
  parts.blocks = {{std::vector<uint8_t>(65536, 1), 65536}};
  EXPECT_EQ(ReadIndex(AssembleCompressedFile(parts)), kErrorBlockOffsets);
}

}  // namespace
