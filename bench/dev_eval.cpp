#include <cstdio>

#include "dev_commands.h"

int DevEval(int, char**) {
  std::printf("eval is not built yet\n");
  return 1;
}
