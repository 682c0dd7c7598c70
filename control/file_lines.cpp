/*
 * Reads a text file line by line for callers with a fixed buffer, passing over lines that do not
 * fit so that no cut-off piece is taken for a line.
 */
#include "control/file_lines.h"

#include <cstring>

#include "control/output.h"

namespace {

// Drops the rest of an overlong line; false when the file ends first.
bool SkipToLineEnd(FILE* stream) {
  for (int c; (c = std::fgetc(stream)) != EOF;) {
    if (c == '\n') return true;
  }
  return false;
}

}  // namespace

bool ReadFileLine(FILE* stream, char* out, int size, const char* name) {
  for (;;) {
    if (std::fgets(out, size, stream) == nullptr) {
      out[0] = '\0';
      return false;
    }
    const size_t length = std::strlen(out);
    // fgets keeps the newline of a line that fits; the last line may lack one, so the end of the
    // file counts too.
    const bool whole = (length > 0 && out[length - 1] == '\n') || std::feof(stream);
    if (!whole) {
      PrintMasked(kDisplayAlways, "ERROR.  line longer than %d characters in %s ignored.\n",
                  size - 1, name);
      if (!SkipToLineEnd(stream)) {
        out[0] = '\0';
        return false;
      }
      continue;
    }
    if (length > 0 && out[length - 1] == '\n') out[length - 1] = '\0';
    if (char* cr = std::strchr(out, '\r')) *cr = ' ';
    return true;
  }
}
