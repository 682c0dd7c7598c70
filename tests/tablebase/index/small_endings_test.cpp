#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "index/index_coverage.h"
#include "solver/attached_tables.h"
#include "solver/retrograde.h"
#include "solver/solver_board.h"
#include "tablebase/endings.h"
#include "tablebase/material_tree.h"

namespace {

using solver::Board;

constexpr int Square(const char* name) {
  return (name[1] - '1') * 8 + (name[0] - 'a');
}

int EndingId(const std::string& name) {
  for (const EndingDescriptor& ending : ending_table) {
    if (name == ending.ending_name) return ending.ending_id;
  }
  return 0;
}

uint64_t IndexOf(int id, int side, const Board& board, int ep = kNoEnPassant, int mirror = 0) {
  PieceSquareList white;
  PieceSquareList black;
  solver::ListsFromBoard(board, &white, &black);
  const PieceSquareList* first = mirror ? &black : &white;
  const PieceSquareList* second = mirror ? &white : &black;
  return ending_table[id].index_fn[side](first, second, ep, mirror);
}

// A random legal position of the ending, first-named side White, with the
// given side to move (0 the first-named side).
Board RandomBoard(int id, int side, std::mt19937* random) {
  const solver::Material material = solver::MaterialFromName(ending_table[id].ending_name);
  std::uniform_int_distribution<int> square(0, 63);
  for (;;) {
    int squares[solver::kMaxMen];
    for (int m = 0; m < 2 + static_cast<int>(material.men.size()); ++m)
      squares[m] = square(*random);
    const Board board = solver::MakeBoard(material, squares, side == 0);
    if (solver::IsLegal(board)) return board;
  }
}

class SmallEndingIndex : public testing::Test {
 protected:
  static void SetUpTestSuite() { BuildTablebaseTables(); }
};

TEST_F(SmallEndingIndex, ThreeManFunctionsCoverEveryPlacement) {
  for (int id = 1; id <= 5; ++id) {
    for (int side = 0; side < 2; ++side) {
      const IndexCoverage coverage = CoverIndexFunction(id, side, true);
      EXPECT_EQ(coverage.error, "") << ending_table[id].ending_name << " side " << side;
      EXPECT_EQ(coverage.largest, ending_table[id].entry_count[side])
          << ending_table[id].ending_name << " side " << side;
    }
  }
}

// Indices worked out by hand from the numbering rules.
TEST_F(SmallEndingIndex, WorkedIndices) {
  struct Case {
    const char* ending;
    int side;
    const char* squares[4];  // White's king, Black's king, then the men
    const char* ep;
    uint64_t index;
  };
  const Case cases[] = {
      // Pair a1-f1 starts at 144; e4 is the pawn's 20th allowed square.
      {"kpk", 0, {"a1", "f1", "e4"}, nullptr, 164},
      // Pair b1-c3 is number 45; the queen on h8 skips both kings.
      {"kqk", 1, {"c3", "b1", "h8"}, nullptr, 2851},
      // Pair a1-c3 is 12; bishop d4 skips both kings, knight b1 skips a1.
      {"kbnk", 1, {"c3", "a1", "d4", "b1"}, nullptr, 46909},
      // The last index: kings d8 and h8, g5 takes towards h6.
      {"kpkp", 0, {"d8", "h8", "g5", "h5"}, "h6", 3863491},
      // Black's b4 takes towards a3; pair a8-c1 is 1574.
      {"kpkp", 1, {"c1", "a8", "a4", "b4"}, "a3", 3860244},
  };
  for (const Case& c : cases) {
    const int id = EndingId(c.ending);
    const solver::Material material = solver::MaterialFromName(c.ending);
    int squares[solver::kMaxMen];
    for (int m = 0; m < 2 + static_cast<int>(material.men.size()); ++m)
      squares[m] = Square(c.squares[m]);
    const Board board = solver::MakeBoard(material, squares, c.side == 0);
    ASSERT_TRUE(solver::IsLegal(board)) << c.ending;
    EXPECT_EQ(IndexOf(id, c.side, board, c.ep ? Square(c.ep) : kNoEnPassant), c.index) << c.ending;
  }
}

TEST_F(SmallEndingIndex, OneTableEndingsIndexBothSidesAlike) {
  std::mt19937 random(7);
  for (const char* name : {"knkn", "kbkb", "krkr", "kqkq"}) {
    const int id = EndingId(name);
    ASSERT_TRUE(ending_table[id].ending_flags & kOneTableForBothSides) << name;
    for (int trial = 0; trial < 2000; ++trial) {
      const Board board = RandomBoard(id, 1, &random);
      PieceSquareList white;
      PieceSquareList black;
      solver::ListsFromBoard(board, &white, &black);
      ASSERT_EQ(ending_table[id].index_fn[1](&white, &black, kNoEnPassant, 0),
                ending_table[id].index_fn[0](&black, &white, kNoEnPassant, 0))
          << name << " " << solver::ToFen(board);
    }
  }
}

// The last six indices of krk with White to move are reached only by
// positions in which the rook checks the black king.
TEST_F(SmallEndingIndex, RookChecksHoldTheCutIndices) {
  const int id = EndingId("krk");
  const solver::Material material = solver::MaterialFromName("krk");
  int reached = 0;
  for (int wk = 0; wk < 64; ++wk) {
    for (int bk = 0; bk < 64; ++bk) {
      for (int rook = 0; rook < 64; ++rook) {
        const int squares[3] = {wk, bk, rook};
        const Board board = solver::MakeBoard(material, squares, 1);
        Board black_to_move = board;
        black_to_move.white_to_move = 0;
        // Legal but for the check: Black to move would be a legal position.
        if (!solver::IsLegal(black_to_move)) continue;
        if (IndexOf(id, 0, board) < ending_table[id].entry_count[0]) continue;
        ++reached;
        EXPECT_TRUE(solver::SideToMoveInCheck(black_to_move)) << solver::ToFen(board);
      }
    }
  }
  EXPECT_GT(reached, 0);
}

// Mirror 1 reads Black as the first-named side: the same index as the
// colour-exchanged, rank-mirrored position with mirror 0.
TEST_F(SmallEndingIndex, MirrorReadsBlackAsTheFirstNamedSide) {
  std::mt19937 random(11);
  for (const char* name : {"kpk", "kpkp", "knkp", "kqkp", "kppk", "knpk", "kqpk"}) {
    const int id = EndingId(name);
    for (int side = 0; side < 2; ++side) {
      for (int trial = 0; trial < 2000; ++trial) {
        const Board board = RandomBoard(id, side, &random);
        Board mirrored = board;
        for (int m = 0; m < board.count; ++m) {
          mirrored.man[m].white = !board.man[m].white;
          mirrored.man[m].square = static_cast<int8_t>(board.man[m].square ^ 56);
        }
        std::swap(mirrored.man[0], mirrored.man[1]);
        ASSERT_EQ(IndexOf(id, side, mirrored, kNoEnPassant, 1), IndexOf(id, side, board))
            << name << " " << solver::ToFen(board);
      }
    }
  }
}

// Symmetry images share their index, so placements outside the normalised
// king squares reach the same entries as the ones the coverage walk visits.
// Without pawns the one exception: both kings on one long diagonal, where a
// position and its reflection in it keep two indices.
TEST_F(SmallEndingIndex, SymmetryImagesShareTheIndex) {
  std::mt19937 random(13);
  for (int id = 1; id <= 35; ++id) {
    const std::string name = ending_table[id].ending_name;
    const bool pawns = name.find('p') != std::string::npos;
    for (int side = 0; side < 2; ++side) {
      for (int trial = 0; trial < 500; ++trial) {
        const Board board = RandomBoard(id, side, &random);
        std::set<uint64_t> indices;
        for (int symmetry = 0; symmetry < (pawns ? 2 : 8); ++symmetry) {
          Board image = board;
          for (int m = 0; m < board.count; ++m) {
            image.man[m].square = static_cast<int8_t>(MapSquare(symmetry, board.man[m].square));
          }
          indices.insert(IndexOf(id, side, image));
        }
        const int wk = board.man[0].square;
        const int bk = board.man[1].square;
        const bool shared_long_diagonal = ((wk & 7) == (wk >> 3) && (bk & 7) == (bk >> 3)) ||
                                          ((wk & 7) + (wk >> 3) == 7 && (bk & 7) + (bk >> 3) == 7);
        ASSERT_LE(indices.size(), !pawns && shared_long_diagonal ? 2u : 1u)
            << name << " side " << side << " " << solver::ToFen(board);
      }
    }
  }
}

}  // namespace
