#include "tablebase/decompress/code_lengths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bit_writer.h"
#include "tablebase/decompress/decode_errors.h"

namespace {

struct Loaded {
  int error;
  std::vector<uint8_t> lengths;
  uint64_t bits;  // consumed
};

Loaded Load(const std::string& bits, int m) {
  BitWriter writer;
  writer.PutText(bits.c_str());
  writer.Flush();
  std::vector<uint8_t> stream = writer.bytes;
  stream.resize(stream.size() + 4);
  BitReader r;
  StartBitReader(&r, stream.data(), static_cast<uint32_t>(stream.size()));
  Loaded loaded{0, std::vector<uint8_t>(static_cast<size_t>(m), 99), 0};
  loaded.error = LoadSymbolCodeLengths(&r, loaded.lengths.data(), m);
  loaded.bits = BitsConsumed(&r);
  return loaded;
}

size_t BitLength(const std::string& bits) {
  size_t n = 0;
  for (char c : bits) n += c == '0' || c == '1';
  return n;
}

// 128 meta lengths written plainly in width 2, every zero as a run of one.
std::string PlainMeta(const std::vector<uint8_t>& meta) {
  std::string bits = "0 00010 ";
  for (uint8_t length : meta) {
    bits += length ? std::string{char('0' + (length >> 1)), char('0' + (length & 1)), ' '}
                   : std::string("00 0000 ");
  }
  return bits;
}

TEST(CodeLengths, ReadsPlainLengthsWithZeroRuns) {
  struct Case {
    const char* name;
    std::string bits;
    int m;
    std::vector<uint8_t> lengths;
  };
  const std::vector<Case> cases = {
      {"all zero", "1", 5, {0, 0, 0, 0, 0}},
      {"RFC 1951 example in width 3",
       "0 00011 011 011 011 011 011 010 100 100",
       8,
       {3, 3, 3, 3, 3, 2, 4, 4}},
      {"runs of 3 and 4 zeros",
       "0 00010 01 00 0010 10 10 00 0011",
       10,
       {1, 0, 0, 0, 2, 2, 0, 0, 0, 0}},
      {"width 0: only zero runs", "0 00000 0001 0000", 3, {0, 0, 0}},
      {"a run of 16 zeros",
       "0 00001 1 0 1111 1",
       18,
       {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"a 31-bit length is kept as 255", "0 11111 1000000000000000000000000000000", 1, {255}},
  };
  for (const Case& c : cases) {
    Loaded loaded = Load(c.bits, c.m);
    EXPECT_EQ(loaded.error, 0) << c.name;
    EXPECT_EQ(loaded.lengths, c.lengths) << c.name;
    EXPECT_EQ(loaded.bits, BitLength(c.bits)) << c.name;
  }
}

TEST(CodeLengths, RefusesAZeroRunPastTheLastSymbol) {
  EXPECT_EQ(Load("0 00010 01 00 0011", 4).error, kErrorZeroRun);
  EXPECT_EQ(Load("0 00010 01 00 0010", 4).error, 0);
}

// 1024 lengths of 10 from one run: both meta codes are single symbols of
// length 1 (run of 10, and count symbol 41 = 2^9 + 33 + 9 bits), so only the
// count's nine extra bits follow them: 545 + 479 = 1024.
TEST(CodeLengths, ReadsOneRunThroughDegenerateMetaCodes) {
  const std::string meta =
      "0 00001 "
      "0 1111 0 1111 0 1001 1 "         // 42 zeros, symbol 42 of code A
      "0 1111 0 1111 0 1111 0 1101 1 "  // 62 zeros, symbol 41 of code B
      "0 1111 0 0101 ";                 // 22 zeros
  const std::string bits = "0 " + meta + "111011111";
  Loaded loaded = Load(bits, 1024);
  EXPECT_EQ(loaded.error, 0);
  EXPECT_EQ(loaded.lengths, std::vector<uint8_t>(1024, 10));
  EXPECT_EQ(loaded.bits, BitLength(bits));
}

// Code A: 5 -> 0 (the length 5), 35 -> 1 (a run of 3s). Code B: 0 -> 00,
// 31 -> 01, 32 -> 10, 33 -> 110, 41 -> 111: counts 2, 33, 34, 35 or 36 with
// one extra bit, 545 + nine extra bits.
std::string RunCountMeta() {
  std::vector<uint8_t> meta(128, 0);
  meta[5] = meta[35] = 1;
  meta[64 + 0] = meta[64 + 31] = meta[64 + 32] = 2;
  meta[64 + 33] = meta[64 + 41] = 3;
  return "0 " + PlainMeta(meta);
}

TEST(CodeLengths, ReadsEveryFormOfRunCount) {
  const std::string bits =
      RunCountMeta() + "1 00  0  1 01  0  1 10  0  1 110 1  0  1 111 101110010";
  Loaded loaded = Load(bits, 1024);
  ASSERT_EQ(loaded.error, 0);
  std::vector<uint8_t> expected(1024, 3);
  for (int at : {2, 36, 71, 108}) expected[at] = 5;
  EXPECT_EQ(loaded.lengths, expected);
  EXPECT_EQ(loaded.bits, BitLength(bits));
}

TEST(CodeLengths, RefusesARepeatRunPastSymbol1023) {
  // 1056 lengths at once; then 1023 lengths and a run of 2.
  EXPECT_EQ(Load(RunCountMeta() + "1 111 111111111", 1024).error, kErrorRepeatRun);
  EXPECT_EQ(Load(RunCountMeta() + "1 111 111011101 0 1 00", 1024).error, kErrorRepeatRun);
  EXPECT_EQ(Load(RunCountMeta() + "1 111 111011101 0 0", 1024).error, 0);
}

TEST(CodeLengths, RefusesMetaCodesThatAreNoCode) {
  std::vector<uint8_t> incomplete(128, 0);
  incomplete[5] = 1;
  incomplete[35] = 2;
  std::vector<uint8_t> single_of_two(128, 0);
  single_of_two[64 + 7] = 2;
  single_of_two[3] = 1;
  EXPECT_EQ(Load("0 " + PlainMeta(incomplete), 1024).error, kErrorMetaCode);
  EXPECT_EQ(Load("0 " + PlainMeta(single_of_two), 1024).error, kErrorMetaCode);
  // A meta length of 32 (width 6) is too long for a code.
  std::string too_long = "0 0 00110 100000 100000";
  for (int i = 0; i < 126; i += 16)
    too_long += " 000000 " + std::string(i + 16 <= 126 ? "1111" : "1101");
  EXPECT_EQ(Load(too_long, 1024).error, kErrorMetaCode);
  // A zero run of the meta lengths past their 128.
  std::string past = "0 0 00001 1";
  for (int i = 0; i < 8; ++i) past += " 0 1111";
  EXPECT_EQ(Load(past, 1024).error, kErrorZeroRun);
}

}  // namespace
