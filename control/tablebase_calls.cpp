#include "control/tablebase_calls.h"

namespace tablebase_calls {

namespace {

int ScanNothing(const char*) {
  return 0;
}

int KeepCacheOff(void*, uint32_t) {
  return 0;
}

void PrintNothing(SearchBlock*) {}

int NoDecodeBytes() {
  return 0;
}

}  // namespace

const Layer kNoTables = {ScanNothing, KeepCacheOff, PrintNothing, NoDecodeBytes};
Layer layer = kNoTables;

}  // namespace tablebase_calls
