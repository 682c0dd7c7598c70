// EPD test suites: one position a line, with its "bm" or "am" moves.
#include <cstring>
#include <string>

#include "board/board.h"
#include "common/shared_state.h"
#include "input/file_lines.h"
#include "input/tokenizer.h"
#include "output/output.h"
#include "tools/suite_run.h"
#include "tools/test_suite.h"
#include "tools/tool_run.h"

namespace {

// The pieces of an EPD line, cut apart in a copy of it.
struct EpdLine {
  char text[kLineBufferSize];
  const char* position;  // the FEN fields and any operations before the moves
  const char* moves;     // "bm ..." or "am ...", up to an "id" that follows
  bool has_id;
  std::string banner;  // the quoted text of the id field
  std::string name;    // that text, or the id's bare word
};

// The first "id" that stands as a word of its own, or null.
char* FindIdField(char* text) {
  for (char* at = std::strstr(text, "id"); at != nullptr; at = std::strstr(at + 1, "id")) {
    const bool starts = at == text || at[-1] == ' ' || at[-1] == ';' || at[-1] == '\t';
    const char after = at[2];
    if (starts && (after == ' ' || after == '\t' || after == '"' || after == '\0')) return at;
  }
  return nullptr;
}

// The text between the first two double quotes after the id word; without
// quotes the banner stays empty and the name is the id's first word.
void ReadIdField(const char* id, EpdLine* line) {
  const char* open = std::strchr(id + 2, '"');
  if (open != nullptr) {
    const char* close = std::strchr(open + 1, '"');
    line->banner = close ? std::string(open + 1, close) : std::string(open + 1);
    line->name = line->banner;
    return;
  }
  const char* word = id + 2 + std::strspn(id + 2, " \t");
  line->name.assign(word, std::strcspn(word, " \t;"));
}

// Splits text into line; false when it has neither " bm " nor " am ".
bool SplitEpdLine(const char* text, EpdLine* line) {
  std::snprintf(line->text, sizeof line->text, "%s", text);
  char* moves = std::strstr(line->text, " bm ");
  if (moves == nullptr) moves = std::strstr(line->text, " am ");
  if (moves == nullptr) return false;
  char* id = FindIdField(line->text);
  line->has_id = id != nullptr;
  if (id != nullptr) ReadIdField(id, line);
  *moves++ = '\0';
  if (id != nullptr) *id = '\0';
  line->position = line->text;
  line->moves = moves;
  return true;
}

void PrintIdBanner(const std::string& text) {
  PrintBannerFrame();
  PrintMasked(kDisplayAlways, "! %s ", text.c_str());
  for (int i = static_cast<int>(text.size()); i < 66; i++) std::printf(" ");
  PrintMasked(kDisplayAlways, "!\n");
  PrintBannerFrame();
}

// Sets the position up from its fields; a line whose first field is no
// FEN board, or whose FEN set-up refuses, is reported and skipped.
bool SetUpEpdPosition(const char* text, const char* whole_line) {
  static char fields[kMaxTokens][kTokenSize];
  const int count = TokenizeLine(text, fields, kFenDelimiters);
  if (count < 2 || TallySlashes(fields[0]) != 7) {
    PrintMasked(kDisplayAlways, "ERROR.  no position in this line, skipped:\n%s\n", whole_line);
    return false;
  }
  const char* field_texts[4] = {fields[0], fields[1], fields[2], fields[3]};
  if (!SetupPositionFromFen(&shared->block_table[0]->ply_state[0], count < 4 ? count : 4,
                            field_texts, 0)) {
    PrintMasked(kDisplayAlways, "ERROR.  bad position in this line, skipped:\n%s\n", whole_line);
    return false;
  }
  return true;
}

void RunEpdLine(SuiteRun* run, const char* text) {
  static EpdLine line;
  static char words[kMaxTokens][kTokenSize];
  line.banner.clear();
  line.name.clear();
  // Blank lines and comments hold no position.
  const char first = text[std::strspn(text, " \t")];
  if (first == '\0' || first == '#') return;
  if (!SplitEpdLine(text, &line)) {
    PrintMasked(kDisplayAlways, "Error am/bm field missing, input string follows\n%s\n", text);
    return;
  }
  if (line.has_id) PrintIdBanner(line.banner);
  if (!SetUpEpdPosition(line.position, text)) return;
  const int count = TokenizeLine(line.moves, words, " ;");
  StartSolutionList(count > 0 && std::strcmp(words[0], "am") == 0);
  for (int i = 1; i < count; i++) AddSolutionMove(words[i]);
  SearchSuitePosition(run, line.name.c_str());
}

bool HoldsPosition(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos || text[first] == '#') return false;
  return text.find(" bm ") != std::string::npos || text.find(" am ") != std::string::npos;
}

// Lines that hold a position to search, for the progress line.
int CountEpdPositions(FILE* file) {
  int count = 0;
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) {
    if (c != '\n') {
      text += static_cast<char>(c);
      continue;
    }
    count += HoldsPosition(text);
    text.clear();
  }
  count += HoldsPosition(text);
  std::rewind(file);
  return count;
}

}  // namespace

void RunEpdLines(FILE* file, const char* path) {
  SuiteRun run;
  if (!BeginSuiteRun(&run, path, CountEpdPositions(file))) return;
  char text[kLineBufferSize];
  while (ReadFileLine(file, text, sizeof text, path)) RunEpdLine(&run, text);
  EndSuiteRun(run);
}

void RunEpdTestSuite(const char* path) {
  const std::string name = path;
  FILE* file = OpenToolFile(name.c_str());
  if (file == nullptr) return;
  RunEpdLines(file, name.c_str());
  std::fclose(file);
}
