// Input that arrives while the engine searches: status requests, the
// predicted move, and the busy rule seen from inside the search.
#include "control/input.h"

#include <gtest/gtest.h>

#include <string>

#include "board/notation.h"
#include "control_fixture.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

// The two moves that PonderMoveTest lists as legal: e4 is the predicted one, d4 the other choice.
constexpr Move kE2E4 = PackMove(E2, E4, kPawn);
constexpr Move kD2D4 = PackMove(D2, D4, kPawn);

// Searches in xboard mode read a pipe; the console tests use a terminal.
class SearchInputTest : public testing::Test {
 protected:
  // The outcome and the prediction flag are cleared so that what a test reads afterwards was set
  // by its own call of the hook.
  void SetUp() override {
    SetupTestPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    xboard_protocol = 1;
    ponder_outcome = kNothingRelevant;
    predicted = 0;
  }
  void TearDown() override { ponder_move = 0; }

  // No search runs in these tests. The two flags alone tell the input hook which kind of search it
  // was called from.
  void Ponder() {
    shared->ponder_search = 1;
    shared->searching_own_move = 0;
  }
  void OwnSearch() {
    shared->ponder_search = 0;
    shared->searching_own_move = 1;
  }
  // One call of the search's input hook, with its output.
  std::string Process(const std::string& lines) {
    // Several lines may go in at once. Those the hook does not take stay queued, and NextLine
    // shows where it stopped.
    pipe_.Write(lines);
    testing::internal::CaptureStdout();
    ProcessInputWhileSearching(3);
    return testing::internal::GetCapturedStdout();
  }
  // The next line the game loop would read.
  static std::string NextLine() {
    char out[kLineBufferSize];
    return TakeInputLine(0, out) == kLineTaken ? out : "<none>";
  }
  static bool Halted() { return shared->halt_search != 0; }

  ControlStateGuard guard_;
  PipeInput pipe_;
};

TEST_F(SearchInputTest, WhilePonderingARefusedCommandStopsTheSearchAndWaits) {
  Ponder();
  Process("undo\nsd 9\n");
  EXPECT_TRUE(Halted());
  EXPECT_EQ(ponder_outcome, kInputWaits);
  // The refused command is kept in input_line for the game loop to carry out, and the line after
  // it has not been read yet.
  EXPECT_STREQ(input_line, "undo");
  EXPECT_EQ(NextLine(), "sd 9");
}

TEST_F(SearchInputTest, DuringTheOwnSearchARefusedCommandIsDropped) {
  OwnSearch();
  // A search for the engine's own move is not given up for a refused command: "undo" is answered
  // and dropped, and the hook goes on to "hard".
  const std::string output = Process("undo\nhard\n");
  EXPECT_FALSE(Halted());
  EXPECT_NE(output.find("command not legal now.\n"), std::string::npos);
  EXPECT_EQ(NextLine(), "<none>") << "both lines were taken";
}

TEST_F(SearchInputTest, NewStopsEverySearch) {
  for (int own = 0; own < 2; own++) {
    // The first round leaves the halt flag set, so it is cleared to let the second round show its
    // own effect.
    shared->halt_search = 0;
    own ? OwnSearch() : Ponder();
    Process("new\n");
    EXPECT_TRUE(Halted());
    EXPECT_EQ(new_game_requested, 1);
    EXPECT_EQ(ponder_outcome, kInputWaits);
  }
}

TEST_F(SearchInputTest, CommandsThatRunDoSoAndTheSearchGoesOn) {
  Ponder();
  const std::string output = Process("sd 9\nhard\n");
  EXPECT_FALSE(Halted());
  EXPECT_NE(output.find("White(1): sd 9\n"), std::string::npos) << output;
  EXPECT_NE(output.find("White(1): hard\n"), std::string::npos);
}

// The echo and the commands see the game's move number, also while a
// ponder search counts White's reply to Black's predicted move.
TEST_F(SearchInputTest, EchoShowsTheNumberOfTheGamesMove) {
  Ponder();
  wtm = 0;
  shared->move_number = 7;
  move_number_ahead = 1;
  EXPECT_NE(Process("sd 9\n").find("Black(6): sd 9\n"), std::string::npos);
  EXPECT_EQ(shared->move_number, 7);
  move_number_ahead = 0;
  OwnSearch();
  shared->move_number = 6;
  EXPECT_NE(Process("sd 9\n").find("Black(6): sd 9\n"), std::string::npos);
  EXPECT_EQ(shared->move_number, 6);
}

TEST_F(SearchInputTest, QuestionMarkMovesNowOnlyInTheOwnSearch) {
  Ponder();
  Process("?\n");
  EXPECT_FALSE(Halted());
  OwnSearch();
  Process("?\n");
  EXPECT_TRUE(Halted());
  // Moving now is reported as time having run out, in addition to the halt. The same "?" had no
  // effect while pondering.
  EXPECT_EQ(shared->time_up, 1);
}

TEST_F(SearchInputTest, AnEmptyLineAnswersOkAndLeavesTheRest) {
  OwnSearch();
  // The hook returns after an empty line, whereas after a command that runs it goes on to the next
  // line.
  EXPECT_EQ(Process("\nhard\n"), "ok.\n");
  EXPECT_EQ(NextLine(), "hard");
}

TEST_F(SearchInputTest, StatusRequestAnswersOneLineForAnInterface) {
  OwnSearch();
  shared->block_table[0]->node_count = 12345;
  shared->current_iteration = 7;
  shared->root_list_count = 3;
  // One of three root moves is marked as searched, which leaves the 2 in the expected ending:
  // 12345 nodes, iteration 7, 2 moves left, 3 in all.
  shared->root_list[0].flags = kRootSearched;
  shared->root_list[1].flags = 0;
  shared->root_list[2].flags = 0;
  shared->search_started = TickCentiseconds();
  const std::string output = Process(".\nhard\n");
  // Only the start and the end of the line are compared, because the elapsed time between them
  // depends on the clock.
  EXPECT_EQ(output.substr(0, 8), "stat01: ");
  EXPECT_NE(output.find(" 12345 7 2 3\n"), std::string::npos) << output;
  EXPECT_EQ(NextLine(), "hard");
  shared->block_table[0]->node_count = 0;
  shared->root_list_count = 0;
}

TEST_F(SearchInputTest, MoveNumberCanBeSetDuringASearch) {
  OwnSearch();
  EXPECT_NE(Process("mn 30\n").find("move number set to 30\n"), std::string::npos);
  EXPECT_EQ(shared->move_number, 30);
}

class PonderMoveTest : public SearchInputTest {
 protected:
  // The legal moves are filled in by hand, since the hook checks a typed move against this saved
  // list while pondering. A move outside it, such as e5, counts as illegal.
  void SetUp() override {
    SearchInputTest::SetUp();
    Ponder();
    // The engine plays Black and ponders on White's e4.
    shared->side_at_root = 0;
    ponder_move = kE2E4;
    saved_legal_moves.count = 2;
    saved_legal_moves.moves[0] = kE2E4;
    saved_legal_moves.moves[1] = kD2D4;
  }
};

TEST_F(PonderMoveTest, ThePredictedMoveTurnsThePonderSearchIntoTheRealOne) {
  const std::string output = Process("e4\n");
  EXPECT_NE(output.find("predicted move made.\n"), std::string::npos);
  // The running search is kept: only the two flags change over, so the work done while pondering
  // is not lost.
  EXPECT_FALSE(Halted());
  EXPECT_EQ(ponder_outcome, kPredictedMovePlayed);
  EXPECT_EQ(predicted, 1);
  EXPECT_EQ(shared->ponder_search, 0);
  EXPECT_EQ(shared->searching_own_move, 1);
}

TEST_F(PonderMoveTest, AnotherMoveStopsThePonderSearchForTheGameLoop) {
  // d4 is legal but not the predicted move, so the search has to stop. "sd 9" stays unread,
  // because it must come after the move.
  Process("d4\nsd 9\n");
  EXPECT_TRUE(Halted());
  EXPECT_EQ(ponder_outcome, kInputWaits);
  EXPECT_EQ(NextLine(), "sd 9");
}

TEST_F(PonderMoveTest, AnIllegalMoveIsReportedAndPonderingGoesOn) {
  EXPECT_NE(Process("e5\n").find("Illegal move: e5\n"), std::string::npos);
  EXPECT_FALSE(Halted());
  Process("SP\n");
  EXPECT_TRUE(Halted());
  // "SP" stops the search too, but unlike another move it leaves nothing for the game loop to
  // carry out.
  EXPECT_EQ(ponder_outcome, kNothingRelevant);
}

TEST_F(SearchInputTest, NoCommandOutsidePonderingIsReported) {
  // Typed moves are matched with the prediction only while pondering, so here even a legal e4 is
  // reported as an unknown command.
  OwnSearch();
  EXPECT_NE(Process("e4\n").find("unrecognized/illegal command: e4\n"), std::string::npos);
  EXPECT_FALSE(Halted());
}

TEST_F(SearchInputTest, InAnalyzeModeAMoveStopsTheSearch) {
  Ponder();
  // With analysis on, the hook does not play the move. It halts and leaves the text in input_line.
  analysis_mode = 1;
  Process("e4\n");
  EXPECT_TRUE(Halted());
  EXPECT_EQ(ponder_outcome, kInputWaits);
  EXPECT_STREQ(input_line, "e4");
}

TEST_F(SearchInputTest, TheShortSearchForAPonderMoveOnlyStops) {
  Ponder();
  // "sd 9" would run during ordinary pondering. In this short search the line is not even read:
  // its arrival halts the search, and it stays queued.
  shared->seeking_ponder_move = 1;
  Process("sd 9\n");
  EXPECT_TRUE(Halted());
  EXPECT_EQ(NextLine(), "sd 9");
}

// Nothing could stop a ponder or analysis search once input has ended: it
// stops, and "end" waits for the game loop.
TEST_F(SearchInputTest, TheEndOfStandardInputEndsAPonderSearch) {
  Ponder();
  // With the writer closed and nothing written, the hook's read meets the end of input at once.
  pipe_.CloseWriter();
  Process("");
  EXPECT_TRUE(Halted());
  EXPECT_EQ(ponder_outcome, kInputWaits);
  EXPECT_STREQ(input_line, "end");
  EXPECT_EQ(PollInput(), 0) << "an ended input is not polled again";
}

TEST_F(SearchInputTest, TheEndOfStandardInputLetsTheOwnSearchFinish) {
  OwnSearch();
  pipe_.CloseWriter();
  Process("");
  // The engine's own search ends by its own limits, so the end of input need not halt it.
  EXPECT_FALSE(Halted());
}

TEST(SearchInputConsoleTest, StatusRequestAtTheConsoleShowsTimeAndNodes) {
  ControlStateGuard guard;
  // Without xboard mode only a terminal is polled, so a pipe would not work here. The answer is
  // the readable form instead of the "stat01:" line.
  TerminalInput terminal;
  shared->searching_own_move = 1;
  terminal.Type(".\n");
  testing::internal::CaptureStdout();
  ProcessInputWhileSearching(2);
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(output.substr(0, 5), "time:");
  EXPECT_NE(output.find(" nodes:"), std::string::npos) << output;
}

}  // namespace
