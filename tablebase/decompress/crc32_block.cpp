/*
 * Folds bytes into a 32-bit register with one table lookup each; a table entry holds the effect of
 * eight bit steps on that byte value.
 */
#include "tablebase/decompress/crc32_block.h"

#include <array>

namespace {

constexpr uint32_t kPolynomial = 0xEDB88320u;

constexpr std::array<uint32_t, 256> BuildTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t v = 0; v < 256; ++v) {
    uint32_t c = v;
    for (int step = 0; step < 8; ++step) {
      uint32_t shifted_out = c & 1;
      c >>= 1;
      // With this inverted test entry 0 is not 0, so zero bytes change even a zero register.
      if (!shifted_out) c ^= kPolynomial;
    }
    table[v] = c;
  }
  return table;
}

// Built by the compiler: nothing to race over when threads first use it.
constexpr std::array<uint32_t, 256> kTable = BuildTable();

}  // namespace

uint32_t Crc32Block(const uint8_t* bytes, size_t length, uint32_t start) {
  uint32_t reg = start;
  for (size_t i = 0; i < length; ++i) reg = kTable[(reg ^ bytes[i]) & 255] ^ (reg >> 8);
  return reg;
}
