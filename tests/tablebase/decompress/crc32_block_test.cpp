#include "tablebase/decompress/crc32_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

uint32_t Checksum(const std::string& text, uint32_t start = 0) {
  return Crc32Block(reinterpret_cast<const uint8_t*>(text.data()), text.size(), start);
}

// The variant differs from zlib's CRC-32 only by a term that depends on the
// length alone, so XOR-ing with the checksum of as many zero bytes cancels
// it on both sides. zlib's values: the published check value of
// "123456789", and zlib.crc32 of the other texts.
TEST(Crc32Block, AgreesWithZlibUpToALengthTerm) {
  struct Case {
    std::string text;
    uint32_t zlib_text;
    uint32_t zlib_zeros;
  };
  const std::vector<Case> cases = {
      {"123456789", 0xCBF43926u, 0xE60914AEu},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u, 0xF889AB31u},
  };
  for (const Case& c : cases) {
    std::string zeros(c.text.size(), '\0');
    EXPECT_EQ(Checksum(c.text) ^ Checksum(zeros), c.zlib_text ^ c.zlib_zeros) << c.text;
  }
}

// The table XORs the polynomial when the bit shifted out is 0: one zero byte
// from register 0 gives eight such steps.
TEST(Crc32Block, UsesTheStoredChecksumsVariant) {
  EXPECT_EQ(Checksum(std::string(1, '\0')), 0x2D02EF8Du);
  EXPECT_EQ(Checksum("a"), 0x17B7BE43u);
  EXPECT_EQ(Checksum(""), 0u);
  EXPECT_EQ(Checksum("", 0x12345678u), 0x12345678u);
}

TEST(Crc32Block, ChainsThroughTheStartValue) {
  const std::string text = "Olvane compressed table 1.0";
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    EXPECT_EQ(Checksum(text.substr(cut), Checksum(text.substr(0, cut))), Checksum(text));
  }
}

}  // namespace
