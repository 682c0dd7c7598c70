#include "game/game_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board/fen.h"
#include "control/log_files.h"
#include "control/startup.h"
#include "control_fixture.h"
#include "game/directories.h"
#include "test_support.h"

namespace {

// Every test gets its own log directory and leaves no file open.
class LogFilesTest : public testing::Test {
 protected:
  // The directory name is saved as a whole array, so saved_directory_ must be at least as large as
  // log_directory.
  void SetUp() override {
    std::memcpy(saved_directory_, log_directory, sizeof log_directory);
    SetDirectory(log_directory, directory_.path().c_str(), "test");
  }
  // This runs before the members are destroyed, so no stream is still open on a file in directory_
  // when that object goes.
  void TearDown() override {
    CloseLogFiles();
    std::memcpy(log_directory, saved_directory_, sizeof log_directory);
    log_number = 0;
  }
  // Creates the pairs 1 to last directly on disk, without touching the open streams or log_number.
  // Each game file holds one complete slot: e4 padded to nine characters, and a newline.
  void MakePairs(int last, const char* text = "old\n") {
    for (int n = 1; n <= last; n++) {
      directory_.Write(Name("log", n), text);
      directory_.Write(Name("game", n), "       e4\n");
    }
  }
  // Numbers are padded to three digits, so log 4 is "log.004".
  static std::string Name(const char* kind, int number) {
    char name[16];
    std::snprintf(name, sizeof name, "%s.%03d", kind, number);
    return name;
  }
  static std::string Start(int continue_flag) {
    testing::internal::CaptureStdout();
    OpenLogFilesAtStartup(continue_flag);
    return testing::internal::GetCapturedStdout();
  }

  TempDirectory directory_;
  ControlStateGuard guard_;
  char saved_directory_[kDirectorySize];
};

TEST_F(LogFilesTest, StartUpTakesTheFirstFreeNumber) {
  Start(0);
  EXPECT_EQ(log_number, 1);
  EXPECT_TRUE(directory_.Exists("log.001") && directory_.Exists("game.001"));
  // Closing the files does not free their number: the pair still exists on disk, so the next start
  // takes 2.
  CloseLogFiles();
  Start(0);
  EXPECT_EQ(log_number, 2);
}

TEST_F(LogFilesTest, StartUpAfterFourPairsUsesTheFifth) {
  MakePairs(4);
  Start(0);
  EXPECT_EQ(log_number, 5);
  EXPECT_NE(log_stream, nullptr);
  EXPECT_NE(game_record_stream, nullptr);
}

// "log off" deletes a log but leaves its game file: that pair is not free.
TEST_F(LogFilesTest, AGameFileWithoutItsLogIsNeverOverwritten) {
  MakePairs(1);
  directory_.Write("game.002", "       d4\n");
  Start(0);
  EXPECT_EQ(log_number, 3);
  EXPECT_EQ(directory_.Read("game.002"), "       d4\n");
  // Number 2 is passed over because of its game file, and the attempt must not leave a new log.002
  // behind.
  EXPECT_FALSE(directory_.Exists("log.002"));
}

TEST_F(LogFilesTest, ContinueAppendsToTheLastLogAndReplaysItsGame) {
  MakePairs(4, "earlier output\n");
  const std::string output = Start(1);
  EXPECT_EQ(log_number, 4);
  EXPECT_EQ(shared->block_table[0]->position.board[E4], 1) << "the game is replayed";
  EXPECT_EQ(wtm, 0);
  EXPECT_EQ(shared->move_number, 1);
  testing::internal::CaptureStdout();
  PrintMasked(kDisplayAlways, "more\n");
  testing::internal::GetCapturedStdout();
  const std::string log = directory_.Read("log.004");
  EXPECT_EQ(log.substr(0, 15), "earlier output\n");
  EXPECT_EQ(log.substr(log.size() - 5), "more\n");
  EXPECT_EQ(directory_.Read("game.004"), "       e4\n");
}

TEST_F(LogFilesTest, ContinueWithNothingToContinueStartsTheFirstPair) {
  EXPECT_EQ(Start(1), "\nsorry.  nothing to continue.\n\n");
  EXPECT_EQ(log_number, 1);
}

TEST_F(LogFilesTest, ContinueWithoutTheLastGameFileStartsTheNextPair) {
  MakePairs(3, "first\n");
  // Log 4 is the last one but has no game to replay. Start-up does not fall back to the complete
  // pair 3, and since log.004 exists, the new pair gets number 5.
  directory_.Write("log.004", "fourth\n");
  EXPECT_EQ(Start(1), "\nsorry.  nothing to continue.\n\n");
  EXPECT_EQ(log_number, 5);
  EXPECT_TRUE(directory_.Exists("game.005"));
  EXPECT_EQ(directory_.Read("log.001"), "first\n");
  EXPECT_EQ(directory_.Read("log.004"), "fourth\n");
}

// With every number taken nothing is overwritten; the game is still kept.
TEST_F(LogFilesTest, WithEveryNumberTakenTheGameGoesToATemporaryFile) {
  MakePairs(kMaxLogNumber, "kept\n");
  EXPECT_NE(Start(0).find("nothing is logged"), std::string::npos);
  EXPECT_EQ(log_stream, nullptr);
  ASSERT_NE(game_record_stream, nullptr);
  // The write has to succeed although no numbered game file could be opened, because replay and
  // take-back still need a record.
  EXPECT_TRUE(WriteGameRecordSlot(0, "e4"));
  EXPECT_EQ(directory_.Read("log.299"), "kept\n");
  EXPECT_EQ(directory_.Read("game.299"), "       e4\n");
}

TEST_F(LogFilesTest, ADirectoryThatRefusesFilesLeavesOnlyATemporaryRecord) {
  // No file can be created in a directory that does not exist, so the result is the same as with
  // every number taken.
  SetDirectory(log_directory, "/nonexistent/logs", "test");
  EXPECT_NE(Start(0).find("nothing is logged"), std::string::npos);
  EXPECT_EQ(log_stream, nullptr);
  EXPECT_NE(game_record_stream, nullptr);
}

TEST_F(LogFilesTest, EnginesStartingTogetherNeverShareANumber) {
  constexpr int kEngines = 8;
  constexpr int kPairsEach = 10;
  std::vector<int> numbers[kEngines];
  std::vector<std::thread> engines;
  for (int e = 0; e < kEngines; e++) {
    // The index e is captured by value because the loop goes on changing it. Each thread appends
    // only to its own vector, so the lists need no lock.
    engines.emplace_back([&, e] {
      for (int i = 0; i < kPairsEach; i++) {
        FILE* log = nullptr;
        FILE* game = nullptr;
        // Every call begins its search at 1, so all the threads compete for the same lowest free
        // number.
        numbers[e].push_back(CreateLogPair(directory_.path().c_str(), 1, &log, &game));
        if (log != nullptr) std::fclose(log);
        if (game != nullptr) std::fclose(game);
      }
    });
  }
  for (std::thread& engine : engines) engine.join();
  std::set<int> taken;
  for (const auto& list : numbers) taken.insert(list.begin(), list.end());
  // A set keeps one copy of equal numbers, so its size reaches 8 * 10 = 80 only if no two calls
  // got the same one.
  EXPECT_EQ(taken.size(), static_cast<size_t>(kEngines * kPairsEach));
  // Checked separately because a single 0 would be one more distinct element and would pass the
  // size check.
  EXPECT_EQ(taken.count(0), 0u);
}

TEST_F(LogFilesTest, ANewGameAfterMovesOpensTheNextPair) {
  Start(0);
  testing::internal::CaptureStdout();
  ResetForNewGame(0);
  EXPECT_EQ(log_number, 1) << "no move was made";
  // Set by hand in place of playing a move. This flag decides whether a reset opens the next pair,
  // and the reset clears it.
  game_in_progress = 1;
  ResetForNewGame(0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(log_number, 2);
  EXPECT_EQ(game_in_progress, 0);
}

TEST_F(LogFilesTest, WithoutALogANewGameEmptiesTheCurrentGameFile) {
  Start(0);
  WriteGameRecordSlot(0, "e4");
  std::fclose(log_stream);
  // The pointer must be cleared along with the close: using or closing the same FILE a second time
  // is undefined.
  log_stream = nullptr;
  StartNextLogFiles();
  EXPECT_EQ(log_number, 1);
  EXPECT_EQ(directory_.Read("game.001"), "");
}

class GameRecordTest : public LogFilesTest {
 protected:
  // The base class must redirect log_directory before Start opens the first pair.
  void SetUp() override {
    LogFilesTest::SetUp();
    Start(0);
    start_fen[0] = '\0';
    SetStartPosition(&shared->block_table[0]->ply_state[0]);
    shared->move_number = 1;
  }
  void TearDown() override {
    start_fen[0] = '\0';
    LogFilesTest::TearDown();
  }
  // Puts move i into slot i, White's in even slots and Black's in odd ones. Nothing is played, so
  // a test sets move_number and wtm itself to say where the game ends.
  static void Record(const std::vector<const char*>& moves) {
    for (size_t i = 0; i < moves.size(); i++) WriteGameRecordSlot(static_cast<int>(i), moves[i]);
  }
  // The replayed position is copied first because SetupTestPosition overwrites the same block.
  // Only the board is compared, and the set-up also changes the side to move, so a test must check
  // wtm before it calls this.
  static bool BoardIs(const char* fen) {
    const Position replayed = shared->block_table[0]->position;
    SetupTestPosition(fen);
    return std::memcmp(replayed.board, shared->block_table[0]->position.board,
                       sizeof replayed.board) == 0;
  }
};

TEST_F(GameRecordTest, SlotsAreNineCharactersRightAlignedAndANewline) {
  EXPECT_TRUE(WriteGameRecordSlot(0, "exd8=Q+"));
  EXPECT_TRUE(WriteGameRecordSlot(1, "Nf6"));
  // Nine characters and a newline make ten bytes, so slot 1 begins at byte 10: "exd8=Q+" gets two
  // blanks in front and "Nf6" six.
  EXPECT_EQ(directory_.Read("game.001"), "  exd8=Q+\n      Nf6\n");
  char text[kGameRecordSlotSize];
  ASSERT_TRUE(ReadGameRecordSlot(1, text));
  EXPECT_STREQ(text, "Nf6");
  EXPECT_FALSE(ReadGameRecordSlot(2, text));
  testing::internal::CaptureStdout();
  // Both texts have ten characters, one more than a slot holds. They are refused rather than cut,
  // and slot 0 keeps its old move.
  EXPECT_FALSE(WriteGameRecordSlot(0, "Nbxd7=Q+!!"));
  EXPECT_FALSE(WriteGameRecordSlot(0, "tenletters"));
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(ReadGameRecordSlot(0, text));
  EXPECT_STREQ(text, "exd8=Q+");
}

TEST_F(GameRecordTest, APassHandsTheMoveOverAndASecondPassCancelsIt) {
  RecordPass();
  EXPECT_EQ(wtm, 0);
  EXPECT_EQ(shared->move_number, 1);
  char text[kGameRecordSlotSize];
  ASSERT_TRUE(ReadGameRecordSlot(0, text));
  EXPECT_STREQ(text, "pass");
  RecordPass();
  EXPECT_EQ(wtm, 1);
  // An ordinary Black move would have raised the number to 2. The second pass takes the first one
  // back instead.
  EXPECT_EQ(shared->move_number, 1);
}

TEST_F(GameRecordTest, BlacksPassStartsTheNextMove) {
  wtm = 0;
  RecordPass();
  EXPECT_EQ(wtm, 1);
  EXPECT_EQ(shared->move_number, 2);
}

TEST_F(GameRecordTest, ReplayStopsAtTheFirstIllegalMove) {
  Record({"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Qh9", "Nf6"});
  // Move 5 with White to move allows (5 - 1) * 2 = 8 slots, so it is the illegal Qh9 in slot 7
  // that ends the replay, after seven moves and with Black to move.
  shared->move_number = 5;
  wtm = 1;
  ReplayGameRecord();
  EXPECT_EQ(wtm, 0);
  EXPECT_EQ(shared->move_number, 5) << "the move number is the caller's";
  EXPECT_TRUE(BoardIs("r1bqkbnr/1ppp1ppp/p1n5/4p3/B3P3/5N2/PPPP1PPP/RNBQK2R b KQkq -"));
}

// Slots past the game's end may still hold moves of a longer game.
TEST_F(GameRecordTest, ReplayStopsAtTheEndOfTheCurrentGame) {
  Record({"e4", "e5", "Nf3", "Nc6"});
  // Move 2 with White to move means two plies: e4 and e5 are replayed, and the knight moves in
  // slots 2 and 3 are left out.
  shared->move_number = 2;
  wtm = 1;
  ReplayGameRecord();
  EXPECT_EQ(wtm, 1);
  EXPECT_TRUE(BoardIs("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -"));
}

TEST_F(GameRecordTest, ReplayOfAGameThatBeganWithBlackSkipsThePass) {
  std::snprintf(start_fen, sizeof start_fen, "%s",
                "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -");
  // The start position already has the pawn on e4 and Black to move. Slot 0 only fills White's
  // place, and move 2 with Black to move takes in slots 1 and 2, e5 and Nf3.
  Record({"pass", "e5", "Nf3"});
  shared->move_number = 2;
  wtm = 0;
  ReplayGameRecord();
  EXPECT_EQ(wtm, 0);
  EXPECT_TRUE(BoardIs("rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq -"));
}

}  // namespace
