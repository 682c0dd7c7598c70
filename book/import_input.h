// What the learning imports share: reading an input file line by line
// with line numbers, numbers read with their range, and rewriting every
// record of book.bin for the "clear" option.
//
// Input files come from anywhere, so nothing in them is trusted: a line of
// any length is read whole (a long line never becomes two), NUL bytes and
// carriage returns read as blanks, and a number that does not fit its
// range is refused rather than cut.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "book/book_record.h"

struct ImportReader {
  FILE* stream = nullptr;
  // Lines read so far; the line just read has this number.
  int line_number = 0;
  // Bytes still to read: a file is read no further than its size when it
  // was opened, whatever is added to it meanwhile.
  int64_t remaining = INT64_MAX;
};

// Opens path as the input of an import, for reader. Null, after a message,
// when it cannot be opened or when it is one of the learning or book files
// that the engine keeps open, under whatever name: an import writes to
// those while it reads.
FILE* OpenImportInput(const char* path, ImportReader* reader);

// The next line without its newline, cut to limit characters (too_long
// set when it was longer). False at the end of the file.
bool ReadImportLine(ImportReader* reader, std::string* line, size_t limit, bool* too_long);

// The next character, counting line ends; EOF at the end.
int ReadImportChar(ImportReader* reader);
// Puts back the character just read.
void UnreadImportChar(ImportReader* reader, int c);

// Reads an integer from text (leading blanks skipped) into value when it
// lies in low..high; end (when not null) is set past it. False for no
// number or one out of range.
bool ReadBoundedInt(const char* text, long low, long high, int* value, const char** end);

// The optional word after the file name.
bool ImportWantsClear(int token_count, const char* const* tokens);

// Applies change to every record of book.bin, cluster by cluster. False
// (nothing changed) when book.bin is not open for update, or when it
// refused a write, which ends writing to it for the run.
bool RewriteEveryBookRecord(void (*change)(BookRecord* record));
