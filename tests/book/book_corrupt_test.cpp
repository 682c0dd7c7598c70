// Damaged book files: every kind of damage gives a message or a quiet "no
// book moves", never a crash (these also run under the sanitizers).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/notation.h"
#include "book/book.h"
#include "book_fixtures.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace book_fixtures;

// Reads a little-endian word. The caller must make sure that four bytes exist from `at` on. The
// top byte is cast before its shift because a promoted int could overflow into its sign bit.
uint32_t Get32(const Bytes& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
         static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Stores the low byte first, so 8001 (0x1F41) becomes 41 1F 00 00.
void Put32(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; i++) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Where the index entry and the cluster of the start position are.
size_t StartEntry() {
  // Any move from the start position would give this entry, since the slot comes from the parent's
  // key; each entry takes four bytes.
  return static_cast<size_t>(BookSlotOf(book_writer::KeyOfMove(kStart, "e4"))) * 4;
}
size_t StartCluster(const Bytes& bytes) {
  // The entry is a byte offset from the start of the file, so a case must ask for the cluster
  // before it damages the entry.
  return Get32(bytes, StartEntry());
}

void RandomBytes(Bytes& bytes, size_t from, size_t to, unsigned seed) {
  // The fixed seed repeats the same garbage on every run.
  std::mt19937 random(seed);
  for (size_t i = from; i < to && i < bytes.size(); i++) bytes[i] = static_cast<uint8_t>(random());
}

struct DamageCase {
  const char* name;
  std::function<void(Bytes&)> damage;
  int answer;           // SelectBookMove's answer, -1 when either may come
  const char* message;  // a part of the output, or "" when none is required
};

// The offsets follow the file layout: 131072 index bytes, then clusters of a 4-byte count and
// 20-byte records, then a 4-byte version word. A count of 7999 passes the limit of 8000 but needs
// 159980 record bytes, so it tests the short read instead. The version word 0xFFFF is one below
// the intact 0x00010000, while all ones must still pass as a later version.
const DamageCase kCases[] = {
    {"cut in the index", [](Bytes& b) { b.resize(1000); }, 0, "is too short to be a book"},
    {"empty file", [](Bytes& b) { b.clear(); }, 0, "is too short to be a book (0 bytes)"},
    {"cut inside the clusters", [](Bytes& b) { b.resize(b.size() - 30); }, -1, ""},
    {"cut inside the start cluster",
     [](Bytes& b) {
       // Thirty bytes keep the count (4), the first record (20) and 6 bytes of the second.
       const size_t at = StartCluster(b);
       b.resize(std::max<size_t>(at + 30, 131076));
     },
     -1, ""},
    {"count of all ones", [](Bytes& b) { Put32(b, StartCluster(b), 0xFFFFFFFF); }, 0,
     "cluster of 4294967295 moves exceeds 8000"},
    {"count one above the buffer", [](Bytes& b) { Put32(b, StartCluster(b), 8001); }, 0,
     "cluster of 8001 moves exceeds 8000"},
    {"count past the end of the file", [](Bytes& b) { Put32(b, StartCluster(b), 7999); }, 0,
     "cluster cut short"},
    {"index entry past the end", [](Bytes& b) { Put32(b, StartEntry(), 0x7FFFFFF0); }, 0,
     "cluster past the end of the file"},
    {"index entry into the index", [](Bytes& b) { Put32(b, StartEntry(), 16); }, 0, "exceeds 8000"},
    {"garbage index", [](Bytes& b) { RandomBytes(b, 0, 131072, 1); }, -1, ""},
    {"garbage records",
     [](Bytes& b) {
       // Skipping the count word keeps the cluster's length valid, so only the record contents are
       // garbage.
       const size_t at = StartCluster(b) + 4;
       RandomBytes(b, at, at + 60, 2);
     },
     -1, ""},
    {"older version", [](Bytes& b) { Put32(b, b.size() - 4, 0xFFFF); }, 0,
     "book.bin not made by version 1.0 or later"},
    {"version word of all ones", [](Bytes& b) { Put32(b, b.size() - 4, 0xFFFFFFFF); }, 1, ""},
    {"learned values and analysis no game gives",
     [](Bytes& b) {
       const size_t at = StartCluster(b) + 4;
       const float learned[3] = {std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(), -3.0e38f};
       const int32_t analysis[3] = {std::numeric_limits<int32_t>::min(),
                                    std::numeric_limits<int32_t>::max(), -65535};
       for (int r = 0; r < 3; r++) {
         // The learned score is at byte 12 of a record and the analysis at byte 16; the third
         // record's score is thus at + 52.
         Put32(b, at + 20 * r + 12, std::bit_cast<uint32_t>(learned[r]));
         Put32(b, at + 20 * r + 16, static_cast<uint32_t>(analysis[r]));
       }
     },
     1, ""},
    {"largest counts",
     [](Bytes& b) {
       const size_t at = StartCluster(b) + 4;
       for (int r = 0; r < 3; r++) Put32(b, at + 20 * r + 8, 0xE0FFFFFF);
     },
     1, ""},
    {"every mark at once",
     [](Bytes& b) {
       const size_t at = StartCluster(b) + 4;
       for (int r = 0; r < 3; r++) Put32(b, at + 20 * r + 8, 0xFFFFFFFF);
     },
     0, ""},
};

// The parameter is an index into kCases, so the checks print the case's name themselves.
class BookCorruptTest : public BookDirectoryTest, public testing::WithParamInterface<size_t> {};

TEST_P(BookCorruptTest, DamagedBookNeverStopsTheProgram) {
  const DamageCase& c = kCases[GetParam()];
  Bytes bytes = book_writer::BookFileBytes(book_writer::RecordsOf(MainBookMoves()));
  c.damage(bytes);
  book_writer::WriteFile(PathOf("book.bin"), bytes);
  std::string output = OpenBooks();
  std::string selected;
  const int answer = Select(kStart, &selected);
  // A message may come while opening or while selecting, so both outputs are searched together.
  output += selected;
  if (c.answer >= 0) {
    EXPECT_EQ(answer, c.answer) << c.name;
  }
  // An empty message is found in any output, so this check passes for cases that require none.
  EXPECT_NE(output.find(c.message), std::string::npos) << c.name << ":\n" << output;
  if (answer == 1) {
    EXPECT_NE(shared->block_table[0]->best_line[1].line_moves[1], 0u) << c.name;
  }
  // The reply lookup reads the same file.
  SearchBlock* block = SetUpRoot(kStart);
  // ParseMoveText is given a writable buffer, hence the string instead of a literal.
  std::string e4 = "e4";
  const Move move = ParseMoveText(block, e4.data(), 1, 1, 1, 0);
  PlayMoveAtPly(block, 1, move, 1);
  testing::internal::CaptureStdout();
  // There is nothing to compare here: the lookup passes by returning.
  FindBookReplyMove(block, 0);
  testing::internal::GetCapturedStdout();
  TakeBackMoveAtPly(block, 1, move, 1);
}

INSTANTIATE_TEST_SUITE_P(Damage, BookCorruptTest, testing::Range<size_t>(0, std::size(kCases)));

TEST_F(BookDirectoryTest, DamagedSelectionBookLeavesBookBinInUse) {
  WriteBook("book.bin", MainBookMoves());
  Bytes bytes = book_writer::BookFileBytes(book_writer::RecordsOf({{kStart, "e4", 50}}));
  Put32(bytes, StartCluster(bytes), 0xFFFFFFFF);
  book_writer::WriteFile(PathOf("books.bin"), bytes);
  OpenBooks();
  std::string output;
  // The move must come from book.bin, because the cluster in books.bin is refused.
  EXPECT_EQ(Select(kStart, &output), 1);
  EXPECT_NE(output.find("book file [books.bin]: cluster of 4294967295 moves exceeds 8000"),
            std::string::npos)
      << output;
}

TEST_F(BookDirectoryTest, RandomDamageAnywhereNeverStopsTheProgram) {
  const Bytes intact = book_writer::BookFileBytes(book_writer::RecordsOf(MainBookMoves()));
  const size_t cluster = StartCluster(intact);
  for (unsigned seed = 1; seed <= 20; seed++) {
    Bytes bytes = intact;
    std::mt19937 random(seed);
    // Flips in the start cluster, its index entry and the version word.
    for (int i = 0; i < 8; i++) {
      // The 64 bytes are the count and three records (4 + 3 * 20). All three spots are drawn in
      // each pass, though only one is used.
      const size_t spots[3] = {cluster + random() % 64, StartEntry() + random() % 4,
                               bytes.size() - 1 - random() % 4};
      bytes[spots[random() % 3]] ^= static_cast<uint8_t>(1u << (random() % 8));
    }
    book_writer::WriteFile(PathOf("book.bin"), bytes);
    OpenBooks();
    const int answer = Select(kStart);
    EXPECT_TRUE(answer == 0 || answer == 1) << seed;
    // Closing here lets the next seed write its file with no book open.
    CloseBookFiles();
  }
}

}  // namespace
