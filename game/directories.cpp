#include "game/directories.h"

#include <cstdlib>
#include <cstring>

#include "output/output.h"
#include "platform/io.h"

char book_directory[kDirectorySize] = ".";
char log_directory[kDirectorySize] = ".";
char tablebase_directory[kDirectorySize] = "./TB";
char rc_directory[kDirectorySize] = ".";
char personality_directory[kDirectorySize] = ".";

bool SetDirectory(char* directory, const char* text, const char* source) {
  const size_t length = std::strlen(text);
  if (length >= static_cast<size_t>(kDirectorySize)) {
    PrintMasked(kDisplayAlways, "ERROR.  %s is longer than %d characters; keeping \"%s\".\n",
                source, kDirectorySize - 1, directory);
    return false;
  }
  std::memcpy(directory, text, length + 1);
  return true;
}

void ReadEnvironmentDirectories() {
  struct Variable {
    const char* name;
    char* directory;
  };
  const Variable variables[] = {
      {"OLVANE_BOOK_PATH", book_directory},
      {"OLVANE_LOG_PATH", log_directory},
      {"OLVANE_TB_PATH", tablebase_directory},
      {"OLVANE_RC_PATH", rc_directory},
  };
  for (const Variable& variable : variables) {
    if (const char* value = EnvironmentValue(variable.name)) {
      SetDirectory(variable.directory, value, variable.name);
    }
  }
}

std::string PathInDirectory(const char* directory, const char* name) {
  if (std::strchr(name, '/') != nullptr) return name;
  return std::string(directory) + "/" + name;
}
