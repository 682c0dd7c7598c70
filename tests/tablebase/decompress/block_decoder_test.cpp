#include "tablebase/decompress/block_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bit_writer.h"
#include "table_encoder.h"
#include "whole_table_reader.h"

namespace {

constexpr uint8_t kUntouched = 0xAA;

int Match(int slot, int length_code) {
  return 256 + 32 * slot + length_code;
}

// A compressed block given as a bit text, or a raw one as its bytes. Every
// block but the last decodes to 8192 bytes, whatever decoded_size says.
struct HandBlock {
  std::string bits;
  uint32_t decoded_size;
  std::vector<uint8_t> raw = {};
};

// A file of hand-written blocks over a code given as symbol -> length.
std::vector<uint8_t> HandFile(const std::map<int, int>& code,
                              const std::map<int, uint32_t>& distances,
                              const std::vector<HandBlock>& blocks) {
  CompressedFileParts parts;
  for (auto [symbol, length] : code) parts.code_lengths[symbol] = static_cast<uint8_t>(length);
  for (auto [slot, distance] : distances) parts.distances[slot] = distance;
  for (const HandBlock& block : blocks) {
    if (!block.raw.empty()) {
      parts.blocks.push_back({block.raw, block.decoded_size});
      continue;
    }
    BitWriter writer;
    writer.PutText(block.bits.c_str());
    writer.Flush();
    if (writer.bytes.empty()) writer.bytes.push_back(0);
    EXPECT_NE(writer.bytes.size(), block.decoded_size) << "would be read as raw";
    parts.blocks.push_back({writer.bytes, block.decoded_size});
  }
  return AssembleCompressedFile(parts);
}

struct BlockResult {
  int fetch_error = -1;
  int decode_error = -1;
  std::vector<uint8_t> area;
  int position = 0;   // output position after decoding
  uint64_t bits = 0;  // bits the decode consumed
  std::vector<uint8_t> Decoded() const { return {area.begin(), area.begin() + position}; }
};

// Fetches and decodes one block (to its decoded size unless `size` is given)
// into an area of exactly the block, the slack and a guard band.
BlockResult RunBlock(const std::vector<uint8_t>& file, int block, int size = -1) {
  BlockResult result;
  std::FILE* stream = BytesAsFile(file);
  CompressedFileIndex* index = nullptr;
  EXPECT_EQ(ReadCompressedFileIndex(&index, stream), 0);
  if (!index) {
    std::fclose(stream);
    return result;
  }
  result.area.assign(kBlockCapacity + kBlockAreaSlack, kUntouched);
  auto decoder = std::make_unique<BlockDecoder>();
  PrepareBlockDecoder(decoder.get(), result.area.data());
  result.fetch_error = FetchStoredBlock(decoder.get(), index, stream, block);
  if (!result.fetch_error) {
    if (size < 0) size = DecodedBlockSize(index, block);
    result.decode_error = DecodeFetchedBlock(decoder.get(), index, size);
    result.position = decoder->output_position;
    result.bits = decoder->output_position ? BitsConsumed(&decoder->reader) : 0;
  }
  FreeCompressedFileIndex(index);
  std::fclose(stream);
  return result;
}

std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

TEST(BlockDecoder, OneSymbolOfLength1ReadsNoBits) {
  std::vector<uint8_t> file = HandFile({{'x', 1}}, {}, {{"", 8192}});
  BlockResult result = RunBlock(file, 0);
  EXPECT_EQ(result.decode_error, 0);
  EXPECT_EQ(result.Decoded(), std::vector<uint8_t>(8192, 'x'));
  EXPECT_EQ(result.bits, 0u);
}

// Codes: x 0, the match 1. Length code 18 is 2^4 + 14 plus four bits (1010).
TEST(BlockDecoder, MatchesRepeatWhatTheyHaveJustWritten) {
  struct Case {
    const char* name;
    int length_code;
    std::string extra;
    uint32_t decoded;
  };
  const std::vector<Case> cases = {
      {"length 40 at distance 1 after one x", 18, "1010", 41},
      {"length code 15 with extra bit 1: 17", 15, "1", 18},
      {"length code 15 with extra bit 0: 16", 15, "0", 17},
      {"length code 14: 15", 14, "", 16},
      {"length code 0: 1", 0, "", 2},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = HandFile({{'x', 1}, {Match(0, c.length_code), 1}}, {{0, 1}},
                                         {{"0 1 " + c.extra, c.decoded}});
    BlockResult result = RunBlock(file, 0);
    EXPECT_EQ(result.decode_error, 0) << c.name;
    EXPECT_EQ(result.Decoded(), std::vector<uint8_t>(c.decoded, 'x')) << c.name;
    EXPECT_EQ(result.bits, 2 + c.extra.size()) << c.name;
  }
}

// Length code 31 takes 17 extra bits for 2^17 + 14 or more bytes: the copy
// stops at the block's end, but all 17 bits are consumed.
TEST(BlockDecoder, LengthCode31ReadsSeventeenExtraBits) {
  const std::map<int, int> code = {{'x', 1}, {Match(0, 31), 1}};
  std::vector<uint8_t> file =
      HandFile(code, {{0, 1}}, {{"0 1 10101010101010101", 8192}, {"0 1", 1000}});
  BlockResult whole = RunBlock(file, 0);
  EXPECT_EQ(whole.decode_error, 0);
  EXPECT_EQ(whole.Decoded(), std::vector<uint8_t>(8192, 'x'));
  EXPECT_EQ(whole.bits, 19u);
  std::vector<uint8_t> cut = HandFile(code, {{0, 1}}, {{"0 1 10101010101010", 1000}});
  EXPECT_EQ(RunBlock(cut, 0).decode_error, kErrorStreamOverrun) << "three extra bits missing";
}

// Literals a, b, c and a match of 9 at the last distance slot (3):
// 00 01 10 11 by RFC 1951's assignment.
TEST(BlockDecoder, UsesEveryDistanceSlot) {
  std::vector<uint8_t> file =
      HandFile({{'a', 2}, {'b', 2}, {'c', 2}, {Match(23, 8), 2}}, {{23, 3}}, {{"00 01 10 11", 12}});
  BlockResult result = RunBlock(file, 0);
  EXPECT_EQ(result.decode_error, 0);
  EXPECT_EQ(result.Decoded(), Bytes("abcabcabcabc"));
}

TEST(BlockDecoder, RefusesMatchesOutsideTheDecodedBytes) {
  const std::map<int, int> code = {{'x', 1}, {Match(0, 3), 2}, {Match(1, 3), 2}};
  struct Case {
    const char* name;
    std::string bits;
  };
  const std::vector<Case> cases = {
      {"a match before any byte", "10"},
      {"distance 2 after one byte", "0 10"},
      {"distance 0, an unused slot", "0 0 11"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = HandFile(code, {{0, 2}}, {{c.bits, 100}});
    EXPECT_EQ(RunBlock(file, 0).decode_error, kErrorMatchDistance) << c.name;
  }
  std::vector<uint8_t> file = HandFile(code, {{0, 2}}, {{"0 0 10 0", 7}});
  EXPECT_EQ(RunBlock(file, 0).Decoded(), std::vector<uint8_t>(7, 'x')) << "distance 2 after two";
}

TEST(BlockDecoder, RefusesAStreamThatEndsTooSoon) {
  const std::map<int, int> code = {{'x', 1}, {'y', 1}};
  BlockResult exact = RunBlock(HandFile(code, {}, {{"01010101", 8}}), 0);
  EXPECT_EQ(exact.decode_error, 0);
  EXPECT_EQ(exact.Decoded(), Bytes("xyxyxyxy"));
  EXPECT_EQ(RunBlock(HandFile(code, {}, {{"01010101", 9}}), 0).decode_error, kErrorStreamOverrun);
  EXPECT_EQ(RunBlock(HandFile(code, {}, {{"01010101 01", 50}}), 0).decode_error,
            kErrorStreamOverrun);
}

// The last block of 20 bytes: 16 literals and a match at distance 16 cut to
// 4 bytes. The copy's whole 16-byte step may write into the slack, never
// further, and the output ends at 20.
TEST(BlockDecoder, LastBlockDecodesToItsSizeAndNoFurther) {
  // 32 codes of 5 bits: a..p are 00000..01111 and the match, the last
  // symbol, 11111; 15 unused literals complete the code.
  std::map<int, int> code;
  std::string bits;
  for (int c = 0; c < 16; ++c) {
    code['a' + c] = 5;
    for (int bit = 4; bit >= 0; --bit) bits += char('0' + (c >> bit & 1));
  }
  for (int c = 0; c < 15; ++c) code[200 + c] = 5;
  code[Match(5, 20)] = 5;
  bits += " 11111 000000";  // length code 20: at least 78 bytes
  std::vector<uint8_t> raw(8192, 7);
  std::vector<uint8_t> file = HandFile(code, {{5, 16}}, {{"", 8192, raw}, {bits, 20}});
  BlockResult result = RunBlock(file, 1);
  EXPECT_EQ(result.decode_error, 0);
  EXPECT_EQ(result.Decoded(), Bytes("abcdefghijklmnopabcd"));
  for (size_t at = 20 + 16; at < result.area.size(); ++at)
    ASSERT_EQ(result.area[at], kUntouched) << at;
  BlockResult first = RunBlock(file, 0);
  EXPECT_EQ(first.Decoded(), raw) << "a raw block";
}

TEST(BlockDecoder, RefusesBadArguments) {
  std::vector<uint8_t> file = HandFile({{'x', 1}}, {}, {{"", 8192}, {"", 50}});
  std::FILE* stream = BytesAsFile(file);
  CompressedFileIndex* index = nullptr;
  ASSERT_EQ(ReadCompressedFileIndex(&index, stream), 0);
  std::vector<uint8_t> area(kBlockCapacity + kBlockAreaSlack);
  auto decoder = std::make_unique<BlockDecoder>();
  *decoder = BlockDecoder{};
  EXPECT_EQ(FetchStoredBlock(decoder.get(), index, stream, 0), kErrorWorkspace) << "not made ready";
  PrepareBlockDecoder(decoder.get(), nullptr);
  EXPECT_EQ(FetchStoredBlock(decoder.get(), index, stream, 0), kErrorWorkspace) << "no output";
  PrepareBlockDecoder(decoder.get(), area.data());
  EXPECT_EQ(DecodeFetchedBlock(decoder.get(), index, 50), kErrorWorkspace) << "nothing fetched";
  EXPECT_EQ(FetchStoredBlock(decoder.get(), index, stream, -1), kErrorBlockNumber);
  EXPECT_EQ(FetchStoredBlock(decoder.get(), index, stream, 2), kErrorBlockNumber);
  ASSERT_EQ(FetchStoredBlock(decoder.get(), index, stream, 1), 0);
  EXPECT_EQ(DecodeFetchedBlock(decoder.get(), index, 51), kErrorDecodeSize);
  EXPECT_EQ(DecodeFetchedBlock(decoder.get(), index, -1), kErrorDecodeSize);
  EXPECT_EQ(DecodeFetchedBlock(decoder.get(), index, 50), 0);
  EXPECT_EQ(std::vector<uint8_t>(area.begin(), area.begin() + 50), std::vector<uint8_t>(50, 'x'));
  FreeCompressedFileIndex(index);
  std::fclose(stream);
}

TEST(BlockDecoder, ReportsShortFilesAndBlocksTooLarge) {
  std::vector<uint8_t> file = HandFile({{'x', 1}}, {}, {{"", 8192}, {"", 50}});
  file.pop_back();
  EXPECT_EQ(RunBlock(file, 0).fetch_error, 0);
  EXPECT_EQ(RunBlock(file, 1).fetch_error, kErrorShortBlock);

  CompressedFileParts parts;
  parts.block_bits = 14;
  parts.blocks.push_back({std::vector<uint8_t>(10, 1), 10});
  EXPECT_EQ(RunBlock(AssembleCompressedFile(parts), 0).fetch_error, kErrorBlockTooLarge);
}

}  // namespace
