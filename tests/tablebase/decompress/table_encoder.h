// Writes compressed table files from raw tables: for the tests, the
// benchmarks and the developer program's table generator.
//
// EncodeCompressedTable is the whole encoder: raw bytes in, file bytes out.
// It cuts the table into blocks, parses each block greedily into literals and
// matches at the file's 24 distances, builds one Huffman code for the file
// and stores each block compressed or raw as the options choose. The lower
// AssembleCompressedFile lays out a file from given parts (distances, code
// lengths, stored blocks), so that tests can build files bit by bit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Which blocks are stored raw. A compressed block must be smaller than its
// decoded size (equal sizes mean raw), so any block may end up raw.
enum class BlockChoice {
  kSmaller,    // compressed whenever that is smaller
  kRaw,        // every block raw
  kMixed,      // every third block raw, the others as kSmaller
  kCompressed  // compressed whenever the file can hold it, even when larger
};

struct TableEncoderOptions {
  int block_bits = 13;
  BlockChoice blocks = BlockChoice::kSmaller;
  // Match distances by slot, 0 = slot unused; all 0 takes a default set.
  std::array<uint32_t, 24> distances{};
  int min_match = 3;
  int max_code_length = 31;
  // The 1024 code lengths to use instead of counted ones; a block that needs
  // a literal without a code makes the encoder fail.
  std::vector<uint8_t> code_lengths;
};

// The file, or nothing for an empty table or a forced code that lacks a
// literal.
std::vector<uint8_t> EncodeCompressedTable(const uint8_t* raw, size_t size,
                                           const TableEncoderOptions& options = {});

struct StoredBlock {
  std::vector<uint8_t> bytes;  // raw when as long as decoded_size
  uint32_t decoded_size;
  uint32_t decoded_checksum = 0;
};

struct CompressedFileParts {
  int block_bits = 13;
  std::array<uint32_t, 24> distances{};
  std::vector<uint8_t> code_lengths = std::vector<uint8_t>(1024, 0);
  std::vector<StoredBlock> blocks;
};

// Lays the parts out as a file. Sizes of 2^block_bits are written as 0.
std::vector<uint8_t> AssembleCompressedFile(const CompressedFileParts& parts);

// Where the header's fields and streams lie in an assembled file.
struct HeaderLayout {
  size_t header_length;
  size_t sizes_at;    // bit stream of sizes and distances
  size_t lengths_at;  // bit stream of code lengths
};
HeaderLayout ReadHeaderLayout(const std::vector<uint8_t>& file);

// Writes a new header checksum after a test changed header bytes.
void ResealHeader(std::vector<uint8_t>* file);
