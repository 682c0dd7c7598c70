#include "book/book_file.h"

#include <cinttypes>

#include "board/hash_keys.h"
#include "board/masks.h"
#include "book/book_streams.h"
#include "output/output.h"

BookCluster selection_cluster_buffer;
BookCluster book_cluster_buffer;

namespace {

// Records move through a small byte buffer, a chunk at a time.
constexpr int kChunkRecords = 256;

void ReportDamage(FILE* stream, const char* what, long offset) {
  PrintMasked(kDisplayAlways, "ERROR!  book file [%s] damaged (%s at offset %ld), no book moves\n",
              BookStreamName(stream), what, offset);
}

// Reads on from the stream's current place, so the caller must have just read the count word. A
// short read may leave earlier chunks decoded in records.
bool ReadRecords(FILE* stream, int count, BookRecord* records) {
  uint8_t bytes[kChunkRecords * kBookRecordBytes];
  for (int done = 0; done < count;) {
    const int chunk = count - done < kChunkRecords ? count - done : kChunkRecords;
    const size_t size = static_cast<size_t>(chunk) * kBookRecordBytes;
    if (std::fread(bytes, 1, size, stream) != size) return false;
    for (int i = 0; i < chunk; i++)
      records[done + i] = DecodeBookRecord(bytes + i * kBookRecordBytes);
    done += chunk;
  }
  return true;
}

}  // namespace

uint64_t ComputeBookKey(uint64_t parent_key, uint64_t child_key, int side) {
  // The side key is masked out of the prefix too, so it changes only the low bits and cannot move
  // a record to another slot.
  return (parent_key & book_prefix_mask) | ((child_key ^ book_side_keys[side]) & ~book_prefix_mask);
}

int ReadBookCluster(FILE* stream, uint64_t position_key, BookCluster* cluster) {
  cluster->count = 0;
  cluster->stored_count = 0;
  cluster->offset = 0;
  if (stream == nullptr) return 0;
  uint8_t word[4];
  const long slot_offset = static_cast<long>(BookSlotOf(position_key)) * 4;
  if (!ReadBookBytes(stream, slot_offset, word, 4)) {
    ReportDamage(stream, "index entry cut short", slot_offset);
    return 0;
  }
  // Offsets are signed: anything at or below 0 is an empty slot.
  const int32_t offset = static_cast<int32_t>(GetWord32(word));
  if (offset <= 0) return 0;
  if (!ReadBookBytes(stream, offset, word, 4)) {
    ReportDamage(stream, "cluster past the end of the file", offset);
    return 0;
  }
  const uint32_t count = GetWord32(word);
  if (count > static_cast<uint32_t>(kBookClusterCapacity)) {
    PrintMasked(kDisplayAlways,
                "ERROR!  book file [%s]: cluster of %" PRIu32 " moves exceeds %d, no book moves\n",
                BookStreamName(stream), count, kBookClusterCapacity);
    return 0;
  }
  if (!ReadRecords(stream, static_cast<int>(count), cluster->records)) {
    ReportDamage(stream, "cluster cut short", offset);
    return 0;
  }
  cluster->count = static_cast<int>(count);
  cluster->stored_count = cluster->count;
  cluster->offset = static_cast<uint32_t>(offset);
  return cluster->count;
}

int RewriteBookCluster(FILE* stream, const BookCluster* cluster) {
  if (stream == nullptr || cluster->stored_count == 0) return 0;
  // The 4 skips the count word, which needs no rewriting because the number of stored records
  // stays the same.
  bool written = std::fseek(stream, static_cast<long>(cluster->offset) + 4, SEEK_SET) == 0;
  uint8_t bytes[kChunkRecords * kBookRecordBytes];
  for (int done = 0; written && done < cluster->stored_count;) {
    const int left = cluster->stored_count - done;
    const int chunk = left < kChunkRecords ? left : kChunkRecords;
    for (int i = 0; i < chunk; i++) {
      EncodeBookRecord(cluster->records[done + i], bytes + i * kBookRecordBytes);
    }
    const size_t size = static_cast<size_t>(chunk) * kBookRecordBytes;
    written = std::fwrite(bytes, 1, size, stream) == size;
    done += chunk;
  }
  // fwrite may only have filled the stream's buffer, so a full disk can first show up in the
  // flush.
  if (std::fflush(stream) != 0) written = false;
  if (!written) {
    PrintMasked(kDisplayAlways, "ERROR!  unable to write book file [%s]\n", BookStreamName(stream));
  }
  return written ? 1 : 0;
}

int FindBookRecord(const BookCluster* cluster, uint64_t key) {
  for (int i = 0; i < cluster->count; i++) {
    if (cluster->records[i].move_key == key) return i;
  }
  return -1;
}
