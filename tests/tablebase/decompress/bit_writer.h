// Writes bit streams as compressed table files read them: bytes in order,
// each byte most significant bit first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct BitWriter {
  std::vector<uint8_t> bytes;
  uint64_t pending = 0;  // bits not yet in a whole byte, lowest bits last
  int pending_bits = 0;
  size_t bit_count = 0;

  // Appends the low `count` bits of value (0..32), the highest first.
  void Put(uint64_t value, int count) {
    for (int bit = count - 1; bit >= 0; --bit) {
      pending = pending << 1 | (value >> bit & 1);
      ++bit_count;
      if (++pending_bits == 8) {
        bytes.push_back(static_cast<uint8_t>(pending));
        pending = 0;
        pending_bits = 0;
      }
    }
  }

  // Pads the last byte with zero bits.
  void Flush() {
    if (pending_bits) Put(0, 8 - pending_bits);
  }

  // Appends a string of '0' and '1' characters; other characters are ignored,
  // so fixtures can group their bits with blanks.
  void PutText(const char* text) {
    for (; *text; ++text) {
      if (*text == '0' || *text == '1') Put(static_cast<uint64_t>(*text - '0'), 1);
    }
  }
};
