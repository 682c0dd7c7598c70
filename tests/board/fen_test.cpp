#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/hash_keys.h"
#include "board/make_move.h"
#include "board/masks.h"
#include "common/shared_state.h"
#include "move_lists.h"
#include "output/output.h"
#include "search/game_facts.h"
#include "search/previous_search.h"
#include "test_support.h"

namespace {

using move_lists::BlockZero;
using move_lists::kInitial;

constexpr const char* kFallback = "Illegal position, using normal initial chess position\n";
// A position unlike the initial one, so a kept position is told apart from
// a fallback.
constexpr const char* kSentinelFen = "4k3/8/8/8/8/8/8/4K2R b K - 5 40";

// What set-up leaves behind: the Position, ply state 0, side and list top.
struct GameState {
  Position position;
  PlyState state;
  int side;
  int history_top;
};

GameState Capture() {
  GameState g;
  std::memcpy(&g.position, &BlockZero()->position, sizeof g.position);
  g.state = BlockZero()->ply_state[0];
  g.side = wtm;
  g.history_top = BlockZero()->key_history_top;
  return g;
}

bool Same(const GameState& a, const GameState& b) {
  return std::memcmp(&a.position, &b.position, sizeof a.position) == 0 &&
         std::memcmp(&a.state, &b.state, sizeof a.state) == 0 && a.side == b.side &&
         a.history_top == b.history_top;
}

std::string SetUpCapturingOutput(const std::string& fen) {
  testing::internal::CaptureStdout();
  SetupTestPosition(fen);
  return testing::internal::GetCapturedStdout();
}

class FenTest : public testing::Test {
 protected:
  void SetUp() override {
    start_fen[0] = '\0';
    testing::internal::CaptureStdout();
    SetStartPosition(&BlockZero()->ply_state[0]);
    initial_ = Capture();
    SetupTestPosition(kInitial);
    after_initial_fen_ = Capture();
    SetupTestPosition(kSentinelFen);
    testing::internal::GetCapturedStdout();
    sentinel_ = Capture();
  }
  void TearDown() override { start_fen[0] = '\0'; }

  // The fallback: the standard initial position, as SetStartPosition makes
  // it (its repetition list empty).
  bool IsFallback() const { return Same(Capture(), initial_); }

  GameState initial_, after_initial_fen_, sentinel_;
};

enum Outcome { kSetUp, kFallsBack, kKept };

struct BadFen {
  const char* fen;
  const char* messages;  // printed before the fallback line, if any
  Outcome outcome;
};

const BadFen kBadFens[] = {
    // Placement.
    {"ppppppppp/8/8/8/8/8/8/8 w - -", "more than 8 squares on one rank\n", kKept},
    {"4k3/8/8/8/8/8/8/4K3p w - -", "more than 8 squares on one rank\n", kKept},
    {"4k3/8/8/8/8/8/8/4K34 w - -", "more than 8 squares on one rank\n", kKept},
    {"4k3/8/8/8/8/8/8/88 w - -", "more than 8 squares on one rank\n", kKept},
    {"4k4/8/8/8/8/8/8/4K3 w - -", "more than 8 squares on one rank\n", kKept},
    // An eighth '/' ends the placement; the ninth rank never lands.
    {"4k3/8/8/8/8/8/8/4K3/pppppppp/8 w - -", "", kSetUp},
    {"4k3/8/8/8/8/8/8/4K3*pp w - -", "", kSetUp},
    // Side to move.
    {"4k3/8/8/8/8/8/8/4K3 x - -", "side to move is bad\n", kFallsBack},
    {"4k3/8/8/8/8/8/8/4K3", "side to move is bad\n", kFallsBack},
    {"4k3/8/8/8/8/8/8/4K3 white - -", "", kSetUp},
    // Castling field.
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkqX -", "castling status is bad.\n", kFallsBack},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQ1 -", "castling status is bad.\n", kFallsBack},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQK -", "castling status is bad.\n", kFallsBack},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ"
     "QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ -",
     "castling status is bad.\n", kFallsBack},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQah -", "", kSetUp},
    // Rights against the board: the rooks, and the kings on their squares
    // (a right beside a moved king would let castling move an absent king).
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1 w KQkq -",
     "ERROR-- castling status does not match board position\n", kFallsBack},
    {"r3k3/8/8/8/8/8/8/R3K2R w KQkq -", "ERROR-- castling status does not match board position\n",
     kFallsBack},
    {"r3k2r/8/8/8/8/8/8/R2K3R w Qkq -", "ERROR-- castling status does not match board position\n",
     kFallsBack},
    {"r2k3r/8/8/8/8/8/8/R3K2R w KQk -", "ERROR-- castling status does not match board position\n",
     kFallsBack},
    // KK adds up to the queen-side right, which needs the a1 rook.
    {"4k3/8/8/8/8/8/8/4K2R w KK -", "ERROR-- castling status does not match board position\n",
     kFallsBack},
    {"4k3/8/8/8/8/8/8/R3K3 w KK -", "", kSetUp},
    // En-passant field.
    {"4k3/8/8/8/8/8/8/4K3 w - e9", "enpassant status is bad.\n", kFallsBack},
    {"4k3/8/8/8/8/8/8/4K3 w - x3", "enpassant status is bad.\n", kFallsBack},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - e5", "enpassant status is bad (must be on 3rd/6th rank only.\n",
     kFallsBack},
    {"4k3/8/8/3P4/8/8/8/4K3 w - d6", "enpassant status is bad (must be on 3rd/6th rank only.\n",
     kFallsBack},
    // The square and the one the pawn came from must be empty.
    {"4k3/3p4/8/3pP3/8/8/8/4K3 w - d6", "enpassant status is bad (must be on 3rd/6th rank only.\n",
     kFallsBack},
    {"4k3/8/3n4/3pP3/8/8/8/4K3 w - d6", "enpassant status is bad (must be on 3rd/6th rank only.\n",
     kFallsBack},
    {"4k3/8/8/8/3pP3/4B3/8/4K3 b - e3", "enpassant status is bad (must be on 3rd/6th rank only.\n",
     kFallsBack},
    // Legality of the men.
    {"4k3/pppppppp/p7/8/8/8/8/4K3 b - -", "illegal position, too many black pawns\n", kFallsBack},
    {"4k3/8/8/8/8/NNNNNNNN/PPP5/4K3 w - -", "illegal position, too many white knights\n",
     kFallsBack},
    {"4k3/8/8/8/8/BBBBBBBB/PPP5/4K3 w - -", "illegal position, too many white bishops\n",
     kFallsBack},
    {"4k3/8/8/8/8/RRRRRRRR/PPP5/4K3 b - -", "illegal position, too many white rooks\n", kFallsBack},
    {"4k3/qqqqqqqq/ppp5/8/8/8/8/4K3 w - -", "illegal position, too many black queens\n",
     kFallsBack},
    {"4k3/8/8/8/RRNNBBQQ/PPPPPPPP/8/4K3 w - -", "illegal position, too many white pieces\n",
     kFallsBack},
    {"4k3/8/8/8/8/8/8/P3K3 w - -", "illegal position, white pawns on first/eighth rank(s)\n",
     kFallsBack},
    {"p3k3/8/8/8/8/8/8/4K2p w - -", "illegal position, black pawns on first/eighth rank(s)\n",
     kFallsBack},
    {"4k3/8/8/8/8/8/8/4R2K w - -", "ERROR side not on move is in check!\n", kFallsBack},
    // Every failed test prints its line.
    {"4k3/8/5N2/8/8/NNNNNNN1/PPPPPPPP/4K3 w - -",
     "illegal position, too many white knights\nillegal position, too many white pieces\n"
     "ERROR side not on move is in check!\n",
     kFallsBack},
    // Exactly one king a side.
    {"8/8/8/8/8/8/8/4K3 w - -", "illegal position, black must have exactly one king\n", kFallsBack},
    {"4k3/8/8/8/8/8/8/3KK3 w - -", "illegal position, white must have exactly one king\n",
     kFallsBack},
    {"",
     "side to move is bad\nillegal position, white must have exactly one king\n"
     "illegal position, black must have exactly one king\n",
     kFallsBack},
};

TEST_F(FenTest, MessagesAndFallbacks) {
  for (const BadFen& c : kBadFens) {
    SCOPED_TRACE(c.fen);
    testing::internal::CaptureStdout();
    SetupTestPosition(kSentinelFen);
    testing::internal::GetCapturedStdout();
    const std::string printed = SetUpCapturingOutput(c.fen);
    const std::string expected =
        std::string(c.messages) + (c.outcome == kFallsBack ? kFallback : "");
    EXPECT_EQ(printed, expected);
    switch (c.outcome) {
      case kKept:
        EXPECT_TRUE(Same(Capture(), sentinel_));
        break;
      case kFallsBack:
        EXPECT_TRUE(IsFallback());
        break;
      case kSetUp:
        EXPECT_FALSE(Same(Capture(), sentinel_));
        EXPECT_FALSE(IsFallback());
        EXPECT_EQ(BlockZero()->key_history_top, 0);
        break;
    }
  }
}

TEST_F(FenTest, InitialPositionFields) {
  EXPECT_EQ(SetUpCapturingOutput(kInitial), "");
  const Position& p = BlockZero()->position;
  EXPECT_EQ(p.TotalPieces, 32);
  EXPECT_EQ(p.material_evaluation, 0);
  EXPECT_EQ(p.white_pieces, 31);
  EXPECT_EQ(p.white_minors, 4);
  EXPECT_EQ(p.white_majors, 4);
  EXPECT_EQ(p.white_pawns, 8);
  EXPECT_EQ(p.black_pieces, 31);
  EXPECT_EQ(p.black_pawns, 8);
  EXPECT_EQ(p.white_king, E1);
  EXPECT_EQ(p.black_king, E8);
  EXPECT_EQ(p.white_occupancy, 0xffff000000000000ULL);
  EXPECT_EQ(p.black_occupancy, 0x000000000000ffffULL);
  // The rotated boards answer the line lookups: e1's file ends at e2, the
  // a1-h8 diagonal at b2, the a8-h1 diagonal of e4 at d5 and f3.
  EXPECT_EQ(FileAttacks(p, E1), square_bit[E2]);
  EXPECT_EQ(BishopAttacks(p, A1), square_bit[B2]);
  EXPECT_EQ(BishopAttacks(p, E4) & (square_bit[D5] | square_bit[F3] | square_bit[C6]),
            square_bit[D5] | square_bit[F3] | square_bit[C6]);
  EXPECT_EQ(BlockZero()->ply_state[0].white_castle_status, 3);
  EXPECT_EQ(BlockZero()->ply_state[0].black_castle_status, 3);
  EXPECT_EQ(wtm, 1);
  EXPECT_EQ(BlockZero()->key_history_top, 0);
  EXPECT_EQ(BlockZero()->key_history[0], p.hash_key);
  // The standard position built without FEN is the same position.
  EXPECT_EQ(std::memcmp(&p, &initial_.position, sizeof p), 0);
  // Its key starts the repetition list too, so a game that comes back to
  // the initial position three times can claim the draw.
  EXPECT_EQ(initial_.history_top, 0);
}

TEST_F(FenTest, MaterialAndCountsOfAnUnevenPosition) {
  ASSERT_EQ(SetUpCapturingOutput("r3k3/1q1n4/8/8/8/8/PPP5/1B2K2R b K - 0 1"), "");
  const Position& p = BlockZero()->position;
  EXPECT_EQ(p.material_evaluation, 3 * 100 + 300 + 500 - (500 + 900 + 300));
  EXPECT_EQ(p.white_pieces, 8);
  EXPECT_EQ(p.white_minors, 1);
  EXPECT_EQ(p.white_majors, 1);
  EXPECT_EQ(p.black_pieces, 17);
  EXPECT_EQ(p.black_majors, 3);
  EXPECT_EQ(p.black_pawns, 0);
  EXPECT_EQ(p.TotalPieces, 10);
  EXPECT_EQ(p.rooks_queens, square_bit[A8] | square_bit[B7] | square_bit[H1]);
  EXPECT_EQ(p.bishops_queens, square_bit[B7] | square_bit[B1]);
  EXPECT_EQ(wtm, 0);
  EXPECT_EQ(BlockZero()->ply_state[0].white_castle_status, 1);
}

TEST_F(FenTest, EnPassantSquareKeptOnlyWhenCapturable) {
  struct Case {
    const char* fen;
    int ep_square;
  };
  const Case cases[] = {
      // No Black pawn beside e4: dropped, and the key is that of 1. e4.
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0},
      {"4k3/8/8/8/3pP3/8/8/4K3 b - e3", E3},
      {"4k3/8/8/8/Pp6/8/8/4K3 b - a3", A3},
      // h3 is 7 above a3 across the edge: no capture.
      {"4k3/8/8/8/P7/7p/8/4K3 b - a3", 0},
      {"4k3/8/8/5pP1/8/8/8/4K3 w - f6", F6},
      // A square on the wrong side's rank can never be taken, even with a
      // pawn diagonally below it.
      {"4k3/8/8/8/3pP3/8/3P4/4K3 w - e3", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    EXPECT_EQ(SetUpCapturingOutput(c.fen), "");
    EXPECT_EQ(BlockZero()->ply_state[0].ep_square, c.ep_square);
    uint64_t key = 0, pawn_key = 0;
    ComposePositionKeys(&BlockZero()->position, &BlockZero()->ply_state[0], &key, &pawn_key);
    EXPECT_EQ(BlockZero()->position.hash_key, key);
  }
  SetUpCapturingOutput("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  const uint64_t from_fen = BlockZero()->position.hash_key;
  SetUpCapturingOutput(kInitial);
  PlayGameMove(BlockZero(), PackMove(E2, E4, kPawn), 1);
  EXPECT_EQ(BlockZero()->position.hash_key, from_fen);
}

TEST_F(FenTest, NewPositionClearsTheSearchMemory) {
  SearchBlock* block = BlockZero();
  block->white_history[100] = 5;
  block->black_history[4095] = 6;
  block->killer_pair[64][1] = 7;
  block->best_line[0].pathl = 3;
  block->best_line[0].depth_found = 4;
  previous_pv.pathl = 5;
  previous_pv.depth_found = 6;
  previous_mate_result = 32000;
  moves_since_book = 9;
  shared->estimate_margin = 1;
  shared->positional_margin = 2;
  ASSERT_EQ(SetUpCapturingOutput(kInitial), "");
  EXPECT_EQ(block->white_history[100], 0);
  EXPECT_EQ(block->black_history[4095], 0);
  EXPECT_EQ(block->killer_pair[64][1], 0u);
  EXPECT_EQ(block->best_line[0].pathl, 0);
  EXPECT_EQ(block->best_line[0].depth_found, 0);
  EXPECT_EQ(previous_pv.pathl, 0);
  EXPECT_EQ(previous_pv.depth_found, 0);
  EXPECT_EQ(previous_mate_result, 0);
  EXPECT_EQ(moves_since_book, 0);
  EXPECT_EQ(shared->estimate_margin, 200);
  EXPECT_EQ(shared->positional_margin, 300);
}

TEST_F(FenTest, StoredStartFen) {
  std::strcpy(start_fen, "4k3/8/8/8/8/8/8/4K2R b K - 0 1");
  BlockZero()->white_history[7] = 3;
  testing::internal::CaptureStdout();
  SetStartPosition(&BlockZero()->ply_state[0]);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(wtm, 0);
  EXPECT_EQ(BlockZero()->position.board[H1], kRook);
  EXPECT_EQ(BlockZero()->ply_state[0].white_castle_status, 1);
  EXPECT_EQ(BlockZero()->key_history_top, 0);
  // Set-up from the start position keeps the search memory.
  EXPECT_EQ(BlockZero()->white_history[7], 3);
  BlockZero()->white_history[7] = 0;
}

// A stored start FEN that fails must not call itself again without end.
TEST_F(FenTest, BadStoredStartFenFallsBackOnce) {
  std::strcpy(start_fen, "8/8/8/8 w - -");
  testing::internal::CaptureStdout();
  SetStartPosition(&BlockZero()->ply_state[0]);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            std::string("illegal position, white must have exactly one king\n"
                        "illegal position, black must have exactly one king\n") +
                kFallback);
  EXPECT_TRUE(IsFallback());
  // A full text without a terminator is read no further than its buffer.
  std::memset(start_fen, 'p', sizeof start_fen);
  testing::internal::CaptureStdout();
  SetStartPosition(&BlockZero()->ply_state[0]);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            std::string("more than 8 squares on one rank\n"));
}

TEST_F(FenTest, DeriveBitboardsEmptiesTheListOnlyForTheGameState) {
  SetUpCapturingOutput(kInitial);
  ASSERT_EQ(BlockZero()->key_history_top, 0);
  DeriveBitboards(&BlockZero()->ply_state[1]);
  EXPECT_EQ(BlockZero()->key_history_top, 0);
  DeriveBitboards(&BlockZero()->ply_state[0]);
  EXPECT_EQ(BlockZero()->key_history_top, -1);
}

// The field messages are written straight to standard output: shown whatever
// the display mask, never logged. The legality lines and the fallback pass
// the masked printer as always-shown messages, so they reach the log too.
TEST_F(FenTest, MessagesReachTheConsoleAndTheLogByTheirRoute) {
  const int saved_mask = shared->display_mask;
  const int saved_target = shared->target_time;
  const int saved_clock = shared->engine_clock;
  shared->display_mask = kDisplayAlways & ~0x3ff;
  shared->target_time = 0;
  shared->engine_clock = 0;
  std::FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  log_stream = log;
  const std::string printed = SetUpCapturingOutput("4k3/8/8/8/8/8/8/P3K3 x - e9");
  log_stream = nullptr;
  shared->display_mask = saved_mask;
  shared->target_time = saved_target;
  shared->engine_clock = saved_clock;
  const std::string legality = "illegal position, white pawns on first/eighth rank(s)\n";
  EXPECT_EQ(printed,
            std::string("side to move is bad\nenpassant status is bad.\n") + legality + kFallback);
  std::rewind(log);
  std::string logged;
  for (int c; (c = std::fgetc(log)) != EOF;) logged.push_back(static_cast<char>(c));
  std::fclose(log);
  EXPECT_EQ(logged, legality + kFallback);
  EXPECT_TRUE(IsFallback());
}

TEST_F(FenTest, DiagramGoesToAnOpenLog) {
  std::FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  log_stream = log;
  const std::string printed = SetUpCapturingOutput(kSentinelFen);
  log_stream = nullptr;
  EXPECT_EQ(printed, "");
  std::rewind(log);
  std::string text;
  for (int c; (c = std::fgetc(log)) != EOF;) text.push_back(static_cast<char>(c));
  std::fclose(log);
  EXPECT_NE(text.find("<K>"), std::string::npos);
  EXPECT_NE(text.find("-K-"), std::string::npos);
}

}  // namespace
