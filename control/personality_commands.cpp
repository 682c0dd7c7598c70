// Personality files and the "evaluation" command.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "control/command_handlers.h"
#include "control/command_table.h"
#include "control/commands.h"
#include "control/personality.h"
#include "control/startup.h"
#include "game/directories.h"
#include "game/user_files.h"
#include "input/tokenizer.h"
#include "output/output.h"
#include "search/search_settings.h"

namespace {

// A row of 128 values of eleven characters each and its blanks needs about
// 1,600 characters; far longer lines are no personality file's.
constexpr size_t kMaxPersonalityLine = 16383;

// Reads one line of any length up to kMaxPersonalityLine: the line end cut,
// the first carriage return made a blank. Longer lines are skipped whole
// with a message. Answers false at the end of the file.
bool ReadPersonalityLine(FILE* file, const char* path, std::string* line) {
  for (;;) {
    line->clear();
    bool too_long = false;
    int c;
    while ((c = std::fgetc(file)) != EOF && c != '\n') {
      if (line->size() < kMaxPersonalityLine) {
        line->push_back(static_cast<char>(c));
      } else {
        too_long = true;
      }
    }
    if (c == EOF && line->empty() && !too_long) return false;
    if (too_long) {
      PrintMasked(kDisplayAlways, "ERROR.  line longer than %zu characters in %s ignored.\n",
                  kMaxPersonalityLine, path);
      if (c == EOF) return false;
      continue;
    }
    // What follows a NUL byte is not part of the command that runs.
    line->resize(std::strlen(line->c_str()));
    const size_t cr = line->find('\r');
    if (cr != std::string::npos) (*line)[cr] = ' ';
    return true;
  }
}

std::vector<std::string> SplitWords(const std::string& line, const char* delimiters) {
  std::vector<std::string> words;
  size_t at = line.find_first_not_of(delimiters);
  while (at != std::string::npos) {
    const size_t end = line.find_first_of(delimiters, at);
    words.push_back(line.substr(at, end == std::string::npos ? end : end - at));
    at = line.find_first_not_of(delimiters, end);
  }
  return words;
}

// The settings a personality file is for, the lines a save writes: the
// extensions, the null-move reductions and the parameter rows. A file may
// come from anyone (a special player brings his own), so nothing else runs:
// no command that ends the engine, writes a file, runs a shell command,
// queues a script or starts a search.
bool IsPersonalitySetting(const CommandWord* entry, const std::vector<std::string>& words) {
  if (entry == nullptr) return false;
  if (entry->handler == CommandExtensions || entry->handler == CommandSelective) return true;
  const std::string second = words.size() > 1 ? words[1] : "";
  return entry->handler == CommandEvaluation && second != "list" && second != "save";
}

void RunPersonalityLine(SearchBlock* block, const std::string& line, const char* path) {
  const std::vector<std::string> words = SplitWords(line, CommandDelimitersFor(line.c_str()));
  if (words.empty() || words[0][0] == '#') return;
  const CommandWord* entry =
      FindCommandWord(words[0].c_str(), words.size() > 1 ? words[1].c_str() : "");
  if (!IsPersonalitySetting(entry, words)) {
    PrintMasked(kDisplayAlways, "ERROR.  %s: \"%s\" is no setting and is ignored.\n", path,
                line.c_str());
    return;
  }
  if (line.size() <= static_cast<size_t>(kMaxLineLength)) {
    std::memcpy(input_line, line.c_str(), line.size() + 1);
    ExecuteCommand(block);
    return;
  }
  // Only a parameter row needs more than the command line holds.
  if (entry->handler == CommandEvaluation) {
    std::vector<const char*> texts;
    for (const std::string& word : words) texts.push_back(word.c_str());
    ChangeEvalParameter(static_cast<int>(texts.size()), texts.data());
    return;
  }
  PrintMasked(kDisplayAlways, "ERROR.  line longer than %d characters in %s ignored.\n",
              kMaxLineLength, path);
}

void WriteExtensionLine(FILE* file, const char* name, int value) {
  std::fprintf(file, "extension/%-12s%4s\n", name, FormatExtensionPlies(value).c_str());
}

void SavePersonality(const char* name) {
  std::string path = PathInDirectory(personality_directory, name);
  if (std::strstr(name, ".cpf") == nullptr) path += ".cpf";
  if (IsEnginesOwnFile(path.c_str())) return;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::printf("ERROR.  Unable to open personality file %s for writing\n", name);
    return;
  }
  std::printf("saving personality to file \"%s\"\n", path.c_str());
  std::fprintf(file, "# Olvane v%s personality file\n", version_text);
  WriteExtensionLine(file, "onerep", one_reply_extension);
  WriteExtensionLine(file, "check", check_extension);
  WriteExtensionLine(file, "recapture", recapture_extension);
  WriteExtensionLine(file, "mate", mate_threat_extension);
  std::fprintf(file, "selective             %d %d\n", null_reduction_min / 60 - 1,
               null_reduction_max / 60 - 1);
  WriteEvalParameterLines(file);
  // A cut personality would load as a different one.
  FinishUserFile(file, path.c_str());
}

// The script ends in "exit" so that "input" hands reading back.
void SaveEvalScript(const char* name) {
  const std::string path = std::string(name) + ".cpf";
  if (IsEnginesOwnFile(path.c_str())) return;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::printf("ERROR.  Unable to open %s for writing\n", name);
    return;
  }
  std::printf("saving to file \"%s\"\n", path.c_str());
  WriteEvalParameterLines(file);
  std::fprintf(file, "exit");
  FinishUserFile(file, path.c_str());
}

}  // namespace

std::string FormatExtensionPlies(int sixtieths) {
  const bool negative = sixtieths < 0;
  const long long magnitude = negative ? -static_cast<long long>(sixtieths) : sixtieths;
  std::string text;
  long long scale = 100;
  for (int decimals = 2; decimals <= 6; decimals++, scale *= 10) {
    // Rounded up: truncation after the product must not fall one short.
    const long long smallest = (magnitude * scale + 59) / 60;
    for (long long scaled = smallest; scaled <= smallest + 1; scaled++) {
      char buffer[48];
      std::snprintf(buffer, sizeof buffer, "%s%lld.%0*lld", negative ? "-" : "", scaled / scale,
                    decimals, scaled % scale);
      text = buffer;
      // Read back as a float, as a double, and as a double made a float.
      const double plies = std::strtod(buffer, nullptr);
      if (static_cast<int>(std::strtof(buffer, nullptr) * 60.0f) == sixtieths &&
          static_cast<int>(static_cast<float>(plies) * 60.0f) == sixtieths &&
          static_cast<int>(plies * 60.0) == sixtieths) {
        return text;
      }
    }
  }
  return text;
}

void LoadPersonality(SearchBlock* block, const char* path) {
  PrintMasked(kDisplayGeneral, "Loading personality file %s\n", path);
  // Its rows would change what a running search reads.
  if (SearchIsRunning()) {
    PrintMasked(kDisplayAlways, "ERROR.  %s not loaded: a search is running.\n", path);
    return;
  }
  if (IsEnginesOwnFile(path, kFileRun)) return;
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return;
  personality_loading = 1;
  std::string line;
  while (ReadPersonalityLine(file, path, &line)) RunPersonalityLine(block, line, path);
  personality_loading = 0;
  std::fclose(file);
}

int CommandPersonality(SearchBlock* block) {
  RetokenizeInputLine(" \t;=");
  const bool load = std::strcmp(tokens[1], "load") == 0;
  const bool save = std::strcmp(tokens[1], "save") == 0;
  if (!load && !save) return kCommandDone;
  if (token_count < 3) {
    std::printf("usage:  personality load|save <filename>\n");
    return kCommandDone;
  }
  if (save) {
    SavePersonality(tokens[2]);
    return kCommandDone;
  }
  // tokens[2] is overwritten by the file's first line: keep the path.
  const std::string path = PathInDirectory(personality_directory, tokens[2]);
  LoadPersonality(block, path.c_str());
  return kCommandDone;
}

int CommandEvaluation(SearchBlock*) {
  if (std::strcmp(tokens[1], "list") == 0) {
    ListEvalParameters();
    return kCommandDone;
  }
  if (std::strcmp(tokens[1], "save") == 0) {
    // Again without '/' as a delimiter, so the name may hold a directory.
    RetokenizeInputLine(" \t;=");
    if (token_count != 3) {
      std::printf("usage:  evaluation save <filename>\n");
      return kCommandDone;
    }
    SaveEvalScript(tokens[2]);
    return kCommandDone;
  }
  ChangeEvalParameter(token_count, TokenTexts());
  return kCommandDone;
}
