// Raw tables for the decoder's tests and benchmarks: blocks that look like
// tablebase data (long runs, strides, few distinct values) between blocks of
// noise that no code shrinks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// `size` bytes; block b (of 8192 bytes) is noise when b % 4 == 3.
inline std::vector<uint8_t> MakeTableData(size_t size, uint32_t seed = 1) {
  std::vector<uint8_t> data(size);
  uint32_t state = seed * 2654435761u + 1;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  for (size_t i = 0; i < size; ++i) {
    size_t block = i / 8192;
    uint32_t r = next();
    switch (block % 4) {
      case 0:  // runs of one value, now and then another
        data[i] = (r & 63) ? (i ? data[i - 1] : 0) : static_cast<uint8_t>(r >> 8);
        break;
      case 1:  // a stride of 24 with small changes
        data[i] = i >= 24 && (r & 15) ? data[i - 24] : static_cast<uint8_t>(r >> 8 & 7);
        break;
      case 2:  // few distinct values, no structure
        data[i] = static_cast<uint8_t>("\x00\x01\x7f\x80\x81\xfe"[(r >> 8) % 6]);
        break;
      default:
        data[i] = static_cast<uint8_t>(r >> 8);
    }
  }
  return data;
}
