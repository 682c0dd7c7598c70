// Game control: taking moves back, replaying the record, the side to move,
// results, variants and command scripts.
#include <gtest/gtest.h>

#include <string>

#include "control/commands.h"
#include "game_fixture.h"
#include "input/line_reader.h"
#include "platform/io.h"
#include "search/previous_search.h"
#include "search/search_settings.h"

namespace {

// Serves both as an expected position and as the start position of a game that Black begins. The
// en passant field is "-" although the pawn moved two squares, since no black pawn could capture
// it.
constexpr const char* kAfterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -";
constexpr const char* kInitial = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

class GameControlTest : public GameTest {};

TEST_F(GameControlTest, UndoRemoveAndResetTakeMovesBack) {
  Play("e4");
  Play("e5");
  // Takes back a single half-move: e5 goes and e4 stays, so the game is still in move 1.
  Run("undo");
  EXPECT_TRUE(PositionIs(kAfterE4));
  EXPECT_EQ(shared->move_number, 1);
  Play("e5");
  // Takes back a half-move of each side, so both e5 and e4 go.
  Run("remove");
  EXPECT_TRUE(PositionIs(kInitial));
  EXPECT_EQ(shared->move_number, 1);
  Play("e4");
  Play("e5");
  Run("reset 1");
  EXPECT_TRUE(PositionIs(kInitial));
  // With no move left to take back, the command prints nothing and the position stays.
  EXPECT_EQ(Run("undo"), "");
  EXPECT_TRUE(PositionIs(kInitial));
  EXPECT_EQ(Run("reset"), "usage:  reset <movenumber>\n");
}

// A reset past the end replays only this game, never moves of a line that
// was taken back and left behind in the record.
TEST_F(GameControlTest, ResetPastTheEndReplaysNoStaleMoves) {
  Play("e4");
  Play("e5");
  Play("Nf3");
  Play("Nc6");
  // Goes back to White's second move, after e4 e5, and the undo then removes e5. Playing d5 leaves
  // the game as e4 d5, with the old Nf3 and Nc6 still behind it in the record. Both would be legal
  // there, so checking legality alone would not stop the replay from running on into them.
  Run("reset 2");
  Run("undo");
  Play("d5");
  const std::string reply = Run("reset 10");
  EXPECT_EQ(reply.find("ERROR!"), std::string::npos) << reply;
  EXPECT_TRUE(PositionIs("rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -"));
  EXPECT_EQ(shared->move_number, 2);
}

TEST_F(GameControlTest, ReplayOfAGameThatBeganWithBlackSkipsThePass) {
  std::snprintf(start_fen, sizeof start_fen, "%s", kAfterE4);
  SetStartPosition(&shared->block_table[0]->ply_state[0]);
  // White is put on move although the start position has Black to move, so that "black" has a turn
  // to pass.
  wtm = 1;
  Run("black");
  EXPECT_EQ(wtm, 0);
  Play("e5");
  Play("Nf3");
  // The pass counts as White's first move, which makes e5 Black's first and Nf3 White's second.
  // Black is to move at this point, so going to move 2 keeps Nf3 on the board.
  Run("reset 2");
  EXPECT_TRUE(PositionIs("rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq -"));
}

TEST_F(GameControlTest, ConsoleForceReplacesTheLastMove) {
  Play("e4");
  Play("e5");
  Run("force Nc6");
  EXPECT_TRUE(PositionIs("r1bqkbnr/pppppppp/2n5/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -"));
  EXPECT_EQ(shared->move_number, 2);
  char slot[kGameRecordSlotSize];
  // Slots count half-moves from 0: e4 is in slot 0, and Nc6 has replaced e5 in slot 1.
  ASSERT_TRUE(ReadGameRecordSlot(1, slot));
  EXPECT_STREQ(slot, "Nc6");
  // An illegal move leaves the game as it was.
  EXPECT_NE(Run("force Ke3").find("illegal move.\n"), std::string::npos);
  // Nc6 must still stand: a refused replacement may not cost the game the move it was meant to
  // replace.
  EXPECT_TRUE(PositionIs("r1bqkbnr/pppppppp/2n5/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -"));
  EXPECT_EQ(shared->move_number, 2);
}

TEST_F(GameControlTest, GoTakesTheSideToMoveAndLeavesForceMode) {
  std::snprintf(game_tag_white, sizeof game_tag_white, "unknown");
  std::snprintf(game_tag_black, sizeof game_tag_black, "Olvane");
  force_mode = 1;
  // White is to move, so the program takes White and the two names trade places in the tags.
  EXPECT_EQ(ExecuteLine("go"), kCommandStartSearch);
  EXPECT_STREQ(game_tag_white, "Olvane");
  EXPECT_STREQ(game_tag_black, "unknown");
  EXPECT_EQ(force_mode, 0);
  xboard_protocol = 1;
  // Without a move and under the xboard protocol, the same word enters force mode instead of
  // replacing a move.
  EXPECT_EQ(ExecuteLine("force"), kCommandDoneStopSearch);
  EXPECT_EQ(force_mode, 1);
  ExecuteLine("playother");
  EXPECT_EQ(force_mode, 0);
  // Set by hand to imitate a running search. "go" is refused then, while "new" stops the search
  // and leaves a request for the new game.
  shared->searching_own_move = 1;
  EXPECT_EQ(ExecuteLine("go"), kCommandRefused);
  EXPECT_EQ(ExecuteLine("new"), kCommandDoneStopSearch);
  EXPECT_EQ(new_game_requested, 1);
}

// An interface sets the depth for each game; at the console it stays.
TEST_F(GameControlTest, NewEndsTheDepthLimitOfAnInterface) {
  depth_limit = 5;
  Run("new");
  EXPECT_EQ(depth_limit, 5);
  xboard_protocol = 1;
  Run("new");
  EXPECT_EQ(depth_limit, 0);
}

TEST_F(GameControlTest, ResultAndMoveNumber) {
  EXPECT_EQ(Run("result 1/2-1/2"), "");
  EXPECT_STREQ(game_tag_result, "1/2-1/2");
  // "2-0" is not a chess result, so the tag keeps the earlier one.
  Run("result 2-0");
  EXPECT_STREQ(game_tag_result, "1/2-1/2");
  EXPECT_EQ(Run("mn 30"), "move number set to 30\n");
  EXPECT_EQ(shared->move_number, 30);
}

// No variant starts a search; "nocastle" is the initial position without
// castling rights.
TEST_F(GameControlTest, VariantNeverStartsASearch) {
  EXPECT_EQ(ExecuteLine("variant normal"), kCommandDone);
  testing::internal::CaptureStdout();
  EXPECT_EQ(ExecuteLine("variant nocastle"), kCommandDone);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "command=[variant nocastle]\n");
  EXPECT_EQ(wtm, 1);
  const PlyState& state = shared->block_table[0]->ply_state[0];
  EXPECT_EQ(state.white_castle_status, 0);
  EXPECT_EQ(state.black_castle_status, 0);
  Play("e4");
  Play("e5");
  Run("reset 1");
  // The replay must start from the stored start position; the ordinary initial array would bring
  // the castling rights back.
  EXPECT_EQ(shared->block_table[0]->ply_state[0].white_castle_status, 0);
}

// A script run from a script: its lines, then the rest of the outer one,
// then standard input, each line once.
TEST_F(GameControlTest, NestedScriptsRunInsideOut) {
  PipeInput pipe;
  directory_.Write("inner", "mn 2\nmn 3\n");
  directory_.Write("outer", "mn 1\ninput " + directory_.File("inner") + "\nmn 4\nmn 5\n");
  pipe.Write("input " + directory_.File("outer") + "\nmn 6\n");
  // Closing the writing end lets the loop below see the end of the input instead of waiting for
  // more lines.
  pipe.CloseWriter();
  std::string numbers;
  testing::internal::CaptureStdout();
  while (TakeInputLine(1, input_line) != kStandardInputEnded) {
    ExecuteCommand(shared->block_table[0]);
    // Skips "mn " to collect the number alone. The "input" lines add nothing, so the digits show
    // the order: 1 from outer, 2 and 3 from inner, 4 and 5 from outer again, 6 from standard
    // input.
    if (std::strncmp(input_line, "mn", 2) == 0) numbers += input_line + 3;
  }
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(numbers, "123456");
  EXPECT_TRUE(CommandSourceIsStandardInput());
}

TEST_F(GameControlTest, ScriptsNestOnlySoDeep) {
  // The file's only line runs the file again, so nothing but the depth limit ends the nesting.
  directory_.Write("self", "input " + directory_.File("self") + "\n");
  PipeInput pipe;
  pipe.Write("input " + directory_.File("self") + "\n");
  pipe.CloseWriter();
  testing::internal::CaptureStdout();
  while (TakeInputLine(1, input_line) != kStandardInputEnded)
    ExecuteCommand(shared->block_table[0]);
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_NE(output.find("ERROR.  command files nested more than 16 deep.\n"), std::string::npos);
  // Once the limit is reported, every open file is at its end, so reading must fall back through
  // all of them to standard input.
  EXPECT_TRUE(CommandSourceIsStandardInput());
}

}  // namespace
