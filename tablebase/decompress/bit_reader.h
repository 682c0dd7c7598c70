// The bit reader of compressed table files: bytes in order, each byte most
// significant bit first.
//
// A 32-bit window holds the next bits at its top; it is filled from the first
// four bytes and then refilled two bytes at a time, so it always holds at
// least 16 bits and reads of up to 16 bits need no loop. The reader thus
// fetches up to four bytes past the last bit it uses. It never fetches at or
// past `limit`: a stream that wants more gets zero bits, and the caller
// compares BitsConsumed with the bits its stream really has. Give the limit
// four bytes past the end of the stream's data when those bytes are readable,
// so that a sound stream never reaches it.
#pragma once

#include <cstdint>

struct BitReader {
  const uint8_t* data;
  uint32_t limit;   // bytes of data that may be fetched
  uint32_t next;    // bytes fetched so far (also past the limit)
  uint32_t window;  // the next bits, most significant first
  int bits;         // valid bits at the top of the window, 16..32
};

namespace bit_reader_detail {

inline uint32_t FetchByte(const BitReader* r, uint32_t at) {
  return at < r->limit ? r->data[at] : 0;
}

}  // namespace bit_reader_detail

inline void StartBitReader(BitReader* r, const uint8_t* data, uint32_t limit) {
  r->data = data;
  r->limit = limit;
  r->window = 0;
  for (uint32_t i = 0; i < 4; ++i) r->window = r->window << 8 | bit_reader_detail::FetchByte(r, i);
  r->next = 4;
  r->bits = 32;
}

// The next `count` bits, 1..16, without consuming them.
inline uint32_t PeekBits(const BitReader* r, int count) {
  return r->window >> (32 - count);
}

// Consumes `count` bits, 0..16.
inline void SkipBits(BitReader* r, int count) {
  r->window <<= count;
  r->bits -= count;
  if (r->bits >= 16) return;
  uint32_t pair;
  if (r->next + 2 <= r->limit) {
    pair = uint32_t{r->data[r->next]} << 8 | r->data[r->next + 1];
  } else {
    pair = bit_reader_detail::FetchByte(r, r->next) << 8 |
           bit_reader_detail::FetchByte(r, r->next + 1);
  }
  r->window |= pair << (16 - r->bits);
  r->bits += 16;
  r->next += 2;
}

// Reads `count` bits, 0..32, as an unsigned number.
inline uint32_t ReadBits(BitReader* r, int count) {
  if (count == 0) return 0;
  if (count > 16) {
    uint32_t high = ReadBits(r, 16);
    return high << (count - 16) | ReadBits(r, count - 16);
  }
  uint32_t value = PeekBits(r, count);
  SkipBits(r, count);
  return value;
}

inline uint64_t BitsConsumed(const BitReader* r) {
  return uint64_t{r->next} * 8 - static_cast<uint64_t>(r->bits);
}
