#include "eval/parameters.h"

#include <cstddef>

namespace {

// A list row's defaults; the count must match the declared size exactly, so
// a value left out is a compile error rather than a silent zero.
template <std::size_t N>
constexpr std::array<int, N> Values(const int (&values)[N]) {
  std::array<int, N> result{};
  // N is deduced from the braces and becomes part of the returned type. Seven values for an array
  // of eight give std::array<int, 7>, which does not convert to the declared type.
  for (std::size_t i = 0; i < N; i++) result[i] = values[i];
  return result;
}

// A long list row: the given head values, then `fill` from index TailStart
// to the end.
template <std::size_t N, std::size_t TailStart, std::size_t H>
constexpr std::array<int, N> ValuesThenFill(const int (&head)[H], int fill) {
  // H is deduced from the braces while the caller states TailStart, so a value dropped from or
  // added to the head stops the build instead of shifting the rest of the curve. H < N leaves at
  // least one entry for the fill.
  static_assert(H == TailStart && H < N, "head must end where the fill starts");
  std::array<int, N> result{};
  // The test on i also keeps the read inside head, which has only H elements.
  for (std::size_t i = 0; i < N; i++) result[i] = i < H ? head[i] : fill;
  return result;
}

// Square-table defaults are written as listed, rank 8 first, and stored a1
// first.
template <std::size_t H>
constexpr SquareTable FromListing(const int (&listed)[H]) {
  // H is a template parameter so that the length of the argument itself is checked.
  static_assert(H == 64, "a square table takes 64 values");
  SquareTable table{};
  // Listing index 0 is a8 and index 63 is h1. The two -8 entries of the pawn listing, at 51 and
  // 52, therefore land on d2 and e2.
  for (int i = 0; i < 64; i++) table[ListedSquare(i)] = listed[i];
  return table;
}

// The same listing with every rank reversed, files h..a.
constexpr SquareTable FromListingMirroredFiles(const int (&listed)[64]) {
  SquareTable table{};
  // i & ~7 is the start of the rank and 7 - (i & 7) counts its files from the other end. Index 8
  // (a7) reads entry 15 (h7), so the king listing's 20 for h7 becomes the value of a7, and h7 gets
  // the -30 of a7.
  for (int i = 0; i < 64; i++) table[ListedSquare(i)] = listed[(i & ~7) + 7 - (i & 7)];
  return table;
}

// clang-format off
constexpr int kPawnListing[64] = {
   0,  0,  0,  0,  0,  0,  0,  0,
  30, 30, 30, 30, 30, 30, 30, 30,
  24, 24, 24, 24, 24, 24, 24, 24,
  18, 18, 18, 18, 18, 18, 18, 18,
  12, 12, 12, 12, 12, 12, 12, 12,
   6,  6,  6,  6,  6,  6,  6,  6,
   0,  0,  0, -8, -8,  0,  0,  0,
   0,  0,  0,  0,  0,  0,  0,  0};

// Left and right halves match, but the ranks do not: a7 is -24 and a2 is -8. Edits must keep rank
// 8 on top, or the penalties land on the wrong side of the board.
constexpr int kKnightListing[64] = {
  -32, -16,  -8,  -8,  -8,  -8, -16, -32,
  -24, -24,   4,   4,   4,   4, -24, -24,
   -8,   2,   6,   6,   6,   6,   2,  -8,
   -8,   2,   6,   6,   6,   6,   2,  -8,
   -8,   2,   4,   4,   4,   4,   2,  -8,
   -8,   2,   2,   2,   2,   2,   2,  -8,
   -8,  -8,   0,   0,   0,   0,  -8,  -8,
  -32,  -8,  -8,  -8,  -8,  -8,  -8, -32};

// Nonzero only on files c to f and ranks 4 to 7, with rank 4 limited to d4 and e4. A zero here
// means the square carries no outpost value at all.
constexpr int kOutpostListing[64] = {
   0,  0,  0,  0,  0,  0,  0,  0,
   0,  0, 12, 20, 20, 12,  0,  0,
   0,  0, 24, 30, 30, 24,  0,  0,
   0,  0, 24, 30, 30, 24,  0,  0,
   0,  0,  0, 12, 12,  0,  0,  0,
   0,  0,  0,  0,  0,  0,  0,  0,
   0,  0,  0,  0,  0,  0,  0,  0,
   0,  0,  0,  0,  0,  0,  0,  0};

// The home squares c1 and f1 stand at -8 while b2 and g2 stand at 2, so a bishop gains 10 by
// moving from f1 to g2.
constexpr int kBishopListing[64] = {
  -16, -16,   0,   0,   0,   0, -16, -16,
  -16,   2,   4,   4,   4,   4,   2, -16,
   -4,   2,   6,   6,   6,   6,   2,  -4,
   -4,   2,   6,   6,   6,   6,   2,  -4,
   -4,   2,   4,   4,   4,   4,   2,  -4,
   -4,   2,   2,   2,   2,   2,   2,  -4,
  -16,   2,   0,   0,   0,   0,   2, -16,
  -16, -16,  -8,  -8,  -8,  -8, -16, -16};

// The value depends on the file alone: a1 to d1 gains 6, and moving up a file gains nothing. What
// a rook earns for its seventh rank comes from the separate rook_on_7th terms.
constexpr int kRookListing[64] = {
  -3, -3,  1,  3,  3,  1, -3, -3,
  -3, -3,  1,  3,  3,  1, -3, -3,
  -3, -3,  1,  3,  3,  1, -3, -3,
  -3, -3,  1,  3,  3,  1, -3, -3,
  -3, -3,  1,  3,  3,  1, -3, -3,
  -3, -3,  1,  3,  3,  1, -3, -3,
  -3, -3,  1,  3,  3,  1, -3, -3,
  -3, -3,  1,  3,  3,  1, -3, -3};

// d1 is worth 0 and the peak of 12 lies on d4, e4, d5 and e5, so the table by itself draws the
// queen out.
constexpr int kQueenListing[64] = {
    0,   0,   0,   0,   0,   0,   0,   0,
  -15,   0,   4,   5,   5,   4,   0, -15,
    0,   2,   4,  10,  10,   4,   2,   0,
    0,   2,  10,  12,  12,  10,   2,   0,
  -10,   2,  10,  12,  12,  10,   2, -10,
  -10, -10,   4,  10,  10,   4, -10, -10,
  -10,   2,   8,   8,   8,   8,   2, -10,
  -10,  -8,   0,   0,   0,   0,  -8, -10};

// These are defect counts, so a higher number is worse, unlike the other listings. They are
// written for White: g1 gives 0, e1 gives 3, and a king on e4 already gives 4.
constexpr int kKingDefectsListing[64] = {
  8, 8, 8, 8, 8, 8, 8, 8,
  7, 7, 7, 7, 7, 7, 7, 7,
  6, 6, 6, 6, 6, 6, 6, 6,
  5, 5, 5, 5, 5, 5, 5, 5,
  4, 4, 4, 4, 4, 4, 4, 4,
  3, 3, 3, 3, 3, 3, 3, 3,
  1, 1, 2, 3, 3, 2, 1, 1,
  1, 0, 2, 3, 3, 2, 0, 1};

// The peak of 30 covers d5, e5, d6 and e6 rather than the exact middle, so a king gains by
// advancing. The corners are lowest at -20.
constexpr int kKingNormalListing[64] = {
  -20, -10, -10, -10, -10, -10, -10, -20,
  -10,  10,  20,  20,  20,  20,  10, -10,
  -10,  10,  20,  30,  30,  20,  10, -10,
  -10,  10,  20,  30,  30,  20,  10, -10,
  -10,  10,  20,  20,  20,  20,  10, -10,
  -10,  10,  10,  10,  10,  10,  10, -10,
  -10,   0,   0,   0,   0,   0,   0, -10,
  -20, -10, -10, -10, -10, -10, -10, -20};

// The queen-side table is this one with the files reversed.
constexpr int kKingKsideListing[64] = {
  -30, -20, -10, -10, -10, -10, -10, -10,
  -30, -20, -10,  10,  20,  20,  20,  20,
  -30, -20, -10,  10,  20,  30,  30,  20,
  -30, -20, -10,  10,  20,  30,  30,  20,
  -30, -20, -10,  10,  20,  20,  20,  20,
  -30, -20, -10,  10,  10,  10,  10,  10,
  -30, -20, -10,   0,   0,   0,   0,   0,
  -30, -20, -10, -10, -10, -10, -10, -10};
// clang-format on

}  // namespace

// Evaluation scale factors.
int blocked_pawn_scale_factor = 100;
int king_safety_asymmetry = -20;
int king_safety_scale_factor = 100;
int king_safety_tropism_scale_factor = 100;
int passed_pawn_scale_factor = 100;
int pawn_scale_factor = 100;
int bad_trade_bonus = 120;

// Pawn evaluation.
int eight_pawns_penalty = 10;
int center_pawn_blocked = 4;
int center_pawn_unmoved = 16;
int pawn_duo = 2;
int protected_passed_pawn_wins = 50;
int pawn_weak_one_blocking = 12;
int pawn_weak_two_blocking = 20;
int pawn_can_promote = 525;
int won_kp_ending = 150;
int split_passed_pawn_bonus = 50;
// constinit makes the compiler fill the table before any run-time initialiser can read it, yet
// leaves it writable, which constexpr would not.
constinit SquareTable pawn_square_table = FromListing(kPawnListing);
constinit std::array<int, 8> connected_passed_pawn_value = Values({0, -6, -6, 0, 100, 200, 300, 0});
constinit std::array<int, 8> hidden_passed_pawn_value = Values({0, 0, 0, 0, 20, 40, 0, 0});
// Entries 0 and 7 belong to the first and last ranks, where no pawn can stand, so they stay 0.
constinit std::array<int, 8> passed_pawn_value = Values({0, 12, 20, 32, 48, 96, 150, 0});
constinit std::array<int, 8> blockading_passed_pawn_value = Values({0, 4, 7, 10, 16, 32, 50, 0});
// Nine entries cover the counts 0 to 8, since a side has at most eight pawns. Entry 0 must stay 0
// if having no such pawn is to cost nothing.
constinit std::array<int, 9> isolated_pawn_value = Values({0, 8, 20, 40, 60, 70, 80, 80, 80});
constinit std::array<int, 9> isolated_pawn_open_file_value =
    Values({0, 4, 10, 16, 24, 24, 24, 24, 24});
constinit std::array<int, 9> doubled_pawn_value = Values({0, 0, 4, 7, 10, 10, 10, 10, 10});
constinit std::array<int, 9> pawn_ram_value = Values({0, 0, 4, 8, 16, 24, 32, 40, 48});
constinit std::array<int, 8> supported_passed_pawn_value = Values({0, 0, 0, 10, 40, 60, 100, 0});
// The head ends at index 22 with 24, and index 23 onward is a flat 12, so the value halves at that
// step.
constinit std::array<int, 128> outside_passed_pawn_value = ValuesThenFill<128, 23>(
    {72, 64, 64, 64, 56, 56, 52, 52, 48, 48, 44, 44, 42, 42, 40, 40, 36, 36, 30, 30, 24, 24, 24},
    12);
constinit std::array<int, 128> pawn_majority_value = ValuesThenFill<128, 20>(
    {60, 40, 40, 40, 34, 32, 28, 28, 26, 26, 24, 24, 21, 21, 18, 18, 15, 15, 12, 12}, 10);
constinit std::array<int, 8> pawn_space_value = Values({0, 0, 0, 0, 1, 2, 2, 2});

// Knight scoring.
constinit std::array<int, 8> knight_king_tropism = Values({3, 3, 3, 2, 1, 0, 0, 0});
constinit SquareTable knight_square_table = FromListing(kKnightListing);
constinit SquareTable outpost_square_table = FromListing(kOutpostListing);

// Bishop scoring.
int fianchettoed_bishop_value = 10;
int bishop_mobility = 3;
int bishop_over_knight_endgame = 30;
int bishop_plus_pawns_on_color = 2;
int bishop_trapped = 175;
// Flat at 30 up to index 6, then 12 at index 7 and nothing at index 8.
constinit std::array<int, 9> bishop_pair_value = Values({30, 30, 30, 30, 30, 30, 30, 12, 0});
constinit std::array<int, 8> bishop_king_tropism = Values({3, 3, 3, 2, 1, 0, 0, 0});
constinit SquareTable bishop_square_table = FromListing(kBishopListing);

// Rook scoring.
int rook_on_7th = 30;
int rook_absolute_7th = 20;
int rook_connected_7th_rank = 16;
int rook_trapped = 30;
// Stored positive and subtracted by ScoreRooksOf when both neighbours on the rank are own men or
// the board edge.
int rook_limited_mobility = 20;
// Tested separately for an own passer and an enemy passer on the rook's file, so a rook standing
// behind both earns it twice.
int rook_behind_passed_pawn = 30;
// Multiplied by the rook's file reach, not added once: a reach of 5 on the d-file gives 15 here
// and 25 on an open file.
constinit std::array<int, 8> rook_half_open_file = Values({1, 1, 2, 3, 3, 2, 1, 1});
// Entry 3 has a second use. A rook that reaches no open file along its rank loses half of it,
// rounded down, per square of d-file reach: 5 >> 1 is 2, so a reach of 6 costs 12. Changing the
// d-file bonus changes that penalty too.
constinit std::array<int, 8> rook_open_file = Values({3, 3, 4, 5, 5, 4, 3, 3});
constinit std::array<int, 8> rook_king_tropism = Values({3, 3, 3, 2, 1, 0, 0, 0});
// ScoreRooksOf takes the larger of this and the distance value, not their sum. A pawn of the
// rook's own side ahead of it is passed in as file distance 7, so entry 7 must stay 0 for a
// blocked file to count for nothing.
constinit std::array<int, 8> rook_king_file_tropism = Values({4, 3, 1, 0, 0, 0, 0, 0});
constinit SquareTable rook_square_table = FromListing(kRookListing);

// Queen scoring.
int queen_rook_on_7th_rank = 10;
int queen_king_tropism_bonus = 6;
int queen_vs_two_rooks = 50;
// Added for each queen when the enemy king has at least five more defects than the own king; a
// lead of exactly four earns nothing.
int queen_is_strong = 30;
// Taken off the side's running tropism total, which is then held at -8 or above: a total of -3
// becomes -8, not -11. ScoreTropismAgainstDefects adds 8 before its lookup, so -8 is already the
// first entry of the curve.
int queen_offside_tropism = 8;
constinit std::array<int, 8> queen_king_tropism = Values({4, 4, 4, 2, 1, 0, 0, 0});
// Combined like the rook's pair, by taking the larger. A queen two files from the target at
// distance 4 scores 3 from this table, not the 1 from the distance table.
constinit std::array<int, 8> queen_king_file_tropism = Values({5, 5, 3, 0, 0, 0, 0, 0});
constinit SquareTable queen_square_table = FromListing(kQueenListing);

// King scoring.
int king_king_tropism_endgame = 15;
int king_safety_mate_g2g7 = 3;
int king_safety_trojan_horse = 600;
int king_safety_open_file = 4;
int king_safety_castle_opposite = 3;
// Negative up to index 7, zero at index 8, rising to 170 at index 34 and flat at 180 from there
// on.
constinit std::array<int, 128> king_tropism_by_defects = ValuesThenFill<128, 35>(
    {-25, -25, -20, -20, -15, -15, -10, -5,  0,   2,   5,   12,  15,  20,  30,  40,  50, 60,
     70,  80,  90,  100, 110, 120, 125, 125, 130, 130, 135, 135, 140, 145, 150, 160, 170},
    180);
constinit SquareTable king_defects_square_table = FromListing(kKingDefectsListing);
constinit SquareTable king_square_table = FromListing(kKingNormalListing);
constinit SquareTable king_kside_square_table = FromListing(kKingKsideListing);
// Mirrored once, at compile time. The two tables are separate storage afterwards, so a later write
// to the king-side table does not reach this one.
constinit SquareTable king_qside_square_table = FromListingMirroredFiles(kKingKsideListing);
constinit std::array<int, 4> king_half_open_file_defects = Values({0, 1, 8, 8});
constinit std::array<int, 4> king_open_file_defects = Values({0, 6, 8, 16});
constinit std::array<int, 64> king_safety_indirect_temper =
    ValuesThenFill<64, 24>({0,   4,   15,  24,  36,  42,  54,  72,  81,  90,  99,  108,
                            117, 126, 135, 144, 148, 152, 156, 160, 164, 168, 172, 175},
                           180);
// A multiplier in sixteenths, because the product is shifted right by 4: 16 leaves tropism
// unchanged and 32 doubles it. Against a king with 10 defects the entry is 20, so a reach of 32
// counts as 20 * 32 >> 4 = 40.
constinit std::array<int, 64> king_safety_tropism_temper =
    ValuesThenFill<64, 34>({16, 16, 16, 16, 17, 17, 18, 18, 19, 19, 20, 20, 21, 21, 22, 22, 23,
                            23, 24, 24, 25, 25, 26, 26, 27, 27, 28, 28, 29, 29, 30, 30, 31, 31},
                           32);

// Development scoring.
int development_thematic = 6;
int development_unmoved = 7;
int development_blocked_center_pawn = 12;
int development_losing_castle = 20;
int development_not_castled = 10;
int development_moved_queen_early = 20;
int development_castle_bonus = 20;

namespace {

// A heading is marked by a flag: whether the address of a value defined
// elsewhere (the piece values are the board's) is null cannot be asked while
// compiling.
struct RowDefinition {
  int row;
  const char* text;  // without its padding
  int* values;
  int size;
  bool heading;
};

constexpr RowDefinition Heading(int row, const char* text) {
  return {row, text, nullptr, 0, true};
}

constexpr RowDefinition Scalar(int row, const char* text, int& value) {
  return {row, text, &value, 0, false};
}

template <std::size_t N>
constexpr RowDefinition List(int row, const char* text, std::array<int, N>& values) {
  return {row, text, values.data(), static_cast<int>(N), false};
}

constexpr RowDefinition Squares(int row, const char* text, SquareTable& table) {
  return {row, text, table.data(), kSquareTableSize, false};
}

// The row number is the index in the finished table, not the position in this list. The numbers
// have gaps between groups, and a new row can use one as long as it is written in its numeric
// place.
constexpr RowDefinition kRowDefinitions[] = {
    Heading(0, "piece values--------------------"),
    Scalar(1, "pawn value", pawn_value),
    Scalar(2, "knight value", knight_value),
    Scalar(3, "bishop value", bishop_value),
    Scalar(4, "rook value", rook_value),
    Scalar(5, "queen value", queen_value),

    Heading(10, "evaluation scale factors--------"),
    Scalar(11, "blocked pawn scale factor", blocked_pawn_scale_factor),
    Scalar(12, "king safety asymmetry", king_safety_asymmetry),
    Scalar(13, "king safety scale factor", king_safety_scale_factor),
    Scalar(14, "king safety tropism scale factor", king_safety_tropism_scale_factor),
    Scalar(15, "passed pawn scoring scale factor", passed_pawn_scale_factor),
    Scalar(16, "pawn scoring scale factor", pawn_scale_factor),
    Scalar(17, "bad trade bonus/penalty", bad_trade_bonus),

    Heading(20, "pawn evaluation-----------------"),
    Scalar(21, "eight pawns penalty", eight_pawns_penalty),
    Scalar(22, "center pawn blocked", center_pawn_blocked),
    Scalar(23, "center pawn unmoved", center_pawn_unmoved),
    Scalar(24, "pawn duo", pawn_duo),
    Scalar(25, "protected passed pawn wins", protected_passed_pawn_wins),
    Scalar(26, "pawn weak (one pawn blocking)", pawn_weak_one_blocking),
    Scalar(27, "pawn weak (two pawns blocking)", pawn_weak_two_blocking),
    Scalar(28, "pawn can promote", pawn_can_promote),
    Scalar(29, "won kp ending", won_kp_ending),
    Scalar(30, "split passed pawn bonus", split_passed_pawn_bonus),
    Squares(31, "pawn piece/square table", pawn_square_table),
    List(32, "connected passed pawn [rank]", connected_passed_pawn_value),
    List(33, "hidden passed pawn [rank]", hidden_passed_pawn_value),
    List(34, "passed pawn [rank]", passed_pawn_value),
    List(35, "blockading a passed pawn [rank]", blockading_passed_pawn_value),
    List(36, "isolated pawn [n]", isolated_pawn_value),
    List(37, "isolated pawn on open file [n]", isolated_pawn_open_file_value),
    List(38, "doubled pawn [n]", doubled_pawn_value),
    List(39, "pawn ram [n]", pawn_ram_value),
    List(40, "supported passed pawn [rank]", supported_passed_pawn_value),
    List(41, "outside passed pawn [matrl]", outside_passed_pawn_value),
    List(42, "pawn majority [matrl]", pawn_majority_value),
    List(43, "pawn space [rank]", pawn_space_value),

    Heading(50, "knight scoring------------------"),
    List(51, "king tropism [distance]", knight_king_tropism),
    Squares(52, "knight piece/square table", knight_square_table),
    Squares(53, "outpost [square]", outpost_square_table),

    Heading(60, "bishop scoring------------------"),
    Scalar(61, "fianchettoed bishop value", fianchettoed_bishop_value),
    Scalar(62, "bishop mobility", bishop_mobility),
    Scalar(63, "bishop over knight endgame", bishop_over_knight_endgame),
    Scalar(64, "bishop plus pawns on color", bishop_plus_pawns_on_color),
    Scalar(65, "bishop trapped", bishop_trapped),
    List(66, "bishop pair [npawns]", bishop_pair_value),
    List(67, "king tropism [distance]", bishop_king_tropism),
    Squares(68, "bishop piece/square table", bishop_square_table),

    Heading(70, "rook scoring--------------------"),
    Scalar(71, "rook on 7th", rook_on_7th),
    Scalar(72, "rook absolute 7th", rook_absolute_7th),
    Scalar(73, "rook connected 7th rank", rook_connected_7th_rank),
    Scalar(74, "rook trapped", rook_trapped),
    Scalar(75, "rook limited mobility", rook_limited_mobility),
    Scalar(76, "rook behind passed pawn", rook_behind_passed_pawn),
    List(77, "rook half open file", rook_half_open_file),
    List(78, "rook open file", rook_open_file),
    List(79, "king tropism [distance]", rook_king_tropism),
    List(80, "king file tropism [distance]", rook_king_file_tropism),
    Squares(81, "rook piece/square table", rook_square_table),

    Heading(90, "queen scoring-------------------"),
    Scalar(91, "queen rook on 7th rank", queen_rook_on_7th_rank),
    Scalar(92, "queen king tropism", queen_king_tropism_bonus),
    Scalar(93, "queen vs 2 rooks", queen_vs_two_rooks),
    Scalar(94, "queen is strong", queen_is_strong),
    Scalar(95, "queen offside tropism", queen_offside_tropism),
    List(96, "king tropism [distance]", queen_king_tropism),
    List(97, "king file tropism [distance]", queen_king_file_tropism),
    Squares(98, "queen piece/square table", queen_square_table),

    Heading(100, "king scoring--------------------"),
    Scalar(101, "king king tropism (endgame)", king_king_tropism_endgame),
    Scalar(102, "king safety mate g2g7", king_safety_mate_g2g7),
    Scalar(103, "king safety trojan horse threat", king_safety_trojan_horse),
    Scalar(104, "king safety open file", king_safety_open_file),
    Scalar(105, "king safety castle opposite", king_safety_castle_opposite),
    List(106, "king tropism [defects]", king_tropism_by_defects),
    Squares(107, "king defects (white - mirror B)", king_defects_square_table),
    Squares(108, "king piece/square normal", king_square_table),
    Squares(109, "king piece/square kside pawns", king_kside_square_table),
    Squares(110, "king piece/square qside pawns", king_qside_square_table),
    List(111, "king safety half-open file def", king_half_open_file_defects),
    List(112, "king safety open file defects", king_open_file_defects),
    List(113, "king safety indirect temper", king_safety_indirect_temper),
    List(114, "king safety tropism temper", king_safety_tropism_temper),

    Heading(120, "development scoring-------------"),
    Scalar(121, "development thematic", development_thematic),
    Scalar(122, "development unmoved", development_unmoved),
    Scalar(123, "development blocked center pawn", development_blocked_center_pawn),
    Scalar(124, "development losing castle", development_losing_castle),
    Scalar(125, "development not castled", development_not_castled),
    Scalar(126, "development moved queen early", development_moved_queen_early),
    Scalar(127, "development castle bonus", development_castle_bonus),
};

// One slot per possible row, with room for the terminator. The finished table keeps pointers into
// this storage, so it has to live as long as the program.
struct PaddedTexts {
  char text[kEvalParameterRows][kEvalParameterTextLength + 1];
};

// Every text blank padded to its full width. A definition that breaks the
// stored format (row out of order or out of range, text too long, a heading
// not dashed out to full width) stops the build here.
constexpr PaddedTexts PadTexts() {
  PaddedTexts padded{};
  int previous_row = -1;
  for (const RowDefinition& definition : kRowDefinitions) {
    if (definition.row <= previous_row || definition.row >= kEvalParameterRows)
      throw "rows must be numbered 0..255 in increasing order";
    previous_row = definition.row;
    int length = 0;
    while (definition.text[length] != '\0') length++;
    if (length == 0 || length > kEvalParameterTextLength) throw "text must be 1..32 characters";
    if (definition.heading &&
        (length != kEvalParameterTextLength || definition.text[length - 1] != '-'))
      throw "a heading is dashed out to 32 characters";
    char* text = padded.text[definition.row];
    for (int i = 0; i < kEvalParameterTextLength; i++)
      text[i] = i < length ? definition.text[i] : ' ';
    text[kEvalParameterTextLength] = '\0';
  }
  return padded;
}

// Kept at namespace scope so that the addresses of its texts are constants BuildTable can store.
constexpr PaddedTexts kPaddedTexts = PadTexts();

// The table starts empty and only defined rows are filled. A number in a gap, such as 6, keeps a
// null text, and that is how FindEvalParameter recognises it as unused.
constexpr std::array<EvalParameter, kEvalParameterRows> BuildTable() {
  std::array<EvalParameter, kEvalParameterRows> table{};
  for (const RowDefinition& definition : kRowDefinitions)
    table[definition.row] = {kPaddedTexts.text[definition.row], definition.values, definition.size};
  return table;
}

}  // namespace

constinit std::array<EvalParameter, kEvalParameterRows> eval_parameter_table = BuildTable();

// Answers null both for a number outside the table and for an unused row inside it, so callers
// need one check. Headings are found too, with null values. The pointer refers to the global table
// and is not the caller's to free.
const EvalParameter* FindEvalParameter(int row) {
  // The range test has to precede the indexing below, which checks nothing itself.
  if (row < 0 || row >= kEvalParameterRows) return nullptr;
  const EvalParameter* parameter = &eval_parameter_table[row];
  return parameter->text != nullptr ? parameter : nullptr;
}

// Turns the size encoding into a plain count: 0 for a heading, 1 for a single integer, and
// otherwise the magnitude, so sizes 64 and -64 both give 64.
int CountEvalParameterValues(const EvalParameter& parameter) {
  // Headings and single integers both have size 0, so the null test must come first or a heading
  // would count as one value behind a null pointer.
  if (parameter.values == nullptr) return 0;
  if (parameter.size == 0) return 1;
  return parameter.size < 0 ? -parameter.size : parameter.size;
}

EvalParameterRange EvalParameterRangeOf(int row) {
  // Material is reported in pawns: the pawn's value divides.
  if (row == 1) return {1, kMaxEvalParameterValue};
  // The rows of the section "evaluation scale factors".
  if (row >= 11 && row <= 17) return {-kMaxEvalScaleFactor, kMaxEvalScaleFactor};
  return {-kMaxEvalParameterValue, kMaxEvalParameterValue};
}
