#include "tablebase/block_cache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/atomic_word.h"
#include "platform/files.h"
#include "tablebase/decoder_pool.h"
#include "tablebase/decompress/decompress.h"
#include "tablebase/endings.h"
#include "tablebase/tablebase.h"

namespace {

CachedBlock* entries = nullptr;
int entry_count = 0;
CachedBlock* lru_head = nullptr;  // most recently used
CachedBlock* lru_tail = nullptr;
CachedBlock* free_list = nullptr;
int cache_lock = 0;

// Paths of detached extents: a probe that found the path set may still be
// opening it, so they are freed only by the next scan.
char* detached_path[kEndingCount][2][kMaxExtents] = {};

CacheBucket* BucketOf(int ending_id, int side, int block) {
  return &ending_table[ending_id].cache_buckets[side][block & (kCacheBucketsPerSide - 1)];
}

// LRU and free lists: the global lock is held.
void UnlinkFromLru(CachedBlock* entry) {
  if (entry->newer != nullptr) {
    entry->newer->older = entry->older;
  } else {
    lru_head = entry->older;
  }
  if (entry->older != nullptr) {
    entry->older->newer = entry->newer;
  } else {
    lru_tail = entry->newer;
  }
  entry->older = entry->newer = nullptr;
}

void PushLruHead(CachedBlock* entry) {
  entry->newer = nullptr;
  entry->older = lru_head;
  if (lru_head != nullptr) lru_head->newer = entry;
  lru_head = entry;
  if (lru_tail == nullptr) lru_tail = entry;
}

void PushFree(CachedBlock* entry) {
  entry->newer = nullptr;
  entry->older = free_list;
  free_list = entry;
}

// Bucket chains: the bucket's lock is held.
void UnlinkFromChain(CacheBucket* bucket, CachedBlock* entry) {
  if (entry->chain_prev != nullptr) {
    entry->chain_prev->chain_next = entry->chain_next;
  } else {
    bucket->chain = entry->chain_next;
  }
  if (entry->chain_next != nullptr) entry->chain_next->chain_prev = entry->chain_prev;
  entry->chain_next = entry->chain_prev = nullptr;
}

void PushChainHead(CacheBucket* bucket, CachedBlock* entry) {
  entry->chain_prev = nullptr;
  entry->chain_next = bucket->chain;
  if (bucket->chain != nullptr) bucket->chain->chain_prev = entry;
  bucket->chain = entry;
}

int ByteOf(const CachedBlock* entry, int offset) {
  if (offset < 0 || offset >= entry->valid_bytes) return kNoTableByte;
  return static_cast<int8_t>(entry->data[offset]);
}

// An entry out of every list, to fill: a free one, else the least recently
// used one, taken from its bucket. When every entry is being filled by other
// threads there is no victim: wait until one of them is done.
CachedBlock* TakeEntryToFill() {
  int spins = 0;
  for (;;) {
    AcquireSpinLock(cache_lock);
    if (free_list != nullptr) {
      CachedBlock* entry = free_list;
      free_list = entry->older;
      entry->older = nullptr;
      ReleaseSpinLock(cache_lock);
      return entry;
    }
    CachedBlock* victim = lru_tail;
    if (victim == nullptr) {
      ReleaseSpinLock(cache_lock);
      PauseWhileSpinning(&spins);
      continue;
    }
    const int id = victim->ending_id;
    const int side = victim->side;
    const int block = victim->block;
    ReleaseSpinLock(cache_lock);
    CacheBucket* bucket = BucketOf(id, side, block);
    AcquireSpinLock(bucket->bucket_lock);
    AcquireSpinLock(cache_lock);
    // Another thread may have used or taken the victim meanwhile.
    if (lru_tail != victim || victim->ending_id != id || victim->side != side ||
        BucketOf(id, side, victim->block) != bucket) {
      ReleaseSpinLock(cache_lock);
      ReleaseSpinLock(bucket->bucket_lock);
      PauseWhileSpinning(&spins);
      continue;
    }
    UnlinkFromLru(victim);
    ReleaseSpinLock(cache_lock);
    UnlinkFromChain(bucket, victim);
    ReleaseSpinLock(bucket->bucket_lock);
    return victim;
  }
}

// The side's file lock is held. The extent's stream is closed and its path
// taken away for the rest of the run.
void DetachExtent(EndingDescriptor* ending, int side, int extent) {
  std::FILE*& stream = ending->file_handle[side][extent];
  if (stream != nullptr) std::fclose(stream);
  stream = nullptr;
  char* path = ending->file_path[side][extent];
  if (path == nullptr) return;
  StoreRelaxed(ending->file_path[side][extent], static_cast<char*>(nullptr));
  // Only an attachment made outside a scan can find the slot taken.
  char*& kept = detached_path[ending->ending_id][side][extent];
  std::free(kept);
  kept = path;
}

// The extent's stream, opened on first use; the side's file lock is held,
// and is let go meanwhile when an open fails and every table file is closed
// to make room. What is no longer a regular file is not opened: a FIFO put
// in the table's place would hold the lock for good.
std::FILE* OpenExtent(EndingDescriptor* ending, int side, int extent) {
  std::FILE*& stream = ending->file_handle[side][extent];
  if (stream != nullptr) return stream;
  if (ending->file_path[side][extent] == nullptr) return nullptr;
  stream = OpenRegularFileForReading(ending->file_path[side][extent]);
  if (stream != nullptr) return stream;
  ReleaseSpinLock(ending->file_lock[side]);
  CloseOpenTableFiles();
  AcquireSpinLock(ending->file_lock[side]);
  if (stream != nullptr) return stream;
  if (ending->file_path[side][extent] == nullptr) return nullptr;
  stream = OpenRegularFileForReading(ending->file_path[side][extent]);
  return stream;
}

// A raw extent's block; a block at or past the end of the file holds fewer
// bytes, or none.
bool ReadRawBlock(std::FILE* stream, int block, CachedBlock* entry) {
  const long start = static_cast<long>(block) * kTableBlockBytes;
  if (std::fseek(stream, start, SEEK_SET) != 0) return false;
  const size_t got = std::fread(entry->data, 1, kTableBlockBytes, stream);
  if (got < static_cast<size_t>(kTableBlockBytes) && std::ferror(stream)) return false;
  entry->valid_bytes = static_cast<int32_t>(got);
  return true;
}

// Fetches a compressed block with the file lock held and decodes it after
// letting the lock go. False on a failed fetch or decode; *lock_held tells
// whether the lock is still held.
bool DecodeBlock(const CompressedFileIndex* decoder, std::FILE* stream, int block,
                 CachedBlock* entry, int* file_lock, bool* lock_held) {
  if (block >= decoder->block_count) {
    entry->valid_bytes = 0;
    return true;
  }
  if (!DecoderPoolAllocated()) return false;
  // The pool holds a workspace for every thread there can be; one taken by
  // a thread between its fetch and its decode comes back soon.
  BlockDecoder* workspace;
  for (int spins = 0; (workspace = TakeBlockDecoder()) == nullptr;) PauseWhileSpinning(&spins);
  PrepareBlockDecoder(workspace, entry->data);
  int error = FetchStoredBlock(workspace, decoder, stream, block);
  ReleaseSpinLock(*file_lock);
  *lock_held = false;
  const int size = DecodedBlockSize(decoder, block);
  if (error == 0) error = DecodeFetchedBlock(workspace, decoder, size);
  PrepareBlockDecoder(workspace, nullptr);
  ReturnBlockDecoder(workspace);
  entry->valid_bytes = size;
  return error == 0;
}

// Reads a block of the table into an entry out of every list. On failure
// the extent is detached.
bool FillEntry(int ending_id, int side, int block, CachedBlock* entry) {
  EndingDescriptor* ending = &ending_table[ending_id];
  int extent = 0;
  if (ending->ending_flags & kSplitIntoExtents) {
    extent = block >> kBlocksPerExtentShift;
    block &= (1 << kBlocksPerExtentShift) - 1;
  }
  if (extent >= kMaxExtents) return false;
  int* file_lock = &ending->file_lock[side];
  AcquireSpinLock(*file_lock);
  bool lock_held = true;
  bool filled = false;
  std::FILE* stream = OpenExtent(ending, side, extent);
  if (stream != nullptr) {
    const CompressedFileIndex* decoder = ending->decoder[side][extent];
    filled = decoder == nullptr ? ReadRawBlock(stream, block, entry)
                                : DecodeBlock(decoder, stream, block, entry, file_lock, &lock_held);
  }
  if (!filled) {
    if (!lock_held) AcquireSpinLock(*file_lock);
    lock_held = true;
    DetachExtent(ending, side, extent);
  }
  if (lock_held) ReleaseSpinLock(*file_lock);
  return filled;
}

}  // namespace

uint32_t SmallestCacheBytes() {
  return sizeof(CachedBlock) + kCacheDataBytes;
}

int AssignCacheBuffer(void* buffer, uint32_t size) {
  CloseOpenTableFiles();
  entry_count = 0;
  entries = nullptr;
  lru_head = lru_tail = free_list = nullptr;
  if (buffer == nullptr || size < sizeof(CachedBlock)) return 0;
  entries = static_cast<CachedBlock*>(buffer);
  entry_count = static_cast<int>(size / SmallestCacheBytes());
  EmptyBlockCache();
  return 1;
}

void EmptyBlockCache() {
  if (entry_count == 0) return;
  CloseOpenTableFiles();
  uint8_t* data = reinterpret_cast<uint8_t*>(entries + entry_count);
  free_list = nullptr;
  for (int k = entry_count - 1; k >= 0; --k) {
    CachedBlock* entry = &entries[k];
    *entry = CachedBlock{};
    entry->data = data + static_cast<size_t>(k) * kCacheDataBytes;
    PushFree(entry);
  }
  for (EndingDescriptor& ending : ending_table) {
    for (CacheBucket* buckets : ending.cache_buckets) {
      if (buckets != nullptr) std::memset(buckets, 0, sizeof(CacheBucket) * kCacheBucketsPerSide);
    }
  }
  lru_head = lru_tail = nullptr;
  cache_lock = 0;
}

void CloseOpenTableFiles() {
  // Without a cache no stream is ever opened.
  if (entry_count == 0) return;
  for (EndingDescriptor& ending : ending_table) {
    for (int side = 0; side < 2; ++side) {
      if (ending.cache_buckets[side] == nullptr) continue;
      AcquireSpinLock(ending.file_lock[side]);
      for (std::FILE*& stream : ending.file_handle[side]) {
        if (stream != nullptr) std::fclose(stream);
        stream = nullptr;
      }
      ReleaseSpinLock(ending.file_lock[side]);
    }
  }
}

bool BlockCacheHasEntries() {
  return entry_count > 0;
}

int BlockCacheEntryCount() {
  return entry_count;
}

int ReadCachedTableByte(int ending_id, int side, int block, int offset) {
  CacheBucket* bucket = BucketOf(ending_id, side, block);
  AcquireSpinLock(bucket->bucket_lock);
  for (CachedBlock* entry = bucket->chain; entry != nullptr; entry = entry->chain_next) {
    if (entry->block != block) continue;
    AcquireSpinLock(cache_lock);
    if (lru_head != entry) {
      UnlinkFromLru(entry);
      PushLruHead(entry);
    }
    ReleaseSpinLock(cache_lock);
    if (bucket->chain != entry) {
      UnlinkFromChain(bucket, entry);
      PushChainHead(bucket, entry);
    }
    const int byte = ByteOf(entry, offset);
    ReleaseSpinLock(bucket->bucket_lock);
    return byte;
  }
  ReleaseSpinLock(bucket->bucket_lock);

  CachedBlock* entry = TakeEntryToFill();
  entry->ending_id = ending_id;
  entry->side = side;
  entry->block = block;
  entry->valid_bytes = 0;
  if (!FillEntry(ending_id, side, block, entry)) {
    AcquireSpinLock(cache_lock);
    PushFree(entry);
    ReleaseSpinLock(cache_lock);
    return kNoTableByte;
  }
  AcquireSpinLock(bucket->bucket_lock);
  AcquireSpinLock(cache_lock);
  PushLruHead(entry);
  ReleaseSpinLock(cache_lock);
  PushChainHead(bucket, entry);
  const int byte = ByteOf(entry, offset);
  ReleaseSpinLock(bucket->bucket_lock);
  return byte;
}

void FreeDetachedTablePaths() {
  for (auto& ending : detached_path) {
    for (auto& side : ending) {
      for (char*& path : side) {
        std::free(path);
        path = nullptr;
      }
    }
  }
}
