#include "control/command_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "control/commands.h"
#include "control_fixture.h"
#include "test_support.h"

namespace {

// The entry a line reaches, tokenised as the command processor does.
const CommandWord* EntryFor(const char* line) {
  std::snprintf(input_line, sizeof input_line, "%s", line);
  // The eight ranks of a FEN board are parted by seven slashes, so "8/8/8/8 w" with three is split
  // as an ordinary command. This must come before the lookup, which reads the tokens it leaves
  // behind.
  RetokenizeInputLine(TallySlashes(line) >= 7 ? kFenDelimiters : kCommandDelimiters);
  return FindCommandWord(tokens[0], tokens[1]);
}

std::string WordFor(const char* line) {
  const CommandWord* entry = EntryFor(line);
  // A null entry becomes "(none)", so the tables below can expect a miss in the same way as a
  // word.
  return entry != nullptr ? entry->word : "(none)";
}

// 127 command words, "white" among them twice, and the two entries that
// are no words.
TEST(CommandTable, HoldsEachWordOnceButWhiteTwice) {
  std::set<std::string> words;
  int word_entries = 0;
  for (int i = 0; i < command_word_count; i++) {
    const MatchRule rule = command_words[i].match;
    // These two entries match on the second token or on a board, not on their own word. Leaving
    // them out turns 129 entries into 127, and the set holds 126 because "white" collapses into
    // one.
    if (rule == kMatchSecondCreate || rule == kMatchFenBoard) continue;
    word_entries++;
    words.insert(command_words[i].word);
  }
  EXPECT_EQ(command_word_count, 129);
  EXPECT_EQ(word_entries, 127);
  EXPECT_EQ(words.size(), 126u);
}

struct Abbreviation {
  const char* line;
  const char* word;
};

// The first word in the order that a token begins wins.
TEST(CommandTable, AbbreviationsBelongToTheFirstWordTheyBegin) {
  // Some words need more than a unique beginning: "ed" reaches nothing while "edi" reaches "edit",
  // and "pin" fails where "ping" works. Moving an entry in the table can change the answer for a
  // short prefix, so these rows guard the order as well as the words.
  const Abbreviation cases[] = {
      {"d", "display"},
      {"e", "easy"},
      {"t", "title"},
      {"s 6", "smpgroup"},
      {"p x", "perspath"},
      {"b", "batch"},
      {"r", "random"},
      {"w", "whisper"},
      {"m", "move"},
      {"n", "name"},
      {"l", "learn"},
      {"h", "history"},
      {"re", "reset"},
      {"ed", "(none)"},
      {"edi", "edit"},
      {"whi", "whisper"},
      {"resul 1-0", "result"},
      {"ping 3", "ping"},
      {"pin 3", "(none)"},
      {"annotateh", "annotateh"},
      {"annotatet", "annotatet"},
      {"drawscore", "drawscore"},
      {"hashp", "hashp"},
      {"perft 3", "perft"},
      {"reada", "reada"},
      {"hash=64M", "hash"},
      {"st 5", "st"},
      {"sto 1", "store"},
      {"tbp ./TB", "tbpath"},
      {"q", "quit"},
      // Less obvious: prefixes taken by an earlier word.
      {"a", "accepted"},
      {"c", "channel"},
      {"f", "flip"},
      {"i", "ics"},
      {"v", "variant"},
      {"boo", "bookpath"},
      {"pers", "perspath"},
      {"ba", "batch"},
      {"de", "(none)"},
      // Exact words, and the two entries that are not words.
      {"book", "book"},
      {"bookw", "bookw"},
      {"fla", "(none)"},
      {"book create x.pgn 20", "book"},
      {"mybook create games.pgn 20", "create"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "fen board"},
      {"8/8/8/8 w", "(none)"},
  };
  for (const Abbreviation& c : cases) EXPECT_EQ(WordFor(c.line), c.word) << c.line;
}

TEST(CommandTable, WhiteMatchesExactlyFirstAndByPrefixNearTheEnd) {
  const CommandWord* exact = EntryFor("white");
  const CommandWord* prefix = EntryFor("whit");
  ASSERT_NE(exact, nullptr);
  ASSERT_NE(prefix, nullptr);
  EXPECT_STREQ(exact->word, "white");
  EXPECT_STREQ(prefix->word, "white");
  // Both pointers lead into the one command_words array, so comparing them compares table
  // positions. "whit" is the shortest prefix that gets here, since "whi" is taken by "whisper".
  EXPECT_LT(exact, prefix);
  EXPECT_EQ(exact->handler, prefix->handler);
}

// Starts each test from the initial position. The guard is a member, so it records the modes
// before SetUp runs and puts them back even when an assertion ends the test early.
class ExecuteCommandTest : public testing::Test {
 protected:
  void SetUp() override {
    SetupTestPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  }
  // Runs one line with standard output captured. The capture is ended before returning, whether or
  // not the caller wants the text, because Google Test allows only one capture at a time.
  static int Run(const char* line, std::string* output = nullptr) {
    testing::internal::CaptureStdout();
    const int result = ExecuteLine(line);
    const std::string text = testing::internal::GetCapturedStdout();
    if (output != nullptr) *output = text;
    return result;
  }
  ControlStateGuard guard_;
};

TEST_F(ExecuteCommandTest, CommentsAndEmptyLinesAreDone) {
  EXPECT_EQ(Run(""), kCommandDone);
  EXPECT_EQ(Run("   \t "), kCommandDone);
  EXPECT_EQ(Run("#"), kCommandDone);
  EXPECT_EQ(Run("  # text"), kCommandDone);
}

TEST_F(ExecuteCommandTest, WordsThatAreNoCommandFallToMoveParsing) {
  for (const char* line : {"e4", "Nf3", "ed", "pin 3", "8/8/8/8 w", "  !dir"}) {
    EXPECT_EQ(Run(line), kNotACommand) << line;
  }
}

TEST_F(ExecuteCommandTest, InterfaceWordsAreCommandsOnlyInXboardMode) {
  std::string output;
  // The loop leaves xboard_protocol at 1, and the check of "." after it relies on that.
  for (const char* word : {".", "beep", "bogus", "random", "bk"}) {
    xboard_protocol = 0;
    EXPECT_EQ(Run(word), kNotACommand) << word;
    xboard_protocol = 1;
    EXPECT_EQ(Run(word), kCommandDone) << word;
  }
  EXPECT_EQ(Run(".", &output), kCommandDone);
  EXPECT_EQ(output, "stat01: 0 0 0 0 0\n");
  xboard_protocol = 0;
  std::snprintf(book_reply_text, sizeof book_reply_text, "Nf3");
  // Outside xboard mode "bk" still prints the book reply but reports kNotACommand, so the result
  // code alone doesn't show whether a line had an effect.
  EXPECT_EQ(Run("bk", &output), kNotACommand);
  EXPECT_EQ(output, "\tNf3\n\n");
  // The guard doesn't cover book_reply_text, so it is emptied by hand.
  book_reply_text[0] = '\0';
}

TEST_F(ExecuteCommandTest, ResultsOtherThanDone) {
  std::string output;
  EXPECT_EQ(Run("variant normal", &output), kCommandDone);
  EXPECT_EQ(output, "command=[variant normal]\n");
  EXPECT_EQ(Run("go"), kCommandStartSearch);
  EXPECT_EQ(Run("move"), kCommandStartSearch);
  analysis_mode = 1;
  // The same word gives a different result by mode: in analysis mode "exit" is passed back as
  // kNotACommand, outside it the command is done.
  EXPECT_EQ(Run("exit"), kNotACommand);
  analysis_mode = 0;
  EXPECT_EQ(Run("exit"), kCommandDone);
  xboard_protocol = 1;
  EXPECT_EQ(Run("force"), kCommandDoneStopSearch);
  EXPECT_EQ(force_mode, 1);
}

TEST_F(ExecuteCommandTest, PerftCountsFromTheGamePosition) {
  std::string output;
  EXPECT_EQ(Run("perft 3", &output), kCommandDone);
  // From the initial position there are 20 lines of one ply, 400 of two and 8902 of three.
  EXPECT_NE(output.find("total moves=8902"), std::string::npos) << output;
}

TEST_F(ExecuteCommandTest, NewStartsANewGameAndAsksTheSearchToStop) {
  shared->move_number = 12;
  // No search flag is set here, so the reset happens at once: the move number is already 1 and no
  // request is left pending.
  EXPECT_EQ(Run("new"), kCommandDoneStopSearch);
  EXPECT_EQ(shared->move_number, 1);
  EXPECT_EQ(wtm, 1);
  EXPECT_EQ(new_game_requested, 0);
}

// Lines of words that a running search keeps out: those that change the
// position, the tables, the thread set, or what the search reads.
TEST_F(ExecuteCommandTest, WhileSearchingCommandsThatDisturbTheSearchAreRefused) {
  const char* refused[] = {
      "analyze",
      "annotate x",
      "annotateh x",
      "annotatet x",
      "white",
      "whit",
      "black",
      "edit",
      "evtest x",
      "flip",
      "flop",
      "go",
      "move",
      "hash 1M",
      "hashp 1M",
      "import x",
      "input x",
      "load x y",
      "perf",
      "perft 2",
      "ponder e4",
      "remove",
      "reset 1",
      "read x",
      "reada x",
      "score",
      "search e4",
      "settc 1 1 1",
      "setboard 8/8/8/8/8/8/8/8 w",
      "k7/8/8/8/8/8/8/K7 w",
      "store 1",
      "test x",
      "undo",
      "variant x",
      "time 100",
      // Also kept out: the block cache, tablebases, evaluation rows, personality
      // loads, player lists, switching the log, book creation, the benchmark.
      "cache 1M",
      "egtb",
      "tbpath ./TB",
      "evaluation 1 120",
      "personality load x",
      "list GM +smith",
      "log on",
      "log off",
      "book create x",
      "x create y.pgn 10",
      "bench",
  };
  for (int own = 0; own < 2; own++) {
    shared->searching_own_move = own;
    shared->ponder_search = 1 - own;
    for (const char* line : refused) EXPECT_EQ(Run(line), kCommandRefused) << line;
  }
}

TEST_F(ExecuteCommandTest, WhileSearchingOtherCommandsRun) {
  // The personality is saved in a directory of the test's own.
  const TempDirectory directory;
  // With a null buffer getcwd allocates the string itself, which is why it is freed at the end.
  char* const saved_directory = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(directory.path().c_str()), 0);
  shared->ponder_search = 1;
  // Several first words also occur among the refused lines: "log 5" runs but "log on" doesn't, and
  // "personality save" runs but "personality load" doesn't. Refusal therefore depends on the
  // arguments too.
  const char* running[] = {"sd 9",       "display",
                           "hint",       "post",
                           "log 5",      "evaluation list",
                           "list GM",    "book width 3",
                           "bookpath x", "personality save x",
                           "echo x",     "hard"};
  for (const char* line : running) EXPECT_EQ(Run(line), kCommandDone) << line;
  // "time 100" is also in the refused list above; here it is accepted in xboard mode during a
  // ponder search.
  xboard_protocol = 1;
  EXPECT_EQ(Run("time 100"), kCommandDone);
  EXPECT_TRUE(directory.Exists("x.cpf"));
  // The process must leave the directory before the TempDirectory destructor removes it.
  EXPECT_EQ(chdir(saved_directory), 0);
  free(saved_directory);
}

TEST_F(ExecuteCommandTest, WhileSearchingSomeCommandsStopTheSearch) {
  shared->ponder_search = 1;
  const int move_number = shared->move_number;
  EXPECT_EQ(Run("new"), kCommandDoneStopSearch);
  // During a search the reset is only noted in new_game_requested, and the move number keeps its
  // value.
  EXPECT_EQ(new_game_requested, 1);
  EXPECT_EQ(shared->move_number, move_number) << "the reset waits for the search";
  EXPECT_EQ(Run("force"), kCommandDoneStopSearch);
  // The search is asked to stop, but force_mode is still 0 when the command returns.
  EXPECT_EQ(force_mode, 0);
  EXPECT_EQ(Run("mt 2"), kCommandDoneStopSearch);
  EXPECT_EQ(Run("smpmt=2"), kCommandDoneStopSearch);
  std::string output;
  // Without a thread count "mt" prints its usage and lets the search go on.
  EXPECT_EQ(Run("mt", &output), kCommandDone);
  EXPECT_EQ(output, "usage:  smpmt=<threads>\n");
}

}  // namespace
