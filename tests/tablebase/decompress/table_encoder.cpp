/*
 * Builds compressed table files in memory and lets tests take their headers apart.
 * EncodeCompressedTable goes over the blocks twice: the first pass parses them into tokens and
 * counts symbols, because one code serves the whole file, and the second writes each block with
 * that code or keeps it raw. AssembleCompressedFile then lays out header, checksums and blocks; it
 * takes its parts as given, so a test can also hand it parts that make a broken file.
 * ReadHeaderLayout and ResealHeader work on finished bytes, for tests that edit a header.
 */
#include "table_encoder.h"

#include <algorithm>
#include <bit>

#include "bit_writer.h"
#include "code_writer.h"
#include "tablebase/decompress/compressed_file.h"
#include "tablebase/decompress/crc32_block.h"

namespace {

// 256 literals and 24 distance slots of 32 length codes each: 256 + 768 = 1024.
constexpr int kSymbols = 1024;
// The last length code, 31, has 17 extra bits, so the longest match is 14 + 2^17 + (2^17 - 1) =
// 262157 bytes.
constexpr uint32_t kLongestMatch = (1u << 17) + 14 + (1u << 17) - 1;

// Distances that suit tables: short repeats and the strides of an index.
constexpr std::array<uint32_t, 24> kDefaultDistances = {1,   2,   3,   4,   5,   6,    7,    8,
                                                        12,  16,  24,  32,  48,  64,   96,   128,
                                                        192, 256, 384, 512, 768, 1024, 2048, 4096};

struct Token {
  int symbol;      // literal byte, or 256 + 32 slot + length code
  int extra_bits;  // of a match length
  uint32_t extra;
  uint32_t length;  // bytes the token produces
};

// Lengths 1 to 15 have a code each; above that a code covers a power-of-two range. Length 100 in
// slot 2: 100 - 14 = 86 has 7 bits, so 6 extra bits, symbol 256 + 64 + 14 + 6 = 340 and extra 86 -
// 64 = 22.
Token MatchToken(int slot, uint32_t length) {
  if (length <= 15) return {256 + 32 * slot + static_cast<int>(length) - 1, 0, 0, length};
  int extra_bits = static_cast<int>(std::bit_width(length - 14)) - 1;
  return {256 + 32 * slot + 14 + extra_bits, extra_bits, length - 14 - (1u << extra_bits), length};
}

// The match may overlap the bytes it produces: at distance 1 a run of equal bytes matches to its
// end. The caller must keep distance within 1..at, or the comparison reads before the block.
uint32_t MatchLengthAt(const uint8_t* block, uint32_t size, uint32_t at, uint32_t distance) {
  uint32_t limit = std::min(size - at, kLongestMatch);
  uint32_t length = 0;
  while (length < limit && block[at + length] == block[at + length - distance]) ++length;
  return length;
}

// Greedy parse: the longest match at any usable distance, else a literal.
// `coded`, when given, says which symbols have a code.
std::vector<Token> ParseBlock(const uint8_t* block, uint32_t size,
                              const std::array<uint32_t, 24>& distances, int min_match,
                              const std::vector<uint8_t>* coded) {
  std::vector<Token> tokens;
  for (uint32_t at = 0; at < size;) {
    Token best{block[at], 0, 0, 1};
    uint32_t best_length = 0;
    for (int slot = 0; slot < 24; ++slot) {
      uint32_t distance = distances[slot];
      if (!distance || distance > at) continue;
      uint32_t length = MatchLengthAt(block, size, at, distance);
      // On equal lengths the lower slot stays. A min_match above every possible length leaves
      // literals only.
      if (length <= best_length || length < static_cast<uint32_t>(min_match)) continue;
      Token match = MatchToken(slot, length);
      if (coded && !(*coded)[match.symbol]) continue;
      best = match;
      best_length = length;
    }
    tokens.push_back(best);
    at += best.length;
  }
  return tokens;
}

std::vector<uint8_t> WriteTokens(const std::vector<Token>& tokens, const SymbolCode& code) {
  BitWriter writer;
  for (const Token& token : tokens) {
    PutSymbol(&writer, code, token.symbol);
    writer.Put(token.extra, token.extra_bits);
  }
  writer.Flush();
  if (writer.bytes.empty()) writer.bytes.push_back(0);  // a stored block has a byte at least
  return writer.bytes;
}

bool KeepsRaw(BlockChoice choice, size_t block, size_t compressed, uint32_t decoded,
              uint32_t block_size) {
  // These two cases override the choice. A stored size equal to the decoded size marks a block as
  // raw, and a size above block_size does not fit its field: with 13 bits, 8193 would be written
  // as 1.
  if (compressed == decoded || compressed > block_size) return true;
  switch (choice) {
    case BlockChoice::kRaw:
      return true;
    case BlockChoice::kMixed:
      return block % 3 == 2 || compressed > decoded;
    case BlockChoice::kSmaller:
      return compressed > decoded;
    case BlockChoice::kCompressed:
      return false;
  }
  return true;
}

void PutBigEndian(std::vector<uint8_t>* out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t BigEndianAt(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

}  // namespace

std::vector<uint8_t> EncodeCompressedTable(const uint8_t* raw, size_t size,
                                           const TableEncoderOptions& options) {
  if (!size) return {};
  const uint32_t block_size = 1u << options.block_bits;
  std::array<uint32_t, 24> distances = options.distances;
  if (std::all_of(distances.begin(), distances.end(), [](uint32_t d) { return d == 0; })) {
    distances = kDefaultDistances;
  }
  // A distance of block_size or more cannot match inside a block nor fit its field of block_bits
  // bits; its slot stays, as 0. With 10 bits, 768 is kept and 1024 dropped.
  for (uint32_t& d : distances) d = d < block_size ? d : 0;

  const size_t count = (size + block_size - 1) / block_size;
  const std::vector<uint8_t>* coded =
      options.code_lengths.empty() ? nullptr : &options.code_lengths;
  std::vector<std::vector<Token>> parsed(count);
  std::vector<uint64_t> symbol_counts(kSymbols, 0);
  for (size_t b = 0; b < count; ++b) {
    uint32_t decoded = static_cast<uint32_t>(std::min<size_t>(block_size, size - b * block_size));
    if (options.blocks == BlockChoice::kRaw) continue;
    parsed[b] = ParseBlock(raw + b * block_size, decoded, distances, options.min_match, coded);
    for (const Token& token : parsed[b]) {
      // ParseBlock skips matches without a code but falls back to a literal unchecked, so a
      // literal the given code lacks ends the encoding here with an empty result.
      if (coded && !(*coded)[token.symbol]) return {};
      // Blocks that end up raw are counted too, as that is known only once the code exists and
      // they have been written with it.
      ++symbol_counts[token.symbol];
    }
  }

  CompressedFileParts parts;
  parts.block_bits = options.block_bits;
  parts.distances = distances;
  parts.code_lengths = coded ? *coded : HuffmanCodeLengths(symbol_counts, options.max_code_length);
  SymbolCode code = MakeSymbolCode(parts.code_lengths);
  for (size_t b = 0; b < count; ++b) {
    const uint8_t* data = raw + b * block_size;
    uint32_t decoded = static_cast<uint32_t>(std::min<size_t>(block_size, size - b * block_size));
    StoredBlock stored{{}, decoded, Crc32Block(data, decoded, 0)};
    if (options.blocks != BlockChoice::kRaw) stored.bytes = WriteTokens(parsed[b], code);
    if (options.blocks == BlockChoice::kRaw ||
        KeepsRaw(options.blocks, b, stored.bytes.size(), decoded, block_size)) {
      stored.bytes.assign(data, data + decoded);
    }
    parts.blocks.push_back(std::move(stored));
  }
  return AssembleCompressedFile(parts);
}

std::vector<uint8_t> AssembleCompressedFile(const CompressedFileParts& parts) {
  const int e = parts.block_bits;
  const uint32_t mask = (uint32_t{1} << e) - 1;
  const uint32_t n = static_cast<uint32_t>(parts.blocks.size());
  BitWriter sizes;
  for (const StoredBlock& block : parts.blocks) sizes.Put(block.bytes.size() & mask, e);
  sizes.Put(parts.blocks.empty() ? 0 : parts.blocks.back().decoded_size & mask, e);
  for (uint32_t distance : parts.distances) sizes.Put(distance, e);
  sizes.Flush();
  BitWriter lengths;
  PutCodeLengths(&lengths, parts.code_lengths);
  lengths.Flush();

  std::vector<uint8_t> file(kCompressedTableBanner.begin(), kCompressedTableBanner.end());
  // 80 fixed bytes, two 4-byte checksums for each block, both bit streams padded to whole bytes,
  // and the header's own checksum.
  const size_t header_length = 80 + 8 * size_t{n} + sizes.bytes.size() + lengths.bytes.size() + 4;
  PutBigEndian(&file, static_cast<uint32_t>(header_length));
  file.insert(file.end(), {0, 0, static_cast<uint8_t>(e), 24});
  PutBigEndian(&file, n);
  file.insert(file.end(), kFormatMark.begin(), kFormatMark.end());
  for (const StoredBlock& block : parts.blocks) {
    PutBigEndian(&file, block.decoded_checksum);
    PutBigEndian(&file, Crc32Block(block.bytes.data(), block.bytes.size(), 0));
  }
  file.insert(file.end(), sizes.bytes.begin(), sizes.bytes.end());
  file.insert(file.end(), lengths.bytes.begin(), lengths.bytes.end());
  // Covers everything written so far, banner included, so it must come before the blocks are
  // appended.
  PutBigEndian(&file, Crc32Block(file.data(), file.size(), 0));
  for (const StoredBlock& block : parts.blocks) {
    file.insert(file.end(), block.bytes.begin(), block.bytes.end());
  }
  return file;
}

HeaderLayout ReadHeaderLayout(const std::vector<uint8_t>& file) {
  HeaderLayout layout;
  layout.header_length = BigEndianAt(file, 64);
  const uint32_t n = BigEndianAt(file, 72);
  const size_t e = file[70];
  layout.sizes_at = 80 + 8 * size_t{n};
  // The sizes hold n stored sizes, the last block's size and 24 distances, n + 25 values of e
  // bits. For n = 3 and e = 13 that is 364 bits or 46 bytes, so the lengths start at 104 + 46 =
  // 150.
  layout.lengths_at = layout.sizes_at + (e * (n + 25) + 7) / 8;
  return layout;
}

// Call it after the last header edit. It finds the checksum through the length field at byte 64,
// so that field must be at least 4 and lie within the file.
void ResealHeader(std::vector<uint8_t>* file) {
  const size_t at = BigEndianAt(*file, 64) - 4;
  uint32_t checksum = Crc32Block(file->data(), at, 0);
  for (int i = 0; i < 4; ++i) (*file)[at + i] = static_cast<uint8_t>(checksum >> (24 - 8 * i));
}
