// Table files attached for tests, in place of the path scan.
//
// Attaching a file does what the scan does for one raw file: builds the
// lookup tables, records the path, gives the side its cache buckets and
// registers the ending's material. Files live in a fresh directory under the
// system's temporary directory.
#pragma once

#include <string>

#include "solver/solver_board.h"
#include "tablebase/index/index_function.h"

namespace solver {

// "krk.qzw" or "krk.qzb".
std::string TableFileName(int ending_id, int side);

void AttachTestTableFile(int ending_id, int side, const std::string& path);

// Closes and forgets every attached file.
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
