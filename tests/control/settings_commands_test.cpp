// Search and play settings: stored values and replies.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "board/make_move.h"
#include "board/notation.h"
#include "book/book_settings.h"
#include "common/score.h"
#include "common/shared_state.h"
#include "control_fixture.h"
#include "eval/parameters.h"
#include "game/game_record.h"
#include "search/previous_search.h"
#include "search/search_helpers.h"
#include "search/search_settings.h"
#include "settings_snapshot.h"
#include "test_support.h"

namespace {

// Each test feeds command lines to ExecuteLine through Run, which captures what the engine prints,
// and then compares both the reply and the global setting the line should have changed. The
// settings are process-wide globals, so a guard object lives in the fixture for the length of each
// test, and several tests also put values back by hand. Within a test the lines build on each
// other: a later expectation often relies on what an earlier command left behind, so they cannot
// be reordered freely.
class SettingsCommandTest : public testing::Test {
 protected:
  static std::string Run(const char* line) {
    testing::internal::CaptureStdout();
    ExecuteLine(line);
    return testing::internal::GetCapturedStdout();
  }
  ControlStateGuard guard_;
};

TEST_F(SettingsCommandTest, DepthAndNodeLimits) {
  EXPECT_EQ(Run("sd 7"), "search depth set to 7.\n");
  EXPECT_EQ(depth_limit, 7);
  EXPECT_EQ(Run("depth 3"), "search depth set to 3.\n");
  EXPECT_EQ(depth_limit, 3);
  EXPECT_EQ(Run("sd"), "usage:  sd <depth>\n");
  // Pondering is switched on first so that the 0 checked below can only come from the node limit
  // command.
  ponder_enabled = 1;
  EXPECT_EQ(Run("sn 100000"), "search nodes set to 100000.\n");
  EXPECT_EQ(node_limit, 100000u);
  EXPECT_EQ(ponder_enabled, 0);
  Run("sd 0");
  Run("sn 0");
}

TEST_F(SettingsCommandTest, SelectiveSetsTheNullMoveReductions) {
  // The stored value is (plies + 1) x 60: 2 gives 180 and 3 gives 240. The pair 0 0 is a special
  // case that stores 0, not 60.
  EXPECT_EQ(Run("selective 2 3"), "null depth set to 2/3 (min/max)\n");
  EXPECT_EQ(null_reduction_min, 180);
  EXPECT_EQ(null_reduction_max, 240);
  EXPECT_EQ(Run("selective 0 0"), "null move disabled.\n");
  EXPECT_EQ(null_reduction_min, 0);
  EXPECT_EQ(null_reduction_max, 0);
  // A missing second number gives the usage text and then the current state, still disabled from
  // the line before.
  EXPECT_EQ(Run("selective 1"), "usage: selective min max\nnull move disabled.\n");
}

struct ExtensionCase {
  const char* line;
  int check, one_reply, recapture, mate;
};

TEST_F(SettingsCommandTest, ExtensionsMatchKindsByLeadingPart) {
  const ExtensionCase cases[] = {
      {"extensions onerep 0.75", 60, 45, 45, 30},
      {"extensions check 2", 60, 45, 45, 30},
      {"extensions mate -1", 60, 45, 45, 0},
      {"extensions ch 0.5", 30, 45, 45, 0},
      {"extensions re 0.25", 30, 45, 15, 0},
      {"extensions check", 0, 45, 15, 0},
      {"extensions", 0, 0, 0, 0},
  };
  // The rows start from these values and each one lists all four settings, so a row also proves
  // that the other kinds were left alone. Fractions are of 60: 0.75 stores 45, 2 is held at 60 and
  // -1 at 0.
  check_extension = 60, one_reply_extension = 45, recapture_extension = 45;
  mate_threat_extension = 30;
  for (const ExtensionCase& c : cases) {
    SCOPED_TRACE(c.line);
    Run(c.line);
    EXPECT_EQ(check_extension, c.check);
    EXPECT_EQ(one_reply_extension, c.one_reply);
    EXPECT_EQ(recapture_extension, c.recapture);
    EXPECT_EQ(mate_threat_extension, c.mate);
  }
  // The four lines belong to the "time" display option.
  shared->display_mask = kDisplayTime;
  EXPECT_EQ(Run("extensions"),
            "one-reply extension..................0.00\n"
            "in-check extension...................0.00\n"
            "recapture extension..................0.00\n"
            "mate thrt extension..................0.00\n");
  shared->display_mask = kDisplayGeneral;
  EXPECT_EQ(Run("extensions"), "");
}

TEST_F(SettingsCommandTest, DrawWords) {
  opponent_draw_offer = 0;
  EXPECT_EQ(Run("draw"), "");
  EXPECT_EQ(opponent_draw_offer, 1);
  EXPECT_EQ(Run("draw decline"), "decline draw offers\n");
  EXPECT_EQ(draw_acceptance, 0);
  // A shortened word is refused here, unlike the extension kinds, and the earlier setting stays.
  EXPECT_EQ(Run("draw acc"), "usage: draw accept|decline|offer|nooffer\n");
  EXPECT_EQ(draw_acceptance, 0);
  EXPECT_EQ(Run("draw nooffer"), "do not offer draws\n");
  EXPECT_EQ(draw_offers_enabled, 0);
  draw_offers_enabled = 1;
  draw_acceptance = 1;
  // Without a number the command reports the current score in hundredths of a pawn, so the stored
  // 1 reads as 0.01.
  EXPECT_EQ(Run("drawscore"), "draw score set to    0.01 pawns.\n");
  EXPECT_EQ(Run("drawscore -25"), "draw score set to   -0.25 pawns.\n");
  EXPECT_EQ(draw_score_setting, -25);
  EXPECT_EQ(Run("drawscore 1 2"), "usage:  drawscore <n>\n");
  draw_score_setting = 1;
}

TEST_F(SettingsCommandTest, LearningAndBookWeights) {
  // 5 is 1 + 4, so two of the three learning bits are set and the one worth 2, position learning,
  // is clear.
  EXPECT_EQ(Run("learn 5"),
            "book learning enabled\nresult learning enabled\nposition learning disabled\n");
  EXPECT_EQ(learn_flags, 5);
  Run("learn 0.5 -1.5");
  EXPECT_EQ(position_learn_trigger, 50);
  EXPECT_EQ(position_learn_cutoff, -150);
  const float freq = book_weight_freq;
  Run("bookw Freq 2");
  // Weight names are case-sensitive: "Freq" changes nothing.
  EXPECT_EQ(book_weight_freq, freq);
  Run("bookw freq 2");
  EXPECT_EQ(book_weight_freq, 2.0f);
  EXPECT_EQ(Run("mode match"), "normal mode.\n");
  EXPECT_EQ(book_weight_freq, 0.2f);
  EXPECT_EQ(Run("mode tournament").substr(0, 9), "use 'sett");
  EXPECT_EQ(tournament_play, 1);
  EXPECT_EQ(Run("mode"), "tournament mode.\n");
  // An unknown word prints the usage and still goes back to normal mode, which also resets the
  // weight to 1.0.
  EXPECT_EQ(Run("mode silly"), "usage:  mode normal|tournament\nnormal mode.\n");
  EXPECT_EQ(tournament_play, 0);
  EXPECT_EQ(book_weight_freq, 1.0f);
}

TEST_F(SettingsCommandTest, PonderAndResignation) {
  // Nonzero leftovers are planted so the zeros below show that naming a ponder move discards the
  // previous line of play.
  previous_pv.pathl = 4;
  previous_pv.depth_found = 6;
  SetupTestPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  wtm = 1;
  EXPECT_EQ(Run("ponder e4"), "");
  EXPECT_NE(ponder_move, 0u);
  EXPECT_EQ(previous_pv.pathl, 0);
  EXPECT_EQ(previous_pv.depth_found, 0);
  EXPECT_EQ(Run("ponder off"), "pondering disabled.\n");
  EXPECT_EQ(Run("hard"), "pondering enabled.\n");
  EXPECT_EQ(ponder_enabled, 1);
  EXPECT_EQ(Run("resign 5 3"), "resign after 3 consecutive moves with score < -5.\n");
  EXPECT_EQ(Run("resign 0"), "disabled resignations.\n");
  shared->engine_side = 0;
  EXPECT_EQ(Run("resign"), "result 0-1\n");
  EXPECT_STREQ(game_tag_result, "0-1");
  EXPECT_EQ(Run("swindle maybe"), "usage:  swindle on|off\n");
  EXPECT_EQ(Run("asymmetry off"), "asymmetric evaluation disabled\n");
  EXPECT_EQ(Run("asymmetry on"), "asymmetric evaluation enabled\n");
  ponder_move = 0;
}

// A filter is a move of the side to move, and lasts while its position
// does: the reported cases searched no move at all and called the opening a
// stalemate.
TEST_F(SettingsCommandTest, SearchFiltersAMoveOfTheSideToMoveInThisPosition) {
  SetupTestPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  EXPECT_NE(Run("search e5").find("illegal move.\n"), std::string::npos);
  EXPECT_EQ(root_move_filter, 0);
  EXPECT_FALSE(SearchCurrentPosition(4).line.empty());
  Run("search d4");
  ASSERT_NE(root_move_filter, 0);
  char e4[] = "e4";
  PlayGameMove(Game(), ParseMoveText(Game(), e4, 0, 1, 1, 0), 1);
  wtm = 0;
  const SearchResult reply = SearchCurrentPosition(4);
  ASSERT_FALSE(reply.line.empty());
  EXPECT_EQ(root_move_filter, 0);
  SetupTestPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
}

// Arguments far beyond what a setting's users can hold are kept within a
// range they can: the sanitizer build aborts on any overflow, and the others
// stored or printed nonsense.
TEST_F(SettingsCommandTest, ArgumentsThatOverflowAreKeptInRange) {
  SettingsSnapshot settings;
  FILE* const saved_record = game_record_stream;
  game_record_stream = std::tmpfile();
  SetupTestPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  const int saved_learn[3] = {learn_flags, position_learn_trigger, position_learn_cutoff};
  const int saved_depth = depth_limit, saved_draw = draw_score_setting;
  struct Case {
    const char* line;
    const int* setting;
    int expected;
    const char* printed;  // a part of what the line prints, or null
  };
  const Case cases[] = {
      {"selective 99999999 99999999", &null_reduction_min, 100 * 60,
       "null depth set to 99/99 (min/max)\n"},
      {"selective -2147483648 2147483647", &null_reduction_max, 100 * 60, nullptr},
      {"selective -2147483648 2147483647", &null_reduction_min, 0, nullptr},
      {"resign -2147483648", &resign_threshold, -kMateThreshold / 100, "score < 324.\n"},
      {"resign 99999999999 -99999999999", &resign_threshold, kMateThreshold / 100, nullptr},
      {"resign 5 -99999999999", &resign_moves, 0, nullptr},
      {"mn 2000000000", &shared->move_number, kMaxMoveNumber, nullptr},
      {"mn -2147483648", &shared->move_number, 1, "move number set to 1\n"},
      {"evaluation 1 2147483647", &pawn_value, kMaxEvalParameterValue, nullptr},
      {"evaluation 2 -2147483648", &knight_value, -kMaxEvalParameterValue, nullptr},
      {"evaluation 1 0", &pawn_value, 1, nullptr},
      {"evaluation 1", &pawn_value, 1, nullptr},
      {"evaluation 13 2147483647", &king_safety_scale_factor, kMaxEvalScaleFactor, nullptr},
      {"learn 99999999999", &learn_flags, INT_MAX, nullptr},
      {"learn 99999999999 -99999999999", &position_learn_trigger, kMateScore, nullptr},
      {"learn 99999999999 -99999999999", &position_learn_cutoff, -kMateScore, nullptr},
      {"learn nan -inf", &position_learn_trigger, 0, nullptr},
      {"learn nan -inf", &position_learn_cutoff, -kMateScore, nullptr},
      {"drawscore -2147483648", &draw_score_setting, -kMateThreshold, nullptr},
      {"sd 99999999999", &depth_limit, INT_MAX, nullptr},
      {"sd -99999999999", &depth_limit, 0, nullptr},
      {"whisper 2147483647", &kibitz_level, INT_MAX, nullptr},
      {"kibitz -99999999999", &kibitz_level, INT_MIN, nullptr},
  };
  for (const Case& c : cases) {
    const std::string printed = Run(c.line);
    EXPECT_EQ(*c.setting, c.expected) << c.line;
    if (c.printed != nullptr) {
      EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    }
  }
  // The game's length follows from the move number: it is the record's.
  Run("mn 2000000000");
  EXPECT_EQ(Run("history"), "    white       black\n");
  EXPECT_EQ(Run("savegame").find("?\n"), std::string::npos);
  Run("mn 3000");
  EXPECT_EQ(Run("history"), "    white       black\n");
  Run("reset 2000000000");
  EXPECT_EQ(shared->move_number, 1);
  // An evaluation and a search with a piece worth the most it may be.
  Run("evaluation 1 2147483647");
  EXPECT_FALSE(SearchCurrentPosition(3).line.empty());
  Run("evaluation 1 100");
  Run("evaluation 2 300");
  Run("evaluation 13 100");
  std::fclose(game_record_stream);
  game_record_stream = saved_record;
  learn_flags = saved_learn[0];
  position_learn_trigger = saved_learn[1];
  position_learn_cutoff = saved_learn[2];
  depth_limit = saved_depth;
  draw_score_setting = saved_draw;
  shared->move_number = 1;
}

}  // namespace
