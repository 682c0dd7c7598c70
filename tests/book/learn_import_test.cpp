#include "book/learn_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "book/book.h"
#include "book/import_input.h"
#include "book/learn_files.h"
#include "control/commands.h"
#include "game/directories.h"
#include "input/tokenizer.h"
#include "learn_fixtures.h"

namespace {

// 0 when to is made a second name of from.
int HardLink(const std::string& from, const std::string& to) {
  std::error_code error;
  std::filesystem::create_hard_link(from, to, error);
  return error ? -1 : 0;
}

using book_writer::BookMove;
using namespace book_fixtures;
using learn_fixtures::LearningTest;
using learn_fixtures::TodayTag;

constexpr const char* kAfterE4E5Nf3 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq -";

// The start position and the one after 1. e4 offer two moves, the others one. Tests rely on the
// order and the counts: index 3 is c5 with 15 games, and e4 has 60.
std::vector<BookMove> LearningBook() {
  return {{kStart, "e4", 60},   {kStart, "d4", 30},      {kAfterE4, "e5", 40},
          {kAfterE4, "c5", 15}, {kAfterE4E5, "Nf3", 35}, {kAfterE4E5Nf3, "Nc6", 20},
          {kAfterD4, "d5", 25}};
}

// Counts the occurrences of part in text.
int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    count++;
  }
  return count;
}

class ImportTest : public LearningTest {
 protected:
  // The base must run first because it creates dir_. TearDown goes the other way round and
  // restores the book directory before the base deletes the temporary one.
  void SetUp() override {
    LearningTest::SetUp();
    saved_book_directory_ = book_directory;
    SetDirectory(book_directory, dir_.c_str(), "test");
  }
  void TearDown() override {
    SetDirectory(book_directory, saved_book_directory_.c_str(), "test");
    LearningTest::TearDown();
  }

  void WriteText(const std::string& name, const std::string& text) {
    book_writer::WriteFile(PathOf(name), std::vector<uint8_t>(text.begin(), text.end()));
  }

  // Runs "import <dir>/name [word]" and answers what it printed.
  std::string Import(const std::string& name, const std::string& word = "") {
    const std::string path = PathOf(name);
    // The tokens point into the two strings, which outlive the call. Without a word the token
    // count is 1, so the command does not see the empty second token.
    const char* tokens[2] = {path.c_str(), word.c_str()};
    testing::internal::CaptureStdout();
    RunImportCommand(shared->block_table[0], word.empty() ? 1 : 2, tokens);
    return testing::internal::GetCapturedStdout();
  }

  // As start-up leaves a book.bin that refuses update.
  void MakeBookReadOnly() {
    // The stream and its flag have to change together. A flag left true would send the import into
    // writes that this stream refuses.
    std::fclose(main_book_stream);
    main_book_stream = std::fopen(PathOf("book.bin").c_str(), "rb");
    main_book_writable = false;
  }

  std::vector<uint8_t> Bytes(const std::string& name) {
    return book_writer::ReadFile(PathOf(name));
  }

  std::string saved_book_directory_;
};

// ---- the command --------------------------------------------------------

TEST_F(ImportTest, TheEnginesOwnLogsAreRefusedUnderTheirNamesOnly) {
  WriteBook(LearningBook());
  OpenFiles();
  const std::string entry = TodayTag() + " e4 e5 {-300 6 0}\n";
  WriteText("book.lrn", entry);
  const std::string refusal =
      "ERROR  you must not import either book.lrn or position.lrn\n"
      "       if you really want to do this, first rename them to\n"
      "       another filename and import those files.\n";
  // The file exists and holds a valid entry, so it is the name that is refused. The same text
  // imports as mine.lrn below.
  EXPECT_EQ(Import("book.lrn"), refusal);
  EXPECT_EQ(Import("position.lrn", "clear"), refusal);
  WriteText("mine.lrn", entry);
  EXPECT_NE(Import("mine.lrn").find("added 1 learned book lines"), std::string::npos);
  EXPECT_EQ(Import("missing.lrn"), "unable to open " + PathOf("missing.lrn") + " for input\n");
  // General messages stay off after an import.
  EXPECT_EQ(shared->display_mask, 0xcff & ~0x80);
}

// An import writes the learning files and book.bin while it reads: it reads
// none of them, whatever the name (a link here), and any input no further
// than its size when it was opened.
TEST_F(ImportTest, InputsAreNeverFilesInUseAndEndWhereTheyEndedAtOpening) {
  WriteBook(LearningBook());
  learn_flags |= kPositionLearning;
  OpenFiles();
  ASSERT_NE(position_log_stream, nullptr);
  for (const char* name : {"book.lrn", "position.lrn", "position.bin", "book.bin"}) {
    const std::string link = PathOf(std::string("link-") + name);
    ASSERT_EQ(HardLink(PathOf(name), link), 0) << name;
    ImportReader reader;
    testing::internal::CaptureStdout();
    EXPECT_EQ(OpenImportInput(link.c_str(), &reader), nullptr) << name;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR  " + link + " is a learning file in use; import a copy of it\n");
  }
  WriteText("growing.epd", "line 1\nline 2\n");
  ImportReader reader;
  FILE* stream = OpenImportInput(PathOf("growing.epd").c_str(), &reader);
  ASSERT_NE(stream, nullptr);
  FILE* writer = std::fopen(PathOf("growing.epd").c_str(), "a");
  std::fputs("line 3\n", writer);
  std::fclose(writer);
  std::vector<std::string> lines;
  std::string line;
  bool too_long = false;
  while (ReadImportLine(&reader, &line, 100, &too_long)) lines.push_back(line);
  std::fclose(stream);
  EXPECT_EQ(lines, (std::vector<std::string>{"line 1", "line 2"}));
}

// Goes through ExecuteCommand and input_line to cover the splitting of the command, which Import
// bypasses. The path contains slashes and must arrive as one token. No book.bin was written, so
// the score counts as processed but not as updated.
TEST_F(ImportTest, TheCommandSplitsKeepingSlashesAndNeedsAFile) {
  OpenFiles();
  SearchBlock* block = shared->block_table[0];
  std::snprintf(input_line, sizeof input_line, "import");
  testing::internal::CaptureStdout();
  ExecuteCommand(block);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "usage:  import <filename> [clear]\n");

  WriteText("scores.epd", std::string(kStart) + " acd 12; ce 35; pv e4 e5 Nf3;\n");
  std::snprintf(input_line, sizeof input_line, "import %s", PathOf("scores.epd").c_str());
  testing::internal::CaptureStdout();
  ExecuteCommand(block);
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_NE(output.find("updated   0 book analysis scores."), std::string::npos) << output;
  EXPECT_NE(output.find("processed 1 book analysis scores."), std::string::npos) << output;
}

// ---- analysis scores ----------------------------------------------------

struct AnalysisCase {
  const char* name;
  std::string line;
  std::string message;  // "" when the line is taken without a word
  // The total for both lines of the file. The good first line gives 1, so 2 means that the case's
  // own line was stored too, and 1 that it was not.
  int updated;
};

// Each case is the second line of a file whose first line is good, which shows that a bad line
// neither stops the import nor spoils its neighbour. A legal move without a record in the book,
// such as Nf3 here, and an empty move are passed over without an error.
TEST_F(ImportTest, AnalysisLinesStoreTheirScoreOrSayWhyNot) {
  const std::string fen = kStart;
  const std::string good = fen + " acd 12; ce 35; pv e4 e5 Nf3;";
  const AnalysisCase cases[] = {
      {"pm", fen + " acd 9; ce -20; pm d4;", "", 2},
      {"no move in the book", fen + " acd 9; ce -20; pm Nf3;", "", 1},
      {"empty move", fen + " acd 9; ce 5; pm ;", "", 1},
      {"partial pv", fen + " acd 12; ce 35; pv e4 e5 Nf3", "partial pv field", 1},
      {"partial pm", fen + " acd 12; ce 35; pm e4", "partial pm field", 1},
      {"no ce", fen + " acd 12; pv e4;", "no ce field", 1},
      {"no acd", fen + " ce 35; pv e4;", "no acd field", 1},
      {"no move field", fen + " acd 12; ce 35;", "neither pm nor pv field", 1},
      {"bad move", fen + " acd 12; ce 35; pv e5;", "bad move in analysis input file", 1},
      {"ce not a number", fen + " acd 12; ce x; pv e4;", "bad ce field", 1},
      {"ce out of range", fen + " acd 12; ce 99999; pv e4;", "bad ce field", 1},
      {"bad position", "rnbqkbnr/ppppppppp/8 w acd 12; ce 35; pv e4;", "position", 1},
      {"too long", fen + " acd 12; ce 35; pv e4; c0 \"" + std::string(600, 'x') + "\";", "too long",
       1},
  };
  for (const AnalysisCase& c : cases) {
    // A fresh book for each case, since the score stored for d4 by the first would otherwise be
    // found by the later ones.
    WriteBook(LearningBook());
    OpenFiles();
    WriteText("scores.epd", good + "\n" + c.line + "\n");
    const std::string output = Import("scores.epd");
    EXPECT_NE(output.find("updated   " + std::to_string(c.updated) + " book analysis scores.\n"),
              std::string::npos)
        << c.name << ": " << output;
    EXPECT_NE(output.find("processed 2 book analysis scores.\n"), std::string::npos) << c.name;
    if (c.message.empty()) {
      EXPECT_EQ(output.find("ERROR"), std::string::npos) << c.name << ": " << output;
    } else {
      const size_t at = output.find(c.message);
      ASSERT_NE(at, std::string::npos) << c.name << ": " << output;
      // The line number must open the very next output line: the position of "line number 2" has
      // to be one past the newline that ends the message.
      EXPECT_EQ(output.find("line number 2", at), output.find("\n", at) + 1) << c.name << output;
      EXPECT_EQ(output.find("line number 1"), std::string::npos) << c.name;
    }
    // The good line's score, from the side to move's view.
    EXPECT_EQ(RecordNow(kStart, "e4").analysis_evaluation, 35) << c.name;
    EXPECT_EQ(RecordNow(kStart, "d4").analysis_evaluation, c.updated == 2 ? -20 : kNoAnalysis)
        << c.name;
    CloseBookFiles();
  }
}

TEST_F(ImportTest, BadMoveShowsTheMoveTheSideAndTheBoard) {
  WriteBook(LearningBook());
  OpenFiles();
  WriteText("scores.epd", std::string(kAfterE4) + " acd 12; ce -15; pm Nf6?;\n" +
                              std::string(kAfterE4) + " acd 12; ce -15; pm e4;\n");
  const std::string output = Import("scores.epd");
  EXPECT_NE(output.find("line number 2  pm=/e4/  wtm=0\n"), std::string::npos) << output;
  // The board follows the line; a move with its mark is read without it.
  EXPECT_NE(output.find("updated   0"), std::string::npos);
  EXPECT_NE(output.find("processed 2"), std::string::npos);
}

TEST_F(ImportTest, BlackToMoveAndClearingScores) {
  std::vector<BookMove> moves = LearningBook();
  moves[3].analysis = 77;  // c5 after e4
  WriteBook(moves);
  OpenFiles();
  // The score is stored as written, -25, with no change of sign for Black.
  WriteText("scores.epd", std::string(kAfterE4) + " acd 14; ce -25; pv e5 Nf3 Nc6;\n");
  Import("scores.epd", "clear");
  EXPECT_EQ(RecordNow(kAfterE4, "e5").analysis_evaluation, -25);
  // The 77 set above is gone while e5 holds its new score, so clearing happens before the lines
  // are read.
  EXPECT_EQ(RecordNow(kAfterE4, "c5").analysis_evaluation, kNoAnalysis);
  // Clearing touches the scores only.
  EXPECT_EQ(RecordCount(RecordNow(kAfterE4, "c5")), 15u);
  EXPECT_EQ(RecordCount(RecordNow(kStart, "e4")), 60u);
}

// An unwritable book must leave both the book and its log untouched, yet the user still gets the
// totals. The mask is cut to 0xc00 to show that these lines do not depend on the other display
// bits.
TEST_F(ImportTest, ReadOnlyBookCountsNothingAndSummariesAlwaysShow) {
  WriteBook(LearningBook());
  OpenFiles();
  MakeBookReadOnly();
  const std::vector<uint8_t> before = Bytes("book.bin");
  shared->display_mask = 0xc00;
  WriteText("scores.epd", std::string(kStart) + " acd 12; ce 35; pv e4 e5 Nf3;\n");
  EXPECT_EQ(Import("scores.epd", "clear"),
            "ERROR  book.bin cannot be written, scores not cleared\n"
            "updated   0 book analysis scores.\nprocessed 1 book analysis scores.\n");
  WriteText("games.lrn", TodayTag() + " e4 e5 {-300 6 0}\n");
  EXPECT_EQ(Import("games.lrn"), ".\nadded 0 learned book lines to book.bin\n");
  EXPECT_EQ(Bytes("book.bin"), before);
  EXPECT_EQ(ReadText("book.lrn"), "");

  // A position.bin that refuses update stores nothing and says so.
  position_store_writable = false;
  WriteText("positions.lrn",
            "position\n[White \"\"]\n[Black \"\"]\n[Date \"2020.01.02\"]\n"
            "setboard rnbqkbnr/pppppppp/////PPPPPPPP/RNBQKBNR/ w KQkq\n{150 0 3300}\n");
  EXPECT_EQ(Import("positions.lrn"),
            "ERROR  position.bin cannot be written, nothing imported\n"
            "added 0 new positions to position.bin\n      0 total positions in position.bin\n");
  EXPECT_EQ(ReadText("position.lrn"), "position\n");
}

// ---- book.lrn -----------------------------------------------------------

class BookLrnImportTest : public ImportTest {
 protected:
  // A game out of the book lost as the result says, as book learning sees
  // it: the game record, the searches after the book, then the result.
  void LoseGame(const std::vector<std::string>& sans, int value) {
    // The record must start afresh because Play writes its slots from move 1. After it, wtm is the
    // side to move: White after the six half-moves of the first game below, Black after the three
    // of the second.
    NewGame();
    Play(sans);
    learn_flags = 7;
    // Two searches are reported with moves_since_book at 1 and 2 before the closing call passes
    // the result. Learning draws on this sequence, so the order and the counter matter.
    for (int n = 1; n <= 2; n++) {
      moves_since_book = n;
      LearnBook(shared->block_table[0], wtm, -100, 6, 0, 0);
    }
    testing::internal::CaptureStdout();
    LearnBook(shared->block_table[0], wtm, value, 0, 1, 2);
    testing::internal::GetCapturedStdout();
  }
};

// Two games are learned directly and their log is kept; the log is then imported into an untouched
// copy of the book. Equal bytes prove that a log entry carries what learning needs: moves, value,
// depth, ratings and players. The games differ in players, ratings and sign of value, so a mix-up
// between entries would show.
TEST_F(BookLrnImportTest, AnImportEqualsTheLearningItRecords) {
  WriteBook(LearningBook());
  OpenFiles();
  const std::vector<uint8_t> fresh = Bytes("book.bin");
  StoreTagText(game_tag_white, "Olvane");
  StoreTagText(game_tag_black, "Guest");
  rating_self = 2400;
  rating_opponent = 2100;
  LoseGame({"e4", "e5", "Nf3", "Nc6", "Bb5", "a6"}, -300);
  rating_self = 1800;
  rating_opponent = 2200;
  StoreTagText(game_tag_white, "Guest");
  StoreTagText(game_tag_black, "Olvane");
  LoseGame({"d4", "d5", "c4"}, 300);
  const std::vector<uint8_t> learned = Bytes("book.bin");
  const std::string log = ReadText("book.lrn");
  ASSERT_NE(learned, fresh);
  ASSERT_EQ(Occurrences(log, "[White"), 2);

  // The same learning from the log alone, into the fresh book.
  CloseBookFiles();
  WriteBook(LearningBook());
  OpenFiles();
  StoreTagText(game_tag_white, "Player");
  // Book learning off for the game: the import learns all the same.
  learn_flags = 6;
  WriteText("games.lrn", log);
  EXPECT_EQ(Import("games.lrn", "clear"), ".\nadded 2 learned book lines to book.bin\n");
  EXPECT_EQ(Bytes("book.bin"), learned);
  // Had "clear" not emptied book.lrn first, the imported entries would follow the old ones and the
  // log would be twice as long.
  EXPECT_EQ(ReadText("book.lrn"), log);
  // The ratings stay as the last entry set them; the game's players, its
  // learning setting and the start position come back.
  EXPECT_EQ(rating_self, -400);
  EXPECT_EQ(rating_opponent, 0);
  EXPECT_STREQ(game_tag_white, "Player");
  EXPECT_EQ(shared->move_number, 1);
  EXPECT_EQ(wtm, 1);
  EXPECT_EQ(moves_since_book, 0);
  EXPECT_EQ(learn_flags, 6);
  char slot[kGameRecordSlotSize];
  // The import plays its lines through the game record, so the record has to be empty again
  // afterwards, along with the board and move number.
  EXPECT_FALSE(ReadGameRecordSlot(0, slot));

  // "clear" first puts every learned value back to nothing: importing no
  // entry gives the fresh book and an empty log.
  WriteText("none.lrn", "[White \"x\"]\n");
  // The file has a tag but no complete entry, so whatever changes here comes from clearing alone.
  Import("none.lrn", "clear");
  EXPECT_EQ(Bytes("book.bin"), fresh);
  EXPECT_EQ(ReadText("book.lrn"), "");
}

TEST_F(BookLrnImportTest, BadEntriesAreSkippedWithTheirLineNumber) {
  WriteBook(LearningBook());
  OpenFiles();
  const std::string tags = "[White \"a\"]\n[Black \"b\"]\n[Date \"2020.01.02\"]\n";
  // A Black player whose name begins like the other tag.
  const std::string good_tags = "[White \"a\"]\n[Black \"Whitehead\"]\n[Date \"2020.01.02\"]\n";
  WriteText("games.lrn", tags + " e4 e5 Ke3 Nc6\n d4 {-200 6 0}\n" +   // lines 1-5
                             tags + " e4 e5\n Nf3 {-200 x 0}\n" +      // lines 6-10
                             tags + " e4 e5 {-200 6 99999}\n" +        // lines 11-14
                             good_tags + " e4\n\n e5 {-100 7 40}\n" +  // lines 15-20
                             tags + " e4 e5 {-300 6");                 // cut short
  const std::string output = Import("games.lrn");
  EXPECT_NE(output.find("bad move /Ke3/ in book learning entry, skipped\nline number 4\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("bad value, depth or rating\nline number 10\n"), std::string::npos)
      << output;
  EXPECT_NE(output.find("bad value, depth or rating\nline number 14\n"), std::string::npos)
      << output;
  // The entry cut short in its values is reported too.
  EXPECT_NE(output.find("bad value, depth or rating\nline number 24\n"), std::string::npos);
  EXPECT_NE(output.find("added 1 learned book lines"), std::string::npos) << output;
  // Only the good entry was learned and logged, under its players.
  EXPECT_EQ(ReadText("book.lrn").substr(0, 32), "[White \"a\"]\n[Black \"Whitehead\"]\n");
  // The moves were spread over several lines in the input; the log writes them on one.
  EXPECT_NE(ReadText("book.lrn").find(" e4 e5 {-100 7 40}\n"), std::string::npos);
  // 40 comes from the good entry. The truncated entry after it must not disturb the rating.
  EXPECT_EQ(rating_self, 40);
}

// ---- position.lrn -------------------------------------------------------

class PositionLrnImportTest : public ImportTest {
 protected:
  // Stores the position of fen as learned, as the game loop would after a
  // search whose line starts with san at depth.
  void Learn(const std::string& fen, const std::string& san, int depth, int value) {
    // The position stays on block 0 afterwards, and a later command in the same test works on it.
    SetupTestPosition(fen);
    SearchBlock* block = shared->block_table[0];
    block->best_line[0] = PrincipalVariation{};
    std::string text = san;
    // Index 1 holds the first move of the line, and pathl of 1 says that there is no more. The
    // stored entry takes its move from here.
    block->best_line[0].line_moves[1] = ParseMoveText(block, text.data(), 0, wtm, 1, 0);
    block->best_line[0].pathl = 1;
    block->best_line[0].depth_found = static_cast<uint8_t>(depth);
    testing::internal::CaptureStdout();
    ASSERT_EQ(SaveLearnedPosition(block, wtm, value + 100, value), 1);
    testing::internal::GetCapturedStdout();
  }

  // Every record of the ring could be an entry of the table, with a move
  // that its position allows (checked by the move's own shape here).
  void ExpectLoadableRing() {
    const std::vector<uint8_t> ring = Bytes("position.bin");
    // These two size checks come before the reads they protect. A count of 4 needs at least 8 + 4
    // * 16 = 72 bytes.
    ASSERT_GE(ring.size(), 8u);
    const uint32_t count = GetWord32(ring.data());
    ASSERT_LE(8 + 16 * static_cast<size_t>(count), ring.size());
    for (uint32_t i = 0; i < count; i++) {
      const uint8_t* at = ring.data() + 8 + 16 * i;
      // A record is two 64-bit words, each stored with its low half first.
      const PositionLearnRecord record{
          GetWord32(at) | static_cast<uint64_t>(GetWord32(at + 4)) << 32,
          GetWord32(at + 8) | static_cast<uint64_t>(GetWord32(at + 12)) << 32};
      EXPECT_TRUE(IsLoadablePositionRecord(record)) << i;
    }
  }
};

TEST_F(PositionLrnImportTest, ExportedAndImportedAgainIsByteIdentical) {
  OpenFiles();
  // A name as long as a tag may hold.
  StoreTagText(game_tag_white, std::string(127, 'O').c_str());
  StoreTagText(game_tag_black, "Guest");
  Learn(kAfterE4E5, "Nf3", 9, -40);
  // Black to move, an en-passant square without castling rights, a store
  // command's entry without a move.
  Learn(kAfterE4, "c5", 12, -75);
  Learn("4k3/8/8/3pP3/8/8/8/4K3 w - d6", "exd6", 5, 120);
  StoreTagText(game_tag_white, "Guest");
  StoreTagText(game_tag_black, "Olvane");
  // The command stores the position the last Learn left on the board, the one with the en-passant
  // square. That makes the fourth entry.
  std::snprintf(input_line, sizeof input_line, "store -1.5");
  testing::internal::CaptureStdout();
  ExecuteCommand(shared->block_table[0]);
  testing::internal::GetCapturedStdout();
  const std::vector<uint8_t> ring = Bytes("position.bin");
  const std::string log = ReadText("position.lrn");
  ASSERT_EQ(GetWord32(ring.data()), 4u);

  WriteText("exported.lrn", log);
  StoreTagText(game_tag_white, "Player");
  EXPECT_EQ(Import("exported.lrn", "clear"),
            "added 4 new positions to position.bin\n      4 total positions in position.bin\n");
  // Identical bytes mean that the entries also kept their order and their signatures, so a log is
  // enough to rebuild the ring.
  EXPECT_EQ(Bytes("position.bin"), ring);
  EXPECT_EQ(ReadText("position.lrn"), log);
  EXPECT_STREQ(game_tag_white, "Player");

  // Without "clear" the entries are added to what is there.
  EXPECT_EQ(Import("exported.lrn"),
            "added 4 new positions to position.bin\n      8 total positions in position.bin\n");
  // The second import adds the four entries again but not the heading, whose nine characters are
  // cut from the expected text.
  EXPECT_EQ(ReadText("position.lrn"), log + log.substr(std::strlen("position\n")));
  ExpectLoadableRing();
}

TEST_F(PositionLrnImportTest, BadEntriesAreSkippedNeverStored) {
  OpenFiles();
  const std::string tags = "[White \"a\"]\n[Black \"b\"]\n[Date \"2020.01.02\"]\n";
  // The logs' own form of a position: an empty rank is nothing between two slashes, and the empty
  // squares after the last piece of a rank are left out, as in 4P.
  const std::string board = "setboard rnbqkbnr/pppppppp///4P//PPPP1PPP/RNBQKBNR/ b KQkq\n";
  // The number of e5 (a move of Black's after e4) as an entry stores it.
  SetupTestPosition(kAfterE4);
  std::string e5_text = "e5";
  // Entries store a move as a number, so the test asks the parser for it instead of writing the
  // encoding down.
  const Move e5 = ParseMoveText(shared->block_table[0], e5_text.data(), 0, wtm, 1, 0);
  // White's d4 from the start cannot be played there.
  SetupTestPosition(kStart);
  std::string d4_text = "d4";
  const Move d4 = ParseMoveText(shared->block_table[0], d4_text.data(), 0, wtm, 1, 0);
  const std::string good = "{-50 " + std::to_string(e5) + " 600}\n";
  WriteText("positions.lrn",
            "position\n" + tags + "placement " + board.substr(9) + good +  // 2-6
                tags + "setboard rnbqkbnr/ppppppppp/8 b\n" + good +        // 7-11
                tags + board + "{70000 0 60}\n" +                          // 12-16
                tags + board + "{-50 0 40000}\n" +                         // 17-21
                tags + board + "{-50 x 600}\n" +                           // 22-26
                tags + board + "{-50 " + std::to_string(d4) + " 600}\n" +  // 27-31
                tags + board + good +                                      // 32-36
                tags + board + "{-50");                                    // cut short
  const std::string output = Import("positions.lrn");
  EXPECT_NE(output.find("ERROR.  missing setboard command in file.\nline number 5\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("entry skipped\nline number 10\n"), std::string::npos) << output;
  EXPECT_NE(output.find("bad value, move or draft\nline number 16\n"), std::string::npos);
  EXPECT_NE(output.find("bad value, move or draft\nline number 21\n"), std::string::npos);
  EXPECT_NE(output.find("bad value, move or draft\nline number 26\n"), std::string::npos);
  // The number is a valid move of White's, but Black is to move in that position. The import
  // therefore has to test the move on the board, not just its range.
  EXPECT_NE(output.find("not playable there\nline number 31\n"), std::string::npos) << output;
  EXPECT_NE(output.find("added 1 new positions"), std::string::npos) << output;
  ExpectLoadableRing();
}

// ---- crafted and truncated files ----------------------------------------

class CraftedImportTest : public PositionLrnImportTest {
 protected:
  // Every learned value and score of the book is one an import can give.
  void ExpectSaneBook() {
    for (const BookMove& entry : LearningBook()) {
      const BookRecord record = RecordNow(entry.fen, entry.move);
      // Tested apart from the bound so that an infinity or a NaN is named as such in the failure.
      EXPECT_TRUE(std::isfinite(record.learned_score)) << entry.move;
      EXPECT_LE(std::fabs(record.learned_score), 327.67f) << entry.move;
      // kNoAnalysis is accepted by name because it means that no score is stored; real scores must
      // lie within 32768 of zero.
      EXPECT_TRUE(record.analysis_evaluation == kNoAnalysis ||
                  std::abs(record.analysis_evaluation) <= 32768)
          << entry.move;
    }
  }

  // Imports every cut of text, then damaged copies of it, as name.
  void ImportCutsAndDamage(const std::string& name, const std::string& text,
                           const std::string& word) {
    // A fixed seed gives the same damage on each run, so a failure can be repeated.
    std::mt19937 random(2026);
    // The bound is inclusive, so a text of n characters gives n + 1 imports, from the empty file
    // to the whole one.
    for (size_t cut = 0; cut <= text.size(); cut++) {
      WriteText(name, text.substr(0, cut));
      Import(name, word);
      ExpectLoadableRing();
    }
    // Mostly characters that mean something to the readers, so the damage tends to get past the
    // first check. The \xff is there for code that would mishandle a byte outside ASCII.
    const std::string noise = "{}[]\" ;\n\t0123456789-/pmvcead setboardKQkqNBRP\xff";
    for (int round = 0; round < 150; round++) {
      std::string damaged = text;
      // One to six characters change. The text must not be empty, since its size is the divisor
      // below.
      const int changes = 1 + static_cast<int>(random() % 6);
      for (int i = 0; i < changes; i++) {
        damaged[random() % damaged.size()] = noise[random() % noise.size()];
      }
      // Rounds 0, 10 and so on to 140 also get a run of 700 letters, to press on the fixed-size
      // line and word buffers.
      if (round % 10 == 0) damaged.insert(random() % damaged.size(), std::string(700, 'Q'));
      WriteText(name, damaged);
      Import(name, word);
      ExpectLoadableRing();
    }
    // Checked once at the end, after the effects of the imports have built up in the book. Without
    // "clear", learned values carry over from one import to the next, so this also tests their
    // sum.
    ExpectSaneBook();
  }
};

TEST_F(CraftedImportTest, CutAndDamagedFilesNeverCrashOrStoreAnImpossibleEntry) {
  WriteBook(LearningBook());
  OpenFiles();
  Learn(kAfterE4E5, "Nf3", 9, -40);
  Learn("4k3/8/8/3pP3/8/8/8/4K3 w - d6", "exd6", 5, 120);
  // The sample is a log the engine wrote itself, read before the imports begin because "clear"
  // will empty that file.
  const std::string positions = ReadText("position.lrn");
  ImportCutsAndDamage("positions.lrn", positions, "clear");

  const std::string tags = "[White \"a\"]\n[Black \"b\"]\n[Date \"2020.01.02\"]\n";
  // The second entry has "pass" where a move would stand, so the cuts and damage also run through
  // that word. No clearing here, so the book keeps learning throughout.
  ImportCutsAndDamage(
      "games.lrn", tags + " e4 e5 Nf3 Nc6 {-300 6 0}\n" + tags + " d4 d5 pass {120 9 -50}\n", "");
  const std::string fen = kStart;
  ImportCutsAndDamage(
      "scores.epd", fen + " acd 12; ce 35; pv e4 e5 Nf3;\n" + kAfterE4 + " acd 8; ce -9; pm c5;\n",
      "");
}

}  // namespace
