#include "platform/files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

std::string CreateScratchDirectory(const std::string& prefix) {
  std::vector<char> name(prefix.begin(), prefix.end());
  // mkdtemp overwrites these six letters in place, hence the mutable copy.
  for (char c : std::string("XXXXXX")) name.push_back(c);
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) return "";
  return std::string(name.data());
}

bool RemoveEmptyDirectory(const std::string& path) {
  return rmdir(path.c_str()) == 0;
}

FILE* OpenRegularFileForReading(const char* path) {
  struct stat before;
  if (stat(path, &before) != 0 || !S_ISREG(before.st_mode)) return nullptr;
  // Not blocking: a FIFO swapped in after the test above opens at once
  // instead of waiting for a writer, and is then refused.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat opened;
  const int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || flags < 0 ||
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return nullptr;
  }
  FILE* stream = fdopen(fd, "rb");
  if (stream == nullptr) close(fd);
  return stream;
}

namespace {

FileIdentity IdentityOfStatus(const struct stat& status) {
  FileIdentity identity;
  identity.known = true;
  identity.regular = S_ISREG(status.st_mode);
  identity.device = static_cast<uint64_t>(status.st_dev);
  identity.inode = static_cast<uint64_t>(status.st_ino);
  identity.size = identity.regular ? static_cast<int64_t>(status.st_size) : 0;
  return identity;
}

}  // namespace

FileIdentity IdentityOfStream(FILE* stream) {
  struct stat status;
  if (stream == nullptr || fstat(fileno(stream), &status) != 0) return FileIdentity{};
  return IdentityOfStatus(status);
}

bool IsSameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.device == b.device && a.inode == b.inode;
}

bool PathNamesOpenFile(const char* path, FILE* stream) {
  struct stat named;
  if (stream == nullptr || stat(path, &named) != 0) return false;
  return IsSameFile(IdentityOfStatus(named), IdentityOfStream(stream));
}
