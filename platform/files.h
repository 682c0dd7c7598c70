// Files as the system sees them: scratch directories for the run files of
// a long job, what kind of file a name is, and which file an open stream
// is.
//
// Ordinary files are opened with the standard library everywhere; only
// making and removing directories, and looking past a name at the file
// behind it, needs the system.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Creates a new directory, readable by this user only, whose name is
// prefix followed by a unique suffix. Answers its path, or "" on failure.
std::string CreateScratchDirectory(const std::string& prefix);

// Removes an empty directory; answers whether it is gone.
bool RemoveEmptyDirectory(const std::string& path);

// Opens path for reading in binary mode only when it is a regular file
// (links followed): checked before opening, and again on the open file, so
// that a directory, a FIFO or a device, even one put in its place between
// the two, is never read or waited on. Null otherwise.
FILE* OpenRegularFileForReading(const char* path);

// The file behind an open stream: two streams with equal device and inode
// are the same file, whatever names they were opened by.
struct FileIdentity {
  bool known = false;  // false when the system could not say
  bool regular = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;  // bytes, for a regular file
};

FileIdentity IdentityOfStream(FILE* stream);

// Whether both are known and name the same file.
bool IsSameFile(const FileIdentity& a, const FileIdentity& b);

// Whether path names the very file that stream has open (the same device
// and inode, under whatever name); false when either cannot be looked at.
bool PathNamesOpenFile(const char* path, FILE* stream);
