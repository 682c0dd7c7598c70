#include "index/index_coverage.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "solver/attached_tables.h"
#include "solver/retrograde.h"
#include "solver/solver_board.h"
#include "tablebase/endings.h"
#include "tablebase/index/index_function.h"
#include "tablebase/material_tree.h"

// The mirrors act before the exchange, and the order matters: for symmetry 5, b1 first becomes g1
// and then a7, square 48.
int MapSquare(int symmetry, int square) {
  int file = square & 7;
  int rank = square >> 3;
  if (symmetry & 1) file = 7 - file;
  if (symmetry & 2) rank = 7 - rank;
  if (symmetry & 4) std::swap(file, rank);
  return rank * 8 + file;
}

namespace {

using solver::Board;
using solver::Man;

constexpr uint64_t kNoClass = ~uint64_t{0};  // also: no placement yet

struct Enumerator {
  const EndingDescriptor* ending = nullptr;
  int side = 0;
  bool every_king = false;
  bool pawns = false;
  bool en_passant = false;  // both sides have a pawn
  solver::Material material;
  std::vector<uint64_t> placements;  // per index, the first placement to reach it
  IndexCoverage coverage;

  // The smallest encoding of the placement's images: its symmetry class.
  uint64_t ClassOf(const Board& board, int ep) const {
    uint64_t best = kNoClass;
    for (int symmetry = 0; symmetry < (pawns ? 2 : 8); ++symmetry) {
      int squares[solver::kMaxMen];
      for (int m = 0; m < board.count; ++m) squares[m] = MapSquare(symmetry, board.man[m].square);
      // Like men are sorted by square so that exchanging them gives the same code. The kings, men
      // 0 and 1, keep their places.
      for (int m = 2; m < board.count; ++m) {
        for (int k = m + 1; k < board.count; ++k) {
          if (board.man[m].piece == board.man[k].piece &&
              board.man[m].white == board.man[k].white && squares[k] < squares[m]) {
            std::swap(squares[m], squares[k]);
          }
        }
      }
      // The en-passant square is mapped along with the men; 64, one past the last square, stands
      // for none.
      uint64_t code = ep == kNoEnPassant ? 64 : MapSquare(symmetry, ep);
      for (int m = 0; m < board.count; ++m) code = code * 64 + squares[m];
      best = std::min(best, code);
    }
    return best;
  }

  uint64_t Encode(const Board& board, int ep) const {
    uint64_t code = ep == kNoEnPassant ? 64 : ep;
    for (int m = 0; m < board.count; ++m) code = code * 64 + board.man[m].square;
    return code;
  }

  // Undoes Encode by taking base-64 digits from the last man back; what is left is the en-passant
  // part. Kings on 4 and 60 alone encode as 262460, which yields 60, then 4, then 64 for none.
  uint64_t ClassOfCode(uint64_t code) const {
    int squares[solver::kMaxMen];
    const int count = 2 + static_cast<int>(material.men.size());
    for (int m = count - 1; m >= 0; --m, code /= 64) squares[m] = static_cast<int>(code % 64);
    const int ep = code == 64 ? kNoEnPassant : static_cast<int>(code);
    return ClassOf(solver::MakeBoard(material, squares, side == 0), ep);
  }

  void Record(const Board& board, int ep) {
    solver::Board lists_board = board;
    PieceSquareList first;
    PieceSquareList second;
    solver::ListsFromBoard(lists_board, &first, &second);
    const uint64_t index = ending->index_fn[side](&first, &second, ep, 0);
    ++coverage.placements;
    if (!coverage.error.empty()) return;
    // This must come before placements is indexed, since that vector has just entry_count
    // elements.
    if (index >= ending->entry_count[side]) {
      coverage.error =
          "index " + std::to_string(index) + " beyond the table: " + solver::ToFen(board);
      return;
    }
    coverage.largest = std::max(coverage.largest, index + 1);
    // Most indices are reached once: classes are compared only when two
    // placements meet.
    const uint64_t code = Encode(board, ep);
    if (placements[index] == kNoClass) {
      placements[index] = code;
    } else if (ClassOfCode(placements[index]) != ClassOf(board, ep)) {
      coverage.error =
          "index " + std::to_string(index) + " shared with another class: " + solver::ToFen(board);
    }
  }

  // The en-passant placements: the side to move's pawn beside the other
  // pawn, which has just advanced two squares past an empty square.
  void RecordEnPassant(const Board& board) {
    // Men 2 and 3 are taken for the two pawns, as in kpkp.
    const Man& mover = board.man[2 + (side == 0 ? 0 : 1)];
    const Man& other = board.man[2 + (side == 0 ? 1 : 0)];
    const int rank = side == 0 ? 4 : 3;
    if (mover.square >> 3 != rank || other.square >> 3 != rank) return;
    if (std::abs((mover.square & 7) - (other.square & 7)) != 1) return;
    // For side 0, a pawn that has come to d5, square 35, gives d6, 43, as the en-passant square,
    // and both d6 and d7, 51, must be empty.
    const int behind = side == 0 ? 8 : -8;
    const int ep = other.square + behind;
    for (int m = 0; m < board.count; ++m) {
      if (board.man[m].square == ep || board.man[m].square == ep + behind) return;
    }
    Record(board, ep);
  }

  void Visit(const Board& board) {
    // Place also tries squares that are already taken, so sorting out such boards is left to this
    // test.
    if (!solver::IsLegal(board)) return;
    Record(board, kNoEnPassant);
    if (en_passant) RecordEnPassant(board);
  }

  void Place(int* squares, int next) {
    if (next >= 2 + static_cast<int>(material.men.size()) || next >= solver::kMaxMen) {
      Visit(solver::MakeBoard(material, squares, side == 0));
      return;
    }
    // Like men next to each other in the material are placed in ascending order, so two knights
    // are tried as 2016 pairs instead of 4096. With the first on square 63 the loop below does not
    // run.
    int from = 0;
    if (next > 2 && material.men[next - 2].piece == material.men[next - 3].piece &&
        material.men[next - 2].white == material.men[next - 3].white) {
      from = squares[next - 1] + 1;
    }
    for (int square = from; square < 64; ++square) {
      squares[next] = square;
      Place(squares, next + 1);
    }
  }

  void Run() {
    material = solver::MaterialFromName(ending->ending_name);
    int pawn_sides[2] = {0, 0};
    for (const Man& man : material.men) {
      if (man.piece == solver::kPawn) pawn_sides[man.white] = 1;
    }
    pawns = pawn_sides[0] || pawn_sides[1];
    en_passant = pawn_sides[0] && pawn_sides[1];
    placements.assign(ending->entry_count[side], kNoClass);
    const int mover = side == 0 ? 0 : 1;
    int squares[solver::kMaxMen];
    for (int king = 0; king < 64; ++king) {
      // Without pawns this leaves the 10 squares of the a1-d1-d4 triangle, with pawns the 32
      // squares of files a to d.
      const bool normalised = pawns ? (king & 7) < 4 : (king & 7) < 4 && (king >> 3) <= (king & 7);
      if (!every_king && !normalised) continue;
      squares[mover] = king;
      for (int other = 0; other < 64; ++other) {
        squares[1 - mover] = other;
        Place(squares, 2);
      }
    }
  }
};

}  // namespace

IndexCoverage CoverIndexFunction(int ending_id, int side, bool every_king) {
  BuildTablebaseTables();
  Enumerator enumerator;
  enumerator.ending = &ending_table[ending_id];
  enumerator.side = side;
  enumerator.every_king = every_king;
  enumerator.Run();
  return enumerator.coverage;
}
