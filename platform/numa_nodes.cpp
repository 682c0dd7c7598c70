/*
 * Reads the memory nodes and their processors from a directory tree laid out like Linux's sysfs.
 * QueryNumaNodeCpuMask fetches one line of text and leaves its decoding to ParseCpuListMask, which
 * walks it with ReadNumber.
 */
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/threads.h"

namespace {

// Reads one number at *text, advancing it; -1 when no digit stands there.
long ReadNumber(const char** text) {
  // strtol alone would accept leading spaces and a sign.
  if (!std::isdigit(static_cast<unsigned char>(**text))) return -1;
  char* end = nullptr;
  long value = std::strtol(*text, &end, 10);
  *text = end;
  return value;
}

}  // namespace

int QueryHighestNumaNode(const char* node_directory) {
  std::error_code error;
  std::filesystem::directory_iterator entries(node_directory, error);
  if (error) return -1;
  int highest = -1;
  for (const auto& entry : entries) {
    std::string name = entry.path().filename().string();
    if (name.size() < 5 || name.compare(0, 4, "node") != 0) continue;
    if (name.find_first_not_of("0123456789", 4) != std::string::npos) continue;
    int node = std::atoi(name.c_str() + 4);
    if (node > highest) highest = node;
  }
  return highest;
}

bool QueryNumaNodeCpuMask(int node, uint64_t* mask, const char* node_directory) {
  std::string path = std::string(node_directory) + "/node" + std::to_string(node) + "/cpulist";
  std::ifstream in(path);
  if (!in) return false;
  std::string text;
  std::getline(in, text);
  *mask = ParseCpuListMask(text.c_str());
  // An empty list still answers true, with a mask of 0.
  return true;
}

// For "0-2,5" the loop sets bits 0 to 2, then bit 5, giving 0x27.
uint64_t ParseCpuListMask(const char* text) {
  uint64_t mask = 0;
  const char* p = text;
  while (*p && *p != '\n') {
    long first = ReadNumber(&p);
    if (first < 0) return 0;
    long last = first;
    if (*p == '-') {
      p++;
      last = ReadNumber(&p);
      // A missing number reads as -1, so this test catches "3-" as well as "3-1".
      if (last < first) return 0;
    }
    // Shifting a 64-bit value by 64 or more is undefined, hence the second bound.
    for (long cpu = first; cpu <= last && cpu < 64; cpu++) mask |= uint64_t{1} << cpu;
    if (*p == ',') {
      p++;
    } else if (*p && *p != '\n') {
      return 0;
    }
  }
  return mask;
}
