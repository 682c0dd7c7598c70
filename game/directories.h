// The directories the engine finds its files in: the book and learning
// files, logs and game records, tablebases, the rc file and personality
// files. Each holds at most 127 characters; a longer text is refused rather
// than cut, since a cut path names another directory.
#pragma once

#include <string>

inline constexpr int kDirectorySize = 128;

extern char book_directory[kDirectorySize];
extern char log_directory[kDirectorySize];
extern char tablebase_directory[kDirectorySize];
extern char rc_directory[kDirectorySize];
extern char personality_directory[kDirectorySize];

// Copies text into directory; a text that does not fit prints a message
// naming source and leaves directory as it was. Answers whether it fit.
bool SetDirectory(char* directory, const char* text, const char* source);

// The environment's OLVANE_BOOK_PATH, OLVANE_LOG_PATH, OLVANE_TB_PATH and
// OLVANE_RC_PATH, where defined.
void ReadEnvironmentDirectories();

// A file name with '/' in it as given, any other in directory.
std::string PathInDirectory(const char* directory, const char* name);
