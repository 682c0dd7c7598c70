#include "output/output.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "common/shared_state.h"

namespace {

// Reads back everything written to a tmpfile() stream.
std::string ReadAll(FILE* stream) {
  std::fflush(stream);
  std::rewind(stream);
  std::string text;
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, stream)) > 0;) text.append(chunk, n);
  return text;
}

// Gives each test a fresh log and puts back the settings it changes.
class MaskedOutputTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_display_mask_ = shared->display_mask;
    saved_target_time_ = shared->target_time;
    saved_engine_clock_ = shared->engine_clock;
    saved_log_ = log_stream;
    saved_colour_ = console_colour;
    log_stream = std::tmpfile();
    ASSERT_NE(log_stream, nullptr);
    shared->display_mask = kDefaultDisplayMask;
  }

  void TearDown() override {
    if (log_stream != nullptr) std::fclose(log_stream);
    log_stream = saved_log_;
    shared->display_mask = saved_display_mask_;
    shared->target_time = saved_target_time_;
    shared->engine_clock = saved_engine_clock_;
    console_colour = saved_colour_;
  }

  // The console text of one message; the log keeps accumulating.
  static std::string Print(int mask, const char* text) {
    testing::internal::CaptureStdout();
    PrintMasked(mask, "%s", text);
    return testing::internal::GetCapturedStdout();
  }

 private:
  int saved_display_mask_ = 0;
  int saved_target_time_ = 0;
  int saved_engine_clock_ = 0;
  FILE* saved_log_ = nullptr;
  int saved_colour_ = 0;
};

TEST_F(MaskedOutputTest, HiddenCategoryStillReachesTheLog) {
  shared->target_time = 100;
  shared->engine_clock = 0;
  EXPECT_EQ(Print(kDisplayNodes, "nodes\n"), "");
  EXPECT_EQ(Print(kDisplayGeneral, "general\n"), "general\n");
  EXPECT_EQ(Print(kDisplayPly1, "ply1\n"), "");
  EXPECT_EQ(ReadAll(log_stream), "nodes\ngeneral\nply1\n");
}

TEST_F(MaskedOutputTest, FastGameLogsOnlyAlwaysMessages) {
  shared->target_time = 99;
  shared->engine_clock = 6000;
  EXPECT_EQ(Print(kDisplayGeneral, "general\n"), "general\n");
  EXPECT_EQ(Print(kDisplayNodes, "nodes\n"), "");
  EXPECT_EQ(Print(kDisplayAlways, "always\n"), "always\n");
  EXPECT_EQ(ReadAll(log_stream), "always\n");
}

TEST_F(MaskedOutputTest, EngineClockAboveSixtySecondsLogsEverything) {
  shared->target_time = 99;
  shared->engine_clock = 6001;
  EXPECT_EQ(Print(kDisplayGeneral, "general\n"), "general\n");
  EXPECT_EQ(Print(kDisplayNodes, "nodes\n"), "");
  EXPECT_EQ(Print(kDisplayAlways, "always\n"), "always\n");
  EXPECT_EQ(ReadAll(log_stream), "general\nnodes\nalways\n");
}

TEST_F(MaskedOutputTest, DisplayMaskSelectsCategories) {
  shared->display_mask = kDisplayTime;
  EXPECT_EQ(Print(kDisplayGeneral, "general\n"), "");
  EXPECT_EQ(Print(kDisplayTime, "time\n"), "time\n");
  EXPECT_EQ(Print(kDisplayAlways, "always\n"), "always\n");
  EXPECT_EQ(Print(kDisplayTime | kDisplayNodes, "either\n"), "either\n");
}

// The console and the log get the same text from one argument list, however
// long it is.
TEST_F(MaskedOutputTest, ConsoleAndLogGetTheSameFormattedText) {
  shared->target_time = 1000;
  const std::string long_text(10000, 'x');
  testing::internal::CaptureStdout();
  PrintMasked(kDisplayGeneral, "%s %d %s|\n", "move", 42, long_text.c_str());
  const std::string console = testing::internal::GetCapturedStdout();
  const std::string expected = "move 42 " + long_text + "|\n";
  EXPECT_EQ(console, expected);
  EXPECT_EQ(ReadAll(log_stream), expected);
}

TEST_F(MaskedOutputTest, NoLogOpenOnlyPrints) {
  std::fclose(log_stream);
  log_stream = nullptr;
  shared->target_time = 1000;
  EXPECT_EQ(Print(kDisplayAlways, "always\n"), "always\n");
}

// Before the shared record exists the default mask applies and nothing is
// logged, since the clock settings are unknown.
TEST_F(MaskedOutputTest, EarlyStartUpUsesTheDefaultMask) {
  SharedState* saved = shared;
  shared = nullptr;
  const std::string nodes = Print(kDisplayNodes, "nodes\n");
  const std::string general = Print(kDisplayGeneral, "general\n");
  const std::string always = Print(kDisplayAlways, "always\n");
  shared = saved;
  EXPECT_EQ(nodes, "");
  EXPECT_EQ(general, "general\n");
  EXPECT_EQ(always, "always\n");
  EXPECT_EQ(ReadAll(log_stream), "");
}

// Captured output is not a terminal, so no escape codes may appear in it.
TEST_F(MaskedOutputTest, ColourSwitchesWriteNothingOffATerminal) {
  for (int colour : {0, 1}) {
    console_colour = colour;
    testing::internal::CaptureStdout();
    std::printf("%sMate%s\n", SelectHighlightTextColour(), SelectNormalTextColour());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Mate\n") << "console_colour " << colour;
  }
}

struct TimeCase {
  unsigned centiseconds;
  const char* column;
  const char* short_form;
  const char* hours_minutes;
};

TEST(Formatters, TimeTexts) {
  const TimeCase cases[] = {
      {0, "  0.00", "0.00", "  0:00"},       {7, "  0.07", "0.07", "  0:00"},
      {5999, " 59.99", "59.99", "  0:00"},   {6000, "  1:00", "1:00", "  0:01"},
      {6099, "  1:00", "1:00", "  0:01"},    {6100, "  1:01", "1:01", "  0:01"},
      {366000, " 61:00", "61:00", "  1:01"}, {UINT_MAX, "715827:52", "715827:52", "11930:27"},
  };
  for (const TimeCase& c : cases) {
    EXPECT_STREQ(FormatTimeColumn(c.centiseconds), c.column) << c.centiseconds;
    EXPECT_STREQ(FormatTimeShort(c.centiseconds), c.short_form) << c.centiseconds;
    EXPECT_STREQ(FormatHoursMinutes(c.centiseconds), c.hours_minutes) << c.centiseconds;
  }
}

struct ScoreCase {
  int score;
  int wtm;
  const char* column;
  const char* short_form;
};

TEST(Formatters, ScoreTexts) {
  const ScoreCase cases[] = {
      {0, 1, "   0.00", "+0.00"},          {150, 1, "   1.50", "+1.50"},
      {-150, 1, "  -1.50", "-1.50"},       {-150, 0, "   1.50", "+1.50"},
      {32467, 1, " 324.67", "+324.67"},    {-32467, 1, "-324.67", "-324.67"},
      {32766, 1, "   Mate", "Mate"},       {32766, 0, "  -Mate", "-Mate"},
      {-32767, 1, "  -Mate", "-Mate"},     {-32767, 0, "   Mate", "Mate"},
      {32764, 1, "  Mat02", "Mat02"},      {32764, 0, " -Mat02", "-Mat02"},
      {-32764, 0, "  Mat02", "Mat02"},     {32762, 1, "  Mat03", "Mat03"},
      {32468, 1, "  Mat150", "Mat150"},    {-32468, 1, " -Mat150", "-Mat150"},
      {32767, 1, "  Mat00", "Mat00"},      {32768, 1, "  Mat00", "Mat00"},
      {-32768, 1, " -Mat00", "-Mat00"},    {32769, 1, " +infnty", "+infnty"},
      {32769, 0, " -infnty", "-infnty"},   {-32769, 0, " +infnty", "+infnty"},
      {INT_MAX, 1, " +infnty", "+infnty"}, {INT_MAX, 0, " -infnty", "-infnty"},
      {INT_MIN, 1, " -infnty", "-infnty"}, {INT_MIN, 0, " +infnty", "+infnty"},
  };
  for (const ScoreCase& c : cases) {
    EXPECT_STREQ(FormatScoreColumn(c.score, c.wtm), c.column) << c.score << " wtm " << c.wtm;
    EXPECT_STREQ(FormatScore(c.score, c.wtm), c.short_form) << c.score << " wtm " << c.wtm;
  }
}

struct ByteCase {
  uint64_t value;
  int is_bytes;
  const char* text;
};

TEST(Formatters, ByteCountTexts) {
  const ByteCase cases[] = {
      {0, 1, "    0"},
      {999, 1, "  999"},
      {1023, 1, " 1023"},
      {1024, 1, "   1K"},
      {1536, 1, "   1K"},
      {1048576, 1, "   1M"},
      {1048577, 1, "1024K"},
      {3145728, 1, "   3M"},
      {uint64_t{1} << 52, 1, "4294967296M"},
      {0xFFFFFFFFFFF00000u, 1, "17592186044415M"},
      {UINT64_MAX, 1, "18014398509481983K"},
      {0, 0, "    0"},
      {999, 0, "  999"},
      {1000, 0, "   1K"},
      {1000000, 0, "   1M"},
      {2500000, 0, "2500K"},
      {UINT64_MAX, 0, "18446744073709551K"},
      {18446744073709000000u, 0, "18446744073709M"},
  };
  for (const ByteCase& c : cases) {
    EXPECT_STREQ(FormatByteCount(c.value, c.is_bytes), c.text)
        << c.value << " is_bytes " << c.is_bytes;
  }
}

// Each thread must see its own text, never the other's.
TEST(Formatters, ThreadsDoNotShareBuffers) {
  auto run = [](unsigned centiseconds, int score, uint64_t bytes, const char* time_text,
                const char* score_text, const char* byte_text, int* mismatches) {
    for (int i = 0; i < 20000; ++i) {
      const char* time = FormatTimeShort(centiseconds);
      const char* value = FormatScore(score, 1);
      const char* size = FormatByteCount(bytes, 1);
      if (std::strcmp(time, time_text) != 0 || std::strcmp(value, score_text) != 0 ||
          std::strcmp(size, byte_text) != 0) {
        ++*mismatches;
      }
    }
  };
  int first_mismatches = 0;
  int second_mismatches = 0;
  std::thread first(run, 5999u, 150, uint64_t{3145728}, "59.99", "+1.50", "   3M",
                    &first_mismatches);
  std::thread second(run, 366000u, -32764, uint64_t{1536}, "61:00", "-Mat02", "   1K",
                     &second_mismatches);
  first.join();
  second.join();
  EXPECT_EQ(first_mismatches, 0);
  EXPECT_EQ(second_mismatches, 0);
}

std::string DiagramText(const Position& position) {
  FILE* stream = std::tmpfile();
  EXPECT_NE(stream, nullptr);
  if (stream == nullptr) return "";
  PrintBoardDiagram(stream, &position);
  std::string text = ReadAll(stream);
  std::fclose(stream);
  return text;
}

TEST(BoardDiagram, StartPosition) {
  Position position{};
  const int8_t back_rank[8] = {6, 2, 5, 7, 3, 5, 2, 6};
  for (int file = 0; file < 8; ++file) {
    position.board[file] = back_rank[file];
    position.board[8 + file] = 1;
    position.board[48 + file] = -1;
    position.board[56 + file] = static_cast<int8_t>(-back_rank[file]);
  }
  const char* expected =
      "\n"
      "       +---+---+---+---+---+---+---+---+\n"
      "    8  |<R>|<N>|<B>|<Q>|<K>|<B>|<N>|<R>|\n"
      "       +---+---+---+---+---+---+---+---+\n"
      "    7  |<P>|<P>|<P>|<P>|<P>|<P>|<P>|<P>|\n"
      "       +---+---+---+---+---+---+---+---+\n"
      "    6  |   | . |   | . |   | . |   | . |\n"
      "       +---+---+---+---+---+---+---+---+\n"
      "    5  | . |   | . |   | . |   | . |   |\n"
      "       +---+---+---+---+---+---+---+---+\n"
      "    4  |   | . |   | . |   | . |   | . |\n"
      "       +---+---+---+---+---+---+---+---+\n"
      "    3  | . |   | . |   | . |   | . |   |\n"
      "       +---+---+---+---+---+---+---+---+\n"
      "    2  |-P-|-P-|-P-|-P-|-P-|-P-|-P-|-P-|\n"
      "       +---+---+---+---+---+---+---+---+\n"
      "    1  |-R-|-N-|-B-|-Q-|-K-|-B-|-N-|-R-|\n"
      "       +---+---+---+---+---+---+---+---+\n"
      "         a   b   c   d   e   f   g   h\n"
      "\n";
  EXPECT_EQ(DiagramText(position), expected);
}

// A corrupted board must still print, showing the bad codes as blanks.
TEST(BoardDiagram, CodesOutsideTheTablePrintBlank) {
  Position position{};
  position.board[0] = 100;    // a1, a dark square
  position.board[63] = -128;  // h8, a dark square
  position.board[2] = 4;      // c1, a dark square: the unused code
  const std::string text = DiagramText(position);
  EXPECT_NE(text.find("    8  |   | . |   | . |   | . |   |   |\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    1  |   |   |   |   | . |   | . |   |\n"), std::string::npos) << text;
}

}  // namespace
