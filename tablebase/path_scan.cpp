#include "tablebase/path_scan.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "tablebase/block_cache.h"
#include "tablebase/decoder_pool.h"
#include "tablebase/decompress/decompress.h"
#include "tablebase/endings.h"
#include "tablebase/material_tree.h"

int32_t tb_decode_bytes = 0;

namespace {

// Ids above this count as six-man endings, and only ids up to it get the fifth file name.
constexpr int kLargestFiveManId = 145;
constexpr char kDirectorySeparator = '/';

// Compressed files attached by any scan so far: once there has been one, every
// later scan provides the decoder pool.
int compressed_files_attached = 0;

[[noreturn]] void EndWithMessage() {
  std::fflush(stdout);
  std::exit(1);
}

void* AllocateOrEnd(size_t bytes) {
  void* memory = std::calloc(1, bytes);
  if (memory == nullptr) {
    std::printf("*** Cannot allocate %d bytes of memory\n", static_cast<int>(bytes));
    EndWithMessage();
  }
  return memory;
}

char* CopyOrEnd(const std::string& text) {
  char* copy = static_cast<char*>(AllocateOrEnd(text.size() + 1));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// An ending with one table for both sides keeps everything in slot 0, whichever side is asked for.
int TableOf(const EndingDescriptor* ending, int side) {
  return ending->ending_flags & kOneTableForBothSides ? 0 : side;
}

// Extents 0 to 9 give digits and later ones letters: 10 gives 'a', 15 gives 'f'.
char ExtentCharacter(int extent) {
  return static_cast<char>(extent < 10 ? '0' + extent : 'a' + extent - 10);
}

// Each pointer is set to null after it is freed, because AttachTableFile takes a path that is not
// null as attached and reuses a bucket table that is not null.
void DropAttachedFiles() {
  for (EndingDescriptor& ending : ending_table) {
    for (int side = 0; side < 2; ++side) {
      ending.file_lock[side] = 0;
      std::free(ending.cache_buckets[side]);
      ending.cache_buckets[side] = nullptr;
      for (int extent = 0; extent < kMaxExtents; ++extent) {
        std::free(ending.file_path[side][extent]);
        ending.file_path[side][extent] = nullptr;
        FreeCompressedFileIndex(ending.decoder[side][extent]);
        ending.decoder[side][extent] = nullptr;
      }
    }
  }
  FreeDetachedTablePaths();
  FreeDecoderPool();
}

const char* DecodeErrorText(int code) {
  switch (DecodeErrorKindOf(code)) {
    case kDecodeReadError:
      return "read error\n";
    case kDecodeOutOfMemory:
      return "out of memory\n";
    case kDecodeFileBroken:
      return "file broken\n";
    default:
      return nullptr;
  }
}

// A raw file's length, checked when the table has one-byte entries and fits
// one extent's offsets.
void CheckRawFile(const EndingDescriptor* ending, int side, std::FILE* stream,
                  const std::string& path) {
  if (ending->ending_flags & kTwoByteEntries) return;
  if (ending->entry_count[side] >= (uint64_t{1} << 31)) return;
  if (std::fseek(stream, 0, SEEK_END) != 0) {
    std::printf("*** Seek in %s failed\n", path.c_str());
    EndWithMessage();
  }
  const long length = std::ftell(stream);
  if (length < 0) {
    std::printf("*** Seek in %s failed\n", path.c_str());
    EndWithMessage();
  }
  // With one byte per entry, the length in bytes is also the number of entries.
  CheckTableFileLength(ending->ending_id, side, static_cast<uint64_t>(length), path.c_str());
}

CompressedFileIndex* ReadCompressedFile(const EndingDescriptor* ending, int side, std::FILE* stream,
                                        const std::string& path) {
  CompressedFileIndex* index = nullptr;
  const int error = ReadCompressedFileIndex(&index, stream);
  if (error != 0) {
    std::printf("*** Unable to read %s - ", path.c_str());
    const char* text = DecodeErrorText(error);
    if (text != nullptr) {
      std::printf("%s", text);
    } else {
      std::printf("error %d\n", error);
    }
    EndWithMessage();
  }
  if (index->block_size != kTableBlockBytes) {
    std::printf("*** %s: Unsupported block size %d\n", path.c_str(), index->block_size);
    EndWithMessage();
  }
  // Only the last block may be short, so it is counted apart. Three blocks with 1000 bytes in the
  // last make 2 * 8192 + 1000 = 17384 one-byte entries, or 2 * 4096 + 500 = 8692 two-byte ones.
  const uint64_t whole_blocks = static_cast<uint64_t>(index->block_count - 1);
  const uint64_t entries = ending->ending_flags & kTwoByteEntries
                               ? whole_blocks * 4096 + index->last_block_size / 2
                               : whole_blocks * 8192 + index->last_block_size;
  CheckTableFileLength(ending->ending_id, side, entries, path.c_str());
  return index;
}

// Attaches every extent of a side found in directory, up to the first
// missing one; true when extent 0 has a file.
bool AttachSide(const char* directory, int ending_id, int side) {
  const int extents = ExtentCount(&ending_table[ending_id], side);
  // An extent attached from an earlier directory counts as present, so the search goes on past it
  // and a later directory can supply the extents that follow.
  for (int extent = 0; extent < extents && extent < kMaxExtents; ++extent) {
    if (!AttachTableFile(directory, ending_id, side, extent)) return extent > 0;
  }
  return true;
}

// The ids are ordered by number of men, so the largest one decides: 5 gives 3, 35 gives 4, 36
// gives 5 and 146 gives 6.
int PieceCountOf(int largest_id) {
  if (largest_id > kLargestFiveManId) return 6;
  if (largest_id > 35) return 5;
  if (largest_id >= 6) return 4;
  if (largest_id >= 1) return 3;
  return 0;
}

}  // namespace

// The order matters to AttachTableFile: the first name is the raw file, all later ones are
// compressed. Split endings get two names, the others four or five.
int TableFileCandidates(const char* directory, int ending_id, int side, int extent,
                        std::string candidates[5]) {
  const EndingDescriptor* ending = &ending_table[ending_id];
  const bool split = ending->ending_flags & kSplitIntoExtents;
  std::string stem = directory;
  // An empty directory gets no separator, so the names stay relative to the working directory.
  if (!stem.empty() && stem.back() != kDirectorySeparator) stem += kDirectorySeparator;
  stem += ending->ending_name;
  if (split) {
    stem += '.';
    stem += ExtentCharacter(extent);
  }
  const char* suffix = TableOf(ending, side) ? "qzb" : "qzw";
  int count = 0;
  candidates[count++] = stem + "." + suffix;
  candidates[count++] = stem + "." + suffix + ".qzc";
  if (!split) {
    candidates[count++] = stem + "_" + suffix + ".qzc";
    candidates[count++] = stem + "_" + suffix + "_qzc";
    if (ending_id <= kLargestFiveManId) candidates[count++] = stem + suffix + ".qzc";
  }
  return count;
}

void CheckTableFileLength(int ending_id, int side, uint64_t length, const char* path) {
  const EndingDescriptor* ending = &ending_table[ending_id];
  const uint64_t entries = ending->entry_count[side];
  if (entries == 0) return;
  uint64_t full = entries;
  uint64_t remainder = entries;
  if (ending->ending_flags & kSplitIntoExtents) {
    // Both limits come to 2^31 bytes per extent. For 5 * 2^30 one-byte entries, full is 2^31 and
    // remainder 2^30, and either length is accepted.
    full = uint64_t{1} << (ending->ending_flags & kTwoByteEntries ? 30 : 31);
    remainder = entries % full;
  }
  if (length == full || length == remainder) return;
  std::printf("*** %s corrupted %" PRIu64 " %" PRIu64 " %" PRIu64 "\n", path, full, remainder,
              length);
  EndWithMessage();
}

int AttachTableFile(const char* directory, int ending_id, int side, int extent) {
  EndingDescriptor* ending = &ending_table[ending_id];
  const int table = TableOf(ending, side);
  if (ending->file_path[table][extent] != nullptr) return 1;
  std::string candidates[5];
  const int count = TableFileCandidates(directory, ending_id, side, extent, candidates);
  int found = 0;
  std::FILE* stream = nullptr;
  // Only a regular file is a table: a directory or a FIFO of that name is
  // passed over as a missing file.
  while (found < count &&
         (stream = OpenRegularFileForReading(candidates[found].c_str())) == nullptr) {
    ++found;
  }
  if (stream == nullptr) return 0;
  const std::string& path = candidates[found];
  CompressedFileIndex* decoder = nullptr;
  if (found == 0) {
    CheckRawFile(ending, table, stream, path);
  } else {
    decoder = ReadCompressedFile(ending, table, stream, path);
  }
  std::fclose(stream);
  if (!RegisterEndingMaterial(ending)) {
    std::printf("*** Unable to register %s\n", path.c_str());
    EndWithMessage();
  }
  ending->file_path[table][extent] = CopyOrEnd(path);
  if (ending->cache_buckets[table] == nullptr) {
    ending->cache_buckets[table] =
        static_cast<CacheBucket*>(AllocateOrEnd(sizeof(CacheBucket) * kCacheBucketsPerSide));
  }
  ending->decoder[table][extent] = decoder;
  if (decoder != nullptr) ++compressed_files_attached;
  return 1;
}

int ScanTablebasePaths(const char* path_list) {
  tb_decode_bytes = 0;
  // Cached blocks are linked into the bucket tables freed below.
  AssignCacheBuffer(nullptr, 0);
  BuildTablebaseTables();
  DropAttachedFiles();
  if (path_list == nullptr) return 0;
  int largest_id = 0;
  const char* element = path_list;
  for (;;) {
    // An empty element is scanned as well, so "a;" searches a and then the working directory.
    const size_t length = std::strcspn(element, ",;");
    const std::string directory(element, length);
    for (int id = 1; id <= kLargestEndingId; ++id) {
      const int sides = ending_table[id].ending_flags & kOneTableForBothSides ? 1 : 2;
      for (int side = 0; side < sides; ++side) {
        if (AttachSide(directory.c_str(), id, side) && id > largest_id) largest_id = id;
      }
    }
    if (element[length] == '\0') break;
    element += length + 1;
  }
  // The count is not reset between scans, so the pool freed above is provided again even if this
  // scan found only raw files.
  if (compressed_files_attached > 0) AllocateDecoderPool();
  return PieceCountOf(largest_id);
}
