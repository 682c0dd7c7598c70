/*
 * Turns the header of an open compressed file into one heap block that serves to locate and decode
 * its blocks. The fixed 80 bytes are checked first because their length field sizes the next read,
 * and the checksum over the whole region is tested before the variable part is parsed. One bit
 * stream then gives the stored sizes and distances, a second the code lengths. Local owners free
 * both buffers on early returns, and the caller's pointer is set only after the last check.
 */
#include "tablebase/decompress/compressed_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "tablebase/decompress/bit_reader.h"
#include "tablebase/decompress/code_lengths.h"
#include "tablebase/decompress/crc32_block.h"
#include "tablebase/decompress/prefix_code.h"

namespace {

constexpr uint32_t kLargestOffset = INT32_MAX;
constexpr uint32_t kLargestDelta = UINT16_MAX;

uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Frees what it holds when the reader returns early.
struct OwnedMemory {
  void* memory = nullptr;
  ~OwnedMemory() { std::free(memory); }
  void* Release() { return std::exchange(memory, nullptr); }
};

struct FixedFields {
  uint32_t header_length;
  int block_bits;
  uint32_t block_count;
};

int CheckFixedFields(const uint8_t* fixed, FixedFields* fields) {
  if (std::memcmp(fixed, kCompressedTableBanner.data(), kBannerLength)) return kErrorBanner;
  fields->header_length = BigEndian32(fixed + 64);
  fields->block_bits = fixed[70];
  fields->block_count = BigEndian32(fixed + 72);
  if (fields->block_bits > kMaxBlockBits) return kErrorBlockBits;
  // The minimum covers the fixed 80 bytes and the four checksum bytes, so the later subtractions
  // from this unsigned length cannot wrap.
  if (fields->header_length < kMinHeaderLength) return kErrorHeaderLength;
  if (fixed[71] != kMatchDistances) return kErrorDistanceCount;
  if (!std::equal(kFormatMark.begin(), kFormatMark.end(), fixed + 76)) return kErrorFormatMark;
  return 0;
}

// Bytes left in the stream from its position on, or -1 when it cannot tell.
int64_t BytesLeft(std::FILE* stream) {
  long here = std::ftell(stream);
  if (here < 0 || std::fseek(stream, 0, SEEK_END) != 0) return -1;
  long end = std::ftell(stream);
  // Puts the position back so that the following read continues right after the fixed header.
  if (std::fseek(stream, here, SEEK_SET) != 0) return -1;
  return end < here ? -1 : end - here;
}

// The whole header region, checksum tested. A length beyond the file is a
// short read, found before a hostile length can ask for gigabytes.
int ReadHeaderRegion(std::FILE* stream, const uint8_t* fixed, uint32_t length,
                     OwnedMemory* region) {
  const uint32_t rest = length - kFixedHeaderLength;
  int64_t left = BytesLeft(stream);
  if (left >= 0 && left < rest) return kErrorShortHeaderRegion;
  region->memory = std::malloc(length);
  if (!region->memory) return kErrorHeaderMemory;
  auto* bytes = static_cast<uint8_t*>(region->memory);
  std::memcpy(bytes, fixed, kFixedHeaderLength);
  if (std::fread(bytes + kFixedHeaderLength, 1, rest, stream) != rest) {
    return kErrorShortHeaderRegion;
  }
  if (Crc32Block(bytes, length - 4, 0) != BigEndian32(bytes + length - 4)) {
    return kErrorHeaderChecksum;
  }
  return 0;
}

// A full block's size 2^e does not fit e bits and is stored as 0: with e = 13, 0 reads as 8192.
// The result is thus at least 1, which the backward deltas of IndexGroup rely on.
uint32_t ReadSize(BitReader* r, int block_bits) {
  uint32_t value = ReadBits(r, block_bits);
  return value ? value : uint32_t{1} << block_bits;
}

// Offsets of the blocks of one group from the stored sizes; false when an
// offset or a delta does not fit its field.
bool IndexGroup(BitReader* r, int block_bits, int group, uint64_t* offset,
                CompressedFileIndex* index) {
  const int first = group * 16;
  const int count = std::min(16, index->block_count - first);
  const uint64_t group_start = *offset;
  uint64_t offsets[16];
  for (int j = 0; j < count; ++j) {
    offsets[j] = *offset;
    *offset += ReadSize(r, block_bits);
  }
  // Offsets only grow, so testing the group's end also covers its start, which is stored next as a
  // signed 32-bit value.
  if (*offset > kLargestOffset) return false;
  index->group_offsets[group] = static_cast<int32_t>(group_start);
  // A second pass, because the backward deltas need the group's end. Sixteen blocks of 100 bytes
  // from offset 1000 end at 2600: block 3 stores 300, block 12 at 2200 stores 399, and 2600 - 399
  // - 1 leads back to 2200.
  for (int j = 0; j < count; ++j) {
    uint64_t delta = (j & 8) ? *offset - offsets[j] - 1 : offsets[j] - group_start;
    if (delta > kLargestDelta) return false;
    index->block_deltas[first + j] = static_cast<uint16_t>(delta);
  }
  return true;
}

// Stored sizes, the last block's size and the distances; the offsets and
// deltas of every block.
bool ReadBlockSizes(BitReader* r, int block_bits, uint32_t header_length,
                    CompressedFileIndex* index) {
  const int n = index->block_count;
  uint64_t offset = header_length;
  // When n is a multiple of 16 the last pass has no blocks and just records the end: n = 32 fills
  // groups 0 to 2 here, and entry 3 follows below.
  for (int group = 0; group <= n / 16; ++group) {
    if (!IndexGroup(r, block_bits, group, &offset, index)) return false;
  }
  index->group_offsets[n / 16 + 1] = static_cast<int32_t>(offset);
  // Entry n lets StoredBlockOffset find the end of the data. When n has bit 8 set, that function
  // takes the next group's offset instead, so the delta stays 0.
  uint64_t end_delta = (n & 8) ? 0 : offset - static_cast<uint64_t>(index->group_offsets[n / 16]);
  if (end_delta > kLargestDelta) return false;
  index->block_deltas[n] = static_cast<uint16_t>(end_delta);
  index->last_block_size = static_cast<int32_t>(ReadSize(r, block_bits));
  for (int32_t& distance : index->distances) {
    distance = -static_cast<int32_t>(ReadBits(r, block_bits));
  }
  return true;
}

}  // namespace

int ReadCompressedFileIndex(CompressedFileIndex** index, std::FILE* stream) {
  *index = nullptr;
  uint8_t fixed[kFixedHeaderLength];
  if (std::fread(fixed, 1, kFixedHeaderLength, stream) != kFixedHeaderLength) {
    return kErrorShortHeader;
  }
  FixedFields fields;
  if (int error = CheckFixedFields(fixed, &fields)) return error;
  OwnedMemory region;
  if (int error = ReadHeaderRegion(stream, fixed, fields.header_length, &region)) return error;
  const auto* header = static_cast<const uint8_t*>(region.memory);
  const uint32_t header_length = fields.header_length;
  const uint32_t n = fields.block_count;
  const int e = fields.block_bits;

  // Both bit streams lie between the block checksums and the header checksum.
  const uint64_t sizes_at = kFixedHeaderLength + uint64_t{8} * n;
  // The n sizes, the last block's size and 24 distances make n + 25 fields of e bits. For n = 10
  // and e = 13 that is 455 bits, rounded up to 57 bytes, so the code lengths start at 160 + 57 =
  // 217.
  const uint64_t lengths_at =
      sizes_at + (uint64_t{static_cast<unsigned>(e)} * (uint64_t{n} + 25) + 7) / 8;
  // This bounds n by the region's length before it sizes the allocation or is narrowed to int32_t.
  if (n == 0 || lengths_at > header_length - 4) return kErrorBlockCount;

  const size_t group_bytes = (n / 16 + 2) * sizeof(int32_t);
  const size_t bytes = sizeof(CompressedFileIndex) + group_bytes + (n + 1) * sizeof(uint16_t);
  OwnedMemory owned;
  owned.memory = std::malloc(bytes);
  if (!owned.memory) return kErrorIndexMemory;
  auto* built = static_cast<CompressedFileIndex*>(owned.memory);
  auto* arrays = reinterpret_cast<uint8_t*>(built + 1);
  built->group_offsets = reinterpret_cast<int32_t*>(arrays);
  built->block_deltas = reinterpret_cast<uint16_t*>(arrays + group_bytes);
  built->block_size = int32_t{1} << e;
  built->block_count = static_cast<int32_t>(n);

  BitReader r;
  StartBitReader(&r, header + sizes_at, header_length - static_cast<uint32_t>(sizes_at));
  if (!ReadBlockSizes(&r, e, header_length, built)) return kErrorBlockOffsets;

  uint8_t lengths[kMainSymbols];
  StartBitReader(&r, header + lengths_at, header_length - static_cast<uint32_t>(lengths_at));
  int error = LoadSymbolCodeLengths(&r, lengths, kMainSymbols);
  // The reader's range includes the checksum bytes, so the limit leaves them out. An overrun is
  // tested first and reported in preference to a length error it may have caused.
  if (BitsConsumed(&r) > (header_length - 4 - lengths_at) * 8) return kErrorHeaderOverrun;
  if (error) return kErrorCodeLengths;
  if (!BuildDecodeTable(lengths, kMainSymbols, kMainLookupBits, kMainTreeEntries,
                        built->decode_table)) {
    return kErrorMainCode;
  }
  *index = static_cast<CompressedFileIndex*>(owned.Release());
  // The count only grows until the next scan clears it; it stops at its top.
  tb_decode_bytes = static_cast<int32_t>(
      std::min<int64_t>(int64_t{tb_decode_bytes} + static_cast<int64_t>(bytes), INT32_MAX));
  return 0;
}

void FreeCompressedFileIndex(CompressedFileIndex* index) {
  std::free(index);
}
