// Every command word of the table, run once with a harmless argument line in
// a directory of its own: each reaches its handler and none answers that it
// is not available. The words that end the program are run in a child.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>

#include "control/command_table.h"
#include "control/commands.h"
#include "control_fixture.h"
#include "test_support.h"

namespace {

struct WordLine {
  const char* word;          // the table's entry
  const char* line;          // what is typed
  const char* input = "";    // the lines its handler reads itself
  bool xboard_only = false;  // a word of the interface's protocol only
  bool slow = false;         // not run here; its own tests run it
};

// One line for each entry; the searches are kept shallow by "sd 2" first.
const WordLine kLines[] = {
    {".", ".", "", true},
    {"accepted", "accepted ping"},
    {"adaptive", "adaptive"},
    {"alarm", "alarm off"},
    {"analyze", "analyze", "exit\n"},
    {"annotate", "annotate missing.pgn b 1 1.0 1"},
    {"annotateh", "annotateh missing.pgn b 1 1.0 1"},
    {"annotatet", "annotatet missing.pgn b 1 1.0 1"},
    {"ansi", "ansi off"},
    {"asymmetry", "asymmetry"},
    {"batch", "batch off"},
    {"beep", "beep", "", true},
    {"bench", "bench", "", false, true},  // a full benchmark
    {"bk", "bk", "", true},
    {"white", "white"},
    {"black", "black"},
    {"bogus", "bogus", "", true},
    {"bookw", "bookw"},
    {"book", "book width 5"},
    {"create", "mybook.bin create missing.pgn 20"},
    {"channel", "channel 5"},
    {"cache", "cache 1M"},
    {"clock", "clock"},
    {"computer", "computer"},
    {"display", "display"},
    {"depth", "depth"},
    {"draw", "draw"},
    {"drawscore", "drawscore 0"},
    {"easy", "easy"},
    {"echo", "echo x"},
    {"title", "title x"},
    {"edit", "edit", "Ke4\n.\n"},
    {"egtb", "egtb"},
    {"end", nullptr},   // ends the program: below
    {"quit", nullptr},  // ends the program: below
    {"eot", "eot"},
    {"evaluation", "evaluation list"},
    {"evtest", "evtest missing.epd"},
    {"exit", "exit"},
    {"extensions", "extensions"},
    {"flag", "flag"},
    {"flip", "flip"},
    {"flop", "flop"},
    {"force", "force"},
    {"go", "go"},
    {"move", "move"},
    {"history", "history"},
    {"hard", "hard"},
    {"hash", "hash 2M"},
    {"hashp", "hashp 1M"},
    {"help", "help"},
    {"hint", "hint"},
    {"ics", "ics"},
    {"import", "import missing.lrn"},
    {"input", "input missing.txt"},
    {"info", "info"},
    {"kibitz", "kibitz"},
    {"learn", "learn"},
    {"level", "level 40 5 0"},
    {"list", "list GM"},
    {"load", "load missing.txt x"},
    {"log", "log"},
    {"smpgroup", "smpgroup 8"},
    {"smpmin", "smpmin 7"},
    {"smpmt", "smpmt=1"},
    {"mt", "mt=1"},
    {"smproot", "smproot 1"},
    {"mn", "mn 1"},
    {"mode", "mode normal"},
    {"name", "name tester"},
    {"new", "new"},
    {"noise", "noise 100"},
    {"operator", "operator 0"},
    {"otime", "otime 1000"},
    {"output", "output long"},
    {"logpath", "logpath ."},
    {"perspath", "perspath ."},
    {"bookpath", "bookpath ."},
    {"tbpath", "tbpath ."},
    {"perf", "perf"},
    {"perft", "perft 2"},
    {"personality", "personality"},
    {"pgn", "pgn Event test"},
    {"ping", "ping 7"},
    {"playother", "playother"},
    {"ponder", "ponder off"},
    {"post", "post"},
    {"nopost", "nopost"},
    {"protover", "protover 2"},
    {"random", "random", "", true},
    {"rating", "rating 2000 2000"},
    {"remove", "remove"},
    {"reset", "reset 1"},
    {"read", "read missing.pgn"},
    {"reada", "reada missing.pgn"},
    {"rejected", "rejected x"},
    {"resign", "resign"},
    {"result", "result 1-0"},
    {"savegame", "savegame game.pgn"},
    {"savepos", "savepos"},
    {"search", "search e4"},
    {"selective", "selective"},
    {"settc", "settc 40 5 0"},
    {"setboard", "setboard 4k3/8/8/8/8/8/4P3/4K3 w - -"},
    {"fen board", "4k3/8/8/8/8/8/4P3/4K3 w - -"},
    {"score", "score"},
    {"sd", "sd 2"},
    {"show", "show book"},
    {"sn", "sn 0"},
    {"speech", "speech off"},
    {"st", "st 1"},
    {"store", "store 1.5"},
    {"surplus", "surplus 0"},
    {"swindle", "swindle on"},
    {"tags", "tags"},
    {"test", "test missing.epd"},
    {"time", "time 100"},
    {"timeleft", "timeleft 100 100"},
    {"trace", "trace 0"},
    {"tt", "tt", "-1\n"},
    {"undo", "undo"},
    {"usage", "usage 0"},
    {"variant", "variant normal"},
    {"whisper", "whisper"},
    {"wild", "wild 0"},
    {"white", "whit"},  // by prefix, near the end
    {"xboard", "xboard"},
    {"winboard", "winboard"},
    {"?", "?"},
};

// The entry a line reaches, tokenised as the command processor does.
const CommandWord* EntryFor(const char* line) {
  std::snprintf(input_line, sizeof input_line, "%s", line);
  RetokenizeInputLine(TallySlashes(line) >= 7 ? kFenDelimiters : kCommandDelimiters);
  return FindCommandWord(tokens[0], token_count > 1 ? tokens[1] : "");
}

class EveryWordTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_directory_ = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(directory_.path().c_str()), 0);
    SetupTestPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  }
  void TearDown() override {
    if (saved_directory_ != nullptr) {
      EXPECT_EQ(chdir(saved_directory_), 0);
    }
    free(saved_directory_);
  }
  TempDirectory directory_;
  char* saved_directory_ = nullptr;
};

// The table above names every entry of the command table.
TEST_F(EveryWordTest, TheTableNamesEveryEntry) {
  std::multiset<std::string> listed, entries;
  for (const WordLine& line : kLines) listed.insert(line.word);
  for (int i = 0; i < command_word_count; i++) entries.insert(command_words[i].word);
  std::string missing, extra;
  for (const std::string& word : entries) {
    if (listed.count(word) != entries.count(word)) missing += word + " ";
  }
  for (const std::string& word : listed) {
    if (entries.count(word) == 0) extra += word + " ";
  }
  EXPECT_EQ(missing, "");
  EXPECT_EQ(extra, "");
}

TEST_F(EveryWordTest, EachWordReachesAHandlerThatIsBuilt) {
  int run = 0;
  for (const WordLine& word : kLines) {
    if (word.line == nullptr || word.slow) continue;
    SCOPED_TRACE(word.line);
    ControlStateGuard guard;
    PipeInput input;
    input.Write(word.input);
    xboard_protocol = word.xboard_only;
    ExecuteLine("sd 2");
    ExecuteLine("st 1");
    testing::internal::CaptureStdout();
    const int result = ExecuteLine(word.line);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(result, kNotACommand);
    EXPECT_EQ(printed.find("is not available in this version"), std::string::npos) << printed;
    run++;
  }
  EXPECT_GT(run, 120);
}

// Every word that a running search keeps out is refused then, whether the
// search is for the engine's own move or a ponder search.
TEST_F(EveryWordTest, EachBusyWordIsRefusedDuringASearch) {
  int refused = 0;
  for (const WordLine& word : kLines) {
    if (word.line == nullptr) continue;
    const CommandWord* entry = EntryFor(word.line);
    ASSERT_NE(entry, nullptr) << word.line;
    EXPECT_STREQ(entry->word, word.word);
    if (entry->busy != kRefusedDuringSearch) continue;
    for (int own = 0; own < 2; own++) {
      SCOPED_TRACE(word.line);
      ControlStateGuard guard;
      shared->searching_own_move = own;
      shared->ponder_search = 1 - own;
      testing::internal::CaptureStdout();
      EXPECT_EQ(ExecuteLine(word.line), kCommandRefused);
      testing::internal::GetCapturedStdout();
    }
    refused++;
  }
  int busy_entries = 0;
  for (int i = 0; i < command_word_count; i++) {
    busy_entries += command_words[i].busy == kRefusedDuringSearch;
  }
  EXPECT_EQ(refused, busy_entries);
}

TEST_F(EveryWordTest, EndAndQuitEndTheProgram) {
  EXPECT_EXIT(ExecuteLine("end"), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(ExecuteLine("quit"), testing::ExitedWithCode(0), "");
}

}  // namespace
