// The position commands: set-up and FEN output checked against chess.js
// over the perft and Bratko-Kopec positions, the bookkeeping of a new start
// position, the mirrors, savepos during a search, the evaluation breakdown,
// the generator speed test and perft through the command.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/move_lists.h"
#include "control/position_commands.h"
#include "control/tablebase_calls.h"
#include "control_fixture.h"
#include "eval/eval.h"
#include "game/game_record.h"
#include "search/previous_search.h"
#include "test_support.h"

namespace {

using move_lists::Words;

// The FEN savepos writes for the game position now.
std::string SavedFen() {
  const std::string text = Printed("savepos");
  const std::string head = "setboard ";
  const std::string tail = "\nFEN save complete.\n";
  EXPECT_TRUE(text.starts_with(head) && text.ends_with(tail)) << text;
  if (text.size() < head.size() + tail.size()) return text;
  return text.substr(head.size(), text.size() - head.size() - tail.size());
}

// Placement, side, castling and en passant, "-" for an empty field.
std::vector<std::string> FourFields(const std::string& fen) {
  std::vector<std::string> fields = Words(fen);
  fields.resize(4);
  for (std::string& field : fields) {
    if (field.empty()) field = "-";
  }
  return fields;
}

class PositionCommandsTest : public testing::Test {
 protected:
  void TearDown() override {
    start_fen[0] = '\0';
    SetupTestPosition(move_lists::kInitial);
  }
  ControlStateGuard guard_;
};

struct FixtureLine {
  std::string position;   // four fields of the EPD line
  std::string saved;      // what savepos wrote
  std::string read_back;  // chess.js's FEN of the saved line
};

std::vector<FixtureLine> ReadFixture() {
  std::vector<FixtureLine> lines;
  std::ifstream in(TestDataPath("../control/data/fen_fixture.txt"));
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    FixtureLine entry;
    std::getline(fields, entry.position, '|');
    std::getline(fields, entry.saved, '|');
    std::getline(fields, entry.read_back);
    lines.push_back(entry);
  }
  return lines;
}

// Every suite position set up and written back gives a line that chess.js
// read as the very position of the suite, and that set-up reads back to the
// same position.
TEST_F(PositionCommandsTest, SetboardSaveposRoundTripsAgainstChessJs) {
  const std::vector<FixtureLine> lines = ReadFixture();
  ASSERT_EQ(lines.size(), 198u);
  for (const FixtureLine& line : lines) {
    SCOPED_TRACE(line.position);
    EXPECT_EQ(Printed("setboard " + line.position), "");
    const uint64_t key = Game()->position.hash_key;
    const int side = wtm;
    const std::string saved = SavedFen();
    EXPECT_EQ(saved, line.saved);
    EXPECT_EQ(FourFields(saved), FourFields(line.read_back));
    EXPECT_STREQ(start_fen, saved.c_str());
    // Read back by our own set-up: the same position, written alike.
    EXPECT_EQ(Printed("setboard " + saved), "");
    EXPECT_EQ(Game()->position.hash_key, key);
    EXPECT_EQ(wtm, side);
    EXPECT_EQ(SavedFen(), saved);
    // A board alone is a set-up too.
    EXPECT_EQ(Printed(saved), "");
    EXPECT_EQ(Game()->position.hash_key, key);
  }
}

TEST_F(PositionCommandsTest, SaveposTexts) {
  SetupTestPosition(move_lists::kInitial);
  EXPECT_EQ(Printed("savepos"),
            "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq\nFEN save complete.\n");
  SetupTestPosition("4k3/8/8/8/3pP3/8/8/4K3 b - e3");
  EXPECT_EQ(SavedFen(), "4k3/8/8/8/3pP3/8/8/4K3 b  - e3");
  SetupTestPosition("r3k3/8/8/8/8/8/8/4K2R w Kq -");
  EXPECT_EQ(SavedFen(), "r3k3/8/8/8/8/8/8/4K2R w Kq");
  EXPECT_EQ(Printed("savepos *"), "");
  EXPECT_STREQ(start_fen, "r3k3/8/8/8/8/8/8/4K2R w Kq");
}

TEST_F(PositionCommandsTest, SaveposFiles) {
  TempDirectory directory;
  SetupTestPosition("4k3/8/8/8/8/8/8/R3K2R b KQ -");
  const std::string file = directory.File("saved.fen");
  EXPECT_EQ(Printed("savepos " + file), "FEN save complete.\n");
  EXPECT_EQ(directory.Read("saved.fen"), "setboard 4k3/8/8/8/8/8/8/R3K2R b KQ\nexit\n");
  const std::string missing = directory.File("no/such/dir.fen");
  EXPECT_EQ(Printed("savepos " + missing), "unable to open " + missing + " for write.\n");
  EXPECT_FALSE(directory.Exists("no"));
}

// The longest FEN of a legal position, and one with clocks, fit the stored
// start position whole, and a new game is set up from them.
TEST_F(PositionCommandsTest, StartPositionHoldsLongFens) {
  const std::string longest =
      "r1b1k1n1/p1p1p1p1/n1p1b1p1/1p1pP1r1/q1N1B1R1/1P1P1P1P/P1P1N1B1/1R1Q1K1N w  - d6";
  EXPECT_EQ(Printed("setboard " + longest), "");
  EXPECT_STREQ(start_fen, longest.c_str());
  SetStartPosition(&Game()->ply_state[0]);
  EXPECT_EQ(SavedFen(), longest);

  const std::string with_clocks =
      "r1b1k1n1/p1p1p1p1/n1p1b1p1/1p1pP1r1/q1N1B1R1/1P1P1P1P/P1P1N1B1/1R1Q1K1N w - d6 0 100";
  ASSERT_GT(with_clocks.size(), 81u);
  std::snprintf(start_fen, sizeof start_fen, "%s", with_clocks.c_str());
  SetupTestPosition(move_lists::kInitial);
  SetStartPosition(&Game()->ply_state[0]);
  EXPECT_EQ(SavedFen(), longest);
}

int tablebase_lines = 0;
void CountTablebaseLine(SearchBlock*) {
  tablebase_lines++;
}

// A set-up is a new game: move 1, a pass when Black begins, no ponder move
// or previous line, the tablebase line of the new position.
TEST_F(PositionCommandsTest, SetboardStartsTheGameAfresh) {
  const tablebase_calls::Layer saved_layer = tablebase_calls::layer;
  tablebase_calls::layer.print_line = CountTablebaseLine;
  tablebase_lines = 0;
  FILE* const saved_record = game_record_stream;
  game_record_stream = std::tmpfile();
  shared->move_number = 23;
  ponder_move = 1234;
  previous_pv.pathl = 5;
  previous_pv.depth_found = 7;
  game_finished = 1;

  EXPECT_EQ(Printed("setboard 4k3/8/8/8/8/8/8/R3K2R b KQ -"), "");
  EXPECT_EQ(wtm, 0);
  EXPECT_EQ(shared->move_number, 1);
  char slot[kGameRecordSlotSize];
  ASSERT_TRUE(ReadGameRecordSlot(0, slot));
  EXPECT_STREQ(slot, "pass");
  EXPECT_EQ(ponder_move, 0u);
  EXPECT_EQ(previous_pv.pathl, 0);
  EXPECT_EQ(previous_pv.depth_found, 0);
  EXPECT_EQ(game_finished, 0);
  EXPECT_STREQ(start_fen, "4k3/8/8/8/8/8/8/R3K2R b KQ");
  EXPECT_EQ(tablebase_lines, 1);

  // White begins: no pass; the bare board line does the same.
  std::fclose(game_record_stream);
  game_record_stream = std::tmpfile();
  EXPECT_EQ(Printed("4k3/8/8/8/8/8/8/R3K2R w KQ -"), "");
  EXPECT_EQ(wtm, 1);
  EXPECT_FALSE(ReadGameRecordSlot(0, slot));
  EXPECT_EQ(tablebase_lines, 2);

  std::fclose(game_record_stream);
  game_record_stream = saved_record;
  tablebase_calls::layer = saved_layer;
}

TEST_F(PositionCommandsTest, Wild) {
  EXPECT_EQ(Printed("wild"), "usage:  wild <value>\n");
  EXPECT_EQ(Printed("wild 5"), "sorry, only wild7 implemented at present\n");
  EXPECT_EQ(Printed("wild 7"), "");
  EXPECT_EQ(SavedFen(), "4k3/5ppp/8/8/8/8/PPP5/3K4 w  -");
  // During a search the set-up is refused and nothing changes.
  SetupTestPosition(move_lists::kInitial);
  shared->ponder_search = 1;
  EXPECT_EQ(ExecuteLine("wild 7"), kCommandRefused);
  shared->ponder_search = 0;
  EXPECT_EQ(SavedFen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq");
}

struct MirrorCase {
  const char* command;
  const char* before;
  const char* after;
};

TEST_F(PositionCommandsTest, FlipAndFlop) {
  const MirrorCase cases[] = {
      {"flip", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq"},
      // After 1. e4: Black's pawn on e5, White's on e2, Black still to move,
      // and no en-passant square behind a pawn that never moved.
      {"flip", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3",
       "rnbqkbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR b KQkq"},
      {"flip", "r3k3/8/8/8/8/8/8/4K2R w Kq -", "4k2r/8/8/8/8/8/8/R3K3 w Qk"},
      {"flip", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", "4k3/8/8/8/3Pp3/8/8/4K3 w  -"},
      {"flop", "4k3/8/8/8/8/8/8/R3K2R w KQ -", "3k4/8/8/8/8/8/8/R2K3R w  -"},
      {"flop", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3",
       "rnbkqbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBKQBNR b  -"},
      {"flop", "7k/8/8/8/8/8/8/K7 b - -", "k7/8/8/8/8/8/8/7K b  -"},
  };
  for (const MirrorCase& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.before);
    SetupTestPosition(c.before);
    EXPECT_EQ(Printed(c.command), "");
    const std::string after = SavedFen();
    EXPECT_EQ(after, c.after);
    // The keys and counts are those of the new board.
    const uint64_t key = Game()->position.hash_key;
    const uint64_t pawn_key = Game()->position.pawn_hash_key;
    const int pieces = Game()->position.TotalPieces;
    EXPECT_EQ(Game()->key_history_top, 0);
    SetupTestPosition(after);
    EXPECT_EQ(Game()->position.hash_key, key);
    EXPECT_EQ(Game()->position.pawn_hash_key, pawn_key);
    EXPECT_EQ(Game()->position.TotalPieces, pieces);
  }
}

// A flip with the side to move in check would leave the other side in check
// with this side to move: refused, the position as it was.
TEST_F(PositionCommandsTest, FlipIntoAnIllegalPositionIsRefused) {
  SetupTestPosition("4k3/8/8/8/8/8/4r3/4K3 w - -");
  const uint64_t key = Game()->position.hash_key;
  EXPECT_EQ(Printed("flip"),
            "ERROR side not on move is in check!\nERROR.  the position was not changed.\n");
  EXPECT_EQ(Game()->position.hash_key, key);
  EXPECT_EQ(SavedFen(), "4k3/8/8/8/8/8/4r3/4K3 w  -");
}

// Twice is the original position, less what a mirror cannot keep: the
// en-passant square, and after flop the castling rights.
TEST_F(PositionCommandsTest, MirrorsTwiceGiveTheOriginal) {
  for (const std::string& fen : move_lists::PerftSuiteFens()) {
    SCOPED_TRACE(fen);
    for (const char* command : {"flip", "flop"}) {
      SetupTestPosition(fen);
      const Position before = Game()->position;
      PlyState expected = Game()->ply_state[0];
      expected.ep_square = 0;
      if (std::strcmp(command, "flop") == 0) {
        expected.white_castle_status = expected.black_castle_status = 0;
      }
      const uint64_t key_before = Game()->position.hash_key;
      if (!Printed(command).empty()) {
        // Refused (a flip with the side to move in check): nothing changed.
        EXPECT_EQ(Game()->position.hash_key, key_before) << command;
        continue;
      }
      Printed(command);
      EXPECT_EQ(std::memcmp(Game()->position.board, before.board, sizeof before.board), 0)
          << command;
      EXPECT_EQ(Game()->ply_state[0].ep_square, expected.ep_square) << command;
      EXPECT_EQ(Game()->ply_state[0].white_castle_status, expected.white_castle_status);
      EXPECT_EQ(Game()->ply_state[0].black_castle_status, expected.black_castle_status);
      const uint64_t key = Game()->position.hash_key;
      SetupTestPosition(FormatPositionFen(&Game()->position, &Game()->ply_state[0], wtm));
      EXPECT_EQ(Game()->position.hash_key, key) << command;
    }
  }
}

// While a search runs, block 0 holds the node being searched; savepos
// writes the game position the search started from.
TEST_F(PositionCommandsTest, SaveposDuringASearchWritesTheGamePosition) {
  SetupTestPosition("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
  position_at_move_start = Game()->position;
  SearchBlock* block = Game();
  block->ply_state[1] = block->ply_state[0];
  const Move reply = PackMove(E7, E5, kPawn);
  PlayMoveAtPly(block, 1, reply, 0);
  shared->searching_own_move = 1;
  EXPECT_EQ(SavedFen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq");
  shared->searching_own_move = 0;
  TakeBackMoveAtPly(block, 1, reply, 0);
}

TEST_F(PositionCommandsTest, ScoreIsFromWhitesView) {
  const char* const labels[] = {
      "note: scores are for the white side",  "material evaluation.................",
      "development.........................", "pawn evaluation.....................",
      "passed pawn evaluation..............", "passed pawn race evaluation.........",
      "king safety evaluation..............", "interactive piece evaluation........",
      "total evaluation....................",
  };
  // White a queen up, Black to move: every view of the total is White's.
  for (const char* fen :
       {"4k3/pppp4/8/8/8/8/PPPP4/3QK3 b - -", "4k3/pppp4/8/8/8/8/PPPP4/3QK3 w - -"}) {
    SCOPED_TRACE(fen);
    SetupTestPosition(fen);
    const std::string text = Printed("score");
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (line.find("clearing") == std::string::npos) lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 9u) << text;
    for (size_t i = 0; i < 9; i++) EXPECT_TRUE(lines[i].starts_with(labels[i])) << lines[i];
    const double material = std::atof(lines[1].c_str() + std::strlen(labels[1]));
    const double total = std::atof(lines[8].c_str() + std::strlen(labels[8]));
    EXPECT_GT(material, 8.0);
    EXPECT_GT(total, 8.0);
  }
}

TEST_F(PositionCommandsTest, GeneratorSpeedTestLeavesThePosition) {
  SetupTestPosition(move_lists::kKiwipete);
  const Position before = Game()->position;
  testing::internal::CaptureStdout();
  RunMoveGeneratorSpeedTest(Game(), 1000);
  const std::string text = testing::internal::GetCapturedStdout();
  // 48 moves, a thousand times each way.
  EXPECT_NE(text.find("generated 48000 moves, time="), std::string::npos) << text;
  EXPECT_NE(text.find("generated/made/unmade 48000 moves, time="), std::string::npos) << text;
  EXPECT_NE(text.find("generated/made/unmade "), text.rfind("generated/made/unmade ")) << text;
  EXPECT_EQ(std::memcmp(&Game()->position, &before, sizeof before), 0);
}

// perft through the command, over every position of the suite at the
// deepest depth of at most 100000 leaves.
TEST_F(PositionCommandsTest, PerftCommandMatchesTheSuite) {
  const auto cases = move_lists::ReadPerftCases(TestDataPath("perft.epd"));
  ASSERT_FALSE(cases.empty());
  int counted = 0;
  for (const move_lists::PerftCase& c : cases) {
    int depth = 0;
    for (size_t d = 1; d <= c.counts.size(); d++) {
      if (c.counts[d - 1] != 0 && c.counts[d - 1] <= 100000) depth = static_cast<int>(d);
    }
    if (depth == 0) continue;
    SCOPED_TRACE(c.fen);
    const std::vector<std::string> words = Words(c.fen);
    std::string fields;
    for (size_t i = 0; i < words.size() && i < 4; i++) fields += " " + words[i];
    EXPECT_EQ(Printed("setboard" + fields), "");
    const std::string text = Printed("perft " + std::to_string(depth));
    const std::string expected = "total moves=" + std::to_string(c.counts[depth - 1]) + "  time=";
    EXPECT_TRUE(text.starts_with(expected)) << text;
    counted++;
  }
  EXPECT_GT(counted, 130);
}

}  // namespace
