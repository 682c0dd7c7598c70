#include "input/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Split(const std::string& line, const char* delimiters) {
  static char out[kMaxTokens][kTokenSize];
  const int count = TokenizeLine(line.c_str(), out, delimiters);
  std::vector<std::string> words;
  for (int i = 0; i < count; i++) words.push_back(out[i]);
  // The position after the last token is always empty.
  EXPECT_STREQ(out[count], "");
  return words;
}

using Words = std::vector<std::string>;

TEST(TokenizeLine, SplitsAtRunsOfDelimitersWithoutEmptyTokens) {
  EXPECT_EQ(Split("  sd   9 ", kCommandDelimiters), (Words{"sd", "9"}));
  EXPECT_EQ(Split("hash=64M", kCommandDelimiters), (Words{"hash", "64M"}));
  EXPECT_EQ(Split("a;;b\t\tc", kCommandDelimiters), (Words{"a", "b", "c"}));
  EXPECT_EQ(Split(" \t;=/", kCommandDelimiters), Words{});
  EXPECT_EQ(Split("", kCommandDelimiters), Words{});
}

TEST(TokenizeLine, SlashIsADelimiterOnlyWhenAsked) {
  EXPECT_EQ(Split("8/8/8/8 w", kCommandDelimiters), (Words{"8", "8", "8", "8", "w"}));
  EXPECT_EQ(Split("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", kFenDelimiters),
            (Words{"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "w", "KQkq", "-"}));
}

TEST(TokenizeLine, ClearsTokensOfTheLastLine) {
  Split("one two three", " ");
  EXPECT_EQ(Split("four", " "), Words{"four"});
}

TEST(TokenizeLine, MayTokenizeOneOfItsOwnTokens) {
  char out[kMaxTokens][kTokenSize];
  TokenizeLine("x a=b", out, " ");
  EXPECT_EQ(TokenizeLine(out[1], out, "="), 2);
  EXPECT_STREQ(out[0], "a");
  EXPECT_STREQ(out[1], "b");
}

TEST(TokenizeLine, TakesTheLongestLineWordAndWordCount) {
  const std::string word(kMaxTokenLength, 'w');
  EXPECT_EQ(Split(word, " "), Words{word});
  EXPECT_FALSE(LastLineRefused());
  std::string many;
  for (int i = 0; i < kMaxTokens - 1; i++) many += "x ";
  EXPECT_EQ(Split(many, " ").size(), 255u);
  const std::string longest = word + " " + word + " " + word + " " + word;
  ASSERT_EQ(longest.size(), 511u);
  EXPECT_EQ(Split(longest, " ").size(), 4u);
}

// A cut line or word could be another command: such lines run nothing.
TEST(TokenizeLine, RefusesWhatDoesNotFitWithAMessage) {
  const std::vector<std::string> too_big = {
      "sd " + std::string(kMaxTokenLength + 1, '9'),
      std::string(kMaxLineLength + 1, 'a'),
      [] {
        std::string many;
        for (int i = 0; i < kMaxTokens; i++) many += "x ";
        return many;
      }(),
  };
  for (const std::string& line : too_big) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(Split(line, " "), Words{});
    EXPECT_TRUE(LastLineRefused());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR.  line ignored"),
              std::string::npos);
  }
}

TEST(TallySlashes, CountsEverySlash) {
  EXPECT_EQ(TallySlashes(""), 0);
  EXPECT_EQ(TallySlashes("a/b//c"), 3);
  EXPECT_EQ(TallySlashes("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w"), 7);
}

TEST(MatchCommandPrefix, TokenMustBeTheWordOrItsLeadingPart) {
  EXPECT_EQ(MatchCommandPrefix("display", "d"), 1);
  EXPECT_EQ(MatchCommandPrefix("display", "display"), 1);
  EXPECT_EQ(MatchCommandPrefix("display", ""), 1);
  EXPECT_EQ(MatchCommandPrefix("display", "displays"), 0);
  EXPECT_EQ(MatchCommandPrefix("display", "dx"), 0);
  EXPECT_EQ(MatchCommandPrefix("hash", "hashp"), 0);
}

TEST(ComposeInputLine, RefusesALineThatWouldBeCut) {
  EXPECT_TRUE(ComposeInputLine("read %s/game.%03d", "./logs", 7));
  EXPECT_STREQ(input_line, "read ./logs/game.007");
  const std::string path(kMaxLineLength, 'p');
  testing::internal::CaptureStdout();
  EXPECT_FALSE(ComposeInputLine("read %s", path.c_str()));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR"), std::string::npos);
  EXPECT_STREQ(input_line, "");
}

}  // namespace
