// The annotate commands: the assessment marks, when a move gets a block,
// the document parts, and real games written in each form.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "board/board.h"
#include "control/control.h"
#include "eval/parameters.h"
#include "game/pgn_reader.h"
#include "input/tokenizer.h"
#include "output/output.h"
#include "test_support.h"
#include "tool_fixture.h"
#include "tools/annotate_format.h"

namespace {

// White mates with Rd8; any other move merely keeps the extra rook.
constexpr const char* kBackRank = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";
// White takes the queen with Qxd5; after Kf1 Black takes White's.
constexpr const char* kHangingQueens = "4k3/8/8/3q4/8/8/3Q4/4K3 w - - 0 1";

// The move is written as White's after "1.", so fen must have White to move.
std::string OneMoveGame(const char* fen, const char* move) {
  return std::string("[Event \"t\"]\n[White \"w\"]\n[Black \"b\"]\n[Result \"*\"]\n[FEN \"") + fen +
         "\"]\n\n1. " + move + " *\n";
}

// The lines of text that begin with prefix.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // A last line without a newline ends at the text's end; at then passes text.size() and the
    // loop stops.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    // A line shorter than prefix compares unequal, so it needs no length test.
    if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// The pawns of a variation line's "({depth:score}"; false for a mate.
bool LineScore(const std::string& line, double* pawns) {
  const size_t colon = line.find(':');
  // A mate is recognised with "Mat" right after the colon or after one more character, such as a
  // sign. The search looks at these two places so that "Mat" elsewhere in the line does not count.
  // *pawns is left alone when the answer is false.
  if (colon == std::string::npos || line.find("Mat", colon) == colon + 1 ||
      line.find("Mat", colon) == colon + 2) {
    return false;
  }
  *pawns = std::atof(line.c_str() + colon + 1);
  return true;
}

class AnnotateTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    saved_swindle_ = swindle_enabled;
    saved_ponder_ = ponder_enabled;
  }
  void TearDown() override {
    swindle_enabled = saved_swindle_;
    ponder_enabled = saved_ponder_;
    ToolTest::TearDown();
  }

  // Runs the command on pgn (written as games.pgn); answers the output file
  // and leaves the console text in console_.
  std::string Annotate(const std::string& command, const std::string& pgn,
                       const std::string& arguments, const char* ending) {
    const std::string input = WriteFile("games.pgn", pgn);
    console_ = Run(command + " " + input + " " + arguments);
    return directory_.Read(std::string("games.pgn") + ending);
  }

  static std::string RealGames() {
    // The path leads out of the data directory to the tools' own data. If the file is missing,
    // TestDataPath has already failed the test and the empty path makes fopen return null.
    std::FILE* file = std::fopen(TestDataPath("../tools/data/annotate_games.pgn").c_str(), "rb");
    std::string text;
    if (file == nullptr) return text;
    // c is an int so that a byte of 255 is not taken for EOF.
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    std::fclose(file);
    return text;
  }

  // The main-line move tokens of a PGN file, as the reader hands them out.
  static std::vector<std::string> MainLine(const std::string& path) {
    std::vector<std::string> moves;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return moves;
    NextPgnItem(nullptr, 0);
    for (int item; (item = NextPgnItem(file, kPgnMovesOnly)) != kPgnEndOfFile;) {
      // input_line is a global that holds the token just read, so it is copied before the next
      // item is asked for.
      if (item == kPgnMoveToken) moves.push_back(input_line);
    }
    std::fclose(file);
    return moves;
  }

  // Replays the main line of every game of a PGN file with our own reader,
  // from each game's FEN tag: per game, the moves played up to its result,
  // or -1 when a move before the result is not legal.
  static std::vector<int> ReplayGames(const std::string& path) {
    static std::string fen;
    std::vector<int> games;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return games;
    NextPgnItem(nullptr, 0);
    bool in_tags = false;
    bool ended = true;
    int side = 1;
    for (int item; (item = NextPgnItem(file, kPgnMovesOnly)) != kPgnEndOfFile;) {
      if (item == kPgnTagLine) {
        if (!in_tags) fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
        in_tags = true;
        pgn_fen_tag_action = [](const char* text) { fen = text; };
        continue;
      }
      if (in_tags) {
        SetupTestPosition(fen);
        side = wtm;
        games.push_back(0);
        in_tags = false;
        ended = false;
      }
      if (ended || games.empty()) continue;
      const std::string token = input_line;
      SearchBlock* block = shared->block_table[0];
      const Move move = ParseMoveToken(block, token.c_str(), 0, side);
      if (move == 0 || move == kExitToken) {
        const bool result = token == "*" || token == "1-0" || token == "0-1" || token == "1/2-1/2";
        if (!result) games.back() = -1;
        ended = true;
        continue;
      }
      PlayGameMove(block, move, side);
      side ^= 1;
      games.back()++;
    }
    NextPgnItem(nullptr, 0);
    std::fclose(file);
    return games;
  }

  std::string console_;
  int saved_swindle_ = 0;
  int saved_ponder_ = 0;
};

// The limits are 30, 70 and 150, and a score on the limit still gets the milder mark: 150 is "+/-"
// and 151 is "+-". With Black to move the sign is turned first, so -71 is judged as 71. The third
// argument picks the symbol or the NAG, and the fourth the LaTeX macro whatever the third says.
TEST(AnnotateMarks, ThresholdsFromWhitesViewInEachColumn) {
  struct Case {
    int score;
    int wtm;
    const char* symbol;
    const char* nag;
    const char* macro;
  };
  const Case cases[] = {
      {151, 1, "+-", "$18", "\\wdecisive"},
      {150, 1, "+/-", "$16", "\\wupperhand"},
      {71, 1, "+/-", "$16", "\\wupperhand"},
      {70, 1, "+=", "$14", "\\wbetter"},
      {31, 1, "+=", "$14", "\\wbetter"},
      {30, 1, "=", "$10", "\\equal"},
      {-30, 1, "=", "$10", "\\equal"},
      {-31, 1, "=+", "$15", "\\bbetter"},
      {-71, 1, "-/+", "$17", "\\bupperhand"},
      {-151, 1, "-+", "$19", "\\bdecisive"},
      // Black's score is turned to White's view first.
      {151, 0, "-+", "$19", "\\bdecisive"},
      {-71, 0, "+/-", "$16", "\\wupperhand"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(SelectEvaluationSymbol(c.score, c.wtm, 1, 0), c.symbol) << c.score;
    EXPECT_STREQ(SelectEvaluationSymbol(c.score, c.wtm, 0, 0), c.nag) << c.score;
    // LaTeX wins over the symbol column.
    EXPECT_STREQ(SelectEvaluationSymbol(c.score, c.wtm, 1, 1), c.macro) << c.score;
  }
}

// Values and margin are in hundredths of a pawn, and the loss must exceed the margin. With margin
// 50, 40 - (-20) = 60 shows a block, but 40 - (-10) = 50 does not. With margin 100, -61 loses 101
// and shows, while -59 loses 99 and does not. A negative margin shows a block even when the best
// move was played. A played line of depth 1 or length 0 rules the block out however large the
// loss.
TEST(AnnotateBlocks, ConditionTable) {
  struct Case {
    const char* name;
    BlockFacts facts;
    bool shown;
  };
  // played depth, length, value; best lines, best value, best is played;
  // margin, nmoves.
  const Case cases[] = {
      {"negative margin, played below best", {5, 3, 20, 1, 21, false, -10, 1}, true},
      {"negative margin, best move played", {5, 3, 40, 1, 40, true, -10, 1}, true},
      {"nmoves 1, best move played", {5, 3, 40, 1, 40, true, 50, 1}, false},
      {"nmoves 1, margin 0, best move played", {5, 3, 40, 1, 40, true, 0, 1}, false},
      {"nmoves 1, lost more than the margin", {5, 3, -20, 1, 40, false, 50, 1}, true},
      {"nmoves 1, lost just the margin", {5, 3, -10, 1, 40, false, 50, 1}, false},
      {"nmoves 3, margin 1.0, a pawn and more worse", {5, 3, -61, 3, 40, false, 100, 3}, true},
      {"nmoves 3, margin 1.0, less than a pawn", {5, 3, -59, 3, 40, false, 100, 3}, false},
      {"nmoves 3, best move played, other lines", {5, 3, 40, 1, 40, true, 100, 3}, false},
      {"nmoves 0: nothing to compare with", {5, 3, -500, 0, 0, false, 50, 0}, false},
      {"played line too shallow", {1, 3, -500, 1, 40, false, 50, 1}, false},
      {"played line empty", {5, 0, -500, 1, 40, false, 50, 1}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ShowsVariationBlock(c.facts), c.shown) << c.name;
}

// The gain over the played move is measured against the margin: 50 - (-60) = 110 reaches 100 and
// the searches go on, 30 - (-60) = 90 does not and they stop. The value -999999 makes the gain
// huge, so the search continues until the played move has a value.
TEST(AnnotateBlocks, BestMoveSearchesGoOnWhileTheyBeatThePlayedMove) {
  struct Case {
    int value, played, margin, nmoves;
    bool on;
  };
  const Case cases[] = {
      {10, -999999, 100, 3, true},  // the played move not found yet
      {50, -60, 100, 3, true},     {30, -60, 100, 3, false},
      {-50, 0, -1, 3, true},    // a negative margin shows every line
      {-50, 0, 100, -3, true},  // so does a negative count
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ContinuesBestMoveSearch(c.value, c.played, c.margin, c.nmoves), c.on) << c.value;
  }
}

TEST(AnnotateFormat, StartPositionDiagrams) {
  SetupTestPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  SearchBlock* block = shared->block_table[0];
  char* text = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  WriteHtmlDiagram(block, 1, out);
  // For a stream from open_memstream, text and size are valid after a flush or close. The string
  // copies the buffer, which the caller has to free once the stream is closed.
  std::fflush(out);
  const std::string html(text, size);
  std::fclose(out);
  std::free(text);
  const std::vector<std::string> cells = LinesStartingWith(html, "<TD>");
  // The cells run from a8 along each rank down to h1, so a square's number is (8 - rank) * 8 +
  // file, with file a as 0: e4 is 4 * 8 + 4 = 36 and a1 is 7 * 8 = 56.
  ASSERT_EQ(cells.size(), 64u);
  // In the picture's name the square's colour comes first, then the man's colour and kind: a8 is a
  // light square with a black rook, hence wbr. The ALT text marks a black man with a star.
  EXPECT_EQ(cells[0], "<TD><IMG ALT=\"*R\" SRC=\"bitmaps/wbr.gif\"></TD>");  // a8
  EXPECT_EQ(cells[56], "<TD><IMG ALT=\"R\" SRC=\"bitmaps/bwr.gif\"></TD>");  // a1
  EXPECT_EQ(cells[36], "<TD><IMG ALT=\" \" SRC=\"bitmaps/wsq.gif\"></TD>");  // e4
  EXPECT_EQ(cells[3], "<TD><IMG ALT=\"*Q\" SRC=\"bitmaps/bbq.gif\"></TD>");  // d8
  EXPECT_NE(html.find("</TABLE>\n<H2>White to move.</H2>\n<BR>\n"), std::string::npos);

  // open_memstream allocates a new buffer, so text and size can be used again after the free
  // above.
  out = open_memstream(&text, &size);
  WriteLatexDiagram(block, 0, out);
  std::fflush(out);
  const std::string latex(text, size);
  std::fclose(out);
  std::free(text);
  EXPECT_EQ(latex.substr(0, 23), "\\begin{diagram}\n\\board\n");
  // One row for each rank, from 8 down to 1. Black's men are in lower case and an empty dark
  // square is a star.
  const std::vector<std::string> rows = LinesStartingWith(latex, "   {");
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0], "   {rnbqkbnr}");
  EXPECT_EQ(rows[3], "   {* * * * }");  // rank 5: a5 is dark
  EXPECT_EQ(rows[4], "   { * * * *}");
  EXPECT_EQ(rows[7], "   {RNBQKBNR}");
  // The second argument is the side to move: 0 gives Black, though the position was set up with
  // White to move.
  EXPECT_NE(latex.find("{\\small Black to move.\n}"), std::string::npos);
}

TEST(AnnotateFormat, OutsideTextCannotBecomeMarkup) {
  // The & that an escape brings in must not be escaped again: "<" becomes "&lt;", not "&amp;lt;".
  EXPECT_EQ(EscapeHtmlText("a&b <i>\"x\""), "a&amp;b &lt;i&gt;&quot;x&quot;");
  // The same holds for LaTeX: the braces after \textbackslash stay plain, while braces from the
  // text get a backslash.
  EXPECT_EQ(EscapeLatexText("Qxf7# 50% $1 {a}_b&c \\ ^~"),
            "Qxf7\\# 50\\% \\$1 \\{a\\}\\_b\\&c \\textbackslash{} "
            "\\textasciicircum{}\\textasciitilde{}");
}

TEST(AnnotateFormat, VariationTextNumbersAndTakesBack) {
  // After 1. e4 e5: a line from White, then one from Black.
  SetupTestPosition("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -");
  SearchBlock* block = shared->block_table[0];
  // A copy, to show at the end that formatting leaves the board as it found it.
  const Position before = block->position;
  const int saved_mask = shared->display_mask;
  const int saved_number = shared->move_number;
  shared->move_number = 2;
  PrincipalVariation line{};
  char nf3[] = "Nf3", nc6[] = "Nc6", bb5[] = "Bb5";
  // The line starts at ply 1, so ply 1 needs the root's state before a move can be parsed or
  // played there.
  block->ply_state[1] = block->ply_state[0];
  // Each move is parsed in the position it is played from, so the earlier moves have to be on the
  // board. The last one is parsed but not played, which is why two moves are taken back, in
  // reverse order.
  line.line_moves[1] = ParseMoveText(block, nf3, 1, 1, 1, 0);
  PlayMoveAtPly(block, 1, line.line_moves[1], 1);
  line.line_moves[2] = ParseMoveText(block, nc6, 2, 0, 1, 0);
  PlayMoveAtPly(block, 2, line.line_moves[2], 0);
  line.line_moves[3] = ParseMoveText(block, bb5, 3, 1, 1, 0);
  TakeBackMoveAtPly(block, 2, line.line_moves[2], 0);
  TakeBackMoveAtPly(block, 1, line.line_moves[1], 1);
  // line_moves is filled from index 1, so pathl is also the index of the last move.
  line.pathl = 3;
  shared->display_mask = kDisplayMoveNumbers;
  EXPECT_STREQ(FormatVariationText(block, 1, &line), " 2. Nf3 Nc6 3. Bb5");
  shared->display_mask = 0;
  EXPECT_STREQ(FormatVariationText(block, 1, &line), " Nf3 Nc6 Bb5");
  EXPECT_EQ(std::memcmp(block->position.board, before.board, sizeof before.board), 0);

  SetupTestPosition("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -");
  char e5[] = "e5", nf3b[] = "Nf3";
  shared->move_number = 1;
  // SetupTestPosition has replaced the state at ply 0, so the copy at ply 1 must be made afresh.
  block->ply_state[1] = block->ply_state[0];
  PrincipalVariation reply{};
  reply.line_moves[1] = ParseMoveText(block, e5, 1, 0, 1, 0);
  PlayMoveAtPly(block, 1, reply.line_moves[1], 0);
  reply.line_moves[2] = ParseMoveText(block, nf3b, 2, 1, 1, 0);
  TakeBackMoveAtPly(block, 1, reply.line_moves[1], 0);
  reply.pathl = 2;
  shared->display_mask = kDisplayMoveNumbers;
  // A line that starts with Black's move gets the number with dots, and the number goes up before
  // White's next move.
  EXPECT_STREQ(FormatVariationText(block, 0, &reply), " 1. ... e5 2. Nf3");
  // shared is used by the other tests too, so the mask and move number are put back.
  shared->display_mask = saved_mask;
  shared->move_number = saved_number;
}

TEST_F(AnnotateTest, ArgumentAndFileErrorsChangeNothing) {
  swindle_enabled = 1;
  ponder_enabled = 1;
  EXPECT_EQ(Run("annotate games.pgn w 1"),
            "usage: annotate <file> <color> <moves> <margin> <time> [nmoves]\n");
  EXPECT_NE(Run("annotate " + directory_.File("missing.pgn") + " w 1 0.5 1")
                .find("unable to open " + directory_.File("missing.pgn") + " for input"),
            std::string::npos);
  const std::string input = WriteFile("in.pgn", OneMoveGame(kBackRank, "Rd8#"));
  EXPECT_NE(Run("annotate " + input + " w x 0.5 1").find("ERROR."), std::string::npos);
  EXPECT_FALSE(directory_.Exists("in.pgn.can"));
  std::filesystem::create_directory(directory_.File("in.pgn.can"));
  EXPECT_NE(
      Run("annotate " + input + " w 1 0.5 1").find("unable to open " + input + ".can for output"),
      std::string::npos);
  EXPECT_EQ(swindle_enabled, 1);
  EXPECT_EQ(ponder_enabled, 1);
  // An output that takes nothing in (a full disk) is a failure, not a run.
  if (access("/dev/full", W_OK) == 0) {
    const std::string full = WriteFile("full.pgn", OneMoveGame(kBackRank, "Rd8#"));
    std::filesystem::create_symlink("/dev/full", directory_.File("full.pgn.can"));
    const std::string printed = Run("annotate " + full + " w 1 0.5 0.01");
    EXPECT_NE(printed.find("writing " + full + ".can failed"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("annotated 1 game"), std::string::npos) << printed;
  }
}

// These errors are found after the output has been opened, unlike the ones in the test before. The
// run must still close the document and give back the search settings.
TEST_F(AnnotateTest, ABadColourOrPlayerEndsTheRunAndRestoresSettings) {
  swindle_enabled = 1;
  ponder_enabled = 1;
  const std::string game = OneMoveGame(kBackRank, "Rd8#");
  std::string out = Annotate("annotateh", game, "x 1 0.5 30", ".html");
  EXPECT_NE(console_.find("invalid color specification, retry\n"), std::string::npos);
  // The file is closed whole: its header, the game's tags, and its trailer.
  EXPECT_EQ(out.find("<!DOCTYPE"), 0u);
  EXPECT_NE(out.find("[White \"w\"]<br>\n"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 16), "</BODY>\n</HTML>\n");
  EXPECT_EQ(annotating, 0);
  EXPECT_EQ(swindle_enabled, 1);
  EXPECT_EQ(shared->fixed_move_time, 0);
  EXPECT_EQ(depth_limit, 2);
  EXPECT_EQ(ponder_enabled, 0);  // pondering stays off after the command

  // The name matches neither player tag, which are "w" and "b", so the run ends before a search
  // begins.
  out = Annotate("annotate", game, "nobody 1 0.5 30", ".can");
  EXPECT_NE(console_.find("Player name doesn't match any PGN name tag, retry\n"),
            std::string::npos);
  EXPECT_EQ(console_.find("Searching"), std::string::npos);
}

// Margins and times that no setting can hold: those that are no number at
// all are refused, the rest are cut to what the searches and the scores
// can hold (a margin past any score difference shows no block, and a
// margin below any shows every one).
TEST_F(AnnotateTest, ArgumentsBeyondWhatTheRunHoldsAreRefusedOrCut) {
  struct Case {
    const char* arguments;
    const char* header;  // null: refused
    bool block;
  };
  const Case cases[] = {
      {"w 1 nan 30", nullptr, false},
      {"w 1 inf 30", nullptr, false},
      {"w 1 -inf 30", nullptr, false},
      {"w 1 0.5 nan", nullptr, false},
      {"w 1 0.5 inf", nullptr, false},
      {"w 1 25000000 30", "{using a scoring margin of +infnty pawns.}", false},
      {"w 1 1e30 30", "{using a scoring margin of +infnty pawns.}", false},
      {"w 1 -1e30 30", "{using a scoring margin of -infnty pawns.}", true},
      {"w 1 0.5 25000000", "{search time limit is 1666:40}", true},
      {"w 1 0.5 1e30", "{search time limit is 1666:40}", true},
      {"w 1-99999999999 0.5 30", "{search time limit is 30.00}", true},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(directory_.File("games.pgn.can"));
    const std::string out =
        Annotate("annotate", OneMoveGame(kBackRank, "Rd7"), c.arguments, ".can");
    if (c.header == nullptr) {
      EXPECT_NE(console_.find("ERROR.  annotate: bad moves, margin, time or nmoves."),
                std::string::npos)
          << c.arguments;
      EXPECT_FALSE(directory_.Exists("games.pgn.can")) << c.arguments;
      continue;
    }
    EXPECT_NE(out.find(c.header), std::string::npos) << c.arguments << "\n" << out;
    EXPECT_EQ(out.find("({") != std::string::npos, c.block) << c.arguments << "\n" << out;
    EXPECT_EQ(shared->fixed_move_time, 0) << c.arguments;
  }
}

// The same position is annotated with the best move and with a weaker one, while margin and nmoves
// vary. The text "({" opens a variation line, so its absence means that no block was written.
TEST_F(AnnotateTest, AMissedMateGetsABlockTheMateItselfNone) {
  // The played mate is the engine's choice: no block with nmoves 1.
  std::string out = Annotate("annotate", OneMoveGame(kBackRank, "Rd8#"), "w 1 0.5 30", ".can");
  // A move is set to the right in eight columns after the number: four spaces before Rd8#, five
  // before Rd7.
  EXPECT_NE(out.find("  1.    Rd8#"), std::string::npos) << out;
  EXPECT_EQ(out.find("({"), std::string::npos) << out;
  // A negative margin shows it anyway, as the played line alone.
  out = Annotate("annotate", OneMoveGame(kBackRank, "Rd8#"), "w 1 -0.1 30", ".can");
  std::vector<std::string> lines = LinesStartingWith(out, "                ({");
  // The best line is not written a second time when it is the move played.
  ASSERT_EQ(lines.size(), 1u) << out;
  EXPECT_NE(lines[0].find(" Rd8# $18)"), std::string::npos) << out;
  // Missing it: the played line first, then the mate.
  out = Annotate("annotate", OneMoveGame(kBackRank, "Rd7"), "w 1 0.5 30", ".can");
  lines = LinesStartingWith(out, "                ({");
  ASSERT_EQ(lines.size(), 2u) << out;
  // The 2 before the colon is the search depth, the same as depth_limit in these tests.
  EXPECT_EQ(lines[0].find("                ({2:"), 0u) << out;
  EXPECT_NE(lines[0].find(" Rd7"), std::string::npos) << out;
  EXPECT_NE(lines[1].find(" Rd8#"), std::string::npos) << out;
  // The block follows directly on the line of the move it belongs to.
  EXPECT_NE(out.find("  1.     Rd7\n" + lines[0]), std::string::npos) << out;
  EXPECT_NE(console_.find("Searching only the move played in game."), std::string::npos);
  // nmoves 0: no best move to compare with, so no block; the played move
  // is still searched, at the depth set.
  out = Annotate("annotate", OneMoveGame(kBackRank, "Rd7"), "w 1 0.5 30 0", ".can");
  EXPECT_EQ(out.find("({"), std::string::npos) << out;
  EXPECT_EQ(console_.find("Searching all legal moves."), std::string::npos);
  EXPECT_NE(console_.find("Searching only the move played in game."), std::string::npos);
}

// A margin of 1.0 is one pawn, and nmoves 3 allows up to three better lines after the played one.
TEST_F(AnnotateTest, SeveralBestMovesShowOnlyThoseAMarginBetter) {
  depth_limit = 3;
  const std::string out =
      Annotate("annotate", OneMoveGame(kHangingQueens, "Kf1"), "w 1 1.0 30 3", ".can");
  const std::vector<std::string> lines = LinesStartingWith(out, "                ({");
  // The played line and the queen capture must be there; with nmoves 3 there can be at most 1 + 3
  // = 4 lines.
  ASSERT_GE(lines.size(), 2u) << out;
  ASSERT_LE(lines.size(), 4u) << out;
  EXPECT_NE(lines[0].find(" Kf1 "), std::string::npos) << out;
  EXPECT_NE(lines[1].find(" Qxd5"), std::string::npos) << out;
  double played = 0;
  ASSERT_TRUE(LineScore(lines[0], &played)) << lines[0];
  for (size_t i = 1; i < lines.size(); i++) {
    double best = 0;
    if (LineScore(lines[i], &best)) {
      EXPECT_GE(best, played + 1.0) << out;
    }
  }
  // The number of searches is checked apart from the number of lines, since a search whose result
  // is not a margin better adds no line.
  EXPECT_EQ(CountOf(console_, "Searching all legal moves."), 3) << console_;
}

// The colour is b while the game has just a White move, so Rd7 itself is not annotated. The move
// named in the comment and the one in the variation are searched nevertheless, and both lines
// appear under Rd7 in the order of the game.
TEST_F(AnnotateTest, SuggestionsAreSearchedOutsideTheRange) {
  const std::string game =
      std::string("[Event \"t\"]\n[FEN \"") + kBackRank + "\"]\n\n1. Rd7 {Rd8 mates} (1. Kf1) *\n";
  const std::string out = Annotate("annotate", game, "b 1 0.5 30", ".can");
  const std::vector<std::string> lines = LinesStartingWith(out, "                ({suggested");
  ASSERT_EQ(lines.size(), 2u) << out;
  // No search of this game came first: the depth is the one set.
  EXPECT_EQ(lines[0].find("                ({suggested 2:"), 0u) << out;
  EXPECT_NE(lines[0].find(" Rd8#"), std::string::npos) << out;
  EXPECT_NE(lines[1].find(" Kf1"), std::string::npos) << out;
  EXPECT_NE(out.find("  1.     Rd7\n" + lines[0]), std::string::npos) << out;
}

TEST_F(AnnotateTest, EachGameStartsFromItsOwnPosition) {
  // A game from a FEN with Black to move, then one from the initial position.
  const std::string games = std::string("[Event \"a \\\"q\\\"\"]\n[WhiteElo \"2000\"]\n") +
                            "[FEN \"4k3/8/8/3q4/8/8/3Q4/4K3 b - - 0 7\"]\n\n7... Qxd2+ 8. Kxd2 "
                            "*\n\n[Event \"b\"]\n\n1. e4 e5 2. Nf3 *\n";
  const std::string out = Annotate("annotate", games, "w 99 0.5 30", ".can");
  EXPECT_NE(out.find("  7.     ...   Qxd2+\n  8.    Kxd2"), std::string::npos) << out;
  // The game set up from a FEN says so, so that its moves replay.
  EXPECT_NE(
      out.find("[Result \"*\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/3q4/8/8/3Q4/4K3 b - - 0 7\"]\n"),
      std::string::npos)
      << out;
  EXPECT_EQ(CountOf(out, "[FEN "), 1) << out;
  EXPECT_EQ(ReplayGames(directory_.File("games.pgn.can")), (std::vector<int>{2, 3}));
  EXPECT_NE(out.find("  1.      e4      e5\n  2.     Nf3"), std::string::npos) << out;
  // A quote stays inside its tag.
  EXPECT_NE(out.find("[Event \"a \\\"q\\\"\"]\n"), std::string::npos) << out;
  // The second game has no rating of its own.
  EXPECT_EQ(CountOf(out, "[WhiteElo \"2000\"]"), 1) << out;
  EXPECT_EQ(CountOf(out, "[WhiteElo \"\"]"), 1) << out;
  EXPECT_NE(console_.find("annotating game 2: "), std::string::npos);
  EXPECT_NE(console_.find("annotated 2 games into "), std::string::npos);
}

// A LaTeX document closes every environment it opens, also when the
// colour or the player fits no game.
TEST_F(AnnotateTest, LatexEnvironmentsAreClosedWhateverTheSides) {
  const std::string game = OneMoveGame(kBackRank, "Rd7");
  for (const char* arguments : {"x 1 0.5 30", "nobody 1 0.5 30", "w 1 0.5 30"}) {
    const std::string out = Annotate("annotatet", game, arguments, ".tex");
    for (const char* name :
         {"document", "mainline", "diagram", "center", "nochess", "variation", "flushright"}) {
      EXPECT_EQ(CountOf(out, std::string("\\begin{") + name + "}"),
                CountOf(out, std::string("\\end{") + name + "}"))
          << arguments << " " << name << "\n"
          << out;
    }
    EXPECT_EQ(out.substr(out.size() - 15), "\\end{document}\n") << arguments;
  }
}

// Annotates both colours over a range that covers both games whole, then reads the result back as
// PGN.
TEST_F(AnnotateTest, RealGamesAsTextKeepTheirMainLines) {
  const std::string out = Annotate("annotate", RealGames(), "wb 1-999 0.5 30", ".can");
  EXPECT_EQ(CountOf(out, "[Annotator \"Olvane v"), 2);
  EXPECT_EQ(CountOf(out, "{annotating both black and white moves.}\n"), 2);
  EXPECT_NE(out.find("[Event \"Engines & friends <blitz> #1 at 50% {rated}_x\"]\n"),
            std::string::npos);
  EXPECT_NE(out.find("{using a scoring margin of +0.50 pawns.}\n"), std::string::npos);
  EXPECT_NE(out.find("{search time limit is 30.00}\n\n"), std::string::npos) << out;
  EXPECT_GT(CountOf(out, "                ({"), 2) << out;
  EXPECT_EQ(CountOf(out, "({suggested"), 2) << out;
  const std::vector<std::string> input = MainLine(directory_.File("games.pgn"));
  const std::vector<std::string> written = MainLine(directory_.File("games.pgn.can"));
  // Blocks and suggestions are written as comments and variations. Reading the output back must
  // give the same main-line tokens as the input, or an annotation has leaked into the game.
  EXPECT_EQ(input, written);
  // One game ends with White's move 23, which is 2 * 22 + 1 = 45 moves, the other with Black's
  // move 21, which is 2 * 21 = 42. Each adds one more token.
  EXPECT_EQ(input.size(), 45u + 1u + 42u + 1u);
  // What the run changed is given back; pondering stays off.
  EXPECT_EQ(annotating, 0);
  EXPECT_EQ(shared->fixed_move_time, 0);
  EXPECT_EQ(root_move_filter, 0);
  EXPECT_EQ(depth_limit, 2);
  EXPECT_EQ(ponder_enabled, 0);
}

// Two games go into one file, so the document's header and trailer must appear once while the tags
// appear for each game.
TEST_F(AnnotateTest, RealGamesAsHtmlHaveOneHeaderAndOneTrailer) {
  const std::string out = Annotate("annotateh", RealGames(), "wb 1-999 0.5 30", ".html");
  EXPECT_EQ(CountOf(out, "<HTML>"), 1);
  EXPECT_EQ(CountOf(out, "</HTML>"), 1);
  EXPECT_EQ(CountOf(out, "<BODY"), 1);
  EXPECT_EQ(CountOf(out, "[Annotator \"Olvane v1.0\"]<br>\n"), 2);
  EXPECT_NE(out.find("[Event \"Engines &amp; friends &lt;blitz&gt; #1 at 50% {rated}_x\"]<br>\n"),
            std::string::npos);
  EXPECT_NE(out.find("{search time limit is 30.00}<br>\n<br>\n"), std::string::npos);
  // A board before every block.
  EXPECT_EQ(CountOf(out, "<TABLE "), CountOf(out, "</TABLE>\n<H2>"));
  EXPECT_EQ(CountOf(out, "<TABLE "), CountOf(out, "\n<br>\n<TABLE "));
  EXPECT_GT(CountOf(out, "<TABLE "), 2);
  for (const std::string& line : LinesStartingWith(out, "                ({")) {
    EXPECT_EQ(line.substr(line.size() - 5), ")<br>") << line;
  }
}

TEST_F(AnnotateTest, RealGamesAsLatexQuoteTagsAndMates) {
  const std::string out = Annotate("annotatet", RealGames(), "wb 1-999 0.5 30", ".tex");
  EXPECT_EQ(CountOf(out, "\\documentclass"), 1);
  EXPECT_EQ(CountOf(out, "\\begin{document}"), 1);
  EXPECT_EQ(CountOf(out, "\\end{document}"), 1);
  // The trailer must be the very last text, after both games.
  EXPECT_EQ(out.substr(out.size() - 15), "\\end{document}\n");
  EXPECT_EQ(CountOf(out, "\\begin{mainline}"), 2);
  EXPECT_EQ(CountOf(out, "\\end{mainline}"), 2);
  EXPECT_NE(out.find("\\textbf{\\sc stockfish 2800 -- fairymax }\\\\\n"), std::string::npos);
  // Here &, #, %, braces and the underscore get a backslash, while < and > stay as they are,
  // unlike in the HTML form.
  EXPECT_NE(out.find("{\\small Engines \\& friends <blitz> \\#1 at 50\\% \\{rated\\}\\_x, "
                     "Round: 2}\\\\\n"),
            std::string::npos)
      << out;
  // The backslash counts towards the eight columns of a move, so Bc7\# has three spaces before it.
  EXPECT_NE(out.find(" 23.   Bc7\\#\n"), std::string::npos);
  EXPECT_NE(out.find(" 21.     Kf1  Qxf2\\#\n"), std::string::npos);
  // Every '#' is a quoted one, outside the macro definitions of the header.
  const std::string body = out.substr(out.find("\\begin{document}"));
  for (size_t at = body.find('#'); at != std::string::npos; at = body.find('#', at + 1)) {
    EXPECT_EQ(body[at - 1], '\\') << body.substr(at - 20, 40);
  }
  EXPECT_NE(out.find("annotating both black and white moves.\\\\\n"), std::string::npos);
}

}  // namespace
