/*
 * Turns the test solver's values into table files on disk, raw first and then compressed.
 * WriteTableFiles sets up one SideWriter for each side that has a table and calls Run, which sets
 * the two kings; Place adds the other men recursively, and Store files the value of a finished
 * board under the engine's index. OneByteEntry shrinks a solver value to the stored byte.
 * WriteCompressedTables reads the raw files back from disk, so WriteTableFiles must have run
 * first.
 */
#include "solver/table_writer.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "solver/attached_tables.h"
#include "solver/retrograde.h"
#include "table_encoder.h"
#include "tablebase/endings.h"

namespace solver {

namespace {

constexpr int8_t kUnreached = 127;

// The caller sets ending, side, material and entries before Run; entries needs its full size by
// then, since Store does not grow it.
struct SideWriter {
  const EndingDescriptor* ending = nullptr;
  int side = 0;
  Material material;
  std::vector<int8_t> entries;
  uint64_t positions = 0;
  std::string error;

  void Store(const Board& board) {
    if (!IsLegal(board)) return;
    PieceSquareList lists[2];
    ListsFromBoard(board, &lists[0], &lists[1]);
    const uint64_t index = ending->index_fn[side](&lists[0], &lists[1], 127, 0);
    const int8_t entry = static_cast<int8_t>(OneByteEntry(ValueOf(board)));
    // Tested before entries is touched. The first error text is kept and the enumeration goes on
    // with the next position.
    if (index >= entries.size()) {
      if (error.empty())
        error = "index " + std::to_string(index) + " beyond the table: " + ToFen(board);
      return;
    }
    // Two positions may share an index as long as they agree on the value; positions then counts
    // both.
    if (entries[index] != kUnreached && entries[index] != entry && error.empty()) {
      error = "two values at index " + std::to_string(index) + ": " + ToFen(board);
    }
    entries[index] = entry;
    ++positions;
  }

  // Places the men from `next` on, like men in ascending order.
  void Place(int* squares, int next, Board* board) {
    if (next >= board->count || next >= kMaxMen) {
      *board = MakeBoard(material, squares, board->white_to_move);
      Store(*board);
      return;
    }
    int from = 0;
    // Like men are interchangeable: on squares 5 and 9 they are visited as (5, 9) but not as (9,
    // 5). The test next > 2 keeps the index next - 3 from going below zero.
    if (next > 2 && material.men[next - 2].piece == material.men[next - 3].piece &&
        material.men[next - 2].white == material.men[next - 3].white) {
      from = squares[next - 1] + 1;
    }
    for (int square = from; square < 64; ++square) {
      squares[next] = square;
      Place(squares, next + 1, board);
    }
  }

  void Run() {
    const bool pawns = [&] {
      for (const Man& man : material.men) {
        if (man.piece == kPawn) return true;
      }
      return false;
    }();
    Board board;
    board.count = 2 + static_cast<int>(material.men.size());
    board.white_to_move = side == 0;
    int squares[kMaxMen];
    const int mover = side == 0 ? 0 : 1;
    for (int king = 0; king < 64; ++king) {
      // Without pawns this leaves 4 + 3 + 2 + 1 = 10 king squares, with pawns 32.
      const bool normalised = pawns ? (king & 7) < 4 : (king & 7) < 4 && (king >> 3) <= (king & 7);
      if (!normalised) continue;
      squares[mover] = king;
      for (int other = 0; other < 64; ++other) {
        squares[1 - mover] = other;
        Place(squares, 2, &board);
      }
    }
  }
};

}  // namespace

// A win of 32766 counts as 1 move and is stored as 126; 32641 is 126 moves, stored as 1; 32640 no
// longer fits and becomes -128. Losses count from 0: -32766 gives -126, -32641 gives -1, and
// -32640 becomes -127.
int OneByteEntry(int value) {
  if (value > 0) {
    const int moves = 32767 - value;
    return moves <= 126 ? 127 - moves : -128;
  }
  if (value < 0) {
    const int moves = value + 32766;
    return moves <= 125 ? moves - 126 : -127;
  }
  return 0;
}

WrittenTables WriteTableFiles(int ending_id, const std::string& directory) {
  const EndingDescriptor* ending = &ending_table[ending_id];
  WrittenTables written;
  const int sides = ending->ending_flags & kOneTableForBothSides ? 1 : 2;
  for (int side = 0; side < sides; ++side) {
    SideWriter writer;
    writer.ending = ending;
    writer.side = side;
    writer.material = MaterialFromName(ending->ending_name);
    writer.entries.assign(ending->entry_count[side], kUnreached);
    writer.Run();
    written.positions += writer.positions;
    if (written.error.empty()) written.error = writer.error;
    const std::string path = directory + "/" + TableFileName(ending_id, side);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(writer.entries.data()),
              static_cast<std::streamsize>(writer.entries.size()));
    if (!out) written.error = "cannot write " + path;
    written.path[side] = path;
  }
  return written;
}

std::string WriteCompressedTables(int ending_id, const WrittenTables& raw,
                                  const std::string& directory, CompressedName form) {
  const std::string name = ending_table[ending_id].ending_name;
  for (int side = 0; side < 2; ++side) {
    if (raw.path[side].empty()) continue;
    std::ifstream in(raw.path[side], std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    const std::vector<uint8_t> file = EncodeCompressedTable(bytes.data(), bytes.size());
    if (file.empty()) return "cannot compress " + raw.path[side];
    const std::string suffix = side ? "qzb" : "qzw";
    // Both arrays follow the order of CompressedName: kAllUnderscores is 2, so side 1 of krk
    // becomes krk_qzb_qzc.
    const char* const forms[] = {".", "_", "_", ""};
    const char* const ends[] = {".qzc", ".qzc", "_qzc", ".qzc"};
    const int k = static_cast<int>(form);
    const std::string path = directory + "/" + name + forms[k] + suffix + ends[k];
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    if (!out) return "cannot write " + path;
  }
  return "";
}

}  // namespace solver
