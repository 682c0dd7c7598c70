// The path scan: the directory list, the name forms, and the files it
// refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "solver/attached_tables.h"
#include "table_encoder.h"
#include "tablebase/decoder_pool.h"
#include "tablebase/decompress/decompress.h"
#include "tablebase/endings.h"
#include "tablebase/material_tree.h"
#include "tablebase/path_scan.h"
#include "tablebase/table_entries.h"
#include "tablebase/tablebase.h"

namespace {

// The stream is a temporary, so the file is flushed and closed before the call returns, and a scan
// or resize that follows sees its full length.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A raw one-byte table of the right length: a hole but for its first byte.
void WriteRawTable(const std::string& path, int id, int side, uint8_t first = 1) {
  WriteFile(path, {first});
  // Growing the file fills it with zero bytes, so only index 0 holds `first`. The length has to
  // equal the ending's entry count, because the scan refuses a raw table that is even one byte
  // off.
  std::filesystem::resize_file(path, ending_table[id].entry_count[side]);
}

// All entries hold the same fill, so the value fetched at index 0 tells which file was read.
std::vector<uint8_t> CompressedTable(int id, int side, uint8_t fill = 1) {
  const std::vector<uint8_t> raw(ending_table[id].entry_count[side], fill);
  return EncodeCompressedTable(raw.data(), raw.size());
}

std::string AttachedPath(int id, int side, int extent = 0) {
  // The path is null for an extent without a file. A std::string cannot be built from null, so the
  // empty string stands for "not attached".
  const char* path = ending_table[id].file_path[side][extent];
  return path ? path : "";
}

// Scans write into the global ending_table, so TearDown drops the tables before scratch_ is
// destroyed and removes their files. The framework constructs a new fixture, and with it a new
// scratch directory, for each test, so no test scans another's files.
class PathScan : public testing::Test {
 protected:
  void SetUp() override { BuildTablebaseTables(); }
  void TearDown() override { solver::DetachTestTableFiles(); }

  std::string Directory(const std::string& name) {
    const std::string path = scratch_.directory + "/" + name;
    // Parents are created as well, which the nested name in LongDirectoryNames needs.
    std::filesystem::create_directories(path);
    return path;
  }

  solver::ScratchTables scratch_;
};

TEST(TableFileNames, CandidatesInOrder) {
  BuildTablebaseTables();
  struct Case {
    const char* directory;
    const char* ending;
    int side;
    int extent;
    std::vector<std::string> names;
  };
  // An extent is written as one character, going on with letters after 9: extent 1 gives ".1" and
  // extent 11 gives ".b".
  const Case cases[] = {
      {"tb",
       "krk",
       0,
       0,
       {"tb/krk.qzw", "tb/krk.qzw.qzc", "tb/krk_qzw.qzc", "tb/krk_qzw_qzc", "tb/krkqzw.qzc"}},
      // A trailing separator is not doubled; an empty directory is the
      // current one.
      {"tb/",
       "krk",
       1,
       0,
       {"tb/krk.qzb", "tb/krk.qzb.qzc", "tb/krk_qzb.qzc", "tb/krk_qzb_qzc", "tb/krkqzb.qzc"}},
      {"", "kpk", 1, 0, {"kpk.qzb", "kpk.qzb.qzc", "kpk_qzb.qzc", "kpk_qzb_qzc", "kpkqzb.qzc"}},
      // Six men: no form without the "_".
      {"a/b",
       "kqrkrr",
       0,
       0,
       {"a/b/kqrkrr.qzw", "a/b/kqrkrr.qzw.qzc", "a/b/kqrkrr_qzw.qzc", "a/b/kqrkrr_qzw_qzc"}},
      // A split table serving both sides: only W names, with the extent.
      {"d", "kqpkqp", 0, 1, {"d/kqpkqp.1.qzw", "d/kqpkqp.1.qzw.qzc"}},
      {"d", "kbnpkb", 1, 11, {"d/kbnpkb.b.qzb", "d/kbnpkb.b.qzb.qzc"}},
  };
  for (const Case& c : cases) {
    std::string names[5];
    const int count =
        TableFileCandidates(c.directory, FindEndingByName(c.ending), c.side, c.extent, names);
    // Only the first `count` names are compared, in order. The rest of the array stays unused when
    // an ending has fewer than five forms.
    EXPECT_EQ(std::vector<std::string>(names, names + count), c.names) << c.ending;
  }
}

TEST_F(PathScan, EveryNameFormIsFound) {
  const int id = FindEndingByName("krk");
  const char* forms[] = {"krk.qzw", "krk.qzw.qzc", "krk_qzw.qzc", "krk_qzw_qzc", "krkqzw.qzc"};
  for (int form = 0; form < 5; ++form) {
    const std::string dir = Directory("form" + std::to_string(form));
    const std::string path = dir + "/" + forms[form];
    // Only the plain name holds raw bytes; the other four forms are compressed. The raw file
    // starts with 1 and the others hold 3, so the fetched value also shows that the decoder ran.
    if (form == 0) {
      WriteRawTable(path, id, 0);
    } else {
      WriteFile(path, CompressedTable(id, 0, 3));
    }
    // The scan answers the number of men with the kings counted, so krk gives 3.
    ASSERT_EQ(solver::ScanTestTables(dir), 3) << forms[form];
    EXPECT_EQ(AttachedPath(id, 0), path);
    EXPECT_EQ(ending_table[id].decoder[0][0] != nullptr, form > 0) << forms[form];
    EXPECT_EQ(HasTableFile(id, 1), 0);
    EXPECT_EQ(FetchTableValue(id, 0, 0), DecodeOneByteEntry(form == 0 ? 1 : 3)) << forms[form];
  }
}

// The first directory that holds an extent's file wins; the others are not
// searched for it.
TEST_F(PathScan, FirstDirectoryWins) {
  // The stored bytes 5, 6 and 7 differ, so each fetched value names its file. Directory a has no
  // .qzb file, which shows that the search goes on to b for that side alone.
  const int id = FindEndingByName("krk");
  const std::string a = Directory("a");
  const std::string b = Directory("b");
  WriteRawTable(a + "/krk.qzw", id, 0, 5);
  WriteFile(b + "/krk.qzw.qzc", CompressedTable(id, 0, 6));
  WriteRawTable(b + "/krk.qzb", id, 1, 7);
  // Both ";" and "," separate directories.
  for (const std::string& list : {a + ";" + b, a + "," + b}) {
    ASSERT_EQ(solver::ScanTestTables(list), 3);
    EXPECT_EQ(AttachedPath(id, 0), a + "/krk.qzw");
    EXPECT_EQ(AttachedPath(id, 1), b + "/krk.qzb");
    EXPECT_EQ(FetchTableValue(id, 0, 0), DecodeOneByteEntry(5));
    EXPECT_EQ(FetchTableValue(id, 1, 0), DecodeOneByteEntry(7));
  }
  // A scan of another list replaces the tables.
  ASSERT_EQ(solver::ScanTestTables(b), 3);
  EXPECT_EQ(AttachedPath(id, 0), b + "/krk.qzw.qzc");
  EXPECT_EQ(FetchTableValue(id, 0, 0), DecodeOneByteEntry(6));
  // A list without any table file still replaces the earlier scan, so both sides of krk lose their
  // files.
  ASSERT_EQ(solver::ScanTestTables(Directory("empty")), 0);
  EXPECT_EQ(HasTableFile(id, 0), 0);
  EXPECT_EQ(HasTableFile(id, 1), 0);
  EXPECT_EQ(ScanTablebasePaths(nullptr), 0);
}

// Path elements of any length.
TEST_F(PathScan, LongDirectoryNames) {
  std::string relative;
  // Eight levels of 200 letters and a separator make 8 * 201 = 1608 characters, so the path passes
  // 1600 while each single name stays below the usual limit of 255.
  for (int level = 0; level < 8; ++level) relative += std::string(200, 'a' + level) + "/";
  const std::string dir = Directory(relative);
  ASSERT_GT(dir.size(), 1600u);
  const int id = FindEndingByName("kqk");
  // `dir` already ends in a separator, so the file name is appended directly.
  WriteRawTable(dir + "kqk.qzb", id, 1);
  ASSERT_EQ(solver::ScanTestTables(Directory("x") + ";" + dir), 3);
  EXPECT_EQ(AttachedPath(id, 1), dir + "kqk.qzb");
  EXPECT_EQ(FetchTableValue(id, 1, 0), DecodeOneByteEntry(1));
}

// The answer is the largest count among the endings found, not that of the last one: knnknn with
// kpk gives 6.
TEST_F(PathScan, LargestPieceCount) {
  struct Case {
    std::vector<const char*> endings;
    int men;
  };
  // Five- and six-man tables are sparse files of their length.
  const Case cases[] = {
      {{}, 0}, {{"kpk"}, 3}, {{"kqk", "kpkp"}, 4}, {{"kbnk", "kqrkr"}, 5}, {{"knnknn", "kpk"}, 6},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    // One directory per case keeps the files of earlier cases out of the scan.
    const std::string dir = Directory("men" + std::to_string(k));
    for (const char* name : cases[k].endings) {
      const int id = FindEndingByName(name);
      WriteRawTable(dir + "/" + name + ".qzw", id, 0);
    }
    EXPECT_EQ(solver::ScanTestTables(dir), cases[k].men) << k;
  }
}

// A split table's extents are looked for up to the first missing one.
TEST_F(PathScan, SplitTableExtents) {
  const int id = FindEndingByName("kqpkqp");
  const std::string dir = Directory("split");
  WriteFile(dir + "/kqpkqp.0.qzw", std::vector<uint8_t>(100, 1));
  WriteFile(dir + "/kqpkqp.2.qzw", std::vector<uint8_t>(100, 1));
  WriteFile(dir + "/kqpkqp.qzb", std::vector<uint8_t>(100, 1));
  // Extent 0 alone is enough for the ending to count with its six men, and its 100 bytes are
  // accepted although the table is incomplete.
  ASSERT_EQ(solver::ScanTestTables(dir), 6);
  EXPECT_EQ(AttachedPath(id, 0, 0), dir + "/kqpkqp.0.qzw");
  EXPECT_EQ(AttachedPath(id, 0, 1), "");
  EXPECT_EQ(AttachedPath(id, 0, 2), "") << "after a missing extent";
  EXPECT_EQ(HasTableFile(id, 1), 1) << "one table for both sides";
  // Extent 1 in a later directory completes the table.
  const std::string more = Directory("more");
  WriteFile(more + "/kqpkqp.1.qzw", std::vector<uint8_t>(100, 1));
  // After extent 1 is missed in the first directory the search moves on and does not go back, so
  // kqpkqp.2.qzw in `dir` stays unattached.
  ASSERT_EQ(solver::ScanTestTables(dir + ";" + more), 6);
  EXPECT_EQ(AttachedPath(id, 0, 1), more + "/kqpkqp.1.qzw");
  EXPECT_EQ(AttachedPath(id, 0, 2), "") << "looked for in the later directory only";
}

TEST_F(PathScan, DecodeBytesCountIndexesAndPool) {
  const int id = FindEndingByName("kqk");
  const std::string dir = Directory("packed");
  WriteFile(dir + "/kqk.qzw.qzc", CompressedTable(id, 0));
  ASSERT_EQ(solver::ScanTestTables(dir), 3);
  EXPECT_TRUE(DecoderPoolAllocated());
  // The comparison is strict because the pool by itself would only reach equality; the excess has
  // to come from the attached table.
  EXPECT_GT(tb_decode_bytes, int64_t{kDecoderPoolSlots} * int64_t{sizeof(BlockDecoder)});
}

// Only regular files are tables: a directory or a FIFO under a table's
// name is passed over like a missing file, without ending the program or
// waiting on the FIFO, and the next name form is still looked for.
TEST_F(PathScan, OnlyRegularFilesAreTables) {
  const int krk = FindEndingByName("krk");
  const int kqk = FindEndingByName("kqk");
  const std::string dir = Directory("odd");
  std::filesystem::create_directory(dir + "/krk.qzw");
  solver::FifoGuard fifo(dir + "/kqk.qzw");
  ASSERT_TRUE(fifo.Made());
  WriteRawTable(dir + "/kqk.qzb", kqk, 1, 4);
  ASSERT_EQ(solver::ScanTestTables(dir), 3);
  EXPECT_FALSE(fifo.Released()) << "the scan waited on the FIFO";
  EXPECT_EQ(HasTableFile(krk, 0), 0);
  EXPECT_EQ(HasTableFile(kqk, 0), 0);
  EXPECT_EQ(FetchTableValue(kqk, 1, 0), DecodeOneByteEntry(4));
  WriteFile(dir + "/krk.qzw.qzc", CompressedTable(krk, 0, 3));
  ASSERT_EQ(solver::ScanTestTables(dir), 3);
  EXPECT_EQ(AttachedPath(krk, 0), dir + "/krk.qzw.qzc");
  EXPECT_EQ(FetchTableValue(krk, 0, 0), DecodeOneByteEntry(3));
}

// Files that are there but wrong end the program with a message.
using PathScanDeathTest = PathScan;

// googletest runs suites whose names end in "DeathTest" before the others. Each scan runs in a
// child process, so its exit leaves this process free to go on with the next case.
TEST_F(PathScanDeathTest, BrokenFilesEndTheProgram) {
  const int krk = FindEndingByName("krk");
  std::vector<uint8_t> broken_header = CompressedTable(krk, 0);
  // One flipped bit leaves the file length as it was, so the file can only be refused for its
  // contents.
  broken_header[90] ^= 1;
  std::vector<uint8_t> small_blocks;
  {
    const std::vector<uint8_t> raw(ending_table[krk].entry_count[0], 1);
    TableEncoderOptions options;
    // 12 bits mean blocks of 1 << 12 = 4096 bytes, the number in the expected message.
    options.block_bits = 12;
    small_blocks = EncodeCompressedTable(raw.data(), raw.size(), options);
  }
  std::vector<uint8_t> wrong_length;
  {
    // A well-formed file for one entry too few: 27030 - 1 = 27029, which the message gives as its
    // last number.
    const std::vector<uint8_t> raw(ending_table[krk].entry_count[0] - 1, 1);
    wrong_length = EncodeCompressedTable(raw.data(), raw.size());
  }
  struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
    std::string message;
  };
  const Case cases[] = {
      {"krk.qzw", std::vector<uint8_t>(27031, 1), "corrupted 27030 27030 27031\n"},
      {"krk.qzw.qzc", std::vector<uint8_t>(50, 1), " - read error\n"},
      {"krk.qzw.qzc", broken_header, " - file broken\n"},
      {"krk.qzw.qzc", small_blocks, ": Unsupported block size 4096\n"},
      {"krk.qzw.qzc", wrong_length, "corrupted 27030 27030 27029\n"},
  };
  for (const Case& c : cases) {
    // The case's position in the array numbers its directory, bad0 to bad4, since four cases share
    // one file name.
    const std::string dir = Directory("bad" + std::to_string(&c - cases));
    const std::string path = dir + "/" + c.name;
    WriteFile(path, c.bytes);
    // The messages go to standard output; the death test reads the error
    // stream.
    EXPECT_EXIT(
        {
          dup2(2, 1);
          ScanTablebasePaths(dir.c_str());
        },
        testing::ExitedWithCode(1), "\\*\\*\\* .*" + path + ".*" + c.message)
        << c.name;
  }
}

}  // namespace
