#include "search/move_select.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/move_lists.h"
#include "common/shared_state.h"
#include "test_support.h"

namespace {

using namespace move_lists;

// Positions for the selector: the perft suite, WAC, and the positions met
// on random walks from them, which include many in check.
std::vector<std::string> SelectorPositions() {
  std::vector<std::string> fens = PerftSuiteFens();
  std::ifstream wac(TestDataPath("wac.epd"));
  for (std::string line; std::getline(wac, line);) {
    const std::vector<std::string> w = Words(line);
    if (w.size() >= 4) fens.push_back(w[0] + " " + w[1] + " " + w[2] + " " + w[3]);
  }
  return fens;
}

struct Handed {
  std::vector<Move> moves;  // legal moves in the order handed out
  std::vector<int> stages;
};

// Runs the selector of the position at ply 2 to the end, keeping the moves
// that are legal, as the search does.
Handed RunSelector(SearchBlock* block, int side, bool evasions, int ply = 2) {
  block->list_end[ply] = block->move_store;
  block->next_status[ply].phase = 1;
  Handed handed;
  for (int guard = 0; guard < 1000; guard++) {
    const int stage =
        evasions ? SelectNextEvasion(block, ply, side) : SelectNextMove(block, ply, side);
    if (stage == 0) break;
    const Move move = block->ply_move[ply];
    PlayMoveAtPly(block, ply, move, side);
    const bool legal = !InCheck(block, side);
    TakeBackMoveAtPly(block, ply, move, side);
    if (evasions) {
      EXPECT_TRUE(legal) << MoveText(move);
    }
    if (legal) {
      handed.moves.push_back(move);
      handed.stages.push_back(stage);
    }
  }
  return handed;
}

void SetKillersAndHistory(SearchBlock* block, const std::vector<Move>& legal, std::mt19937* rng) {
  std::fill(std::begin(block->white_history), std::end(block->white_history), 0);
  std::fill(std::begin(block->black_history), std::end(block->black_history), 0);
  block->killer_pair[2][0] = block->killer_pair[2][1] = 0;
  if (legal.empty()) return;
  std::uniform_int_distribution<size_t> pick(0, legal.size() - 1);
  // Killers are quiet moves: only those ever cause a killer update.
  for (int i = 0; i < 8 && block->killer_pair[2][0] == 0; i++) {
    const Move m = legal[pick(*rng)];
    if (MoveCaptured(m) == 0 && MovePromote(m) == 0) block->killer_pair[2][0] = m;
  }
  block->killer_pair[2][1] = PackMove(A1, H8, kQueen);  // not playable in most positions
  for (int i = 0; i < 6; i++) {
    const Move m = legal[pick(*rng)];
    (block->white_history)[m & 4095] = 10 + i;
    (block->black_history)[m & 4095] = 10 + i;
  }
}

class MoveSelectTest : public testing::Test {
 protected:
  void SetUp() override { InitEngineForTests(); }
};

// Every legal move exactly once, whatever the hash move is: one of the
// position's moves, a move of another position, or a random word.
TEST_F(MoveSelectTest, HandsOutEveryLegalMoveOnceInStageOrder) {
  const std::vector<std::string> fens = SelectorPositions();
  ASSERT_GE(fens.size(), 200u);
  std::mt19937 rng(7);
  std::vector<Move> foreign;
  int nodes = 0;
  int in_check = 0;
  int with_foreign_hash = 0;
  for (const std::string& fen : fens) {
    SetupTestPosition(fen);
    SearchBlock* block = BlockZero();
    block->ply_state[2] = block->ply_state[0];
    int side = wtm;
    // The position itself and those along a short random walk from it.
    std::vector<Move> walk;
    for (int ply = 2; ply < 8; ply++) {
      const std::vector<Move> legal = LegalOnly(block, ply, side, AllMoves(block, ply, side));
      const bool check = InCheck(block, side);
      in_check += check;
      nodes++;
      for (int trial = 0; trial < 3; trial++) {
        SetKillersAndHistory(block, legal, &rng);
        Move hash = 0;
        if (trial == 0 && !legal.empty()) hash = legal[rng() % legal.size()];
        if (trial == 1 && !foreign.empty()) hash = foreign[rng() % foreign.size()];
        if (trial == 2) hash = rng() & 0x1fffff;
        if (hash && std::find(legal.begin(), legal.end(), hash) == legal.end()) with_foreign_hash++;
        block->table_move[ply] = hash;
        const Handed handed = RunSelector(block, side, check, ply);
        std::vector<Move> got = handed.moves;
        std::vector<Move> want = legal;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        ASSERT_EQ(got, want) << fen << " ply " << ply << " hash " << MoveText(hash);
        EXPECT_TRUE(std::is_sorted(handed.stages.begin(), handed.stages.end())) << fen;
        if (!handed.stages.empty() && handed.stages[0] == kStageHashMove) {
          EXPECT_EQ(handed.moves[0], hash) << fen;
        }
      }
      foreign.insert(foreign.end(), legal.begin(), legal.end());
      if (legal.empty()) break;
      // Checks are what the walk looks for: prefer a checking move.
      Move next = legal[rng() % legal.size()];
      for (Move m : legal) {
        PlayMoveAtPly(block, ply, m, side);
        const bool gives_check = InCheck(block, !side);
        TakeBackMoveAtPly(block, ply, m, side);
        if (gives_check && rng() % 2) next = m;
      }
      PlayMoveAtPly(block, ply, next, side);
      walk.push_back(next);
      side = !side;
    }
    for (int ply = 1 + static_cast<int>(walk.size()); ply >= 2; ply--) {
      side = !side;
      TakeBackMoveAtPly(block, ply, walk[ply - 2], side);
    }
  }
  EXPECT_GT(nodes, 2000);
  EXPECT_GT(in_check, 200);
  EXPECT_GT(with_foreign_hash, 1000);
}

// Stage order in one position: hash move, good captures best first, the
// killer, history picks by value, then bad captures before the other quiet
// moves.
TEST_F(MoveSelectTest, StagesComeInTheirOrder) {
  // White: Qd1xd5 wins a pawn defended by nothing? d5 pawn is defended by e6:
  // Qxd5 loses the queen (bad capture); Nxe5 wins a pawn.
  SetupTestPosition("4k3/8/4p3/3pp3/8/5N2/8/3QK3 w - -");
  SearchBlock* block = BlockZero();
  block->ply_state[2] = block->ply_state[0];
  const Move hash = PackMove(E1, F2, kKing);
  const Move good = PackMove(F3, E5, kKnight, kPawn);
  const Move bad = PackMove(D1, D5, kQueen, kPawn);
  const Move killer = PackMove(D1, A4, kQueen);
  const Move history_best = PackMove(F3, G5, kKnight);
  const Move history_next = PackMove(F3, H4, kKnight);
  std::fill(std::begin(block->white_history), std::end(block->white_history), 0);
  block->white_history[history_best & 4095] = 50;
  block->white_history[history_next & 4095] = 20;
  block->killer_pair[2][0] = killer;
  block->killer_pair[2][1] = 0;
  block->table_move[2] = hash;
  const Handed handed = RunSelector(block, 1, false);
  ASSERT_GE(handed.moves.size(), 7u);
  EXPECT_EQ(handed.moves[0], hash);
  EXPECT_EQ(handed.stages[0], kStageHashMove);
  EXPECT_EQ(handed.moves[1], good);
  EXPECT_EQ(handed.stages[1], kStageGoodCapture);
  EXPECT_EQ(handed.moves[2], killer);
  EXPECT_EQ(handed.stages[2], kStageKiller1);
  EXPECT_EQ(handed.moves[3], history_best);
  EXPECT_EQ(handed.stages[3], kStageHistoryFirst);
  EXPECT_EQ(handed.moves[4], history_next);
  EXPECT_EQ(handed.stages[4], kStageHistory);
  EXPECT_EQ(handed.moves[5], bad);
  EXPECT_EQ(handed.stages[5], kStageRemaining);
  // The hash move and the killer are never handed out twice.
  EXPECT_EQ(std::count(handed.moves.begin(), handed.moves.end(), hash), 1);
  EXPECT_EQ(std::count(handed.moves.begin(), handed.moves.end(), killer), 1);
}

TEST_F(MoveSelectTest, HashCaptureComesOnce) {
  SetupTestPosition("4k3/8/4p3/3pp3/8/5N2/8/3QK3 w - -");
  SearchBlock* block = BlockZero();
  block->ply_state[2] = block->ply_state[0];
  const Move capture = PackMove(F3, E5, kKnight, kPawn);
  block->table_move[2] = capture;
  block->killer_pair[2][0] = block->killer_pair[2][1] = 0;
  const Handed handed = RunSelector(block, 1, false);
  EXPECT_EQ(handed.moves[0], capture);
  EXPECT_EQ(std::count(handed.moves.begin(), handed.moves.end(), capture), 1);
  EXPECT_EQ(block->table_move[2], 0u) << "the capture stage forgets the hash move";
}

TEST_F(MoveSelectTest, KillerOfTheHashMoveAndUnplayableKillerAreSkipped) {
  SetupTestPosition("4k3/8/4p3/3pp3/8/5N2/8/3QK3 w - -");
  SearchBlock* block = BlockZero();
  block->ply_state[2] = block->ply_state[0];
  const Move quiet = PackMove(D1, A4, kQueen);
  block->table_move[2] = quiet;
  block->killer_pair[2][0] = quiet;
  block->killer_pair[2][1] = PackMove(A1, A2, kRook);  // no rook: not playable
  const Handed handed = RunSelector(block, 1, false);
  EXPECT_EQ(std::count(handed.moves.begin(), handed.moves.end(), quiet), 1);
  EXPECT_EQ(std::count(handed.stages.begin(), handed.stages.end(), kStageKiller1), 0);
  EXPECT_EQ(std::count(handed.stages.begin(), handed.stages.end(), kStageKiller2), 0);
  // A killer that cannot be played here stays remembered.
  EXPECT_EQ(block->killer_pair[2][1], PackMove(A1, A2, kRook));
}

TEST_F(MoveSelectTest, EmptyEvasionListEndsAtOnce) {
  // Black is mated: no evasion at all.
  SetupTestPosition("7k/6Q1/6K1/8/8/8/8/8 b - -");
  SearchBlock* block = BlockZero();
  block->ply_state[2] = block->ply_state[0];
  block->list_end[2] = block->move_store;
  block->next_status[2].phase = 1;
  block->table_move[2] = 0;
  EXPECT_EQ(SelectNextEvasion(block, 2, 0), kStageNone);
}

TEST_F(MoveSelectTest, KillersShiftAndHistorySaturates) {
  SearchBlock* block = BlockZero();
  const Move a = PackMove(G1, F3, kKnight);
  const Move b = PackMove(B1, C3, kKnight);
  block->killer_pair[5][0] = block->killer_pair[5][1] = 0;
  block->white_history[a & 4095] = 0;
  UpdateKillersHistory(block, 5, 600, 1, a);
  EXPECT_EQ(block->white_history[a & 4095], 360000);
  UpdateKillersHistory(block, 5, 600, 1, a);
  EXPECT_EQ(block->killer_pair[5][1], 0u) << "the same move does not fill both slots";
  UpdateKillersHistory(block, 5, 60, 1, b);
  EXPECT_EQ(block->killer_pair[5][0], b);
  EXPECT_EQ(block->killer_pair[5][1], a);
  // Captures and promotions change nothing.
  UpdateKillersHistory(block, 5, 60, 1, PackMove(E4, D5, kPawn, kPawn));
  EXPECT_EQ(block->killer_pair[5][0], b);
  for (int i = 0; i < 20000; i++) UpdateKillersHistory(block, 5, 3600, 1, a);
  EXPECT_EQ(block->white_history[a & 4095], kHistoryLimit);
}

}  // namespace
