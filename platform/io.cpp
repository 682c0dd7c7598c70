#include "platform/io.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

extern char** environ;

long ReadFromSource(int source, char* buffer, size_t size) {
  for (;;) {
    const ssize_t count = read(source, buffer, size);
    if (count >= 0) return static_cast<long>(count);
    if (errno != EINTR) return -1;
  }
}

bool SourceHasInput(int source) {
  pollfd probe = {source, POLLIN, 0};
  for (;;) {
    const int ready = poll(&probe, 1, 0);
    // A hang-up or error counts as input too, since a read then returns at once instead of
    // blocking.
    if (ready >= 0) return ready > 0 && (probe.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    if (errno != EINTR) return false;
  }
}

bool StandardInputIsTerminal() {
  return isatty(kStandardInput) == 1;
}

int OpenSourceFile(const char* path) {
  const int source = open(path, O_RDONLY | O_CLOEXEC);
  // A directory opens, but every read of it fails.
  struct stat opened;
  if (source >= 0 && (fstat(source, &opened) != 0 || S_ISDIR(opened.st_mode))) {
    close(source);
    return -1;
  }
  return source;
}

void CloseSource(int source) {
  // Both descriptor 0 and the -1 of a failed open are passed over here.
  if (source > kStandardInput) close(source);
}

FILE* CreateFileExclusively(const char* path, bool* exists) {
  // O_EXCL makes the existence test and the creation one step, so two processes cannot both create
  // the path.
  const int fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  *exists = fd < 0 && errno == EEXIST;
  if (fd < 0) return nullptr;
  FILE* stream = fdopen(fd, "w+");
  if (stream == nullptr) close(fd);
  return stream;
}

bool TruncateStream(FILE* stream, long size) {
  // Bytes left in the stdio buffer could otherwise be written after the cut and lengthen the file
  // again.
  if (std::fflush(stream) != 0) return false;
  return ftruncate(fileno(stream), size) == 0;
}

namespace {

int SpawnAndWait(const char* path, char* const argv[]) {
  // The child writes to the same standard output: ours goes first.
  std::fflush(stdout);
  pid_t child = 0;
  if (posix_spawn(&child, path, nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A child ended by a signal has no exit status and answers -1, like a failed start.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int RunShellCommand(const char* text) {
  char shell[] = "/bin/sh";
  char option[] = "-c";
  char* const argv[] = {shell, option, const_cast<char*>(text), nullptr};
  return SpawnAndWait(shell, argv);
}

int RunProgram(const char* path, const char* argument) {
  char* const argv[] = {const_cast<char*>(path), const_cast<char*>(argument), nullptr};
  return SpawnAndWait(path, argv);
}

const char* EnvironmentValue(const char* name) {
  return std::getenv(name);
}

std::string ProgramDirectory() {
  char path[4096];
  // readlink adds no terminating zero, so the string is built from the returned length.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::string();
  const std::string program(path, static_cast<size_t>(length));
  const size_t slash = program.rfind('/');
  return slash == std::string::npos ? std::string() : program.substr(0, slash);
}
