#include "solver/attached_tables.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <utility>
#include <vector>

#include "tablebase/block_cache.h"
#include "tablebase/endings.h"
#include "tablebase/tablebase.h"

namespace solver {

std::string TableFileName(int ending_id, int side) {
  return std::string(ending_table[ending_id].ending_name) + (side ? ".qzb" : ".qzw");
}

uint32_t CacheBytesFor(int cache_entries) {
  return static_cast<uint32_t>(cache_entries * (sizeof(CachedBlock) + kCacheDataBytes));
}

FifoGuard::FifoGuard(const std::string& path) : path_(path) {
  made_ = mkfifo(path.c_str(), 0600) == 0;
  watchdog_ = std::thread([this] {
    std::unique_lock<std::mutex> lock(mutex_);
    if (finished_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; })) return;
    released_ = true;
    const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
  });
}

FifoGuard::~FifoGuard() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  finished_.notify_one();
  watchdog_.join();
}

int ScanTestTables(const std::string& directory_list, int cache_entries) {
  // Static because the cache goes on using this memory after the call. assign() may move it, so
  // the cache is given the new address each time.
  static std::vector<uint8_t> buffer;
  const int men = ScanTablebasePaths(directory_list.c_str());
  buffer.assign(CacheBytesFor(cache_entries), 0);
  AssignCacheBuffer(buffer.data(), static_cast<uint32_t>(buffer.size()));
  return men;
}

void DetachTestTableFiles() {
  ScanTablebasePaths(nullptr);
  AssignCacheBuffer(nullptr, 0);
}

std::string MakeTemporaryDirectory() {
  std::random_device entropy;
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    const auto path =
        base / ("olvane-tables-" + std::to_string(entropy()) + "-" + std::to_string(entropy()));
    // False means that the name was already taken, so another one is drawn; other failures throw.
    if (std::filesystem::create_directory(path)) return path.string();
  }
}

void RemoveTemporaryDirectory(const std::string& directory) {
  // ScratchTables calls this from its destructor, where an exception would end the program, so
  // errors are dropped.
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
}

void ListsFromBoard(const Board& board, PieceSquareList* white, PieceSquareList* black) {
  constexpr int slots[7] = {0,         kPawnSlot,  kKnightSlot, kBishopSlot,
                            kRookSlot, kQueenSlot, kKingSlot};
  int used[2][7] = {};
  *white = {};
  *black = {};
  // Men of one kind come in ascending order from the solver's boards only
  // when the caller placed them so; sort each kind to be sure.
  for (int m = 0; m < board.count; ++m) {
    const Man& man = board.man[m];
    PieceSquareList* list = man.white ? white : black;
    const int base = slots[man.piece];
    // Each man goes behind those of its kind and then moves down: pawns met on 20 and 12 end up as
    // 12, 20.
    int at = base + used[man.white][man.piece]++;
    list->square[at] = man.square;
    while (at > base && man.piece != kKing && list->square[at - 1] > list->square[at]) {
      std::swap(list->square[at - 1], list->square[at]);
      --at;
    }
  }
}

}  // namespace solver
