#include "search/search_output.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/move_lists.h"
#include "board/notation.h"
#include "common/shared_state.h"
#include "control/game_state.h"
#include "output/output.h"
#include "search/hash_table.h"
#include "search/search_settings.h"
#include "test_support.h"

namespace {

using namespace move_lists;

Move MoveFromCoordinates(SearchBlock* block, const std::string& text, int ply, int side) {
  for (Move m : LegalMoves(block, ply, side)) {
    if (MoveText(m) == text) return m;
  }
  return 0;
}

// A line from coordinate moves; the block is left at its root.
PrincipalVariation LineFrom(const std::vector<std::string>& coordinates) {
  SearchBlock* block = BlockZero();
  block->ply_state[1] = block->ply_state[0];
  PrincipalVariation pv{};
  int side = wtm;
  int ply = 1;
  for (const std::string& c : coordinates) {
    const Move m = MoveFromCoordinates(block, c, ply, side);
    EXPECT_NE(m, 0u) << c;
    pv.line_moves[ply] = m;
    PlayMoveAtPly(block, ply++, m, side);
    side = !side;
  }
  pv.pathl = static_cast<uint8_t>(ply - 1);
  for (ply = pv.pathl; ply >= 1; ply--) {
    side = !side;
    TakeBackMoveAtPly(block, ply, pv.line_moves[ply], side);
  }
  return pv;
}

class SearchOutputTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineForTests();
    shared->display_mask = kDefaultDisplayMask;
    shared->move_number = 1;
    shared->output_enabled = 0;
    shared->noise_nodes = 1000000;
    shared->threads_wanted = 0;
    kibitz_level = 0;
    post_thinking = 0;
  }
  void TearDown() override {
    shared->move_number = 1;
    shared->output_enabled = 0;
    kibitz_level = 0;
    post_thinking = 0;
    tell_channel = 0;
    ics_protocol = 0;
  }
  // Prints pv from the current position, answering what was printed.
  static std::string Print(PrincipalVariation* pv, int type = 5, int score = 31) {
    testing::internal::CaptureStdout();
    PrintVariation(BlockZero(), type, wtm, 123, score, pv);
    return testing::internal::GetCapturedStdout();
  }
};

// The lines the engine found, in SAN with move numbers exactly as chess.js
// writes them; the block is unchanged afterwards.
TEST_F(SearchOutputTest, VariationTextMatchesChessJs) {
  std::ifstream in(std::string(OLVANE_TEST_DATA) + "/../control/data/variation_fixture.txt");
  int checked = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t bar1 = line.find('|');
    const size_t bar2 = line.find('|', bar1 + 1);
    SetupTestPosition(line.substr(0, bar1));
    const std::vector<std::string> moves = Words(line.substr(bar1 + 1, bar2 - bar1 - 1));
    PrincipalVariation pv = LineFrom(moves);
    const Position before = BlockZero()->position;
    Print(&pv);
    EXPECT_EQ(std::string(shared->whisper_text), line.substr(bar2 + 1)) << line;
    EXPECT_EQ(std::memcmp(&before, &BlockZero()->position, sizeof(Position)), 0);
    checked++;
  }
  EXPECT_GE(checked, 50);
}

TEST_F(SearchOutputTest, MoveNumbersForBlackAtMoveTwenty) {
  SetupTestPosition("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -");
  shared->move_number = 20;
  PrincipalVariation pv = LineFrom({"g8f6", "d2d4"});
  Print(&pv);
  EXPECT_STREQ(shared->whisper_text, " 20. ... Nf6 21. d4");
  shared->display_mask &= ~kDisplayMoveNumbers;
  Print(&pv);
  EXPECT_STREQ(shared->whisper_text, " Nf6 d4");
}

TEST_F(SearchOutputTest, NothingIsPrintedBeforeOutputIsEnabled) {
  SetupTestPosition(kInitial);
  PrincipalVariation pv = LineFrom({"e2e4"});
  shared->current_iteration = 1;
  EXPECT_EQ(Print(&pv), "");
  shared->output_enabled = 1;
  EXPECT_EQ(Print(&pv), "                1->   1.23   0.31   1. e4\n");
  EXPECT_EQ(Print(&pv, 6), "                1     1.23   0.31   1. e4\n");
}

TEST_F(SearchOutputTest, LongLinesBreakAtTheFirstBlankFromColumn35) {
  SetupTestPosition(kInitial);
  shared->output_enabled = 1;
  shared->current_iteration = 9;
  PrincipalVariation pv = LineFrom({"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4", "g8f6",
                                    "e1g1", "f8e7", "f1e1", "b7b5", "a4b3"});
  const std::string printed = Print(&pv);
  EXPECT_EQ(printed,
            "                9->   1.23   0.31   1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4\n"
            "                                    Nf6 5. O-O Be7 6. Re1 b5 7. Bb3\n");
}

TEST_F(SearchOutputTest, TableHitLineIsExtendedFromTheTable) {
  SetupTestPosition(kInitial);
  EmptyHashTables();
  shared->hash_age = 1;
  SearchBlock* block = BlockZero();
  PrincipalVariation pv = LineFrom({"e2e4", "e7e5"});
  pv.end_kind = kLineEndHashHit;
  // The table knows Nf3 after 1. e4 e5, then Nc6, then Nf3 again (a
  // repeated move word, where the extension stops).
  const std::vector<std::string> known = {"e2e4", "e7e5", "g1f3", "b8c6"};
  int side = 1;
  for (int ply = 1; ply <= 4; ply++) {
    const Move m = MoveFromCoordinates(block, known[ply - 1], ply, side);
    block->best_line[ply].line_moves[ply] = m;
    if (ply >= 3) InstallPVMoveInHash(block, ply, side);
    PlayMoveAtPly(block, ply, m, side);
    side = !side;
  }
  block->best_line[5].line_moves[5] = MoveFromCoordinates(block, "f3g1", 5, 1);
  InstallPVMoveInHash(block, 5, 1);
  for (int ply = 4; ply >= 1; ply--) {
    side = !side;
    TakeBackMoveAtPly(block, ply, block->best_line[ply].line_moves[ply], side);
  }
  Print(&pv);
  EXPECT_STREQ(shared->whisper_text, " 1. e4 e5 2. Nf3 Nc6 3. Ng1 <HT>");
  EXPECT_EQ(pv.pathl, 5);
}

TEST_F(SearchOutputTest, TablebaseLineEndsWithItsMarker) {
  SetupTestPosition(kInitial);
  PrincipalVariation pv = LineFrom({"e2e4"});
  pv.end_kind = kLineEndTablebase;
  Print(&pv);
  EXPECT_STREQ(shared->whisper_text, " 1. e4 <EGTB>");
}

TEST_F(SearchOutputTest, ChatLinesFollowTheLevel) {
  struct Case {
    int level;
    int type;
    uint64_t nodes;
    const char* expected;
  };
  const Case cases[] = {
      {3, 2, 1230, "kibitz ply=7; eval=+0.31; nps=1K; time=1.23; egtb=0\nkibitz  1. e4\n"},
      {2, 2, 1230, "kibitz ply=7; eval=+0.31; nps=1K; time=1.23; egtb=0\n"},
      {5, 5, 10, ""},
      {5, 5, 6000, "kibitz d7-> 4K/s 1.23 +0.31  1. e4 \n"},
      {0x10 | 4, 4, 10, "whisper  1. e4\n"},
      {6, 6, 6000, "kibitz d7+ 4K/s 1.23 >(+0.31)  1. e4 <re-searching>\n"},
      {2, 1, 10, "kibitz mate in 3 moves.\n\n"},
  };
  for (const Case& c : cases) {
    kibitz_level = c.level;
    testing::internal::CaptureStdout();
    ReportThinking(c.type, 1, 7, 123, c.type == 1 ? 3 : 31, c.nodes, 0, " 1. e4");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected) << c.level << " " << c.type;
  }
  kibitz_level = 3;
  tell_channel = 5;
  ics_protocol = 1;
  testing::internal::CaptureStdout();
  ReportThinking(4, 1, 7, 123, 31, 10, 0, "x");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  kibitz_level = 4;
  testing::internal::CaptureStdout();
  ReportThinking(4, 1, 7, 123, 31, 10, 0, "x");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "*tell 5 x\n");
}

TEST_F(SearchOutputTest, ThinkingLineForTheInterface) {
  post_thinking = 1;
  testing::internal::CaptureStdout();
  ReportThinking(5, 0, 7, 123, 31, 4567, 0, " 1. ... e5");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\t 7    -31     123   4567  1. ... e5\n");
  testing::internal::CaptureStdout();
  ReportThinking(4, 1, 0, 0, 0, 0, 0, "book move e4 (75%)");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\t 0      0       0      0 e4 (75%)\n");
  testing::internal::CaptureStdout();
  ReportThinking(1, 1, 7, 123, 3, 10, 0, "x");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no thinking line for announcements";
}

// An interface reads the score from the engine's side and a mate as
// 100000 plus the moves to it; the console keeps White's view.
TEST_F(SearchOutputTest, InterfaceScoresAreTheEnginesAndMatesCountMoves) {
  struct Case {
    int wtm, score, interface_score, console_score;
  };
  const Case cases[] = {
      {0, 31, 31, -31},
      {1, 31, 31, 31},
      {0, 32766, 100001, -32766},
      {1, 32762, 100003, 32762},
      {0, -32765, -100001, 32765},
      {1, -32767, -100000, -32767},
  };
  post_thinking = 1;
  for (const Case& c : cases) {
    for (int interface = 0; interface <= 1; interface++) {
      SCOPED_TRACE(testing::Message() << c.score << " wtm " << c.wtm << " xboard " << interface);
      xboard_protocol = interface;
      testing::internal::CaptureStdout();
      ReportThinking(5, c.wtm, 7, 123, c.score, 4567, 0, " e4");
      char expected[64];
      std::snprintf(expected, sizeof expected, "\t 7  %5d     123   4567  e4\n",
                    interface ? c.interface_score : c.console_score);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
    }
  }
  xboard_protocol = 0;
}

}  // namespace
