// The block cache over raw and compressed table files found by the scan.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "solver/attached_tables.h"
#include "table_encoder.h"
#include "tablebase/block_cache.h"
#include "tablebase/endings.h"
#include "tablebase/table_entries.h"
#include "tablebase/tablebase.h"

namespace {

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> NoiseBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  return bytes;
}

// Runs of a few values, as table files hold, so that blocks compress.
std::vector<uint8_t> TableLikeBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size;) {
    const uint8_t value = static_cast<uint8_t>(random() % 7 + 120);
    for (size_t run = random() % 40 + 1; run > 0 && i < size; --run) bytes[i++] = value;
  }
  return bytes;
}

// One side's table as the test knows it, and where the scan should find it.
struct KnownTable {
  int id;
  int side;
  std::vector<uint8_t> bytes;
};

// What a read of the table must answer.
int ExpectedByte(const KnownTable& table, int block, int offset) {
  const size_t at = static_cast<size_t>(block) * kTableBlockBytes + offset;
  return at < table.bytes.size() ? static_cast<int8_t>(table.bytes[at]) : kNoTableByte;
}

int BlocksOf(const KnownTable& table) {
  return static_cast<int>((table.bytes.size() + kTableBlockBytes - 1) / kTableBlockBytes);
}

class BlockCache : public testing::Test {
 protected:
  // Raw and compressed tables of one-byte and two-byte endings; a raw
  // table's last block is short.
  void WriteTables() {
    const int kqk = FindEndingByName("kqk");
    const int kqkr = FindEndingByName("kqkr");
    const int krnknn = FindEndingByName("krnknn");
    tables_ = {
        {kqk, 0, NoiseBytes(ending_table[kqk].entry_count[0], 1)},
        {kqk, 1, TableLikeBytes(ending_table[kqk].entry_count[1], 2)},
        {kqkr, 0, NoiseBytes(ending_table[kqkr].entry_count[0], 3)},
        {kqkr, 1, TableLikeBytes(ending_table[kqkr].entry_count[1], 4)},
        {krnknn, 0, NoiseBytes(300001, 5)},
    };
    const std::string& dir = scratch_.directory;
    WriteFile(dir + "/kqk.qzw", tables_[0].bytes);
    WriteFile(dir + "/kqk.qzb.qzc",
              EncodeCompressedTable(tables_[1].bytes.data(), tables_[1].bytes.size()));
    WriteFile(dir + "/kqkr.qzw", tables_[2].bytes);
    TableEncoderOptions mixed;
    mixed.blocks = BlockChoice::kMixed;
    WriteFile(dir + "/kqkr_qzb.qzc",
              EncodeCompressedTable(tables_[3].bytes.data(), tables_[3].bytes.size(), mixed));
    WriteFile(dir + "/krnknn.qzw", tables_[4].bytes);
  }

  int Scan(int entries) { return solver::ScanTestTables(scratch_.directory, entries); }

  solver::ScratchTables scratch_;
  std::vector<KnownTable> tables_;
};

TEST_F(BlockCache, BufferSizes) {
  WriteTables();
  ASSERT_EQ(Scan(4), 6);
  alignas(8) static uint8_t buffer[3 * (sizeof(CachedBlock) + kCacheDataBytes) + 100];
  struct Case {
    uint32_t size;
    int answer;
    int entries;
  };
  const Case cases[] = {
      {0, 0, 0},
      {sizeof(CachedBlock) - 1, 0, 0},
      {sizeof(CachedBlock), 1, 0},
      {sizeof(CachedBlock) + kCacheDataBytes - 1, 1, 0},
      {sizeof(CachedBlock) + kCacheDataBytes, 1, 1},
      {sizeof buffer, 1, 3},
  };
  const int kqk = FindEndingByName("kqk");
  for (const Case& c : cases) {
    EXPECT_EQ(AssignCacheBuffer(buffer, c.size), c.answer) << c.size;
    EXPECT_EQ(BlockCacheEntryCount(), c.entries) << c.size;
    // Without entries no table answers, though the file is there.
    EXPECT_EQ(FetchTableValue(kqk, 0, 5) != kNoTableValue, c.entries > 0) << c.size;
  }
  EXPECT_EQ(AssignCacheBuffer(nullptr, 1 << 20), 0);
}

// Every byte of every table, raw or compressed, through caches from one
// entry up: each block is read from its file on a miss and kept on a hit.
TEST_F(BlockCache, EveryByteEqualsTheFile) {
  WriteTables();
  for (int entries : {1, 2, 7, 200}) {
    ASSERT_EQ(Scan(entries), 6);
    for (const KnownTable& table : tables_) {
      for (int block = 0; block <= BlocksOf(table); ++block) {
        for (int offset : {0, 1, 4095, 4096, 8190, 8191}) {
          ASSERT_EQ(ReadCachedTableByte(table.id, table.side, block, offset),
                    ExpectedByte(table, block, offset))
              << ending_table[table.id].ending_name << " side " << table.side << " block " << block
              << " offset " << offset << " entries " << entries;
        }
      }
    }
  }
}

// A block kept in the cache is not read again; with one entry, two blocks
// read in turn are read from the file every time. The file is changed under
// the open stream to tell the two apart.
TEST_F(BlockCache, HitsAreNotReadAgain) {
  WriteTables();
  const int kqk = FindEndingByName("kqk");
  const std::string path = scratch_.directory + "/kqk.qzw";
  for (int entries : {1, 2}) {
    ASSERT_EQ(Scan(entries), 6);
    WriteFile(path, tables_[0].bytes);
    ReadCachedTableByte(kqk, 0, 0, 0);
    ReadCachedTableByte(kqk, 0, 1, 0);
    std::vector<uint8_t> changed = tables_[0].bytes;
    changed[7] ^= 0x55;
    changed[8192 + 7] ^= 0x55;
    std::FILE* stream = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(stream, nullptr);
    std::fwrite(changed.data(), 1, changed.size(), stream);
    std::fclose(stream);
    const int old0 = static_cast<int8_t>(tables_[0].bytes[7]);
    const int new0 = static_cast<int8_t>(changed[7]);
    EXPECT_EQ(ReadCachedTableByte(kqk, 0, 0, 7), entries == 1 ? new0 : old0) << entries;
    EXPECT_EQ(ReadCachedTableByte(kqk, 0, 1, 7),
              static_cast<int8_t>(entries == 1 ? changed[8192 + 7] : tables_[0].bytes[8192 + 7]))
        << entries;
  }
}

// The scan attached the file; once it is gone the first read fails, the
// extent is detached for good and later probes see no table.
TEST_F(BlockCache, DeletedFileDetachesItsExtent) {
  WriteTables();
  ASSERT_EQ(Scan(8), 6);
  const int kqk = FindEndingByName("kqk");
  const int kqkr = FindEndingByName("kqkr");
  std::filesystem::remove(scratch_.directory + "/kqk.qzw");
  std::filesystem::remove(scratch_.directory + "/kqkr_qzb.qzc");
  for (const KnownTable& table : {tables_[0], tables_[3]}) {
    EXPECT_EQ(HasTableFile(table.id, table.side), 1);
    EXPECT_EQ(ReadCachedTableByte(table.id, table.side, 0, 0), kNoTableByte);
    EXPECT_EQ(HasTableFile(table.id, table.side), 0);
  }
  // Put back, the files are still not read: only a new scan attaches them.
  WriteFile(scratch_.directory + "/kqk.qzw", tables_[0].bytes);
  EXPECT_EQ(ReadCachedTableByte(kqk, 0, 1, 0), kNoTableByte);
  // The other tables go on answering.
  EXPECT_EQ(ReadCachedTableByte(kqk, 1, 2, 9), ExpectedByte(tables_[1], 2, 9));
  EXPECT_EQ(ReadCachedTableByte(kqkr, 0, 100, 9), ExpectedByte(tables_[2], 100, 9));
}

// A FIFO put in a table's place after the scan is not read: the probe
// neither waits on it (holding the table's file lock) nor answers from it.
TEST_F(BlockCache, AFifoInATablesPlaceDetachesItsExtent) {
  WriteTables();
  ASSERT_EQ(Scan(8), 6);
  const std::string path = scratch_.directory + "/kqk.qzw";
  std::filesystem::remove(path);
  solver::FifoGuard fifo(path);
  ASSERT_TRUE(fifo.Made());
  EXPECT_EQ(ReadCachedTableByte(tables_[0].id, 0, 0, 0), kNoTableByte);
  EXPECT_FALSE(fifo.Released()) << "the probe waited on the FIFO";
  EXPECT_EQ(HasTableFile(tables_[0].id, 0), 0);
  EXPECT_EQ(ReadCachedTableByte(tables_[1].id, 1, 2, 9), ExpectedByte(tables_[1], 2, 9));
}

// A compressed block that does not decode, or that the file no longer
// holds, detaches the file; blocks already cached still answer.
TEST_F(BlockCache, BrokenCompressedBlocksDetachTheirFile) {
  WriteTables();
  const int kqk = FindEndingByName("kqk");
  const std::string path = scratch_.directory + "/kqk.qzb.qzc";
  // Block 1 starts with a copy from before its first byte.
  CompressedFileParts parts;
  parts.distances[0] = 1;
  parts.code_lengths['A'] = 1;
  parts.code_lengths[256] = 1;
  const std::vector<uint8_t>& bytes = tables_[1].bytes;
  for (int block = 0; block < 4; ++block) {
    const auto from = bytes.begin() + block * kTableBlockBytes;
    const auto to = block == 3 ? bytes.end() : from + kTableBlockBytes;
    parts.blocks.push_back({std::vector<uint8_t>(from, to), static_cast<uint32_t>(to - from)});
  }
  parts.blocks[1].bytes.assign(16, 0xff);
  WriteFile(path, AssembleCompressedFile(parts));
  ASSERT_EQ(Scan(8), 6);
  EXPECT_EQ(ReadCachedTableByte(kqk, 1, 0, 3), ExpectedByte(tables_[1], 0, 3));
  EXPECT_EQ(ReadCachedTableByte(kqk, 1, 1, 3), kNoTableByte);
  EXPECT_EQ(HasTableFile(kqk, 1), 0);
  EXPECT_EQ(ReadCachedTableByte(kqk, 1, 0, 3), ExpectedByte(tables_[1], 0, 3));
  EXPECT_EQ(ReadCachedTableByte(kqk, 1, 2, 3), kNoTableByte) << "never read again";

  // A file cut short after the scan.
  const int kqkr = FindEndingByName("kqkr");
  ASSERT_EQ(ReadCachedTableByte(kqkr, 1, 0, 5), ExpectedByte(tables_[3], 0, 5));
  std::filesystem::resize_file(scratch_.directory + "/kqkr_qzb.qzc", 5000);
  EXPECT_EQ(ReadCachedTableByte(kqkr, 1, 150, 5), kNoTableByte);
  EXPECT_EQ(HasTableFile(kqkr, 1), 0);
  EXPECT_EQ(ReadCachedTableByte(kqkr, 1, 0, 5), ExpectedByte(tables_[3], 0, 5));
}

// Split tables: block numbers of the whole table map onto the extents'
// files, 2^18 blocks to a file.
TEST_F(BlockCache, SplitTableBlocksFindTheirExtent) {
  const int id = FindEndingByName("kqpkqp");
  ASSERT_EQ(ending_table[id].ending_flags,
            kOneTableForBothSides | kTwoByteEntries | kSplitIntoExtents);
  const std::vector<uint8_t> first = NoiseBytes(3 * kTableBlockBytes, 6);
  const std::vector<uint8_t> second = NoiseBytes(2 * kTableBlockBytes + 10, 7);
  // The lengths of raw two-byte tables are not checked.
  WriteFile(scratch_.directory + "/kqpkqp.0.qzw", first);
  WriteFile(scratch_.directory + "/kqpkqp.1.qzw", second);
  ASSERT_EQ(Scan(4), 6);
  const KnownTable extent0{id, 0, first};
  const KnownTable extent1{id, 0, second};
  for (int block = 0; block < 3; ++block) {
    EXPECT_EQ(ReadCachedTableByte(id, 0, block, 77), ExpectedByte(extent0, block, 77));
    EXPECT_EQ(ReadCachedTableByte(id, 0, (1 << 18) + block, 77), ExpectedByte(extent1, block, 77));
  }
  EXPECT_EQ(ReadCachedTableByte(id, 0, (1 << 18) + 2, 10), kNoTableByte);
  EXPECT_EQ(ReadCachedTableByte(id, 0, 2 << 18, 0), kNoTableByte) << "no third extent";
}

// 16 threads read random bytes of raw and compressed tables through caches
// of 1, 2, 7 and 200 entries; with one or two entries nearly every read
// evicts, and often every entry is being filled by another thread.
TEST_F(BlockCache, StressSixteenThreads) {
  WriteTables();
  constexpr int kThreads = 16;
  for (int entries : {1, 2, 7, 200}) {
    ASSERT_EQ(Scan(entries), 6);
    const int reads = entries < 10 ? 1500 : 20000;
    std::atomic<int> faults{0};
    std::atomic<int> seen_fault_reported{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        std::mt19937 random(1000 * entries + t);
        for (int r = 0; r < reads; ++r) {
          const KnownTable& table = tables_[random() % tables_.size()];
          // Half the reads near the start of the table, so blocks are shared.
          const int blocks = r % 2 ? 4 : BlocksOf(table) + 1;
          const int block = static_cast<int>(random() % blocks);
          const int offset = static_cast<int>(random() % kTableBlockBytes);
          if (ReadCachedTableByte(table.id, table.side, block, offset) !=
              ExpectedByte(table, block, offset)) {
            if (faults++ == 0) seen_fault_reported = table.id * 1000000 + block;
          }
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(faults.load(), 0) << "entries " << entries << ", first at ending*1e6+block "
                                << seen_fault_reported.load();
    for (const KnownTable& table : tables_) EXPECT_EQ(HasTableFile(table.id, table.side), 1);
  }
}

}  // namespace
