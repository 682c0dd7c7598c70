#include "book/import_input.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "book/book_file.h"
#include "book/book_streams.h"
#include "book/learn_files.h"
#include "output/output.h"
#include "platform/files.h"

namespace {

int NextByte(ImportReader* reader) {
  if (reader->remaining <= 0) return EOF;
  const int c = std::getc(reader->stream);
  if (c != EOF) reader->remaining--;
  return c;
}

// The files an import writes, which it must never read at the same time.
bool IsFileInUse(const FileIdentity& input) {
  for (FILE* stream :
       {book_learn_stream, position_log_stream, position_store_stream, main_book_stream}) {
    if (stream != nullptr && IsSameFile(input, IdentityOfStream(stream))) return true;
  }
  return false;
}

}  // namespace

FILE* OpenImportInput(const char* path, ImportReader* reader) {
  FILE* stream = std::fopen(path, "r");
  if (stream == nullptr) {
    PrintMasked(kDisplayAlways, "unable to open %s for input\n", path);
    return nullptr;
  }
  const FileIdentity input = IdentityOfStream(stream);
  if (IsFileInUse(input)) {
    PrintMasked(kDisplayAlways, "ERROR  %s is a learning file in use; import a copy of it\n", path);
    std::fclose(stream);
    return nullptr;
  }
  *reader = ImportReader{stream, 0, input.regular ? input.size : INT64_MAX};
  return stream;
}

int ReadImportChar(ImportReader* reader) {
  const int c = NextByte(reader);
  if (c == '\n') reader->line_number++;
  return c;
}

void UnreadImportChar(ImportReader* reader, int c) {
  if (c == EOF || std::ungetc(c, reader->stream) == EOF) return;
  reader->remaining++;
  if (c == '\n') reader->line_number--;
}

bool ReadImportLine(ImportReader* reader, std::string* line, size_t limit, bool* too_long) {
  line->clear();
  *too_long = false;
  int c = NextByte(reader);
  if (c == EOF) return false;
  reader->line_number++;
  for (; c != EOF && c != '\n'; c = NextByte(reader)) {
    if (line->size() >= limit) {
      *too_long = true;
      continue;
    }
    line->push_back(c == '\0' || c == '\r' ? ' ' : static_cast<char>(c));
  }
  return true;
}

bool ReadBoundedInt(const char* text, long low, long high, int* value, const char** end) {
  char* stop = nullptr;
  // strtol sets errno on overflow but never clears it, so an old ERANGE would refuse a good
  // number.
  errno = 0;
  const long number = std::strtol(text, &stop, 10);
  if (end != nullptr) *end = stop;
  if (stop == text || errno == ERANGE || number < low || number > high) return false;
  *value = static_cast<int>(number);
  return true;
}

bool ImportWantsClear(int token_count, const char* const* tokens) {
  return token_count > 1 && std::strcmp(tokens[1], "clear") == 0;
}

bool RewriteEveryBookRecord(void (*change)(BookRecord* record)) {
  if (main_book_stream == nullptr || !main_book_writable) return false;
  for (int slot = 0; slot < kBookIndexSlots; slot++) {
    // The slot number fills the top 15 bits of the key: slot 1 gives 2^49.
    const uint64_t key = static_cast<uint64_t>(slot) << 49;
    const int count = ReadBookCluster(main_book_stream, key, &book_cluster_buffer);
    if (count == 0) continue;
    for (int i = 0; i < count; i++) change(&book_cluster_buffer.records[i]);
    if (!RewriteBookCluster(main_book_stream, &book_cluster_buffer)) {
      // Clusters rewritten before the refused one keep their change.
      main_book_writable = false;
      return false;
    }
  }
  return true;
}
