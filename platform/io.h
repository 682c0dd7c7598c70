// Input sources, exclusive file creation, file identity and starting other
// programs.
//
// The engine reads its commands with plain reads on file descriptors (never
// through stdio buffering), so that a poll can tell without blocking whether
// a line waits and no byte hides in a library buffer. Log files are created
// exclusively so that two engines in one directory never share a number.
// Programs are started without a shell unless running a shell command is the
// point (the console's "!" escape).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// The descriptor of standard input.
inline constexpr int kStandardInput = 0;

// Reads up to size bytes, retrying reads cut short by a signal: the byte
// count, 0 at the end of the source, -1 on a read error.
long ReadFromSource(int source, char* buffer, size_t size);

// Whether a read from source would not block (data or its end waits).
bool SourceHasInput(int source);

// Whether standard input is a terminal.
bool StandardInputIsTerminal();

// A file opened for reading as a source, or -1 (also for a directory).
int OpenSourceFile(const char* path);
// Closes a source opened by OpenSourceFile; standard input stays open.
void CloseSource(int source);

// Creates path for reading and writing only when it does not exist yet;
// null when it exists (*exists set) or cannot be created (*exists clear).
FILE* CreateFileExclusively(const char* path, bool* exists);

// Cuts the file behind stream (flushed first) to size bytes.
bool TruncateStream(FILE* stream, long size);

// Runs text with the system's shell and waits for it; its exit status, or
// -1 when no shell could be started.
int RunShellCommand(const char* text);

// Runs the program at path with one argument, without a shell, and waits
// for it; its exit status, or -1 when it could not be started.
int RunProgram(const char* path, const char* argument);

// The directory of the running program's own file, or "" when unknown.
std::string ProgramDirectory();

// The value of an environment variable, or null when it is not set.
const char* EnvironmentValue(const char* name);
