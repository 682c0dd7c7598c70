// Table files for tests, found by the engine's own path scan.
//
// A test writes its files into a fresh directory under the system's
// temporary directory and scans it; the block cache then gets a buffer of
// its own. Leaving the scope of ScratchTables drops the tables, switches the
// cache off and removes the directory.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "solver/solver_board.h"
#include "tablebase/index/index_function.h"

namespace solver {

// "krk.qzw" or "krk.qzb".
std::string TableFileName(int ending_id, int side);

// Scans the directory list with ScanTablebasePaths and gives the cache a
// buffer of cache_entries entries; answers the scan's piece count.
int ScanTestTables(const std::string& directory_list, int cache_entries = 64);

// The buffer size that holds that many cache entries.
uint32_t CacheBytesFor(int cache_entries);

// Drops every table and switches the cache off.
void DetachTestTableFiles();

// A new empty directory; removed with RemoveTemporaryDirectory.
std::string MakeTemporaryDirectory();
void RemoveTemporaryDirectory(const std::string& directory);

// A temporary directory for one test's table files: on leaving the scope,
// however the test ends, the files are detached and the directory removed.
struct ScratchTables {
  std::string directory = MakeTemporaryDirectory();
  ~ScratchTables() {
    DetachTestTableFiles();
    RemoveTemporaryDirectory(directory);
  }
};

// A FIFO under a table's name, which must never be opened as a table.
// Should a reader still wait on it after a few seconds, the guard opens it
// for writing to let the reader go, so that a test fails rather than hangs.
class FifoGuard {
 public:
  explicit FifoGuard(const std::string& path);
  ~FifoGuard();
  bool Made() const { return made_; }
  // Whether a reader had to be let go.
  bool Released() const { return released_; }

 private:
  std::string path_;
  std::mutex mutex_;
  std::condition_variable finished_;
  bool made_ = false;
  bool done_ = false;
  std::atomic<bool> released_{false};
  std::thread watchdog_;
};

// The index functions' view of a board: White's men first.
void ListsFromBoard(const Board& board, PieceSquareList* white, PieceSquareList* black);

}  // namespace solver
