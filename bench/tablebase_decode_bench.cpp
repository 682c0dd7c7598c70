// Decoded bytes per second of compressed table blocks, one thread.
//
// DecodeBlock decodes one fetched compressed block again and again (the
// workspace is restored from a copy each time): the symbol loop alone, for
// each kind of block the table data has. FetchAndDecode reads every block of
// a file of all kinds, raw ones included, as the block cache does on misses.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "table_data.h"
#include "table_encoder.h"
#include "tablebase/decompress/decompress.h"
#include "whole_table_reader.h"

namespace {

constexpr int kBlocks = 64;

struct BenchFile {
  std::FILE* stream = nullptr;
  CompressedFileIndex* index = nullptr;
};

const BenchFile& SharedFile() {
  static BenchFile file = [] {
    BenchFile f;
    std::vector<uint8_t> raw = MakeTableData(kBlocks * 8192, 11);
    std::vector<uint8_t> bytes = EncodeCompressedTable(raw.data(), raw.size());
    f.stream = BytesAsFile(bytes);
    if (f.stream && ReadCompressedFileIndex(&f.index, f.stream) != 0) f.index = nullptr;
    return f;
  }();
  return file;
}

// Block kinds of the table data: 0 runs, 1 a stride, 2 few values.
void DecodeBlock(benchmark::State& state) {
  const BenchFile& file = SharedFile();
  if (!file.index) {
    state.SkipWithError("no sample file");
    return;
  }
  std::vector<uint8_t> area(kBlockCapacity + kBlockAreaSlack);
  auto fetched = std::make_unique<BlockDecoder>();
  auto decoder = std::make_unique<BlockDecoder>();
  PrepareBlockDecoder(fetched.get(), area.data());
  const int block = static_cast<int>(state.range(0));
  if (FetchStoredBlock(fetched.get(), file.index, file.stream, block) != 0 ||
      fetched->output_position != 0) {
    state.SkipWithError("block not compressed");
    return;
  }
  for (auto _ : state) {
    *decoder = *fetched;
    int error = DecodeFetchedBlock(decoder.get(), file.index, kBlockCapacity);
    benchmark::DoNotOptimize(error);
    benchmark::DoNotOptimize(area.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlockCapacity);
  state.counters["stored"] = fetched->stored_size;
}
BENCHMARK(DecodeBlock)->Arg(0)->Arg(1)->Arg(2);

void FetchAndDecode(benchmark::State& state) {
  const BenchFile& file = SharedFile();
  if (!file.index) {
    state.SkipWithError("no sample file");
    return;
  }
  std::vector<uint8_t> area(kBlockCapacity + kBlockAreaSlack);
  auto decoder = std::make_unique<BlockDecoder>();
  int block = 0;
  int64_t bytes = 0;
  for (auto _ : state) {
    PrepareBlockDecoder(decoder.get(), area.data());
    int size = DecodedBlockSize(file.index, block);
    int error = FetchStoredBlock(decoder.get(), file.index, file.stream, block);
    if (!error) error = DecodeFetchedBlock(decoder.get(), file.index, size);
    benchmark::DoNotOptimize(error);
    bytes += size;
    block = (block + 1) % file.index->block_count;
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(FetchAndDecode);

}  // namespace
