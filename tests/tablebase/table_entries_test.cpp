/*
 * Checks how stored table entries become values and scores, mostly by writing small table files
 * and probing them through the engine. Attach writes a file into the fixture's temporary directory
 * and rescans it, after which FetchTableValue and HasTableFile see it through the global
 * ending_table. Some cases call the decoders directly or set a path in ending_table by hand. Since
 * ending_table and shared outlive a test, what a test changes there has to be undone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/shared_state.h"
#include "solver/attached_tables.h"
#include "tablebase/endings.h"
#include "tablebase/table_entries.h"

namespace {

class TableEntries : public testing::Test {
 protected:
  void SetUp() override { directory_ = solver::MakeTemporaryDirectory(); }
  // The files are detached before their directory is removed, so that ending_table does not go on
  // naming deleted files.
  void TearDown() override {
    solver::DetachTestTableFiles();
    solver::RemoveTemporaryDirectory(directory_);
  }

  // A table file that starts with bytes. A one-byte table has the length
  // that the scan checks: 127 (no answer) fills the rest of the last block
  // written, and the rest of the table is a hole that reads as 0 (a draw).
  void Attach(int id, int side, const std::vector<uint8_t>& bytes) {
    const std::string path = directory_ + "/" + solver::TableFileName(id, side);
    const uint64_t length = ending_table[id].entry_count[side];
    const bool one_byte = !(ending_table[id].ending_flags & kTwoByteEntries);
    std::vector<uint8_t> written = bytes;
    // The division rounds up to whole blocks of 8192: 256 bytes grow to 8192, or to the table's
    // length if that is smaller.
    if (one_byte)
      written.resize(std::min<uint64_t>(length, (bytes.size() + 8191) / 8192 * 8192), 127);
    // The stream is a temporary, closed at the end of this statement, so the data is out of its
    // buffer before the file is resized and scanned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(written.data()),
               static_cast<std::streamsize>(written.size()));
    if (one_byte) std::filesystem::resize_file(path, length);
    solver::ScanTestTables(directory_);
  }

  std::string directory_;
};

TEST_F(TableEntries, OneByteDecoding) {
  struct Case {
    int stored;
    int value;
  };
  // Stored 60 means 127 - 60 = 67 moves, so 32767 - 67 = 32700; stored -60 means 126 - 60 = 66
  // moves, so -32766 + 66 = -32700. The bytes 127, -127 and -128 stand outside this rule.
  const Case cases[] = {{0, 0},       {1, 32641},     {126, 32766},   {127, kNoTableValue},
                        {-1, -32641}, {-126, -32766}, {-127, -32640}, {-128, 32640},
                        {60, 32700},  {-60, -32700}};
  for (const Case& c : cases) EXPECT_EQ(DecodeOneByteEntry(c.stored), c.value) << c.stored;
  // Every byte through a table file.
  const int id = FindEndingByName("kqk");
  std::vector<uint8_t> bytes(256);
  for (int b = 0; b < 256; ++b) bytes[b] = static_cast<uint8_t>(b);
  Attach(id, 0, bytes);
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(FetchTableValue(id, 0, b), DecodeOneByteEntry(static_cast<int8_t>(b))) << b;
  }
  // Past the end of the file there is nothing to read.
  EXPECT_EQ(FetchTableValue(id, 0, 256), kNoTableValue);
  // The index before gets its answer from the 127 fill of Attach. This one must not land in the
  // hole, which would read as 0.
  EXPECT_EQ(FetchTableValue(id, 0, 100000), kNoTableValue);
}

TEST_F(TableEntries, TwoByteEntriesAreLittleEndian) {
  const int id = FindEndingByName("krnknn");
  // The flag decides both the layout tested here and whether Attach leaves the file at the length
  // of bytes.
  ASSERT_TRUE(ending_table[id].ending_flags & kTwoByteEntries);
  struct Case {
    int stored;
    int value;
  };
  const Case cases[] = {
      {0, 0},
      {1, 1},
      {-1, -1},
      {32766, 32766},
      {-32766, -32766},
      {0x1234, 0x1234},
      {-300, -300},
      {32767, kNoTableValue},
      // Beyond mate: no value a table can mean.
      {-32767, kNoTableValue},
      {-32768, kNoTableValue},
  };
  std::vector<uint8_t> bytes;
  // The low byte goes first: -300 is 0xFED4 and is written as 0xD4, 0xFE.
  for (const Case& c : cases) {
    bytes.push_back(static_cast<uint8_t>(c.stored & 255));
    bytes.push_back(static_cast<uint8_t>((c.stored >> 8) & 255));
  }
  // Entries of the second block, 4096 entries on.
  bytes.resize(2 * 4097, 0);
  // 0x10 then 0x80 reads as 0x8010, which is 32784 - 65536 = -32752 as a signed entry.
  bytes[2 * 4096] = 0x10;
  bytes[2 * 4096 + 1] = 0x80;
  Attach(id, 0, bytes);
  for (size_t k = 0; k < std::size(cases); ++k) {
    EXPECT_EQ(FetchTableValue(id, 0, k), cases[k].value) << cases[k].stored;
  }
  EXPECT_EQ(FetchTableValue(id, 0, 4096), -32752);
  // Half an entry is no entry.
  bytes.resize(5);
  // Five bytes hold entries 0 and 1 whole and just the low byte of entry 2.
  Attach(id, 0, bytes);
  EXPECT_EQ(FetchTableValue(id, 0, 2), kNoTableValue);
}

TEST_F(TableEntries, KppkpEntriesAnsweredWithoutTheFile) {
  const int id = FindEndingByName("kppkp");
  ASSERT_EQ(id, 36);
  Attach(id, 0, {0});
  Attach(id, 1, {0});
  // The files hold 0 at these indexes, far beyond the first block, so -32639 cannot have come from
  // them. Side 0 at the same index and side 1 at a neighbouring index still read the 0.
  for (uint64_t index :
       {56802428u, 56811076u, 56849992u, 56858640u, 59592489u, 67775659u, 71071628u}) {
    EXPECT_EQ(FetchTableValue(id, 1, index), -32639) << index;
    EXPECT_EQ(ScoreFromTableValue(FetchTableValue(id, 1, index), 1), -32514);
    EXPECT_EQ(FetchTableValue(id, 0, index), 0) << "read from the file " << index;
  }
  EXPECT_EQ(FetchTableValue(id, 1, 56802429), 0);
}

TEST_F(TableEntries, NothingIsReadWithoutAnAttachedFile) {
  const int id = FindEndingByName("krk");
  EXPECT_EQ(HasTableFile(id, 0), 0);
  EXPECT_EQ(FetchTableValue(id, 0, 0), kNoTableValue);
  Attach(id, 1, {5});
  EXPECT_EQ(HasTableFile(id, 0), 0);
  EXPECT_EQ(HasTableFile(id, 1), 1);
  EXPECT_EQ(FetchTableValue(id, 0, 0), kNoTableValue);
  EXPECT_EQ(FetchTableValue(id, 1, 0), DecodeOneByteEntry(5));
}

TEST_F(TableEntries, OneTableServesBothSides) {
  const int id = FindEndingByName("knkn");
  // A B table of such an ending is never looked for.
  Attach(id, 1, {0});
  EXPECT_EQ(HasTableFile(id, 1), 0);
  Attach(id, 0, {9});
  EXPECT_EQ(HasTableFile(id, 0), 1);
  EXPECT_EQ(HasTableFile(id, 1), 1);
  EXPECT_EQ(FetchTableValue(id, 1, 0), DecodeOneByteEntry(9));
  // Side 1 is answered through side 0's file; its own path stays null.
  EXPECT_NE(ending_table[id].file_path[0][0], nullptr);
  EXPECT_EQ(ending_table[id].file_path[1][0], nullptr);
}

TEST_F(TableEntries, AnyExtentOfASplitTableCounts) {
  EndingDescriptor& ending = ending_table[FindEndingByName("kbnpkb")];
  ASSERT_EQ(ExtentCount(&ending, 1), 9);
  char path[] = "extent";
  // Extents 0 to 8 count for this table, so 8 is the last valid one. The pointer is cleared again
  // because path is a local array and ending_table outlives the test.
  ending.file_path[1][8] = path;
  EXPECT_EQ(HasTableFile(ending.ending_id, 1), 1);
  ending.file_path[1][8] = nullptr;
  ending.file_path[1][9] = path;  // beyond the table's extents
  EXPECT_EQ(HasTableFile(ending.ending_id, 1), 0);
  ending.file_path[1][9] = nullptr;
}

TEST_F(TableEntries, ScoresFromValues) {
  shared->draw_value[1] = 7;
  shared->draw_value[0] = -7;
  struct Case {
    int value;
    int wtm;
    int score;
  };
  // The distance from 32766 is doubled, from moves to plies: 32641 is 125 away, so 32766 - 250 =
  // 32516. Losses count from -32768: -32641 gives -32768 + 250 = -32518. A value of 0 takes
  // draw_value[wtm].
  const Case cases[] = {
      {32766, 1, 32766},   {-32766, 1, -32768}, {32641, 1, 32516},
      {-32641, 0, -32518}, {32640, 0, 32514},   {-32640, 1, -32516},
      {-32639, 1, -32514}, {0, 1, 7},           {0, 0, -7},
  };
  for (const Case& c : cases) EXPECT_EQ(ScoreFromTableValue(c.value, c.wtm), c.score) << c.value;
  shared->draw_value[0] = shared->draw_value[1] = 0;
}

}  // namespace
