// Personality files and the rows of the evaluation parameter table.
#include <cstdio>
#include <cstring>
#include <string>

#include "control/command_handlers.h"
#include "control/commands.h"
#include "control/directories.h"
#include "control/file_lines.h"
#include "control/output.h"
#include "control/tokenizer.h"

namespace {

// Each line is a command; a file that loads itself would never end, so a
// load inside a load is refused.
int LoadPersonality(SearchBlock* block, const char* name) {
  const std::string path = PathInDirectory(personality_directory, name);
  PrintMasked(kDisplayGeneral, "Loading personality file %s\n", path.c_str());
  if (personality_loading) {
    PrintMasked(kDisplayAlways, "ERROR.  %s not loaded: a personality file is loading.\n",
                path.c_str());
    return kCommandDone;
  }
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return kCommandDone;
  personality_loading = 1;
  while (ReadFileLine(file, input_line, kLineBufferSize, path.c_str())) ExecuteCommand(block);
  personality_loading = 0;
  std::fclose(file);
  return kCommandDone;
}

}  // namespace

int CommandPersonality(SearchBlock* block) {
  RetokenizeInputLine(" \t;=");
  if (token_count < 3 &&
      (std::strcmp(tokens[1], "load") == 0 || std::strcmp(tokens[1], "save") == 0)) {
    std::printf("usage:  personality load|save <filename>\n");
    return kCommandDone;
  }
  if (std::strcmp(tokens[1], "load") == 0) {
    // tokens[2] is overwritten by the file's first line: keep the name.
    const std::string name = tokens[2];
    return LoadPersonality(block, name.c_str());
  }
  if (std::strcmp(tokens[1], "save") == 0) return CommandNotBuilt();
  return kCommandDone;
}

int CommandEvaluation(SearchBlock*) {
  return CommandNotBuilt();
}
