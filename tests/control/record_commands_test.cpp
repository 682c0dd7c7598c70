// "savegame", "history", "read"/"reada", "load", "tags", "pgn" and "log",
// against games real programs played and PGN files they check.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "control_fixture.h"
#include "game/directories.h"
#include "game/game_record.h"
#include "game/game_tags.h"
#include "game/pgn_reader.h"
#include "pgn_files.h"
#include "test_support.h"

namespace {

class RecordCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineForTests();
    saved_record_ = game_record_stream;
    // The moves of a test go to a temporary file, which the system removes once it is closed, and
    // not to the stream that was open before.
    game_record_stream = std::tmpfile();
    ResetGameTags();
    start_fen[0] = '\0';
    SetStartPosition(&shared->block_table[0]->ply_state[0]);
    shared->move_number = 1;
    wtm = 1;
  }
  void TearDown() override {
    // Close the temporary stream before the saved pointer replaces it; afterwards nothing would
    // point to it.
    std::fclose(game_record_stream);
    game_record_stream = saved_record_;
    start_fen[0] = '\0';
    ResetGameTags();
  }

  std::string Write(const std::string& name, const std::string& text) {
    directory_.Write(name, text);
    return directory_.File(name);
  }
  // Runs line as a command and answers what it printed.
  std::string Execute(const std::string& line) {
    testing::internal::CaptureStdout();
    ExecuteLine(line.c_str());
    return testing::internal::GetCapturedStdout();
  }
  std::string ReadGame(const std::string& pgn) { return Execute("read " + Write("in.pgn", pgn)); }
  std::string SavedGame() {
    Execute("savegame " + directory_.File("out.pgn"));
    return MaskDate(directory_.Read("out.pgn"));
  }
  // Saved games carry a date that differs from run to run, so a date of digits and dots is
  // replaced by "-" before texts are compared.
  static std::string MaskDate(const std::string& text) {
    return std::regex_replace(text, std::regex("\\[Date \"[0-9.]+\"\\]"), "[Date \"-\"]");
  }
  // Half moves since the initial position, from the number of the move to be played next: 2*1-1-1
  // = 0 at the start, 2*1-0-1 = 1 after 1. e4, and 2*2-1-1 = 2 after 1. e4 e5.
  static int HalfMoves() { return 2 * shared->move_number - wtm - 1; }

  TempDirectory directory_;
  ControlStateGuard guard_;
  FILE* saved_record_ = nullptr;
};

// The tag block of a game for which no tag was set, as it reads once MaskDate has replaced the
// date.
constexpr const char* kTagLines =
    "[Event \"?\"]\n[Site \"?\"]\n[Date \"-\"]\n[Round \"?\"]\n[White \"unknown\"]\n"
    "[WhiteElo \"\"]\n[Black \"unknown\"]\n[BlackElo \"\"]\n[Result \"*\"]\n";

TEST_F(RecordCommandsTest, SavegameWritesTagsAndMoveText) {
  ReadGame("1. e4 e5 2. Nf3");
  EXPECT_EQ(wtm, 0);
  EXPECT_EQ(Execute("savegame " + directory_.File("out.pgn")), "PGN save complete.\n");
  EXPECT_EQ(MaskDate(directory_.Read("out.pgn")), std::string(kTagLines) + "\n1. e4 e5 2. Nf3 *\n");
  EXPECT_EQ(MaskDate(Execute("tags")), kTagLines);
  // Without a file name the game goes to the console, ahead of the completion message.
  const std::string to_console = MaskDate(Execute("savegame"));
  EXPECT_EQ(to_console, std::string(kTagLines) + "\n1. e4 e5 2. Nf3 *\nPGN save complete.\n");
  EXPECT_EQ(Execute("savegame /no/such/dir/x.pgn"),
            "unable to open /no/such/dir/x.pgn for write.\n");
}

TEST_F(RecordCommandsTest, AGameBegunWithBlackSavesItsStart) {
  // The pass gives Black the move with no white move played, so the saved game needs FEN and SetUp
  // tags to be replayed. The moves are added with "reada", because "read" would go back to the
  // initial position.
  RecordPass();
  ASSERT_EQ(wtm, 0);
  Execute("reada " + Write("in.pgn", "1... e5 2. Nf3"));
  EXPECT_EQ(SavedGame(), std::string(kTagLines) +
                             "[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1\"]\n"
                             "[SetUp \"1\"]\n\n1... e5 2. Nf3 *\n");
}

TEST_F(RecordCommandsTest, HistoryListsTheGameByMoves) {
  ReadGame("1. e4 e5 2. Nf3");
  // A missing black reply is shown as "..." in its column.
  EXPECT_EQ(Execute("history"),
            "    white       black\n"
            "  1  e4          e5        \n"
            "  2  Nf3         ...\n");
}

TEST_F(RecordCommandsTest, ReadRestartsAndReadaAddsToTheGame) {
  // Bb5 stands after "exit" and would be a legal move there, so reading past that word would raise
  // the counts checked below by one.
  const std::string file = Write("more.pgn", "Nf3 Nc6 exit Bb5");
  ReadGame("1. e4");
  Execute("reada " + Write("black.pgn", "e5"));
  EXPECT_EQ(HalfMoves(), 2);
  Execute("reada " + file);
  // Two half moves were on the board, and Nf3 and Nc6 add two more.
  EXPECT_EQ(HalfMoves(), 4);
  const std::string printed = Execute("read " + file);
  EXPECT_EQ(HalfMoves(), 2) << "read starts again, and stops at exit";
  EXPECT_EQ(printed, "Nf3 Nc6 \nNOTICE: 59 moves to next time control\n");
  EXPECT_EQ(shared->side_at_root, 0);  // the side not to move
  EXPECT_EQ(Execute("read /no/such.pgn"), "file /no/such.pgn does not exist.\n");
}

// A set-up with Black to move: the file's moves start with Black's, and the
// saved game starts with "1..." from the set-up position, as PGN readers
// expect (pgn-extract rejected "1. e4" after a FEN with Black to move).
TEST_F(RecordCommandsTest, ReadAfterABlackToMoveSetUpStartsWithBlack) {
  Execute("setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -");
  Execute("read " + Write("moves.pgn", "e5 Nf3 Nc6\n"));
  EXPECT_TRUE(SamePosition("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -"));
  EXPECT_EQ(shared->move_number, 3);
  const std::string saved = SavedGame();
  EXPECT_EQ(saved, std::string(kTagLines) +
                       "[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1\"]\n"
                       "[SetUp \"1\"]\n\n1... e5 2. Nf3 Nc6 *\n");
  // The saved game reads back to the same position.
  ReadGame(saved);
  EXPECT_TRUE(SamePosition("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -"));
  EXPECT_EQ(HalfMoves(), 4);
}

// "reada" after the first moves of a game, from a file of the whole game:
// the moves after the game so far are added. A file that leaves this game
// adds nothing from the point where it leaves it.
TEST_F(RecordCommandsTest, ReadaAddsTheMovesAfterTheGameSoFar) {
  const std::string game = Write("game.pgn", "[Event \"x\"]\n\n1. e4 e5 2. Nf3 Nc6 *\n");
  ReadGame("1. e4");
  Execute("reada " + game);
  EXPECT_EQ(HalfMoves(), 4);
  EXPECT_TRUE(SamePosition("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -"));
  ReadGame("1. e4 e5 2. Nf3");
  Execute("reada " + game);
  EXPECT_EQ(HalfMoves(), 4);
  ReadGame("1. e4 c5");
  const std::string printed = Execute("reada " + game);
  EXPECT_EQ(HalfMoves(), 2);
  EXPECT_TRUE(SamePosition("rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -"));
  EXPECT_NE(printed.find("line 3: \"e5\" leaves the game played so far; nothing added."),
            std::string::npos)
      << printed;
  // The whole game already played: nothing to add, nothing changed.
  ReadGame("1. e4 e5 2. Nf3 Nc6");
  Execute("reada " + game);
  EXPECT_EQ(HalfMoves(), 4);
  EXPECT_EQ(SavedGame().substr(std::strlen(kTagLines)), "\n1. e4 e5 2. Nf3 Nc6 *\n");
}

// The moves of the next game never reach this one.
TEST_F(RecordCommandsTest, ReadStopsAtTheEndOfItsGame) {
  struct Case {
    const char* pgn;
    int half_moves;
    const char* message;
  };
  // In each row two half moves count, and what follows them includes a move that is legal after 1.
  // e4 e5, so running on into it would raise the count. In the last row Ke3 is illegal, and Nf3
  // further on would be playable if reading merely skipped the bad word.
  const Case cases[] = {
      {"1. e4 e5 1-0\n[Event \"b\"]\n\n1. d4 d5 0-1\n", 2, nullptr},
      {"1. e4 e5 * 2. Nf3 Nc6 *\n", 2, nullptr},
      {"1. e4 e5 1/2-1/2 2. Nf3\n", 2, nullptr},
      {"1. e4 e5\n\n[Event \"next\"]\n\n1. d4 d5\n", 2, nullptr},
      {"[Event \"a\"]\n\n1. e4 e5\n2. Ke3 Nc6 3. Nf3\n", 2,
       "ERROR.  line 4: illegal move \"Ke3\", rest of the game skipped.\n"},
  };
  for (const Case& c : cases) {
    const std::string printed = ReadGame(c.pgn);
    EXPECT_EQ(HalfMoves(), c.half_moves) << c.pgn;
    if (c.message != nullptr) {
      EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
    }
  }
}

TEST_F(RecordCommandsTest, ReadAtTheConsole) {
  {
    // The inner block ends this pipe before the second one is made.
    PipeInput input;
    // Unlike in a file, an illegal move here does not end the reading: the same side is asked
    // again. There is one prompt for each line and not for each move, so " e5 Nf3" plays both
    // moves and the next prompt is for Black at move 2. Played are e4, e5 and Nf3, which makes
    // three half moves.
    input.Write("e4 Ke5\nblunder\n e5 Nf3\n exit\n");
    // With the writer closed, a reader that missed "exit" meets the end of input instead of
    // waiting for ever.
    input.CloseWriter();
    const std::string printed = Execute("read");
    EXPECT_EQ(printed,
              "type \"exit\" to terminate.\nread.White(1): illegal move.\nread.Black(1): "
              "illegal move.\nread.Black(1): read.Black(2): NOTICE: 59 moves to next time "
              "control\n");
    EXPECT_EQ(HalfMoves(), 3);
  }
  PipeInput input;
  // "exit" comes first, so the e4 behind it must not be played as part of the game.
  input.Write("exit\ne4\n");
  input.CloseWriter();
  Execute("read");
  EXPECT_EQ(HalfMoves(), 0);
}

TEST_F(RecordCommandsTest, FenGamesAndTheGamesAfterThem) {
  const std::vector<std::string> games =
      SplitPgnGames(ReadWholeFile(ControlDataPath("annotated.pgn")));
  // An assertion that ends the test, since games[3] is used next.
  ASSERT_EQ(games.size(), 4u);
  ReadGame(games[3]);
  EXPECT_TRUE(SamePosition("r5k1/8/8/8/8/8/8/2K2R2 b - - 0 4"));
  EXPECT_EQ(SavedGame(),
            "[Event \"Study\"]\n[Site \"?\"]\n[Date \"-\"]\n[Round \"?\"]\n[White \"G\"]\n"
            "[WhiteElo \"\"]\n[Black \"H\"]\n[BlackElo \"\"]\n[Result \"*\"]\n"
            "[FEN \"r3k2r/8/8/8/8/8/6p1/R3K2R b KQkq - 0 1\"]\n[SetUp \"1\"]\n\n"
            "1... O-O 2. O-O-O gxh1=N 3. Rxh1 Rf1+ 4. Rxf1 *\n");
  // A PGN game without a FEN tag starts from the initial position again.
  ReadGame(games[1]);
  EXPECT_TRUE(SamePosition("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3"));
  EXPECT_STREQ(start_fen, "");
  // A bad FEN leaves the initial position and nothing of the old game.
  const std::string printed = ReadGame("[FEN \"8/8/8/8/8/8/8/8 w - -\"]\n\n1. e4 *\n");
  // The fault is reported, yet the move text is still played, now from the initial position, as
  // the board after 1. e4 shows.
  EXPECT_NE(printed.find("Illegal position"), std::string::npos) << printed;
  EXPECT_TRUE(SamePosition("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"));
}

TEST_F(RecordCommandsTest, AnnotatedGamesWithCrLfReadToChessJsPositions) {
  const std::vector<std::string> games =
      SplitPgnGames(ReadWholeFile(ControlDataPath("annotated.pgn")));
  const std::vector<std::string> fens = ReadFenLines("annotated_fens.txt");
  // Games, positions and results are matched by their order in the files, so the counts must agree
  // before the loop indexes them.
  ASSERT_EQ(games.size(), fens.size());
  const char* results[] = {"1-0", "0-1", "1/2-1/2", "*"};
  for (size_t i = 0; i < games.size(); i++) {
    ReadGame(games[i]);
    EXPECT_TRUE(SamePosition(fens[i])) << "game " << i + 1;
    EXPECT_STREQ(game_tag_result, results[i]);
  }
  // Reading a game overwrites the tags of the one before, so the first game is read again before
  // its tags are checked.
  ReadGame(games[0]);
  EXPECT_STREQ(game_tag_event, "Club match");
  EXPECT_STREQ(game_tag_white, "Anna Smit");
  EXPECT_STREQ(game_tag_white_elo, "2150");
  EXPECT_STREQ(game_tag_round, "3");
}

// Games stockfish played against fairymax and against itself, some from
// set-up positions: read, they end where chess.js ends them, and saved, they
// are the text that pgn-extract and chess.js accepted (make_pgn_fixtures.cjs).
TEST_F(RecordCommandsTest, RealGamesRoundTrip) {
  const std::vector<std::string> games =
      SplitPgnGames(ReadWholeFile(ControlDataPath("real_games.pgn")));
  const std::vector<std::string> saved =
      SplitPgnGames(MaskDate(ReadWholeFile(ControlDataPath("real_games_saved.pgn"))));
  const std::vector<std::string> fens = ReadFenLines("real_games_fens.txt");
  ASSERT_EQ(games.size(), 20u);
  ASSERT_EQ(saved.size(), games.size());
  ASSERT_EQ(fens.size(), games.size());
  for (size_t i = 0; i < games.size(); i++) {
    // Tags that a game does not set keep their old values through "read", so they are cleared
    // here; otherwise one game's tags could turn up in the next saved text.
    ResetGameTags();
    ReadGame(games[i]);
    EXPECT_TRUE(SamePosition(fens[i])) << "game " << i + 1;
    std::string want = saved[i];
    // Splitting the file leaves the separating blank line at the end of each game but the last,
    // while SavedGame returns a single game without it.
    if (i + 1 < saved.size()) want.pop_back();  // the blank line between games
    EXPECT_EQ(SavedGame(), want) << "game " << i + 1;
  }
}

TEST_F(RecordCommandsTest, EveryEcoLineReadsToTheChessJsPosition) {
  const std::vector<std::string> games = SplitPgnGames(ReadWholeFile(ControlDataPath("eco.pgn")));
  const std::vector<std::string> fens = ReadFenLines("eco_fens.txt");
  ASSERT_EQ(games.size(), 2014u);
  ASSERT_EQ(fens.size(), games.size());
  int wrong = 0;
  // The loop ends after five wrong positions, so that a broken reader does not print thousands of
  // failures.
  for (size_t i = 0; i < games.size() && wrong < 5; i++) {
    const std::string printed = ReadGame(games[i]);
    const bool same = SamePosition(fens[i]);
    EXPECT_TRUE(same) << games[i];
    EXPECT_EQ(printed.find("ERROR"), std::string::npos) << printed;
    // Only a wrong position counts towards the limit; an ERROR message fails the test without
    // ending the loop.
    wrong += !same;
  }
}

TEST_F(RecordCommandsTest, TagValuesAreEscapedAndReadBack) {
  // The command stores each word with a blank after it, which is why the expected values end in a
  // blank.
  Execute("pgn White Anna \"the rook\" Smit");
  Execute("pgn Black B\\C");
  // This game has no tags of its own, so the names set above stay in place and are saved with it.
  // In the file a quote is written as \" and a backslash is doubled.
  ReadGame("1. d4");
  const std::string text = SavedGame();
  EXPECT_NE(text.find("[White \"Anna \\\"the rook\\\" Smit \"]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[Black \"B\\\\C \"]\n"), std::string::npos) << text;
  // Cleared, so that the names checked below can only come from the saved text.
  ResetGameTags();
  ReadGame(text);
  EXPECT_STREQ(game_tag_white, "Anna \"the rook\" Smit ");
  EXPECT_STREQ(game_tag_black, "B\\C ");
  EXPECT_EQ(HalfMoves(), 1);
}

TEST_F(RecordCommandsTest, PgnSetsTheKnownTags) {
  struct Case {
    const char* line;
    const char* tag;
    const char* text;
  };
  // Event, Site and the names keep all their words, each followed by a blank; Round and the
  // ratings keep the first word only. A slash separates words as a blank does. The last two rows
  // change nothing: "Whit" is no tag name, and Date cannot be set this way. Each row points at the
  // tag's own buffer, so its text is looked at after the command has run.
  const Case cases[] = {
      {"pgn Event Club Open 2024", game_tag_event, "Club Open 2024 "},
      {"pgn Site a/b", game_tag_site, "a b "},
      {"pgn Round 3 b", game_tag_round, "3"},
      {"pgn WhiteElo 2100 x", game_tag_white_elo, "2100"},
      {"pgn BlackElo 1900", game_tag_black_elo, "1900"},
      {"pgn Black Bram", game_tag_black, "Bram "},
      {"pgn Whit Carl", game_tag_white, "unknown"},
      {"pgn Date 2024", game_tag_date, ""},
  };
  for (const Case& c : cases) {
    Execute(c.line);
    EXPECT_STREQ(c.tag, c.text) << c.line;
  }
  EXPECT_EQ(Execute("pgn Event"), "usage:  pgn <tag> <value>\n");
  // Many words: the text is cut to fit, never past its end.
  std::string line = "pgn White";
  for (int i = 0; i < 100; i++) {
    line += ' ';
    line.append(4, static_cast<char>('a' + i % 26));
  }
  Execute(line);
  // The hundred words with their blanks come to 500 characters, of which 127 are kept.
  EXPECT_EQ(std::strlen(game_tag_white), 127u);
  EXPECT_EQ(std::string(game_tag_white).substr(0, 10), "aaaa bbbb ");
}

TEST_F(RecordCommandsTest, LoadSetsUpATitledPosition) {
  // The title is found by a word anywhere in its line, and lines between the title and its
  // setboard are passed over. The line ends are CR LF, which must not become part of the title or
  // of the position.
  const std::string file =
      Write("titles.txt",
            "title first\r\nsetboard 8/8/8/8/8/8/k7/7K w - -\r\n"
            "title the second one\r\nsome line\r\nsetboard 8/8/8/8/8/8/K7/7k b - -\r\n");
  Execute("load " + file + " second");
  EXPECT_TRUE(SamePosition("8/8/8/8/8/8/K7/7k b - -"));
  Execute("load " + file + " first");
  EXPECT_TRUE(SamePosition("8/8/8/8/8/8/k7/7K w - -"));
  // An unknown title leaves the position of the previous load in place.
  Execute("load " + file + " none");
  EXPECT_TRUE(SamePosition("8/8/8/8/8/8/k7/7K w - -"));
  EXPECT_EQ(Execute("load " + file), "usage:  input <filename> title\n");
  EXPECT_EQ(Execute("load /no/such.txt x"), "file does not exist.\n");
}

class LogCommandTest : public RecordCommandsTest {
 protected:
  void SetUp() override {
    RecordCommandsTest::SetUp();
    std::memcpy(saved_directory_, log_directory, sizeof log_directory);
    SetDirectory(log_directory, directory_.path().c_str(), "test");
    saved_number_ = log_number;
  }
  void TearDown() override {
    if (log_stream != nullptr && log_stream != guard_log_) std::fclose(log_stream);
    log_stream = guard_log_;
    std::memcpy(log_directory, saved_directory_, sizeof log_directory);
    log_number = saved_number_;
    log_path = saved_log_path_;
    game_record_path = saved_record_path_;
    RecordCommandsTest::TearDown();
  }
  FILE* guard_log_ = log_stream;
  char saved_directory_[kDirectorySize];
  int saved_number_ = 0;
  std::string saved_log_path_ = log_path;
  std::string saved_record_path_ = game_record_path;
};

TEST_F(LogCommandTest, LastLinesOfTheLog) {
  directory_.Write("log.004", "one\ntwo\n" + std::string(300, 'x') + "\nfour\nfive\nsix\n");
  log_path = directory_.File("log.004");
  EXPECT_EQ(Execute("log 3"), "four\nfive\nsix\n");
  EXPECT_EQ(Execute("log 4"), std::string(300, 'x') + "\nfour\nfive\nsix\n");
  EXPECT_EQ(Execute("log 50"), "one\ntwo\n" + std::string(300, 'x') + "\nfour\nfive\nsix\n");
  Execute("log 2 " + directory_.File("tail.txt"));
  EXPECT_EQ(directory_.Read("tail.txt"), "five\nsix\n");
  EXPECT_EQ(Execute("log"), "usage:  log on|off|n [filename]\n");
  log_path = directory_.File("log.005");
  EXPECT_EQ(Execute("log 3"), "");
  directory_.Write("log.006", "a\nb");  // a last line without its line end
  log_path = directory_.File("log.006");
  EXPECT_EQ(Execute("log 1"), "b\n");
}

TEST_F(LogCommandTest, OffDeletesTheLogAndOnStartsTheNextPairWithTheGame) {
  Execute("log on");
  ASSERT_EQ(log_number, 1);
  ASSERT_TRUE(directory_.Exists("log.001"));
  ReadGame("1. e4 e5");
  Execute("log off");
  EXPECT_EQ(log_stream, nullptr);
  EXPECT_FALSE(directory_.Exists("log.001"));
  Execute("log on");
  // game.001 is still there, so the pair 1 is not free.
  EXPECT_EQ(log_number, 2);
  ASSERT_NE(log_stream, nullptr);
  EXPECT_TRUE(directory_.Exists("log.002"));
  EXPECT_EQ(directory_.Read("game.002"), "       e4\n       e5\n");
  EXPECT_EQ(SavedGame().substr(std::strlen(kTagLines)), "\n1. e4 e5 *\n");
}

// "logpath" after start-up stores its directory, but the log stays where it
// was opened: "log off" deletes that file, never one of the same name in the
// new directory, and "log n" reads it.
TEST_F(LogCommandTest, OffDeletesOnlyTheLogItOpened) {
  Execute("log on");
  ASSERT_EQ(log_number, 1);
  std::fprintf(log_stream, "ours\n");
  TempDirectory other;
  other.Write("log.001", "not ours\n");
  other.Write("game.001", "       d4\n");
  Execute("logpath " + other.path());
  EXPECT_EQ(std::string(log_directory), other.path());
  EXPECT_NE(Execute("log 5").find("ours\n"), std::string::npos);
  Execute("log off");
  EXPECT_FALSE(directory_.Exists("log.001"));
  EXPECT_EQ(other.Read("log.001"), "not ours\n");
  EXPECT_EQ(other.Read("game.001"), "       d4\n");
  // A log that is no longer the file of its name is not deleted either.
  std::memcpy(log_directory, directory_.path().c_str(), directory_.path().size() + 1);
  Execute("log on");
  ASSERT_EQ(log_number, 2);
  std::filesystem::rename(directory_.File("log.002"), directory_.File("moved"));
  directory_.Write("log.002", "someone else's\n");
  Execute("log off");
  EXPECT_EQ(directory_.Read("log.002"), "someone else's\n");
}

// Broken files: each fault is reported with its line, and the games after it
// are read. The games are taken the way the book builder and the annotator
// take them, and each also through "read".
TEST_F(RecordCommandsTest, BadPgnIsReportedAndTheNextGameRead) {
  const std::string text = ReadWholeFile(ControlDataPath("bad.pgn"));
  PgnText file(text);
  NextPgnItem(nullptr, 0);
  SearchBlock* block = shared->block_table[0];
  std::vector<int> plies;
  std::vector<int> illegal_lines;
  testing::internal::CaptureStdout();
  int item = NextPgnItem(file.get(), 0);
  while (item != kPgnEndOfFile) {
    while (item == kPgnTagLine) item = NextPgnItem(file.get(), 0);
    // Tag lines at the end of the file with no moves after them are not counted as a game.
    if (item == kPgnEndOfFile) break;
    SetStartPosition(&block->ply_state[0]);
    int side = 1, count = 0;
    // The game ends at a tag line, at the end of the file or as soon as a result has been read.
    for (; item == kPgnMoveToken && pgn_result_text[0] == '\0'; item = NextPgnItem(file.get(), 0)) {
      const Move move = ParseMoveToken(block, input_line, 0, side);
      if (move == 0) {
        // Asked with kPgnLineNumber, the reader gives the line it has reached instead of the next
        // word. The item stays a move token, so the loop further down skips the rest of the broken
        // game.
        illegal_lines.push_back(NextPgnItem(file.get(), kPgnLineNumber));
        break;
      }
      PlayGameMove(block, move, side);
      side ^= 1;
      count++;
    }
    // Broken games are counted too, with the moves that came before their fault.
    plies.push_back(count);
    while (item == kPgnMoveToken) item = NextPgnItem(file.get(), 0);
  }
  const std::string messages = testing::internal::GetCapturedStdout();
  EXPECT_NE(messages.find("line 1: tag value without its closing quote"), std::string::npos);
  EXPECT_NE(messages.find("line 10: tag line longer than 511 characters ignored"),
            std::string::npos);
  EXPECT_NE(messages.find("line 12: a word longer than 511 characters is skipped"),
            std::string::npos);
  ASSERT_GE(plies.size(), 4u);
  EXPECT_EQ(plies[0], 2);
  EXPECT_EQ(plies[1], 2);
  EXPECT_EQ(illegal_lines.front(), 8);
  EXPECT_EQ(plies[2], 2);
  // The last game is 1. c4 e5 2. Nc3 Nf6, four half moves, which leads to the position below.
  EXPECT_EQ(plies.back(), 4);
  EXPECT_TRUE(SamePosition("rnbqkb1r/pppp1ppp/5n2/4p3/2P5/2N5/PP1PPPPP/R1BQKBNR w KQkq - 2 3"));

  // Each game now goes through "read" on its own; the last one must again reach the same position,
  // whatever the broken ones left behind.
  for (const std::string& game : SplitPgnGames(text)) ReadGame(game);
  EXPECT_TRUE(SamePosition("rnbqkb1r/pppp1ppp/5n2/4p3/2P5/2N5/PP1PPPPP/R1BQKBNR w KQkq - 2 3"));
}

}  // namespace
