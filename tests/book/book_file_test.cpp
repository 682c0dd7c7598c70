/*
 * Checks the book's file format and move keys by building files with the test writer and reading
 * them through the engine's functions. The fixture puts the bytes in a scratch directory and hands
 * out a stream. ReadBookCluster then fills the shared cluster buffer, FindBookRecord searches it,
 * and RewriteBookCluster writes it back, so a search or a rewrite depends on the read before it.
 * The key tests need no file: they check that the top 16 bits come from the parent position and
 * the low 48 from the position reached and the side that moved.
 */
#include "book/book_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "board/hash_keys.h"
#include "book/book_record.h"
#include "book/book_streams.h"
#include "book_fixtures.h"
#include "book_writer.h"
#include "common/shared_state.h"
#include "test_support.h"

namespace {

using book_writer::BookMove;
using namespace book_fixtures;

// Masks the part of a key that does not depend on the parent. The slot is the top 15 bits, so the
// parent's 16-bit prefix holds one bit more than the slot.
constexpr uint64_t kLow48 = 0x0000FFFFFFFFFFFFull;

// Scores are compared by their bits, so a NaN equals itself and 0.0 differs from -0.0.
bool SameRecord(const BookRecord& a, const BookRecord& b) {
  return a.move_key == b.move_key && a.marks_and_count == b.marks_and_count &&
         std::bit_cast<uint32_t>(a.learned_score) == std::bit_cast<uint32_t>(b.learned_score) &&
         a.analysis_evaluation == b.analysis_evaluation;
}

// Records made up to fill given slots, with every field distinct.
std::vector<BookRecord> SyntheticRecords(uint64_t slot, int count) {
  std::vector<BookRecord> records;
  for (int i = 0; i < count; i++) {
    // The multiples of 7919 rise with i and stay far below bit 49: even i = 7999 gives 63344081,
    // so no record leaves its slot. For i = 3 the key ends in 23757, the count is 3, the score
    // 0.75 and the analysis -497.
    records.push_back(BookRecord{slot << 49 | static_cast<uint64_t>(i) * 7919,
                                 0x80000000u | static_cast<uint32_t>(i), i * 0.25f, i - 500});
  }
  return records;
}

class BookFileTest : public testing::Test {
 protected:
  void SetUp() override { dir_ = book_writer::MakeTestDirectory(); }
  void TearDown() override {
    // The stream is closed before its directory is removed.
    if (stream_ != nullptr) std::fclose(stream_);
    book_writer::RemoveDirectory(dir_);
  }

  // The fixture owns one stream at a time. A second call closes the earlier one, so pointers from
  // previous calls must no longer be used.
  FILE* Open(const std::vector<uint8_t>& bytes, const char* mode = "rb") {
    const std::string path = dir_ + "/book.bin";
    book_writer::WriteFile(path, bytes);
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = std::fopen(path.c_str(), mode);
    EXPECT_NE(stream_, nullptr);
    return stream_;
  }

  std::string dir_;
  FILE* stream_ = nullptr;
};

TEST(BookRecordTest, BytesAreLittleEndianFieldByField) {
  const BookRecord record{0x0102030405060708ull, 0x8A00002Au, 1.5f, kNoAnalysis};
  // The score 1.5f is 0x3FC00000 and is stored as 00 00 C0 3F; the last four bytes, 00 00 FF FF,
  // are -65536, the value for no analysis.
  const uint8_t expected[kBookRecordBytes] = {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02,
                                              0x01, 0x2A, 0x00, 0x00, 0x8A, 0x00, 0x00,
                                              0xC0, 0x3F, 0x00, 0x00, 0xFF, 0xFF};
  uint8_t bytes[kBookRecordBytes];
  EncodeBookRecord(record, bytes);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 20), std::vector<uint8_t>(expected, expected + 20));
  EXPECT_TRUE(SameRecord(DecodeBookRecord(expected), record));
  // The top byte 0x8A is the marks, and the low 24 bits, 0x2A, are the count 42.
  EXPECT_EQ(RecordMarks(record), 0x8Au);
  EXPECT_EQ(RecordCount(record), 42u);
}

TEST_F(BookFileTest, WrittenBookReadsBackWithTheSameRecords) {
  std::vector<BookRecord> records = book_writer::RecordsOf(MainBookMoves());
  // Two made-up clusters: one read in several chunks, one exactly full.
  for (const BookRecord& r : SyntheticRecords(7, 300)) records.push_back(r);
  for (const BookRecord& r : SyntheticRecords(9000, kBookClusterCapacity)) records.push_back(r);
  const std::vector<uint8_t> bytes = book_writer::BookFileBytes(records);
  FILE* stream = Open(bytes);

  std::map<int, long> per_slot;
  for (const BookRecord& r : records) per_slot[BookSlotOf(r.move_key)]++;
  // The index has 32768 entries of 4 bytes and the version word adds 4. A used slot adds a count
  // and its records, so the cluster of 300 takes 4 + 20 * 300 = 6004 bytes.
  long expected_size = 131072 + 4;
  for (const auto& [slot, n] : per_slot) expected_size += 4 + 20 * n;
  EXPECT_EQ(static_cast<long>(bytes.size()), expected_size);
  EXPECT_EQ(BookFileSize(stream), expected_size);
  EXPECT_EQ(ReadBookVersion(stream), kBookVersionWord);
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()),
            (std::vector<uint8_t>{0x00, 0x00, 0x01, 0x00}));

  std::map<int, std::vector<BookRecord>> by_slot;
  for (const BookRecord& r : records) by_slot[BookSlotOf(r.move_key)].push_back(r);
  for (const auto& [slot, expected] : by_slot) {
    // Reading uses only the slot bits of a position key, so a key with nothing else set is enough.
    const uint64_t position_key = static_cast<uint64_t>(slot) << 49;
    ASSERT_EQ(ReadBookCluster(stream, position_key, &book_cluster_buffer),
              static_cast<int>(expected.size()));
    for (const BookRecord& r : expected) {
      const int found = FindBookRecord(&book_cluster_buffer, r.move_key);
      ASSERT_GE(found, 0);
      EXPECT_TRUE(SameRecord(book_cluster_buffer.records[found], r));
    }
  }
  // Clusters hold their records in key order.
  ReadBookCluster(stream, uint64_t{7} << 49, &book_cluster_buffer);
  for (int i = 1; i < book_cluster_buffer.count; i++) {
    // The strict comparison also rules out duplicate keys within the cluster.
    EXPECT_LT(book_cluster_buffer.records[i - 1].move_key, book_cluster_buffer.records[i].move_key);
  }
}

TEST_F(BookFileTest, MovesFromOnePositionShareItsSlotAndPrefix) {
  SetupTestPosition(kStart);
  const uint64_t parent = shared->block_table[0]->position.hash_key;
  for (const char* move : {"e4", "d4", "Nf3", "a3"}) {
    const uint64_t key = book_writer::KeyOfMove(kStart, move);
    EXPECT_EQ(BookSlotOf(key), static_cast<int>(parent >> 49)) << move;
    // All moves from one position agree in the top 16 bits, which is why one cluster read can
    // serve them all.
    EXPECT_EQ(key & ~kLow48, parent & ~kLow48) << move;
  }
}

TEST_F(BookFileTest, EngineKeyAgreesWithTheLayoutRule) {
  SetupTestPosition(kAfterE4);
  SearchBlock* block = shared->block_table[0];
  // Saved by value, since the next setup overwrites the same block.
  const uint64_t parent = block->position.hash_key;
  SetupTestPosition(kAfterE4E5);
  const uint64_t child = block->position.hash_key;
  // The last argument is 0 because Black plays e5.
  EXPECT_EQ(ComputeBookKey(parent, child, 0), book_writer::KeyOfMove(kAfterE4, "e5"));
}

TEST_F(BookFileTest, SideKeysSeparateWhiteAndBlackMovesToOnePlacement) {
  // Ke1-e2 and Kd8-e8 both leave kings on e2 and e8.
  const uint64_t white = book_writer::KeyOfMove("4k3/8/8/8/8/8/8/4K3 w - -", "Ke2");
  const uint64_t black = book_writer::KeyOfMove("3k4/8/8/8/8/8/4K3/8 b - -", "Ke8");
  EXPECT_NE(white, black);
  // The position reached is the same, so its part cancels in the XOR and only the two side keys
  // remain.
  EXPECT_EQ((white ^ black) & kLow48, (book_side_keys[1] ^ book_side_keys[0]) & kLow48);
}

TEST_F(BookFileTest, TranspositionsShareKeysOnlyBelowTheParentsPrefix) {
  const uint64_t via_e4 =
      book_writer::KeyOfMove("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -", "Nf3");
  const uint64_t via_nf3 =
      book_writer::KeyOfMove("rnbqkbnr/pppp1ppp/8/4p3/8/5N2/PPPPPPPP/RNBQKB1R w KQkq -", "e4");
  // White reaches the same position on both paths, so only the prefixes of the two parents differ.
  EXPECT_EQ(via_e4 & kLow48, via_nf3 & kLow48);
  EXPECT_NE(via_e4, via_nf3);
}

TEST_F(BookFileTest, EmptyIndexEntriesMeanNoBookMoves) {
  std::vector<uint8_t> bytes = book_writer::BookFileBytes(book_writer::RecordsOf(MainBookMoves()));
  const uint64_t key = book_writer::KeyOfMove(kStart, "e4");
  const size_t entry = static_cast<size_t>(BookSlotOf(key)) * 4;
  // Read as signed numbers, all three values are zero or negative, and each must mean an empty
  // slot without a message.
  for (uint32_t empty : {0xFFFFFFFFu, 0u, 0x80000000u}) {
    for (int i = 0; i < 4; i++) bytes[entry + i] = static_cast<uint8_t>(empty >> (8 * i));
    FILE* stream = Open(bytes);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadBookCluster(stream, key, &book_cluster_buffer), 0) << std::hex << empty;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "an empty slot is no damage";
  }
  // An unused slot of an intact book.
  FILE* stream = Open(book_writer::BookFileBytes(book_writer::RecordsOf(MainBookMoves())));
  // Flipping bit 60 changes bit 11 of the slot number, which leads to a slot 2048 away.
  EXPECT_EQ(ReadBookCluster(stream, key ^ (uint64_t{1} << 60), &book_cluster_buffer), 0);
}

TEST_F(BookFileTest, RewriteChangesOnlyTheStoredRecordsInPlace) {
  std::vector<BookRecord> records = book_writer::RecordsOf(MainBookMoves());
  const std::vector<uint8_t> before = book_writer::BookFileBytes(records);
  // The mode "rb+" allows writing without truncating the file.
  FILE* stream = Open(before, "rb+");
  const uint64_t key = book_writer::KeyOfMove(kStart, "d4");
  const int count = ReadBookCluster(stream, key, &book_cluster_buffer);
  ASSERT_GT(count, 0);
  const int found = FindBookRecord(&book_cluster_buffer, key);
  book_cluster_buffer.records[found].learned_score = -0.75f;
  book_cluster_buffer.records[found].analysis_evaluation = 42;
  // A record a reader appended is not the file's and is never written.
  book_cluster_buffer.records[book_cluster_buffer.count++] = BookRecord{1, 2, 3.0f, 4};
  ASSERT_EQ(RewriteBookCluster(stream, &book_cluster_buffer), 1);

  for (BookRecord& r : records) {
    if (r.move_key == key) {
      r.learned_score = -0.75f;
      r.analysis_evaluation = 42;
    }
  }
  // The file is read by its path while the stream is still open, so the rewrite must already have
  // flushed its data. Comparing the whole file shows that nothing else changed.
  EXPECT_EQ(book_writer::ReadFile(dir_ + "/book.bin"), book_writer::BookFileBytes(records));
  ASSERT_EQ(ReadBookCluster(stream, key, &book_cluster_buffer), count);
  EXPECT_EQ(book_cluster_buffer.records[found].analysis_evaluation, 42);
}

TEST_F(BookFileTest, RewriteOfAReadOnlyStreamFailsWithAMessage) {
  FILE* stream = Open(book_writer::BookFileBytes(book_writer::RecordsOf(MainBookMoves())), "rb");
  // The read must succeed first, so that the failure below can only come from writing.
  ASSERT_GT(ReadBookCluster(stream, book_writer::KeyOfMove(kStart, "e4"), &book_cluster_buffer), 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(RewriteBookCluster(stream, &book_cluster_buffer), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR!  unable to write book file"),
            std::string::npos);
}

}  // namespace
