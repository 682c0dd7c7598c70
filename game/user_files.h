// Files that commands write or run under names the user gives ("savegame",
// "savepos", "log n file", personality and parameter files, annotations,
// scripts).
//
// The engine keeps its game record and its log open for the whole game; a
// command that wrote one of them, under whatever name (a link, a path with
// "./" in it), would leave a record that replays garbage, and one that ran
// the log as commands would read its own messages without end. Such names
// are refused. A file counts as written only when every write and the close
// succeeded: a full disk leaves a cut file that must not pass for a saved one.
#pragma once

#include <cstdio>

enum FileUse { kFileWritten, kFileRun };

// True, with a message, when path names the open game record or log.
bool IsEnginesOwnFile(const char* path, FileUse use = kFileWritten);

// Closes a file written under path; false, with a message, when a write or
// the close failed.
bool FinishUserFile(FILE* file, const char* path);
