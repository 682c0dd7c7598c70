// Edit mode: the edit sequences and castling inference of a chess.js replay,
// the messages of bad squares and an illegal result, the game restarted
// from the edited position, and the end of the input inside edit.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/consistency.h"
#include "board/fen.h"
#include "board/move_lists.h"
#include "control/command_handlers.h"
#include "control_fixture.h"
#include "game/game_record.h"
#include "search/previous_search.h"
#include "test_support.h"

namespace {

using move_lists::Words;

// Placement, side, castling and en passant of the game position, "-" for an
// empty field.
std::string FourFieldsNow() {
  const std::string text = Printed("savepos");
  std::vector<std::string> fields = Words(text.substr(std::string("setboard ").size()));
  fields.resize(4);
  std::string joined;
  for (std::string& field : fields) {
    if (field.empty() || field == "FEN") field = "-";
    joined += (joined.empty() ? "" : " ") + field;
  }
  return joined;
}

// Runs "edit" on the given lines; what it printed.
std::string Edit(const std::vector<std::string>& lines, bool close_input = false) {
  PipeInput input;
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  input.Write(text);
  if (close_input) input.CloseWriter();
  return Printed("edit");
}

struct EditCase {
  std::string start;
  std::vector<std::string> lines;
  std::string expected;
};

std::vector<EditCase> ReadEditFixture() {
  std::vector<EditCase> cases;
  std::ifstream in(TestDataPath("../control/data/edit_fixture.txt"));
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '|');) fields.push_back(field);
    if (fields.size() < 3) continue;
    cases.push_back({fields.front(), {fields.begin() + 1, fields.end() - 1}, fields.back()});
  }
  return cases;
}

class EditModeTest : public testing::Test {
 protected:
  void SetUp() override { xboard_protocol = 0; }
  void TearDown() override {
    start_fen[0] = '\0';
    SetupTestPosition(move_lists::kInitial);
  }
  ControlStateGuard guard_;
};

// Each sequence gives the position and castling rights of the chess.js
// replay, with the rule that full back ranks off the initial array give no
// right.
TEST_F(EditModeTest, SequencesMatchTheChessJsReplay) {
  const std::vector<EditCase> cases = ReadEditFixture();
  ASSERT_EQ(cases.size(), 14u);
  for (const EditCase& edit : cases) {
    SCOPED_TRACE(edit.start + " | " + edit.lines.front() + " ... -> " + edit.expected);
    ASSERT_EQ(Printed("setboard " + edit.start), "");
    Edit(edit.lines);
    EXPECT_EQ(FourFieldsNow(), edit.expected);
    EXPECT_EQ(shared->move_number, 1);
  }
}

TEST_F(EditModeTest, BadSquaresAndPiecesAreReportedAndPlaceNothing) {
  ExecuteLine("new");
  const std::string printed = Edit({"xe2", "e9", "Ke0", "Ki1", "K`2", "e4 d4", "zz1", "xyzw", "."});
  EXPECT_NE(printed.find("unrecognized square e9\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("unrecognized square Ke0\n"), std::string::npos);
  EXPECT_NE(printed.find("unrecognized square Ki1\n"), std::string::npos);
  EXPECT_NE(printed.find("unrecognized square K`2\n"), std::string::npos);
  EXPECT_NE(printed.find("unrecognized piece xyzw\n"), std::string::npos);
  EXPECT_EQ(printed.find("zz1"), std::string::npos);
  EXPECT_EQ(FourFieldsNow(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -") << printed;
}

// Without a set-up start position that is the initial position.
TEST_F(EditModeTest, AnIllegalResultSetsUpTheInitialPosition) {
  ExecuteLine("new");
  const std::string printed = Edit({"#", "Ke1", "Ke4", "c", "ke8", "."});
  EXPECT_NE(printed.find("Illegal position, using normal initial chess position\n"),
            std::string::npos);
  EXPECT_EQ(FourFieldsNow(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
}

// The message names the initial position, and that is what is set up, also
// when the game had started from a position of its own.
TEST_F(EditModeTest, AnIllegalResultAfterASetUpSetsUpTheInitialPosition) {
  ASSERT_EQ(Printed("setboard 4k3/8/8/8/8/8/8/4K2R w K -"), "");
  const std::string printed = Edit({"Ke4", "."});
  EXPECT_NE(printed.find("Illegal position, using normal initial chess position\n"),
            std::string::npos);
  EXPECT_EQ(FourFieldsNow(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  EXPECT_EQ(Words(start_fen).at(0), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
  // A bad set-up after a good one: the same.
  ASSERT_EQ(Printed("setboard 4k3/8/8/8/8/8/8/4K2R w K -"), "");
  EXPECT_NE(Printed("setboard 4k3/8/8/8/8/8/8/4K1KR w - -").find("using normal initial"),
            std::string::npos);
  EXPECT_EQ(FourFieldsNow(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  EXPECT_EQ(Words(start_fen).at(0), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
}

// The game restarts at move 1 from the edited position, stored as the start
// position; with Black to move the record starts with White's pass.
TEST_F(EditModeTest, TheGameRestartsFromTheEditedPosition) {
  FILE* const saved_record = game_record_stream;
  game_record_stream = std::tmpfile();
  ASSERT_EQ(Printed("setboard 4k3/8/8/8/8/8/8/4K3 b - - 12 40"), "");
  ponder_move = 1;
  Edit({"Qd4", "."});
  EXPECT_EQ(wtm, 0);
  EXPECT_EQ(shared->move_number, 1);
  EXPECT_EQ(ponder_move, 0);
  EXPECT_EQ(Game()->ply_state[0].reversible_plies, 0);
  EXPECT_EQ(Game()->key_history_top, 0);
  EXPECT_EQ(Game()->key_history[0], Game()->position.hash_key);
  char slot[kGameRecordSlotSize];
  ASSERT_TRUE(ReadGameRecordSlot(0, slot));
  EXPECT_STREQ(slot, "pass");
  EXPECT_EQ(Words(start_fen).at(0), "4k3/8/8/8/3Q4/8/8/4K3");
  std::fclose(game_record_stream);
  game_record_stream = saved_record;
}

// The end of the input inside edit leaves the position as it was.
TEST_F(EditModeTest, EndOfInputInsideEditKeepsThePositionFromBefore) {
  const std::string before = "r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6";
  ASSERT_EQ(Printed("setboard " + before), "");
  const uint64_t key = Game()->position.hash_key;
  Edit({"#", "Ke1", "Qd4"}, true);
  EXPECT_EQ(Game()->position.hash_key, key);
  EXPECT_EQ(FourFieldsNow(), before);
  CheckBoardConsistency(Game(), 0, 0, "edit");
}

TEST_F(EditModeTest, XboardModeEchoesEachCommandAndPrintsNoPrompt) {
  xboard_protocol = 1;
  const std::string printed = Edit({"#", "Ke1", "c", "Ke8", "."});
  EXPECT_EQ(printed.find("edit(white)"), std::string::npos) << printed;
  EXPECT_NE(printed.find("edit.command:Ke1\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("edit.command:.\n"), std::string::npos);
  xboard_protocol = 0;
  EXPECT_EQ(FourFieldsNow(), "4k3/8/8/8/8/8/8/4K3 w - -");
}

}  // namespace
