// The memory, tablebase, directory and split commands: size texts and the
// rounding of both hash tables (sizes of many gigabytes checked by their
// arithmetic, not allocated), adaptive sizing, the tablebase cache against
// a stand-in layer that records what the cache is given, and the paths.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "control/setup_settings.h"
#include "control/tablebase_calls.h"
#include "control_fixture.h"
#include "game/directories.h"
#include "platform/platform.h"
#include "search/hash_table.h"
#include "search/time_control.h"
#include "tablebase/tablebase.h"

namespace {

// These tests check the commands that size the hash tables, the tablebase cache and the thread
// settings, and those that set directories. The size arithmetic is tested first as plain
// functions, which lets huge tables be checked without allocating them. The command tests then run
// whole lines and compare the reply with the globals. Their fixture saves those globals and the
// replaceable tablebase and allocator hooks before each test, and FakeLayer is installed over the
// hooks where the cache is involved. Many case tables run in order against one shared state, so a
// refused line is expected to show what the previous row left.
constexpr int64_t kKilo = 1024;
constexpr int64_t kMega = 1048576;
// 65536 buckets of 48 bytes, which is 3M; the fixture returns to this size after each test.
constexpr int64_t kDefaultHashBytes = 65536 * 48;
constexpr int64_t kDefaultPawnHashBytes = 32768 * 24;

// Exactly one K or M may end the number, in either case, and signs are accepted, so rejecting
// negative sizes is left to the callers. Overflow can happen in two places, both covered: 20
// digits are too many by themselves, while 9999999999999 fits until it is multiplied by 1048576.
TEST(SizeArgument, NumbersWithOneSuffix) {
  struct Case {
    const char* text;
    bool good;
    int64_t bytes;
  } cases[] = {
      {"49152", true, 49152},
      {"48K", true, 48 * kKilo},
      {"48k", true, 48 * kKilo},
      {"64M", true, 64 * kMega},
      {"64m", true, 64 * kMega},
      {"4096M", true, 4096 * kMega},  // beyond 32 bits
      {"8388608K", true, 8 * kKilo * kMega},
      {"0", true, 0},
      {"-5M", true, -5 * kMega},
      {"+7K", true, 7 * kKilo},
      {"99999999999999999999", true, INT64_MAX},  // saturates
      {"9999999999999M", true, INT64_MAX},
      {"64G", false, 0},
      {"64MB", false, 0},
      {"64KM", false, 0},
      {"M", false, 0},
      {"", false, 0},
      {"x64", false, 0},
      {"6 4", false, 0},
      {"1.5M", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The result is compared for accepted texts alone; what a refused text leaves here is not part
    // of the contract.
    int64_t bytes = -1;
    EXPECT_EQ(ReadSizeArgument(c.text, &bytes), c.good);
    if (c.good) {
      EXPECT_EQ(bytes, c.bytes);
    }
  }
}

// The rounding of both tables: the largest power of two that fits, up to
// 2^30, nothing below the minimum.
TEST(HashSizing, RoundingTable) {
  // A bucket takes 48 bytes and a pawn entry 24. 100000 / 48 = 2083 rounds down to 2048, and
  // 100000 / 24 = 4166 to 4096. 47K would give 512 buckets, under the minimum of 1024, so the
  // answer is 0; 10K would give 256 pawn entries, under the minimum of 512, and is 0 as well.
  struct Case {
    int64_t bytes;
    uint64_t buckets;
    uint64_t pawn_entries;
  } cases[] = {
      {47 * kKilo, 0, 1024},
      {48 * kKilo, 1024, 2048},
      {100000, 2048, 4096},
      {16 * kKilo, 0, 512},
      {10 * kKilo, 0, 0},
      {-1, 0, 0},
      {64 * kMega, uint64_t{1} << 20, uint64_t{1} << 21},
      {4096 * kMega, uint64_t{1} << 26, uint64_t{1} << 27},  // 4 GiB
      {6144 * kMega, uint64_t{1} << 27, uint64_t{1} << 28},  // 6 GiB: 6G/48 = 2^27
      {48 * kKilo * kMega, uint64_t{1} << 30, uint64_t{1} << 30},
      {INT64_MAX, uint64_t{1} << 30, uint64_t{1} << 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(HashBucketsForBytes(c.bytes), c.buckets);
    EXPECT_EQ(PawnHashEntriesForBytes(c.bytes), c.pawn_entries);
  }
  // The texts of the largest tables are 64-bit too.
  EXPECT_STREQ(FormatByteCount(HashBucketsForBytes(4096 * kMega) * 48, 1), "3072M");
  // 8192M rounds down to 2^27 buckets, and 2^27 x 48 bytes is 6144M, a product that no longer fits
  // in 32 bits.
  EXPECT_STREQ(FormatByteCount(HashBucketsForBytes(8192 * kMega) * 48, 1), "6144M");
  EXPECT_STREQ(FormatByteCount(PawnHashEntriesForBytes(INT64_MAX) * 24, 1), "24576M");
}

// Puts back every setting these tests change.
class SetupCommandsTest : public testing::Test {
 protected:
  // Runs before the test body, so it sees the real hooks before FakeLayer::Install replaces them.
  void SetUp() override {
    saved_layer_ = tablebase_calls::layer;
    saved_allocate_ = cache_buffer_allocate;
    saved_release_ = cache_buffer_release;
    saved_cache_bytes_ = tb_cache_bytes;
    saved_cache_buffer_ = tb_cache_buffer;
    // Hides any buffer allocated earlier, so a test's own release function is never handed memory
    // it did not allocate. TearDown puts the pointer back.
    tb_cache_buffer = nullptr;
    saved_enabled_ = tb_enabled;
    saved_limit_ = tb_piece_limit;
    // Copies the whole fixed-size array, so the restore is exact whatever length of path a test
    // writes.
    std::memcpy(saved_tb_directory_, tablebase_directory, kDirectorySize);
    std::memcpy(saved_book_directory_, book_directory, kDirectorySize);
    std::memcpy(saved_log_directory_, log_directory, kDirectorySize);
    std::memcpy(saved_personality_directory_, personality_directory, kDirectorySize);
    saved_split_ = {shared->split_min_depth, shared->split_group_size, shared->root_split};
  }
  void TearDown() override {
    // Must come before the hooks are restored: a buffer obtained from a test's allocator has to go
    // back through the matching release function.
    if (tb_cache_buffer != nullptr) cache_buffer_release(tb_cache_buffer);
    tablebase_calls::layer = saved_layer_;
    cache_buffer_allocate = saved_allocate_;
    cache_buffer_release = saved_release_;
    tb_cache_bytes = saved_cache_bytes_;
    tb_cache_buffer = saved_cache_buffer_;
    tb_enabled = saved_enabled_;
    tb_piece_limit = saved_limit_;
    std::memcpy(tablebase_directory, saved_tb_directory_, kDirectorySize);
    std::memcpy(book_directory, saved_book_directory_, kDirectorySize);
    std::memcpy(log_directory, saved_log_directory_, kDirectorySize);
    std::memcpy(personality_directory, saved_personality_directory_, kDirectorySize);
    shared->split_min_depth = saved_split_[0];
    shared->split_group_size = saved_split_[1];
    shared->root_split = saved_split_[2];
    // Compares actual table sizes, so the tables are rebuilt just for tests that changed them.
    if (hash_buckets * 48 != kDefaultHashBytes) ResizeQuietly(kDefaultHashBytes, false);
    if (pawn_hash_size * 24 != kDefaultPawnHashBytes) ResizeQuietly(kDefaultPawnHashBytes, true);
    // Zero switches adaptive sizing off, so a later test does not have its tables resized.
    adaptive_nps = 0;
  }
  // Resizing prints a reply; it is captured and dropped to keep the test log readable. The flag
  // picks the pawn table.
  static void ResizeQuietly(int64_t bytes, bool pawns) {
    testing::internal::CaptureStdout();
    pawns ? ResizePawnHashTable(bytes) : ResizeHashTable(bytes);
    testing::internal::GetCapturedStdout();
  }

  ControlStateGuard guard_;

 private:
  tablebase_calls::Layer saved_layer_;
  // The engine allocates and frees the cache buffer through these two pointers, which is what lets
  // a test make an allocation fail.
  void* (*saved_allocate_)(size_t);
  void (*saved_release_)(void*);
  int64_t saved_cache_bytes_;
  void* saved_cache_buffer_;
  int saved_enabled_, saved_limit_;
  char saved_tb_directory_[kDirectorySize], saved_book_directory_[kDirectorySize],
      saved_log_directory_[kDirectorySize], saved_personality_directory_[kDirectorySize];
  // Holds minimum depth, group size and root split in that order; TearDown reads them back by
  // index.
  std::vector<int> saved_split_;
};

// The reply gives the memory really used after rounding, not the size asked for: 100000 bytes
// become 2048 x 48 = 96K, and 64M becomes 2^20 x 48 = 48M. Refused sizes keep the table of the row
// before. The last row lands on the default size again.
TEST_F(SetupCommandsTest, HashSizesAndReplies) {
  struct Case {
    const char* line;
    uint64_t buckets;  // after the line
    const char* printed;
  } cases[] = {
      {"hash 48K", 1024, "hash table memory =   48K bytes.\n"},
      {"hash 100000", 2048, "hash table memory =   96K bytes.\n"},
      {"hash=64M", uint64_t{1} << 20, "hash table memory =   48M bytes.\n"},
      {"hash 47K", uint64_t{1} << 20,
       "ERROR.  Minimum hash table size is 48K bytes.\nhash table memory =   48M bytes.\n"},
      {"hash -5M", uint64_t{1} << 20,
       "ERROR.  Minimum hash table size is 48K bytes.\nhash table memory =   48M bytes.\n"},
      {"hash 4G", uint64_t{1} << 20,
       "ERROR.  \"4G\" is not a size: give a whole number of bytes, with K or M after it for "
       "kilobytes or megabytes.\nhash table memory =   48M bytes.\n"},
      {"hash", uint64_t{1} << 20, "hash table memory =   48M bytes.\n"},
      {"hash 3M", 65536, "hash table memory =    3M bytes.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Printed(c.line), c.printed);
    EXPECT_EQ(hash_buckets, c.buckets);
    // The mask picks a bucket from the low bits of a key, which reaches every bucket because the
    // count is a power of two.
    EXPECT_EQ(static_cast<uint64_t>(bucket_mask), c.buckets - 1);
  }
}

// 16K holds 682 entries of 24 bytes, rounded down to 512, hence 12K in the reply. 2M is rounded to
// 65536 entries, or 1536K, which is not a whole number of megabytes and is printed in K.
TEST_F(SetupCommandsTest, PawnHashSizesAndReplies) {
  struct Case {
    const char* line;
    uint64_t entries;
    const char* printed;
  } cases[] = {
      {"hashp 16K", 512, "pawn hash table memory =   12K bytes.\n"},
      {"hashp 10K", 512,
       "ERROR.  Minimum pawn hash table size is 16K bytes.\n"
       "pawn hash table memory =   12K bytes.\n"},
      {"hashp 1x", 512,
       "ERROR.  \"1x\" is not a size: give a whole number of bytes, with K or M after it for "
       "kilobytes or megabytes.\npawn hash table memory =   12K bytes.\n"},
      {"hashp=2M", 65536, "pawn hash table memory = 1536K bytes.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Printed(c.line), c.printed);
    EXPECT_EQ(pawn_hash_size, c.entries);
    EXPECT_EQ(pawn_hash_index_mask, c.entries - 1);
  }
}

// A table bigger than the machine is refused before the old one goes.
TEST_F(SetupCommandsTest, TablesBeyondTheMachineAreRefused) {
  // The request is far past the cap of 2^30 buckets, and that many buckets of 48 bytes take 48G. A
  // machine with that much memory could hold the capped table, so no refusal can be expected
  // there.
  if (PhysicalMemoryBytes() >= (uint64_t{48} << 30)) GTEST_SKIP() << "machine holds 48G";
  const std::string printed = Printed("hash 1000000M");
  EXPECT_NE(printed.find("is more than this machine's memory"), std::string::npos) << printed;
  // The refusal is followed by the usual size line, which still shows the old 3M table.
  EXPECT_NE(printed.find("hash table memory =    3M bytes."), std::string::npos) << printed;
  EXPECT_EQ(hash_buckets, 65536u);
  EXPECT_NE(Printed("hashp 1000000M").find("more than this machine's memory"), std::string::npos);
  EXPECT_EQ(pawn_hash_size, 32768u);
}

// The size is seconds x nps / 16 x 32, then held between the two limits. For 10 s at 500000 nps
// that is 10000000 bytes, which is below 16M and is raised. In the last row 51 / 16 truncates to
// 3, giving 96 and not 102.
TEST(AdaptiveSizing, TableBytesIn64Bits) {
  struct Case {
    int64_t seconds, nps, minimum, maximum, bytes;
  } cases[] = {
      {10, 500000, 16 * kMega, 256 * kMega, 16 * kMega},     // raised to the minimum
      {60, 500000, 16 * kMega, 256 * kMega, 60000000},       // 60 x 500000 / 16 x 32
      {1000, 500000, 16 * kMega, 256 * kMega, 256 * kMega},  // lowered to the maximum
      // 3600 s at 10M nps: 7.2e10 bytes, far beyond 32 bits.
      {3600, 10000000, 16 * kMega, 128 * kKilo * kMega, 72000000000},
      {17, 3, 0, INT64_MAX, 17 * 3 / 16 * 32},  // the division truncates first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(AdaptiveHashBytes(c.seconds, c.nps, c.minimum, c.maximum), c.bytes);
  }
}

// The pawn table takes the same relative place in its range as the main table has in its own: 136M
// is halfway from 16M to 256M, so the result is halfway from 4M to 64M, 34M. A table under its
// minimum gives the pawn minimum, and so does an empty range, where the fraction would divide by
// zero. In the last row the distance above the minimum times the pawn range is 7 x 2^61, too large
// for a plain int64_t product.
TEST(AdaptiveSizing, PawnBytesFollowTheTable) {
  struct Case {
    int64_t table, hash_min, hash_max, pawn_min, pawn_max, bytes;
  } cases[] = {
      {16 * kMega, 16 * kMega, 256 * kMega, 4 * kMega, 64 * kMega, 4 * kMega},
      {256 * kMega, 16 * kMega, 256 * kMega, 4 * kMega, 64 * kMega, 64 * kMega},
      {136 * kMega, 16 * kMega, 256 * kMega, 4 * kMega, 64 * kMega, 34 * kMega},
      {12 * kMega, 16 * kMega, 256 * kMega, 4 * kMega, 64 * kMega, 4 * kMega},  // at least min
      {64 * kMega, 16 * kMega, 16 * kMega, 4 * kMega, 64 * kMega, 4 * kMega},   // no range
      // 3 GiB within 1G..8G gives 2/7 of the pawn range: 64-bit throughout.
      {3072 * kMega, 1024 * kMega, 8192 * kMega, 1024 * kMega, 8192 * kMega,
       1024 * kMega + 2048 * kMega},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    EXPECT_EQ(AdaptivePawnHashBytes(c.table, c.hash_min, c.hash_max, c.pawn_min, c.pawn_max),
              c.bytes);
  }
}

TEST_F(SetupCommandsTest, AdaptiveCommandAndSizing) {
  EXPECT_EQ(Printed("adaptive 500K 16M 256M"), "usage:  adaptive NPS min max\n");
  EXPECT_EQ(adaptive_nps, 0);
  EXPECT_EQ(Printed("adaptive 500K 16M 256M 4M 64M"),
            "adaptive estimated NPS =   500K\n"
            "adaptive minimum hsize =    16M\n"
            "adaptive maximum hsize =   256M\n"
            "adaptive minimum psize =     4M\n"
            "adaptive maximum psize =    64M\n");
  EXPECT_EQ(adaptive_nps, 500000);
  EXPECT_EQ(adaptive_hash_min, 16 * kMega);
  EXPECT_EQ(adaptive_pawn_hash_max, 64 * kMega);
  EXPECT_EQ(Printed("adaptive 1.5M 16M 256M 4M 64q"),
            "ERROR.  \"64q\" is not a size: give a whole number of bytes, with K or M after it "
            "for kilobytes or megabytes.\n");
  EXPECT_EQ(adaptive_nps, 500000);

  // "level" sizes both tables for its time control.
  SharedState& s = *shared;
  const int saved[] = {s.control_moves, s.moves_to_control,    s.control_time,
                       s.engine_clock,  s.opponent_clock,      s.target_time,
                       s.hard_limit,    s.later_control_moves, s.later_control_time};
  const std::string printed = Printed("level 40 40 0");
  const int64_t seconds = s.target_time / 100;
  EXPECT_GT(seconds, 0) << printed;
  const int64_t hash_bytes = AdaptiveHashBytes(seconds, 500000, 16 * kMega, 256 * kMega);
  EXPECT_EQ(hash_buckets, HashBucketsForBytes(hash_bytes)) << printed;
  const int64_t pawn_bytes = AdaptivePawnHashBytes(static_cast<int64_t>(hash_buckets * 48),
                                                   16 * kMega, 256 * kMega, 4 * kMega, 64 * kMega);
  EXPECT_EQ(pawn_hash_size, PawnHashEntriesForBytes(pawn_bytes)) << printed;
  EXPECT_NE(printed.find("hash table memory"), std::string::npos) << printed;
  EXPECT_NE(printed.find("pawn hash table memory"), std::string::npos) << printed;

  // Off: nothing is resized.
  adaptive_nps = 0;
  const uint64_t buckets = hash_buckets;
  const std::string quiet = Printed("level 40 5 0");
  EXPECT_EQ(quiet.find("hash table memory"), std::string::npos) << quiet;
  EXPECT_EQ(hash_buckets, buckets);
  int* fields[] = {&s.control_moves, &s.moves_to_control,    &s.control_time,
                   &s.engine_clock,  &s.opponent_clock,      &s.target_time,
                   &s.hard_limit,    &s.later_control_moves, &s.later_control_time};
  for (int i = 0; i < 9; i++) *fields[i] = saved[i];
  s.sudden_death_mode = 0;
  s.increment = 0;
}

// A stand-in tablebase layer: its scan finds what the test says, and it
// checks that the cache is only ever given buffers that are still allocated.
struct FakeLayer {
  // The hooks are plain function pointers without an object, so everything the fake records has to
  // be static and lasts from test to test until Install clears it.
  static inline int tables_found = 0;
  static inline int decode_bytes = 0;
  static inline std::vector<std::string> scans;
  static inline std::vector<std::pair<void*, uint32_t>> assigned;
  static inline int lines_printed = 0;
  // The buffer last given with a nonzero size, or null once the cache has been told to let go.
  static inline void* cache_holds = nullptr;
  // Buffers handed out by Allocate and not yet released.
  static inline std::set<void*> live;
  // Stays set once it happens, so a test can check it a single time at its end.
  static inline bool freed_while_held = false;
  // A request of exactly this size still succeeds.
  static inline size_t fail_above = SIZE_MAX;  // allocations larger fail
  static inline bool fail_all = false;

  // Call this first in a test, before any command that touches the cache, so that each buffer
  // comes from the fake allocator and the counters start from zero.
  static void Install() {
    tables_found = decode_bytes = lines_printed = 0;
    scans.clear();
    assigned.clear();
    cache_holds = nullptr;
    live.clear();
    freed_while_held = false;
    fail_above = SIZE_MAX;
    fail_all = false;
    // Filled by position, so the order must match the members of Layer.
    tablebase_calls::layer = {Scan, Assign, PrintLine, DecodeBytes};
    cache_buffer_allocate = Allocate;
    cache_buffer_release = Release;
  }
  static int Scan(const char* paths) {
    scans.push_back(paths);
    return tables_found;
  }
  static int Assign(void* buffer, uint32_t size) {
    EXPECT_TRUE(buffer == nullptr || live.count(buffer)) << "the cache got freed memory";
    assigned.push_back({buffer, size});
    // A size of zero means the cache gives up its buffer, whatever pointer comes with it. The
    // return value says whether the cache is usable afterwards.
    cache_holds = size != 0 ? buffer : nullptr;
    return cache_holds != nullptr;
  }
  static void PrintLine(SearchBlock*) { lines_printed++; }
  static int DecodeBytes() { return decode_bytes; }
  // A few bytes stand for any size: the cache never reads them here.
  static void* Allocate(size_t bytes) {
    if (fail_all || bytes > fail_above) return nullptr;
    void* buffer = std::malloc(16);
    live.insert(buffer);
    return buffer;
  }
  static void Release(void* buffer) {
    if (buffer == nullptr) return;
    // Freeing a buffer the cache still holds is noted, not failed on the spot. The caller has to
    // assign null or a new buffer before it releases the old one.
    if (buffer == cache_holds) freed_while_held = true;
    live.erase(buffer);
    std::free(buffer);
  }
};

TEST_F(SetupCommandsTest, CacheBufferIsReplacedSafely) {
  FakeLayer::Install();
  EXPECT_EQ(Printed("cache 2M"), "EGTB cache memory =    2M bytes.\n");
  EXPECT_EQ(tb_cache_bytes, 2 * kMega);
  ASSERT_EQ(FakeLayer::assigned.size(), 2u);
  EXPECT_EQ(FakeLayer::assigned[0].first, nullptr);  // let go of the old one first
  EXPECT_EQ(FakeLayer::assigned[1], std::make_pair(tb_cache_buffer, uint32_t{2 * kMega}));

  // Too large for memory: the default size instead, and the cache told so.
  FakeLayer::fail_above = 4 * kMega;
  // 8M is over the 4M limit set for the allocator, but the 1M default is under it, so the second
  // attempt works.
  EXPECT_EQ(Printed("cache 8M"),
            "ERROR:  unable to malloc specified cache size, using default\n"
            "EGTB cache memory =    1M bytes.\n");
  EXPECT_EQ(tb_cache_bytes, kMega);
  EXPECT_EQ(FakeLayer::assigned.back(), std::make_pair(tb_cache_buffer, uint32_t{kMega}));

  // Larger than the cache can count: cut to the largest 32-bit size.
  FakeLayer::fail_above = SIZE_MAX;
  // 8192M is 2^33 bytes and the size is passed as a uint32_t, so it is cut to 4294967295. That is
  // one byte short of 4194304K and prints as 4194303K.
  EXPECT_EQ(Printed("cache 8192M"), "EGTB cache memory = 4194303K bytes.\n");
  EXPECT_EQ(tb_cache_bytes, int64_t{UINT32_MAX});
  EXPECT_EQ(FakeLayer::assigned.back().second, UINT32_MAX);

  EXPECT_EQ(Printed("cache"), "EGTB cache memory = 4194303K bytes.\n");
  // The size reader accepts a minus sign, so this refusal comes from the cache command itself, and
  // the earlier size stays.
  EXPECT_NE(Printed("cache -1").find("is not a size"), std::string::npos);
  EXPECT_EQ(tb_cache_bytes, int64_t{UINT32_MAX});
  EXPECT_FALSE(FakeLayer::freed_while_held);
}

// A cache smaller than one block would make every probe miss without a
// word: it is refused and the cache stays as it was.
TEST_F(SetupCommandsTest, ACacheTooSmallForOneBlockIsRefused) {
  FakeLayer::Install();
  Printed("cache 2M");
  const size_t assigned = FakeLayer::assigned.size();
  for (const char* line : {"cache 8K", "cache 0", "cache 1", "cache 100"}) {
    const std::string printed = Printed(line);
    EXPECT_NE(printed.find("too small for one table block"), std::string::npos) << line;
    EXPECT_EQ(tb_cache_bytes, 2 * kMega) << line;
  }
  EXPECT_EQ(FakeLayer::assigned.size(), assigned);
  const std::string smallest = "cache " + std::to_string(SmallestCacheBytes());
  EXPECT_EQ(Printed(smallest.c_str()).find("too small"), std::string::npos);
  EXPECT_EQ(tb_cache_bytes, static_cast<int64_t>(SmallestCacheBytes()));
}

// Neither the size asked for nor the default: tablebases off, and the cache
// holds no buffer, freed or otherwise.
TEST_F(SetupCommandsTest, FailedCacheAllocationLeavesTablebasesOff) {
  FakeLayer::Install();
  FakeLayer::tables_found = 5;
  // Tablebases are switched on first, so that the zeros checked below show the failure turning
  // them off.
  Printed("egtb");
  ASSERT_EQ(tb_enabled, 1);
  // Makes the fallback to the default size fail too, which a size limit above 1M would not do.
  FakeLayer::fail_all = true;
  const std::string printed = Printed("cache 2M");
  EXPECT_EQ(printed,
            "ERROR:  unable to malloc specified cache size, using default\n"
            "EGTB cache memory =     0 bytes.\n");
  EXPECT_EQ(tb_enabled, 0);
  EXPECT_EQ(tb_piece_limit, 0);
  EXPECT_EQ(tb_cache_buffer, nullptr);
  EXPECT_EQ(FakeLayer::cache_holds, nullptr);
  EXPECT_FALSE(FakeLayer::freed_while_held);
}

TEST_F(SetupCommandsTest, EgtbSwitchesTablebasesOn) {
  FakeLayer::Install();
  // No tables: off, with the cache given nothing.
  EXPECT_EQ(Printed("egtb"),
            "EGTB access enabled\nusing tbpath=./TB\n0 piece tablebase files found\n");
  // The reply speaks of access being enabled before the scan; it is the number of tables found
  // that decides the setting.
  EXPECT_EQ(tb_enabled, 0);
  EXPECT_EQ(FakeLayer::cache_holds, nullptr);

  FakeLayer::tables_found = 5;
  FakeLayer::decode_bytes = 5000;
  EXPECT_EQ(Printed("egtb"),
            "EGTB access enabled\nusing tbpath=./TB\n5 piece tablebase files found\n"
            "5kb of RAM used for TB indices and decompression tables\n");
  EXPECT_EQ(tb_enabled, 1);
  EXPECT_EQ(tb_piece_limit, 5);
  // The second entry shows that a scan which finds nothing is not remembered: the next plain
  // command scans again.
  EXPECT_EQ(FakeLayer::scans, (std::vector<std::string>{"./TB", "./TB"}));
  ASSERT_NE(tb_cache_buffer, nullptr);
  EXPECT_EQ(FakeLayer::assigned.back(), std::make_pair(tb_cache_buffer, uint32_t{kMega}));

  // Once on: the line of best play, and the piece limit (5 at most).
  EXPECT_EQ(Printed("egtb"), "");
  EXPECT_EQ(FakeLayer::lines_printed, 1);
  struct Case {
    const char* line;
    int limit;
  } limits[] = {{"egtb 3", 3}, {"egtb 4", 4}, {"egtb 6", 5}, {"egtb -2", 0}};
  // The number is held between 0 and 5, so 6 gives 5 and -2 gives 0.
  for (const Case& c : limits) {
    Printed(c.line);
    EXPECT_EQ(tb_piece_limit, c.limit) << c.line;
  }
  // Changing the limit while tablebases are on does not scan the directory again.
  EXPECT_EQ(FakeLayer::scans.size(), 2u);
}

TEST_F(SetupCommandsTest, FailedCacheAtStartLeavesTablebasesOff) {
  FakeLayer::Install();
  FakeLayer::tables_found = 4;
  // Lies between the default of 1M and the 8M set below, so the wanted size fails and the fallback
  // succeeds.
  FakeLayer::fail_above = 2 * kMega;
  tb_cache_bytes = 8 * kMega;
  EXPECT_EQ(Printed("egtb"),
            "EGTB access enabled\nusing tbpath=./TB\n4 piece tablebase files found\n"
            "ERROR  EGTB cache malloc failed\n");
  // Even though a default buffer was obtained, this attempt ends with tablebases off and the cache
  // holding nothing.
  EXPECT_EQ(tb_enabled, 0);
  EXPECT_EQ(tb_piece_limit, 0);
  EXPECT_EQ(FakeLayer::cache_holds, nullptr);
  // The default buffer is kept for the next try, which then succeeds.
  EXPECT_EQ(tb_cache_bytes, kMega);
  ASSERT_NE(tb_cache_buffer, nullptr);
  // The size is now 1M and the buffer already exists, so nothing has to be allocated above the
  // limit.
  Printed("egtb");
  EXPECT_EQ(tb_enabled, 1);
  EXPECT_EQ(FakeLayer::cache_holds, tb_cache_buffer);

  // After "tbpath" the failure is shown even with general messages hidden.
  cache_buffer_release(tb_cache_buffer);
  tb_cache_buffer = nullptr;
  // Cleared by hand because the release above bypassed the cache. That release also set
  // freed_while_held, so this test cannot check the flag from here on.
  FakeLayer::cache_holds = nullptr;
  // Back above the 2M allocation limit, which is still in force, so the next start fails again.
  tb_cache_bytes = 8 * kMega;
  shared->display_mask = kDisplayAlways & ~kDisplayGeneral;
  EXPECT_EQ(Printed("tbpath ./elsewhere"), "ERROR  EGTB cache malloc failed\n");
  EXPECT_EQ(tb_enabled, 0);
  EXPECT_EQ(FakeLayer::scans.back(), "./elsewhere");
}

// A list of several paths must be in parentheses, which are stripped before it is stored and
// scanned. A missing closing one leaves the directory as it was and causes no scan, so the scan
// list at the end has just two entries.
TEST_F(SetupCommandsTest, PathWords) {
  FakeLayer::Install();
  struct Case {
    const char* line;
    const char* directory_name;
    const char* value;  // null: unchanged
    const char* printed;
  } cases[] = {
      {"bookpath /data/books", "book", "/data/books", ""},
      {"logpath=logs/today", "log", "logs/today", ""},
      {"perspath ./p", "personality", "./p", ""},
      {"tbpath (./tb1;./tb2)", "tablebase", "./tb1;./tb2", "0 piece tablebase files found\n"},
      {"tbpath ./TB", "tablebase", "./TB", "0 piece tablebase files found\n"},
      {"tbpath (./tb1;./tb2", "tablebase", nullptr,
       "ERROR multiple paths must be enclosed in ( and )\n"},
      {"tbp ./x", "tablebase", nullptr, ""},  // an abbreviation names no directory
      {"p x", "personality", nullptr, ""},
      {"bookpath", "book", nullptr, "usage:  bookpath|perspath|logpath|tbpath <path>\n"},
  };
  // Any name it does not know falls through to the tablebase directory.
  auto directory = [](const std::string& name) {
    if (name == "book") return book_directory;
    if (name == "log") return log_directory;
    if (name == "personality") return personality_directory;
    return tablebase_directory;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Takes a copy of the text, since the command may overwrite the array it came from.
    const std::string before = directory(c.directory_name);
    EXPECT_EQ(Printed(c.line), c.printed);
    EXPECT_STREQ(directory(c.directory_name), c.value ? c.value : before.c_str());
  }
  // Scanned once per accepted tbpath, with the list as given.
  EXPECT_EQ(FakeLayer::scans, (std::vector<std::string>{"./tb1;./tb2", "./TB"}));

  // A path longer than a directory holds never gets in, not even in part.
  const std::string long_path = "tbpath /" + std::string(130, 'x');
  // The reply is not compared; the test is that the last accepted path survives whole.
  Printed(long_path.c_str());
  EXPECT_STREQ(tablebase_directory, "./TB");
}

// With the log open (after start-up) book and log directories come too late
// to matter; the engine says so and sets them all the same.
TEST_F(SetupCommandsTest, BookAndLogPathsAfterStartUp) {
  // A temporary file is enough, as it is the open log stream that marks start-up as over.
  log_stream = std::tmpfile();
  EXPECT_EQ(Printed("bookpath x"), "ERROR -- this must be used on command line only\n");
  EXPECT_STREQ(book_directory, "x");
  EXPECT_EQ(Printed("logpath y"), "ERROR -- this must be used on command line only\n");
  EXPECT_STREQ(log_directory, "y");
  // The personality directory can still be changed at this point, so there is no complaint.
  EXPECT_EQ(Printed("perspath z"), "");
  std::fclose(log_stream);
  // Cleared together with the close, so that nothing later writes to a closed stream.
  log_stream = nullptr;
}

TEST_F(SetupCommandsTest, SplitSettings) {
  struct Case {
    const char* line;
    // A pointer to member, so one loop can check a different field of the shared state in each
    // row.
    int SharedState::*field;
    int value;
    const char* printed;
  } cases[] = {
      {"smpmin 3", &SharedState::split_min_depth, 180, "minimum thread depth set to 180\n"},
      {"smpmin", &SharedState::split_min_depth, 180, "usage:  smpmin <plies>\n"},
      {"smpgroup 6", &SharedState::split_group_size, 6, "maximum thread group size set to 6\n"},
      {"s 8", &SharedState::split_group_size, 8, "maximum thread group size set to 8\n"},
      {"smpgroup", &SharedState::split_group_size, 8, "usage:  smpgroup <threads>\n"},
      {"smproot 0", &SharedState::root_split, 0, "SMP search split at ply > 1\n"},
      {"smproot 1", &SharedState::root_split, 1, "SMP search split at ply >= 1\n"},
      {"smproot", &SharedState::root_split, 1, "usage:  smproot 0|1\n"},
  };
  // The depth is stored in sixtieths of a ply, so 3 becomes 180, while group size and root split
  // are stored as typed. A command without its number prints the usage and keeps the value of the
  // row before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Printed(c.line), c.printed);
    EXPECT_EQ(shared->*c.field, c.value);
  }
}

TEST_F(SetupCommandsTest, ThreadCountReplies) {
  const int saved = shared->threads_wanted;
  EXPECT_EQ(Printed("mt"), "usage:  smpmt=<threads>\n");
  // A count over the limit is lowered to it, not refused, so the reply has both the error and the
  // new setting.
  EXPECT_EQ(Printed("mt 2000"),
            "ERROR - Olvane was compiled with CPUS=1024.  mt can not exceed this value.\n"
            "max threads set to 1024\n");
  EXPECT_EQ(shared->threads_wanted, 1024);
  EXPECT_EQ(Printed("smpmt=0"), "parallel threads disabled.\n");
  EXPECT_EQ(shared->threads_wanted, 0);
  // Negative counts are treated like zero.
  EXPECT_EQ(Printed("mt -3"), "parallel threads disabled.\n");
  EXPECT_EQ(Printed("mt 4"), "max threads set to 4\n");
  // Under a running search nothing changes: the search must stop first.
  shared->ponder_search = 1;
  // Calls ExecuteLine directly because the return code matters here: it tells the caller to stop
  // the search before the command can take effect, and the count stays at 4.
  EXPECT_EQ(ExecuteLine("mt 2"), kCommandDoneStopSearch);
  EXPECT_EQ(shared->threads_wanted, 4);
  shared->ponder_search = 0;
  // Goes through the command to switch the threads off before the saved count is written straight
  // into the field.
  Printed("mt 0");
  shared->threads_wanted = saved;
}

}  // namespace
