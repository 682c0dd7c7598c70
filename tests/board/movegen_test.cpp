/*
 * Checks the move generators against exact, ordered lists of coordinate texts, so a changed
 * emission order fails as surely as a missing move. A case loads a FEN into the shared search
 * block, runs a generator for the side to move, and compares the texts, or the packed fields of
 * the moves where text cannot show them. The loaded position and wtm outlive the helper that set
 * them, and several cases go on working with what a helper loaded. The last group checks buffer
 * limits, list capacity and unused bits.
 */
#include "board/movegen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/make_move.h"
#include "common/position.h"
#include "move_lists.h"
#include "test_support.h"

namespace {

using move_lists::kInitial;
using move_lists::kKiwipete;

using move_lists::AllMoves;
using move_lists::BlockZero;
using move_lists::Generate;
using move_lists::MoveText;
using move_lists::MoveTexts;
using move_lists::Words;

constexpr const char* kInitialBlack = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1";
constexpr const char* kKiwipeteBlack =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1";
// 218 legal moves for White, the most known for a reachable position.
constexpr const char* kManyMoves = "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1";

// The setup has to come first, since block zero and wtm describe this FEN only afterwards. The
// position stays loaded on return, so a test may query block zero again without another setup.
std::vector<std::string> Captures(const std::string& fen) {
  SetupTestPosition(fen);
  return MoveTexts(Generate(ListCaptures, BlockZero(), 0, wtm));
}
std::vector<std::string> Quiet(const std::string& fen) {
  SetupTestPosition(fen);
  return MoveTexts(Generate(ListQuietMoves, BlockZero(), 0, wtm));
}
std::vector<std::string> Evasions(const std::string& fen) {
  SetupTestPosition(fen);
  return MoveTexts(Generate(ListCheckEvasions, BlockZero(), 0, wtm));
}

// Returns 0 when no move has this text; real moves carry a nonzero piece, so 0 cannot be mistaken
// for one.
Move FindMove(const std::vector<Move>& moves, const std::string& text) {
  for (Move m : moves) {
    if (MoveText(m) == text) return m;
  }
  return 0;
}

// White's scan runs from the h side: the g1 knight comes before the b1 knight, and all double
// pushes, h to a, come before the single ones.
TEST(MoveOrder, InitialPositionWhite) {
  EXPECT_TRUE(Captures(kInitial).empty());
  EXPECT_EQ(Quiet(kInitial), Words("g1h3 g1f3 b1c3 b1a3 "
                                   "h2h4 g2g4 f2f4 e2e4 d2d4 c2c4 b2b4 a2a4 "
                                   "h2h3 g2g3 f2f3 e2e3 d2d3 c2c3 b2b3 a2a3"));
}

TEST(MoveOrder, InitialPositionBlack) {
  EXPECT_TRUE(Captures(kInitialBlack).empty());
  EXPECT_EQ(Quiet(kInitialBlack), Words("b8a6 b8c6 g8f6 g8h6 "
                                        "a7a5 b7b5 c7c5 d7d5 e7e5 f7f5 g7g5 h7h5 "
                                        "a7a6 b7b6 c7c6 d7d6 e7e6 f7f6 g7g6 h7h6"));
}

// Knights, bishops, rooks, queens, king, then pawns toward file a before
// pawns toward file h; White scans down from h8, Black up from a1.
TEST(MoveOrder, CapturesOfAMiddlegame) {
  // Both White pawn captures here go toward file h. For Black, h3g2 and e6d5 go toward file a and
  // so precede b4c3.
  EXPECT_EQ(Captures(kKiwipete), Words("e5f7 e5d7 e5g6 e2a6 f3f6 f3h3 d5e6 g2h3"));
  EXPECT_EQ(Captures(kKiwipeteBlack), Words("b6d5 f6e4 f6d5 a6e2 h3g2 e6d5 b4c3"));
  // The line above left the Black version loaded, so White's position must be set up again before
  // its moves are inspected.
  SetupTestPosition(kKiwipete);
  std::vector<Move> captures = Generate(ListCaptures, BlockZero(), 0, wtm);
  EXPECT_EQ(MoveCaptured(FindMove(captures, "e2a6")), kBishop);
  EXPECT_EQ(MoveCaptured(FindMove(captures, "f3f6")), kKnight);
  EXPECT_EQ(MovePiece(FindMove(captures, "f3f6")), kQueen);
  EXPECT_EQ(MoveCaptured(FindMove(captures, "d5e6")), kPawn);
}

TEST(MoveOrder, CastlingComesFirstKingSideBeforeQueenSide) {
  std::vector<std::string> quiet = Quiet(kKiwipete);
  ASSERT_GE(quiet.size(), 2u);
  EXPECT_EQ(quiet[0], "e1g1");
  EXPECT_EQ(quiet[1], "e1c1");
  quiet = Quiet(kKiwipeteBlack);
  ASSERT_GE(quiet.size(), 2u);
  EXPECT_EQ(quiet[0], "e8g8");
  EXPECT_EQ(quiet[1], "e8c8");
}

// A queen promotion is listed with the captures even when it takes nothing, and an underpromotion
// with the quiet moves even when it takes a rook. Together the two lists hold each promotion once.
TEST(MoveOrder, QueenPromotionsAreCapturesUnderPromotionsAreQuiet) {
  const char* white = "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1";
  EXPECT_EQ(Captures(white), Words("b7b8q b7a8q"));
  EXPECT_EQ(Quiet(white), Words("e1f2 e1e2 e1d2 e1f1 e1d1 b7b8r b7b8b b7b8n b7a8r b7a8b b7a8n"));
  const char* black = "4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1";
  EXPECT_EQ(Captures(black), Words("b2b1q b2a1q"));
  EXPECT_EQ(Quiet(black), Words("e8d7 e8e7 e8f7 e8d8 e8f8 b2b1r b2b1b b2b1n b2a1r b2a1b b2a1n"));

  SetupTestPosition(white);
  std::vector<Move> all = AllMoves(BlockZero(), 0, wtm);
  Move capture = FindMove(all, "b7a8q");
  EXPECT_EQ(MoveCaptured(capture), kRook);
  EXPECT_EQ(MovePromote(capture), kQueen);
  // The text does not tell a push from a capture, so the captured field is checked: empty for
  // b7b8q, and still a rook for the b7a8n that came from the quiet list.
  EXPECT_EQ(MoveCaptured(FindMove(all, "b7b8q")), kEmpty);
  EXPECT_EQ(MoveCaptured(FindMove(all, "b7a8n")), kRook);
}

TEST(MoveOrder, EnPassantOnlyAtThePlyThatHoldsTheSquare) {
  const char* fen = "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1";
  EXPECT_EQ(Captures(fen), Words("e5d6"));
  SearchBlock* block = BlockZero();
  Move ep = Generate(ListCaptures, block, 0, wtm)[0];
  EXPECT_EQ(MoveCaptured(ep), kPawn);
  EXPECT_EQ(MovePiece(ep), kPawn);
  // Ply 1 gets the same state except for the en passant square, where 0 means none. The board is
  // unchanged, so the vanished capture shows that the generator reads the square from the ply it
  // is given.
  block->ply_state[1] = block->ply_state[0];
  block->ply_state[1].ep_square = 0;
  EXPECT_TRUE(Generate(ListCaptures, block, 1, wtm).empty());
}

// After a move that leaves its king attacked, the reply that takes the king
// is generated like any capture.
TEST(MoveOrder, KingCaptureIsEmitted) {
  SetupTestPosition("4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1");
  SearchBlock* block = BlockZero();
  // The rook on e7 pins the bishop to e1, yet e2d3 is in the list: these generators leave king
  // safety to the caller.
  Move pinned_bishop = FindMove(AllMoves(block, 0, wtm), "e2d3");
  ASSERT_NE(pinned_bishop, 0u);
  PlayMoveAtPly(block, 0, pinned_bishop, wtm);
  std::vector<Move> captures = Generate(ListCaptures, block, 1, wtm ^ 1);
  // Taken back before the assertions, so that a fatal failure does not leave the shared board with
  // the move played.
  TakeBackMoveAtPly(block, 0, pinned_bishop, wtm);
  ASSERT_EQ(MoveTexts(captures), Words("e7e1"));
  EXPECT_EQ(MoveCaptured(captures[0]), kKing);
}

struct CastlingCase {
  const char* fen;
  const char* castles;  // castling moves expected at the front of the quiet list
};

TEST(MoveOrder, CastlingConditions) {
  const CastlingCase cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1 e1c1"},
      {"4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", ""},           // in check
      {"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1"},        // f1 attacked
      {"4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1"},       // g1 attacked
      {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1"},        // d1 attacked
      {"2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1"},       // c1 attacked
      {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1 e1c1"},  // b1 may be attacked
      {"4k3/8/8/8/8/8/8/RN2K1NR w KQ - 0 1", ""},           // men between
      {"4k3/8/8/8/8/8/8/R2QK2R w KQ - 0 1", "e1g1"},
      {"4k3/8/8/8/8/8/8/R3K1nR w KQ - 0 1", "e1c1"},  // enemy man between
      {"4k3/8/8/8/8/8/8/R3K2R w K - 0 1", "e1g1"},    // right gone
      {"4k3/8/8/8/8/8/8/R3K2R w Q - 0 1", "e1c1"},
      {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8g8 e8c8"},
      {"r3k2r/8/8/8/8/8/8/4KR2 b kq - 0 1", "e8c8"},
      {"r3k2r/8/8/8/8/8/8/1R2K3 b kq - 0 1", "e8g8 e8c8"},
      {"r3k2r/8/8/8/8/8/8/2R1K3 b kq - 0 1", "e8g8"},
      {"r3k2r/8/8/8/8/8/8/4R1K1 b kq - 0 1", ""},
  };
  for (const CastlingCase& c : cases) {
    SCOPED_TRACE(c.fen);
    std::vector<std::string> quiet = Quiet(c.fen);
    std::vector<std::string> expected = Words(c.castles);
    ASSERT_GE(quiet.size(), expected.size());
    // For a row that expects no castling this compares two empty ranges; the count below is what
    // catches a stray castling move there.
    EXPECT_EQ(std::vector<std::string>(quiet.begin(), quiet.begin() + expected.size()), expected);
    const SearchBlock* block = BlockZero();
    int castles = 0;
    for (Move m : Generate(ListQuietMoves, block, 0, wtm)) {
      // Castling is recognised as a king move of two squares, in either direction: e1g1 is from +
      // 2, e1c1 is from - 2.
      castles +=
          MovePiece(m) == kKing && (MoveTo(m) == MoveFrom(m) + 2 || MoveTo(m) + 2 == MoveFrom(m));
    }
    EXPECT_EQ(castles, static_cast<int>(expected.size()));
  }
}

// Other men must land between the rook and the king or take the rook: c6e7, c6e5 and h3e6 block,
// a8e8 captures.
TEST(Evasions, KingDoesNotRetreatAlongTheCheckingLine) {
  // e3 is hidden from the rook by the king itself; e5 is attacked.
  EXPECT_EQ(Evasions("R3r2k/8/2N5/8/4K3/7B/8/8 w - - 0 1"),
            Words("e4f5 e4d5 e4f4 e4d4 e4f3 e4d3 c6e7 c6e5 h3e6 a8e8"));
}

// The pawn on d5 checks along the diagonal that runs on to f3. A bishop there would also cover f3
// through the king, but a pawn's attack ends at e4, so f3 stays in the list.
TEST(Evasions, PawnCheckExcludesNoDirection) {
  EXPECT_EQ(Evasions("7k/8/8/3p4/4K3/8/8/8 w - - 0 1"),
            Words("e4f5 e4e5 e4d5 e4f4 e4d4 e4f3 e4e3 e4d3"));
}

// The rook on e8 and the knight on c3 both check. The rook on c1 could take the knight, but that
// would leave the other check standing, so c1c3 must not appear.
TEST(Evasions, DoubleCheckGivesOnlyKingMoves) {
  EXPECT_EQ(Evasions("4r2k/8/8/8/4K3/2n5/8/2R5 w - - 0 1"), Words("e4f5 e4f4 e4d4 e4f3 e4d3"));
}

TEST(Evasions, PawnPushesOnlyOntoEmptySquares) {
  // The knight on e3 checks; a push onto it is no move.
  EXPECT_EQ(Evasions("7k/8/8/8/8/4n3/4P3/3K4 w - - 0 1"), Words("d1d2 d1e1 d1c1"));
  // The knight on e4 checks; e2e4 would land on it.
  std::vector<std::string> moves = Evasions("7k/8/8/8/4n3/8/4PK2/8 w - - 0 1");
  EXPECT_EQ(std::count(moves.begin(), moves.end(), "e2e4"), 0);
  // A knight's check cannot be blocked, so the single push is no evasion either, although e3 is
  // empty.
  EXPECT_EQ(std::count(moves.begin(), moves.end(), "e2e3"), 0);
  // A double push may interpose.
  EXPECT_EQ(Evasions("7k/8/8/8/r6K/8/4P3/8 w - - 0 1"), Words("h4h5 h4g5 h4h3 h4g3 e2e4"));
}

// The capture lands on d3 while the checking pawn stands on d4, so a test of the destination
// against the checker's square alone would miss it.
TEST(Evasions, EnPassantCapturesTheCheckingPawn) {
  const char* fen = "8/8/8/2k5/3Pp3/8/8/7K b - d3 0 1";
  EXPECT_EQ(Evasions(fen), Words("c5b4 c5c4 c5d4 c5b5 c5d5 c5b6 c5c6 c5d6 e4d3"));
  // Evasions left this position loaded. The en passant capture is last in the list and the king's
  // capture on d4 is third, hence the two indexes.
  std::vector<Move> moves = Generate(ListCheckEvasions, BlockZero(), 0, wtm);
  EXPECT_EQ(MoveCaptured(moves.back()), kPawn);
  EXPECT_EQ(MoveCaptured(moves[2]), kPawn);  // c5xd4
}

TEST(Evasions, PinnedMenDoNotInterposeAndPromotionsGiveAllFour) {
  // The rook on a8 checks; the bishop on d7 is pinned by the rook on d1 and
  // may not block on c8; the b7 pawn blocks on b8 or takes on a8.
  const char* fen = "r2K4/1P1B4/8/8/8/8/8/3r3k w - - 0 1";
  std::vector<std::string> moves = Evasions(fen);
  EXPECT_EQ(std::count(moves.begin(), moves.end(), "d7c8"), 0);
  std::vector<std::string> pawn_moves;
  for (const std::string& m : moves) {
    if (m.rfind("b7", 0) == 0) pawn_moves.push_back(m);
  }
  // Evasions are a single list, so queen and underpromotions stand together here instead of being
  // split between two generators.
  EXPECT_EQ(pawn_moves, Words("b7b8q b7b8r b7b8b b7b8n b7a8q b7a8r b7a8b b7a8n"));
}

// A generator never writes at or beyond its limit, whatever the room, and
// what it writes is part of the full list.
TEST(MoveLists, GeneratorsStayWithinTheirLimit) {
  const char* fens[] = {kManyMoves,
                        kKiwipete,
                        kKiwipeteBlack,
                        "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1",
                        "R3r2k/8/2N5/8/4K3/7B/8/8 w - - 0 1",
                        "8/8/8/2k5/3Pp3/8/8/7K b - d3 0 1",
                        "r2K4/1P1B4/8/8/8/8/8/3r3k w - - 0 1"};
  // No generated move can equal this filler, because moves keep the bits from 21 upward zero.
  constexpr Move kUntouched = 0xffffffffu;
  for (const char* fen : fens) {
    SCOPED_TRACE(fen);
    SetupTestPosition(fen);
    const SearchBlock* block = BlockZero();
    std::vector<move_lists::Generator> generators = {ListCaptures, ListQuietMoves};
    // The evasion generator is run only for positions in which the side to move is in check.
    if (move_lists::InCheck(block, wtm)) generators.push_back(ListCheckEvasions);
    for (move_lists::Generator generator : generators) {
      const std::vector<Move> full = Generate(generator, block, 0, wtm);
      // Covers no room, each cut-off point, an exact fit and one spare entry. The buffer has 8
      // entries more than the full list, so at least 7 lie beyond the limit to reveal an overrun.
      for (size_t room = 0; room <= full.size() + 1; ++room) {
        std::vector<Move> buffer(full.size() + 8, kUntouched);
        Move* end = generator(block, 0, wtm, buffer.data(), buffer.data() + room);
        ASSERT_LE(end - buffer.data(), static_cast<std::ptrdiff_t>(room));
        for (size_t i = room; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], kUntouched);
        // A shortened list need not be a prefix of the full one; its moves only have to occur
        // there. With enough room, order and content must match exactly.
        for (Move* m = buffer.data(); m < end; ++m) {
          EXPECT_NE(std::find(full.begin(), full.end(), *m), full.end()) << MoveText(*m);
        }
        if (room >= full.size()) {
          EXPECT_EQ(std::vector<Move>(buffer.data(), end), full);
        }
      }
    }
  }
}

TEST(MoveLists, TheMostCrowdedPositionFits) {
  SetupTestPosition(kManyMoves);
  SearchBlock* block = BlockZero();
  std::vector<Move> all = AllMoves(block, 0, wtm);
  EXPECT_EQ(move_lists::LegalOnly(block, 0, wtm, all).size(), 218u);
  // Strictly less, because generators stop at their limit without a signal: a list that filled the
  // array could have been cut short.
  EXPECT_LT(all.size(), static_cast<size_t>(kMaxMovesPerPosition));
}

TEST(MoveLists, GeneratedMovesHaveCleanFields) {
  SetupTestPosition(kKiwipete);
  for (Move m : AllMoves(BlockZero(), 0, wtm)) {
    EXPECT_EQ(m >> 21, 0u) << MoveText(m);
    EXPECT_NE(MovePiece(m), 0) << MoveText(m);
  }
}

}  // namespace
