// The checksum of a compressed table file's header region.
//
// A CRC-32 over the reflected polynomial 0xEDB88320 in the form the files
// were written with: its table XORs the polynomial when the bit shifted out
// is 0 (the usual table does so when it is 1), the register starts at the
// given value and is not complemented at the end. Chaining works: the
// checksum of a + b is Crc32Block(b, Crc32Block(a, start)).
#pragma once

#include <cstddef>
#include <cstdint>

uint32_t Crc32Block(const uint8_t* bytes, size_t length, uint32_t start);
