// Memory, threads, directories and tablebases.
#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/atomic_word.h"
#include "common/pawn_hash_entry.h"
#include "common/shared_state.h"
#include "control/command_handlers.h"
#include "control/commands.h"
#include "control/setup_settings.h"
#include "control/tablebase_calls.h"
#include "game/directories.h"
#include "input/tokenizer.h"
#include "output/output.h"
#include "platform/platform.h"
#include "search/hash_table.h"
#include "search/parallel/idle_loop.h"
#include "search/time_control.h"
#include "tablebase/tablebase.h"

// These five change together in CommandAdaptive, after all four sizes have been read. While this
// one is 0, ApplyAdaptiveHashSizing leaves both tables alone and the bounds are not used.
int adaptive_nps = 0;
int64_t adaptive_hash_min = 0;
int64_t adaptive_hash_max = 0;
int64_t adaptive_pawn_hash_min = 0;
int64_t adaptive_pawn_hash_max = 0;

namespace {

// Both the starting cache size and the fallback when a requested buffer cannot be allocated.
constexpr int64_t kDefaultCacheBytes = 1048576;
// The block cache counts its buffer in 32 bits.
constexpr int64_t kMaxCacheBytes = UINT32_MAX;
// Caps a table at 2^30 elements. With 48-byte buckets that is 51539607552 bytes, however much
// larger the request.
constexpr int kLargestTableBits = 30;

void* AllocateWithMalloc(size_t bytes) {
  return std::malloc(bytes);
}

void ReleaseWithFree(void* buffer) {
  std::free(buffer);
}

// The largest j up to 30 with 2^j not above count.
int LargestPowerOfTwoBits(int64_t count) {
  // Counts of 0 and 1 both give 0 bits, which means a table of one element. A count of 21845 gives
  // 14, since 2^14 = 16384 fits and 2^15 = 32768 does not.
  int bits = 0;
  while (bits < kLargestTableBits && (int64_t{1} << (bits + 1)) <= count) bits++;
  return bits;
}

void PrintBadSize(const char* text) {
  std::printf(
      "ERROR.  \"%s\" is not a size: give a whole number of bytes, with K or M after it for "
      "kilobytes or megabytes.\n",
      text);
  std::fflush(stdout);
}

// A table the machine cannot hold would be paged to death or killed once it
// is cleared; it is refused before the old table is let go.
bool FitsInMemory(uint64_t table_bytes, const char* what) {
  const uint64_t memory = PhysicalMemoryBytes();
  // A memory size of 0 is taken as unknown and lets the table through, since there is nothing to
  // compare it with. A table exactly as large as memory passes too.
  if (memory == 0 || table_bytes <= memory) return true;
  std::printf("ERROR.  a %s of %s bytes is more than this machine's memory", what,
              FormatByteCount(table_bytes, 1));
  std::printf(" (%s bytes).\n", FormatByteCount(memory, 1));
  std::fflush(stdout);
  return false;
}

void PrintHashMemory() {
  PrintMasked(kDisplayGeneral, "hash table memory = %s bytes.\n",
              FormatByteCount(hash_buckets * sizeof(HashBucket), 1));
}

void PrintPawnHashMemory() {
  PrintMasked(kDisplayGeneral, "pawn hash table memory = %s bytes.\n",
              FormatByteCount(pawn_hash_size * sizeof(PawnHashEntry), 1));
}

void PrintCacheMemory() {
  PrintMasked(kDisplayGeneral, "EGTB cache memory = %s bytes.\n",
              FormatByteCount(static_cast<uint64_t>(tb_cache_bytes), 1));
}

// Off means off everywhere: no probes, and a cache that holds no buffer.
void SwitchTablebasesOff() {
  // The buffer itself is kept: tb_cache_buffer and tb_cache_bytes stay as they are, so a later
  // StartTablebases can lend the same memory again.
  tb_enabled = 0;
  tb_piece_limit = 0;
  tablebase_calls::AssignCacheBuffer(nullptr, 0);
}

// A buffer of bytes, else one of the default size; tb_cache_bytes says
// which (0 when neither could be had).
bool AllocateCacheBuffer(int64_t bytes, int failure_mask, const char* failure_text) {
  // At least one byte is requested, because malloc(0) may return null and that would be taken for
  // a failure. tb_cache_bytes still records the 0 that was asked for.
  tb_cache_buffer = cache_buffer_allocate(static_cast<size_t>(std::max<int64_t>(bytes, 1)));
  tb_cache_bytes = bytes;
  if (tb_cache_buffer != nullptr) return true;
  PrintMasked(failure_mask, "%s", failure_text);
  tb_cache_buffer = cache_buffer_allocate(kDefaultCacheBytes);
  tb_cache_bytes = tb_cache_buffer != nullptr ? kDefaultCacheBytes : 0;
  // False means the requested size failed, even if the default buffer was then obtained.
  // ReplaceCacheBuffer therefore checks the pointer and carries on with the fallback, while
  // StartTablebases goes by this result and switches the tablebases off.
  return false;
}

void ReplaceCacheBuffer(int64_t bytes) {
  // The cache lets go of the old buffer before it is freed, so that it never
  // holds freed memory, not even when no new buffer can be had.
  tablebase_calls::AssignCacheBuffer(nullptr, 0);
  // The pointer may still be null here, when no tablebases have been started yet; free accepts
  // that, and a replacement release function must as well.
  cache_buffer_release(tb_cache_buffer);
  tb_cache_buffer = nullptr;
  AllocateCacheBuffer(bytes, 0x82f,
                      "ERROR:  unable to malloc specified cache size, using default\n");
  // Printed after the allocation, so it shows the size in force: the requested one, the default,
  // or 0.
  PrintCacheMemory();
  if (tb_cache_buffer == nullptr) {
    SwitchTablebasesOff();
    return;
  }
  // The cast loses nothing: CommandCache caps the request at kMaxCacheBytes and the fallback is
  // 1048576. Tablebases that were off stay off, as tb_enabled is not touched here.
  tablebase_calls::AssignCacheBuffer(tb_cache_buffer, static_cast<uint32_t>(tb_cache_bytes));
}

// One of the four directories by the command word; abbreviations name none.
char* DirectoryOfWord(const char* word) {
  // The result is the directory array itself, not a copy, so CommandPath can write through it and
  // can tell by comparing pointers which directory was set.
  if (std::strstr(word, "bookpath") != nullptr) return book_directory;
  if (std::strstr(word, "perspath") != nullptr) return personality_directory;
  if (std::strstr(word, "logpath") != nullptr) return log_directory;
  if (std::strstr(word, "tbpath") != nullptr) return tablebase_directory;
  return nullptr;
}

}  // namespace

int64_t tb_cache_bytes = kDefaultCacheBytes;
void* tb_cache_buffer = nullptr;
int tb_enabled = 0;
void* (*cache_buffer_allocate)(size_t bytes) = AllocateWithMalloc;
void (*cache_buffer_release)(void* buffer) = ReleaseWithFree;

// Walks the text once: sign, digits, unit, end of text. The result is written only on success, so
// after a false answer the caller's variable keeps its old value.
bool ReadSizeArgument(const char* text, int64_t* bytes) {
  const char* c = text;
  const bool negative = *c == '-';
  if (*c == '-' || *c == '+') c++;
  // At least one digit is required, so empty text, a lone sign and "M" are refused.
  if (!std::isdigit(static_cast<unsigned char>(*c))) return false;
  int64_t value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*c)); c++) {
    const int digit = *c - '0';
    // The test comes before the multiplication, because signed overflow is undefined. Once the
    // value has reached INT64_MAX it stays there, while the loop still consumes the remaining
    // digits so that the unit after them is found.
    value = value > (INT64_MAX - digit) / 10 ? INT64_MAX : value * 10 + digit;
  }
  int64_t unit = 1;
  if (*c == 'K' || *c == 'k') unit = 1024;
  if (*c == 'M' || *c == 'm') unit = 1048576;
  if (unit != 1) c++;
  // Nothing may follow the unit: "64M" is accepted, "64MB" is not.
  if (*c != '\0') return false;
  // Saturates again for the unit. "8192M" becomes 8192 * 1048576 = 8589934592. As the value is at
  // most INT64_MAX, negating it for a minus sign cannot overflow.
  value = value > INT64_MAX / unit ? INT64_MAX : value * unit;
  *bytes = negative ? -value : value;
  return true;
}

uint64_t HashBucketsForBytes(int64_t bytes) {
  // Negative sizes end here too, so the division below sees no negative number.
  if (bytes < kMinHashBytes) return 0;
  // Rounds down to a power of two, so the table may be much smaller than the request: 67108864
  // bytes hold 1398101 buckets of 48 bytes, which becomes 2^20 buckets or 50331648 bytes.
  return uint64_t{1} << LargestPowerOfTwoBits(bytes / static_cast<int64_t>(sizeof(HashBucket)));
}

uint64_t PawnHashEntriesForBytes(int64_t bytes) {
  if (bytes < kMinPawnHashBytes) return 0;
  return uint64_t{1} << LargestPowerOfTwoBits(bytes / static_cast<int64_t>(sizeof(PawnHashEntry)));
}

int64_t AdaptiveHashBytes(int64_t seconds, int64_t nps, int64_t minimum, int64_t maximum) {
  // Computed in 128 bits so that the product cannot overflow. The division comes first and drops a
  // remainder, giving a multiple of 32: 180 seconds at 1000000 nodes per second give 11250000 * 32
  // = 360000000 bytes.
  const __int128 wanted = static_cast<__int128>(seconds) * nps / 16 * 32;
  int64_t bytes = wanted > INT64_MAX ? INT64_MAX : wanted < INT64_MIN ? INT64_MIN : wanted;
  bytes = std::max(bytes, minimum);
  // The upper bound is applied last, so it wins if the bounds are given the wrong way round.
  return std::min(bytes, maximum);
}

int64_t AdaptivePawnHashBytes(int64_t table_bytes, int64_t hash_min, int64_t hash_max,
                              int64_t pawn_min, int64_t pawn_max) {
  // Equal bounds would divide by zero below, and reversed ones leave no range to scale within.
  if (hash_max <= hash_min) return pawn_min;
  // Linear interpolation: a 48M table within 16M to 80M is halfway, so pawn bounds of 4M and 20M
  // give 4M + 32M * 16M / 64M = 12M. A table below hash_min makes this negative, and the final max
  // lifts the result back to pawn_min.
  const __int128 scaled =
      static_cast<__int128>(table_bytes - hash_min) * (pawn_max - pawn_min) / (hash_max - hash_min);
  __int128 bytes = pawn_min + scaled;
  bytes = std::min<__int128>(bytes, pawn_max);
  return static_cast<int64_t>(std::max<__int128>(bytes, pawn_min));
}

void ApplyAdaptiveHashSizing(SearchBlock* block) {
  if (adaptive_nps == 0) return;
  // Must come first, as it works out the target_time read on the next line.
  ComputeTimeLimits(1);
  // Hundredths of a second become whole seconds, rounded down: 1850 gives 18. Under one second
  // gives 0, and a positive lower bound then decides the size.
  const int64_t seconds = shared->target_time / 100;
  const int64_t hash_bytes =
      AdaptiveHashBytes(seconds, adaptive_nps, adaptive_hash_min, adaptive_hash_max);
  // Going through the command gives this size the same memory check as a typed one, so it may be
  // refused and the old table kept.
  if (ComposeInputLine("hash=%" PRId64, hash_bytes)) ExecuteCommand(block);
  // The pawn size follows the table that now exists, not hash_bytes, because rounding or a refusal
  // can make the two differ.
  const int64_t table_bytes = static_cast<int64_t>(hash_buckets * sizeof(HashBucket));
  const int64_t pawn_bytes =
      AdaptivePawnHashBytes(table_bytes, adaptive_hash_min, adaptive_hash_max,
                            adaptive_pawn_hash_min, adaptive_pawn_hash_max);
  if (ComposeInputLine("hashp=%" PRId64, pawn_bytes)) ExecuteCommand(block);
}

void StartTablebases(int always_report) {
  tb_piece_limit = tablebase_calls::ScanTablebasePaths(tablebase_directory);
  PrintMasked(kDisplayGeneral, "%d piece tablebase files found\n", tb_piece_limit);
  const int64_t decode_bytes = tablebase_calls::DecodeBytes();
  // The kilobytes are rounded up, so 1500 bytes print as 2kb.
  if (decode_bytes != 0) {
    PrintMasked(kDisplayGeneral,
                "%" PRId64 "kb of RAM used for TB indices and decompression tables\n",
                (decode_bytes + 1023) / 1024);
  }
  // A scan frees what the cache's blocks were filed under: the cache gets
  // its buffer again, or none, before anything can probe.
  if (tb_piece_limit == 0) {
    SwitchTablebasesOff();
    return;
  }
  // A buffer left from an earlier start or a "cache" command is used again; an allocation is tried
  // only when there is none.
  if (tb_cache_buffer == nullptr &&
      !AllocateCacheBuffer(tb_cache_bytes, always_report ? kDisplayAlways : kDisplayGeneral,
                           "ERROR  EGTB cache malloc failed\n")) {
    SwitchTablebasesOff();
    return;
  }
  tablebase_calls::AssignCacheBuffer(tb_cache_buffer, static_cast<uint32_t>(tb_cache_bytes));
  // Set last, once files have been found and the cache has its buffer.
  tb_enabled = 1;
}

int CommandHash(SearchBlock*) {
  int64_t bytes = 0;
  // A refused request prints the size still in force, and the current table is not touched.
  if (token_count < 2) {
    PrintHashMemory();
  } else if (!ReadSizeArgument(tokens[1], &bytes)) {
    PrintBadSize(tokens[1]);
    PrintHashMemory();
  } else if (!FitsInMemory(HashBucketsForBytes(bytes) * sizeof(HashBucket), "hash table")) {
    PrintHashMemory();
  } else {
    // A size below the minimum gives 0 buckets, passes the memory check and arrives here
    // unchanged, so ResizeHashTable has to deal with it.
    ResizeHashTable(bytes);
  }
  return kCommandDone;
}

int CommandHashp(SearchBlock*) {
  // Same sequence as CommandHash, measured in pawn hash entries.
  int64_t bytes = 0;
  if (token_count < 2) {
    PrintPawnHashMemory();
  } else if (!ReadSizeArgument(tokens[1], &bytes)) {
    PrintBadSize(tokens[1]);
    PrintPawnHashMemory();
  } else if (!FitsInMemory(PawnHashEntriesForBytes(bytes) * sizeof(PawnHashEntry),
                           "pawn hash table")) {
    PrintPawnHashMemory();
  } else {
    ResizePawnHashTable(bytes);
  }
  return kCommandDone;
}

int CommandAdaptive(SearchBlock*) {
  if (token_count != 6) {
    std::printf("usage:  adaptive NPS min max\n");
    std::fflush(stdout);
    return kCommandDone;
  }
  int64_t bounds[4];
  for (int i = 0; i < 4; i++) {
    if (!ReadSizeArgument(tokens[i + 2], &bounds[i])) {
      PrintBadSize(tokens[i + 2]);
      return kCommandDone;
    }
  }
  double scale = 1;
  if (std::strpbrk(tokens[1], "Kk") != nullptr) scale *= 1000;
  if (std::strpbrk(tokens[1], "Mm") != nullptr) scale *= 1000000;
  adaptive_nps = ReadDecimalInRange(tokens[1], scale, 0, INT_MAX);
  adaptive_hash_min = bounds[0];
  adaptive_hash_max = bounds[1];
  adaptive_pawn_hash_min = bounds[2];
  adaptive_pawn_hash_max = bounds[3];
  PrintMasked(kDisplayGeneral, "adaptive estimated NPS =  %s\n",
              FormatByteCount(static_cast<uint64_t>(adaptive_nps), 0));
  const char* const labels[4] = {"minimum hsize", "maximum hsize", "minimum psize",
                                 "maximum psize"};
  for (int i = 0; i < 4; i++) {
    PrintMasked(kDisplayGeneral, "adaptive %s =  %s\n", labels[i],
                FormatByteCount(static_cast<uint64_t>(bounds[i]), 1));
  }
  return kCommandDone;
}

int CommandCache(SearchBlock*) {
  int64_t bytes = 0;
  if (token_count < 2) {
    PrintCacheMemory();
  } else if (!ReadSizeArgument(tokens[1], &bytes) || bytes < 0) {
    PrintBadSize(tokens[1]);
    PrintCacheMemory();
  } else if (bytes < SmallestCacheBytes()) {
    // Every probe would miss, and nothing would say why.
    std::printf("ERROR.  a cache of %" PRId64
                " bytes is too small for one table block (%u bytes).\n",
                bytes, SmallestCacheBytes());
    PrintCacheMemory();
  } else {
    ReplaceCacheBuffer(std::min(bytes, kMaxCacheBytes));
  }
  return kCommandDone;
}

int CommandEgtb(SearchBlock* block) {
  if (!tb_enabled) {
    PrintMasked(kDisplayGeneral, "EGTB access enabled\n");
    PrintMasked(kDisplayGeneral, "using tbpath=%s\n", tablebase_directory);
    StartTablebases(0);
  } else if (token_count < 2) {
    tablebase_calls::PrintTablebaseLine(block);
  } else {
    tb_piece_limit = ReadIntegerInRange(tokens[1], 0, 5);
  }
  return kCommandDone;
}

int CommandPath(SearchBlock*) {
  if (log_stream != nullptr &&
      (std::strstr(tokens[0], "logpath") != nullptr || std::strstr(tokens[0], "bookpath"))) {
    PrintMasked(kDisplayAlways, "ERROR -- this must be used on command line only\n");
  }
  // Splits the line afresh on blanks, tabs and "=" only, so that other characters stay within the
  // path. token_count is valid for this split from here on.
  RetokenizeInputLine(" \t=");
  if (token_count < 2) {
    std::printf("usage:  bookpath|perspath|logpath|tbpath <path>\n");
    std::fflush(stdout);
    return kCommandDone;
  }
  char* directory = DirectoryOfWord(tokens[0]);
  if (directory == nullptr) return kCommandDone;
  std::string path = tokens[1];
  if (path.find('(') != std::string::npos) {
    const size_t close = path.find(')');
    if (close == std::string::npos) {
      PrintMasked(kDisplayAlways, "ERROR multiple paths must be enclosed in ( and )\n");
      return kCommandDone;
    }
    // Strips the parentheses: "(a:b)" has its ")" at 4 and yields the three characters "a:b". "()"
    // yields an empty path.
    path = close > 1 ? path.substr(1, close - 1) : std::string();
  }
  if (!SetDirectory(directory, path.c_str(), tokens[0])) return kCommandDone;
  // A new tablebase directory is scanned at once; the other directories need no further work here.
  if (directory == tablebase_directory) StartTablebases(1);
  return kCommandDone;
}

// The thread set may not change under a running search: it stops first.
// Helpers beyond the new count leave at once; the next search starts any
// that are missing.
int CommandThreads(SearchBlock*) {
  if (token_count < 2) {
    std::printf("usage:  smpmt=<threads>\n");
    std::fflush(stdout);
    return kCommandDone;
  }
  if (SearchIsRunning()) return kCommandDoneStopSearch;
  int threads = ReadIntegerInRange(tokens[1], 0, INT_MAX);
  if (threads > kMaxThreads) {
    PrintMasked(kDisplayAlways, "ERROR - Olvane was compiled with CPUS=%d.", kMaxThreads);
    PrintMasked(kDisplayAlways, "  mt can not exceed this value.\n");
    threads = kMaxThreads;
  }
  StoreRelaxed(shared->threads_wanted, threads);
  if (threads == 0) {
    PrintMasked(kDisplayGeneral, "parallel threads disabled.\n");
  } else {
    PrintMasked(kDisplayGeneral, "max threads set to %d\n", threads);
  }
  StopHelperThreads(std::max(threads, 1));
  return kCommandDone;
}

int CommandSmpmin(SearchBlock*) {
  if (token_count < 2) {
    std::printf("usage:  smpmin <plies>\n");
    std::fflush(stdout);
    return kCommandDone;
  }
  shared->split_min_depth = ReadIntegerInRange(tokens[1], -INT_MAX / 60, INT_MAX / 60) * 60;
  PrintMasked(kDisplayGeneral, "minimum thread depth set to %d\n", shared->split_min_depth);
  return kCommandDone;
}

int CommandSmpgroup(SearchBlock*) {
  if (token_count < 2) {
    std::printf("usage:  smpgroup <threads>\n");
    std::fflush(stdout);
    return kCommandDone;
  }
  shared->split_group_size = ReadIntegerInRange(tokens[1], INT_MIN, INT_MAX);
  PrintMasked(kDisplayGeneral, "maximum thread group size set to %d\n", shared->split_group_size);
  return kCommandDone;
}

int CommandSmproot(SearchBlock*) {
  if (token_count < 2) {
    std::printf("usage:  smproot 0|1\n");
    std::fflush(stdout);
    return kCommandDone;
  }
  shared->root_split = ReadIntegerInRange(tokens[1], INT_MIN, INT_MAX);
  PrintMasked(kDisplayGeneral, "SMP search split at ply %s 1\n", shared->root_split ? ">=" : ">");
  return kCommandDone;
}
