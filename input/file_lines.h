// Reading the lines of an ordinary text file (test suites, evtest files,
// scripts read whole by a command): the same rules as lines from the
// command source.
#pragma once

#include <cstdio>

// How reading one line ended.
enum class FileLineStatus { kLine, kTooLong, kEnd };

// Reads the next line of stream, to its newline, into out (size bytes):
// the newline cut, a NUL byte made a blank, the first carriage return made
// a blank. A line of more than size - 1 characters is read to its end and
// answers kTooLong with out empty. kEnd when the file has no more bytes.
FileLineStatus ReadOneFileLine(FILE* stream, char* out, int size);

// The next line that fits, as ReadOneFileLine reads it; each line that
// does not fit is skipped whole with a message naming name, never cut.
// Answers false at the end of the file.
bool ReadFileLine(FILE* stream, char* out, int size, const char* name);
