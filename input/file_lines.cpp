#include "input/file_lines.h"

#include <cstring>

#include "output/output.h"

FileLineStatus ReadOneFileLine(FILE* stream, char* out, int size) {
  int length = 0;
  bool too_long = false;
  int c = std::fgetc(stream);
  if (c == EOF) {
    out[0] = '\0';
    return FileLineStatus::kEnd;
  }
  // Counted here rather than measured afterwards: a NUL byte inside the
  // line must not make it look cut short.
  for (; c != EOF && c != '\n'; c = std::fgetc(stream)) {
    if (length + 1 >= size) {
      too_long = true;
      continue;
    }
    out[length++] = c == '\0' ? ' ' : static_cast<char>(c);
  }
  out[too_long ? 0 : length] = '\0';
  if (too_long) return FileLineStatus::kTooLong;
  if (char* cr = std::strchr(out, '\r')) *cr = ' ';
  return FileLineStatus::kLine;
}

bool ReadFileLine(FILE* stream, char* out, int size, const char* name) {
  for (;;) {
    const FileLineStatus status = ReadOneFileLine(stream, out, size);
    if (status != FileLineStatus::kTooLong) return status == FileLineStatus::kLine;
    PrintMasked(kDisplayAlways, "ERROR.  line longer than %d characters in %s ignored.\n", size - 1,
                name);
  }
}
