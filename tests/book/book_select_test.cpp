#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/notation.h"
#include "book/book.h"
#include "book/book_hooks.h"
#include "book_fixtures.h"
#include "common/shared_state.h"
#include "search/search_settings.h"

namespace {

using book_writer::BookMove;
using namespace book_fixtures;

// Replaces the game position and wtm, so a test that goes on using a root must ask for its moves
// before SetUpRoot.
Move MoveIn(const std::string& fen, const std::string& san) {
  SetupTestPosition(fen);
  // ParseMoveText takes a writable buffer, so it gets a copy.
  std::string text = san;
  return ParseMoveText(shared->block_table[0], text.data(), 0, wtm, 1, 0);
}

// A random source that answers a fixed sequence, then zeros.
std::vector<uint32_t> fixed_words;
size_t next_word = 0;
uint32_t FixedWord() {
  // Past the end next_word stands still, so it counts the draws only while the sequence lasts.
  return next_word < fixed_words.size() ? fixed_words[next_word++] : 0;
}
uint64_t fixed_clock = 0;
uint64_t FixedClock() {
  return fixed_clock;
}

// What the stand-in search saw, and what it answers.
struct SearchCall {
  // The -1 values below mean that no search was seen, so an untouched field cannot pass for a real
  // 0 or 1.
  int calls = 0;
  int wtm = -1, type = -1, ready = -1;
  int book_search = -1;
  int depth_found = -1;
  std::vector<Move> root_moves;
  int answer = 0;
};
SearchCall search_call;
int RecordSearch(int side, int type, int ready) {
  search_call.calls++;
  search_call.wtm = side;
  search_call.type = type;
  search_call.ready = ready;
  search_call.book_search = shared->book_search;
  search_call.depth_found = previous_pv.depth_found;
  search_call.root_moves.clear();
  // The list is copied during the call, as the selector hands it over; each entry must arrive with
  // no nodes counted and no flags.
  for (int i = 0; i < shared->root_list_count; i++) {
    search_call.root_moves.push_back(shared->root_list[i].move);
    EXPECT_EQ(shared->root_list[i].node_total, 0u);
    EXPECT_EQ(shared->root_list[i].flags, 0);
  }
  // Left set, so a test can see that SelectBookMove clears it before returning.
  shared->halt_search = 1;
  // The search answers in block 0's best_line[0] and uses best_line[1].
  SearchBlock* block = shared->block_table[0];
  block->best_line[0] = PrincipalVariation{};
  // Answers with the last root move, c4 for the main book, which cannot be confused with the most
  // played e4.
  block->best_line[0].line_moves[1] = shared->root_list[shared->root_list_count - 1].move;
  block->best_line[0].pathl = 1;
  block->best_line[0].depth_found = 4;
  // A junk move: best_line[1] ends up right only if the selector copies the answer there after the
  // search.
  block->best_line[1].line_moves[1] = 12345;
  return search_call.answer;
}

class BookSelectTest : public BookDirectoryTest {
 protected:
  void SetUp() override {
    BookDirectoryTest::SetUp();
    fixed_words.clear();
    next_word = 0;
    fixed_clock = 0;
    search_call = SearchCall{};
    book_hooks.clock_milliseconds = FixedClock;
    book_hooks.random_word = FixedWord;
    book_hooks.run_search = RecordSearch;
    // Frequency alone decides: e4, d4 and c4 get sortv 984, 492 and 164.
    book_weight_eval = 0.0f;
    e4_ = MoveIn(kStart, "e4");
    d4_ = MoveIn(kStart, "d4");
    c4_ = MoveIn(kStart, "c4");
  }

  // Opens the directory's books as they are now, so a test that also needs books.bin has to write
  // it before this call.
  void OpenMainBook(const std::vector<BookMove>& moves = MainBookMoves()) {
    WriteBook("book.bin", moves);
    OpenBooks();
  }

  const PrincipalVariation& Line() const { return shared->block_table[0]->best_line[1]; }

  Move e4_ = 0, d4_ = 0, c4_ = 0;
};

TEST_F(BookSelectTest, FixedClockAndRandomWordsGiveAFixedChoice) {
  OpenMainBook();
  struct ChoiceCase {
    uint64_t clock;
    std::vector<uint32_t> words;
    const char* san;
  };
  // Weights 984^2 = 968256, 492^2 = 242064 and 164^2 = 26896; the clock's
  // seconds mod 13 are extra draws, and the last word drawn counts.
  const ChoiceCase cases[] = {
      {0, {0}, "e4"},
      {0, {968255}, "e4"},
      {0, {968256}, "d4"},
      {0, {968256 + 242064}, "c4"},
      {0, {1237216 + 968256}, "d4"},
      {5999, {0, 0, 0, 0, 0, 1000000}, "d4"},
      {13000, {1000000, 0}, "d4"},
  };
  // The word is taken modulo the total of 1237216: 0 to 968255 is e4, up to 1210319 is d4 and the
  // rest is c4. So 1237216 + 968256 wraps round to 968256, the first value for d4.
  for (const ChoiceCase& c : cases) {
    fixed_clock = c.clock;
    fixed_words = c.words;
    next_word = 0;
    ASSERT_EQ(Select(kStart), 1);
    EXPECT_EQ(Line().line_moves[1], MoveIn(kStart, c.san)) << c.san << " at " << c.clock;
    // One draw plus the extra ones: 5999 ms is 5 whole seconds and gives 6 draws, while 13 seconds
    // leave no remainder and give 1.
    EXPECT_EQ(next_word, 1 + c.clock / 1000 % 13);
  }
}

TEST_F(BookSelectTest, ChoiceNamesTheExpectedReplyAndLeavesThePositionAlone) {
  OpenMainBook();
  fixed_words = {968256};
  SearchBlock* block = SetUpRoot(kStart);
  const uint64_t key = block->position.hash_key;
  testing::internal::CaptureStdout();
  ASSERT_EQ(SelectBookMove(block, 1, 0), 1);
  const std::string output = testing::internal::GetCapturedStdout();
  // The reply belongs to the position after d4, so the key shows whether looking it up left d4 on
  // the board.
  EXPECT_EQ(block->position.hash_key, key);
  EXPECT_EQ(Line().pathl, 2);
  EXPECT_EQ(Line().depth_found, 0);
  EXPECT_EQ(Line().line_moves[1], d4_);
  EXPECT_EQ(Line().line_moves[2], MoveIn(kAfterD4, "d5")) << "played 25 times against 20";
  // The 30% is d4's share of the 100 games, not its chance of being drawn, which is 242064 in
  // 1237216 or about 20%.
  EXPECT_EQ(output,
            "               book moves {e4, d4, c4}\n"
            "               book   0.0s     30%    d4 d5\n");
  EXPECT_STREQ(shared->whisper_text, "book moves (e4 60%, d4 30%, c4 10%)\n");
}

TEST_F(BookSelectTest, FrequenciesFollowTheWeights) {
  OpenMainBook();
  // The real random source comes back for this test; the clock stays under the test's control.
  book_hooks.random_word = DefaultBookHooks().random_word;
  shared->display_mask = 0xc00;
  // One root serves every round, which relies on SelectBookMove leaving the position as it found
  // it.
  SearchBlock* block = SetUpRoot(kStart);
  const Move moves[3] = {e4_, d4_, c4_};
  const double weights[3] = {968256, 242064, 26896};
  const double total_weight = weights[0] + weights[1] + weights[2];
  constexpr int kDraws = 10000;
  int seen[3] = {0, 0, 0};
  for (int i = 0; i < kDraws; i++) {
    // One second more per round, so the number of extra draws keeps cycling through 0 to 12.
    fixed_clock = static_cast<uint64_t>(i) * 1000;
    ASSERT_EQ(SelectBookMove(block, 1, 0), 1);
    for (int m = 0; m < 3; m++) seen[m] += Line().line_moves[1] == moves[m];
  }
  double chi_square = 0;
  for (int m = 0; m < 3; m++) {
    // The expected counts are about 7826, 1957 and 217, large enough for the chi-square limit to
    // hold even for c4.
    const double expected = kDraws * weights[m] / total_weight;
    chi_square += (seen[m] - expected) * (seen[m] - expected) / expected;
  }
  // Two degrees of freedom: 13.8 is exceeded by chance once in a thousand.
  EXPECT_LT(chi_square, 13.8) << seen[0] << " " << seen[1] << " " << seen[2];
  // A smaller sum would mean that a move other than these three was played.
  EXPECT_EQ(seen[0] + seen[1] + seen[2], kDraws);
}

TEST_F(BookSelectTest, BookIsSkippedLateInTheOpeningOrForAPreparedRootList) {
  OpenMainBook();
  SearchBlock* block = SetUpRoot(kStart);
  // The limit lies between the two cases: 4 moves since the book refuses it without output, 3
  // still allows it.
  moves_since_book = 4;
  testing::internal::CaptureStdout();
  EXPECT_EQ(SelectBookMove(block, 1, 0), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  moves_since_book = 3;
  testing::internal::CaptureStdout();
  EXPECT_EQ(SelectBookMove(block, 1, 0), 1);
  testing::internal::GetCapturedStdout();
  // Back to 0, so that only the prepared root list can be the reason for the refusal that follows.
  moves_since_book = 0;
  std::string output;
  EXPECT_EQ(Select(kStart, &output, 1), 0);
  EXPECT_EQ(output, "");
}

TEST_F(BookSelectTest, PositionsOutsideTheBookOrWithoutBookBinGetNoMove) {
  std::string output;
  WriteBook("books.bin", {{kStart, "e4", 50}});
  OpenBooks();
  EXPECT_EQ(Select(kStart, &output), 0) << "a selection book alone is no book";
  CloseBookFiles();
  OpenMainBook();
  // The position after 1.Nf3, for which the main book has no record.
  EXPECT_EQ(Select("rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq -", &output), 0);
  EXPECT_EQ(output, "");
}

TEST_F(BookSelectTest, AMoveOnlyInTheSelectionBookIsOfferedAsGood) {
  WriteBook("books.bin", {{kStart, "c4", 50, 0}});
  OpenMainBook({{kStart, "e4", 60}, {kStart, "d4", 30}});
  // Prints the candidate table that the column checks below search.
  show_book_statistics = 1;
  std::string output;
  ASSERT_EQ(Select(kStart, &output), 1);
  // Played 0, marked "!" for its percentage, 50 in the P% column.
  EXPECT_NE(output.find("    c4!         0    0"), std::string::npos) << output;
  EXPECT_NE(output.find(" 50  Y\n"), std::string::npos) << output;
  // The "!" filter leaves it alone.
  EXPECT_NE(output.find("book moves {c4}\n"), std::string::npos) << output;
  EXPECT_EQ(Line().line_moves[1], c4_);
}

TEST_F(BookSelectTest, SelectionPercentagesAndMarksJoinBookBinsRecord) {
  // The third value is a percentage in books.bin but a number of games in book.bin: 40 percent
  // here, 30 games there.
  WriteBook("books.bin", {{kStart, "d4", 40, kMarkEqual}});
  OpenMainBook();
  show_book_statistics = 1;
  std::string output;
  ASSERT_EQ(Select(kStart, &output), 1);
  // d4 keeps its 30 games and gains the percentage, the "=" and a "!" from
  // the percentage, which the "!" filter then picks.
  EXPECT_NE(output.find("    d4=        30   30"), std::string::npos) << output;
  EXPECT_NE(output.find(" 40  Y\n"), std::string::npos) << output;
  EXPECT_NE(output.find("book moves {d4}\n"), std::string::npos) << output;
  EXPECT_EQ(Line().line_moves[1], d4_);
}

TEST_F(BookSelectTest, LearnedValuesAndResultsAreJudgedFromTheMoversSide) {
  // White's view in the file: -1.2 is good for Black and earns e5 a "!";
  // 1.e4 c5 was only ever won by White, so it is dubious for Black.
  OpenMainBook({{kAfterE4, "e5", 40, kBlackWon, -1.2f},
                {kAfterE4, "c5", 15, kWhiteWon},
                {kAfterE4, "e6", 15, kBlackWon | kGameDrawn}});
  std::string output;
  // With Black to move the learned -1.2 counts as +1.2. The e6 record has good results but no "!",
  // so the filter drops it and e5 is left alone.
  ASSERT_EQ(Select(kAfterE4, &output), 1);
  EXPECT_EQ(Line().line_moves[1], MoveIn(kAfterE4, "e5"));
  EXPECT_NE(output.find("book moves {e5}\n"), std::string::npos) << output;
}

TEST_F(BookSelectTest, ARepeatingOrFiftyMoveRootMoveTurnsTheBookOff) {
  OpenMainBook();
  // The position after 1.Nf3 stood in the game before.
  const Move nf3 = MoveIn(kStart, "Nf3");
  SearchBlock* block = SetUpRoot(kStart);
  PlayMoveAtPly(block, 1, nf3, 1);
  const uint64_t after_nf3 = block->position.hash_key;
  TakeBackMoveAtPly(block, 1, nf3, 1);
  // The root key moves up before slot 0 is overwritten, giving a history of the position after
  // Nf3, then the root. Nf3 is not a book move here, yet its repetition is enough to refuse the
  // book.
  block->key_history[1] = block->key_history[0];
  block->key_history[0] = after_nf3;
  block->key_history_top = 1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(SelectBookMove(block, 1, 0), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  block = SetUpRoot(kStart);
  // Set after SetUpRoot, which copies ply_state[0] over this entry. One more reversible move makes
  // 100 plies, fifty moves by each side.
  block->ply_state[1].reversible_plies = 99;
  testing::internal::CaptureStdout();
  EXPECT_EQ(SelectBookMove(block, 1, 0), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(BookSelectTest, SearchPathGivesTheCandidatesToTheSearch) {
  OpenMainBook();
  book_random = 0;
  // The two answers sit on either side of the limit: -50 keeps the book move, -51 gives the book
  // up.
  for (int answer : {-50, -51}) {
    search_call = SearchCall{};
    search_call.answer = answer;
    // A leftover depth, which has to be 0 both when the search starts and after the selection.
    previous_pv.depth_found = 7;
    const int result = Select(kStart);
    EXPECT_EQ(result, answer >= -50 ? 1 : 0) << answer;
    EXPECT_EQ(search_call.calls, 1);
    EXPECT_EQ(search_call.wtm, 1);
    EXPECT_EQ(search_call.type, 1);
    // Select passed 0 for root_list_ready; the search gets 1 because the selector has filled the
    // root list itself.
    EXPECT_EQ(search_call.ready, 1);
    EXPECT_EQ(search_call.book_search, 1);
    EXPECT_EQ(search_call.depth_found, 0);
    EXPECT_EQ(search_call.root_moves, (std::vector<Move>{e4_, d4_, c4_}));
    EXPECT_EQ(shared->book_search, 0);
    EXPECT_EQ(shared->halt_search, 0);
    EXPECT_EQ(previous_pv.depth_found, 0);
    if (result == 1) {
      EXPECT_EQ(Line().line_moves[1], c4_) << "the search's move stands";
      EXPECT_EQ(Line().depth_found, 4);
    }
  }
}

TEST_F(BookSelectTest, SearchPathPlaysAMoveChosenByItsMarkWithoutSearch) {
  // Only d4 carries a good mark, so the filter leaves a single candidate and there is nothing to
  // search for.
  OpenMainBook({{kStart, "e4", 60}, {kStart, "d4", 30, kWhiteWon | kMarkGood}, {kStart, "c4", 10}});
  book_random = 0;
  std::string output;
  ASSERT_EQ(Select(kStart, &output), 1);
  EXPECT_EQ(search_call.calls, 0);
  EXPECT_EQ(Line().line_moves[1], d4_);
  EXPECT_EQ(Line().pathl, 1);
  EXPECT_EQ(output, "               book moves {d4}\n");
}

TEST_F(BookSelectTest, TournamentModeSearchesRarelyPlayedLines) {
  OpenMainBook();
  // book_random is still 1, so the search in the first half comes from tournament mode and the
  // trigger, not from that setting.
  tournament_play = 1;
  book_trigger = 20;  // c4, the last kept, was played 10 times
  ASSERT_EQ(Select(kStart), 1);
  EXPECT_EQ(search_call.calls, 1);
  EXPECT_EQ(search_call.root_moves.size(), 3u);

  search_call = SearchCall{};
  // c4's 10 games now reach the trigger, so the move is drawn at random again and 968256 picks d4.
  book_trigger = 10;
  fixed_words = {968256};
  ASSERT_EQ(Select(kStart), 1);
  EXPECT_EQ(search_call.calls, 0);
  EXPECT_EQ(Line().line_moves[1], d4_);
  EXPECT_EQ(Line().pathl, 1) << "no expected reply in tournament mode";
}

TEST_F(BookSelectTest, TournamentPonderMoveSearchIsAmongNonBookMoves) {
  OpenMainBook();
  tournament_play = 1;
  shared->seeking_ponder_move = 1;
  std::string output;
  ASSERT_EQ(Select(kStart, &output), 1);
  EXPECT_EQ(search_call.calls, 1);
  // White has 20 legal moves at the start; without the three book moves 17 remain.
  EXPECT_EQ(search_call.root_moves.size(), 17u);
  for (Move m : search_call.root_moves) {
    EXPECT_TRUE(m != e4_ && m != d4_ && m != c4_);
  }
  EXPECT_NE(output.find("               moves considered {only non-book moves}\n"),
            std::string::npos);
  EXPECT_EQ(shared->book_search, 0);
}

TEST_F(BookSelectTest, ReplyIsTheMostPlayedAndTheFirstGeneratedOnTies) {
  OpenMainBook({{kAfterD4, "d5", 20}, {kAfterD4, "Nf6", 20}, {kAfterD4, "e6", 5}});
  SearchBlock* block = SetUpRoot(kStart);
  // The lookup reads the position on the board, so the move is played first and the side passed is
  // then Black, 0.
  PlayMoveAtPly(block, 1, d4_, 1);
  // Knights are generated before pawns.
  EXPECT_EQ(FindBookReplyMove(block, 0), MoveIn(kAfterD4, "Nf6"));
  block = SetUpRoot(kStart);
  PlayMoveAtPly(block, 1, e4_, 1);
  // The book holds replies to d4 only, so after e4 the answer is 0, the same as with no book open.
  EXPECT_EQ(FindBookReplyMove(block, 0), 0u);
  CloseBookFiles();
  EXPECT_EQ(FindBookReplyMove(block, 0), 0u);
}

}  // namespace
