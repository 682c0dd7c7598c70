// One pass of the game loop at a time, fed from a pipe, and the decisions
// it takes after a search.
#include "control/game_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "common/shared_state.h"
#include "game_fixture.h"
#include "search/previous_search.h"

namespace {

class GameLoopTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    xboard_protocol = 1;
    shared->display_mask = 0xc40;
    ponder_enabled = 0;
    depth_limit = 2;
    shared->fixed_move_time = 0;
    previous_pv.pathl = 0;
    previous_pv.depth_found = 0;
  }
  void TearDown() override {
    depth_limit = 0;
    node_limit = 0;
    ponder_enabled = 1;
    shared->fixed_move_time = 0;
    pending_ping.clear();
    game_finished = 0;
    opponent_draw_offer = 0;
    GameTest::TearDown();
  }
  // One pass with input waiting in a pipe; answers what it printed.
  static std::string RunPass(const std::string& input) {
    PipeInput pipe;
    pipe.Write(input);
    testing::internal::CaptureStdout();
    RunGamePass(shared->block_table[0]);
    return testing::internal::GetCapturedStdout();
  }
  static size_t Find(const std::string& text, const char* part) { return text.find(part); }
};

// The claim is true only once the move is on the board, so it follows the
// move line.
TEST_F(GameLoopTest, ADrawClaimFollowsTheMoveThatMakesIt) {
  SetupTestPosition("7k/8/8/8/8/8/8/1R4K1 w - -");
  // White has only king and rook and nothing to capture, so whichever move the search picks raises
  // 99 reversible plies to 100, which is fifty moves by each side.
  shared->block_table[0]->ply_state[0].reversible_plies = 99;
  shared->move_number = 60;
  const std::string output = RunPass("go\n");
  const size_t move = Find(output, "move ");
  const size_t claim = Find(output, "1/2-1/2 {Drawn by 50-move rule}\n");
  // Both parts must be found before their places are compared: npos is the largest size_t, so a
  // missing claim would otherwise count as coming after the move.
  ASSERT_NE(move, std::string::npos) << output;
  ASSERT_NE(claim, std::string::npos) << output;
  EXPECT_LT(move, claim);
}

TEST_F(GameLoopTest, TheOpponentsThirdRepetitionIsClaimedAndForceModeRecordsIt) {
  // The initial position counts as the first occurrence, the fourth ply brings the second, and the
  // Ng8 sent below is the eighth ply and brings the third.
  for (const char* san : {"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1"}) Play(san);
  // In force mode the engine does not reply, so the claim is the only output.
  force_mode = 1;
  const std::string output = RunPass("Ng8\n");
  EXPECT_EQ(output, "1/2-1/2 {Drawn by 3-fold repetition}\n");
  EXPECT_EQ(shared->move_number, 5);
  EXPECT_EQ(wtm, 1);
  char slot[kGameRecordSlotSize];
  // Slots count plies from 0: White's fourth move is in slot 6 and Black's fourth in slot 7.
  ASSERT_TRUE(ReadGameRecordSlot(7, slot));
  EXPECT_STREQ(slot, "Ng8");
}

TEST_F(GameLoopTest, APingWhileIdleIsAnsweredBeforeTheNextLineIsRead) {
  const std::string output = RunPass("ping 5\ngo\n");
  const size_t pong = Find(output, "pong 5\n");
  ASSERT_NE(pong, std::string::npos) << output;
  EXPECT_LT(pong, Find(output, "move "));
}

// "force" and "new" stop the engine's own search and are carried out after
// it: no move is sent.
TEST_F(GameLoopTest, ACommandThatStopsTheOwnSearchIsCarriedOutAfterIt) {
  // A two-ply search could end before the second line is read, so this one is bound by time
  // instead. The generous 20-second check below only has to show that "force" cut it short.
  depth_limit = 0;
  shared->fixed_move_time = 3000;
  const auto start = std::chrono::steady_clock::now();
  std::string output = RunPass("go\nforce\n");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(Find(output, "move "), std::string::npos) << output;
  EXPECT_EQ(force_mode, 1);
  EXPECT_EQ(wtm, 1);

  // The first half left force mode on. After e4 Black is to move, so the board, side and move
  // number checked below show that "new" really reset the game.
  force_mode = 0;
  Play("e4");
  output = RunPass("go\nnew\n");
  EXPECT_EQ(Find(output, "move "), std::string::npos) << output;
  EXPECT_EQ(shared->move_number, 1);
  EXPECT_EQ(wtm, 1);
  EXPECT_TRUE(PositionIs("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"));
}

TEST_F(GameLoopTest, TheEngineAnswersTheOpponentsMoveAndRecordsBoth) {
  const std::string output = RunPass("e4\n");
  ASSERT_EQ(output.substr(0, 5), "move ") << output;
  EXPECT_EQ(wtm, 1);
  EXPECT_EQ(shared->move_number, 2);
  char slot[kGameRecordSlotSize];
  ASSERT_TRUE(ReadGameRecordSlot(1, slot));
  // The expected output is rebuilt from slot 1, Black's first move, so the test holds whichever
  // reply the search chooses.
  EXPECT_EQ("move " + std::string(slot) + "\n", output);
}

// The result line follows the mating move; with no move the engine reports
// the result and the side to move stays.
TEST_F(GameLoopTest, MateResultsComeAfterTheMateAndWithoutAMove) {
  SetupTestPosition("rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq -");
  shared->move_number = 2;
  EXPECT_EQ(RunPass("go\n"), "move Qh4#\n0-1 {Black mates}\n");
  EXPECT_EQ(wtm, 1);
  // White is now mated. The second pass finds no move to play, so the side stays White and the
  // move number stays at the 3 that Black's mate produced.
  EXPECT_EQ(RunPass("go\n"), "0-1 {Black mates}\n");
  EXPECT_EQ(game_finished, 1);
  EXPECT_EQ(wtm, 1);
  EXPECT_EQ(shared->move_number, 3);
  game_finished = 0;
}

// A mate or stalemate ends the engine's search with no move; the game
// loop must then take every command again, as after any other search.
TEST_F(GameLoopTest, CommandsAfterTheEngineFoundNoMoveAreCarriedOut) {
  struct Case {
    const char* line;
    int result;
    std::function<bool()> done;
  };
  const Case cases[] = {
      {"new", kCommandDoneStopSearch,
       [] { return PositionIs("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"); }},
      {"force", kCommandDoneStopSearch, [] { return force_mode == 1; }},
      {"setboard 4k3/8/8/8/8/8/8/4K2R w K -", kCommandDone,
       [] { return PositionIs("4k3/8/8/8/8/8/8/4K2R w K -"); }},
      {"go", kCommandStartSearch, [] { return true; }},
      {"undo", kCommandDone,
       [] { return PositionIs("rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq -"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ExecuteLine("new");
    force_mode = 0;
    for (const char* san : {"f3", "e5", "g4", "Qh4#"}) Play(san);
    EXPECT_EQ(RunPass("go\n"), "0-1 {Black mates}\n");
    EXPECT_FALSE(SearchIsRunning());
    testing::internal::CaptureStdout();
    EXPECT_EQ(ExecuteLine(c.line), c.result);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(c.done());
  }
}

// Mate and stalemate come from the position: a search cut off before it
// found any line still plays a move.
TEST_F(GameLoopTest, OnlyAPositionWithoutLegalMovesEndsTheGame) {
  node_limit = 10;
  const std::string output = RunPass("e4\n");
  EXPECT_EQ(output.substr(0, 5), "move ") << output;
  EXPECT_EQ(Find(output, "stalemate"), std::string::npos) << output;
  EXPECT_EQ(game_finished, 0);
  EXPECT_EQ(wtm, 1);

  node_limit = 0;
  SetupTestPosition("7k/5Q2/6K1/8/8/8/8/8 b - -");
  EXPECT_EQ(RunPass("go\n"), "1/2-1/2 {stalemate}\n");
  EXPECT_EQ(game_finished, 1);
}

// Every ping gets its pong, in the order sent, "ping 0" too; those sent
// during the engine's search are answered after its move.
TEST_F(GameLoopTest, EveryPingIsAnsweredInOrder) {
  std::string output = RunPass("ping 0\nping 4\ne4\n");
  EXPECT_EQ(output.substr(0, 14), "pong 0\npong 4\n") << output;
  depth_limit = 0;
  shared->fixed_move_time = 100;
  // The search reads the lines at its first check.
  shared->nodes_per_check = 1000;
  output = RunPass("d4\nping 1\nping 0\nping 2\n");
  EXPECT_EQ(Find(output, "pong"), std::string::npos) << output;
  depth_limit = 2;
  shared->fixed_move_time = 0;
  output = RunPass("c4\n");
  EXPECT_EQ(output.substr(0, 21), "pong 1\npong 0\npong 2\n") << output;
}

TEST_F(GameLoopTest, ADrawOfferLastsOnlyForItsGame) {
  const std::string output = RunPass("draw\nnew\ne4\n");
  EXPECT_EQ(Find(output, "tellics d"), std::string::npos) << output;
  EXPECT_EQ(opponent_draw_offer, 0);
}

// An interface takes a result line as a claim that the game is over; an
// offer is what accepts the opponent's.
TEST_F(GameLoopTest, ADrawOfferIsAcceptedWithAnOffer) {
  SetupTestPosition("k7/8/8/8/8/8/q7/7K w - -");
  const std::string output = RunPass("draw\ngo\n");
  EXPECT_NE(Find(output, "offer draw\n"), std::string::npos) << output;
  EXPECT_LT(Find(output, "offer draw\n"), Find(output, "move ")) << output;
  EXPECT_EQ(Find(output, "1/2-1/2"), std::string::npos) << output;
  EXPECT_STREQ(game_tag_result, "1/2-1/2");
}

// "result" learns on the game position: the search that uses it stops
// first, and the engine does not move in a game that is over.
TEST_F(GameLoopTest, AResultStopsTheEnginesSearch) {
  depth_limit = 0;
  shared->fixed_move_time = 1000;
  const auto start = std::chrono::steady_clock::now();
  const std::string output = RunPass("go\nresult 1-0\n");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
  EXPECT_EQ(Find(output, "move "), std::string::npos) << output;
  EXPECT_STREQ(game_tag_result, "1-0");
}

// During the engine's search as Black the game stands at White's move 1
// played: a saved game holds it.
TEST_F(GameLoopTest, CommandsDuringTheSearchAsBlackSeeTheGameAsItIs) {
  depth_limit = 0;
  shared->fixed_move_time = 100;
  shared->nodes_per_check = 1000;
  const std::string file = directory_.File("during.pgn");
  RunPass("e4\nsavegame " + file + "\n");
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("1. e4"), std::string::npos) << text.str();
}

// An interface tells a word it does not know from a move it may not make.
TEST_F(GameLoopTest, UnknownWordsAndIllegalMovesGetTheirOwnReplies) {
  const std::string output = RunPass("foo\nZz9\ne5\nO-O\ne4\n");
  EXPECT_EQ(output.substr(0, output.find("move ")),
            "Error (unknown command): foo\nError (unknown command): Zz9\n"
            "Illegal move: e5\nIllegal move: O-O\n");
}

// The expected answers of two separate questions about one position: classified is the drawish
// class at value 0, no_mate whether mate is ruled out altogether. A position can be in class 2 and
// still allow a mate, as two knights against a bare king do.
struct MaterialCase {
  const char* fen;
  int classified;
  bool no_mate;
};

TEST(DrawishMaterial, ClassifiesEndingsWithoutPawns) {
  // Bishops on d6 and c1 both stand on dark squares, so no mate can arise. With Black's bishop on
  // light c6 a mate becomes possible: no_mate turns false while the class stays 2.
  const MaterialCase cases[] = {
      {"8/8/8/4k3/8/8/8/4K3 w - -", 2, true},        {"8/8/8/4k3/8/8/8/2B1K3 w - -", 2, true},
      {"8/8/8/4k3/8/8/8/1N2K3 w - -", 2, true},      {"8/8/2n5/4k3/8/8/8/1N2K3 w - -", 2, false},
      {"8/8/3b4/4k3/8/8/8/2B1K3 w - -", 2, true},    {"8/8/2b5/4k3/8/8/8/2B1K3 w - -", 2, false},
      {"8/8/8/4k3/8/8/8/1NN1K3 w - -", 2, false},    {"8/8/8/4k3/8/8/8/R3K3 w - -", 0, false},
      {"8/8/2bn4/4k3/8/8/8/1BB1K3 w - -", 1, false}, {"8/8/2bb4/4k3/8/8/8/1BN1K3 w - -", 1, false},
      {"8/8/2b5/4k3/8/8/8/1BN1K3 w - -", 0, false},  {"8/8/8/4k3/8/8/4P3/4K3 w - -", 0, false},
  };
  ControlStateGuard guard;
  shared->draw_value[0] = shared->draw_value[1] = 0;
  for (const MaterialCase& c : cases) {
    SCOPED_TRACE(c.fen);
    SetupTestPosition(c.fen);
    SearchBlock* block = shared->block_table[0];
    EXPECT_EQ(ClassifyDrawishMaterial(block, 0), c.classified);
    // The class depends on the value as well as the material: at 50 the answer is 0 even for two
    // bare kings.
    EXPECT_EQ(ClassifyDrawishMaterial(block, 50), 0);
    EXPECT_EQ(NoMatePossible(block), c.no_mate);
  }
}

// The engine plays White and resigns at the second losing value in a row, since resign_moves is 2.
// The streak counters are globals, so they are cleared before and after each test.
class ResignationTest : public testing::Test {
 protected:
  void SetUp() override {
    SetupTestPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    xboard_protocol = 1;
    shared->display_mask = 0xc40;
    shared->engine_side = 1;
    shared->increment = 0;
    shared->opponent_clock = 3000;
    losing_streak = drawish_streak = 0;
    resign_threshold = 9;
    resign_moves = 2;
  }
  void TearDown() override {
    shared->opponent_clock = 180000;
    losing_streak = drawish_streak = 0;
    resign_moves = 5;
  }
  // Passes a value straight to the decision without a search. The streaks carry over from call to
  // call, so the order of calls within a test matters.
  static std::string Check(int value) {
    testing::internal::CaptureStdout();
    CheckResignationAndDrawOffer(shared->block_table[0], value);
    return testing::internal::GetCapturedStdout();
  }
  ControlStateGuard guard_;
};

TEST_F(ResignationTest, CountsLostMovesOnlyWithTimeOnTheOpponentsClock) {
  EXPECT_EQ(Check(-32760), "");
  EXPECT_EQ(losing_streak, 1);
  // Two losing values in a row would resign here. The mate score nearer zero sets the streak back
  // to 0 instead.
  Check(-32600);
  EXPECT_EQ(losing_streak, 0) << "a distant mate is no reason to resign";
  // With 2000 on the opponent's clock two values of -1000 count for nothing; with 3000 the same
  // two make the engine resign.
  shared->opponent_clock = 2000;
  Check(-1000);
  Check(-1000);
  EXPECT_EQ(losing_streak, 0);
  shared->opponent_clock = 3000;
  EXPECT_EQ(Check(-1000), "");
  EXPECT_EQ(Check(-1000), "tellics resign\n\a0-1 {White resigns}\n");
  EXPECT_STREQ(game_tag_result, "0-1");
}

TEST_F(ResignationTest, AnEqualMinorPieceEndingIsOfferedADrawAtOnce) {
  SetupTestPosition("8/8/2b5/4k3/8/8/8/2B1K3 w - -");
  // A clock this low stops the resignation count, but it does not hold back the draw offer.
  shared->opponent_clock = 100;
  shared->draw_value[1] = 0;
  wtm = 1;
  // Both with one bishop: fewer than five units each is "insufficient".
  EXPECT_EQ(Check(0), "");
  SetupTestPosition("8/8/2bn4/4k3/8/8/8/1BB1K3 w - -");
  wtm = 1;
  EXPECT_EQ(Check(0), "offer draw\n");
  // The position that has just brought an offer brings none once offers are switched off.
  draw_offers_enabled = 0;
  EXPECT_EQ(Check(0), "");
  draw_offers_enabled = 1;
}

}  // namespace
