// The encoder's side of the prefix codes: code lengths from symbol counts,
// canonical code values, and the code-length format of the file header.
//
// Written apart from the decoder's tables, so that a round trip tests one
// against the other.
#pragma once

#include <cstdint>
#include <vector>

#include "bit_writer.h"

// Huffman code lengths for the counts, no longer than max_length (codes are
// flattened until they fit). No used symbol gives all zeros, one gives that
// symbol length 1.
std::vector<uint8_t> HuffmanCodeLengths(const std::vector<uint64_t>& counts, int max_length);

// RFC 1951's canonical code values for the lengths.
std::vector<uint32_t> CanonicalCodeValues(const std::vector<uint8_t>& lengths);

// A code ready for writing symbols. A degenerate code (at most one symbol)
// writes no bits, as the decoder reads none.
struct SymbolCode {
  std::vector<uint8_t> lengths;
  std::vector<uint32_t> values;
  bool degenerate = false;
};
SymbolCode MakeSymbolCode(const std::vector<uint8_t>& lengths);
void PutSymbol(BitWriter* writer, const SymbolCode& code, int symbol);

// Writes lengths in the header's code-length format (plain up to 128 symbols,
// through the two meta codes above).
void PutCodeLengths(BitWriter* writer, const std::vector<uint8_t>& lengths);

// The meta symbol and extra bits of a repeat-run count of 2 or more.
struct RunCount {
  int symbol;
  int extra_bits;
  uint32_t extra;
};
RunCount EncodeRunCount(uint32_t count);
