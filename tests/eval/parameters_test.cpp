/*
 * Pins the evaluation parameter table: which rows exist, what text and storage each one has, and
 * which default values that storage holds. A hand-written list of expected rows drives the
 * structural tests, while the default tests read values through the table and, for some rows,
 * through the named variables. The last group writes through the table and reads the named
 * variables back. Those writes change global storage that the default tests also read, so they run
 * in a fixture that puts every value back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/move.h"
#include "eval/parameters.h"

namespace {

// One expected table row. A size of 0 means a single value, or a heading when storage is null; a
// positive size is the length of a list; -64 marks a table with one value per square.
struct ExpectedRow {
  int row;
  const char* text;  // without padding
  // Null for a heading. Otherwise the address of the live variable or array, so the comparison is
  // about identity and not about equal contents.
  const int* storage;
  int size;
};

// Every defined row as personality files know it, with the named storage it
// must point at.
const std::vector<ExpectedRow>& ExpectedRows() {
  // Built once and returned by reference, so the pointers to its elements that a test collects
  // stay valid. Numbers missing from the list, such as 6 to 9 or 44 to 49, are rows that must stay
  // undefined.
  static const std::vector<ExpectedRow> rows = {
      {0, "piece values--------------------", nullptr, 0},
      {1, "pawn value", &pawn_value, 0},
      {2, "knight value", &knight_value, 0},
      {3, "bishop value", &bishop_value, 0},
      {4, "rook value", &rook_value, 0},
      {5, "queen value", &queen_value, 0},
      {10, "evaluation scale factors--------", nullptr, 0},
      {11, "blocked pawn scale factor", &blocked_pawn_scale_factor, 0},
      {12, "king safety asymmetry", &king_safety_asymmetry, 0},
      {13, "king safety scale factor", &king_safety_scale_factor, 0},
      {14, "king safety tropism scale factor", &king_safety_tropism_scale_factor, 0},
      {15, "passed pawn scoring scale factor", &passed_pawn_scale_factor, 0},
      {16, "pawn scoring scale factor", &pawn_scale_factor, 0},
      {17, "bad trade bonus/penalty", &bad_trade_bonus, 0},
      {20, "pawn evaluation-----------------", nullptr, 0},
      {21, "eight pawns penalty", &eight_pawns_penalty, 0},
      {22, "center pawn blocked", &center_pawn_blocked, 0},
      {23, "center pawn unmoved", &center_pawn_unmoved, 0},
      {24, "pawn duo", &pawn_duo, 0},
      {25, "protected passed pawn wins", &protected_passed_pawn_wins, 0},
      {26, "pawn weak (one pawn blocking)", &pawn_weak_one_blocking, 0},
      {27, "pawn weak (two pawns blocking)", &pawn_weak_two_blocking, 0},
      {28, "pawn can promote", &pawn_can_promote, 0},
      {29, "won kp ending", &won_kp_ending, 0},
      {30, "split passed pawn bonus", &split_passed_pawn_bonus, 0},
      {31, "pawn piece/square table", pawn_square_table.data(), -64},
      {32, "connected passed pawn [rank]", connected_passed_pawn_value.data(), 8},
      {33, "hidden passed pawn [rank]", hidden_passed_pawn_value.data(), 8},
      {34, "passed pawn [rank]", passed_pawn_value.data(), 8},
      {35, "blockading a passed pawn [rank]", blockading_passed_pawn_value.data(), 8},
      {36, "isolated pawn [n]", isolated_pawn_value.data(), 9},
      {37, "isolated pawn on open file [n]", isolated_pawn_open_file_value.data(), 9},
      {38, "doubled pawn [n]", doubled_pawn_value.data(), 9},
      {39, "pawn ram [n]", pawn_ram_value.data(), 9},
      {40, "supported passed pawn [rank]", supported_passed_pawn_value.data(), 8},
      {41, "outside passed pawn [matrl]", outside_passed_pawn_value.data(), 128},
      {42, "pawn majority [matrl]", pawn_majority_value.data(), 128},
      {43, "pawn space [rank]", pawn_space_value.data(), 8},
      {50, "knight scoring------------------", nullptr, 0},
      {51, "king tropism [distance]", knight_king_tropism.data(), 8},
      {52, "knight piece/square table", knight_square_table.data(), -64},
      {53, "outpost [square]", outpost_square_table.data(), -64},
      {60, "bishop scoring------------------", nullptr, 0},
      {61, "fianchettoed bishop value", &fianchettoed_bishop_value, 0},
      {62, "bishop mobility", &bishop_mobility, 0},
      {63, "bishop over knight endgame", &bishop_over_knight_endgame, 0},
      {64, "bishop plus pawns on color", &bishop_plus_pawns_on_color, 0},
      {65, "bishop trapped", &bishop_trapped, 0},
      {66, "bishop pair [npawns]", bishop_pair_value.data(), 9},
      {67, "king tropism [distance]", bishop_king_tropism.data(), 8},
      {68, "bishop piece/square table", bishop_square_table.data(), -64},
      {70, "rook scoring--------------------", nullptr, 0},
      {71, "rook on 7th", &rook_on_7th, 0},
      {72, "rook absolute 7th", &rook_absolute_7th, 0},
      {73, "rook connected 7th rank", &rook_connected_7th_rank, 0},
      {74, "rook trapped", &rook_trapped, 0},
      {75, "rook limited mobility", &rook_limited_mobility, 0},
      {76, "rook behind passed pawn", &rook_behind_passed_pawn, 0},
      {77, "rook half open file", rook_half_open_file.data(), 8},
      {78, "rook open file", rook_open_file.data(), 8},
      {79, "king tropism [distance]", rook_king_tropism.data(), 8},
      {80, "king file tropism [distance]", rook_king_file_tropism.data(), 8},
      {81, "rook piece/square table", rook_square_table.data(), -64},
      {90, "queen scoring-------------------", nullptr, 0},
      {91, "queen rook on 7th rank", &queen_rook_on_7th_rank, 0},
      {92, "queen king tropism", &queen_king_tropism_bonus, 0},
      {93, "queen vs 2 rooks", &queen_vs_two_rooks, 0},
      {94, "queen is strong", &queen_is_strong, 0},
      {95, "queen offside tropism", &queen_offside_tropism, 0},
      {96, "king tropism [distance]", queen_king_tropism.data(), 8},
      {97, "king file tropism [distance]", queen_king_file_tropism.data(), 8},
      {98, "queen piece/square table", queen_square_table.data(), -64},
      {100, "king scoring--------------------", nullptr, 0},
      {101, "king king tropism (endgame)", &king_king_tropism_endgame, 0},
      {102, "king safety mate g2g7", &king_safety_mate_g2g7, 0},
      {103, "king safety trojan horse threat", &king_safety_trojan_horse, 0},
      {104, "king safety open file", &king_safety_open_file, 0},
      {105, "king safety castle opposite", &king_safety_castle_opposite, 0},
      {106, "king tropism [defects]", king_tropism_by_defects.data(), 128},
      {107, "king defects (white - mirror B)", king_defects_square_table.data(), -64},
      {108, "king piece/square normal", king_square_table.data(), -64},
      {109, "king piece/square kside pawns", king_kside_square_table.data(), -64},
      {110, "king piece/square qside pawns", king_qside_square_table.data(), -64},
      {111, "king safety half-open file def", king_half_open_file_defects.data(), 4},
      {112, "king safety open file defects", king_open_file_defects.data(), 4},
      {113, "king safety indirect temper", king_safety_indirect_temper.data(), 64},
      {114, "king safety tropism temper", king_safety_tropism_temper.data(), 64},
      {120, "development scoring-------------", nullptr, 0},
      {121, "development thematic", &development_thematic, 0},
      {122, "development unmoved", &development_unmoved, 0},
      {123, "development blocked center pawn", &development_blocked_center_pawn, 0},
      {124, "development losing castle", &development_losing_castle, 0},
      {125, "development not castled", &development_not_castled, 0},
      {126, "development moved queen early", &development_moved_queen_early, 0},
      {127, "development castle bonus", &development_castle_bonus, 0},
  };
  return rows;
}

// Copies the row's current values, as many as its kind calls for, so the result is a snapshot that
// later writes through the table don't change. A heading gives an empty vector.
std::vector<int> RowValues(int row) {
  const EvalParameter& parameter = eval_parameter_table[row];
  return std::vector<int>(parameter.values, parameter.values + CountEvalParameterValues(parameter));
}

// Restores every row after a test that writes through the table, so the
// other tests of this program see the defaults.
class EvalParameterWrite : public ::testing::Test {
 protected:
  // Headings and undefined rows have null values and are skipped, since there is nothing to save
  // or to write back.
  void SetUp() override {
    for (int row = 0; row < kEvalParameterRows; row++)
      if (eval_parameter_table[row].values != nullptr) saved_.emplace_back(row, RowValues(row));
  }
  // Runs after a failed assertion in the test body as well, so a failing test doesn't leave its
  // values behind. The byte count comes from the snapshot, which has the length the row had in
  // SetUp.
  void TearDown() override {
    for (const auto& [row, values] : saved_)
      std::memcpy(eval_parameter_table[row].values, values.data(), values.size() * sizeof(int));
  }

 private:
  // Row number together with the values it held before the test.
  std::vector<std::pair<int, std::vector<int>>> saved_;
};

// Walks the whole table and not just the expected rows, so an extra row fails as surely as a
// missing one.
TEST(EvalParameterTable, ExactlyTheDefinedRowsExist) {
  // Indexed by row number, with null where no row is expected. The index isn't checked, so every
  // listed row has to be below kEvalParameterRows.
  std::vector<const ExpectedRow*> by_row(kEvalParameterRows, nullptr);
  for (const ExpectedRow& expected : ExpectedRows()) by_row[expected.row] = &expected;
  // Guards the list itself: a second entry for the same number would silently replace the first in
  // by_row, but it would also change this count.
  ASSERT_EQ(ExpectedRows().size(), 95u);

  for (int row = 0; row < kEvalParameterRows; row++) {
    SCOPED_TRACE("row " + std::to_string(row));
    const EvalParameter& parameter = eval_parameter_table[row];
    const ExpectedRow* expected = by_row[row];
    // An undefined row must be empty in the table and also unknown to the lookup. The checks
    // further down read the expected entry, so the loop has to move on here.
    if (expected == nullptr) {
      EXPECT_EQ(parameter.text, nullptr);
      EXPECT_EQ(parameter.values, nullptr);
      EXPECT_EQ(FindEvalParameter(row), nullptr);
      continue;
    }
    ASSERT_NE(parameter.text, nullptr);
    EXPECT_EQ(FindEvalParameter(row), &parameter);
    std::string text = parameter.text;
    // Texts have a fixed width of 32 characters. The listing leaves the padding out, so "pawn
    // value" with its 10 characters is compared after adding 22 spaces. A listed text longer than
    // 32 would make that subtraction wrap around.
    ASSERT_EQ(text.size(), 32u) << '"' << text << '"';
    std::string given = expected->text;
    EXPECT_EQ(text, given + std::string(32 - given.size(), ' '));
    // Compares addresses. A row bound to another variable with the same default, such as knight
    // and bishop value at 300, would pass a check of values but fails here.
    EXPECT_EQ(parameter.values, expected->storage);
    EXPECT_EQ(parameter.size, expected->size);
  }
}

// A heading has size 0 just like a single value, so only its null pointer tells the two apart, and
// its value count must be 0 instead of 1.
TEST(EvalParameterTable, HeadingsHaveNoValues) {
  int headings = 0;
  for (const ExpectedRow& expected : ExpectedRows()) {
    if (expected.storage != nullptr) continue;
    const EvalParameter& parameter = eval_parameter_table[expected.row];
    SCOPED_TRACE(parameter.text);
    EXPECT_EQ(parameter.values, nullptr);
    EXPECT_EQ(parameter.size, 0);
    // Index 31 is the last of the 32 characters: headings are filled up with dashes where other
    // rows are padded with spaces.
    EXPECT_EQ(parameter.text[31], '-');
    EXPECT_EQ(CountEvalParameterValues(parameter), 0);
    headings++;
  }
  // An entry listed with null storage by mistake would be taken for a heading above, and this
  // total would expose it.
  EXPECT_EQ(headings, 9);
}

// One row of each kind: size 0 with storage counts as 1, a positive size counts as itself, and the
// -64 of a square table counts as 64.
TEST(EvalParameterTable, ValueCountsFollowTheKind) {
  EXPECT_EQ(CountEvalParameterValues(eval_parameter_table[1]), 1);
  EXPECT_EQ(CountEvalParameterValues(eval_parameter_table[36]), 9);
  EXPECT_EQ(CountEvalParameterValues(eval_parameter_table[41]), 128);
  EXPECT_EQ(CountEvalParameterValues(eval_parameter_table[52]), 64);
  EXPECT_EQ(CountEvalParameterValues(eval_parameter_table[113]), 64);
  EXPECT_EQ(eval_parameter_table[113].size, 64);  // a list, not a square table
}

// Covers numbers below and far above the table as well as gaps between its groups, such as 6 and
// 44. Row 0 is a heading: the lookup finds it, but its values are null, so a caller has to check
// both pointers before reading.
TEST(EvalParameterTable, LookupOutsideTheTableFindsNothing) {
  for (int row : {-1, 6, 44, 128, 255, 256, 100000}) EXPECT_EQ(FindEvalParameter(row), nullptr);
  ASSERT_NE(FindEvalParameter(0), nullptr);
  EXPECT_EQ(FindEvalParameter(0)->values, nullptr);
}

// Rows 51, 67, 79 and 96 all read "king tropism [distance]", and rows 80 and 97 share a text too.
// The text alone therefore doesn't identify a row; the number does.
TEST(EvalParameterTable, SharedTextsKeepSeparateStorage) {
  for (int row : {67, 79, 96})
    EXPECT_STREQ(eval_parameter_table[row].text, eval_parameter_table[51].text) << row;
  EXPECT_STREQ(eval_parameter_table[97].text, eval_parameter_table[80].text);
}

TEST(EvalParameterTable, NoTwoRowsShareStorage) {
  // Half-open ranges, first value to one past the last. Two arrays that merely touch, where one
  // ends at the address the other starts, don't count as overlapping.
  std::vector<std::pair<const int*, const int*>> ranges;
  for (const EvalParameter& parameter : eval_parameter_table)
    if (parameter.values != nullptr)
      ranges.emplace_back(parameter.values, parameter.values + CountEvalParameterValues(parameter));
  // The numbers in the failure message are positions in ranges, not row numbers, because rows
  // without values were left out: position 0 is row 1.
  for (size_t i = 0; i < ranges.size(); i++)
    for (size_t j = i + 1; j < ranges.size(); j++)
      EXPECT_TRUE(ranges[i].second <= ranges[j].first || ranges[j].second <= ranges[i].first)
          << "rows overlap: " << i << ", " << j;
}

TEST(EvalParameterDefaults, Scalars) {
  const std::pair<int, int> defaults[] = {
      {1, 100},   {2, 300},  {3, 300},  {4, 500},  {5, 900},  {11, 100}, {12, -20}, {13, 100},
      {14, 100},  {15, 100}, {16, 100}, {17, 120}, {21, 10},  {22, 4},   {23, 16},  {24, 2},
      {25, 50},   {26, 12},  {27, 20},  {28, 525}, {29, 150}, {30, 50},  {61, 10},  {62, 3},
      {63, 30},   {64, 2},   {65, 175}, {71, 30},  {72, 20},  {73, 16},  {74, 30},  {75, 20},
      {76, 30},   {91, 10},  {92, 6},   {93, 50},  {94, 30},  {95, 8},   {101, 15}, {102, 3},
      {103, 600}, {104, 4},  {105, 3},  {121, 6},  {122, 7},  {123, 12}, {124, 20}, {125, 10},
      {126, 20},  {127, 20}};
  // Counts the single-value rows in the table itself, so a scalar added there without a default in
  // this list fails the test instead of going unnoticed.
  int scalars = 0;
  for (const EvalParameter& parameter : eval_parameter_table)
    if (parameter.values != nullptr && parameter.size == 0) scalars++;
  EXPECT_EQ(scalars, static_cast<int>(std::size(defaults)));
  for (const auto& [row, value] : defaults) {
    // Stops a list or square table from passing on the strength of its first value alone.
    ASSERT_EQ(eval_parameter_table[row].size, 0) << row;
    EXPECT_EQ(*eval_parameter_table[row].values, value) << row;
  }
  EXPECT_EQ(pawn_value, 100);
  EXPECT_EQ(queen_value, 900);
}

TEST(EvalParameterDefaults, ShortLists) {
  const std::pair<int, std::vector<int>> defaults[] = {{32, {0, -6, -6, 0, 100, 200, 300, 0}},
                                                       {33, {0, 0, 0, 0, 20, 40, 0, 0}},
                                                       {34, {0, 12, 20, 32, 48, 96, 150, 0}},
                                                       {35, {0, 4, 7, 10, 16, 32, 50, 0}},
                                                       {36, {0, 8, 20, 40, 60, 70, 80, 80, 80}},
                                                       {37, {0, 4, 10, 16, 24, 24, 24, 24, 24}},
                                                       {38, {0, 0, 4, 7, 10, 10, 10, 10, 10}},
                                                       {39, {0, 0, 4, 8, 16, 24, 32, 40, 48}},
                                                       {40, {0, 0, 0, 10, 40, 60, 100, 0}},
                                                       {43, {0, 0, 0, 0, 1, 2, 2, 2}},
                                                       {51, {3, 3, 3, 2, 1, 0, 0, 0}},
                                                       {66, {30, 30, 30, 30, 30, 30, 30, 12, 0}},
                                                       {67, {3, 3, 3, 2, 1, 0, 0, 0}},
                                                       {77, {1, 1, 2, 3, 3, 2, 1, 1}},
                                                       {78, {3, 3, 4, 5, 5, 4, 3, 3}},
                                                       {79, {3, 3, 3, 2, 1, 0, 0, 0}},
                                                       {80, {4, 3, 1, 0, 0, 0, 0, 0}},
                                                       {96, {4, 4, 4, 2, 1, 0, 0, 0}},
                                                       {97, {5, 5, 3, 0, 0, 0, 0, 0}},
                                                       {111, {0, 1, 8, 8}},
                                                       {112, {0, 6, 8, 16}}};
  // Comparing whole vectors checks the length along with the values, so a row that is one entry
  // short fails even if the rest agrees.
  for (const auto& [row, values] : defaults) EXPECT_EQ(RowValues(row), values) << row;
  EXPECT_EQ(passed_pawn_value[6], 150);  // rank 7
}

// The long rows are typed as a head and one repeated value; the repeat must
// start right after the head and reach the last index.
TEST(EvalParameterDefaults, LongListsWithTails) {
  struct Spot {
    int row, index, value;
  };
  // For each row the entries include the last index before the repeat, the first one in it and the
  // final one. Row 41 holds 24 at 22, then 12 at 23 and still 12 at 127, so a head that is one
  // value too long or too short shows up.
  const Spot spots[] = {{41, 0, 72},     {41, 1, 64},    {41, 4, 56},    {41, 18, 30},
                        {41, 22, 24},    {41, 23, 12},   {41, 127, 12},  {42, 0, 60},
                        {42, 12, 21},    {42, 19, 12},   {42, 20, 10},   {42, 127, 10},
                        {106, 0, -25},   {106, 7, -5},   {106, 8, 0},    {106, 21, 100},
                        {106, 25, 125},  {106, 33, 160}, {106, 34, 170}, {106, 35, 180},
                        {106, 127, 180}, {113, 0, 0},    {113, 1, 4},    {113, 11, 108},
                        {113, 23, 175},  {113, 24, 180}, {113, 63, 180}, {114, 0, 16},
                        {114, 4, 17},    {114, 33, 31},  {114, 34, 32},  {114, 63, 32}};
  for (const Spot& spot : spots) {
    std::vector<int> values = RowValues(spot.row);
    // Has to be an assertion that ends the test, because the next line indexes the vector without
    // a bounds check.
    ASSERT_GT(static_cast<int>(values.size()), spot.index) << spot.row;
    EXPECT_EQ(values[spot.index], spot.value) << "row " << spot.row << " [" << spot.index << "]";
  }
  // Row and the index where its repeated value begins. Every later index is compared with that
  // one, which also catches a tail that stops early and leaves zeros behind.
  const std::pair<int, int> tails[] = {{41, 23}, {42, 20}, {106, 35}, {113, 24}, {114, 34}};
  for (const auto& [row, start] : tails) {
    std::vector<int> values = RowValues(row);
    for (size_t i = start; i < values.size(); i++)
      EXPECT_EQ(values[i], values[start]) << "row " << row << " [" << i << "]";
  }
}

// Square tables are typed as seen on a board, rank 8 first and files a to h, and ListedSquare
// turns a position in that listing into a square: 8 is a7, 56 is a1.
TEST(EvalParameterSquareTables, ListingStartsAtA8) {
  EXPECT_EQ(ListedSquare(0), A8);
  EXPECT_EQ(ListedSquare(7), H8);
  EXPECT_EQ(ListedSquare(8), A7);
  EXPECT_EQ(ListedSquare(56), A1);
  EXPECT_EQ(ListedSquare(63), H1);
  const int* knight = eval_parameter_table[52].values;
  EXPECT_EQ(knight[A8], -32);
  // B8 and B1 differ (-16 and -8), so these two reveal a table stored upside down. The corners
  // checked here can't, as both hold -32.
  EXPECT_EQ(knight[B8], -16);
  EXPECT_EQ(knight[A1], -32);
  EXPECT_EQ(knight[B1], -8);
  EXPECT_EQ(knight[ListedSquare(1)], -16);
}

TEST(EvalParameterSquareTables, PawnTableRanks) {
  // Indexed by RankOf, which counts from 0: entry 2 is rank 3 with 6, entry 6 is rank 7 with 30.
  // The zero for rank 2 is replaced in the loop, where d2 and e2 expect -8.
  const int by_rank[8] = {0, 0, 6, 12, 18, 24, 30, 0};  // rank 2 checked below
  for (int square = 0; square < 64; square++) {
    int expected = by_rank[RankOf(square)];
    if (RankOf(square) == 1) expected = (square == D2 || square == E2) ? -8 : 0;
    EXPECT_EQ(pawn_square_table[square], expected) << square;
  }
}

TEST(EvalParameterSquareTables, RookTableIsTheSameOnEveryRank) {
  // Indexed by FileOf, with the a-file at 0. The row reads the same from both ends, so this test
  // alone wouldn't notice swapped wings.
  const int by_file[8] = {-3, -3, 1, 3, 3, 1, -3, -3};
  for (int square = 0; square < 64; square++)
    EXPECT_EQ(rook_square_table[square], by_file[FileOf(square)]) << square;
}

// Flipping the low three bits of a square mirrors its file and keeps its rank, so c6 is paired
// with f6. That relation would hold just as well with the two tables exchanged.
TEST(EvalParameterSquareTables, QueensideKingTableMirrorsKingside) {
  for (int square = 0; square < 64; square++)
    EXPECT_EQ(king_qside_square_table[square], king_kside_square_table[square ^ 7]) << square;
  // These fixed values settle which table is which: the queenside one has -30 on h8 and -10 on a8,
  // the kingside one the reverse.
  EXPECT_EQ(king_qside_square_table[H8], -30);
  EXPECT_EQ(king_qside_square_table[A8], -10);
  EXPECT_EQ(king_qside_square_table[C6], 30);
}

TEST(EvalParameterSquareTables, SpotValues) {
  struct Spot {
    int row, square, value;
  };
  // Samples from each table, many taken where the value changes between neighbouring squares or
  // ranks. In row 107, a8 holds 8 and a1 holds 1, so a flipped table can't pass.
  const Spot spots[] = {
      {52, C7, 4},    {52, B7, -24},  {52, D5, 6},    {52, C4, 4},    {52, B3, 2},   {52, G2, -8},
      {52, C2, 0},    {52, H1, -32},  {53, C7, 12},   {53, D7, 20},   {53, E6, 30},  {53, F5, 24},
      {53, D4, 12},   {53, E4, 12},   {53, C4, 0},    {53, B6, 0},    {53, D3, 0},   {53, D8, 0},
      {68, A8, -16},  {68, C8, 0},    {68, B7, 2},    {68, H7, -16},  {68, C6, 6},   {68, A5, -4},
      {68, C4, 4},    {68, A2, -16},  {68, B2, 2},    {68, C1, -8},   {68, B1, -16}, {98, A7, -15},
      {98, D7, 5},    {98, D6, 10},   {98, D5, 12},   {98, A4, -10},  {98, A5, 0},   {98, B3, -10},
      {98, C3, 4},    {98, C2, 8},    {98, B1, -8},   {98, A1, -10},  {98, C1, 0},   {107, A8, 8},
      {107, A7, 7},   {107, E6, 6},   {107, H5, 5},   {107, B4, 4},   {107, H3, 3},  {107, A2, 1},
      {107, C2, 2},   {107, D2, 3},   {107, A1, 1},   {107, B1, 0},   {107, C1, 2},  {107, E1, 3},
      {107, G1, 0},   {107, H1, 1},   {108, A8, -20}, {108, B8, -10}, {108, B7, 10}, {108, C7, 20},
      {108, D6, 30},  {108, E5, 30},  {108, D4, 20},  {108, C3, 10},  {108, B2, 0},  {108, A2, -10},
      {108, H1, -20}, {109, A8, -30}, {109, B5, -20}, {109, D7, 10},  {109, E7, 20}, {109, F6, 30},
      {109, G5, 30},  {109, H6, 20},  {109, D3, 10},  {109, D2, 0},   {109, H2, 0},  {109, D1, -10},
      {109, H1, -10}};
  for (const Spot& spot : spots) {
    // Makes sure the row really is a square table before a square is used as an index into it.
    ASSERT_EQ(eval_parameter_table[spot.row].size, kSquareTableSize) << spot.row;
    EXPECT_EQ(eval_parameter_table[spot.row].values[spot.square], spot.value)
        << "row " << spot.row << " square " << spot.square;
  }
}

// Writes through the table and reads the variable by name, once through the row that
// FindEvalParameter returns. The new numbers differ from the defaults (100, -20 and 600), so a
// write that went elsewhere can't pass.
TEST_F(EvalParameterWrite, ScalarRowWritesTheNamedValue) {
  *eval_parameter_table[1].values = 120;
  EXPECT_EQ(pawn_value, 120);
  *eval_parameter_table[12].values = 0;
  EXPECT_EQ(king_safety_asymmetry, 0);
  *FindEvalParameter(103)->values = 450;
  EXPECT_EQ(king_safety_trojan_horse, 450);
}

TEST_F(EvalParameterWrite, ListRowWritesTheNamedArray) {
  eval_parameter_table[34].values[6] = 175;
  EXPECT_EQ(passed_pawn_value[6], 175);
  // 127 is the last index of this 128-entry row, which shows that the far end of the list also
  // lies in the named array.
  eval_parameter_table[41].values[127] = 5;
  EXPECT_EQ(outside_passed_pawn_value[127], 5);
}

// After one of the rows sharing a text is changed, the others must still hold their defaults of 3,
// 3 and 4. This relies on earlier tests having restored what they wrote.
TEST_F(EvalParameterWrite, RowsWithTheSameTextStayApart) {
  eval_parameter_table[67].values[0] = 9;
  EXPECT_EQ(bishop_king_tropism[0], 9);
  EXPECT_EQ(knight_king_tropism[0], 3);
  EXPECT_EQ(rook_king_tropism[0], 3);
  EXPECT_EQ(queen_king_tropism[0], 4);
  eval_parameter_table[97].values[1] = 1;
  EXPECT_EQ(queen_king_file_tropism[1], 1);
  EXPECT_EQ(rook_king_file_tropism[1], 3);
}

TEST_F(EvalParameterWrite, SquareTableEntersRankEightFirst) {
  // A full row entered in listing order: value i goes to the i-th listed
  // square, so the first value lands on a8 and the last on h1.
  int* values = eval_parameter_table[52].values;
  for (int i = 0; i < 64; i++) values[ListedSquare(i)] = i;
  // Every square got a different number, so each check identifies exactly one listing position: 7
  // closes the first listed rank, 8 opens the second and 56 opens the last.
  EXPECT_EQ(knight_square_table[A8], 0);
  EXPECT_EQ(knight_square_table[H8], 7);
  EXPECT_EQ(knight_square_table[A7], 8);
  EXPECT_EQ(knight_square_table[A1], 56);
  EXPECT_EQ(knight_square_table[H1], 63);
}

}  // namespace
