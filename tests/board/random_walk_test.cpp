// Long random games played with the incremental make and take-back: every
// position must equal the one rebuilt from its board, and taking all moves
// back must restore the start byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "common/position.h"
#include "move_lists.h"
#include "test_support.h"

namespace {

using move_lists::kInitial;

using move_lists::BlockZero;
using move_lists::LegalMoves;
using move_lists::MoveText;

constexpr int kWalkPlies = 60;

// The first field that differs, or an empty text.
std::string FirstDifference(const Position& a, const Position& b) {
  std::ostringstream out;
#define OLVANE_COMPARE(field) \
  if (a.field != b.field) out << #field << ": " << +a.field << " vs " << +b.field << "; ";
  OLVANE_COMPARE(white_occupancy)
  OLVANE_COMPARE(black_occupancy)
  OLVANE_COMPARE(occupancy_rotated_left90)
  OLVANE_COMPARE(occupancy_rotated_left45)
  OLVANE_COMPARE(occupancy_rotated_right45)
  OLVANE_COMPARE(rooks_queens)
  OLVANE_COMPARE(bishops_queens)
  OLVANE_COMPARE(w_pawn)
  OLVANE_COMPARE(w_knight)
  OLVANE_COMPARE(w_bishop)
  OLVANE_COMPARE(w_rook)
  OLVANE_COMPARE(w_queen)
  OLVANE_COMPARE(b_pawn)
  OLVANE_COMPARE(b_knight)
  OLVANE_COMPARE(b_bishop)
  OLVANE_COMPARE(b_rook)
  OLVANE_COMPARE(b_queen)
  OLVANE_COMPARE(hash_key)
  OLVANE_COMPARE(pawn_hash_key)
  OLVANE_COMPARE(material_evaluation)
  OLVANE_COMPARE(white_king)
  OLVANE_COMPARE(black_king)
  OLVANE_COMPARE(white_pieces)
  OLVANE_COMPARE(white_minors)
  OLVANE_COMPARE(white_majors)
  OLVANE_COMPARE(white_pawns)
  OLVANE_COMPARE(black_pieces)
  OLVANE_COMPARE(black_minors)
  OLVANE_COMPARE(black_majors)
  OLVANE_COMPARE(black_pawns)
  OLVANE_COMPARE(TotalPieces)
#undef OLVANE_COMPARE
  if (std::memcmp(a.board, b.board, sizeof a.board) != 0) out << "board; ";
  return out.str();
}

std::vector<std::string> WalkStarts() {
  std::vector<std::string> fens = {kInitial};
  for (const std::string& fen : move_lists::PerftSuiteFens()) fens.push_back(fen);
  return fens;
}

// One random game of up to kWalkPlies plies from the set-up position. The
// moves favour captures and promotions a little so games reach endings.
void WalkOnce(std::mt19937& random, const std::string& fen, int* plies_made) {
  SetupTestPosition(fen);
  SearchBlock* block = BlockZero();
  const Position start = block->position;
  const PlyState start_state = block->ply_state[0];
  std::vector<Move> path;
  int side = wtm;
  for (int ply = 0; ply < kWalkPlies; ++ply) {
    std::vector<Move> legal = LegalMoves(block, ply, side);
    if (legal.empty()) break;
    Move m = legal[random() % legal.size()];
    if (random() % 3 == 0) {
      for (Move candidate : legal) {
        if (MoveCaptured(candidate) || MovePromote(candidate)) m = candidate;
      }
    }
    PlayMoveAtPly(block, ply, m, side);
    path.push_back(m);
    side ^= 1;

    // Rebuild a copy from the board alone and compare every view.
    const Position made = block->position;
    DeriveBitboards(&block->ply_state[ply + 1]);
    const std::string difference = FirstDifference(made, block->position);
    ASSERT_EQ(difference, "") << "after " << MoveText(m) << " at ply " << ply << " from " << fen;
    block->position = made;
  }
  *plies_made += static_cast<int>(path.size());
  for (int ply = static_cast<int>(path.size()) - 1; ply >= 0; --ply) {
    side ^= 1;
    TakeBackMoveAtPly(block, ply, path[ply], side);
  }
  ASSERT_EQ(FirstDifference(start, block->position), "") << fen;
  ASSERT_EQ(std::memcmp(&start, &block->position, sizeof start), 0) << fen;
  ASSERT_EQ(std::memcmp(&start_state, &block->ply_state[0], sizeof start_state), 0) << fen;
}

TEST(RandomWalk, IncrementalPositionMatchesTheRebuiltOne) {
  std::mt19937 random(2024);
  int plies_made = 0;
  for (const std::string& fen : WalkStarts()) {
    for (int game = 0; game < 20; ++game) {
      WalkOnce(random, fen, &plies_made);
      if (HasFatalFailure()) return;
    }
  }
  EXPECT_GT(plies_made, 5000);
}

}  // namespace
