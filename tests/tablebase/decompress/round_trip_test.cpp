// Tables written by the encoder and read back block by block.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "table_data.h"
#include "table_encoder.h"
#include "tablebase/decompress/decompress.h"
#include "whole_table_reader.h"

namespace {

struct BlockKinds {
  int raw = 0;
  int compressed = 0;
};

BlockKinds CountBlockKinds(const std::vector<uint8_t>& file) {
  BlockKinds kinds;
  std::FILE* stream = BytesAsFile(file);
  CompressedFileIndex* index = nullptr;
  EXPECT_EQ(ReadCompressedFileIndex(&index, stream), 0);
  std::fclose(stream);
  if (!index) return kinds;
  for (int b = 0; b < index->block_count; ++b) {
    uint32_t stored = StoredBlockOffset(index, b + 1) - StoredBlockOffset(index, b);
    ++(stored == static_cast<uint32_t>(DecodedBlockSize(index, b)) ? kinds.raw : kinds.compressed);
  }
  FreeCompressedFileIndex(index);
  return kinds;
}

void ExpectRoundTrip(const std::vector<uint8_t>& raw, const TableEncoderOptions& options,
                     BlockKinds* kinds = nullptr) {
  std::vector<uint8_t> file = EncodeCompressedTable(raw.data(), raw.size(), options);
  ASSERT_FALSE(file.empty());
  std::vector<uint8_t> table;
  ASSERT_EQ(DecodeCompressedBytes(file, &table), 0);
  ASSERT_EQ(table.size(), raw.size());
  for (size_t i = 0; i < raw.size(); ++i) ASSERT_EQ(table[i], raw[i]) << "byte " << i;
  if (kinds) *kinds = CountBlockKinds(file);
}

class RoundTrip : public testing::TestWithParam<std::tuple<int, int>> {};

// Raw and compressed blocks mixed in one file: every third block raw, and
// blocks of noise raw because no code shrinks them.
TEST_P(RoundTrip, EveryByteDecodesBack) {
  const auto [count, last] = GetParam();
  std::vector<uint8_t> raw = MakeTableData(static_cast<size_t>(count - 1) * 8192 + last, count);
  TableEncoderOptions options;
  options.blocks = BlockChoice::kMixed;
  BlockKinds kinds;
  ExpectRoundTrip(raw, options, &kinds);
  EXPECT_EQ(kinds.raw + kinds.compressed, count);
  if (count >= 3) {
    EXPECT_GT(kinds.raw, 0);
    EXPECT_GT(kinds.compressed, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(BlockCountsAndLastSizes, RoundTrip,
                         testing::Combine(testing::Values(1, 2, 15, 16, 17, 33, 1000),
                                          testing::Values(1, 4095, 8192)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& info) {
                           return std::to_string(std::get<0>(info.param)) + "_blocks_last_" +
                                  std::to_string(std::get<1>(info.param));
                         });

// Raw blocks only: groups whose second half is eight raw blocks, exactly
// 65536 bytes, and partial last groups.
TEST(RoundTripKinds, AllRawBlocks) {
  TableEncoderOptions options;
  options.blocks = BlockChoice::kRaw;
  for (int count : {1, 8, 9, 15, 16, 17, 24, 25, 33}) {
    SCOPED_TRACE(count);
    BlockKinds kinds;
    ExpectRoundTrip(MakeTableData(static_cast<size_t>(count) * 8192 - 7, 3), options, &kinds);
    EXPECT_EQ(kinds.raw, count);
  }
}

// A last block of noise, 100 bytes, stored compressed in more than 100.
TEST(RoundTripKinds, CompressedEvenWhenLarger) {
  std::vector<uint8_t> raw = MakeTableData(3 * 8192, 5);
  std::vector<uint8_t> noise = MakeTableData(4 * 8192, 6);
  raw.insert(raw.end(), noise.end() - 100, noise.end());
  TableEncoderOptions options;
  options.blocks = BlockChoice::kCompressed;
  BlockKinds kinds;
  ExpectRoundTrip(raw, options, &kinds);
  EXPECT_EQ(kinds.compressed, 4);
  std::vector<uint8_t> file = EncodeCompressedTable(raw.data(), raw.size(), options);
  std::FILE* stream = BytesAsFile(file);
  CompressedFileIndex* index = nullptr;
  ASSERT_EQ(ReadCompressedFileIndex(&index, stream), 0);
  EXPECT_GT(StoredBlockOffset(index, 4) - StoredBlockOffset(index, 3), 100u);
  FreeCompressedFileIndex(index);
  std::fclose(stream);
}

// One-byte matches and short distances of every copy path: byte by byte
// (distances 1-3), 4-byte steps (4-15) and 16-byte steps (16 and more).
TEST(RoundTripKinds, ShortMatchesAtEveryDistance) {
  std::vector<uint8_t> raw;
  for (int period : {1, 2, 3, 4, 5, 7, 12, 16, 24, 48, 4096}) {
    for (int i = 0; i < 3000; ++i) raw.push_back(static_cast<uint8_t>(i % period * 37 + period));
    for (int i = 0; i < 50; ++i) raw.push_back(static_cast<uint8_t>(i * i));
  }
  TableEncoderOptions options;
  options.min_match = 1;
  BlockKinds kinds;
  ExpectRoundTrip(raw, options, &kinds);
  EXPECT_EQ(kinds.raw, 0);
}

// Smaller blocks, and a code limited to the 13-bit lookup (no tree).
TEST(RoundTripKinds, OtherBlockSizesAndCodeLimits) {
  std::vector<uint8_t> raw = MakeTableData(5 * 8192 + 11, 9);
  for (int bits : {4, 10, 12, 13}) {
    for (int limit : {13, 31}) {
      SCOPED_TRACE(std::to_string(bits) + " bits, codes up to " + std::to_string(limit));
      TableEncoderOptions options;
      options.block_bits = bits;
      options.max_code_length = limit;
      ExpectRoundTrip(raw, options);
    }
  }
}

// A given code with lengths 1 to 31 over the literals 0..31 (the last two of
// 31 bits): data made only of those literals decodes through the deepest tree
// the format allows.
TEST(RoundTripKinds, CodeLengthsUpTo31Bits) {
  TableEncoderOptions options;
  options.code_lengths.assign(1024, 0);
  for (int s = 0; s < 31; ++s) options.code_lengths[s] = static_cast<uint8_t>(s + 1);
  options.code_lengths[31] = 31;
  options.min_match = 1 << 20;  // literals only
  std::vector<uint8_t> raw;
  for (int i = 0; i < 3 * 8192; ++i) {
    // Mostly short codes, so that blocks still shrink; every symbol occurs.
    int symbol = i % 97 == 0 ? (i / 97) % 32 : (i % 3 == 0 ? 1 : 0);
    raw.push_back(static_cast<uint8_t>(symbol));
  }
  BlockKinds kinds;
  ExpectRoundTrip(raw, options, &kinds);
  EXPECT_EQ(kinds.compressed, 3);
  raw.push_back(32);
  EXPECT_TRUE(EncodeCompressedTable(raw.data(), raw.size(), options).empty())
      << "a literal without a code";
}

// A table of one repeated byte: a literal and one long match per block, and
// a degenerate code when matches are off.
TEST(RoundTripKinds, ConstantTables) {
  std::vector<uint8_t> raw(3 * 8192 + 5, 0x42);
  ExpectRoundTrip(raw, {});
  TableEncoderOptions literals;
  literals.min_match = 1 << 20;
  BlockKinds kinds;
  ExpectRoundTrip(raw, literals, &kinds);
  EXPECT_EQ(kinds.compressed, 4) << "each block one byte of no bits";
}

}  // namespace
