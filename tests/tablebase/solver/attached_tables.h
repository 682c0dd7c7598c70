// Table files for tests, found by the engine's own path scan.
//
// A test writes its files into a fresh directory under the system's
// temporary directory and scans it; the block cache then gets a buffer of
// its own. Leaving the scope of ScratchTables drops the tables, switches the
// cache off and removes the directory.
#pragma once

#include <cstdint>
#include <string>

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

// The index functions' view of a board: White's men first.
void ListsFromBoard(const Board& board, PieceSquareList* white, PieceSquareList* black);

}  // namespace solver
