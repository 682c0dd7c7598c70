/*
 * Tells which endings have a table file attached and turns stored bytes into values and search
 * scores. FetchTableValue picks the side's table and the entry width, reads through the block
 * cache and decodes what it gets; ScoreFromTableValue then maps the value to a score. A failed
 * read or a meaningless entry comes back as kNoTableValue, which the caller must test for before
 * it asks for a score.
 */
#include "tablebase/table_entries.h"

#include "common/atomic_word.h"
#include "common/shared_state.h"
#include "tablebase/block_cache.h"

namespace {

constexpr int kKppkpId = 36;

// kppkp with the other side to move: seven entries answered from here
// rather than from the file.
constexpr uint64_t kKppkpPatchedIndices[] = {56802428, 56811076, 56849992, 56858640,
                                             59592489, 67775659, 71071628};
constexpr int kKppkpPatchedValue = -32639;

bool IsPatchedEntry(int ending_id, int side, uint64_t index) {
  if (ending_id != kKppkpId || side != 1) return false;
  for (uint64_t patched : kKppkpPatchedIndices) {
    if (index == patched) return true;
  }
  return false;
}

int FetchTwoByteValue(int ending_id, int side, uint64_t index) {
  // A block holds 4096 two-byte entries: index 5000 is entry 904 of block 1, at bytes 1808 and
  // 1809.
  const int block = static_cast<int>(index >> 12);
  const int offset = 2 * static_cast<int>(index & 4095);
  const int lo = ReadCachedTableByte(ending_id, side, block, offset);
  const int hi = ReadCachedTableByte(ending_id, side, block, offset + 1);
  if (lo == kNoTableByte || hi == kNoTableByte) return kNoTableValue;
  // The mask strips the low byte's sign, so the high byte alone carries it: -128 and 2 give
  // -32766.
  const int value = hi * 256 + (lo & 255);
  // -32767 and -32768 lie beyond mate: not a value any table can mean.
  return value < kMatedValue ? kNoTableValue : value;
}

}  // namespace

int HasTableFile(int ending_id, int side) {
  EndingDescriptor* ending = &ending_table[ending_id];
  // A table shared by both sides is filed under side 0.
  const int table = ending->ending_flags & kOneTableForBothSides ? 0 : side;
  const int extents = ExtentCount(ending, side);
  for (int extent = 0; extent < extents && extent < kMaxExtents; ++extent) {
    // A probe's read failure may detach an extent meanwhile.
    if (LoadRelaxed(ending->file_path[table][extent]) != nullptr) return 1;
  }
  return 0;
}

IndexFunction SelectIndexFunction(int ending_id, int side) {
  return ending_table[ending_id].index_fn[side];
}

int DecodeOneByteEntry(int stored) {
  if (stored == 0) return 0;
  if (stored == 127) return kNoTableValue;
  if (stored == -127) return -32640;
  if (stored == -128) return 32640;
  // Wins 1 to 126 become 32641 to 32766; 127 is taken, so -128 stands in for 32640.
  return stored > 0 ? stored + 32640 : stored - 32640;
}

int FetchTableValue(int ending_id, int side, uint64_t index) {
  const EndingDescriptor* ending = &ending_table[ending_id];
  if (ending->ending_flags & kOneTableForBothSides) side = 0;
  if (!BlockCacheHasEntries() || ending->cache_buckets[side] == nullptr) return kNoTableValue;
  if (ending->ending_flags & kTwoByteEntries) return FetchTwoByteValue(ending_id, side, index);
  if (IsPatchedEntry(ending_id, side, index)) return kKppkpPatchedValue;
  const int byte = ReadCachedTableByte(ending_id, side, static_cast<int>(index >> 13),
                                       static_cast<int>(index & 8191));
  return byte == kNoTableByte ? kNoTableValue : DecodeOneByteEntry(byte);
}

int ScoreFromTableValue(int value, int wtm) {
  if (value > 0) return 2 * value - 32766;
  if (value < 0) return 2 * value + 32764;
  return shared->draw_value[wtm];
}
