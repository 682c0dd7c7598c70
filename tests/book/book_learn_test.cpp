#include "book/book_learn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "book/book.h"
#include "learn_fixtures.h"
#include "search/prepare.h"

namespace {

using book_writer::BookMove;
using namespace book_fixtures;
using learn_fixtures::LearningTest;
using learn_fixtures::TodayTag;

constexpr const char* kAfterE4E5Nf3 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq -";

struct LearnValueCase {
  int value, depth, difference, losing;
  int expected;
};

TEST(ComputeLearnValueTest, ClampsAndFactors) {
  const LearnValueCase cases[] = {
      // The worked values: clamped to -600 and depth 19, rating class 2.
      {-700, 25, 450, 1, -2280},
      // A difference of -1100 is class -5: factor 0.00625.
      {-700, 25, -1100, 1, -71},
      {100, 10, 0, 0, 25},
      // Depth below 0 counts as 0, so nothing is learned.
      {-300, -4, 0, 1, 0},
      // The difference is divided toward zero: -399 is class -1, 399 class 1.
      {-100, 10, -399, 1, -75},
      {-100, 10, 399, 1, -150},
      // Far ahead of the opponent, a win teaches nothing (factor 0).
      {500, 19, 5000, 0, 0},
      {700, 19, -5000, 0, 2850},
      // The value clamps on both sides.
      {900, 10, 0, 0, 150},
      {std::numeric_limits<int>::min(), 19, 0, 1, -1140},
  };
  for (const LearnValueCase& c : cases) {
    EXPECT_EQ(ComputeLearnValue(c.value, c.depth, c.difference, c.losing), c.expected)
        << c.value << " " << c.depth << " " << c.difference << " " << c.losing;
  }
}

struct ChoiceCase {
  std::vector<int> values, depths;
  int value, depth;
};

TEST(ChooseExitSearchValueTest, MaximumAfterTheMinimumElseMinimum) {
  const ChoiceCase cases[] = {
      // The maximum 30 comes after the minimum.
      {{20, -50, 30}, {5, 6, 7}, 30, 7},
      // The maximum comes first: the minimum.
      {{40, 10, -60}, {5, 6, 7}, -60, 7},
      // One occurrence of the maximum after the minimum is enough.
      {{50, -20, 50, 10}, {9, 4, 6, 8}, 50, 9},
      // All equal: the deepest of them.
      {{-80, -80, -80}, {6, 9, 7}, -80, 9},
      // The minimum repeated: its depths, not the other values'.
      {{90, -30, 40, -30}, {12, 5, 11, 7}, -30, 7},
      // Ten values: the tenth is read too.
      {{5, 5, 5, 5, 5, 5, 5, 5, 5, -400}, {3, 3, 3, 3, 3, 3, 3, 3, 3, 8}, -400, 8},
  };
  for (const ChoiceCase& c : cases) {
    std::vector<int> values{0}, depths{0};
    values.insert(values.end(), c.values.begin(), c.values.end());
    depths.insert(depths.end(), c.depths.begin(), c.depths.end());
    const ExitSearchChoice choice =
        ChooseExitSearchValue(values.data(), depths.data(), static_cast<int>(c.values.size()));
    EXPECT_EQ(choice.value, c.value);
    EXPECT_EQ(choice.depth, c.depth);
  }
}

// Two first moves, two replies to e4, then one move per position.
std::vector<BookMove> LearningBook() {
  return {{kStart, "e4", 60},   {kStart, "d4", 30},      {kAfterE4, "e5", 40},
          {kAfterE4, "c5", 15}, {kAfterE4E5, "Nf3", 35}, {kAfterE4E5Nf3, "Nc6", 20},
          {kAfterD4, "d5", 25}};
}

class BookLearnTest : public LearningTest {
 protected:
  // The engine's searches after the book, as the game loop records them.
  void RecordExitSearches(const std::vector<int>& values, const std::vector<int>& depths) {
    for (size_t i = 0; i < values.size(); i++) {
      moves_since_book = static_cast<int>(i) + 1;
      LearnBook(shared->block_table[0], wtm, values[i], depths[i], 0, 0);
    }
  }

  std::string Learn(int value, int depth, int trusted, int mode) {
    testing::internal::CaptureStdout();
    LearnBook(shared->block_table[0], wtm, value, depth, trusted, mode);
    return testing::internal::GetCapturedStdout();
  }

  float Learned(const std::string& fen, const std::string& san) {
    return RecordNow(fen, san).learned_score;
  }
};

TEST_F(BookLearnTest, ResultSpreadsOverTheLineAndTheNextGameAvoidsIt) {
  WriteBook(LearningBook());
  OpenFiles();
  Play({"e4", "e5", "Nf3", "Nc6", "Bb5", "a6"});
  RecordExitSearches({-120, -250}, {6, 7});
  const uint64_t game_key = shared->block_table[0]->position.hash_key;
  const int game_wtm = wtm;

  EXPECT_EQ(Learn(-300, 0, 1, 2), "LearnBook() executed\n");
  EXPECT_EQ(learn_flags, 3);
  // The game is as it was.
  EXPECT_EQ(shared->block_table[0]->position.hash_key, game_key);
  EXPECT_EQ(wtm, game_wtm);
  EXPECT_EQ(shared->move_number, 4);

  // Two positions offered a choice (the start and after e4): the first move
  // takes half of -3 pawns, every move from the second on all of it.
  EXPECT_FLOAT_EQ(Learned(kStart, "e4"), -1.5f);
  EXPECT_FLOAT_EQ(Learned(kAfterE4, "e5"), -3.0f);
  EXPECT_FLOAT_EQ(Learned(kAfterE4E5, "Nf3"), -3.0f);
  EXPECT_FLOAT_EQ(Learned(kAfterE4E5Nf3, "Nc6"), -3.0f);
  EXPECT_FLOAT_EQ(Learned(kStart, "d4"), 0.0f);
  EXPECT_FLOAT_EQ(Learned(kAfterE4, "c5"), 0.0f);
  // The chosen value is the minimum (the maximum came first), at depth 7.
  EXPECT_EQ(ReadText("book.lrn"), TodayTag() + " e4 e5 Nf3 Nc6 {-300 7 0}\n");

  // e4 has fallen below -0.8 pawns: the book now plays d4.
  NewGame();
  SearchBlock* block = shared->block_table[0];
  block->ply_state[1] = block->ply_state[0];
  BuildSearchCurves(wtm);
  testing::internal::CaptureStdout();
  ASSERT_EQ(SelectBookMove(block, wtm, 0), 1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::string(FormatMoveText(block, block->best_line[1].line_moves[1], 0, wtm)), "d4");
}

TEST_F(BookLearnTest, EleventhSearchLearnsForBlackFromTheTenRecordedValues) {
  WriteBook(LearningBook());
  OpenFiles();
  shared->engine_side = 0;
  Play({"e4", "e5", "Nf3", "Nc6", "Bb5", "a6"});
  // Nine values of -100, then -400 at the tenth: the minimum comes after
  // every maximum, so -400 at its depth 8 is chosen.
  RecordExitSearches({-100, -100, -100, -100, -100, -100, -100, -100, -100, -400},
                     {5, 5, 5, 5, 5, 5, 5, 5, 5, 8});
  EXPECT_EQ(exit_search_values[10], -400);
  EXPECT_EQ(exit_search_depths[10], 8);
  EXPECT_EQ(learn_flags, 7);

  moves_since_book = 11;
  EXPECT_EQ(Learn(-90, 6, 0, 0), "LearnBook() executed\n");
  EXPECT_EQ(learn_flags, 6);
  // -400 x (8 x 0.1) = -320 for Black is +320 from White's view.
  EXPECT_EQ(ReadText("book.lrn"), TodayTag() + " e4 e5 Nf3 Nc6 {320 8 0}\n");
  EXPECT_FLOAT_EQ(Learned(kStart, "e4"), 1.6f);
  EXPECT_FLOAT_EQ(Learned(kAfterE4, "e5"), 3.2f);

  // Book learning has run for this game: the twelfth search changes nothing.
  moves_since_book = 12;
  EXPECT_EQ(Learn(-90, 6, 0, 0), "");
}

TEST_F(BookLearnTest, RecordsOnlyUpToTheTenthSearch) {
  WriteBook(LearningBook());
  OpenFiles();
  RecordExitSearches({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
  for (int n = 1; n <= 10; n++) {
    EXPECT_EQ(exit_search_values[n], n);
    EXPECT_EQ(exit_search_depths[n], n + 10);
  }
  // No search out of the book yet: nothing recorded.
  moves_since_book = 0;
  EXPECT_EQ(Learn(55, 5, 0, 0), "");
  EXPECT_EQ(exit_search_values[0], 0);
  EXPECT_EQ(ReadText("book.lrn"), "");
}

TEST_F(BookLearnTest, OneMoveOutOfBookClearsTheFlagAndLearnsNothing) {
  WriteBook(LearningBook());
  OpenFiles();
  const std::vector<uint8_t> before = book_writer::ReadFile(PathOf("book.bin"));
  Play({"e4", "e5", "Nf3", "Nc6", "Bb5"});
  RecordExitSearches({-200}, {6});
  EXPECT_EQ(Learn(-200, 0, 0, 1), "LearnBook() executed\n");
  EXPECT_EQ(learn_flags, 6);
  EXPECT_EQ(book_writer::ReadFile(PathOf("book.bin")), before);
  EXPECT_EQ(ReadText("book.lrn"), "");
}

TEST_F(BookLearnTest, WithoutTwoChoicesNoValueChangesButTheLineIsLogged) {
  // A choice only where the second book move is already learned down.
  std::vector<BookMove> moves = {{kStart, "e4", 60}, {kAfterE4, "e5", 40}, {kAfterE4, "c5", 15}};
  moves[2].learned = -0.9f;
  WriteBook(moves);
  OpenFiles();
  const std::vector<uint8_t> before = book_writer::ReadFile(PathOf("book.bin"));
  Play({"e4", "e5", "Nf3", "Nc6"});
  RecordExitSearches({-50, -60, -70}, {4, 4, 5});
  EXPECT_EQ(Learn(-300, 0, 1, 2), "LearnBook() executed\n");
  EXPECT_EQ(book_writer::ReadFile(PathOf("book.bin")), before);
  EXPECT_EQ(ReadText("book.lrn"), TodayTag() + " e4 e5 {-300 5 0}\n");
}

TEST_F(BookLearnTest, SlotsPastTheGameAreNotLearned) {
  WriteBook(LearningBook());
  OpenFiles();
  Play({"e4", "e5", "Nf3", "Nc6"});
  // Two half-moves taken back: their slots still hold Nf3 and Nc6.
  shared->move_number = 2;
  wtm = 1;
  RecordExitSearches({-100, -100}, {6, 6});
  Learn(-300, 0, 1, 2);
  EXPECT_FLOAT_EQ(Learned(kAfterE4, "e5"), -3.0f);
  EXPECT_FLOAT_EQ(Learned(kAfterE4E5, "Nf3"), 0.0f);
  EXPECT_FLOAT_EQ(Learned(kAfterE4E5Nf3, "Nc6"), 0.0f);
  EXPECT_EQ(ReadText("book.lrn"), TodayTag() + " e4 e5 {-300 6 0}\n");
}

TEST_F(BookLearnTest, TheGamePositionIsPutBackAsItWas) {
  WriteBook(LearningBook());
  OpenFiles();
  Play({"e4", "e5", "Nf3", "Nc6"});
  // A position the record does not lead to (set up by hand, say).
  SetupTestPosition("4k3/8/8/3pP3/8/8/8/4K3 w - d6");
  SearchBlock* block = shared->block_table[0];
  const Position position = block->position;
  const PlyState state = block->ply_state[0];
  RecordExitSearches({-100, -100}, {6, 6});
  Learn(-300, 0, 1, 2);
  EXPECT_EQ(block->position.hash_key, position.hash_key);
  EXPECT_EQ(std::memcmp(block->position.board, position.board, sizeof position.board), 0);
  EXPECT_EQ(block->ply_state[0].ep_square, state.ep_square);
  EXPECT_EQ(block->key_history[block->key_history_top], position.hash_key);
  EXPECT_EQ(wtm, 1);
  EXPECT_FLOAT_EQ(Learned(kAfterE4, "e5"), -3.0f);

  // Without a game record there is no game to walk: only the entry.
  std::fclose(game_record_stream);
  game_record_stream = nullptr;
  learn_flags = 7;
  SetupTestPosition(kAfterE4E5);
  RecordExitSearches({-100, -100}, {6, 6});
  const uint64_t key = block->position.hash_key;
  EXPECT_EQ(Learn(-300, 0, 1, 2), "LearnBook() executed\n");
  EXPECT_EQ(block->position.hash_key, key);
  EXPECT_NE(ReadText("book.lrn").find(TodayTag() + " {-300 6 0}\n"), std::string::npos);
}

TEST_F(BookLearnTest, LongLinesBreakAfterSixtyCharacters) {
  const std::vector<std::string> line = {"e4",  "e5",  "Nf3", "Nc6", "Bb5", "a6",  "Ba4",
                                         "Nf6", "O-O", "Be7", "Re1", "b5",  "Bb3", "d6",
                                         "c3",  "O-O", "h3",  "Nb8", "d4",  "Nbd7"};
  std::vector<BookRecord> records = book_writer::RecordsOfLine(kStart, line);
  records.push_back(book_writer::RecordOf({kStart, "d4", 1}));
  book_writer::WriteFile(PathOf("book.bin"), book_writer::BookFileBytes(records));
  OpenFiles();
  NewGame();
  Play(line);
  Play({"Nbd2"});
  RecordExitSearches({30, 40}, {9, 9});
  Learn(300, 0, 1, 2);
  EXPECT_EQ(ReadText("book.lrn"),
            TodayTag() + " e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 d6 c3 O-O h3\n" +
                " Nb8 d4 Nbd7 {300 9 0}\n");
}

TEST_F(BookLearnTest, ReadOnlyBookIsNeverWritten) {
  WriteBook(LearningBook());
  OpenFiles();
  // As start-up leaves a book.bin that refuses update.
  std::fclose(main_book_stream);
  main_book_stream = std::fopen(PathOf("book.bin").c_str(), "rb");
  main_book_writable = false;
  const std::vector<uint8_t> before = book_writer::ReadFile(PathOf("book.bin"));
  Play({"e4", "e5", "Nf3", "Nc6", "Bb5", "a6"});
  RecordExitSearches({-100, -100}, {6, 6});
  EXPECT_EQ(Learn(-300, 0, 1, 2), "");
  moves_since_book = 11;
  EXPECT_EQ(Learn(-300, 0, 0, 0), "");
  SearchBlock* block = shared->block_table[0];
  EXPECT_EQ(ApplyLearnDeltaToBook(block, wtm, block->best_line[0].line_moves[1], -1.0f), 0);
  EXPECT_EQ(book_writer::ReadFile(PathOf("book.bin")), before);
  EXPECT_EQ(ReadText("book.lrn"), "");
}

TEST_F(BookLearnTest, AWriteRefusedDuringTheRunIsReportedOnceAndEndsWriting) {
  WriteBook(LearningBook());
  OpenFiles();
  // The file stops taking writes after start-up found it writable.
  std::fclose(main_book_stream);
  main_book_stream = std::fopen(PathOf("book.bin").c_str(), "rb");
  const std::vector<uint8_t> before = book_writer::ReadFile(PathOf("book.bin"));
  Play({"e4", "e5", "Nf3", "Nc6", "Bb5", "a6"});
  RecordExitSearches({-100, -100}, {6, 6});
  EXPECT_EQ(Learn(-300, 0, 1, 2),
            "LearnBook() executed\nERROR!  unable to write book file [book.bin]\n");
  EXPECT_FALSE(main_book_writable);
  EXPECT_EQ(Learn(-300, 0, 0, 1), "");
  EXPECT_EQ(book_writer::ReadFile(PathOf("book.bin")), before);
}

TEST_F(BookLearnTest, EachKindRunsOnlyWhileItsFlagIsSet) {
  WriteBook(LearningBook());
  OpenFiles();
  Play({"e4", "e5", "Nf3", "Nc6"});
  RecordExitSearches({-100, -100}, {6, 6});
  learn_flags = 3;
  EXPECT_EQ(Learn(-300, 0, 1, 2), "");
  learn_flags = 4;
  EXPECT_EQ(Learn(-300, 0, 0, 1), "");
  EXPECT_EQ(ReadText("book.lrn"), "");
  // Without book.bin nothing runs at all.
  learn_flags = 7;
  CloseBookFiles();
  EXPECT_EQ(Learn(-300, 0, 1, 2), "");
  EXPECT_EQ(learn_flags, 7);
}

TEST_F(BookLearnTest, DeltaBlendsIntoTheOldValue) {
  std::vector<BookMove> moves = {{kStart, "e4", 60}, {kStart, "d4", 30}, {kStart, "c4", 10}};
  moves[1].learned = 0.5f;
  moves[2].learned = std::numeric_limits<float>::quiet_NaN();
  WriteBook(moves);
  OpenFiles();
  SearchBlock* block = shared->block_table[0];
  auto apply = [&](const std::string& san, float delta) {
    NewGame();
    std::string text = san;
    const Move move = ParseMoveText(block, text.data(), 0, wtm, 1, 0);
    return ApplyLearnDeltaToBook(block, wtm, move, delta);
  };
  // Nothing learned yet: the delta as it is. 0.5 and 0.1: their mean.
  EXPECT_EQ(apply("e4", -0.25f), 1);
  EXPECT_EQ(apply("d4", 0.1f), 1);
  // A damaged value is replaced rather than averaged with.
  EXPECT_EQ(apply("c4", 0.2f), 1);
  EXPECT_FLOAT_EQ(Learned(kStart, "e4"), -0.25f);
  EXPECT_FLOAT_EQ(Learned(kStart, "d4"), 0.3f);
  EXPECT_FLOAT_EQ(Learned(kStart, "c4"), 0.2f);
  // A move the book does not hold: nothing is written.
  const std::vector<uint8_t> before = book_writer::ReadFile(PathOf("book.bin"));
  EXPECT_EQ(apply("Nf3", 1.0f), 0);
  EXPECT_EQ(book_writer::ReadFile(PathOf("book.bin")), before);
}

}  // namespace
