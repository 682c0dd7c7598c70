// Canonical prefix codes and their decoding tables.
//
// An alphabet's code is given by one length per symbol (0 = unused, else
// 1..31 bits); code values are assigned as in RFC 1951, section 3.2.2, and
// read most significant bit first. Besides complete codes two degenerate ones
// are accepted: no symbol at all (symbol 0 is decoded, no bit read) and one
// symbol of length 1 (that symbol is decoded, no bit read).
//
// A decoding table is indexed by the next `lookup_bits` bits. An entry for a
// code of at most that many bits holds symbol * 32 + length (length 0 for the
// degenerate codes). Longer codes share the entry of their first lookup_bits
// bits, which holds minus the index of a pair of tree entries behind the
// direct part; each further bit picks the first (0) or second (1) of a pair,
// a negative tree entry leads to the next pair and a non-negative one is the
// symbol. A complete code of m symbols needs fewer than 2m tree entries, so
// the main alphabet (1024 symbols, 13 bits) fits 8192 + 2048 entries and the
// meta alphabets of the code lengths (64 symbols, 8 bits) fit 256 + 128.
#pragma once

#include <cstdint>

#include "tablebase/decompress/bit_reader.h"

inline constexpr int kMaxCodeLength = 31;

// Whether the lengths form a complete prefix code or one of the two
// degenerate codes.
bool IsUsableCode(const uint8_t* lengths, int symbols);

// Fills `table` (2^lookup_bits direct entries, then tree_entries more) for
// the code. Returns false, leaving the table undefined, when the lengths are
// not usable or the tree would not fit.
bool BuildDecodeTable(const uint8_t* lengths, int symbols, int lookup_bits, int tree_entries,
                      int16_t* table);

// Decodes one symbol; the reader must hold at least lookup_bits bits, as it
// always does for lookups of up to 16 bits.
inline int DecodeSymbol(BitReader* r, const int16_t* table, int lookup_bits) {
  int entry = table[PeekBits(r, lookup_bits)];
  if (entry >= 0) {
    SkipBits(r, entry & 31);
    return entry >> 5;
  }
  SkipBits(r, lookup_bits);
  do {
    entry = table[-entry + static_cast<int>(PeekBits(r, 1))];
    SkipBits(r, 1);
  } while (entry < 0);
  return entry;
}
