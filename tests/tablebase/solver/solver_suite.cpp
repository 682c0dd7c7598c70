// The test solver against outside knowledge, and the engine's probe against
// tables the solver made.
//
// Per ending: the longest win equals the published one; every value is the
// best over its successors; the wins that Stockfish confirmed with
// "go mate N" (tests/data/tablebase_mates.txt) have the same distance; and
// the probe of table files written from the solver's values, raw and
// compressed, found by the engine's path scan and read through its block
// cache and index functions, answers every position of a random sample with
// the solver's value as a score. From the longest kqk and krk wins the
// tablebase line runs to mate. Each CTest entry runs one ending, so the
// ending is solved once per process.
//
// --full checks the successors of every position, not a sample.
// --print-wins N prints N won positions per ending ("ending;fen;moves"), the
// input from which the Stockfish fixture is regenerated, and runs no test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/move_lists.h"
#include "common/shared_state.h"
#include "control/commands.h"
#include "control/setup_settings.h"
#include "input/tokenizer.h"
#include "solver/attached_tables.h"
#include "solver/retrograde.h"
#include "solver/solver_board.h"
#include "solver/table_writer.h"
#include "tablebase/endings.h"
#include "tablebase/material_tree.h"
#include "tablebase/tablebase.h"
#include "test_support.h"

namespace {

using solver::Board;

bool full_check = false;

const char* const kEndings[] = {"kqk", "krk", "kpk", "kbbk", "kbnk", "kqkr"};

int EndingId(const std::string& name) {
  for (const EndingDescriptor& ending : ending_table) {
    if (name == ending.ending_name) return ending.ending_id;
  }
  return 0;
}

// A random legal position of the ending, either side to move; with
// `either_colour`, the first-named side is White or Black at random.
Board RandomPosition(const solver::Material& material, bool either_colour, std::mt19937* random) {
  std::uniform_int_distribution<int> square(0, 63);
  std::uniform_int_distribution<int> coin(0, 1);
  for (;;) {
    int squares[solver::kMaxMen];
    for (int m = 0; m < 2 + static_cast<int>(material.men.size()); ++m)
      squares[m] = square(*random);
    Board board = solver::MakeBoard(material, squares, coin(*random));
    if (!solver::IsLegal(board)) continue;
    if (either_colour && coin(*random)) board = solver::ColoursExchanged(board);
    return board;
  }
}

TEST(SolverBoard, MovesAgreeWithTheEngine) {
  std::mt19937 random(17);
  for (const char* name : {"kqkr", "kbnk", "kpk", "kppk", "krkp", "knkn"}) {
    const solver::Material material = solver::MaterialFromName(name);
    for (int trial = 0; trial < 300; ++trial) {
      const Board board = RandomPosition(material, true, &random);
      std::vector<Board> successors;
      solver::LegalSuccessors(board, &successors);
      SetupTestPosition(solver::ToFen(board));
      const size_t engine = move_lists::LegalMoves(move_lists::BlockZero(), 0, wtm).size();
      ASSERT_EQ(successors.size(), engine) << solver::ToFen(board);
    }
  }
}

// Taking a move back and making it again are inverse: every predecessor has
// the position among its successors, and every quiet successor has it among
// its predecessors.
TEST(SolverBoard, UnmovesInvertMoves) {
  std::mt19937 random(19);
  auto contains = [](const std::vector<Board>& boards, const Board& wanted) {
    for (const Board& b : boards) {
      if (solver::ToFen(b) == solver::ToFen(wanted)) return true;
    }
    return false;
  };
  for (const char* name : {"kqkr", "kbbk", "kpk", "knpk"}) {
    const solver::Material material = solver::MaterialFromName(name);
    for (int trial = 0; trial < 200; ++trial) {
      const Board board = RandomPosition(material, true, &random);
      std::vector<Board> predecessors;
      std::vector<Board> successors;
      solver::LegalPredecessors(board, &predecessors);
      for (const Board& before : predecessors) {
        solver::LegalSuccessors(before, &successors);
        ASSERT_TRUE(contains(successors, board))
            << solver::ToFen(before) << " -> " << solver::ToFen(board);
      }
      solver::LegalSuccessors(board, &successors);
      for (const Board& after : successors) {
        bool quiet = after.count == board.count;
        for (int m = 0; quiet && m < board.count; ++m)
          quiet = after.man[m].piece == board.man[m].piece;
        if (!quiet) continue;
        solver::LegalPredecessors(after, &predecessors);
        ASSERT_TRUE(contains(predecessors, board))
            << solver::ToFen(board) << " -> " << solver::ToFen(after);
      }
    }
  }
}

class SolvedEnding : public testing::TestWithParam<const char*> {
 protected:
  const solver::SolvedEnding& Solved() {
    return solver::SolveEnding(solver::MaterialFromName(GetParam()));
  }
};

TEST_P(SolvedEnding, LongestWinIsThePublishedOne) {
  const std::map<std::string, int> published = {{"kqk", 10},  {"krk", 16},  {"kpk", 28},
                                                {"kbbk", 19}, {"kbnk", 33}, {"kqkr", 35}};
  ASSERT_EQ(published.count(GetParam()), 1u);
  EXPECT_EQ(Solved().longest_win, published.at(GetParam()));
}

struct BellmanCheck {
  uint64_t stride = 1;
  uint64_t seen = 0;
  uint64_t checked = 0;
  std::string first_fault;
};

// The solver's values against one step forward: every position when
// `stride` is 1, else every stride-th.
std::string CheckValuesBySuccessors(const solver::SolvedEnding& ending, uint64_t stride,
                                    uint64_t* checked) {
  BellmanCheck check;
  check.stride = stride;
  solver::ForEachPosition(
      ending,
      [](const Board& board, int value, void* context) {
        auto* c = static_cast<BellmanCheck*>(context);
        if (c->seen++ % c->stride != 0) return;
        ++c->checked;
        const int by_successors = solver::ValueBySuccessors(board);
        if (by_successors != value && c->first_fault.empty()) {
          c->first_fault = solver::ToFen(board) + " holds " + std::to_string(value) +
                           ", successors give " + std::to_string(by_successors);
        }
      },
      &check);
  *checked = check.checked;
  return check.first_fault;
}

TEST_P(SolvedEnding, EachValueIsTheBestOfItsSuccessors) {
  const solver::SolvedEnding& ending = Solved();
  // Three men every position; four men about 40000 of them, all with --full.
  uint64_t checked = 0;
  const uint64_t stride = ending.material.men.size() == 1 || full_check ? 1 : 97;
  EXPECT_EQ(CheckValuesBySuccessors(ending, stride, &checked), "");
  EXPECT_GT(checked, 1000u);
}

TEST_P(SolvedEnding, AgreesWithStockfish) {
  std::ifstream in(TestDataPath("tablebase_mates.txt"));
  int checked = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string ending;
    std::string fen;
    std::string mate;
    std::getline(fields, ending, ';');
    std::getline(fields, fen, ';');
    std::getline(fields, mate);
    if (ending != GetParam()) continue;
    Board board;
    ASSERT_TRUE(solver::BoardFromFen(fen, &board)) << line;
    ASSERT_EQ(mate.rfind("mate ", 0), 0u) << line;
    const int moves = std::atoi(mate.c_str() + 5);
    EXPECT_EQ(solver::ValueOf(board), solver::WinIn(moves)) << line;
    ++checked;
  }
  EXPECT_GE(checked, 20) << "fixture positions of " << GetParam();
}

// What the probe must answer for a solver value: two centipawns a step from
// the mate score, and the side's draw score for a draw.
int ExpectedScore(int value, int white_to_move) {
  if (value > 0) return 2 * value - 32766;
  if (value < 0) return 2 * value + 32764;
  return shared->draw_value[white_to_move];
}

// The ending's tables written raw into one directory and compressed into
// another, with the name form depending on the ending.
std::string scratch_empty_directory() {
  static const solver::ScratchTables empty;
  return empty.directory;
}

struct SolverTables {
  solver::ScratchTables scratch;
  std::string raw;
  std::string packed;
  std::string error;
};

void WriteSolverTables(const char* name, SolverTables* tables) {
  const int id = EndingId(name);
  tables->raw = tables->scratch.directory + "/raw";
  tables->packed = tables->scratch.directory + "/packed";
  std::filesystem::create_directory(tables->raw);
  std::filesystem::create_directory(tables->packed);
  const solver::WrittenTables written = solver::WriteTableFiles(id, tables->raw);
  tables->error = written.error;
  if (!tables->error.empty()) return;
  const auto form = static_cast<solver::CompressedName>(id % 4);
  tables->error = solver::WriteCompressedTables(id, written, tables->packed, form);
}

// Both forms of the tables answer every position of a random sample with
// the solver's value, found by the engine's own path scan through a cache
// far smaller than the tables.
void ExpectProbeToAnswerTheSolver(const char* name) {
  SolverTables tables;
  WriteSolverTables(name, &tables);
  ASSERT_EQ(tables.error, "");
  shared->draw_value[1] = 3;
  shared->draw_value[0] = -5;
  const solver::Material material = solver::MaterialFromName(name);
  SearchBlock* block = shared->block_table[0];
  for (const std::string& directory : {tables.raw, tables.packed}) {
    ASSERT_EQ(solver::ScanTestTables(directory, 16), 2 + static_cast<int>(material.men.size()));
    if (directory == tables.packed) {
      EXPECT_GT(tb_decode_bytes, 0);
    }
    std::mt19937 random(23);
    int sides_seen[2][2] = {};
    for (int trial = 0; trial < 10000; ++trial) {
      const Board board = RandomPosition(material, true, &random);
      const std::string fen = solver::ToFen(board);
      SetupTestPosition(fen);
      ASSERT_EQ(block->position.TotalPieces, board.count) << "set-up refused " << fen;
      block->ply_state[1] = block->ply_state[0];
      int score = 0;
      ASSERT_EQ(ScoreFromTablebase(block, 1, wtm, &score), 1) << directory << " " << fen;
      ASSERT_EQ(score, ExpectedScore(solver::ValueOf(board), board.white_to_move))
          << directory << " " << fen;
      sides_seen[board.man[2].white][board.white_to_move]++;
    }
    // Either colour stronger, either side to move.
    for (auto& colour : sides_seen) {
      for (int count : colour) EXPECT_GT(count, 1000);
    }
  }
  shared->draw_value[0] = shared->draw_value[1] = 0;
}

TEST_P(SolvedEnding, ProbeAnswersTheSolversValues) {
  Solved();
  ExpectProbeToAnswerTheSolver(GetParam());
}

// The line the tables print from a longest win: the winner's moves, the
// loser's replies, the last move mate, and the game position as before.
class TablebaseLine : public SolvedEnding {};

TEST_P(TablebaseLine, LongestLineEndsInMate) {
  const solver::SolvedEnding& ending = Solved();
  SolverTables tables;
  WriteSolverTables(GetParam(), &tables);
  ASSERT_EQ(tables.error, "");
  ASSERT_GT(solver::ScanTestTables(tables.packed), 0);
  struct Longest {
    int value;
    std::string fen;
  } longest{solver::WinIn(ending.longest_win), ""};
  solver::ForEachPosition(
      ending,
      [](const Board& board, int value, void* context) {
        auto* l = static_cast<Longest*>(context);
        if (value == l->value && l->fen.empty()) l->fen = solver::ToFen(board);
      },
      &longest);
  ASSERT_FALSE(longest.fen.empty());
  SetupTestPosition(longest.fen);
  SearchBlock* block = shared->block_table[0];
  const Position before = block->position;
  const int saved_mask = shared->display_mask;
  shared->display_mask &= ~0x40;
  testing::internal::CaptureStdout();
  PrintTablebaseLine(block);
  std::fflush(stdout);
  const std::string text = testing::internal::GetCapturedStdout();
  shared->display_mask = saved_mask;
  std::istringstream words(text);
  std::vector<std::string> moves;
  for (std::string word; words >> word;) moves.push_back(word);
  ASSERT_EQ(static_cast<int>(moves.size()), 2 * ending.longest_win - 1) << text;
  EXPECT_EQ(moves.back().back(), '#') << text;
  EXPECT_EQ(std::memcmp(&before, &block->position, sizeof before), 0);
}

INSTANTIATE_TEST_SUITE_P(Endings, SolvedEnding, testing::ValuesIn(kEndings),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

// One five-man ending of each family the solver can finish: two pieces
// against one (kbnkn, whose last W indices are cut), a pawn against two
// pieces (knnkp, whose B function reads the pawn rank-flipped), three men
// against a bare king (kbbnk, whose waiting bishops skip the knight). Each
// needs a gigabyte or more and minutes to solve, so they carry the label
// slow.
class SolvedFiveManEnding : public testing::TestWithParam<const char*> {
 protected:
  const solver::SolvedEnding& Solved() {
    return solver::SolveEnding(solver::MaterialFromName(GetParam()));
  }
};

TEST_P(SolvedFiveManEnding, ValuesAreTheBestOfTheirSuccessors) {
  uint64_t checked = 0;
  EXPECT_EQ(CheckValuesBySuccessors(Solved(), 10007, &checked), "");
  EXPECT_GT(checked, 5000u);
}

TEST_P(SolvedFiveManEnding, ProbeAnswersTheSolversValues) {
  Solved();
  ExpectProbeToAnswerTheSolver(GetParam());
}

INSTANTIATE_TEST_SUITE_P(FiveMen, SolvedFiveManEnding, testing::Values("kbnkn", "knnkp", "kbbnk"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

std::string CommandOutput(const std::string& line) {
  std::snprintf(input_line, sizeof input_line, "%s", line.c_str());
  testing::internal::CaptureStdout();
  ExecuteCommand(shared->block_table[0]);
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

// The commands as a user gives them: "tbpath" finds both forms of the
// tables, "egtb" prints the line of best play to mate.
TEST_P(TablebaseLine, TbpathAndEgtbCommands) {
  SolverTables tables;
  WriteSolverTables(GetParam(), &tables);
  ASSERT_EQ(tables.error, "");
  const int saved_mask = shared->display_mask;
  shared->display_mask = 0xcff;
  for (const std::string& directory : {tables.raw, tables.packed}) {
    const std::string found = CommandOutput("tbpath " + directory);
    EXPECT_NE(found.find("3 piece tablebase files found"), std::string::npos) << found;
    if (directory == tables.packed) {
      EXPECT_NE(found.find("kb of RAM used for TB indices"), std::string::npos) << found;
    }
    ASSERT_EQ(tb_enabled, 1);
    SetupTestPosition(std::string(GetParam()) == "kqk" ? "8/8/8/3k4/8/8/8/1Q2K3 w - - 0 1"
                                                       : "8/8/8/3k4/8/8/8/1R2K3 w - - 0 1");
    const std::string line = CommandOutput("egtb");
    ASSERT_GT(line.size(), 10u) << directory;
    EXPECT_EQ(line.rfind("1. ", 0), 0u) << line;
    EXPECT_NE(line.find("#\n"), std::string::npos) << line;
  }
  CommandOutput("tbpath " + scratch_empty_directory());
  EXPECT_EQ(tb_enabled, 0);
  shared->display_mask = saved_mask;
}

INSTANTIATE_TEST_SUITE_P(Lines, TablebaseLine, testing::Values("kqk", "krk"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

// Won positions for the Stockfish fixture, taken in turn from every
// distance, the shortest first.
void PrintWins(int per_ending) {
  for (const char* name : kEndings) {
    const solver::SolvedEnding& ending = solver::SolveEnding(solver::MaterialFromName(name));
    std::map<int, std::vector<Board>> by_distance;
    struct Context {
      std::map<int, std::vector<Board>>* by_distance;
    } context{&by_distance};
    solver::ForEachPosition(
        ending,
        [](const Board& board, int value, void* c) {
          auto& wins = (*static_cast<Context*>(c)->by_distance)[32767 - value];
          if (value > 0 && wins.size() < 200) wins.push_back(board);
        },
        &context);
    std::mt19937 random(29);
    int printed = 0;
    for (int round = 0; printed < per_ending && round < 200; ++round) {
      for (auto it = by_distance.begin(); it != by_distance.end() && printed < per_ending; ++it) {
        if (it->second.empty()) continue;
        std::uniform_int_distribution<size_t> pick(0, it->second.size() - 1);
        const Board& board = it->second[pick(random)];
        std::cout << name << ";" << solver::ToFen(board) << ";" << it->first << "\n";
        ++printed;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  InitEngineForTests();
  BuildTablebaseTables();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--full") == 0) full_check = true;
    if (std::strcmp(argv[i], "--print-wins") == 0 && i + 1 < argc) {
      PrintWins(std::atoi(argv[i + 1]));
      return 0;
    }
  }
  return RUN_ALL_TESTS();
}
