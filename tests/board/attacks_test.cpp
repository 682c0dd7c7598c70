#include "board/attacks.h"
#include "board/move_legality.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/movegen.h"
#include "common/position.h"
#include "move_lists.h"
#include "test_support.h"

namespace {

using move_lists::kInitial;
using move_lists::kKiwipete;

using move_lists::AllMoves;
using move_lists::BlockZero;
using move_lists::LegalMoves;
using move_lists::LegalOnly;
using move_lists::MoveText;

bool OnBoard(int file, int rank) {
  return file >= 0 && file < 8 && rank >= 0 && rank < 8;
}

// Attack test by walking the board array, independent of the tables.
bool NaiveAttacked(const int8_t* board, int square, int side) {
  // Board codes are positive for White's men and negative for Black's; a nonzero side means White.
  const int sign = side ? 1 : -1;
  const int f = FileOf(square), r = RankOf(square);
  auto holds = [&](int file, int rank, int piece) {
    // OnBoard comes first, so a knight jump or king step over the edge never indexes the array.
    return OnBoard(file, rank) && board[SquareAt(file, rank)] == sign * piece;
  };
  // An attacking pawn stands one rank behind the square as its own side sees it: e4 is attacked by
  // White pawns on d3 and f3, by Black pawns on d5 and f5.
  const int pawn_rank = side ? r - 1 : r + 1;
  if (holds(f - 1, pawn_rank, kPawn) || holds(f + 1, pawn_rank, kPawn)) return true;
  const int jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  for (auto& j : jumps) {
    if (holds(f + j[0], r + j[1], kKnight)) return true;
  }
  for (int df = -1; df <= 1; ++df) {
    for (int dr = -1; dr <= 1; ++dr) {
      if (df == 0 && dr == 0) continue;
      // The king counts on the neighbouring square only, so it is tested once per direction,
      // before the ray runs on for the sliders.
      if (holds(f + df, r + dr, kKing)) return true;
      const bool diagonal = df != 0 && dr != 0;
      for (int file = f + df, rank = r + dr; OnBoard(file, rank); file += df, rank += dr) {
        const int code = board[SquareAt(file, rank)];
        if (code == 0) continue;
        if (code == sign * kQueen || code == sign * (diagonal ? kBishop : kRook)) return true;
        // The first man met ends the ray whichever side it belongs to; nothing behind it can
        // attack along this line.
        break;
      }
    }
  }
  return false;
}

// Pinned: on a line with its king, nothing between, and the first man beyond
// it on that line an enemy slider moving along such lines.
bool NaivePinned(const int8_t* board, int king, int square) {
  // The side comes from the king's own code, so the caller need not pass it.
  const int sign = board[king] > 0 ? 1 : -1;
  const int df = FileOf(square) - FileOf(king), dr = RankOf(square) - RankOf(king);
  // Two squares share a line when one difference is zero or both have the same size; all other
  // pairs cannot be a pin.
  if (square == king || (df != 0 && dr != 0 && std::abs(df) != std::abs(dr))) return false;
  // Reduces the distance to one step: from e1 to b4 the differences -3 and 3 become -1 and 1.
  const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
  int file = FileOf(king) + sf, rank = RankOf(king) + sr;
  // No edge test is needed here, because the line check above guarantees that these steps arrive
  // at square.
  for (; SquareAt(file, rank) != square; file += sf, rank += sr) {
    if (board[SquareAt(file, rank)] != 0) return false;
  }
  // Goes on from the square behind the man; reaching the edge without meeting anyone means there
  // is no pin.
  for (file += sf, rank += sr; OnBoard(file, rank); file += sf, rank += sr) {
    const int code = board[SquareAt(file, rank)];
    if (code == 0) continue;
    const bool diagonal = sf != 0 && sr != 0;
    // The first man beyond decides alone: a slider of the wrong kind, or a man of the king's own
    // side, shields the line from whatever stands further out.
    return code == -sign * kQueen || code == -sign * (diagonal ? kBishop : kRook);
  }
  return false;
}

// Positions reached by random legal moves from the start and the perft
// suite, with ply_state[ply] describing each: visits every node.
template <typename Visit>
void WalkRandomly(uint32_t seed, int plies, Visit visit) {
  std::vector<std::string> fens = {kInitial, kKiwipete};
  for (const std::string& fen : move_lists::PerftSuiteFens()) fens.push_back(fen);
  // One generator serves all the games, and its fixed seed replays the same choices, so a failing
  // node can be reached again.
  std::mt19937 random(seed);
  for (const std::string& fen : fens) {
    SetupTestPosition(fen);
    SearchBlock* block = BlockZero();
    std::vector<Move> path_moves;
    int side = wtm;
    for (int ply = 0; ply < plies; ++ply) {
      // The visit comes before the moves are listed, so a mate or stalemate position is still
      // checked once before the game stops.
      visit(block, ply, side);
      std::vector<Move> legal = LegalMoves(block, ply, side);
      if (legal.empty()) break;
      Move m = legal[random() % legal.size()];
      PlayMoveAtPly(block, ply, m, side);
      path_moves.push_back(m);
      side ^= 1;
    }
    // Undoes the moves last to first. The side is flipped before each call because a take-back
    // wants the side that made the move: after three moves from a White start it is Black's turn,
    // and the flip gives White, who made the third.
    for (int ply = static_cast<int>(path_moves.size()) - 1; ply >= 0; --ply) {
      side ^= 1;
      TakeBackMoveAtPly(block, ply, path_moves[ply], side);
    }
  }
}

TEST(Attacks, AttackTestAgreesWithABoardWalk) {
  int checked = 0;
  WalkRandomly(11, 40, [&](SearchBlock* block, int, int) {
    for (int side = 0; side < 2; ++side) {
      for (int square = 0; square < 64; ++square) {
        // Asks about each square for both sides whatever stands on it, so empty and occupied
        // targets are covered alike. Any nonzero answer counts as attacked.
        ASSERT_EQ(IsAttackedBySide(block, square, side) != 0,
                  NaiveAttacked(block->position.board, square, side))
            << "square " << square << " side " << side;
        ++checked;
      }
    }
  });
  // Guards against a walk that visits next to nothing and so passes idly; a node adds 128 checks,
  // so eight nodes are enough.
  EXPECT_GT(checked, 1000);
}

TEST(Attacks, PinTestAgreesWithABoardWalk) {
  WalkRandomly(12, 40, [&](SearchBlock* block, int, int) {
    const Position& p = block->position;
    for (int side = 0; side < 2; ++side) {
      const int king = side ? p.white_king : p.black_king;
      for (int square = 0; square < 64; ++square) {
        // Only the side's own men apart from its king are asked about; empty squares and enemy men
        // are outside the question.
        if (square == king || p.board[square] == 0 || (p.board[square] > 0) != (side == 1))
          continue;
        ASSERT_EQ(IsPinnedToKing(block, side, square) != 0, NaivePinned(p.board, king, square))
            << "square " << square << " side " << side;
      }
    }
  });
}

TEST(Attacks, PinCases) {
  struct PinCase {
    const char* fen;
    int side;
    int square;
    int pinned;
  } cases[] = {
      {"4r2k/8/8/8/8/8/4B3/4K3 w - - 0 1", kWhite, E2, 1},    // bishop pinned on the file
      {"4r2k/8/8/8/4P3/8/4B3/4K3 w - - 0 1", kWhite, E2, 0},  // a pawn between
      {"4r2k/8/8/8/8/3N4/8/4K3 w - - 0 1", kWhite, D3, 0},    // not on a line with its king
      {"7k/8/8/b7/8/8/3N4/4K3 w - - 0 1", kWhite, D2, 1},     // diagonal pin by a bishop
      {"7k/8/8/r7/8/8/3N4/4K3 w - - 0 1", kWhite, D2, 0},     // a rook does not pin diagonally
      {"4R2k/8/8/8/8/8/4B3/4K3 w - - 0 1", kWhite, E2, 0},    // own rook beyond
      {"4k3/4n3/8/8/8/8/8/4Q2K b - - 0 1", kBlack, E7, 1},    // queen pins along the file
      {"4k3/8/8/8/8/8/8/r1N1K3 w - - 0 1", kWhite, C1, 1},    // rank pin
  };
  for (const PinCase& c : cases) {
    SCOPED_TRACE(c.fen);
    SetupTestPosition(c.fen);
    // Compares with exactly 1 or 0, where the random walk above accepts any nonzero answer.
    EXPECT_EQ(IsPinnedToKing(BlockZero(), c.side, c.square), c.pinned);
  }
}

TEST(Legality, FullyLegalCases) {
  SetupTestPosition(kInitial);
  SearchBlock* block = BlockZero();
  // The zero word, which stands for no move, must be refused.
  EXPECT_EQ(IsMoveFullyLegal(block, 0, wtm, 0), 0);
  EXPECT_EQ(IsMoveFullyLegal(block, 0, kWhite, PackMove(E2, E4, kPawn)), 1);
  EXPECT_EQ(IsMoveFullyLegal(block, 0, kBlack, PackMove(E2, E4, kPawn)), 0);
  EXPECT_EQ(IsMoveFullyLegal(block, 0, kWhite, PackMove(E7, E5, kPawn)), 0);

  SetupTestPosition("4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1");
  EXPECT_EQ(IsMoveFullyLegal(block, 0, kWhite, PackMove(E2, D3, kBishop)), 0);  // pinned
  // Both king steps leave the e-file, so the rook on e7 no longer matters once the king has moved,
  // whereas the bishop's move would open the file.
  EXPECT_EQ(IsMoveFullyLegal(block, 0, kWhite, PackMove(E1, D1, kKing)), 1);
  EXPECT_EQ(IsMoveFullyLegal(block, 0, kWhite, PackMove(E1, F1, kKing)), 1);

  // The en-passant capture takes both pawns off the king's rank.
  SetupTestPosition("8/8/8/KPp3r1/8/8/8/7k w - c6 0 1");
  const Move ep = PackMove(B5, C6, kPawn, kPawn);
  // Playable asks only whether the generators would emit the move; a king left in check is the
  // legality test's concern. That is why the two answers differ for this capture.
  EXPECT_EQ(IsStoredMovePlayable(block, 0, kWhite, ep), 1);
  EXPECT_EQ(IsMoveFullyLegal(block, 0, kWhite, ep), 0);

  SetupTestPosition("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  EXPECT_EQ(IsMoveFullyLegal(block, 0, kWhite, PackMove(E1, G1, kKing)), 1);
  EXPECT_EQ(IsMoveFullyLegal(block, 0, kWhite, PackMove(E1, C1, kKing)), 1);
  // The position has White to move, yet Black's castling is accepted: the side argument decides,
  // not the turn in the FEN.
  EXPECT_EQ(IsMoveFullyLegal(block, 0, kBlack, PackMove(E8, C8, kKing)), 1);
}

// Legality agrees with making every move and testing the king, and leaves
// the position as it was.
TEST(Legality, FullyLegalAgreesWithTheLegalFilter) {
  WalkRandomly(13, 24, [&](SearchBlock* block, int ply, int side) {
    const Position before = block->position;
    const PlyState state = block->ply_state[ply];
    const std::vector<Move> all = AllMoves(block, ply, side);
    const std::vector<Move> legal = LegalOnly(block, ply, side, all);
    for (Move m : all) {
      // The expected answer is found the slow way, by looking the move up in the list that passed
      // the legal filter.
      const bool expected = std::find(legal.begin(), legal.end(), m) != legal.end();
      ASSERT_EQ(IsMoveFullyLegal(block, ply, side, m) != 0, expected) << MoveText(m);
      // The same word asked for the other side must fail, since its origin square holds a man of
      // the side to move.
      ASSERT_EQ(IsMoveFullyLegal(block, ply, side ^ 1, m), 0) << MoveText(m);
    }
    // Comparing whole structures byte by byte catches a field that the legality test altered and
    // did not put back, even one that no other check reads.
    ASSERT_EQ(std::memcmp(&before, &block->position, sizeof before), 0);
    ASSERT_EQ(std::memcmp(&state, &block->ply_state[ply], sizeof state), 0);
  });
}

// One stored move tried in one position; what labels the case in a failure trace.
struct PlayableCase {
  const char* fen;
  Move move;
  int playable;
  const char* what;
};

TEST(Playable, StoredMoveCases) {
  // Kiwipete with White's queen-side right removed and all men unmoved, so the castling right
  // alone makes the difference.
  const char* kiwipete_without_q =
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w Kkq - 0 1";
  // White's knight already stands on f3 with White to move, as when a stored move meets a later
  // position.
  const char* after_nf3 = "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R w KQkq - 0 1";
  // The pawn on b7 can push to the empty b8 or take the rook on a8, but c8 is empty and gives it
  // nothing to capture.
  const char* promotion = "r3k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1";
  const PlayableCase cases[] = {
      {kInitial, PackMove(G1, F3, kKnight), 1, "knight move"},
      {after_nf3, PackMove(G1, F3, kKnight), 0, "piece no longer on its origin"},
      {kInitial, PackMove(F1, C4, kBishop), 0, "slider through a man"},
      {kInitial, PackMove(A1, A3, kRook), 0, "rook through a man"},
      {kInitial, PackMove(G1, G3, kKnight), 0, "knight move that is no jump"},
      {kInitial, PackMove(E2, E4, kPawn, kPawn), 0, "push with a captured piece"},
      {kInitial, PackMove(E2, D3, kPawn), 0, "pawn diagonal onto an empty square"},
      {kInitial, PackMove(E2, E4, kPawn) | 1u << 21, 0, "high bits set"},
      {kInitial, PackMove(E2, E4, kPawn, 0, kQueen), 0, "promotion before the last rank"},
      {kInitial, PackMove(B1, C3, kKnight, 0, kQueen), 0, "promotion of a knight"},
      {kInitial, PackMove(E7, E5, kPawn), 0, "the other side's pawn"},
      {kInitial, PackMove(E1, E2, kKing), 0, "king onto its own man"},
      {kKiwipete, PackMove(E2, A6, kBishop, kBishop), 1, "capture"},
      {kKiwipete, PackMove(E2, A6, kBishop, kKnight), 0, "captured piece differs"},
      {kKiwipete, PackMove(E2, A6, kBishop), 0, "capture without its captured piece"},
      {kKiwipete, PackMove(E1, G1, kKing), 1, "castling king side"},
      {kKiwipete, PackMove(E1, C1, kKing), 1, "castling queen side"},
      {kKiwipete, PackMove(E1, C1, kKing, kRook), 0, "castling with a captured piece"},
      {kiwipete_without_q, PackMove(E1, C1, kKing), 0, "castling after the right is gone"},
      {kiwipete_without_q, PackMove(E1, G1, kKing), 1, "the other right remains"},
      {kKiwipete, PackMove(E1, D1, kKing), 1, "king step"},
      {kKiwipete, PackMove(D5, D7, kPawn), 0, "double push from the wrong rank"},
      {kKiwipete, PackMove(A2, A4, kPawn), 1, "double push"},
      {kKiwipete, PackMove(B2, B4, kPawn), 0, "double push onto a man"},
      {kKiwipete, PackMove(C2, C4, kPawn), 0, "double push through a man"},
      {kKiwipete, PackMove(G2, G4, kPawn), 1, "double push"},
      {kKiwipete, PackMove(H2, H4, kPawn), 0, "double push through an enemy man"},
      {kKiwipete, PackMove(H2, H3, kPawn), 0, "push onto a man"},
      {kKiwipete, PackMove(D5, D4, kPawn), 0, "pawn backward"},
      {promotion, PackMove(B7, B8, kPawn, 0, kKnight), 1, "under-promotion"},
      {promotion, PackMove(B7, A8, kPawn, kRook, kQueen), 1, "promotion with capture"},
      {promotion, PackMove(B7, B8, kPawn), 0, "pawn onto the last rank without promotion"},
      {promotion, PackMove(B7, B8, kPawn, 0, kKing), 0, "promotion to a king"},
      {promotion, PackMove(B7, B8, kPawn, 0, kPawn), 0, "promotion to a pawn"},
      {promotion, PackMove(B7, C8, kPawn, 0, kQueen), 0, "promotion capture onto an empty square"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", PackMove(E5, D6, kPawn, kPawn), 1, "en passant"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", PackMove(E5, D6, kPawn, kPawn), 0, "no ep square"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", PackMove(E5, F6, kPawn, kPawn), 0,
       "diagonal step beside the ep square"},
  };
  SearchBlock* block = BlockZero();
  for (const PlayableCase& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + MoveText(c.move) + " in " + c.fen);
    SetupTestPosition(c.fen);
    // wtm is read after the set-up, so the question is put for the side to move in this case's
    // position.
    EXPECT_EQ(IsStoredMovePlayable(block, 0, wtm, c.move), c.playable);
  }
}

TEST(Playable, KingCaptureIsNeverPlayable) {
  SetupTestPosition("4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1");
  SearchBlock* block = BlockZero();
  const Move bishop_off = PackMove(E2, D3, kBishop);
  // Plays an illegal move on purpose: the bishop leaves the e-file and Black's rook can now take
  // the king.
  PlayMoveAtPly(block, 0, bishop_off, kWhite);
  const Move take_king = PackMove(E7, E1, kRook, kKing);
  std::vector<Move> captures = move_lists::Generate(ListCaptures, block, 1, kBlack);
  // The capture has to be in the generated list first; otherwise the refusal below could come from
  // a badly built move and prove nothing about kings.
  EXPECT_NE(std::find(captures.begin(), captures.end(), take_king), captures.end());
  EXPECT_EQ(IsStoredMovePlayable(block, 1, kBlack, take_king), 0);
  TakeBackMoveAtPly(block, 0, bishop_off, kWhite);
}

// Random words, moves of other positions and one-field mutations of this
// position's moves: a stored move is playable exactly when the generators
// would emit it (king captures aside).
TEST(Playable, AgreesWithTheGenerators) {
  // The candidates draw from their own generator, so changing how many are tried does not change
  // the games walked with seed 15.
  std::mt19937 random(14);
  std::vector<Move> pool;
  long tested = 0, accepted = 0;
  WalkRandomly(15, 40, [&](SearchBlock* block, int ply, int side) {
    std::vector<Move> generated = AllMoves(block, ply, side);
    std::vector<Move> expected;
    for (Move m : generated) {
      // King captures are generated but must not be playable, so they are left out of the expected
      // list.
      if (MoveCaptured(m) != kKing) expected.push_back(m);
    }
    std::vector<Move> candidates = expected;
    for (int i = 0; i < 200; ++i) {
      // The squares cover the whole board, and the other fields take all values from 0 to 7, so
      // impossible pieces and promotions are tried as well.
      Move word = PackMove(random() % 64, random() % 64, random() % 8, random() % 8, random() % 8);
      // About one word in sixteen may get bits above bit 20, the last one a move uses; such a word
      // must be refused even when its lower part is a good move.
      if (random() % 16 == 0) word |= (random() % 2048u) << 21;
      candidates.push_back(word);
    }
    for (Move m : expected) {
      const int shift = 3 * (random() % 7);
      // Flips bits within one group of three among bits 0 to 20. The mask is 1 to 7, never 0, so
      // the word always changes; it may still turn into another generated move, so the lookup
      // below decides what is expected.
      candidates.push_back(m ^ ((random() % 7 + 1) << shift));
    }
    // The pool is filled after the checks of a node, so it holds moves from earlier nodes:
    // well-formed words that often no longer fit the position.
    for (int i = 0; i < 200 && !pool.empty(); ++i)
      candidates.push_back(pool[random() % pool.size()]);
    for (Move m : candidates) {
      const bool in_list = std::find(expected.begin(), expected.end(), m) != expected.end();
      ASSERT_EQ(IsStoredMovePlayable(block, ply, side, m) != 0, in_list)
          << MoveText(m) << " piece " << MovePiece(m) << " captured " << MoveCaptured(m)
          << " promote " << MovePromote(m) << " word " << std::hex << m;
      ++tested;
      accepted += in_list;
    }
    for (Move m : generated) {
      // The cap bounds memory; once it is reached, the earliest 20000 moves stay in use. King
      // captures go in too, and they must be refused wherever they are tried again.
      if (pool.size() < 20000) pool.push_back(m);
    }
  });
  EXPECT_GT(tested, 10000);
  // Without enough accepted moves, a function that refused nearly everything would hardly be
  // tested on its positive answers.
  EXPECT_GT(accepted, 1000);
}

}  // namespace
