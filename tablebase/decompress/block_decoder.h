// The block decoder: one block of a compressed table file into a cache
// entry's data area.
//
// A compressed block is a bit stream of symbols of the file's prefix code:
// 0..255 are literal bytes, 256 + 32 d + L copies earlier bytes of the same
// block from the file's match distance d with length code L (0..14: L + 1
// bytes; 15..31: with k = L - 14, 2^k + 14 plus k more bits). A copy runs
// forwards byte by byte, so a match longer than its distance repeats what it
// has just written.
//
// The cache takes a workspace from its pool for one block at a time: it makes
// it ready on its data area, fetches the stored bytes under the file's lock
// and decodes them without any lock held. The data area must hold the block
// and kBlockAreaSlack bytes more: short and long matches are copied in whole
// 4- and 16-byte steps that may run past the block's end. The input buffer
// holds a stored block and the four bytes the bit reader may fetch past it.
// A block that would read before its output, or more bits than it stores, is
// a broken file, never a read outside a buffer.
#pragma once

#include <cstdint>
#include <cstdio>

#include "tablebase/decompress/bit_reader.h"
#include "tablebase/decompress/compressed_file.h"

inline constexpr int kBlockCapacity = 8192;
inline constexpr int kBlockAreaSlack = 36;
inline constexpr int kInputLookAhead = 4;
inline constexpr uint32_t kBlockDecoderReady = 0x0d3c0de5;

struct BlockDecoder {
  uint8_t* output;  // kBlockCapacity + kBlockAreaSlack bytes
  int32_t block;    // block fetched, -1 when empty
  int32_t decoded_size;
  int32_t stored_size;
  BitReader reader;
  int32_t output_position;  // bytes of the block decoded so far
  uint32_t check_word;      // kBlockDecoderReady once made ready
  uint8_t input[kBlockCapacity + kInputLookAhead];
};

// Makes the workspace ready and empty, writing into `output_area`.
void PrepareBlockDecoder(BlockDecoder* decoder, uint8_t* output_area);

// Reads stored block `block` of the file; a raw block goes straight to the
// output area and needs no decoding. Returns 0 or an error code.
int FetchStoredBlock(BlockDecoder* decoder, const CompressedFileIndex* index, std::FILE* stream,
                     int block);

// Decodes the fetched block up to `size` bytes (at most its decoded size).
// The file's per-block checksums are not compared.
int DecodeFetchedBlock(BlockDecoder* decoder, const CompressedFileIndex* index, int size);

// The symbol loop: decodes until the output reaches `end`; a match that
// would pass `end` stops there. Starts the bit reader when nothing is
// decoded yet.
int DecodeSymbolStream(const CompressedFileIndex* index, BlockDecoder* decoder, uint8_t* end);
