#include <cstdio>

#include "dev_commands.h"

int DevPerft(int, char**) {
  std::printf("perft is not built yet\n");
  return 1;
}
