/*
 * Checks how the learning files are created, reopened, refused and written, and what happens to
 * the learning flags and stream globals in each case. A test opens the files in its own directory,
 * stores a position or appends text, then reads the files back from disk while the engine's
 * streams may still be open. Failures are staged with directories in place of files, with file
 * permissions, or by swapping an open stream for a read-only one.
 */
#include "book/learn_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "book/book.h"
#include "learn_fixtures.h"

namespace {

using namespace book_fixtures;
using learn_fixtures::LearningTest;

class LearnFilesTest : public LearningTest {
 protected:
  std::string OpenLearning() {
    testing::internal::CaptureStdout();
    OpenLearningFiles(dir_.c_str());
    return testing::internal::GetCapturedStdout();
  }
  std::vector<uint8_t> Bytes(const std::string& name) {
    return book_writer::ReadFile(PathOf(name));
  }
  // A learned position on the board after 1. e4 e5.
  int SaveOne() {
    SetupTestPosition(kAfterE4E5);
    SearchBlock* block = shared->block_table[0];
    block->best_line[0] = PrincipalVariation{};
    block->best_line[0].depth_found = 6;
    testing::internal::CaptureStdout();
    const int stored = SaveLearnedPosition(block, wtm, 0, -100);
    testing::internal::GetCapturedStdout();
    return stored;
  }
};

TEST_F(LearnFilesTest, AFreshDirectoryGetsAllThreeFiles) {
  EXPECT_EQ(OpenLearning(), "");
  EXPECT_NE(book_learn_stream, nullptr);
  EXPECT_NE(position_store_stream, nullptr);
  EXPECT_NE(position_log_stream, nullptr);
  EXPECT_TRUE(position_store_writable);
  EXPECT_EQ(ReadText("book.lrn"), "");
  // The header is two 32-bit words, and the first is the record count, here 0. Records would start
  // at byte 8.
  EXPECT_EQ(Bytes("position.bin"), std::vector<uint8_t>({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(ReadText("position.lrn"), "position\n");
  EXPECT_EQ(learn_flags, 7);
}

TEST_F(LearnFilesTest, ExistingFilesAreKeptAndAppendedTo) {
  OpenLearning();
  ASSERT_EQ(SaveOne(), 1);
  const std::vector<uint8_t> ring = Bytes("position.bin");
  const std::string log = ReadText("position.lrn");
  CloseLearningFiles();
  book_writer::WriteFile(PathOf("book.lrn"), {'x', '\n'});

  EXPECT_EQ(OpenLearning(), "");
  EXPECT_EQ(Bytes("position.bin"), ring);
  ASSERT_EQ(SaveOne(), 1);
  // One "position" line, then both entries.
  const std::string twice = ReadText("position.lrn");
  // Both saves store the same position, so the entries have equal text. If the first log is
  // "position\n" plus E, the second must be "position\n" plus E twice.
  EXPECT_EQ(twice, log + log.substr(std::string("position\n").size()));
  ASSERT_TRUE(AppendLearnText(book_learn_stream, "y\n"));
  // The file is read through a second stream while the first is open, so this also requires that
  // an append reaches the file at once.
  EXPECT_EQ(ReadText("book.lrn"), "x\ny\n");
}

// Files that exist but hold nothing must get the same starting contents as new ones; otherwise the
// ring would lack the header that later reads depend on.
TEST_F(LearnFilesTest, AnEmptyRingIsMadeAfresh) {
  book_writer::WriteFile(PathOf("position.bin"), {});
  book_writer::WriteFile(PathOf("position.lrn"), {});
  EXPECT_EQ(OpenLearning(), "");
  EXPECT_EQ(Bytes("position.bin"), std::vector<uint8_t>({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(ReadText("position.lrn"), "position\n");
}

TEST_F(LearnFilesTest, WithoutPositionLearningOnlyBookLrnOpens) {
  // 5 is 7 without the bit of value 2, which governs position learning.
  learn_flags = 5;
  EXPECT_EQ(OpenLearning(), "");
  EXPECT_NE(book_learn_stream, nullptr);
  EXPECT_EQ(position_store_stream, nullptr);
  EXPECT_FALSE(std::filesystem::exists(PathOf("position.bin")));
  EXPECT_FALSE(std::filesystem::exists(PathOf("position.lrn")));
}

TEST_F(LearnFilesTest, FilesThatCannotBeOpenedTurnTheirLearningOff) {
  // Directories in place of the files refuse every user, root too.
  std::filesystem::create_directory(PathOf("book.lrn"));
  std::filesystem::create_directory(PathOf("position.lrn"));
  EXPECT_EQ(OpenLearning(), "unable to open book learning file [" + PathOf("book.lrn") +
                                "].\nlearning disabled.\n" +
                                "unable to open position learning file [" + PathOf("position.lrn") +
                                "].\nlearning disabled.\n");
  EXPECT_EQ(learn_flags, 0);
  EXPECT_EQ(book_learn_stream, nullptr);
  EXPECT_EQ(position_log_stream, nullptr);
  EXPECT_EQ(SaveOne(), 0);

  // The second half moves the obstacle from position.lrn to position.bin. The old position.bin has
  // to go before a directory can take its name, while the directory named book.lrn stays and so
  // gives its message again.
  CloseLearningFiles();
  std::filesystem::remove(PathOf("position.lrn"));
  std::filesystem::remove(PathOf("position.bin"));
  std::filesystem::create_directory(PathOf("position.bin"));
  learn_flags = 2;
  EXPECT_EQ(OpenLearning(), "unable to open book learning file [" + PathOf("book.lrn") +
                                "].\nlearning disabled.\n" +
                                "unable to open position learning file [" + PathOf("position.bin") +
                                "].\nlearning disabled.\n");
  EXPECT_EQ(learn_flags, 0);
  EXPECT_EQ(position_store_stream, nullptr);
  // When position.bin fails, position.lrn must not be created, or a log would exist without its
  // ring.
  EXPECT_FALSE(std::filesystem::exists(PathOf("position.lrn")));
}

TEST_F(LearnFilesTest, AReadOnlyRingIsLoadedButNeverWritten) {
  OpenLearning();
  ASSERT_EQ(SaveOne(), 1);
  const std::vector<uint8_t> ring = Bytes("position.bin");
  const std::string log = ReadText("position.lrn");
  // As opening leaves a position.bin that refuses update.
  std::fclose(position_store_stream);
  position_store_stream = std::fopen(PathOf("position.bin").c_str(), "rb");
  position_store_writable = false;

  EXPECT_EQ(SaveOne(), 0);
  // The lower-level store has to honour the flag too, not just SaveLearnedPosition.
  EXPECT_FALSE(StorePositionLearnRecord({PositionEntryData(0, 60, 1), 7}));
  EXPECT_EQ(Bytes("position.bin"), ring);
  EXPECT_EQ(ReadText("position.lrn"), log);
  // With the tables emptied, the probe below can be answered just by what the preload reads from
  // the file. The board is still the one SaveOne set up, and -100 is the value it stored.
  EmptyHashTables();
  PreloadLearnedPositions();
  SearchBlock* block = shared->block_table[0];
  int alpha = 0, threat = 0;
  EXPECT_EQ(ProbeHashTable(block, 1, 360, wtm, &alpha, 1000, &threat), kProbeExact);
  EXPECT_EQ(alpha, -100);
}

TEST_F(LearnFilesTest, ReadOnlyFilesOpenedAtStartUp) {
  OpenLearning();
  ASSERT_EQ(SaveOne(), 1);
  CloseLearningFiles();
  const std::vector<uint8_t> ring = Bytes("position.bin");
  std::filesystem::permissions(PathOf("position.bin"), std::filesystem::perms::owner_read);
  if (FILE* probe = std::fopen(PathOf("position.bin").c_str(), "rb+")) {
    std::fclose(probe);
    GTEST_SKIP() << "file permissions do not bind this user";
  }
  EXPECT_EQ(OpenLearning(), "unable to open position learning file [" + PathOf("position.bin") +
                                "] for \"write\".\n" +
                                "learned positions are used, new ones are not stored.\n");
  EXPECT_FALSE(position_store_writable);
  // Unlike a file that cannot be opened at all, a read-only ring leaves the flags at 7, because
  // its old entries are still used.
  EXPECT_EQ(learn_flags, 7);
  EXPECT_EQ(SaveOne(), 0);
  EXPECT_EQ(Bytes("position.bin"), ring);
}

TEST_F(LearnFilesTest, ARingThatStopsTakingWritesIsReportedOnce) {
  OpenLearning();
  std::fclose(position_store_stream);
  // The stream is swapped but position_store_writable stays true, so the trouble shows up at the
  // write itself. The first failure prints the message and clears the flag; the second save is
  // then turned away silently.
  position_store_stream = std::fopen(PathOf("position.bin").c_str(), "rb");
  testing::internal::CaptureStdout();
  SetupTestPosition(kAfterE4E5);
  SearchBlock* block = shared->block_table[0];
  block->best_line[0] = PrincipalVariation{};
  EXPECT_EQ(SaveLearnedPosition(block, wtm, 0, -100), 0);
  EXPECT_EQ(SaveLearnedPosition(block, wtm, 0, -100), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR!  unable to write learning file [position.bin]\n");
  EXPECT_FALSE(position_store_writable);
  // The log keeps its header alone: an entry the ring did not take must not be logged, or log and
  // ring would disagree.
  EXPECT_EQ(ReadText("position.lrn"), "position\n");
}

TEST_F(LearnFilesTest, AFailedWriteIsReportedOnce) {
  OpenLearning();
  std::fclose(book_learn_stream);
  book_learn_stream = std::fopen(PathOf("book.lrn").c_str(), "rb");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(AppendLearnText(book_learn_stream, "one\n"));
  // The second append must fail as well but print nothing, so a full disk does not flood the
  // game's output.
  EXPECT_FALSE(AppendLearnText(book_learn_stream, "two\n"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR!  unable to write learning file [book.lrn]\n");
  EXPECT_EQ(ReadText("book.lrn"), "");
}

}  // namespace
