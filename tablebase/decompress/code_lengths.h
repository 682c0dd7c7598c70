// The code lengths that a compressed table file's header carries for its
// prefix code.
//
// For an alphabet of m symbols: one bit, 1 when all m lengths are 0. Up to
// 128 symbols the lengths follow as plain numbers of a width given in five
// bits, a 0 being followed by four bits z and z more zeros. Larger alphabets
// first carry 128 lengths that way, for two meta codes of 64 symbols: code A
// gives a length 0..31 or, as 32 + v, a run of the length v; code B gives the
// run's count (0..31: 2..33, 32: 34, 33..63: 2^(r-32) + 33 plus r - 32 more
// bits). A run past the m-th length is a broken file.
#pragma once

#include <cstdint>

#include "tablebase/decompress/bit_reader.h"

// Fills lengths[0 .. m). Lengths above 255 are stored as 255 so that the
// code built from them fails. Returns 0 or an error code of decode_errors.h.
// The caller checks afterwards that the reader stayed within its stream.
int LoadSymbolCodeLengths(BitReader* r, uint8_t* lengths, int m);
