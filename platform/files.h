// Directories of scratch files: a fresh private directory for the run
// files of a long job, and its removal once the job is done.
//
// Ordinary files are opened with the standard library everywhere; only
// making and removing directories needs the system.
#pragma once

#include <string>

// Creates a new directory, readable by this user only, whose name is
// prefix followed by a unique suffix. Answers its path, or "" on failure.
std::string CreateScratchDirectory(const std::string& prefix);

// Removes an empty directory; answers whether it is gone.
bool RemoveEmptyDirectory(const std::string& path);
