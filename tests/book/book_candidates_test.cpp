#include "book/book_candidates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/book_record.h"
#include "book/book_settings.h"
#include "book_fixtures.h"

namespace {

// With all three result bits set, the rule against moves the side to move never won with stays
// quiet, so a case can test another rule alone.
constexpr uint32_t kAllResults = kWhiteWon | kBlackWon | kGameDrawn;

// A candidate by its numbers; move is only a label here.
BookCandidate Candidate(Move move, int played, uint32_t marks = kAllResults, int learn = 0,
                        int analysis = kNoAnalysis, int score = 0, int percent = 0) {
  // Value-initialised, so fields without a parameter, sortv among them, start at zero.
  BookCandidate c{};
  c.move = move;
  c.played = played;
  c.marks = marks;
  c.learn = learn;
  c.analysis = analysis;
  c.score = score;
  c.percent = percent;
  return c;
}

// Keeps count and total_played in step with the array, as a hand-filled list must. There is no
// bounds check, so the input must fit the candidates array.
BookCandidateList ListOf(const std::vector<BookCandidate>& candidates) {
  BookCandidateList list{};
  for (const BookCandidate& c : candidates) {
    list.candidates[list.count++] = c;
    list.total_played += c.played;
  }
  return list;
}

// Reads the move labels in list order, so one comparison checks both which candidates survived and
// how they are ordered.
std::vector<Move> Moves(const BookCandidateList& list) {
  std::vector<Move> moves;
  for (int i = 0; i < list.count; i++) moves.push_back(list.candidates[i].move);
  return moves;
}

// Puts back the settings a test changes.
class BookCandidatesTest : public testing::Test {
 protected:
  // The settings are globals; without this a mask or width set by one test would leak into the
  // next. It runs even when an assertion in the test has failed.
  void TearDown() override { book_fixtures::RestoreBookSelectionSettings(); }
};

struct MarkCase {
  const char* name;
  BookCandidate candidate;
  // 1 when White is to move, 0 for Black; it decides which side's win bit counts.
  int wtm;
  // Value for book_random; at 0 the rarity rule is off.
  int random;
  uint32_t added;  // marks the rules must add
};

TEST_F(BookCandidatesTest, MarkRules) {
  // Each case runs beside a reference move played 100 times, so a move
  // played fewer than 10 times is rare.
  const MarkCase cases[] = {
      {"learned -80 is dubious", Candidate(1, 50, kAllResults, -80), 1, 1, kMarkDubious},
      {"learned -79 is not", Candidate(1, 50, kAllResults, -79), 1, 1, 0},
      {"a percent vouches for a bad learned value",
       Candidate(1, 50, kAllResults, -200, kNoAnalysis, 0, 30), 1, 1, kMarkGood},
      {"a '!' vouches for a bad learned value", Candidate(1, 50, kAllResults | kMarkGood, -200), 1,
       1, 0},
      {"White never won with it", Candidate(1, 50, kGameDrawn | kBlackWon), 1, 1, kMarkDubious},
      {"Black never won with it", Candidate(1, 50, kGameDrawn | kWhiteWon), 0, 1, kMarkDubious},
      {"Black won with it", Candidate(1, 50, kBlackWon), 0, 1, 0},
      {"rare: played 9 of 100", Candidate(1, 9), 1, 1, kMarkDubious},
      {"played 10 of 100 is not rare", Candidate(1, 10), 1, 1, 0},
      {"rarity does not count when searching", Candidate(1, 9), 1, 0, 0},
      {"an analysis score excuses rarity", Candidate(1, 9, kAllResults, 0, 20), 1, 1, 0},
      {"learned 100 is good", Candidate(1, 50, kAllResults, 100), 1, 1, kMarkGood},
      {"learned 100 cannot lift a loser", Candidate(1, 50, kGameDrawn, 100), 1, 1, kMarkDubious},
      {"analysis 150 is good", Candidate(1, 50, kAllResults, 0, 150), 1, 1, kMarkGood},
      {"analysis 149 is not", Candidate(1, 50, kAllResults, 0, 149), 1, 1, 0},
      {"analysis -100 is dubious", Candidate(1, 50, kAllResults, 0, -100), 1, 1, kMarkDubious},
      {"no analysis is not -65536 bad", Candidate(1, 50, kAllResults, 0, kNoAnalysis), 1, 1, 0},
      {"a play percentage is good", Candidate(1, 0, 0, 0, kNoAnalysis, 0, 40), 1, 1, kMarkGood},
  };
  for (const MarkCase& c : cases) {
    book_random = c.random;
    // The reference carries just the win bit of the side to move, enough to escape the never-won
    // rule, so it has to come through unchanged.
    const uint32_t won = c.wtm ? kWhiteWon : kBlackWon;
    BookCandidateList list = ListOf({c.candidate, Candidate(2, 100, won)});
    MarkBookCandidates(&list, c.wtm);
    // Masking out the starting marks leaves just the added bits. A mark the candidate already had
    // is therefore expected as 0, as in the case whose '!' vouches for a learned value of -200.
    EXPECT_EQ(list.candidates[0].marks & ~c.candidate.marks, c.added) << c.name;
    EXPECT_EQ(list.candidates[1].marks, won) << c.name << ": the reference stays unmarked";
  }
}

TEST_F(BookCandidatesTest, RarityIsMeasuredAgainstMovesWithoutDubiousMarks) {
  // The most played move is already dubious, so 9 games are not rare.
  BookCandidateList list =
      ListOf({Candidate(1, 9), Candidate(2, 100, kAllResults | kMarkDubious), Candidate(3, 20)});
  MarkBookCandidates(&list, 1);
  EXPECT_FALSE(list.candidates[0].marks & kMarkDubious);
}

struct SortCase {
  const char* name;
  std::vector<BookCandidate> candidates;
  // Expected values by candidate position; scoring does not reorder the list.
  std::vector<float> sortv;
};

TEST_F(BookCandidatesTest, SortValues) {
  const SortCase cases[] = {
      // 60/61 x 1000 + 1, 30/61 x 1000 + 1, 10/61 x 1000 + 1.
      {"frequency alone",
       {Candidate(1, 60), Candidate(2, 30), Candidate(3, 10)},
       {984.607f, 492.803f, 164.934f}},
      // Learned 0, 40, 80 spread over 0..1000; scores 10, 20, 40 spread over
      // 50 (the range 30 is below 50) x 0.5 x 1000.
      {"learned values and scores",
       {Candidate(1, 60, kAllResults, 0, kNoAnalysis, 10),
        Candidate(2, 30, kAllResults, 40, kNoAnalysis, 20),
        Candidate(3, 10, kAllResults, 80, kNoAnalysis, 40)},
       {984.607f, 492.803f + 500.0f + 100.0f, 164.934f + 1000.0f + 300.0f}},
      // Analysis 120 and -50: (a + 50) / 170 x 700; a move without one adds
      // nothing.
      {"analysis scores",
       {Candidate(1, 60, kAllResults, 0, 120), Candidate(2, 60, kAllResults, 0, -50),
        Candidate(3, 60)},
       {984.607f + 700.0f, 984.607f, 984.607f}},
      // Only negative scores: the top counts as 0, (a + 90) / 90 x 700.
      {"negative analysis scores",
       {Candidate(1, 60, kAllResults, 0, -60), Candidate(2, 60, kAllResults, 0, -90)},
       {984.607f + 233.333f, 984.607f}},
      // One "!": +8000 to it, +4000 to every move without "?" or "??".
      {"marks",
       {Candidate(1, 60, kAllResults | kMarkGood), Candidate(2, 60),
        Candidate(3, 60, kAllResults | kMarkDubious)},
       {984.607f + 12000.0f, 984.607f + 4000.0f, 984.607f}},
  };
  for (const SortCase& c : cases) {
    BookCandidateList list = ListOf(c.candidates);
    // The value is a sum of separate terms. The frequency term divides by the largest played count
    // plus one, not by the list total: three moves with 60 games each still get 60/61 x 1000 + 1.
    // Where all learned values or scores are equal, the range is zero and that term adds nothing.
    ComputeSortValues(&list);
    for (size_t i = 0; i < c.sortv.size(); i++) {
      EXPECT_NEAR(list.candidates[i].sortv, c.sortv[i], 0.01f) << c.name << " #" << i;
    }
  }
}

TEST_F(BookCandidatesTest, DubiousMovesStayOutOfTheRanges) {
  // The "?" move's learned value of -500 must not stretch the range.
  BookCandidateList list =
      ListOf({Candidate(1, 60, kAllResults, 0), Candidate(2, 60, kAllResults, 50),
              Candidate(3, 60, kAllResults | kMarkDubious, -500)});
  ComputeSortValues(&list);
  // Equal played counts cancel out, leaving the learned term: 0 and 50 span the whole range, a gap
  // of 1000. Had -500 been included, the range would be 550 and the gap about 91.
  EXPECT_NEAR(list.candidates[1].sortv - list.candidates[0].sortv, 1000.0f, 0.01f);
}

TEST_F(BookCandidatesTest, SortIsByPercentThenSortValueAndStable) {
  BookCandidateList list = ListOf({Candidate(1, 0), Candidate(2, 0), Candidate(3, 0),
                                   Candidate(4, 0, 0, 0, kNoAnalysis, 0, 10), Candidate(5, 0)});
  // Move 4 leads on its percent despite the lowest value, 5. Moves 2 and 5 tie at 300 and moves 1
  // and 3 at 100, and each pair must keep its entry order.
  const float sortv[] = {100.0f, 300.0f, 100.0f, 5.0f, 300.0f};
  for (int i = 0; i < 5; i++) list.candidates[i].sortv = sortv[i];
  list.candidates[0].learn = 7;  // fields travel with their move
  SortBookCandidates(&list);
  EXPECT_EQ(Moves(list), (std::vector<Move>{4, 2, 5, 1, 3}));
  EXPECT_EQ(list.candidates[3].learn, 7);
}

TEST_F(BookCandidatesTest, ScreeningDropsDubiousMovesWithoutPercentAndTruncates) {
  BookCandidateList list =
      ListOf({Candidate(1, 5, kMarkDubious), Candidate(2, 5, kMarkBlunder),
              Candidate(3, 5, kMarkDubious, 0, kNoAnalysis, 0, 20), Candidate(4, 5)});
  // The values become 10.9, 11.9, 12.9 and 13.9. The survivors, moves 3 and 4, must end at 12 and
  // 13, which tells truncation from rounding.
  for (int i = 0; i < 4; i++) list.candidates[i].sortv = 10.9f + static_cast<float>(i);
  ScreenBookCandidates(&list);
  EXPECT_EQ(Moves(list), (std::vector<Move>{3, 4}));
  EXPECT_EQ(list.candidates[0].sortv, 12.0f);
  EXPECT_EQ(list.candidates[1].sortv, 13.0f);
}

struct FilterCase {
  const char* name;
  uint32_t accept;
  std::vector<uint32_t> marks;
  std::vector<Move> kept;
  // Expected return value: 1 when '!!' or '!' decided the choice, 0 when '=' or a plain accepted
  // bit did, or when nothing matched and the list stayed whole.
  int by_mark;
};

TEST_F(BookCandidatesTest, MarkFilters) {
  const FilterCase cases[] = {
      {"'!!' wins", 0xFFFFFFFC, {kWhiteWon, kMarkBrilliant, kMarkGood, kMarkBrilliant}, {2, 4}, 1},
      {"then '!'", 0xFFFFFFFC, {kWhiteWon, kMarkGood, kMarkEqual}, {2}, 1},
      {"then '='", 0xFFFFFFFC, {kWhiteWon, kMarkEqual, kGameDrawn}, {2}, 0},
      {"then any accepted bit", 0xFFFFFFFC, {kWhiteWon, 0, kGameDrawn}, {1, 3}, 0},
      {"none accepted keeps all", kMarkEqual, {kWhiteWon, 0}, {1, 2}, 0},
      {"'!!' not accepted", 0xFFFFFFEC, {kMarkBrilliant | kWhiteWon, kMarkGood}, {2}, 1},
  };
  for (const FilterCase& c : cases) {
    book_accept_mask = c.accept;
    std::vector<BookCandidate> candidates;
    for (size_t i = 0; i < c.marks.size(); i++) {
      candidates.push_back(Candidate(static_cast<Move>(i + 1), 1, c.marks[i]));
    }
    // When earlier entries are dropped, later ones slide forward. In the first case move 2 lands
    // in slot 0 and must not inherit the 33 that belonged to move 1.
    candidates[0].percent = 33;  // a percent stays with its move
    BookCandidateList list = ListOf(candidates);
    EXPECT_EQ(FilterCandidatesByMarks(&list), c.by_mark) << c.name;
    EXPECT_EQ(Moves(list), c.kept) << c.name;
    for (int i = 0; i < list.count; i++) {
      EXPECT_EQ(list.candidates[i].percent, list.candidates[i].move == 1 ? 33 : 0) << c.name;
    }
  }
}

TEST_F(BookCandidatesTest, WidthKeepsEveryGoodMoveWhenThereAreEnough) {
  struct WidthCase {
    int width;
    int good;
    int total;
    int kept;
  };
  // The number kept is the larger of width and good moves, capped by the list length: 6 good moves
  // override a width of 5, while 3 moves in all stay 3.
  const WidthCase cases[] = {{5, 1, 8, 5}, {5, 6, 8, 6}, {5, 5, 8, 5}, {5, 0, 3, 3}, {1, 0, 3, 1}};
  for (const WidthCase& c : cases) {
    book_width = c.width;
    std::vector<BookCandidate> candidates;
    for (int i = 0; i < c.total; i++) {
      // Good moves are placed at the front of the list, ahead of the plain ones.
      candidates.push_back(
          Candidate(static_cast<Move>(i + 1), 1, i < c.good ? kWhiteWon | kMarkGood : kWhiteWon));
    }
    BookCandidateList list = ListOf(candidates);
    ApplyBookWidth(&list);
    EXPECT_EQ(list.count, c.kept) << c.good << " good of " << c.total;
  }
}

TEST_F(BookCandidatesTest, PlayPercentagesTakeTheirShare) {
  // 60 and 30 beside moves of sortv 500 in all: 60 / 0.1 x 5 and 30 / 0.1 x 5.
  BookCandidateList list =
      ListOf({Candidate(1, 0, 0, 0, kNoAnalysis, 0, 60), Candidate(2, 0, 0, 0, kNoAnalysis, 0, 30),
              Candidate(3, 9), Candidate(4, 9)});
  const float sortv[] = {0.0f, 0.0f, 300.0f, 200.0f};
  for (int i = 0; i < 4; i++) list.candidates[i].sortv = sortv[i];
  ApplyPlayPercentages(&list);
  // The percentages total 90, so the other moves' 500 must stand for the remaining 10 percent of a
  // whole of 5000; 60 percent of that is 3000. The tolerance absorbs float error in the small
  // remainder.
  EXPECT_NEAR(list.candidates[0].sortv, 3000.0f, 0.5f);
  EXPECT_NEAR(list.candidates[1].sortv, 1500.0f, 0.5f);
  EXPECT_EQ(list.candidates[2].sortv, 300.0f);

  // Only percentages: the others count as 1000; the total stops at 99.
  list = ListOf(
      {Candidate(1, 0, 0, 0, kNoAnalysis, 0, 80), Candidate(2, 0, 0, 0, kNoAnalysis, 0, 50)});
  ApplyPlayPercentages(&list);
  // 80 and 50 add up to 130, which would leave a negative remainder; the stop at 99 leaves 0.01.
  // The assumed 1000 then gives 80000 and 50000.
  EXPECT_NEAR(list.candidates[0].sortv, 80.0f / 0.01f * 10.0f, 2.0f);
  EXPECT_NEAR(list.candidates[1].sortv, 50.0f / 0.01f * 10.0f, 2.0f);
}

// A selection book's play values take 24 bits each: 218 moves of the
// largest value sum past 32 bits, and the total still stops at 99.
TEST_F(BookCandidatesTest, PlayPercentagesOfManyMovesSumWithoutOverflow) {
  constexpr int kLargest = 0xffffff;
  BookCandidateList list{};
  list.count = 218;
  for (int i = 0; i < list.count; i++) {
    list.candidates[i] = Candidate(static_cast<Move>(i + 1), 0, 0, 0, kNoAnalysis, 0, kLargest);
  }
  ApplyPlayPercentages(&list);
  // p / (1 - 0.99) x 1000 x 0.01, in single precision.
  const float expected = static_cast<float>(kLargest) / (1.0f - 99.0f * 0.01f) * 1000.0f * 0.01f;
  for (int i = 0; i < list.count; i++) {
    EXPECT_FLOAT_EQ(list.candidates[i].sortv, expected) << i;
  }
}

TEST_F(BookCandidatesTest, WeightedChoiceWalksTheWeights) {
  struct ChoiceCase {
    std::vector<float> sortv;
    bool percents;
    // The random word is passed in, which makes the pick repeatable. It is reduced modulo the sum
    // of the weights, then the weights are walked until their running sum exceeds it.
    uint32_t word;
    // Zero-based index into the list, not the move label, which starts at 1.
    int chosen;
  };
  const ChoiceCase cases[] = {
      // Squared: weights 9 and 1.
      {{3, 1}, false, 8, 0},
      {{3, 1}, false, 9, 1},
      {{3, 1}, false, 0xFFFFFFFF, 0},  // 4294967295 mod 10 = 5
      // With percentages the weights are the sort values.
      {{3000, 1500, 500}, true, 2999, 0},
      {{3000, 1500, 500}, true, 3000, 1},
      {{3000, 1500, 500}, true, 4500, 2},
      {{3000, 1500, 500}, true, 0x80000000, 1},  // 2147483648 mod 5000 = 3648
      // Sums beyond 32 bits: 2.5e9 each.
      {{50000, 50000}, false, 0xFFFFFFFF, 1},
      {{50000, 50000}, false, 2499999999, 0},
  };
  for (const ChoiceCase& c : cases) {
    std::vector<BookCandidate> candidates;
    for (size_t i = 0; i < c.sortv.size(); i++) {
      BookCandidate candidate = Candidate(static_cast<Move>(i + 1), 1);
      candidate.sortv = c.sortv[i];
      // A nonzero percent switches the weights from squared to plain sort values; the 10 itself
      // does not enter the weights.
      candidate.percent = c.percents ? 10 : 0;
      candidates.push_back(candidate);
    }
    BookCandidateList list = ListOf(candidates);
    // In the last two cases the weights sum to 5e9. A 32-bit sum would wrap to 705032704 and spoil
    // the modulo, so the sum needs a wider type.
    EXPECT_EQ(ChooseWeightedCandidate(&list, c.word), c.chosen) << c.word;
  }
}

TEST_F(BookCandidatesTest, TableVerdicts) {
  struct VerdictCase {
    uint32_t marks;
    int percent;
    int wtm;
    bool before;
    bool after;
  };
  // The verdicts differ in one row: a move with no marks but 25 percent is accepted before
  // screening and not after. The book masks are not set here, so the rows depend on their restored
  // values.
  const VerdictCase cases[] = {
      {kWhiteWon, 0, 1, true, true},  // accepted bit, nothing rejected
      {kWhiteWon | kMarkDubious, 0, 1, false, false},
      {0, 0, 1, false, false},        // nothing known of it
      {0, 25, 1, true, false},        // a percent counts before screening only
      {kBlackWon, 0, 1, true, true},  // any result bit is accepted
  };
  for (const VerdictCase& c : cases) {
    BookCandidate candidate = Candidate(1, 1, c.marks);
    candidate.percent = c.percent;
    EXPECT_EQ(AcceptedBeforeScreening(candidate, c.wtm), c.before) << std::hex << c.marks;
    EXPECT_EQ(AcceptedAfterScreening(candidate, c.wtm), c.after) << std::hex << c.marks;
  }
}

}  // namespace
