#include "control/output.h"

#include <cstdarg>

FILE* log_stream = nullptr;
int console_colour = 1;

void PrintMasked(int mask, const char* format, ...) {
  (void)mask;
  va_list args;
  va_start(args, format);
  std::vfprintf(stdout, format, args);
  va_end(args);
  std::fflush(stdout);
}
