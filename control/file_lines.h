// Reading the lines of an ordinary text file (personality files, scripts
// read whole by a command): the same rules as lines from the command source.
#pragma once

#include <cstdio>

// Reads the next line of stream into out (size bytes): the line end cut,
// its first carriage return made a blank. A line that does not fit is
// skipped whole with a message naming name, never cut. Answers false at the
// end of the file.
bool ReadFileLine(FILE* stream, char* out, int size, const char* name);
