#include "tablebase/block_cache.h"

#include <cstdio>

#include "common/atomic_word.h"
#include "tablebase/endings.h"

bool BlockCacheHasEntries() {
  return true;
}

int ReadCachedTableByte(int ending_id, int side, int block, int offset) {
  EndingDescriptor* ending = &ending_table[ending_id];
  int extent = 0;
  if (ending->ending_flags & kSplitIntoExtents) {
    extent = block >> kBlocksPerExtentShift;
    block &= (1 << kBlocksPerExtentShift) - 1;
  }
  if (extent >= kMaxExtents) return kNoTableByte;
  int byte = kNoTableByte;
  AcquireSpinLock(ending->file_lock[side]);
  std::FILE*& stream = ending->file_handle[side][extent];
  if (stream == nullptr && ending->file_path[side][extent] != nullptr) {
    stream = std::fopen(ending->file_path[side][extent], "rb");
  }
  const long position = static_cast<long>(block) * kTableBlockBytes + offset;
  if (stream != nullptr && std::fseek(stream, position, SEEK_SET) == 0) {
    const int c = std::fgetc(stream);
    if (c != EOF) byte = static_cast<int8_t>(c);
  }
  ReleaseSpinLock(ending->file_lock[side]);
  return byte;
}
