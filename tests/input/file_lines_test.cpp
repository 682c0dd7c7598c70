// The line reader of text files (test suites, evtest files, scripts): what
// a line becomes, which lines are refused, and the messages.
#include "input/file_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "input/tokenizer.h"

namespace {

struct ReadResult {
  std::vector<std::string> lines;
  std::string messages;
};

ReadResult ReadAll(const std::string& text) {
  ReadResult result;
  std::FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  char line[kLineBufferSize];
  testing::internal::CaptureStdout();
  while (ReadFileLine(file, line, sizeof line, "suite.epd")) result.lines.push_back(line);
  result.messages = testing::internal::GetCapturedStdout();
  std::fclose(file);
  return result;
}

const std::string kTooLong = "ERROR.  line longer than 511 characters in suite.epd ignored.\n";

TEST(FileLines, LinesAsTheyAreRead) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
    std::string messages;
  };
  const std::string x510(510, 'x'), x511(511, 'x'), x512(512, 'x');
  const Case cases[] = {
      {"plain lines, the last without a newline", "a b\nc\n\nd", {"a b", "c", "", "d"}, ""},
      {"the first carriage return becomes a blank", "a\r\nb\r\r\n", {"a ", "b \r"}, ""},
      {"a NUL byte is a blank; the next line is kept",
       std::string("ab\0cd\ngood\n", 11),
       {"ab cd", "good"},
       ""},
      {"a NUL byte at the start and at the end", std::string("\0a\0\n", 4), {" a "}, ""},
      {"510 characters", x510 + "\nnext\n", {x510, "next"}, ""},
      {"511 characters, the longest line", x511 + "\nnext\n", {x511, "next"}, ""},
      {"511 characters at the end of the file", x511, {x511}, ""},
      {"512 characters are refused whole", x512 + "\nnext\n", {"next"}, kTooLong},
      {"a long line at the end of the file", "a\n" + x512 + x512, {"a"}, kTooLong},
  };
  for (const Case& c : cases) {
    const ReadResult result = ReadAll(c.text);
    EXPECT_EQ(result.lines, c.lines) << c.name;
    EXPECT_EQ(result.messages, c.messages) << c.name;
  }
}

}  // namespace
