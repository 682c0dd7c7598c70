// libFuzzer harness for compressed table files: the header reader and the
// block decoder on damaged files, and the encoder and decoder on any table.
// A damaged file must give an error code, never a crash, a hang or a read or
// write outside a buffer; a table the encoder wrote must decode back exactly.
//
//   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DOLVANE_FUZZ=ON
//   cmake --build build-fuzz --target table_file_fuzzer && build-fuzz/tests/table_file_fuzzer
//
// The first input byte picks what the rest is: (mode & 3) 0 a whole file;
// 1 edits to one of the sample files, as triples of a 16-bit offset and a
// byte to XOR there; 2 the same with the header checksum written anew, so
// that edits reach the fields behind it; 3 a raw table to encode, with the
// second byte choosing the encoder's options.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "table_data.h"
#include "table_encoder.h"
#include "whole_table_reader.h"

namespace {

std::vector<std::vector<uint8_t>> MakeSamples() {
  std::vector<std::vector<uint8_t>> samples;
  std::vector<uint8_t> raw = MakeTableData(3 * 8192 + 100);
  TableEncoderOptions mixed;
  mixed.blocks = BlockChoice::kMixed;
  samples.push_back(EncodeCompressedTable(raw.data(), raw.size(), mixed));
  // Many small blocks: edits reach the sizes of every group.
  TableEncoderOptions small;
  small.block_bits = 7;
  small.blocks = BlockChoice::kMixed;
  samples.push_back(EncodeCompressedTable(raw.data(), 40 * 128 + 3, small));
  // Long codes through the decoding tree.
  TableEncoderOptions deep;
  deep.code_lengths.assign(1024, 0);
  for (int s = 0; s < 31; ++s) deep.code_lengths[s] = static_cast<uint8_t>(s + 1);
  deep.code_lengths[31] = 31;
  deep.min_match = 1 << 20;
  std::vector<uint8_t> literals(2 * 8192);
  for (size_t i = 0; i < literals.size(); ++i) literals[i] = i % 89 ? i % 3 == 0 : (i / 89) % 32;
  samples.push_back(EncodeCompressedTable(literals.data(), literals.size(), deep));
  return samples;
}

std::vector<uint8_t> EditedSample(const uint8_t* data, size_t size, bool reseal) {
  static const std::vector<std::vector<uint8_t>> samples = MakeSamples();
  if (!size) return {};
  std::vector<uint8_t> file = samples[data[0] % samples.size()];
  for (size_t i = 1; i + 3 <= size; i += 3) {
    size_t at = (size_t{data[i]} << 8 | data[i + 1]) % file.size();
    file[at] ^= data[i + 2];
  }
  // Resealing needs a header length that lies within the file.
  if (reseal && file.size() >= 84) {
    size_t length =
        size_t{file[64]} << 24 | size_t{file[65]} << 16 | size_t{file[66]} << 8 | file[67];
    if (length >= 84 && length <= file.size()) ResealHeader(&file);
  }
  return file;
}

void RoundTrip(const uint8_t* data, size_t size) {
  if (size < 2) return;
  TableEncoderOptions options;
  options.block_bits = 4 + data[0] % 10;
  options.blocks = static_cast<BlockChoice>(data[0] / 10 % 4);
  options.min_match = 1 + data[0] / 40 % 4;
  std::vector<uint8_t> raw(data + 1, data + size);
  std::vector<uint8_t> file = EncodeCompressedTable(raw.data(), raw.size(), options);
  std::vector<uint8_t> table;
  if (DecodeCompressedBytes(file, &table) != 0 || table != raw) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!size) return 0;
  const int mode = data[0] & 3;
  std::vector<uint8_t> table;
  if (mode == 3) {
    RoundTrip(data + 1, size - 1);
  } else if (mode == 0) {
    DecodeCompressedBytes(std::vector<uint8_t>(data + 1, data + size), &table);
  } else {
    DecodeCompressedBytes(EditedSample(data + 1, size - 1, mode == 2), &table);
  }
  return 0;
}
