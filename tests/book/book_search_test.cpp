// The book's search among its candidates, through the engine's real
// iterative deepening.
#include <gtest/gtest.h>

#include <string>

#include "board/notation.h"
#include "book/book.h"
#include "book_fixtures.h"
#include "common/shared_state.h"
#include "search/hash_table.h"
#include "search/previous_search.h"
#include "search/search_settings.h"

namespace {

using namespace book_fixtures;

// 1.e4 e5 2.Nf3 Nc6: Bc4 develops, Ba6 gives the bishop away to bxa6.
constexpr const char* kItalianFen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -";

class BookSearchTest : public BookDirectoryTest {
 protected:
  void SetUp() override {
    BookDirectoryTest::SetUp();
    book_random = 0;
    depth_limit = 4;
    shared->fixed_move_time = 360000;
    shared->searching_own_move = 1;
    EmptyHashTables();
    previous_pv = PrincipalVariation{};
  }
  void TearDown() override {
    depth_limit = 0;
    shared->fixed_move_time = 0;
    shared->searching_own_move = 0;
    previous_pv = PrincipalVariation{};
    BookDirectoryTest::TearDown();
  }

  Move MoveIn(const std::string& san) {
    SetupTestPosition(kItalianFen);
    std::string text = san;
    return ParseMoveText(shared->block_table[0], text.data(), 0, wtm, 1, 0);
  }
};

TEST_F(BookSearchTest, SearchPicksTheSoundCandidate) {
  // Ba6 is played more often, so chance would favour it.
  WriteBook("book.bin", {{kItalianFen, "Bc4", 30}, {kItalianFen, "Ba6", 60}});
  OpenBooks();
  std::string output;
  ASSERT_EQ(Select(kItalianFen, &output), 1) << output;
  EXPECT_EQ(shared->block_table[0]->best_line[1].line_moves[1], MoveIn("Bc4")) << output;
  EXPECT_EQ(shared->book_search, 0);
  EXPECT_EQ(shared->halt_search, 0);
}

TEST_F(BookSearchTest, BookIsRefusedWhenEveryCandidateLoses) {
  WriteBook("book.bin", {{kItalianFen, "Ba6", 60}});
  OpenBooks();
  std::string output;
  EXPECT_EQ(Select(kItalianFen, &output), 0) << output;
  EXPECT_EQ(previous_pv.depth_found, 0);
  EXPECT_EQ(shared->book_search, 0);
}

}  // namespace
