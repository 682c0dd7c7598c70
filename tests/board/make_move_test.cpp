#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/hash_keys.h"
#include "board/make_move.h"
#include "common/shared_state.h"
#include "eval/parameters.h"
#include "move_lists.h"
#include "output/output.h"
#include "test_support.h"

namespace {

using move_lists::BlockZero;
using move_lists::kInitial;
using move_lists::kKiwipete;

int SquareOf(const char* text) {
  return SquareAt(text[0] - 'a', text[1] - '1');
}

// "e2e4", "b7a8q": the move word as the generators would emit it here.
Move MoveFromText(const std::string& text) {
  const Position& p = BlockZero()->position;
  const int from = SquareOf(text.c_str());
  const int to = SquareOf(text.c_str() + 2);
  const int piece = std::abs(p.board[from]);
  int captured = std::abs(p.board[to]);
  if (piece == kPawn && FileOf(from) != FileOf(to) && captured == 0) captured = kPawn;
  int promote = 0;
  if (text.size() > 4) promote = static_cast<int>(std::string("  n  brq").find(text[4]));
  return PackMove(from, to, piece, captured, promote);
}

Position Snapshot() {
  Position copy;
  std::memcpy(&copy, &BlockZero()->position, sizeof copy);
  return copy;
}

bool SameBytes(const Position& a, const Position& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every view of the position rebuilt from the board alone must equal what
// move making kept incrementally, the keys included.
void ExpectViewsMatchBoard(int ply) {
  const Position kept = Snapshot();
  const int history_top = BlockZero()->key_history_top;
  DeriveBitboards(&BlockZero()->ply_state[ply]);
  const Position rebuilt = Snapshot();
  std::memcpy(&BlockZero()->position, &kept, sizeof kept);
  BlockZero()->key_history_top = history_top;
  EXPECT_TRUE(SameBytes(kept, rebuilt)) << "at ply " << ply;
  EXPECT_EQ(kept.hash_key, rebuilt.hash_key) << "at ply " << ply;
  EXPECT_EQ(kept.pawn_hash_key, rebuilt.pawn_hash_key) << "at ply " << ply;
  EXPECT_EQ(kept.material_evaluation, rebuilt.material_evaluation) << "at ply " << ply;
}

class MakeMoveTest : public testing::Test {
 protected:
  // Sets up fen and copies the game state to ply 1, as a search does.
  void SetUpFen(const char* fen) {
    testing::internal::CaptureStdout();
    SetupTestPosition(fen);
    const std::string messages = testing::internal::GetCapturedStdout();
    ASSERT_EQ(messages, "") << fen;
    BlockZero()->ply_state[1] = BlockZero()->ply_state[0];
    side_ = wtm;
    ply_ = 1;
  }

  // Makes the moves from ply 1 on, checking every view after each, and
  // remembers the positions so TakeBackAll can check each one on the way.
  void PlayLine(const std::vector<std::string>& moves) {
    for (const std::string& text : moves) {
      const Move move = MoveFromText(text);
      before_.push_back(Snapshot());
      played_.push_back(move);
      PlayMoveAtPly(BlockZero(), ply_, move, side_);
      ExpectViewsMatchBoard(ply_ + 1);
      ++ply_;
      side_ ^= 1;
    }
  }

  void TakeBackAll() {
    while (!played_.empty()) {
      --ply_;
      side_ ^= 1;
      TakeBackMoveAtPly(BlockZero(), ply_, played_.back(), side_);
      EXPECT_TRUE(SameBytes(before_.back(), BlockZero()->position)) << "taking back ply " << ply_;
      played_.pop_back();
      before_.pop_back();
    }
  }

  const PlyState& State() const { return BlockZero()->ply_state[ply_]; }

  int side_ = 1;
  int ply_ = 1;
  std::vector<Move> played_;
  std::vector<Position> before_;
};

TEST_F(MakeMoveTest, DoublePushWithoutEnemyPawnSetsNoEnPassantSquare) {
  SetUpFen(kInitial);
  const uint64_t key = BlockZero()->position.hash_key;
  const uint64_t pawn_key = BlockZero()->position.pawn_hash_key;
  PlayLine({"e2e4"});
  EXPECT_EQ(State().ep_square, 0);
  const uint64_t step = piece_keys[kWhitePawnKeys][E2] ^ piece_keys[kWhitePawnKeys][E4];
  EXPECT_EQ(BlockZero()->position.hash_key, key ^ step);
  EXPECT_EQ(BlockZero()->position.pawn_hash_key, pawn_key ^ step);
  TakeBackAll();
}

TEST_F(MakeMoveTest, EnPassantSquareLivesOnePly) {
  SetUpFen(kInitial);
  PlayLine({"e2e4", "d7d5", "e4e5", "f7f5"});
  EXPECT_EQ(State().ep_square, F6);
  uint64_t without_ep = 0, pawn_key = 0;
  PlyState no_ep = State();
  no_ep.ep_square = 0;
  ComposePositionKeys(&BlockZero()->position, &no_ep, &without_ep, &pawn_key);
  EXPECT_EQ(BlockZero()->position.hash_key ^ without_ep, ep_keys[F6]);
  PlayLine({"g1f3"});
  EXPECT_EQ(State().ep_square, 0);
  TakeBackAll();
}

TEST_F(MakeMoveTest, EnPassantCaptureRemovesThePawnBehind) {
  SetUpFen("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3");
  ASSERT_EQ(BlockZero()->ply_state[1].ep_square, F6);
  BlockZero()->ply_state[1].reversible_plies = 7;
  const int total = BlockZero()->position.TotalPieces;
  const int material = BlockZero()->position.material_evaluation;
  const Move capture = MoveFromText("e5f6");
  EXPECT_EQ(MoveCaptured(capture), kPawn);
  PlayLine({"e5f6"});
  const Position& p = BlockZero()->position;
  EXPECT_EQ(p.board[F5], 0);
  EXPECT_EQ(p.board[F6], kPawn);
  EXPECT_EQ(p.TotalPieces, total - 1);
  EXPECT_EQ(p.black_pawns, 7);
  EXPECT_EQ(p.material_evaluation, material + pawn_value);
  EXPECT_EQ(State().reversible_plies, 0);
  TakeBackAll();
  EXPECT_EQ(BlockZero()->position.board[F5], -kPawn);
}

TEST_F(MakeMoveTest, CastlingStatusRecordsThePlyAndMovesTheRook) {
  SetUpFen("r3k2r/pppq1ppp/2n2n2/4p3/4P3/2N2N2/PPPQ1PPP/R3K2R w KQkq - 4 8");
  PlayLine({"a2a3", "a7a6"});
  ASSERT_EQ(ply_, 3);
  const uint8_t counting = State().reversible_plies;
  const uint64_t key = BlockZero()->position.hash_key;
  PlayLine({"e1g1"});
  const Position& p = BlockZero()->position;
  EXPECT_EQ(State().white_castle_status, -3);
  EXPECT_EQ(State().black_castle_status, 3);
  EXPECT_EQ(p.board[G1], kKing);
  EXPECT_EQ(p.board[F1], kRook);
  EXPECT_EQ(p.board[H1], 0);
  EXPECT_EQ(p.white_king, G1);
  EXPECT_EQ(State().reversible_plies, counting + 1);
  const uint64_t moved = piece_keys[kWhiteKingKeys][E1] ^ piece_keys[kWhiteKingKeys][G1] ^
                         piece_keys[kWhiteRookKeys][H1] ^ piece_keys[kWhiteRookKeys][F1];
  EXPECT_EQ(p.hash_key ^ key ^ moved, castle_keys[1][kKingSideKey] ^ castle_keys[1][kQueenSideKey]);
  PlayLine({"e8c8"});
  EXPECT_EQ(State().black_castle_status, -4);
  EXPECT_EQ(BlockZero()->position.board[D8], -kRook);
  EXPECT_EQ(BlockZero()->position.board[A8], 0);
  TakeBackAll();
}

TEST_F(MakeMoveTest, CastlingAsGameMoveLeavesNoRights) {
  SetUpFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  PlayGameMove(BlockZero(), MoveFromText("e1c1"), 1);
  EXPECT_EQ(BlockZero()->ply_state[0].white_castle_status, 0);
  EXPECT_EQ(BlockZero()->ply_state[0].black_castle_status, 3);
  EXPECT_EQ(BlockZero()->position.board[D1], kRook);
  ExpectViewsMatchBoard(0);
}

TEST_F(MakeMoveTest, RookMovesAndCapturesTakeCornerRights) {
  struct Case {
    const char* fen;
    std::vector<std::string> moves;
    int8_t white_status, black_status;
  };
  const Case cases[] = {
      // A White rook leaving a1 takes the queen-side right only.
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"a1b1"}, 1, 3},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"h1g1"}, 2, 3},
      // A Black rook taking on h1 takes White's king-side right, and its own
      // by leaving h8.
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", {"h8h1"}, 2, 2},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"a1a8"}, 1, 1},
      // A king move takes both rights; a rook without the right changes none.
      {"r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1", {"e1d1"}, 0, 3},
      {"r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1", {"a1a2"}, 1, 3},
      // A knight taking the h8 rook takes Black's king-side right.
      {"r3k2r/8/6N1/8/8/8/8/R3K2R w KQkq - 0 1", {"g6h8"}, 3, 2},
      // Castling with one right left XORs that right's key alone (the views
      // check compares the key with one composed with no rights).
      {"r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1", {"e1g1"}, -1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    SetUpFen(c.fen);
    PlayLine(c.moves);
    EXPECT_EQ(State().white_castle_status, c.white_status);
    EXPECT_EQ(State().black_castle_status, c.black_status);
    TakeBackAll();
  }
}

TEST_F(MakeMoveTest, PromotionWithCapture) {
  SetUpFen("r3k3/1P6/8/8/8/8/8/4K3 w q - 0 1");
  const Position before = Snapshot();
  PlayLine({"b7a8q"});
  const Position& p = BlockZero()->position;
  EXPECT_EQ(p.board[A8], kQueen);
  EXPECT_EQ(p.white_pawns, before.white_pawns - 1);
  EXPECT_EQ(p.white_pieces, before.white_pieces + 9);
  EXPECT_EQ(p.white_majors, before.white_majors + 2);
  EXPECT_EQ(p.black_pieces, before.black_pieces - 5);
  EXPECT_EQ(p.black_majors, before.black_majors - 1);
  EXPECT_EQ(p.TotalPieces, before.TotalPieces - 1);
  EXPECT_EQ(p.material_evaluation,
            before.material_evaluation - pawn_value + queen_value + rook_value);
  EXPECT_EQ(p.w_pawn, 0u);
  EXPECT_EQ(State().black_castle_status, 0);
  EXPECT_EQ(State().reversible_plies, 0);
  TakeBackAll();
}

// Captures between sliders keep the slider unions right whichever kind
// lands on the square; under-promotions and quiet promotions too.
TEST_F(MakeMoveTest, LinesOfEveryKindTakeBackExactly) {
  struct Case {
    const char* fen;
    std::vector<std::string> moves;
  };
  const Case cases[] = {
      {kInitial,
       {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5c6", "d7c6", "e1g1", "c8g4", "d2d3",
        "d8d6", "c1e3", "e8c8", "b1d2", "g4f3", "d1f3"}},
      {"r3k2r/1P4P1/8/3pP3/8/8/1p4p1/R3K2R w KQkq d6 0 1",
       {"e5d6", "g2h1n", "b7a8r", "b2a1b", "g7g8q", "h8g8", "d6d7", "e8d7"}},
      {"4k3/8/8/2b5/3Q4/5R2/8/4K3 w - - 0 1", {"d4c5", "e8d7", "c5c1", "d7d6", "f3f8"}},
      {"4k3/8/2b5/8/8/5B2/8/R3K3 b Q - 0 1", {"c6f3", "a1a8", "e8d7", "a8a7", "f3b7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    SetUpFen(c.fen);
    PlayLine(c.moves);
    TakeBackAll();
  }
}

// Every move of every position two plies deep from positions rich in
// castling, en passant and promotions: each make keeps every view equal to
// the one rebuilt from the board, and each take-back restores every byte.
void WalkTree(int ply, int side, int depth) {
  SearchBlock* block = BlockZero();
  for (Move m : move_lists::AllMoves(block, ply, side)) {
    if (MoveCaptured(m) == kKing) continue;
    const Position before = Snapshot();
    PlayMoveAtPly(block, ply, m, side);
    ExpectViewsMatchBoard(ply + 1);
    if (depth > 1 && !move_lists::InCheck(block, side)) WalkTree(ply + 1, side ^ 1, depth - 1);
    TakeBackMoveAtPly(block, ply, m, side);
    ASSERT_TRUE(SameBytes(before, block->position)) << "ply " << ply << " move " << m;
  }
}

TEST_F(MakeMoveTest, EveryMoveOfATwoPlyTreeKeepsTheViews) {
  const char* fens[] = {
      kKiwipete,
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
  };
  for (const char* fen : fens) {
    SCOPED_TRACE(fen);
    SetUpFen(fen);
    WalkTree(1, wtm, 2);
  }
}

TEST_F(MakeMoveTest, MaterialUsesTheValueInForceAtEachUpdate) {
  SetUpFen("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1");
  const int saved = pawn_value;
  pawn_value = 150;
  const int material = BlockZero()->position.material_evaluation;
  PlayLine({"e4d5"});
  EXPECT_EQ(BlockZero()->position.material_evaluation, material + 150);
  TakeBackAll();
  pawn_value = saved;
}

TEST_F(MakeMoveTest, CapturedKingIsReportedAndTakenBack) {
  // Set up by hand: set-up itself refuses a side not on move in check.
  SetUpFen("4k3/8/8/8/8/8/8/5K2 w - - 0 1");
  BlockZero()->position.board[E1] = kRook;
  DeriveBitboards(&BlockZero()->ply_state[1]);
  const Position before = Snapshot();
  const Move capture = PackMove(E1, E8, kRook, kKing);
  std::FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  log_stream = log;
  testing::internal::CaptureStdout();
  PlayMoveAtPly(BlockZero(), 1, capture, 1);
  const std::string made = testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  TakeBackMoveAtPly(BlockZero(), 1, capture, 1);
  const std::string taken_back = testing::internal::GetCapturedStdout();
  log_stream = nullptr;
  const std::string report = "captured a king\npiece=6,from=4,to=60,captured=3\nply=1\n";
  EXPECT_EQ(made, report);
  EXPECT_EQ(taken_back, report);
  EXPECT_TRUE(SameBytes(before, BlockZero()->position));
  std::rewind(log);
  char line[128];
  int diagram_lines = 0;
  while (std::fgets(line, sizeof line, log)) diagram_lines += std::strstr(line, "+---+") != nullptr;
  std::fclose(log);
  EXPECT_EQ(diagram_lines, 2 * 9);

  // The report is a "general" message, hidden when that category is off.
  const int saved_mask = shared->display_mask;
  shared->display_mask = kDisplayAlways & ~kDisplayGeneral;
  testing::internal::CaptureStdout();
  PlayMoveAtPly(BlockZero(), 1, capture, 1);
  TakeBackMoveAtPly(BlockZero(), 1, capture, 1);
  const std::string hidden = testing::internal::GetCapturedStdout();
  shared->display_mask = saved_mask;
  EXPECT_EQ(hidden, "");
  EXPECT_TRUE(SameBytes(before, BlockZero()->position));
}

TEST_F(MakeMoveTest, GameMovesKeepTheRepetitionList) {
  SetUpFen(kInitial);
  SearchBlock* block = BlockZero();
  ASSERT_EQ(block->key_history_top, 0);
  PlayGameMove(block, MoveFromText("g1f3"), 1);
  EXPECT_EQ(block->key_history_top, 1);
  EXPECT_EQ(block->key_history[1], block->position.hash_key);
  EXPECT_EQ(block->ply_state[0].reversible_plies, 1);
  PlayGameMove(block, MoveFromText("e7e5"), 0);
  EXPECT_EQ(block->key_history_top, 0);
  EXPECT_EQ(block->key_history[0], block->position.hash_key);
  EXPECT_EQ(block->ply_state[0].reversible_plies, 0);
  PlayGameMove(block, MoveFromText("f3e5"), 1);
  EXPECT_EQ(block->key_history_top, 0);
  PlayGameMove(block, MoveFromText("b8c6"), 0);
  EXPECT_EQ(block->key_history_top, 1);
  ExpectViewsMatchBoard(0);
}

// Knights back and forth for thousands of plies: the game part of the list
// stops short of the search path's room, the fields behind the list stay
// untouched, and the position of four plies ago is still in the kept keys.
TEST_F(MakeMoveTest, LongReversibleGameStaysInsideTheRepetitionList) {
  SetUpFen(kInitial);
  SearchBlock* block = BlockZero();
  block->both_pawns = 0x0123456789abcdefULL;
  block->node_count = 0xfedcba9876543210ULL;
  const char* cycle[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  int side = 1;
  for (int ply = 0; ply < 4000; ++ply) {
    PlayGameMove(block, MoveFromText(cycle[ply % 4]), side);
    side ^= 1;
    ASSERT_LE(block->key_history_top, kMaxGameKeys - 1);
    ASSERT_LE(block->key_history_top + kSearchPathKeys, kKeyHistorySize - 1);
    ASSERT_EQ(block->key_history[block->key_history_top], block->position.hash_key);
    if (block->key_history_top >= 4) {
      ASSERT_EQ(block->key_history[block->key_history_top - 4], block->position.hash_key);
    }
  }
  EXPECT_EQ(block->key_history_top, kMaxGameKeys - 1);
  EXPECT_EQ(block->both_pawns, 0x0123456789abcdefULL);
  EXPECT_EQ(block->node_count, 0xfedcba9876543210ULL);
  // The fifty-move count stops at its top instead of wrapping to "capture".
  EXPECT_EQ(block->ply_state[0].reversible_plies, 255);
  // The initial position again, found among the kept keys of earlier cycles.
  int repetitions = 0;
  for (int i = block->key_history_top; i >= 0; i -= 2) {
    repetitions += block->key_history[i] == block->position.hash_key;
  }
  EXPECT_EQ(repetitions, kMaxGameKeys / 4);
}

}  // namespace
