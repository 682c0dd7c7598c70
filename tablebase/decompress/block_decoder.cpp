/*
 * Turns one stored block of a compressed file into its plain bytes. A workspace is prepared with
 * an output area, a fetch then reads the block and records its sizes, and decoding works from
 * those records without touching the file. A block stored raw lands in the output directly and
 * leaves decoding nothing to do.
 */
#include "tablebase/decompress/block_decoder.h"

#include <algorithm>
#include <cstring>

#include "tablebase/decompress/prefix_code.h"

namespace {

// Match length from its length code, reading the extra bits.
uint32_t MatchLength(BitReader* r, int code) {
  if (code < 15) return static_cast<uint32_t>(code) + 1;
  int extra = code - 14;
  // The ranges join without gaps: code 14 gives 15 bytes, code 15 reads one bit for 16 or 17, code
  // 16 reads two bits for 18 to 21.
  return (uint32_t{1} << extra) + 14 + ReadBits(r, extra);
}

// Copies `length` bytes from `distance` back. Distances of 4 and 16 or more
// allow whole steps of that size, each reading only bytes already final; the
// last step may write up to 15 bytes past the match.
inline void CopyMatch(uint8_t* out, uint32_t distance, uint32_t length) {
  const uint8_t* from = out - distance;
  if (distance >= 16) {
    for (uint32_t i = 0; i < length; i += 16) std::memcpy(out + i, from + i, 16);
  } else if (distance >= 4) {
    for (uint32_t i = 0; i < length; i += 4) std::memcpy(out + i, from + i, 4);
  } else if (distance == 1) {
    std::memset(out, *from, length);
  } else {
    // Distances 2 and 3 go byte by byte, since the copy may read what it has just written:
    // distance 2 after "ab" with length 5 gives "ababa".
    for (uint32_t i = 0; i < length; ++i) out[i] = from[i];
  }
}

}  // namespace

void PrepareBlockDecoder(BlockDecoder* decoder, uint8_t* output_area) {
  decoder->output = output_area;
  decoder->block = -1;
  decoder->decoded_size = 0;
  decoder->stored_size = 0;
  decoder->reader = BitReader{};
  decoder->output_position = 0;
  decoder->check_word = kBlockDecoderReady;
}

int FetchStoredBlock(BlockDecoder* decoder, const CompressedFileIndex* index, std::FILE* stream,
                     int block) {
  if (decoder->check_word != kBlockDecoderReady || !decoder->output) return kErrorWorkspace;
  if (block < 0 || block >= index->block_count) return kErrorBlockNumber;
  if (index->block_size > kBlockCapacity) return kErrorBlockTooLarge;
  // Cleared before the read, so a fetch that fails leaves the workspace empty instead of marked
  // with an earlier block.
  decoder->block = -1;
  const uint32_t start = StoredBlockOffset(index, block);
  const uint32_t stored = StoredBlockOffset(index, block + 1) - start;
  const int decoded = DecodedBlockSize(index, block);
  if (stored == 0 || stored > kBlockCapacity) return kErrorStoredSize;
  if (std::fseek(stream, static_cast<long>(start), SEEK_SET) != 0) return kErrorSeek;
  const bool raw = stored == static_cast<uint32_t>(decoded);
  uint8_t* target = raw ? decoder->output : decoder->input;
  if (std::fread(target, 1, stored, stream) != stored) return kErrorShortBlock;
  // Clears what a longer earlier block may have left where the bit reader looks ahead.
  if (!raw) std::memset(decoder->input + stored, 0, kInputLookAhead);
  decoder->block = block;
  decoder->decoded_size = decoded;
  decoder->stored_size = static_cast<int32_t>(stored);
  decoder->output_position = raw ? decoded : 0;
  return 0;
}

int DecodeFetchedBlock(BlockDecoder* decoder, const CompressedFileIndex* index, int size) {
  if (decoder->check_word != kBlockDecoderReady || decoder->block < 0) return kErrorWorkspace;
  if (size < 0 || size > decoder->decoded_size) return kErrorDecodeSize;
  return DecodeSymbolStream(index, decoder, decoder->output + size);
}

int DecodeSymbolStream(const CompressedFileIndex* index, BlockDecoder* decoder, uint8_t* end) {
  uint8_t* const start = decoder->output;
  uint8_t* out = start + decoder->output_position;
  if (out >= end) return 0;
  if (decoder->output_position == 0) {
    StartBitReader(&decoder->reader, decoder->input,
                   static_cast<uint32_t>(decoder->stored_size) + kInputLookAhead);
  }
  BitReader r = decoder->reader;
  const int16_t* table = index->decode_table;
  int error = 0;
  while (out < end) {
    int symbol = DecodeSymbol(&r, table, kMainLookupBits);
    if (symbol < 256) {
      *out++ = static_cast<uint8_t>(symbol);
      continue;
    }
    // Symbol 300 gives 300 & 31 = 12, a length of 13, and (300 - 256) >> 5 = 1, the second
    // distance.
    uint32_t length = MatchLength(&r, symbol & 31);
    // Distances are stored negated; 0 (an unused slot) wraps to a huge value.
    uint32_t distance = static_cast<uint32_t>(-index->distances[(symbol - 256) >> 5]);
    // With 10 bytes written, distance 10 passes (9 < 10) and reaches the first byte, while 11 is
    // refused.
    if (distance - 1 >= static_cast<uint32_t>(out - start)) {
      error = kErrorMatchDistance;
      break;
    }
    length = std::min(length, static_cast<uint32_t>(end - out));
    CopyMatch(out, distance, length);
    out += length;
  }
  // One check after the loop is enough: past its limit the reader supplies zero bits without
  // reading memory, and every symbol adds output, so the loop still ends.
  if (!error && BitsConsumed(&r) > uint64_t{static_cast<uint32_t>(decoder->stored_size)} * 8) {
    error = kErrorStreamOverrun;
  }
  decoder->reader = r;
  decoder->output_position = static_cast<int32_t>(out - start);
  return error;
}
