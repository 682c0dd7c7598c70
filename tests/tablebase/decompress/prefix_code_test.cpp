/*
 * Decodes codes worked out by hand and checks the symbols and the bits each one took. DecodeText
 * carries the work: code lengths go through BuildDecodeTable, bits spelled as text go through a
 * BitWriter, and DecodeSymbol reads the one with the other. Tests that loop over kShapes run the
 * same code at both lookup sizes, so a 10-bit code is found directly in one and through the tree
 * in the other. The last test decodes nothing and expects IsUsableCode and BuildDecodeTable to
 * agree on which lengths are acceptable.
 */
#include "tablebase/decompress/prefix_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bit_writer.h"

namespace {

// Decoding tables of both shapes the files use: the main alphabet's 13-bit
// lookup and the meta alphabets' 8-bit one.
struct TableShape {
  int lookup_bits;
  int tree_entries;
};
constexpr TableShape kShapes[] = {{13, 2048}, {8, 128}};

struct DecodedSymbol {
  int symbol;
  uint64_t bits;
};

// Decodes `count` symbols from the bit text, noting the bits each consumed.
std::vector<DecodedSymbol> DecodeText(const std::vector<uint8_t>& lengths, TableShape shape,
                                      const std::string& bits, int count) {
  std::vector<int16_t> table((1 << shape.lookup_bits) + shape.tree_entries);
  EXPECT_TRUE(BuildDecodeTable(lengths.data(), static_cast<int>(lengths.size()), shape.lookup_bits,
                               shape.tree_entries, table.data()));
  BitWriter writer;
  writer.PutText(bits.c_str());
  writer.Flush();
  std::vector<uint8_t> stream = writer.bytes;
  // Spare zero bytes for the lookup to peek into: the four-symbol example is 10 bits long, so its
  // last code has fewer bits left than a 13-bit lookup takes.
  stream.resize(stream.size() + 4);
  BitReader r;
  StartBitReader(&r, stream.data(), static_cast<uint32_t>(stream.size()));
  std::vector<DecodedSymbol> decoded;
  for (int i = 0; i < count; ++i) {
    uint64_t before = BitsConsumed(&r);
    int symbol = DecodeSymbol(&r, table.data(), shape.lookup_bits);
    decoded.push_back({symbol, BitsConsumed(&r) - before});
  }
  return decoded;
}

std::vector<int> Symbols(const std::vector<DecodedSymbol>& decoded) {
  std::vector<int> symbols;
  for (const DecodedSymbol& d : decoded) symbols.push_back(d.symbol);
  return symbols;
}

// RFC 1951, section 3.2.2: lengths (3, 3, 3, 3, 3, 2, 4, 4) for A..H give
// the codes 010 011 100 101 110 00 1110 1111.
TEST(PrefixCode, DecodesTheCanonicalExampleOfRfc1951) {
  const std::vector<uint8_t> lengths = {3, 3, 3, 3, 3, 2, 4, 4};
  const std::string bits = "1111 00 010 1110 011 100 101 110 00 1111";
  const std::vector<int> expected = {7, 5, 0, 6, 1, 2, 3, 4, 5, 7};
  for (TableShape shape : kShapes) {
    EXPECT_EQ(Symbols(DecodeText(lengths, shape, bits, 10)), expected);
  }
}

// The RFC's first example: B 0, A 10, C 110, D 111.
TEST(PrefixCode, DecodesTheFourSymbolExampleOfRfc1951) {
  const std::vector<uint8_t> lengths = {2, 1, 3, 3};
  for (TableShape shape : kShapes) {
    EXPECT_EQ(Symbols(DecodeText(lengths, shape, "0 10 110 111 0", 5)),
              (std::vector<int>{1, 0, 2, 3, 1}));
  }
}

// Lengths 1..30 once and 31 twice: symbol k has k ones and a zero, the last
// one 31 ones. Codes past the lookup walk the tree one bit at a time.
TEST(PrefixCode, DecodesCodesOfEveryLengthUpTo31Bits) {
  // The second 31 completes the code, since 1/2 + 1/4 + ... + 1/2^31 falls short of 1 by exactly
  // 1/2^31.
  std::vector<uint8_t> lengths;
  for (int length = 1; length <= 31; ++length) lengths.push_back(static_cast<uint8_t>(length));
  lengths.push_back(31);
  // Symbols 12, 13 and 14 (13, 14 and 15 bits) lie around the edge of the 13-bit lookup, 7 and 8
  // (8 and 9 bits) around that of the 8-bit one.
  const std::vector<int> order = {31, 0, 12, 13, 14, 30, 7, 29, 1, 20, 8};
  std::string bits;
  for (int symbol : order)
    bits += symbol == 31 ? std::string(31, '1') : std::string(symbol, '1') + "0";
  for (TableShape shape : kShapes) {
    std::vector<DecodedSymbol> decoded =
        DecodeText(lengths, shape, bits, static_cast<int>(order.size()));
    for (size_t i = 0; i < order.size(); ++i) {
      EXPECT_EQ(decoded[i].symbol, order[i]);
      EXPECT_EQ(decoded[i].bits, lengths[order[i]]) << "symbol " << order[i];
    }
  }
}

// The main alphabet's largest tree: codes of 1..13 bits fill all but one
// 13-bit prefix, and the other 1011 symbols sit below that one prefix (13 of
// 22 bits, 998 of 23), taking 2 x 1010 = 2020 tree entries.
TEST(PrefixCode, FitsTheLargestTreeOfTheMainAlphabet) {
  // Complete by construction: 13 codes of 22 bits take the room of 26 codes of 23 bits, and 26 +
  // 998 = 1024 = 2^10 fills the one free 13-bit prefix.
  std::vector<uint8_t> lengths(1024, 23);
  for (int s = 0; s < 13; ++s) lengths[s] = static_cast<uint8_t>(s + 1);
  for (int s = 13; s < 26; ++s) lengths[s] = 22;
  std::vector<int16_t> table((1 << 13) + 2048);
  // One pair of entries too few: 1011 leaves need 1010 branching nodes of two entries each, so
  // 2018 must be refused.
  EXPECT_FALSE(BuildDecodeTable(lengths.data(), 1024, 13, 2018, table.data()));
  // Codes of one length follow symbol order, so the lowest 22-bit code is symbol 13 and 23 ones
  // are symbol 1023. The closing 110 shows that the reader is still in step.
  const std::string first_long = std::string(13, '1') + std::string(9, '0');
  std::vector<DecodedSymbol> decoded =
      DecodeText(lengths, {13, 2048}, first_long + std::string(23, '1') + "110", 3);
  EXPECT_EQ(decoded[0].symbol, 13);
  EXPECT_EQ(decoded[0].bits, 22u);
  EXPECT_EQ(decoded[1].symbol, 1023);
  EXPECT_EQ(decoded[1].bits, 23u);
  EXPECT_EQ(decoded[2].symbol, 2);
  // DecodeText builds with 2048 entries; exactly 2020 suffice.
  EXPECT_TRUE(BuildDecodeTable(lengths.data(), 1024, 13, 2020, table.data()));
}

// The ones in the stream must stay unread, so all three calls start at the same bit and give the
// same symbol.
TEST(PrefixCode, DegenerateCodesReadNoBits) {
  for (TableShape shape : kShapes) {
    std::vector<DecodedSymbol> none = DecodeText(std::vector<uint8_t>(64, 0), shape, "1111", 3);
    std::vector<uint8_t> single(64, 0);
    single[42] = 1;
    std::vector<DecodedSymbol> one = DecodeText(single, shape, "1111", 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(none[i].symbol, 0);
      EXPECT_EQ(none[i].bits, 0u);
      EXPECT_EQ(one[i].symbol, 42);
      EXPECT_EQ(one[i].bits, 0u);
    }
  }
}

TEST(PrefixCode, AcceptsOnlyCompleteOrDegenerateCodes) {
  std::vector<uint8_t> deep;
  for (int length = 1; length <= 31; ++length) deep.push_back(static_cast<uint8_t>(length));
  std::vector<uint8_t> deep_complete = deep;
  deep_complete.push_back(31);
  std::vector<uint8_t> too_long = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                   17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 32, 32};
  struct Case {
    const char* name;
    std::vector<uint8_t> lengths;
    bool usable;
  };
  // A code is complete when the sum of 2^-length is 1: lengths 2, 1, 2 give 1/4 + 1/2 + 1/4 = 1,
  // but 1, 2 give 3/4 and 1, 1, 2 give 5/4. A lone symbol is the exception, and passes only with
  // length 1.
  const std::vector<Case> cases = {
      {"no symbol", {0, 0, 0, 0}, true},
      {"one symbol of length 1", {0, 1, 0}, true},
      {"one symbol of length 2", {0, 2, 0}, false},
      {"two of length 1", {1, 1}, true},
      {"1, 2, 2", {2, 1, 2}, true},
      {"incomplete 1, 2", {1, 2}, false},
      {"over-subscribed 1, 1, 1", {1, 1, 1}, false},
      {"over-subscribed 1, 1, 2", {1, 2, 1}, false},
      {"lengths 1..31 and 31", deep_complete, true},
      {"lengths 1..31, one short", deep, false},
      {"a length of 32", too_long, false},
      {"1024 of length 10", std::vector<uint8_t>(1024, 10), true},
      {"1023 of length 10", std::vector<uint8_t>(1023, 10), false},
  };
  for (const Case& c : cases) {
    const int symbols = static_cast<int>(c.lengths.size());
    EXPECT_EQ(IsUsableCode(c.lengths.data(), symbols), c.usable) << c.name;
    std::vector<int16_t> table((1 << 13) + 2048);
    EXPECT_EQ(BuildDecodeTable(c.lengths.data(), symbols, 13, 2048, table.data()), c.usable)
        << c.name;
  }
}

}  // namespace
