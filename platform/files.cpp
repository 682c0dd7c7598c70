/*
 * Makes and removes scratch directories through mkdtemp and rmdir, reporting failure by return
 * value.
 */
#include "platform/files.h"

#include <stdlib.h>
#include <unistd.h>

#include <vector>

std::string CreateScratchDirectory(const std::string& prefix) {
  std::vector<char> name(prefix.begin(), prefix.end());
  // mkdtemp overwrites these six letters in place, hence the mutable copy.
  for (char c : std::string("XXXXXX")) name.push_back(c);
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) return "";
  return std::string(name.data());
}

bool RemoveEmptyDirectory(const std::string& path) {
  return rmdir(path.c_str()) == 0;
}
