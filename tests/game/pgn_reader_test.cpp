#include "game/pgn_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "common/shared_state.h"
#include "control/pgn_files.h"
#include "input/tokenizer.h"
#include "test_support.h"

namespace {

struct Item {
  int kind;
  std::string text;
  int play;
  std::string result;
  bool operator==(const Item& other) const {
    return kind == other.kind && text == other.text && play == other.play && result == other.result;
  }
};

std::ostream& operator<<(std::ostream& out, const Item& item) {
  return out << "{" << item.kind << " '" << item.text << "' play " << item.play << " result '"
             << item.result << "'}";
}

// Every item of text up to the end, with the messages printed meanwhile.
std::vector<Item> ReadItems(const std::string& text, int mode, std::string* messages = nullptr) {
  PgnText file(text);
  NextPgnItem(nullptr, 0);
  std::vector<Item> items;
  testing::internal::CaptureStdout();
  for (int kind; (kind = NextPgnItem(file.get(), mode)) != kPgnEndOfFile;) {
    items.push_back({kind, input_line, comment_play_value, pgn_result_text});
    if (items.size() > 10000) break;
  }
  const std::string printed = testing::internal::GetCapturedStdout();
  if (messages != nullptr) *messages = printed;
  return items;
}

std::vector<std::string> MoveTokens(const std::string& text, int mode = 0) {
  std::vector<std::string> moves;
  for (const Item& item : ReadItems(text, mode)) {
    if (item.kind != kPgnTagLine) moves.push_back(item.text);
  }
  return moves;
}

class PgnReaderTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineForTests();
    ResetGameTags();
  }
  void TearDown() override {
    NextPgnItem(nullptr, 0);
    ResetGameTags();
  }
};

TEST_F(PgnReaderTest, TagsMovesAndAPlayHintInOrder) {
  const std::vector<Item> items =
      ReadItems("[Event \"Club match\"]\n\n1. e4 e5 2. Nf3 {play 80} Nc6\n", 0);
  const std::vector<Item> expected = {{kPgnTagLine, "[Event \"Club match\"]", 0, ""},
                                      {kPgnMoveToken, "e4", 0, ""},
                                      {kPgnMoveToken, "e5", 0, ""},
                                      {kPgnMoveToken, "Nf3", 80, ""},
                                      {kPgnMoveToken, "Nc6", 0, ""}};
  EXPECT_EQ(items, expected);
  EXPECT_STREQ(game_tag_event, "Club match");
}

TEST_F(PgnReaderTest, MoveNumbersResultsAndGlyphs) {
  struct Case {
    const char* text;
    std::vector<Item> items;
  };
  const Case cases[] = {
      {"12...Bb4", {{0, "Bb4", 0, ""}}},
      {"0-0 0-0-0 O-O", {{0, "0-0", 0, ""}, {0, "0-0-0", 0, ""}, {0, "O-O", 0, ""}}},
      {"1-0", {{0, "-0", 0, "1-0"}}},
      {"0-1", {{0, "-1", 0, "0-1"}}},
      {"1/2-1/2", {{0, "/2-1/2", 0, "1/2-1/2"}}},
      // "*" is handed out as nothing, but the next call knows it passed one.
      {"e4 * d4", {{0, "e4", 0, ""}, {0, "d4", 0, "*"}}},
      {"e4 $1 $14 ! 3. d4", {{0, "e4", 0, ""}, {0, "d4", 0, ""}}},
      {"1.e4 e5!? 2.Nf3", {{0, "e4", 0, ""}, {0, "e5!?", 0, ""}, {0, "Nf3", 0, ""}}},
      {"e4{good}e5", {{0, "e4", 0, ""}, {0, "e5", 0, ""}}},
      {"e4 ; the rest is a comment Nf3\nd4", {{0, "e4", 0, ""}, {0, "d4", 0, ""}}},
      {"% an escape line e4\nd4", {{0, "d4", 0, ""}}},
      {"Nf3 {good} Nc6 {play 5}", {{0, "Nf3", 0, ""}, {0, "Nc6", 5, ""}}},
      {"Nf3 {play 99999999999}", {{0, "Nf3", 2147483647, ""}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadItems(c.text, 0), c.items) << c.text;
}

TEST_F(PgnReaderTest, CommentsAndVariationsAreSkippedOrSuggestMoves) {
  struct Case {
    const char* text;
    std::vector<std::string> mode0;
    std::vector<std::string> mode1;
  };
  const Case cases[] = {
      {"{a comment (with e4) and [x]} Nf3", {"Nf3"}, {"a", "Nf3"}},
      {"(e4 e5) d4", {"d4"}, {"e4", "d4"}},
      {"(1. e4 (1. d4) e5) Nf3", {"Nf3"}, {"e4", "Nf3"}},
      {"(1... 0-0 {see (e4} Ke2) g3", {"g3"}, {"0-0", "g3"}},
      {"{12 34} c4", {"c4"}, {"c4"}},
      {"{a\nlong (comment\nover lines} Bb5 (Bc4\n) a6", {"Bb5", "a6"}, {"a", "Bb5", "Bc4", "a6"}},
      {"e4 } e5 ) d4", {"e4", "e5", "d4"}, {"e4", "e5", "d4"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoveTokens(c.text, 0), c.mode0) << c.text;
    EXPECT_EQ(MoveTokens(c.text, 1), c.mode1) << c.text;
  }
  const std::vector<Item> items = ReadItems("(e4 e5) d4", 1);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].kind, kPgnSuggestion);
  EXPECT_EQ(items[1].kind, kPgnMoveToken);
}

TEST_F(PgnReaderTest, ACommentOfAHundredLinesIsClosedWithAMessage) {
  std::string text = "e4\n{ open\n";
  for (int i = 0; i < 120; i++) text += "words e5\n";
  text += "} d4\n";
  std::string messages;
  const std::vector<Item> items = ReadItems(text, 0, &messages);
  EXPECT_NE(messages.find("comment spans over 100 lines, starting at line 2"), std::string::npos);
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items[0].text, "e4");
  // Reading goes on after the hundredth line as if the comment had closed.
  EXPECT_EQ(items[1].text, "words");
}

TEST_F(PgnReaderTest, TagNamesMustMatchWhole) {
  ReadItems(
      "[White \"Anna\"]\n[WhiteElo \"2150\"]\n[Event \"Open\"]\n[EventDate \"2024.01.01\"]\n"
      "[Whitey \"no\"]\n[ Black  \"Bram\"]\n[BlackElo \"1999\"]\n[Site \"\"]\n[Event]\n"
      "[Round \"2\"] [Result \"1-0\"]\n",
      0);
  EXPECT_STREQ(game_tag_white, "Anna");
  EXPECT_STREQ(game_tag_white_elo, "2150");
  EXPECT_STREQ(game_tag_event, "Open");
  EXPECT_STREQ(game_tag_black, "Bram");
  EXPECT_STREQ(game_tag_black_elo, "1999");
  EXPECT_STREQ(game_tag_site, "");
  EXPECT_STREQ(game_tag_round, "2");
  EXPECT_STREQ(game_tag_date, "");
}

TEST_F(PgnReaderTest, EscapedQuotesAndBackslashesAreRead) {
  ReadItems("[White \"Anna \\\"the rook\\\" Smit\"]\n[Black \"B\\\\C\"]\n", 0);
  EXPECT_STREQ(game_tag_white, "Anna \"the rook\" Smit");
  EXPECT_STREQ(game_tag_black, "B\\C");
}

TEST_F(PgnReaderTest, LongTagValuesAreCutAtACharacterBoundary) {
  std::string name;
  for (int i = 0; i < 100; i++) name += "\xc3\xa9";  // e acute, two bytes each
  ReadItems("[White \"x" + name + "\"]\n[Black \"" + std::string(300, 'b') + "\"]\n", 0);
  EXPECT_EQ(std::strlen(game_tag_white), 127u);  // "x" and 63 whole characters
  EXPECT_EQ(std::string(game_tag_white).substr(1), name.substr(0, 126));
  EXPECT_EQ(std::string(game_tag_black), std::string(127, 'b'));
}

TEST_F(PgnReaderTest, BrokenTagsGiveTheirLineNumber) {
  std::string messages;
  const std::vector<Item> items =
      ReadItems("[Event \"A\"]\n[White \"Anna\n\n1. e4 *\n[Black \"B\"]\n", 0, &messages);
  EXPECT_NE(messages.find("line 2: tag value without its closing quote"), std::string::npos)
      << messages;
  EXPECT_STREQ(game_tag_white, "unknown");
  EXPECT_STREQ(game_tag_black, "B");
  EXPECT_EQ(items.size(), 4u);
}

TEST_F(PgnReaderTest, CrLfLinesReadAsPlainLines) {
  const std::vector<Item> items =
      ReadItems("[Event \"E\"]\r\n[Site \"S\"]\r\n\r\n1. e4\r\ne5 {play 7}\r\n*\r\n", 0);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].text, "[Event \"E\"] ");
  EXPECT_EQ(items[2].text, "e4");
  EXPECT_EQ(items[3].text, "e5");
  EXPECT_EQ(items[3].play, 7);
  EXPECT_STREQ(game_tag_site, "S");
}

TEST_F(PgnReaderTest, LineNumbersAndSkippingTheRestOfALine) {
  PgnText file("[Event \"a\"]\n\n1. e4 e5\n2. Nf3 Nc6 3. Bb5\n\n\n4. Ba4\n");
  NextPgnItem(nullptr, 0);
  EXPECT_EQ(NextPgnItem(file.get(), 0), kPgnTagLine);
  EXPECT_EQ(NextPgnItem(file.get(), 0), kPgnMoveToken);  // e4, line 3
  EXPECT_EQ(NextPgnItem(file.get(), kPgnLineNumber), 3);
  EXPECT_EQ(NextPgnItem(file.get(), kPgnSkipLine), kPgnMoveToken);
  EXPECT_STREQ(input_line, "Nf3");
  EXPECT_EQ(NextPgnItem(file.get(), 0), kPgnMoveToken);
  EXPECT_EQ(NextPgnItem(file.get(), 0), kPgnMoveToken);
  EXPECT_EQ(NextPgnItem(file.get(), 0), kPgnMoveToken);
  EXPECT_STREQ(input_line, "Ba4");
  EXPECT_EQ(NextPgnItem(file.get(), kPgnLineNumber), 7);
  EXPECT_EQ(NextPgnItem(file.get(), 0), kPgnEndOfFile);
  EXPECT_EQ(NextPgnItem(file.get(), 0), kPgnEndOfFile);
}

// Lines past 511 characters: move text is read on at a blank, so no move is
// lost or cut; a word that long is skipped and a tag line loses its rest.
TEST_F(PgnReaderTest, OverlongLines) {
  std::string moves;
  const char* cycle[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
  for (int i = 0; i < 400; i++) moves += std::string(cycle[i % 4]) + " ";
  std::string messages;
  std::vector<std::string> tokens = MoveTokens(moves + "\ne4\n");
  ASSERT_EQ(tokens.size(), 401u);
  for (int i = 0; i < 400; i++) ASSERT_EQ(tokens[i], cycle[i % 4]) << i;
  EXPECT_EQ(tokens[400], "e4");

  const std::string text =
      "e4 " + std::string(2000, 'x') + " e5\n[Event \"" + std::string(600, 'y') + "\"]\nd4\n";
  PgnText file(text);
  NextPgnItem(nullptr, 0);
  testing::internal::CaptureStdout();
  std::vector<std::string> items;
  for (int kind; (kind = NextPgnItem(file.get(), 0)) != kPgnEndOfFile;) {
    items.push_back(kind == kPgnTagLine ? "tag" : input_line);
  }
  EXPECT_EQ(NextPgnItem(file.get(), kPgnLineNumber), 3);
  messages = testing::internal::GetCapturedStdout();
  EXPECT_EQ(items, (std::vector<std::string>{"e4", "e5", "tag", "d4"}));
  EXPECT_NE(messages.find("line 1: a word longer than 511 characters is skipped"),
            std::string::npos);
  EXPECT_NE(messages.find("line 2: tag line longer than 511 characters ignored"),
            std::string::npos);
  EXPECT_STREQ(game_tag_event, "?");
}

TEST_F(PgnReaderTest, BinaryNoiseEndsWithoutHarm) {
  std::mt19937 random(7);
  for (int round = 0; round < 20; round++) {
    std::string noise;
    for (int i = 0; i < 20000; i++) noise += static_cast<char>(random() & 0xff);
    if (round % 2) noise = "[Event \"x\"]\n1. e4 {" + noise;
    std::string messages;
    for (int mode = 0; mode <= 1; mode++) {
      const std::vector<Item> items = ReadItems(noise, mode, &messages);
      EXPECT_LT(items.size(), 10000u);
      EXPECT_LT(std::strlen(input_line), static_cast<size_t>(kLineBufferSize));
    }
  }
}

// A FEN tag is no item; read outside "read" it is only kept, and the game in
// progress stays as it was.
TEST_F(PgnReaderTest, FenTagIsKeptAndLeavesTheGameAlone) {
  SetupTestPosition("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq");
  const Position before = shared->block_table[0]->position;
  const std::vector<Item> items =
      ReadItems("[Event \"a\"]\n[FEN \"8/8/8/8/8/8/k7/7K w - - 0 1\"]\n\n1. Kg2 *\n", 0);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].text, "Kg2");
  EXPECT_STREQ(game_tag_fen, "8/8/8/8/8/8/k7/7K w - - 0 1");
  EXPECT_EQ(std::memcmp(&before, &shared->block_table[0]->position, sizeof before), 0);
  EXPECT_EQ(wtm, 0);
}

TEST_F(PgnReaderTest, FenTagActionRunsAndEachGameStartsWithoutTheLastFen) {
  static std::vector<std::string> seen;
  seen.clear();
  PgnText file(
      "[FEN \"8/8/8/8/8/8/k7/7K w - - 0 1\"]\n[Event \"a\"]\n\n1. Kg2 *\n\n"
      "[Event \"b\"]\n\n1. e4 *\n");
  NextPgnItem(nullptr, 0);
  pgn_fen_tag_action = [](const char* fen) { seen.push_back(fen); };
  EXPECT_EQ(NextPgnItem(file.get(), 0), kPgnTagLine);  // the FEN line is no item
  EXPECT_STREQ(input_line, "[Event \"a\"]");
  EXPECT_EQ(seen, std::vector<std::string>{"8/8/8/8/8/8/k7/7K w - - 0 1"});
  EXPECT_EQ(NextPgnItem(file.get(), 0), kPgnMoveToken);
  EXPECT_EQ(NextPgnItem(file.get(), 0), kPgnTagLine);
  EXPECT_STREQ(game_tag_fen, "");
  NextPgnItem(nullptr, 0);
  EXPECT_EQ(pgn_fen_tag_action, nullptr);
}

TEST_F(PgnReaderTest, ParseMoveTokenCases) {
  SetStartPosition(&shared->block_table[0]->ply_state[0]);
  SearchBlock* block = shared->block_table[0];
  struct Case {
    const char* text;
    int wtm;
    bool legal;
  };
  const Case cases[] = {
      {"e4", 1, true},   {"1.e4", 1, true}, {"12...Nf6", 0, true}, {"Nf3!?", 1, true},
      {"e5", 1, false},  {"-0", 1, false},  {"/2-1/2", 1, false},  {"*", 1, false},
      {"$1", 1, false},  {"0-0", 1, false}, {"Ke2", 1, false},     {"", 1, false},
      {"zz9", 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseMoveToken(block, c.text, 0, c.wtm) != 0, c.legal) << c.text;
  }
  EXPECT_EQ(ParseMoveToken(block, "exit", 0, 1), kExitToken);
  EXPECT_EQ(ParseMoveToken(block, std::string(300, 'a').c_str(), 0, 1), 0u);
  const char text[] = "Nf3";
  ParseMoveToken(block, text, 0, 1);
  EXPECT_STREQ(text, "Nf3");
}

// Castling in zeros keeps its marks, and a move number glued to it goes:
// the reader handed out "-0+" and the rest of the game was lost.
TEST_F(PgnReaderTest, CastlingInZerosWithMarks) {
  struct Case {
    const char* text;
    const char* token;
  };
  const Case cases[] = {
      {"0-0+", "0-0+"},          {"0-0-0#", "0-0-0#"},     {"0-0!", "0-0!"},
      {"0-0?!", "0-0?!"},        {"0-0-0+!?", "0-0-0+!?"}, {"4.0-0", "0-0"},
      {"12...0-0-0+", "0-0-0+"}, {"O-O-O#", "O-O-O#"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoveTokens(c.text), std::vector<std::string>{c.token}) << c.text;
  }
  EXPECT_EQ(MoveTokens("(4.0-0+ d6) Nf3", 1), (std::vector<std::string>{"4.0-0+", "Nf3"}));
  // Each form is the castling move for a side that may castle.
  SetupTestPosition("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
  for (const char* text : {"0-0+", "0-0-0#", "0-0!", "0-0?!", "4.0-0", "12...0-0-0+", "5.0-0-0"}) {
    const Move move = ParseMoveToken(shared->block_table[0], text, 0, 1);
    EXPECT_EQ(MovePiece(move), kKing) << text;
    EXPECT_EQ(MoveFrom(move), E1) << text;
  }
  PgnText file("0-0+ 0-0-0?!");
  EXPECT_EQ(MoveTo(ReadMoveFromFile(shared->block_table[0], file.get(), 1)), G1);
  EXPECT_EQ(MoveTo(ReadMoveFromFile(shared->block_table[0], file.get(), 0)), C8);
  SetupTestPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
}

// Games with every form, taken as book creation and annotation take them,
// end where pgn-extract ends them.
TEST_F(PgnReaderTest, GamesWithCastlingMarksReadToTheEnd) {
  struct Case {
    const char* pgn;
    const char* final_fen;  // pgn-extract -F
  };
  const Case cases[] = {
      {"[FEN \"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1\"]\n\n1. 0-0-0+?! Ke7 2. Rd2 Ke6 3. Kb1 *\n",
       "8/8/4k3/8/8/8/3R4/1K5R b - -"},
      {"[FEN \"r3k2r/8/8/8/8/8/8/3K4 b kq - 0 1\"]\n\n1... 0-0-0+ 2. Ke2 Rh2+ 3. Ke3 Kb8 *\n",
       "1k1r4/8/8/8/8/4K3/7r/8 w - -"},
      {"[Event \"y\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4.0-0! Nf6 5. d3 0-0?! 6. Bg5 h6 *\n",
       "r1bq1rk1/pppp1pp1/2n2n1p/2b1p1B1/2B1P3/3P1N2/PPP2PPP/RN1Q1RK1 w - -"},
  };
  SearchBlock* block = shared->block_table[0];
  for (const Case& c : cases) {
    PgnText file(c.pgn);
    NextPgnItem(nullptr, 0);
    int item = NextPgnItem(file.get(), 0);
    while (item == kPgnTagLine) item = NextPgnItem(file.get(), 0);
    SetupTestPosition(game_tag_fen[0] != '\0'
                          ? game_tag_fen
                          : "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    int moves = 0;
    for (; item == kPgnMoveToken && pgn_result_text[0] == '\0'; item = NextPgnItem(file.get(), 0)) {
      const Move move = ParseMoveToken(block, input_line, 0, wtm);
      ASSERT_NE(move, 0u) << input_line << " in " << c.pgn;
      PlayGameMove(block, move, wtm);
      wtm ^= 1;
      moves++;
    }
    EXPECT_GT(moves, 4) << c.pgn;
    EXPECT_TRUE(SamePosition(c.final_fen)) << c.pgn;
  }
  SetupTestPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
}

// Files saved by some editors begin with a UTF-8 byte-order mark; the first
// tag line is still a tag line.
TEST_F(PgnReaderTest, AByteOrderMarkBeforeTheFirstTagIsSkipped) {
  const std::vector<Item> items = ReadItems("\xEF\xBB\xBF[Event \"Club\"]\n\n1. e4 *\n", 0);
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0], (Item{kPgnTagLine, "[Event \"Club\"]", 0, ""}));
  EXPECT_STREQ(game_tag_event, "Club");
  EXPECT_EQ(MoveTokens("\xEF\xBB\xBF"
                       "1. d4 *\n"),
            std::vector<std::string>{"d4"});
  // Only at the start of the file: elsewhere the line is no tag line.
  for (const Item& item : ReadItems("e4\n\xEF\xBB\xBF[Event \"x\"]\n", 0)) {
    EXPECT_NE(item.kind, kPgnTagLine);
  }
}

TEST_F(PgnReaderTest, ReadMoveFromFileTakesWordsUntilExit) {
  SetStartPosition(&shared->block_table[0]->ply_state[0]);
  SearchBlock* block = shared->block_table[0];
  PgnText file("1. e4   e5\n2.Nf3 1-0 " + std::string(500, 'q') + " exit Nc6");
  std::vector<Move> moves;
  int side = 1;
  for (int i = 0; i < 8; i++) {
    const Move move = ReadMoveFromFile(block, file.get(), side);
    moves.push_back(move);
    if (move == kExitToken) break;
    if (move != 0) {
      PlayGameMove(block, move, side);
      side ^= 1;
    }
  }
  ASSERT_EQ(moves.size(), 7u);  // "1." e4 e5 Nf3 "1-0" the long word, exit
  EXPECT_EQ(moves[0], 0u);
  EXPECT_NE(moves[1], 0u);
  EXPECT_NE(moves[2], 0u);
  EXPECT_NE(moves[3], 0u);
  EXPECT_EQ(moves[4], 0u);
  EXPECT_EQ(moves[5], 0u);
  EXPECT_EQ(moves[6], kExitToken);
  PgnText empty("  \n");
  EXPECT_EQ(ReadMoveFromFile(block, empty.get(), 1), kExitToken);
}

}  // namespace
