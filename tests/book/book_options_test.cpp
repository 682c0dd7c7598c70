// The "book" command's options, and the command lines that reach them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "book/book.h"
#include "book_fixtures.h"
#include "control/commands.h"
#include "game/directories.h"
#include "input/tokenizer.h"
#include "test_support.h"

namespace {

// Drives the console's command path from text to settings. BookDirectoryTest's TearDown puts the
// book settings changed here back, but not book_directory, so a test that sets it restores it
// itself.
class BookOptionsTest : public book_fixtures::BookDirectoryTest {
 protected:
  // Runs a command line as the console would, its output answered.
  std::string Command(const char* line) {
    // ExecuteCommand is given no text: it takes the line from the global input_line, so the copy
    // has to come first.
    std::snprintf(input_line, sizeof input_line, "%s", line);
    testing::internal::CaptureStdout();
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
    // returning a string cannot do, and the capture still has to be ended.
    EXPECT_EQ(ExecuteCommand(shared->block_table[0]), kCommandDone) << line;
    return testing::internal::GetCapturedStdout();
  }
};

struct OptionCase {
  const char* line;
  const char* message;
  int* setting;  // null: nothing to check
  int value;
};

TEST_F(BookOptionsTest, SettingsAndTheirMessages) {
  const OptionCase cases[] = {
      {"book random 0", "play best book line after search.\n", &book_random, 0},
      {"book random 1", "choose from book moves randomly (using weights.)\n", &book_random, 1},
      {"book random 7", "valid options are 0-1.\n", &book_random, 7},
      {"book random", "usage:  book random <n>\n", &book_random, 7},
      {"book trigger 12",
       "search book moves if the most popular was not played\nat least 12 times.\n", &book_trigger,
       12},
      {"book trigger", "usage:  book trigger <n>\n", &book_trigger, 12},
      {"book width 3", "choose from 3 best moves.\n", &book_width, 3},
      {"book width", "usage:  book width <n>\n", &book_width, 3},
      {"book mask accept", "usage:  book mask accept|reject value\n", nullptr, 0},
      {"book mask keep !", "usage:  book mask accept|reject value\n", nullptr, 0},
      {"book frobnicate", "usage:  book [option] [filename] [maxply] [minplay]\n", nullptr, 0},
      {"book", "usage:  book [option] [filename] [maxply] [minplay]\n", nullptr, 0},
      {"book create", "usage:  <binfile> create <pgn-filename> maxply [minplay] [win/lose %]\n",
       nullptr, 0},
      {"mybook create games.pgn",
       "usage:  <binfile> create <pgn-filename> maxply [minplay] [win/lose %]\n", nullptr, 0},
  };
  for (const OptionCase& c : cases) {
    EXPECT_EQ(Command(c.line), c.message) << c.line;
    if (c.setting != nullptr) {
      EXPECT_EQ(*c.setting, c.value) << c.line;
    }
  }
}

// The start-up masks are 0xFFFFFFFC and 3. Accepting !! narrows the first to that one mark and
// leaves the 3 alone; rejecting !!? then takes the mark away again, which leaves the accept mask
// at 0.
TEST_F(BookOptionsTest, AcceptingThenRejectingMarksMovesThemOver) {
  Command("book mask accept !!");
  EXPECT_EQ(book_accept_mask, kMarkBrilliant);
  EXPECT_EQ(book_reject_mask, 3u);
  Command("book mask reject !!?");
  EXPECT_EQ(book_reject_mask, kMarkBrilliant | kMarkDubious);
  EXPECT_EQ(book_accept_mask, 0u);
}

TEST_F(BookOptionsTest, OffClosesEveryBookAndOnOpensTheMainBookAgain) {
  WriteBook("book.bin", book_fixtures::MainBookMoves());
  WriteBook("books.bin", book_fixtures::MainBookMoves());
  // OpenBooks is handed dir_ directly, but "book on" has no path argument and looks in
  // book_directory.
  std::snprintf(book_directory, sizeof book_directory, "%s", dir_.c_str());
  OpenBooks();
  EXPECT_EQ(Command("book off"), "book file disabled.\n");
  EXPECT_EQ(main_book_stream, nullptr);
  EXPECT_EQ(books_stream, nullptr);
  EXPECT_EQ(selection_book_stream, nullptr);
  EXPECT_EQ(Command("book on"), "book file enabled.\n");
  EXPECT_NE(main_book_stream, nullptr);
  EXPECT_TRUE(main_book_writable);
  EXPECT_NE(books_stream, nullptr);
  EXPECT_EQ(selection_book_stream, nullptr);
  // With the main book already open the command prints nothing, so the files must be closed before
  // the failing case below can be reached.
  EXPECT_EQ(Command("book on"), "");
  CloseBookFiles();
  std::remove(PathOf("book.bin").c_str());
  EXPECT_NE(Command("book on").find("unable to open book file"), std::string::npos);
  EXPECT_EQ(main_book_stream, nullptr);
  EXPECT_FALSE(main_book_writable);
  // The fixture does not reset this global, and dir_ is removed in TearDown.
  std::snprintf(book_directory, sizeof book_directory, ".");
}

// "book create" builds book.bin, any other name with "create" a book of
// that name with ".bin" added, both in the book directory.
TEST_F(BookOptionsTest, CreationLinesBuildInTheBookDirectory) {
  std::snprintf(book_directory, sizeof book_directory, "%s", dir_.c_str());
  const std::string pgn = TestDataPath("../book/data/marks.pgn");
  const std::string first = Command(("book create " + pgn + " 20").c_str());
  EXPECT_NE(first.find("parsed 14 moves (5 games)."), std::string::npos) << first;
  // The numbers follow the usage text: maxply 2, minplay 1 and a win/lose share of 50, which the
  // message repeats as 50.0%.
  const std::string second = Command(("openings create " + pgn + " 2 1 50").c_str());
  EXPECT_NE(second.find("discarded 2 moves (win/lose=50.0%).\nbook contains 5 unique positions."),
            std::string::npos)
      << second;
  EXPECT_FALSE(book_writer::ReadFile(PathOf("book.bin")).empty());
  EXPECT_FALSE(book_writer::ReadFile(PathOf("openings.bin")).empty());
  std::snprintf(book_directory, sizeof book_directory, ".");
}

}  // namespace
