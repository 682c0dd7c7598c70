/*
 * Wraps three process-wide console settings, each a single libc call with no state kept here.
 */
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "platform/platform.h"

void SetStdoutLineBuffered() {
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
}

bool StdoutIsTerminal() {
  return isatty(STDOUT_FILENO) == 1;
}

void IgnoreInterruptSignal() {
  std::signal(SIGINT, SIG_IGN);
}
