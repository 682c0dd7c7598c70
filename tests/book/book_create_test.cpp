// Book creation: the records a build writes, the external sort, bad input,
// the streams afterwards, and a real book checked against a tally made by
// another program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "book/book.h"
#include "book/book_sort.h"
#include "book_fixtures.h"
#include "game/directories.h"
#include "game/game_tags.h"
#include "output/output.h"
#include "test_support.h"

namespace {

using book_fixtures::kAfterD4;
using book_fixtures::kAfterE4;
using book_fixtures::kAfterE4E5;
using book_fixtures::kStart;
using book_writer::BookMove;

constexpr const char* kAfterE4E5Nf3 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq -";
// There is no en passant square although the c-pawn has just moved two squares: no white pawn
// could take on c6.
constexpr const char* kAfterE4C5 = "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -";

std::string DataPath(const std::string& name) {
  return TestDataPath("../book/data/" + name);
}

// The moves of marks.pgn with their counts and flag bits.
std::vector<BookMove> MarksPgnMoves() {
  // The order matters, because the filter cases and the selection book test refer to these moves
  // by index. The counts add up to 14, the number of moves that the build must report, and the
  // flags of several games are combined in one entry.
  return {
      {kStart, "e4", 2, kMarkGood | kWhiteWon},
      {kAfterE4, "e5", 2, kMarkBlunder | kWhiteWon},
      {kAfterE4E5, "Nf3", 2, kWhiteWon},
      {kAfterE4E5Nf3, "Nc6", 2, kMarkDubious | kWhiteWon},
      {kStart, "d4", 2, kBlackWon},
      {kAfterD4, "d5", 1, kBlackWon},
      {kAfterD4, "Nf6", 1, kBlackWon},
      {kAfterE4, "c5", 1, kGameDrawn},
      {kAfterE4C5, "Nf3", 1, kGameDrawn},
  };
}

// Runs CreateBook into a scratch directory and keeps its printed output, so that a test can
// compare the file, the counts and the messages of one build.
class BookCreateTest : public book_fixtures::BookDirectoryTest {
 protected:
  // The defaults filter nothing out of the small PGN files; a test passes only the settings it is
  // about. CreateBook's own result goes to `placed` when the caller wants it, since the return
  // value is taken by the counts.
  BookBuildCounts Build(const std::string& pgn, const std::string& name, int max_ply = 30,
                        int min_play = 0, double win_lose = 0, size_t run_records = kSortRunRecords,
                        int* placed = nullptr) {
    BookBuildSettings settings;
    settings.output_path = PathOf(name);
    settings.pgn_path = pgn;
    settings.max_ply = max_ply;
    settings.min_play = min_play;
    settings.win_lose = win_lose;
    settings.run_records = run_records;
    BookBuildCounts counts;
    testing::internal::CaptureStdout();
    // The build works on block 0, the same block that holds the current position of the tests.
    const int result = CreateBook(shared->block_table[0], settings, &counts);
    output_ = testing::internal::GetCapturedStdout();
    if (placed != nullptr) *placed = result;
    return counts;
  }

  std::vector<uint8_t> Bytes(const std::string& name) {
    return book_writer::ReadFile(PathOf(name));
  }

  // Only the files a test made stay in the directory: no run file or
  // scratch directory is left behind.
  std::vector<std::string> DirectoryEntries() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    // A directory iterator has no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Holds the output of the latest Build only.
  std::string output_;
};

TEST_F(BookCreateTest, CountsAndMarksOfATinyPgnMatchTheWriter) {
  const BookBuildCounts counts = Build(DataPath("marks.pgn"), "book.bin");
  // Comparing whole files covers the index, the order of records, the flags and the version word
  // at once.
  EXPECT_EQ(Bytes("book.bin"), book_writer::BookFileBytes(book_writer::RecordsOf(MarksPgnMoves())));
  EXPECT_EQ(counts.games, 5);
  EXPECT_EQ(counts.moves, 14);
  EXPECT_EQ(counts.errors, 0);
  EXPECT_EQ(counts.kept_moves, 9);
  // The deepest line is 1. e4 e5 2. Nf3 Nc6, four plies.
  EXPECT_EQ(counts.deepest_line, 4);
  EXPECT_NE(output_.find("book contains 9 unique positions."), std::string::npos) << output_;
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"book.bin"});
}

// A selection book holds the OR of the play values (24 | 17 = 25), not a
// count, a sum or the largest.
TEST_F(BookCreateTest, SelectionBookHoldsPlayValues) {
  // Only the output name differs from the build of an ordinary book, so the name alone makes this
  // a selection book.
  Build(DataPath("marks.pgn"), "books.bin");
  std::vector<BookMove> moves = MarksPgnMoves();
  for (BookMove& move : moves) move.count = 0;
  // Nf3 is the one move with play values. In binary 11000 | 10001 = 11001; a sum would give 41,
  // the largest 24 and a count 2.
  moves[2].count = 24 | 17;
  EXPECT_EQ(Bytes("books.bin"), book_writer::BookFileBytes(book_writer::RecordsOf(moves)));
}

struct FilterCase {
  const char* name;
  int max_ply;
  int min_play;
  double win_lose;
  std::vector<int> kept;  // indexes into MarksPgnMoves
};

class BookFilterTest : public BookCreateTest, public testing::WithParamInterface<FilterCase> {};

TEST_P(BookFilterTest, KeepsOnlyTheMovesThatPass) {
  const FilterCase& c = GetParam();
  Build(DataPath("marks.pgn"), "book.bin", c.max_ply, c.min_play, c.win_lose);
  std::vector<BookMove> expected;
  // The kept moves retain their full counts and flags: a filter drops whole records and does not
  // reduce them.
  for (int i : c.kept) expected.push_back(MarksPgnMoves()[i]);
  EXPECT_EQ(Bytes("book.bin"), book_writer::BookFileBytes(book_writer::RecordsOf(expected)));
}

// Plies are counted from where each game starts, so in the set-up game c5 (index 7) is ply 1 and
// Nf3 (index 8) is ply 2. For the win ratio, e5 has 0 wins and 2 losses, and 0 is less than 0.5 *
// 2, so it goes; a drawn move has 0 of both and passes.
INSTANTIATE_TEST_SUITE_P(Filters, BookFilterTest,
                         testing::Values(
                             // The first ply of every game, the set-up game's included.
                             FilterCase{"maxply1", 1, 0, 0, {0, 4, 7}},
                             FilterCase{"maxply2", 2, 0, 0, {0, 1, 4, 5, 6, 7, 8}},
                             FilterCase{"minplay2", 30, 2, 0, {0, 1, 2, 3, 4}},
                             // Wins at least half the losses: the loser's moves go, draws stay.
                             FilterCase{"winlose50", 30, 0, 0.5, {0, 2, 5, 6, 7, 8}}),
                         [](const testing::TestParamInfo<FilterCase>& info) {
                           // The names become part of the test names, so they must stay unique and
                           // use letters and digits only.
                           return info.param.name;
                         });

TEST_F(BookCreateTest, ManySmallRunsGiveTheSameFileAsOne) {
  const std::string pgn = TestDataPath("../control/data/eco.pgn");
  const BookBuildCounts one = Build(pgn, "one.bin", 40);
  // Runs of 7 records force a merge of many run files, while the default size fits everything into
  // one run.
  const BookBuildCounts many = Build(pgn, "many.bin", 40, 0, 0, 7);
  EXPECT_EQ(one.runs, 1);
  // Without this check the test could pass with no real merge taking place.
  EXPECT_GT(many.runs, 1000);
  EXPECT_EQ(many.kept_moves, one.kept_moves);
  // The run size may affect only how the work is split, not a single byte of the result.
  EXPECT_EQ(Bytes("many.bin"), Bytes("one.bin"));
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"many.bin", "one.bin"}));
}

TEST_F(BookCreateTest, IllegalMoveCostsOnlyTheRestOfItsGame) {
  const BookBuildCounts counts = Build(DataPath("illegal.pgn"), "book.bin");
  EXPECT_NE(output_.find("ERROR!  move 2: Ke3 is illegal (line 4)"), std::string::npos) << output_;
  // The broken game counts as a game and as one error.
  EXPECT_EQ(counts.errors, 1);
  EXPECT_EQ(counts.games, 2);
  // The moves before the illegal Ke3 stay, with the flag of their game's result, and the next game
  // is read as usual.
  const std::vector<BookMove> expected = {{kStart, "e4", 1, kWhiteWon},
                                          {kAfterE4, "e5", 1, kWhiteWon},
                                          {kStart, "d4", 1, kWhiteWon},
                                          {kAfterD4, "d5", 1, kWhiteWon}};
  EXPECT_EQ(Bytes("book.bin"), book_writer::BookFileBytes(book_writer::RecordsOf(expected)));
}

// An empty, a move-less or a missing PGN leaves the old book and its
// stream as they were.
TEST_F(BookCreateTest, FailedBuildKeepsTheOldBook) {
  WriteBook("book.bin", book_fixtures::MainBookMoves());
  OpenBooks();
  FILE* before = main_book_stream;
  const std::vector<uint8_t> old_bytes = Bytes("book.bin");
  {
    // Each temporary stream closes at the end of its statement, so the files are complete before a
    // build reads them.
    std::ofstream(PathOf("empty.pgn")) << "";
    std::ofstream(PathOf("tags.pgn")) << "[Event \"x\"]\n[Result \"*\"]\n\n*\n";
  }
  for (const char* pgn : {"empty.pgn", "tags.pgn", "missing.pgn"}) {
    // Starting at 1 means that a 0 can only come from CreateBook.
    int placed = 1;
    Build(PathOf(pgn), "book.bin", 30, 0, 0, kSortRunRecords, &placed);
    EXPECT_EQ(placed, 0) << pgn;
    EXPECT_EQ(Bytes("book.bin"), old_bytes) << pgn;
    // The stream must be the same one, still usable by whoever holds the pointer.
    EXPECT_EQ(main_book_stream, before) << pgn;
  }
  // This works because missing.pgn is last in the loop and output_ holds the last build's text.
  EXPECT_NE(output_.find("file " + PathOf("missing.pgn") + " does not exist."), std::string::npos);
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"book.bin", "empty.pgn", "tags.pgn"}));
}

// Moves found in the book at the game's start position.
std::map<std::string, int> StartPositionMoves(FILE* stream) {
  // The setup puts the start position's hash key into block 0, which the cluster reads below
  // depend on.
  SetupTestPosition(kStart);
  std::map<std::string, int> found;
  for (const BookMove& move :
       {BookMove{kStart, "e4"}, BookMove{kStart, "d4"}, BookMove{kStart, "c4"}}) {
    BookCluster* cluster = &book_cluster_buffer;
    ReadBookCluster(stream, shared->block_table[0]->position.hash_key, cluster);
    const int at = FindBookRecord(cluster, book_writer::RecordOf(move).move_key);
    // Presence is decided by the index, not by the count, since a record in a selection book may
    // hold 0.
    if (at >= 0) found[move.move] = static_cast<int>(RecordCount(cluster->records[at]));
  }
  return found;
}

TEST_F(BookCreateTest, StreamsFollowTheFileThatWasBuilt) {
  WriteBook("book.bin", book_fixtures::MainBookMoves());
  WriteBook("books.bin", {{kStart, "c4", 50}});
  OpenBooks();
  FILE* main_before = main_book_stream;
  // The book directory is a global, so it is pointed at the scratch directory here and set to "."
  // again at the end of the test.
  std::snprintf(book_directory, sizeof book_directory, "%s", dir_.c_str());

  Build(DataPath("marks.pgn"), "books.bin");
  // Building books.bin must leave the stream of book.bin alone.
  EXPECT_EQ(main_book_stream, main_before);
  EXPECT_EQ(selection_book_stream, books_stream);
  EXPECT_EQ(StartPositionMoves(main_book_stream),
            (std::map<std::string, int>{{"c4", 10}, {"d4", 30}, {"e4", 60}}));
  // The missing c4 shows that the stream reads the new file, not the old one with c4 in it.
  EXPECT_EQ(StartPositionMoves(books_stream), (std::map<std::string, int>{{"d4", 0}, {"e4", 0}}));

  Build(DataPath("marks.pgn"), "book.bin");
  EXPECT_TRUE(main_book_writable);
  // The counts drop from 60 and 30 to 2 each, and c4 disappears, so the main stream has moved to
  // the rebuilt file.
  EXPECT_EQ(StartPositionMoves(main_book_stream),
            (std::map<std::string, int>{{"d4", 2}, {"e4", 2}}));
  std::snprintf(book_directory, sizeof book_directory, ".");
}

// The game in progress is the same after a build.
TEST_F(BookCreateTest, GamePositionSurvivesABuild) {
  // Black is to move in a position that no game of marks.pgn reaches, so a build that left its own
  // position behind would show in the side to move or the hash key.
  SetupTestPosition("4k3/8/8/8/8/8/4P3/4K3 b - -");
  // This is a copy, because the build plays its games on the same block.
  const Position before = shared->block_table[0]->position;
  Build(DataPath("marks.pgn"), "book.bin");
  EXPECT_EQ(wtm, 0);
  EXPECT_EQ(shared->block_table[0]->position.hash_key, before.hash_key);
}

// A build in the middle of a game reads other games, but leaves the game
// as it was: its tags (a later "savegame" writes them), and no board
// diagram of the built games in the game's log.
TEST_F(BookCreateTest, TheGameInProgressKeepsItsTagsAndLog) {
  const std::string pgn = PathOf("others.pgn");
  std::ofstream(pgn) << R"([Event "club"]
[Site "x"]
[White "Smith"]
[Black "Jones"]
[Result "0-1"]
[FEN "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"]

1. e4 Kd7 0-1

[Site "y"]
[White "Brown"]
[Result "1-0"]
[FEN "4k3/8/8/8/8/8/3P4/4K3 w - - 0 1"]

1. d4 1-0
)";
  ResetGameTags();
  StoreTagText(game_tag_white, "Alice");
  StoreTagText(game_tag_black, "Olvane");
  StoreTagText(game_tag_event, "friendly");
  FILE* saved_log = log_stream;
  log_stream = std::tmpfile();
  Build(pgn, "book.bin");
  std::rewind(log_stream);
  std::string log;
  for (int c; (c = std::fgetc(log_stream)) != EOF;) log += static_cast<char>(c);
  std::fclose(log_stream);
  log_stream = saved_log;
  EXPECT_EQ(log.find("+---+"), std::string::npos) << log;
  EXPECT_NE(log.find("book contains 3 unique positions."), std::string::npos) << log;
  EXPECT_STREQ(game_tag_white, "Alice");
  EXPECT_STREQ(game_tag_black, "Olvane");
  EXPECT_STREQ(game_tag_event, "friendly");
  EXPECT_STREQ(game_tag_site, "?");
  EXPECT_STREQ(game_tag_result, "*");
  EXPECT_STREQ(game_tag_fen, "");
  ResetGameTags();
}

TEST(ParseMoveMarksTest, MarksOfAnnotationTexts) {
  // Doubled signs are taken as a pair first: "!!!" is 16 | 8 = 24. Mixed signs combine their
  // single values, 8 | 2 = 10, in either order, and other characters are skipped, so "x?y!" also
  // gives 10.
  const std::pair<const char*, uint32_t> cases[] = {
      {"", 0},    {"!", 8},   {"!!", 16}, {"?", 2},    {"??", 1},
      {"!?", 10}, {"?!", 10}, {"=", 4},   {"!!!", 24}, {"x?y!", 10},
  };
  for (const auto& [text, marks] : cases) EXPECT_EQ(ParseMoveMarks(text), marks) << text;
}

TEST(SortRunTest, MergeGivesKeysInOrderLowestRunFirstOnTies) {
  const std::string dir = book_writer::MakeTestDirectory();
  SortRuns runs;
  runs.directory = dir;
  // The keys are out of order on purpose. The one with the top bit set would come first if keys
  // were compared as signed numbers.
  std::vector<BookSortRecord> first = {{9, 1, 0}, {0x8000000000000001ull, 1, 0}, {5, 1, 0}};
  // The second field tells which run a record came from, so the two records with key 5 can be told
  // apart after the merge.
  std::vector<BookSortRecord> second = {{5, 2, 0}, {7, 2, 0}};
  ASSERT_EQ(WriteSortChunk(&runs, first.data(), first.size(), 1), 1);
  ASSERT_EQ(WriteSortChunk(&runs, second.data(), second.size(), 2), 1);
  std::vector<std::pair<uint64_t, int>> merged;
  BookSortRecord record;
  // The first call must pass 1 and every later one 0.
  for (int first_call = 1; MergeNextSortedRecord(&runs, &record, first_call) == kMergeRecord;
       first_call = 0) {
    const uint64_t key = record.move_key;
    merged.emplace_back(key, static_cast<int>(record.flag_bits));
  }
  // At the end of the merge the record is left with key 0.
  EXPECT_EQ(record.move_key, 0u);
  const std::vector<std::pair<uint64_t, int>> expected = {
      {5, 1}, {5, 2}, {7, 2}, {9, 1}, {0x8000000000000001ull, 1}};
  EXPECT_EQ(merged, expected);
  RemoveSortRuns(&runs);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  book_writer::RemoveDirectory(dir);
}

// A real book: every position of chess.js's tally (eco.pgn and 300 match
// games, first 16 plies) has exactly the tallied moves and counts.
TEST_F(BookCreateTest, RealBookAgreesWithAnIndependentTally) {
  {
    // The inner block closes the file, so that all of it is on disk before the build opens it.
    std::ofstream out(PathOf("games.pgn"));
    for (const std::string& name :
         {TestDataPath("../control/data/eco.pgn"), DataPath("match_games.pgn")}) {
      std::ifstream in(name);
      // The newline keeps the last line of one file from running into the first line of the next.
      out << in.rdbuf() << "\n";
    }
  }
  // The limit of 16 plies must match the depth of the tally.
  const BookBuildCounts counts = Build(PathOf("games.pgn"), "book.bin", 16);
  EXPECT_EQ(counts.games, 2314);
  EXPECT_EQ(counts.errors, 0);
  FILE* book = std::fopen(PathOf("book.bin").c_str(), "rb");
  ASSERT_NE(book, nullptr);
  std::ifstream tally(DataPath("tally_fixture.txt"));
  int positions = 0;
  for (std::string line; std::getline(tally, line); positions++) {
    // A tally line is a position, a tab and then items such as "e4:12", which become a move text
    // and its count.
    const size_t tab = line.find('\t');
    const std::string fen = line.substr(0, tab);
    std::map<std::string, int> expected;
    std::istringstream moves(line.substr(tab + 1));
    for (std::string item; moves >> item;) {
      expected[item.substr(0, item.find(':'))] = std::stoi(item.substr(item.find(':') + 1));
    }
    SetupTestPosition(fen);
    SearchBlock* block = shared->block_table[0];
    // The moves below are generated and played at ply 1, so that ply needs the state of the
    // position just set up.
    block->ply_state[1] = block->ply_state[0];
    ReadBookCluster(book, block->position.hash_key, &book_cluster_buffer);
    Move list[256];
    // Captures and quiet moves together give the candidates; the second call continues where the
    // first stopped in the list.
    Move* end = ListCaptures(block, 1, wtm, list, list + 256);
    end = ListQuietMoves(block, 1, wtm, end, list + 256);
    std::map<std::string, int> found;
    for (Move* m = list; m < end; m++) {
      const uint64_t parent = block->position.hash_key;
      PlayMoveAtPly(block, 1, *m, wtm);
      // The key needs the hash before and after the move, so it is computed while the move is
      // still on the board.
      const uint64_t key = ComputeBookKey(parent, block->position.hash_key, wtm);
      // The king's square is read after the move, since the king itself may have moved.
      const int king = wtm ? block->position.white_king : block->position.black_king;
      // The generated moves may leave the mover's king attacked, and such moves must not count as
      // found.
      const bool legal = !IsAttackedBySide(block, king, 1 - wtm);
      TakeBackMoveAtPly(block, 1, *m, wtm);
      const int at = FindBookRecord(&book_cluster_buffer, key);
      if (legal && at >= 0) {
        // The text is made after the move is taken back, because it describes a move from the
        // position before it.
        found[FormatMoveText(block, *m, 1, wtm)] =
            static_cast<int>(RecordCount(book_cluster_buffer.records[at]));
      }
    }
    // Comparing maps catches moves that are missing from the book as well as wrong counts.
    EXPECT_EQ(found, expected) << fen;
  }
  // If the tally could not be opened the loop would check nothing; this count makes that fail.
  EXPECT_EQ(positions, 3666);
  std::fclose(book);
}

}  // namespace
