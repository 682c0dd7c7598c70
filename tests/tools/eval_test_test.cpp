// The "evtest" command: one static score a line, from White's view.
#include <string>
#include <vector>

#include "board/board.h"
#include "test_support.h"
#include "tool_fixture.h"

namespace {

using EvalTest = ToolTest;

// Gathers the scores in output order, so that index i belongs to the i-th scored line. A line that
// prints no score shifts the later ones, which is why the callers assert the size before they
// index.
std::vector<int> Scores(const std::string& output) {
  std::vector<int> scores;
  for (size_t at = output.find("score="); at != std::string::npos;
       at = output.find("score=", at + 1)) {
    // The 6 is the length of "score=". std::stoi takes an optional sign, stops at the first
    // character after the digits, and throws if no number follows.
    scores.push_back(std::stoi(output.substr(at + 6)));
  }
  return scores;
}

TEST_F(EvalTest, ScoresAreFromWhitesViewAndIgnoreCastlingRights) {
  const std::string file =
      // The same position with and without the rights, and a side to move
      // that is losing: its score stays White's.
      "r3k2r/pppq1ppp/2npbn2/4p3/4P3/2NPBN2/PPPQ1PPP/R3K2R w KQkq - id \"rights\";\n"
      "r3k2r/pppq1ppp/2npbn2/4p3/4P3/2NPBN2/PPPQ1PPP/R3K2R w - -\n"
      "4k3/8/8/8/8/8/8/Q3K3 b - -\n"
      "4k3/8/8/8/8/8/8/q3K3 w - -\n";
  const std::string output = Run("evtest " + WriteFile("positions.epd", file));
  const std::vector<int> scores = Scores(output);
  ASSERT_EQ(scores.size(), 4u) << output;
  EXPECT_EQ(scores[0], scores[1]);
  // Black is to move here and White has the extra queen. A score from the mover's side would be
  // negative, so a value above 500 shows the sign is White's.
  EXPECT_GT(scores[2], 500);
  EXPECT_LT(scores[3], -500);
  // The id's word as written, quotes and all.
  EXPECT_NE(output.find("id=\"rights\"  score="), std::string::npos) << output;
}

TEST_F(EvalTest, TheLastPositionStaysOnTheBoardWithConsistentKeys) {
  Run("evtest " + WriteFile("one.epd", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -\n"));
  SearchBlock* block = shared->block_table[0];
  EXPECT_EQ(block->position.board[E1], kKing);
  EXPECT_EQ(wtm, 0);
  // The line gave KQkq, yet the status on the board is 0. The recomposed key below must therefore
  // match a board without White's castling rights.
  EXPECT_EQ(block->ply_state[0].white_castle_status, 0);
  uint64_t key = 0, pawn_key = 0;
  ComposePositionKeys(&block->position, &block->ply_state[0], &key, &pawn_key);
  EXPECT_EQ(block->position.hash_key, key);
  EXPECT_EQ(block->key_history[0], key);
}

TEST_F(EvalTest, ARefusedPositionIsReportedAndTheInitialPositionScored) {
  // The last line holds a legal position after "end". Were it read, there would be three scores
  // instead of two.
  const std::string output = Run("evtest " + WriteFile("bad.epd",
                                                       "8/8/8/8/8/8/8/8 w - -\n"
                                                       "!touch shell-ran\n"
                                                       "end\n"
                                                       "4k3/8/8/8/8/8/8/Q3K3 w - -\n"));
  EXPECT_NE(output.find("Illegal position, using normal initial chess position"),
            std::string::npos);
  const std::vector<int> scores = Scores(output);
  // Both refused lines score the initial position; "end" stops the file.
  ASSERT_EQ(scores.size(), 2u) << output;
  EXPECT_EQ(scores[0], scores[1]);
  EXPECT_FALSE(directory_.Exists("shell-ran"));
}

TEST_F(EvalTest, MissingFilesAndMissingArguments) {
  // The whole output is compared, so neither message may come with a banner or a second line.
  EXPECT_EQ(Run("evtest /nonexistent/positions.epd"),
            "file /nonexistent/positions.epd does not exist.\n");
  EXPECT_EQ(Run("evtest"), "usage:  evtest <filename> [exitcnt]\n");
}

}  // namespace
