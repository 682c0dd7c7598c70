// Test suites in the title/solution format, and the choice of format.
#include "tools/test_suite.h"

#include <cstring>
#include <string>

#include "board/board.h"
#include "common/shared_state.h"
#include "input/file_lines.h"
#include "input/tokenizer.h"
#include "output/output.h"
#include "tools/suite_run.h"
#include "tools/tool_run.h"

namespace {

// Script lines are split at blanks and ';' alone.
constexpr const char* kScriptDelimiters = " ;";

char words[kMaxTokens][kTokenSize];

// "! ", the words until their length passes 65, blanks to the frame, "!".
void PrintTitleBanner(int count) {
  PrintBannerFrame();
  PrintMasked(kDisplayAlways, "! ");
  int length = 0;
  for (int i = 1; i < count && length <= 65; i++) {
    PrintMasked(kDisplayAlways, "%s ", words[i]);
    length += static_cast<int>(std::strlen(words[i])) + 1;
  }
  for (int i = length; i < 67; i++) std::printf(" ");
  PrintMasked(kDisplayAlways, "!\n");
  PrintBannerFrame();
}

// A trailing '?' makes the whole list moves to avoid, a trailing '!' moves
// to find; the last mark wins.
void ListSolutionLine(int count) {
  StartSolutionList(0);
  for (int i = 1; i < count; i++) {
    const size_t length = std::strlen(words[i]);
    if (length > 0 && words[i][length - 1] == '?') avoid_mode = 1;
    if (length > 0 && words[i][length - 1] == '!') avoid_mode = 0;
    AddSolutionMove(words[i]);
  }
}

// Any other line is a command; its result does not matter. No line of a
// file reaches the shell.
void ExecuteScriptLine(const char* line) {
  if (line[0] == '!') {
    PrintMasked(kDisplayAlways, "ERROR.  a test file runs no shell command: %s\n", line);
    return;
  }
  std::snprintf(input_line, sizeof input_line, "%s", line);
  tool_hooks.execute_command(shared->block_table[0]);
}

// Answers false at the end of the script.
bool RunScriptLine(SuiteRun* run, const char* line) {
  const int count = TokenizeLine(line, words, kScriptDelimiters);
  if (count == 0) return true;
  // A command that would end the program ends the run instead.
  if (std::strcmp(words[0], "end") == 0 || tool_hooks.line_ends_program(line)) return false;
  if (std::strcmp(words[0], "title") == 0) {
    PrintTitleBanner(count);
  } else if (std::strcmp(words[0], "solution") == 0) {
    ListSolutionLine(count);
    SearchSuitePosition(run, "");
  } else {
    ExecuteScriptLine(line);
  }
  return true;
}

// Solution lines after the first line, for the progress line.
int CountScriptPositions(FILE* file) {
  char line[kLineBufferSize];
  int count = 0;
  const long start = std::ftell(file);
  while (std::fgets(line, sizeof line, file) != nullptr) {
    const char* word = line + std::strspn(line, kScriptDelimiters);
    count += std::strncmp(word, "solution", 8) == 0 && std::strchr(" ;\r\n", word[8]) != nullptr;
  }
  std::fseek(file, start, SEEK_SET);
  return count;
}

void RunScriptLines(FILE* file, const char* path) {
  SuiteRun run;
  if (!BeginSuiteRun(&run, path, CountScriptPositions(file))) return;
  char line[kLineBufferSize];
  while (ReadFileLine(file, line, sizeof line, path) && RunScriptLine(&run, line)) {
  }
  EndSuiteRun(run);
}

}  // namespace

void RunTestSuite(const char* path) {
  // Commands of the script overwrite the tokens that path may point into.
  const std::string name = path;
  FILE* file = OpenToolFile(name.c_str());
  if (file == nullptr) return;
  PrintMasked(kDisplayAlways, "\n");
  // Only the first line tells the formats apart; read quietly, since an
  // EPD file reads it again and reports it then.
  char first[kLineBufferSize];
  const bool script = ReadOneFileLine(file, first, sizeof first) == FileLineStatus::kLine &&
                      std::strstr(first, "title") != nullptr;
  if (script) {
    RunScriptLines(file, name.c_str());
  } else {
    std::rewind(file);
    RunEpdLines(file, name.c_str());
  }
  std::fclose(file);
}
