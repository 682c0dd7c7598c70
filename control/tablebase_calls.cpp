/*
 * Builds two interchangeable function tables, one reaching the tablebase layer and one whose
 * functions answer 0 or print nothing, and starts with the first in use until another is assigned.
 */
#include "control/tablebase_calls.h"

#include "tablebase/tablebase.h"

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

int TablebaseDecodeBytes() {
  return tb_decode_bytes;
}

}  // namespace

const Layer kNoTables = {ScanNothing, KeepCacheOff, PrintNothing, NoDecodeBytes};
const Layer kTablebases = {::ScanTablebasePaths, ::AssignCacheBuffer, ::PrintTablebaseLine,
                           TablebaseDecodeBytes};
Layer layer = kTablebases;

}  // namespace tablebase_calls
