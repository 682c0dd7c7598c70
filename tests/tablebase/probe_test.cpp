#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/shared_state.h"
#include "solver/attached_tables.h"
#include "solver/retrograde.h"
#include "solver/solver_board.h"
#include "tablebase/endings.h"
#include "tablebase/material_tree.h"
#include "tablebase/table_entries.h"
#include "tablebase/tablebase.h"
#include "test_support.h"

namespace {

// A different byte for nearly every entry, so a probe that reads the wrong
// entry (or the wrong table) gives itself away. Never 127.
int8_t PatternByte(uint64_t index, int salt) {
  const uint64_t mixed = (index + 1) * 0x9E3779B97F4A7C15ull ^ (salt * 0xC2B2AE3D27D4EB4Full);
  return static_cast<int8_t>(static_cast<int>((mixed >> 40) % 253) - 126);
}

// Probes block 0 as set up from the FEN at ply 1, as the search would.
int ProbeFen(const std::string& fen, int* score) {
  SetupTestPosition(fen);
  SearchBlock* block = shared->block_table[0];
  // A refused FEN leaves the initial position, which no table answers.
  int men = 0;
  for (char c : fen.substr(0, fen.find(' ')))
    men += std::isalpha(static_cast<unsigned char>(c)) != 0;
  EXPECT_EQ(block->position.TotalPieces, men) << "set-up refused " << fen;
  block->ply_state[1] = block->ply_state[0];
  return ScoreFromTablebase(block, 1, wtm, score);
}

class Probe : public testing::Test {
 protected:
  void SetUp() override {
    BuildTablebaseTables();
    directory_ = solver::MakeTemporaryDirectory();
    shared->draw_value[1] = 3;
    shared->draw_value[0] = -5;
  }
  void TearDown() override {
    solver::DetachTestTableFiles();
    solver::RemoveTemporaryDirectory(directory_);
    shared->draw_value[0] = shared->draw_value[1] = 0;
  }

  // A whole table of one side whose byte at index i is PatternByte(i, salt),
  // or `fill` everywhere when fill is given.
  void AttachTable(int id, int side, int salt, int fill = 1000) {
    std::vector<int8_t> bytes(ending_table[id].entry_count[side]);
    for (uint64_t i = 0; i < bytes.size(); ++i) {
      bytes[i] = fill == 1000 ? PatternByte(i, salt) : static_cast<int8_t>(fill);
    }
    const std::string path = directory_ + "/" + solver::TableFileName(id, side);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    solver::ScanTestTables(directory_);
  }

  // The score a probe of the board must give when the tables hold the
  // pattern: the entry is found by the rule of the probe, with the colours
  // taken from the sign that the material lookup gives.
  int ExpectedScore(const solver::Board& board, const int salts[2]) {
    PieceSquareList white;
    PieceSquareList black;
    solver::ListsFromBoard(board, &white, &black);
    int counts[kMaterialLevels] = {};
    const int kinds[7] = {0, 0, 1, 2, 3, 4, 0};
    for (int m = 2; m < board.count; ++m) {
      counts[kinds[board.man[m].piece] + (board.man[m].white ? 0 : 5)]++;
    }
    int id = FindEndingByMaterial(counts);
    const bool black_first = id < 0;
    id = black_first ? -id : id;
    const int side = board.white_to_move != black_first ? 0 : 1;
    const int ep = ep_square_ ? ep_square_ : kNoEnPassant;
    const uint64_t index = ending_table[id].index_fn[side](
        black_first ? &black : &white, black_first ? &white : &black, ep, black_first);
    const int table = ending_table[id].ending_flags & kOneTableForBothSides ? 0 : side;
    const int value = DecodeOneByteEntry(PatternByte(index, salts[table]));
    return ScoreFromTableValue(value, board.white_to_move);
  }

  std::string directory_;
  int ep_square_ = 0;
};

TEST_F(Probe, MaterialWithoutATableAnswersNothing) {
  AttachTable(FindEndingByName("kqk"), 0, 1);
  const char* fens[] = {
      "8/8/8/4k3/8/8/8/4K3 w - - 0 1",       // bare kings
      "8/8/8/8/7k/8/8/QQQQK3 w - - 0 1",     // four queens
      "8/8/8/4k3/8/8/8/NNNNK3 w - - 0 1",    // four of a kind: beyond the lists
      "8/8/1pp5/8/7k/8/8/QQQ1K3 w - - 0 1",  // five men besides the kings
      "8/8/8/4k3/8/8/8/1Q2K3 b - - 0 1",     // kqk, but no B table
  };
  for (const char* fen : fens) {
    int score = 12345;
    EXPECT_EQ(ProbeFen(fen, &score), 0) << fen;
    EXPECT_EQ(score, 12345) << fen;
  }
}

// Every ending has its functions; a descriptor without one still answers
// nothing rather than calling through null.
TEST_F(Probe, EndingsWithoutIndexFunctionsAnswerNothing) {
  const int id = FindEndingByName("kqrkr");
  // A sparse file of the table's length: the scan checks it.
  const std::string path = directory_ + "/" + solver::TableFileName(id, 0);
  std::ofstream(path, std::ios::binary).put(1);
  std::filesystem::resize_file(path, ending_table[id].entry_count[0]);
  ASSERT_EQ(solver::ScanTestTables(directory_), 5);
  const IndexFunction saved = ending_table[id].index_fn[0];
  ending_table[id].index_fn[0] = nullptr;
  int score = 0;
  EXPECT_EQ(ProbeFen("8/8/8/8/7k/8/6r1/1R1QK3 w - - 0 1", &score), 0);
  ending_table[id].index_fn[0] = saved;
}

TEST_F(Probe, StoredValuesBecomeScores) {
  const int id = FindEndingByName("kqk");
  struct Case {
    int stored;
    int found;
    int score;
  };
  const Case cases[] = {{1, 1, 32516},   {-1, 1, -32518},   {-128, 1, 32514}, {-127, 1, -32516},
                        {126, 1, 32766}, {-126, 1, -32768}, {0, 1, 3},        {127, 0, 0}};
  for (const Case& c : cases) {
    AttachTable(id, 0, 0, c.stored);
    int score = 0;
    EXPECT_EQ(ProbeFen("8/8/8/4k3/8/8/8/1Q2K3 w - - 0 1", &score), c.found) << c.stored;
    if (c.found) {
      EXPECT_EQ(score, c.score) << c.stored;
    }
  }
}

// With the colours turned, the same ending is found with the lists
// exchanged and the ranks flipped, and Black to move reads the W table.
TEST_F(Probe, PawnOfEitherColour) {
  const int id = FindEndingByName("kpk");
  int counts[kMaterialLevels] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  AttachTable(id, 0, 1);
  AttachTable(id, 1, 2);
  EXPECT_EQ(FindEndingByMaterial(counts), id);
  counts[0] = 0;
  counts[5] = 1;
  EXPECT_EQ(FindEndingByMaterial(counts), -id);
  const int salts[2] = {1, 2};
  std::mt19937 random(3);
  std::uniform_int_distribution<int> square(0, 63);
  for (int trial = 0; trial < 2000; ++trial) {
    const bool white_pawn = trial % 2;
    solver::Material material;
    material.men.push_back({solver::kPawn, static_cast<int8_t>(white_pawn), 0});
    const int squares[3] = {square(random), square(random), square(random)};
    const solver::Board board = solver::MakeBoard(material, squares, (trial / 2) % 2);
    if (!solver::IsLegal(board)) continue;
    int score = 0;
    ASSERT_EQ(ProbeFen(solver::ToFen(board), &score), 1) << solver::ToFen(board);
    ASSERT_EQ(score, ExpectedScore(board, salts)) << solver::ToFen(board);
  }
}

TEST_F(Probe, OneTableForBothSides) {
  const int id = FindEndingByName("knkn");
  AttachTable(id, 0, 4);
  const int salts[2] = {4, 4};
  const solver::Material material = solver::MaterialFromName("knkn");
  std::mt19937 random(5);
  std::uniform_int_distribution<int> square(0, 63);
  int probed = 0;
  while (probed < 1000) {
    const int squares[4] = {square(random), square(random), square(random), square(random)};
    const solver::Board board = solver::MakeBoard(material, squares, probed % 2);
    if (!solver::IsLegal(board)) continue;
    int score = 0;
    ASSERT_EQ(ProbeFen(solver::ToFen(board), &score), 1) << solver::ToFen(board);
    ASSERT_EQ(score, ExpectedScore(board, salts)) << solver::ToFen(board);
    ++probed;
  }
}

// kpkp: the en-passant square of the ply goes to the index function, and no
// square passes as 127.
TEST_F(Probe, EnPassantSquareReachesTheIndex) {
  const int id = FindEndingByName("kpkp");
  AttachTable(id, 0, 6);
  AttachTable(id, 1, 7);
  const int salts[2] = {6, 7};
  struct Case {
    const char* fen;
    int ep;
  };
  const Case cases[] = {
      {"7k/8/8/5Pp1/8/8/8/3K4 w - g6 0 1", 46}, {"7k/8/8/5Pp1/8/8/8/3K4 w - - 0 1", 0},
      {"k7/8/8/8/pP6/8/8/2K5 b - b3 0 1", 17},  {"k7/8/8/8/pP6/8/8/2K5 b - - 0 1", 0},
      {"3k4/8/8/8/4pP2/8/8/K7 b - f3 0 1", 21},
  };
  for (const Case& c : cases) {
    int score = 0;
    ASSERT_EQ(ProbeFen(c.fen, &score), 1) << c.fen;
    ASSERT_EQ(shared->block_table[0]->ply_state[1].ep_square, c.ep) << c.fen;
    // The same position on the solver's board.
    solver::Board board;
    board.count = 0;
    const Position& p = shared->block_table[0]->position;
    board.man[board.count++] = {solver::kKing, 1, p.white_king};
    board.man[board.count++] = {solver::kKing, 0, p.black_king};
    board.man[board.count++] = {solver::kPawn, 1, static_cast<int8_t>(LowestSquare(p.w_pawn))};
    board.man[board.count++] = {solver::kPawn, 0, static_cast<int8_t>(LowestSquare(p.b_pawn))};
    board.white_to_move = wtm;
    ep_square_ = c.ep;
    EXPECT_EQ(score, ExpectedScore(board, salts)) << c.fen;
    ep_square_ = 0;
  }
}

}  // namespace
