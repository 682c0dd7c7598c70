/*
 * Decodes a list of code lengths from a bit stream, choosing the form by a leading bit and the
 * size of the list. Lists above kPlainLimit call the entry function again for their 128 meta
 * lengths, which fit that limit, so the recursion goes one level deep. Each loop pass stores at
 * least one length, so the loops end whatever bits arrive.
 */
#include "tablebase/decompress/code_lengths.h"

#include <algorithm>
#include <cstring>

#include "tablebase/decompress/decode_errors.h"
#include "tablebase/decompress/prefix_code.h"

namespace {

constexpr int kPlainLimit = 128;
constexpr int kMetaSymbols = 64;
constexpr int kMetaLookupBits = 8;
constexpr int kMetaTreeEntries = 128;

// Lengths as plain numbers of a fixed width, with runs of zeros.
int LoadPlainLengths(BitReader* r, uint8_t* lengths, int m) {
  int width = static_cast<int>(ReadBits(r, 5));
  int produced = 0;
  while (produced < m) {
    uint32_t length = ReadBits(r, width);
    if (length) {
      // Clamping keeps a wide value from wrapping in the cast: 256 would become 0, an unused
      // symbol, while 255 is refused later as longer than kMaxCodeLength.
      lengths[produced++] = static_cast<uint8_t>(std::min<uint32_t>(length, 255));
      continue;
    }
    int zeros = static_cast<int>(ReadBits(r, 4)) + 1;
    if (zeros > m - produced) return kErrorZeroRun;
    std::memset(lengths + produced, 0, static_cast<size_t>(zeros));
    produced += zeros;
  }
  return 0;
}

// Symbol 33 takes one extra bit and gives 35 or 36, symbol 34 takes two and gives 37 to 40. Symbol
// 63 can pass 2^32, hence the 64-bit result.
uint64_t ReadRunCount(BitReader* r, const int16_t* count_code) {
  int symbol = DecodeSymbol(r, count_code, kMetaLookupBits);
  if (symbol < 32) return static_cast<uint64_t>(symbol) + 2;
  if (symbol == 32) return 34;
  int extra = symbol - 32;
  return (uint64_t{1} << extra) + 33 + ReadBits(r, extra);
}

// Lengths through the two meta codes.
int LoadCodedLengths(BitReader* r, uint8_t* lengths, int m) {
  uint8_t meta[2 * kMetaSymbols];
  int error = LoadSymbolCodeLengths(r, meta, 2 * kMetaSymbols);
  if (error) return error;
  int16_t length_code[(1 << kMetaLookupBits) + kMetaTreeEntries];
  int16_t count_code[(1 << kMetaLookupBits) + kMetaTreeEntries];
  if (!BuildDecodeTable(meta, kMetaSymbols, kMetaLookupBits, kMetaTreeEntries, length_code) ||
      !BuildDecodeTable(meta + kMetaSymbols, kMetaSymbols, kMetaLookupBits, kMetaTreeEntries,
                        count_code)) {
    return kErrorMetaCode;
  }
  int produced = 0;
  while (produced < m) {
    int symbol = DecodeSymbol(r, length_code, kMetaLookupBits);
    if (symbol < 32) {
      lengths[produced++] = static_cast<uint8_t>(symbol);
      continue;
    }
    uint64_t count = ReadRunCount(r, count_code);
    // Compared in 64 bits before the narrowing cast below, so a huge count cannot turn into a
    // small or negative one.
    if (count > static_cast<uint64_t>(m - produced)) return kErrorRepeatRun;
    std::memset(lengths + produced, symbol - 32, count);
    produced += static_cast<int>(count);
  }
  return 0;
}

}  // namespace

int LoadSymbolCodeLengths(BitReader* r, uint8_t* lengths, int m) {
  if (ReadBits(r, 1)) {
    std::memset(lengths, 0, static_cast<size_t>(m));
    return 0;
  }
  return m <= kPlainLimit ? LoadPlainLengths(r, lengths, m) : LoadCodedLengths(r, lengths, m);
}
