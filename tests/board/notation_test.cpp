// Reading and writing move text: the tolerant SAN reader, the coordinate
// reader, the shortest-SAN writer, and their round trip over perft trees.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/notation.h"
#include "common/shared_state.h"
#include "move_lists.h"
#include "output/output.h"
#include "test_support.h"

namespace {

using move_lists::BlockZero;
using move_lists::kInitial;
using move_lists::kKiwipete;

using move_lists::LegalMoves;

// The coordinate form, "" for no move.
std::string CoordinateText(Move move) {
  // Move 0 stands for no move and is mapped here, so the tables can write it as an empty string.
  return move == 0 ? "" : move_lists::MoveText(move);
}

// The text in a heap block of exactly its size, so that the sanitizer sees
// any read past the terminator.
std::unique_ptr<char[]> ExactCopy(const std::string& text) {
  // The copy must also be writable, since the SAN reader cuts trailing marks in the caller's
  // buffer.
  auto copy = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(copy.get(), text.c_str(), text.size() + 1);
  return copy;
}

struct ParseResult {
  std::string move;
  std::string printed;
};

// Reads the text against the position already loaded in block zero, for the side in wtm. The final
// two zeros ask for messages to be printed and for candidates from the board instead of the saved
// list. Capturing starts just before the call, so printed holds the reader's own output.
ParseResult Parse(const std::string& text, bool coordinate_reader) {
  auto copy = ExactCopy(text);
  testing::internal::CaptureStdout();
  const Move move = coordinate_reader ? ParseCoordinateMove(BlockZero(), copy.get(), 0, wtm, 0, 0)
                                      : ParseMoveText(BlockZero(), copy.get(), 0, wtm, 0, 0);
  return {CoordinateText(move), testing::internal::GetCapturedStdout()};
}

// Looks among the legal moves of the loaded position and returns 0 when the text is not one of
// them. Building that list plays and takes back moves on block zero.
Move FindMove(const std::string& coordinate) {
  for (Move m : LegalMoves(BlockZero(), 0, wtm)) {
    if (CoordinateText(m) == coordinate) return m;
  }
  return 0;
}

// The knights on b1 and f3 both reach d2, and differ in file as well as rank.
constexpr const char* kTwoKnights = "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1";
// The knights on g5 and g1 both reach f3 and share a file, so only the rank tells them apart.
constexpr const char* kKnightsOnFile = "4k3/8/8/6N1/8/8/8/4K1N1 w - - 0 1";
// Both the bishop on e2 and the pawn on b4 can go to b5, which makes the case of the letter b
// matter.
constexpr const char* kBishopAndPawn = "4k3/8/8/2p5/1P6/8/4B3/4K3 w - - 0 1";
constexpr const char* kPromotion = "8/4P3/8/8/8/8/k7/4K3 w - - 0 1";
constexpr const char* kAfterE4E5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2";
// With the f-pawn moved, a queen on h5 sees e8 through g6 and f7. In kAfterE4E5 the pawn on f7
// blocks that line, so the same move gives no check.
constexpr const char* kAfterE4F6 = "rnbqkbnr/ppppp1pp/5p2/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2";
constexpr const char* kCastling = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
constexpr const char* kCastlingBlack = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";
// The b7 pawn can promote on b8 or by taking on a8, and e5 can take on d6 en passant.
constexpr const char* kPassantAndCapture = "r3k3/1P6/8/3pP3/8/8/8/4K3 w q d6 0 2";

struct ParseCase {
  const char* fen;
  std::string text;
  bool coordinate_reader;
  const char* move;     // coordinate form, "" for none
  std::string printed;  // the message, "" for none
};

// The readers echo the text after marks are cut and after it is shortened to 127 characters, so
// the argument here is that form, not always the input.
std::string Illegal(const std::string& text) {
  return "Illegal move: " + text + "\n";
}

std::string Ambiguous(const std::string& text) {
  return "Illegal move (ambiguous): " + text + "\n";
}

// 122 dashes make "Ng1" + dashes + "f3" exactly 127 characters, the longest text that is read; one
// dash more gives 128. It must stay defined above the table, whose initialisation at startup
// copies it.
const std::string kLongDashes(122, '-');

// A '#' is cut like '!' and '?', so "e4#" is accepted without mate, while '+' is a demand, so
// "Nf3+" fails because the move gives no check. Text that fits several legal moves is ambiguous,
// not illegal: "e" fits e2e3 and e2e4, and "bxa8" fits four promotions.
const std::vector<ParseCase> kParseCases = {
    // Annotation marks are cut; coordinates go to the coordinate reader.
    {kInitial, "e4", false, "e2e4", ""},
    {kInitial, "e4!?", false, "e2e4", ""},
    {kInitial, "e4?!", false, "e2e4", ""},
    {kInitial, "e4#", false, "e2e4", ""},
    {kInitial, "e2e4", false, "e2e4", ""},
    {kInitial, "e2-e4", false, "e2e4", ""},
    {kInitial, "Ng1f3", false, "g1f3", ""},
    {kInitial, "Ng1-f3", false, "g1f3", ""},
    {kInitial, "nf3", false, "g1f3", ""},
    {kInitial, "N1f3", false, "g1f3", ""},
    {kInitial, "e", false, "", Ambiguous("e")},
    {kInitial, "e5", false, "", Illegal("e5")},
    {kInitial, "e2e5", false, "", Illegal("e2e5")},
    {kInitial, "Nf3+", false, "", Illegal("Nf3+")},
    {kInitial, "e2e4+", false, "", Illegal("e2e4+")},
    {kInitial, "e2e4+", true, "", Illegal("e2e4+")},
    {kInitial, "O-O", false, "", Illegal("O-O")},
    {kInitial, "a1a1", false, "", Illegal("a1a1")},
    // Bad text: nothing, marks only, unknown letters, off-board squares.
    {kInitial, "", false, "", ""},
    {kInitial, "", true, "", ""},
    {kInitial, "!?", false, "", ""},
    {kInitial, "x", false, "", Illegal("x")},
    {kInitial, "+", false, "", Illegal("+")},
    {kInitial, "=", false, "", Illegal("=")},
    {kInitial, "Z9", false, "", Illegal("Z9")},
    {kInitial, "e9", false, "", Illegal("e9")},
    {kInitial, "i4", false, "", Illegal("i4")},
    {kInitial, "e2", true, "", Illegal("e2")},
    {kInitial, "e2e", true, "", Illegal("e2e")},
    {kInitial, "Nz3", false, "", Illegal("Nz3")},
    {kInitial,
     "\xc3\xa9"
     "4",
     false, "",
     Illegal("\xc3\xa9"
             "4")},
    {kInitial,
     "e\xff"
     "4",
     false, "",
     Illegal("e\xff"
             "4")},
    {kInitial, "\xff\xfe\xfd\xfc", true, "", Illegal("\xff\xfe\xfd\xfc")},
    // Length: 127 characters are read, 128 are refused; marks are cut first.
    {kInitial, "Ng1" + kLongDashes + "f3", false, "g1f3", ""},
    {kInitial, "Ng1" + kLongDashes + "-f3", false, "", Illegal("Ng1" + kLongDashes + "-f")},
    {kInitial, "e4" + std::string(300, '!'), false, "e2e4", ""},
    {kInitial, std::string(400, 'a'), true, "", Illegal(std::string(127, 'a'))},
    // Disambiguation by file and by rank; the message shows the cut text.
    {kTwoKnights, "Nd2", false, "", Ambiguous("Nd2")},
    {kTwoKnights, "Nd2!", false, "", Ambiguous("Nd2")},
    {kTwoKnights, "Nbd2", false, "b1d2", ""},
    {kTwoKnights, "Nfd2", false, "f3d2", ""},
    {kTwoKnights, "N1d2", false, "b1d2", ""},
    {kTwoKnights, "N3d2", false, "f3d2", ""},
    {kTwoKnights, "Nb1d2", false, "b1d2", ""},
    {kTwoKnights, "Nb3d2", false, "", Illegal("Nb3d2")},
    {kKnightsOnFile, "N1f3", false, "g1f3", ""},
    {kKnightsOnFile, "N5f3", false, "g5f3", ""},
    {kKnightsOnFile, "Ngf3", false, "", Ambiguous("Ngf3")},
    // A lower-case b is a file, except in front of another b.
    {kBishopAndPawn, "bb5", false, "e2b5", ""},
    {kBishopAndPawn, "Bb5", false, "e2b5", ""},
    {kBishopAndPawn, "bxc5", false, "b4c5", ""},
    {kBishopAndPawn, "bc5", false, "b4c5", ""},
    {kBishopAndPawn, "b5", false, "b4b5", ""},
    {kBishopAndPawn, "Bxc5", false, "", Illegal("Bxc5")},
    {kBishopAndPawn, "bb", false, "", Illegal("bb")},
    // Promotions: a letter is needed, '=' is optional, either case.
    {kPromotion, "e8", false, "", Ambiguous("e8")},
    {kPromotion, "e8Q", false, "e7e8q", ""},
    {kPromotion, "e8=q", false, "e7e8q", ""},
    {kPromotion, "e8=Q", false, "e7e8q", ""},
    {kPromotion, "e8N", false, "e7e8n", ""},
    {kPromotion, "e8=b", false, "e7e8b", ""},
    {kPromotion, "e7e8q", false, "e7e8q", ""},
    {kPromotion, "e7e8=Q", false, "e7e8q", ""},
    {kPromotion, "e7e8R", true, "e7e8r", ""},
    {kPromotion, "e7e8", false, "", Illegal("e7e8")},
    {kPromotion, "e7e8k", false, "", Illegal("e7e8k")},
    {kPromotion, "e7e8p", true, "", Illegal("e7e8p")},
    {kPromotion, "e7e8=", true, "", Illegal("e7e8=")},
    {kPromotion, "e7e8=X", true, "", Illegal("e7e8=X")},
    {kPromotion, "e8=K", false, "", Illegal("e8=K")},
    {kPromotion, "e8=", false, "", Illegal("e8=")},
    // A required check must be given; a required capture must capture.
    {kAfterE4E5, "Qh5", false, "d1h5", ""},
    {kAfterE4E5, "Qh5+", false, "", Illegal("Qh5+")},
    {kAfterE4E5, "Qxh5", false, "", Illegal("Qxh5")},
    {kAfterE4F6, "Qh5+", false, "d1h5", ""},
    {kAfterE4F6, "Qh5", false, "d1h5", ""},
    // Castling words; the "+" forms belong to the SAN reader only.
    {kCastling, "O-O", false, "e1g1", ""},
    {kCastling, "O-O+", false, "e1g1", ""},
    {kCastling, "0-0", false, "e1g1", ""},
    {kCastling, "o-o", false, "e1g1", ""},
    {kCastling, "O-O-O", false, "e1c1", ""},
    {kCastling, "0-0-0+", false, "e1c1", ""},
    {kCastling, "e1g1", false, "e1g1", ""},
    {kCastling, "O-O", true, "e1g1", ""},
    {kCastling, "0-0-0", true, "e1c1", ""},
    {kCastling, "O-O+", true, "", Illegal("O-O+")},
    {kCastling, "O-O-O-O", false, "", Illegal("O-O-O-O")},
    {kCastlingBlack, "O-O", false, "e8g8", ""},
    {kCastlingBlack, "o-o-o", true, "e8c8", ""},
    // En passant and promotion with capture.
    {kPassantAndCapture, "exd6", false, "e5d6", ""},
    {kPassantAndCapture, "ed6", false, "e5d6", ""},
    {kPassantAndCapture, "exd", false, "e5d6", ""},
    {kPassantAndCapture, "e5d6", true, "e5d6", ""},
    {kPassantAndCapture, "bxa8=Q", false, "b7a8q", ""},
    {kPassantAndCapture, "bxa8=Q+", false, "b7a8q", ""},
    {kPassantAndCapture, "b7xa8q", false, "b7a8q", ""},
    {kPassantAndCapture, "bxa8", false, "", Ambiguous("bxa8")},
    {kPassantAndCapture, "b8=Q+", false, "b7b8q", ""},
    {kPassantAndCapture, "b8Q+", false, "b7b8q", ""},
    {kPassantAndCapture, "b7b8q+", false, "b7b8q", ""},
};

TEST(ParseMoveText, TableOfTexts) {
  for (const ParseCase& c : kParseCases) {
    // Each row loads its own position, so rows do not depend on one another or on their order.
    SetupTestPosition(c.fen);
    const Position before = BlockZero()->position;
    const ParseResult result = Parse(c.text, c.coordinate_reader);
    EXPECT_EQ(result.move, c.move) << c.fen << " text '" << c.text << "'";
    EXPECT_EQ(result.printed, c.printed) << c.fen << " text '" << c.text << "'";
    // A byte comparison of the whole position: a reader that plays moves to test them must have
    // taken each one back, on failure as well as on success.
    EXPECT_EQ(std::memcmp(&before, &BlockZero()->position, sizeof before), 0) << c.text;
  }
}

TEST(ParseMoveText, SilentPrintsNothing) {
  SetupTestPosition(kTwoKnights);
  // Takes the silent flag through different refusals: an ambiguous move, a move no man can make,
  // plain nonsense, and a coordinate text with a '+' it may not have.
  for (const char* text : {"Nd2", "Qh5+", "zz", "e2e4+"}) {
    auto copy = ExactCopy(text);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ParseMoveText(BlockZero(), copy.get(), 0, wtm, 1, 0), 0u) << text;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << text;
  }
}

// The illegal-move lines are always-shown messages: no display category
// hides them.
TEST(ParseMoveText, IllegalMoveLinesIgnoreTheDisplayMask) {
  SetupTestPosition(kTwoKnights);
  const int saved_mask = shared->display_mask;
  // Clears the low ten bits of the mask for this test only. The mask is shared state, so it is
  // saved first and put back at the end; the checks between are non-fatal, so the restoring line
  // is reached when one fails.
  shared->display_mask = kDisplayAlways & ~0x3ff;
  EXPECT_EQ(Parse("Nd2", false).printed, Ambiguous("Nd2"));
  EXPECT_EQ(Parse("Nd5", false).printed, Illegal("Nd5"));
  EXPECT_EQ(Parse("b1b2", true).printed, Illegal("b1b2"));
  shared->display_mask = saved_mask;
}

TEST(ParseMoveText, CutsMarksInPlace) {
  SetupTestPosition(kInitial);
  // An array instead of a pointer to a literal, because the reader writes a terminator into it: at
  // index 3 here, which leaves "Nf3".
  char text[] = "Nf3!?";
  EXPECT_EQ(CoordinateText(ParseMoveText(BlockZero(), text, 0, wtm, 1, 0)), "g1f3");
  EXPECT_STREQ(text, "Nf3");
}

// With the saved list the candidates are the saved legal replies, zeros
// skipped, and the position (in use by a search) is not touched at all.
TEST(ParseMoveText, SavedListIsReadWithoutTouchingTheBlock) {
  SetupTestPosition(kInitial);
  // The count covers the zero entries too, so the reader must step over index 1 to find d2d4 at
  // index 2 and must not stop at the first zero.
  saved_legal_moves.count = 4;
  saved_legal_moves.moves[0] = FindMove("e2e4");
  saved_legal_moves.moves[1] = 0;
  saved_legal_moves.moves[2] = FindMove("d2d4");
  saved_legal_moves.moves[3] = 0;
  SearchBlock* block = BlockZero();
  // These copies are taken after the FindMove calls, which themselves play moves on the block;
  // from here on, only the readers could change it.
  const Position position = block->position;
  const PlyState scratch = block->ply_state[kScratchPly];
  auto read = [&](const char* text, bool coordinate) {
    auto copy = ExactCopy(text);
    // The last two arguments are 1: no messages, and candidates from the saved list.
    return CoordinateText(coordinate ? ParseCoordinateMove(block, copy.get(), 0, wtm, 1, 1)
                                     : ParseMoveText(block, copy.get(), 0, wtm, 1, 1));
  };
  EXPECT_EQ(read("e4", false), "e2e4");
  EXPECT_EQ(read("d2d4", true), "d2d4");
  EXPECT_EQ(read("Nf3", false), "");  // legal, but not among the saved replies
  EXPECT_EQ(read("a1a1", true), "");  // must not match the zero entries
  EXPECT_EQ(std::memcmp(&position, &block->position, sizeof position), 0);
  EXPECT_EQ(std::memcmp(&scratch, &block->ply_state[kScratchPly], sizeof scratch), 0);
  // Empties the global list again, so that later tests do not find these replies in it.
  saved_legal_moves.count = 0;
}

struct FormatCase {
  const char* fen;
  const char* move;  // coordinate form, "" for the null move
  const char* short_text;
  const char* long_text;
};

// The short form adds the file if that is enough (Nbd2), else the rank (R1a3), else both. For a1b2
// the queen on a3 shares the file and the one on c1 the rank, hence Qa1b2. No hint is given when a
// single man can make the move, as with Ng5. The long form always names the origin square, except
// for castling and the null move.
const FormatCase kFormatCases[] = {
    {kInitial, "e2e4", "e4", "e2e4"},
    {kInitial, "g1f3", "Nf3", "Ng1f3"},
    {kInitial, "", "null", "null"},
    {kCastling, "e1g1", "O-O", "O-O"},
    {kCastling, "e1c1", "O-O-O", "O-O-O"},
    {kCastlingBlack, "e8g8", "O-O", "O-O"},
    {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "e4d5", "exd5", "e4xd5"},
    {kPassantAndCapture, "e5d6", "exd6", "e5xd6"},
    {kTwoKnights, "b1d2", "Nbd2", "Nb1d2"},
    {kTwoKnights, "f3d2", "Nfd2", "Nf3d2"},
    {kTwoKnights, "f3g5", "Ng5", "Nf3g5"},
    {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3", "Ra1a3"},
    {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", "R5a3", "Ra5a3"},
    // Neither the file nor the rank alone tells the queens apart.
    {"8/7k/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a1b2", "Qa1b2", "Qa1b2"},
    {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", "e8=Q+", "e7e8=Q+"},
    {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", "e8=N", "e7e8=N"},
    // A capturing promotion keeps its letter in the pawn-capture form.
    {kPassantAndCapture, "b7a8q", "bxa8=Q+", "b7xa8=Q+"},
    {kPassantAndCapture, "b7a8n", "bxa8=N", "b7xa8=N"},
    {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2", "d8h4", "Qh4#", "Qd8h4#"},
    {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "Ra8#", "Ra1a8#"},
    {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "a1a8", "Ra8+", "Ra1a8+"},
    // The only interposer is pinned: mate.
    {"6k1/6pp/4n3/6N1/2B5/8/8/3R2K1 w - - 0 1", "d1d8", "Rd8#", "Rd1d8#"},
    // The king's one way out is to take the checker: check only.
    {"6k1/6pp/8/8/8/8/8/5R1K w - - 0 1", "f1f8", "Rf8+", "Rf1f8+"},
};

TEST(FormatMoveText, ShortAndLongForms) {
  for (const FormatCase& c : kFormatCases) {
    SetupTestPosition(c.fen);
    const Move move = *c.move ? FindMove(c.move) : 0;
    // FindMove also returns 0 for a move that is not legal. Without this check, a mistyped row
    // would be formatted as the null move.
    ASSERT_TRUE(move != 0 || !*c.move) << c.fen << " " << c.move;
    const Position before = BlockZero()->position;
    // long_output is a global switch that the writer reads, so it is set before each call and
    // returned to 0 for the tests that follow.
    long_output = 0;
    EXPECT_STREQ(FormatMoveText(BlockZero(), move, 0, wtm), c.short_text) << c.fen << " " << c.move;
    long_output = 1;
    EXPECT_STREQ(FormatMoveText(BlockZero(), move, 0, wtm), c.long_text) << c.fen << " " << c.move;
    long_output = 0;
    // The suffixes + and # depend on the position after the move, so whatever the writer plays to
    // find them must be undone by now.
    EXPECT_EQ(std::memcmp(&before, &BlockZero()->position, sizeof before), 0) << c.move;
  }
}

// Formats every legal move at the nodes of a tree and reads it back.
void WalkTree(SearchBlock* block, int ply, int side, int depth, std::vector<std::string>* failures,
              int* formatted) {
  // The list is a separate vector, so the moves played further down the tree cannot disturb this
  // loop.
  for (Move move : LegalMoves(block, ply, side)) {
    char text[32];
    std::strcpy(text, FormatMoveText(block, move, ply, side));
    // Kept for the failure message, because the reader may shorten text in place.
    const std::string written = text;
    ++*formatted;
    // Compares the whole packed move, not just its squares, so a wrong captured or promoted piece
    // also counts as a failure.
    if (ParseMoveText(block, text, ply, side, 1, 0) != move) {
      failures->push_back(written + " (" + CoordinateText(move) + ")");
    }
    // Depth 1 still formats its moves but does not play them; depth 3 therefore covers the moves
    // at three successive plies.
    if (depth > 1) {
      PlayMoveAtPly(block, ply, move, side);
      WalkTree(block, ply + 1, side ^ 1, depth - 1, failures, formatted);
      // Must mirror the play call with the same ply, move and side, since the loop goes on with
      // the restored board.
      TakeBackMoveAtPly(block, ply, move, side);
    }
  }
}

// Takes the positions at indexes 0, every, 2 * every and so on; the step must be above zero or the
// loop would not end. The result is empty when the suite is absent.
std::vector<std::string> SamplePerftPositions(size_t every) {
  const std::vector<std::string> all = move_lists::PerftSuiteFens();
  std::vector<std::string> fens;
  for (size_t i = 0; i < all.size(); i += every) fens.push_back(all[i]);
  return fens;
}

TEST(FormatMoveText, RoundTripOverPerftTrees) {
  const std::vector<std::string> fens = SamplePerftPositions(8);
  // Decided before the two fixed positions are added, since after that the list could no longer be
  // empty.
  if (fens.empty()) GTEST_SKIP() << "perft.epd is not in the test data folder";
  std::vector<std::string> fens_with_start = fens;
  fens_with_start.push_back(kInitial);
  fens_with_start.push_back(kKiwipete);
  // Both writing styles have to be readable, so the whole walk is repeated with the switch in each
  // position.
  for (int long_form : {0, 1}) {
    long_output = long_form;
    int formatted = 0;
    for (const std::string& fen : fens_with_start) {
      SetupTestPosition(fen);
      SearchBlock* block = BlockZero();
      // The walk starts at ply 1 while the setup leaves its state at ply 0. Without this copy,
      // castling rights and the en passant square would not belong to the position.
      block->ply_state[1] = block->ply_state[0];
      std::vector<std::string> failures;
      WalkTree(block, 1, wtm, 3, &failures, &formatted);
      EXPECT_TRUE(failures.empty())
          << fen << " long_output=" << long_form << ": " << testing::PrintToString(failures);
    }
    // Guards against a walk that passes by visiting almost nothing. The two fixed positions alone
    // reach the bound: 20 + 400 + 8902 moves from the initial one and 48 + 2039 + 97862 from the
    // other make 109271 per writing style.
    EXPECT_GT(formatted, 100000);
  }
  long_output = 0;
}

}  // namespace
