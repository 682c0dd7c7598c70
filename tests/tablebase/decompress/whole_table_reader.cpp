/*
 * Decodes a compressed file block by block in file order and appends the results to one vector,
 * stopping at the first error. File bytes held in memory go through a temporary file first,
 * because the index reader and the block fetch take a stream.
 */
#include "whole_table_reader.h"

#include <memory>

#include "tablebase/decompress/decompress.h"

std::FILE* BytesAsFile(const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::tmpfile();
  if (!file) return nullptr;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    std::fclose(file);
    return nullptr;
  }
  std::rewind(file);
  return file;
}

int DecodeCompressedTable(std::FILE* stream, std::vector<uint8_t>* table) {
  table->clear();
  CompressedFileIndex* index = nullptr;
  if (int error = ReadCompressedFileIndex(&index, stream)) return error;
  auto decoder = std::make_unique<BlockDecoder>();
  int error = 0;
  for (int block = 0; block < index->block_count && !error; ++block) {
    std::vector<uint8_t> area(kBlockCapacity + kBlockAreaSlack);
    PrepareBlockDecoder(decoder.get(), area.data());
    int size = DecodedBlockSize(index, block);
    error = FetchStoredBlock(decoder.get(), index, stream, block);
    if (!error) error = DecodeFetchedBlock(decoder.get(), index, size);
    if (!error) table->insert(table->end(), area.begin(), area.begin() + size);
  }
  // An error ends the loop by its condition and not by a return, so the index is freed on that
  // path too.
  FreeCompressedFileIndex(index);
  return error;
}

int DecodeCompressedBytes(const std::vector<uint8_t>& file, std::vector<uint8_t>* table) {
  std::FILE* stream = BytesAsFile(file);
  if (!stream) return -1;
  int error = DecodeCompressedTable(stream, table);
  std::fclose(stream);
  return error;
}
