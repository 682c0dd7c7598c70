/*
 * Opens the book and learning files in a temporary directory and checks the streams, flags and
 * messages that result. These are globals, so the fixture closes the files and restores
 * learn_flags after each test.
 */
#include "control/book_calls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "book/book.h"
#include "control/game_state.h"
#include "control_fixture.h"

namespace {

class BookCallsTest : public testing::Test {
 protected:
  void SetUp() override { saved_flags_ = learn_flags; }
  void TearDown() override {
    // The first test has already closed the files itself, so CloseBookFiles must accept a second
    // call.
    book_calls::CloseBookFiles();
    learn_flags = saved_flags_;
  }
  std::string Open() {
    testing::internal::CaptureStdout();
    book_calls::OpenBookFiles(dir_.path().c_str());
    return testing::internal::GetCapturedStdout();
  }
  TempDirectory dir_;
  int saved_flags_ = 7;
};

TEST_F(BookCallsTest, StartUpOpensTheLearningFilesAndTheEndClosesThem) {
  learn_flags = 7;
  const std::string output = Open();
  EXPECT_NE(output.find("book is disabled\n"), std::string::npos);
  EXPECT_EQ(output.find("learning disabled"), std::string::npos);
  EXPECT_NE(book_learn_stream, nullptr);
  EXPECT_NE(position_store_stream, nullptr);
  EXPECT_NE(position_log_stream, nullptr);
  EXPECT_TRUE(dir_.Exists("book.lrn"));
  EXPECT_EQ(dir_.Read("position.lrn"), "position\n");
  book_calls::CloseBookFiles();
  EXPECT_EQ(book_learn_stream, nullptr);
  EXPECT_EQ(position_store_stream, nullptr);
  EXPECT_EQ(position_log_stream, nullptr);
}

TEST_F(BookCallsTest, AReadOnlyBookTurnsBookAndResultLearningOff) {
  // The smallest book: an empty index and the version word.
  std::string book(131072, '\xff');
  // The explicit length keeps the zero bytes; without it the string would end at the first one and
  // add nothing.
  book += std::string("\x00\x00\x01\x00", 4);
  dir_.Write("book.bin", book);
  std::filesystem::permissions(dir_.File("book.bin"), std::filesystem::perms::owner_read);
  // Root can open the file for writing whatever its mode, so the read-only case can't be set up
  // for that user.
  if (FILE* probe = std::fopen(dir_.File("book.bin").c_str(), "rb+")) {
    std::fclose(probe);
    GTEST_SKIP() << "file permissions do not bind this user";
  }
  learn_flags = 7;
  const std::string output = Open();
  EXPECT_NE(output.find("for \"write\".\nlearning is disabled\n"), std::string::npos);
  // 7 is 4 + 2 + 1; bits 4 and 1 are cleared and 2 stays.
  EXPECT_EQ(learn_flags, 2);
  EXPECT_FALSE(main_book_writable);
}

}  // namespace
