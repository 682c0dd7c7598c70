/*
 * Writes small books into a temporary directory, opens them through OpenBooks, and compares the
 * result code, the stream globals and the printed text. The cases run from a complete set of files
 * through absent, unwritable, outdated and truncated ones to closing. The streams are globals
 * shared with the engine, so a test must put its files in place before it opens them.
 */
#include "book/book_streams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "book/book_file.h"
#include "book_fixtures.h"
#include "book_writer.h"

namespace {

using namespace book_fixtures;

class BookStreamsTest : public BookDirectoryTest {
 protected:
  void WriteAll() {
    WriteBook("book.bin", MainBookMoves());
    WriteBook("books.bin", {{kStart, "e4", 50}});
    WriteBook("bookc.bin", {{kStart, "d4", 70}});
  }
};

TEST_F(BookStreamsTest, OpensAllThreeFiles) {
  WriteAll();
  int found = -1;
  const std::string output = OpenBooks(&found);
  EXPECT_EQ(found, kBookWritable);
  EXPECT_NE(main_book_stream, nullptr);
  EXPECT_NE(books_stream, nullptr);
  EXPECT_NE(computer_book_stream, nullptr);
  // The selection stream starts as a second pointer to the books.bin stream, not a second open
  // file. Closing code therefore has to compare the two before it calls fclose.
  EXPECT_EQ(selection_book_stream, books_stream);
  EXPECT_EQ(output, "found computer opening book file [" + PathOf("bookc.bin") + "].\n");
  EXPECT_STREQ(BookStreamName(books_stream), "books.bin");
}

TEST_F(BookStreamsTest, MissingFilesAreReportedAndLeaveStreamsEmpty) {
  int found = -1;
  const std::string output = OpenBooks(&found);
  EXPECT_EQ(found, kBookMissing);
  EXPECT_EQ(main_book_stream, nullptr);
  EXPECT_EQ(selection_book_stream, nullptr);
  // The exact match also proves that the absent bookc.bin goes unmentioned; just the two other
  // names are reported.
  EXPECT_EQ(output, "unable to open book file [" + PathOf("book.bin") + "].\nbook is disabled\n" +
                        "unable to open book file [" + PathOf("books.bin") + "].\n");
}

TEST_F(BookStreamsTest, ReadOnlyBookDisablesLearning) {
  WriteAll();
  std::filesystem::permissions(PathOf("book.bin"), std::filesystem::perms::owner_read);
  // A privileged user can open the file for update despite its mode. The probe finds that out and
  // skips the test, since the read-only path could not be reached.
  if (FILE* probe = std::fopen(PathOf("book.bin").c_str(), "rb+")) {
    std::fclose(probe);
    GTEST_SKIP() << "file permissions do not bind this user";
  }
  int found = -1;
  const std::string output = OpenBooks(&found);
  EXPECT_EQ(found, kBookReadOnly);
  EXPECT_NE(main_book_stream, nullptr);
  EXPECT_NE(output.find("for \"write\".\nlearning is disabled\n"), std::string::npos);
}

TEST_F(BookStreamsTest, OlderVersionClosesBookAndSelectionBook) {
  WriteAll();
  // 0xFFFF is one below 0x00010000, the writer's default version, so this tests the boundary. The
  // records themselves are unchanged.
  book_writer::WriteFile(PathOf("book.bin"), book_writer::BookFileBytes(
                                                 book_writer::RecordsOf(MainBookMoves()), 0xFFFF));
  int found = -1;
  const std::string output = OpenBooks(&found);
  EXPECT_EQ(found, kBookMissing);
  EXPECT_NE(output.find("\nERROR!  book.bin not made by version 1.0 or later\n"),
            std::string::npos);
  EXPECT_EQ(main_book_stream, nullptr);
  EXPECT_EQ(books_stream, nullptr);
  EXPECT_EQ(selection_book_stream, nullptr);
  EXPECT_NE(computer_book_stream, nullptr) << "bookc.bin is not judged by book.bin's version";
}

TEST_F(BookStreamsTest, MessagesFollowTheDisplayMaskButTheVersionErrorAlwaysShows) {
  WriteAll();
  // Even without records the file holds 32768 index words and a version word, 131076 bytes. It is
  // refused for its version, not its length.
  book_writer::WriteFile(PathOf("book.bin"), book_writer::BookFileBytes({}, 0));
  // Only the two bits that no option turns off.
  shared->display_mask = 0xc00;
  EXPECT_EQ(OpenBooks(), "\nERROR!  book.bin not made by version 1.0 or later\n");
}

TEST_F(BookStreamsTest, FilesTooShortToBeBooksAreRefused) {
  WriteAll();
  book_writer::WriteFile(PathOf("books.bin"), std::vector<uint8_t>(1000, 0));
  book_writer::WriteFile(PathOf("book.bin"), {});
  int found = -1;
  const std::string output = OpenBooks(&found);
  EXPECT_EQ(found, kBookMissing);
  EXPECT_EQ(main_book_stream, nullptr);
  EXPECT_EQ(books_stream, nullptr);
  EXPECT_EQ(selection_book_stream, nullptr);
  for (const char* refused : {"books.bin] is too short to be a book (1000 bytes)",
                              "book.bin] is too short to be a book (0 bytes)"}) {
    EXPECT_NE(output.find(dir_ + "/" + refused), std::string::npos) << refused;
  }
}

TEST_F(BookStreamsTest, CloseEmptiesEveryStreamAndClosesAPlayersBookOnce) {
  WriteAll();
  OpenBooks();
  WriteBook("player.bin", {{kStart, "c4", 10}});
  // This replaces the alias, so books.bin stays reachable through books_stream alone, and closing
  // now has four distinct files to handle.
  selection_book_stream = std::fopen(PathOf("player.bin").c_str(), "rb");
  ASSERT_NE(selection_book_stream, nullptr);
  CloseBookFiles();
  EXPECT_EQ(main_book_stream, nullptr);
  EXPECT_EQ(books_stream, nullptr);
  EXPECT_EQ(computer_book_stream, nullptr);
  EXPECT_EQ(selection_book_stream, nullptr);
}

}  // namespace
