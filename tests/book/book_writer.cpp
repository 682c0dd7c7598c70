/*
 * Turns positions and moves into book records and lays those out as the bytes of a book file, with
 * helpers for writing, reading and cleaning up test files. A move is played and taken back on
 * block 0 to form its key; the records are then sorted, grouped by the top bits of the key and
 * appended behind an index. Key building works on the shared block and wtm, so it replaces
 * whatever position a test had set up there.
 */
#include "book_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "board/hash_keys.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "common/shared_state.h"
#include "test_support.h"

namespace book_writer {

namespace {

// The 16 bits taken from the parent position. The index slot uses the top 15 of them, so the moves
// of one position land in the same cluster.
constexpr uint64_t kPrefixBits = 0xFFFF000000000000ull;

// Low byte first whatever the host's byte order: 0x00010000 becomes 00 00 01 00.
void Append32(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int i = 0; i < 4; i++) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; i++) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Five words, 20 bytes: the key's low half, its high half, marks with count, the learned score's
// bit pattern, and the analysis score.
void AppendRecord(std::vector<uint8_t>& bytes, const BookRecord& r) {
  Append32(bytes, static_cast<uint32_t>(r.move_key));
  Append32(bytes, static_cast<uint32_t>(r.move_key >> 32));
  Append32(bytes, r.marks_and_count);
  Append32(bytes, std::bit_cast<uint32_t>(r.learned_score));
  Append32(bytes, static_cast<uint32_t>(r.analysis_evaluation));
}

// The key of move from block 0's position with wtm to move; *played gets
// the move.
uint64_t KeyHere(const std::string& move, Move* played) {
  SearchBlock* block = shared->block_table[0];
  // The move is tried at ply 1, so that ply needs a copy of the root state. Taking the move back
  // restores the position for the caller.
  block->ply_state[1] = block->ply_state[0];
  const int side = wtm;
  std::string text = move;
  const Move m = ParseMoveText(block, text.data(), 1, side, 1, 0);
  EXPECT_NE(m, 0u) << "fixture move " << move << " is not legal here";
  const uint64_t parent = block->position.hash_key;
  PlayMoveAtPly(block, 1, m, side);
  const uint64_t child = block->position.hash_key;
  TakeBackMoveAtPly(block, 1, m, side);
  *played = m;
  // With parent 0xABCD000000000000 and child XOR side key 0x123456789ABCDEF0, the result is
  // 0xABCD56789ABCDEF0.
  return (parent & kPrefixBits) | ((child ^ book_side_keys[side]) & ~kPrefixBits);
}

}  // namespace

uint64_t KeyOfMove(const std::string& fen, const std::string& move) {
  SetupTestPosition(fen);
  Move played = 0;
  return KeyHere(move, &played);
}

std::vector<BookRecord> RecordsOfLine(const std::string& fen, const std::vector<std::string>& sans,
                                      uint32_t count) {
  SetupTestPosition(fen);
  std::vector<BookRecord> records;
  for (const std::string& san : sans) {
    Move played = 0;
    const uint64_t key = KeyHere(san, &played);
    // Marks fill the top byte and the count the 24 bits below, so a count of 2^24 or more would
    // spill into the marks.
    records.push_back(
        BookRecord{key, (kWhiteWon | kBlackWon | kGameDrawn) << 24 | count, 0.0f, kNoAnalysis});
    // Without a legal move the board cannot advance, and later moves would be read in the wrong
    // position.
    if (played == 0) break;
    PlayGameMove(shared->block_table[0], played, wtm);
    wtm ^= 1;
  }
  return records;
}

BookRecord RecordOf(const BookMove& entry) {
  return BookRecord{KeyOfMove(entry.fen, entry.move), entry.marks << 24 | entry.count,
                    entry.learned, entry.analysis};
}

std::vector<BookRecord> RecordsOf(const std::vector<BookMove>& entries) {
  std::vector<BookRecord> records;
  for (const BookMove& entry : entries) records.push_back(RecordOf(entry));
  return records;
}

std::vector<uint8_t> BookFileBytes(std::vector<BookRecord> records, uint32_t version) {
  std::sort(records.begin(), records.end(),
            [](const BookRecord& a, const BookRecord& b) { return a.move_key < b.move_key; });
  std::vector<uint8_t> bytes;
  // The index takes 131072 bytes, which is the offset of the first cluster. 0xFFFFFFFF marks a
  // slot without one.
  for (int slot = 0; slot < 32768; slot++) Append32(bytes, 0xFFFFFFFF);
  for (size_t i = 0; i < records.size();) {
    const uint32_t slot = static_cast<uint32_t>(records[i].move_key >> 49);
    size_t end = i;
    while (end < records.size() && (records[end].move_key >> 49) == slot) {
      // Sorting has made equal keys neighbours, so comparing with the previous record finds
      // duplicates.
      EXPECT_TRUE(end == i || records[end].move_key != records[end - 1].move_key)
          << "fixture has two records of one move";
      end++;
    }
    // Must come before the cluster is appended, while the size still equals its offset. Two
    // records in a first cluster take 4 + 40 bytes, so the next would start at 131116.
    Put32(bytes, slot * 4, static_cast<uint32_t>(bytes.size()));
    Append32(bytes, static_cast<uint32_t>(end - i));
    for (; i < end; i++) AppendRecord(bytes, records[i]);
  }
  Append32(bytes, version);
  return bytes;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// A file that cannot be opened reads as empty, the same as a file of no bytes.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string MakeTestDirectory() {
  // Needs a running test, whose names go into the path; the random number keeps repeated or
  // parallel runs apart.
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  // Parameterised test names hold '/'.
  for (char& c : name) {
    if (c == '/' || c == ' ' || c == '<' || c == '>') c = '_';
  }
  std::random_device random;
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("olvane_book_" + name + "_" + std::to_string(random()));
  std::filesystem::create_directories(path);
  return path.string();
}

void RemoveDirectory(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

}  // namespace book_writer
