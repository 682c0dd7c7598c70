#include "index/large_coverage.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <utility>

#include "solver/attached_tables.h"
#include "solver/retrograde.h"
#include "solver/solver_board.h"
#include "tablebase/endings.h"
#include "tablebase/index/index_function.h"
#include "tablebase/material_tree.h"

namespace {

using solver::Board;
using solver::Man;

constexpr int kNoEp = kNoEnPassant;

int File(int square) {
  return square & 7;
}
int Rank(int square) {
  return square >> 3;
}

bool Adjacent(int a, int b) {
  return std::abs(File(a) - File(b)) <= 1 && std::abs(Rank(a) - Rank(b)) <= 1;
}

int Reflect(int square) {
  return File(square) * 8 + Rank(square);
}

// A check that no man between can block: the index functions number the
// side to move's men only on squares that give none.
bool GivesContactCheck(const Man& man, int king) {
  const int df = std::abs(File(man.square) - File(king));
  const int dr = std::abs(Rank(man.square) - Rank(king));
  switch (man.piece) {
    case solver::kPawn: {
      const int forward = man.white ? 1 : -1;
      return df == 1 && Rank(king) - Rank(man.square) == forward;
    }
    case solver::kKnight:
      return (df == 1 && dr == 2) || (df == 2 && dr == 1);
    case solver::kBishop:
      return df == 1 && dr == 1;
    case solver::kRook:
      return df + dr == 1;
    case solver::kQueen:
      return std::max(df, dr) == 1;
    default:
      return false;
  }
}

struct Ending {
  const EndingDescriptor* descriptor = nullptr;
  int side = 0;
  solver::Material material;
  int count = 0;  // men on the board, kings included
  bool pawns = false;
  bool en_passant = false;
  int mover = 0;  // board index of the side to move's king
  std::vector<int> group;
  std::vector<int> rest;

  bool Like(int a, int b) const {
    const Man& x = material.men[a - 2];
    const Man& y = material.men[b - 2];
    return x.piece == y.piece && x.white == y.white;
  }
  bool MoverMan(int m) const { return material.men[m - 2].white == (mover == 0); }
  bool Pawn(int m) const { return material.men[m - 2].piece == solver::kPawn; }

  // Where the index functions normalise the side to move's king.
  bool NormalisedKing(int square) const {
    if (pawns) return File(square) < 4;
    return File(square) < 4 && Rank(square) <= File(square);
  }
  bool KingPairWalked(int king, int other) const {
    if (king == other || Adjacent(king, other) || !NormalisedKing(king)) return false;
    // Without pawns a king on the diagonal faces the other king on or
    // below it; the placements above are reflections of those.
    if (!pawns && File(king) == Rank(king) && Rank(other) > File(other)) return false;
    return true;
  }

  Board MakeBoard(const int* squares) const {
    return solver::MakeBoard(material, squares, mover == 0);
  }

  uint64_t Index(const Board& board, int ep) const {
    PieceSquareList white;
    PieceSquareList black;
    solver::ListsFromBoard(board, &white, &black);
    return descriptor->index_fn[side](&white, &black, ep, 0);
  }

  // Distinct squares, pawns on ranks 2-7, kings apart, and no contact check
  // of the side not to move, over the kings and the men of `men` (every man
  // when null): a placement whose index is well formed, legal or not.
  bool WellFormed(const int* squares, const std::vector<int>* men = nullptr) const {
    if (Adjacent(squares[0], squares[1])) return false;
    uint64_t seen = (uint64_t{1} << squares[0]) | (uint64_t{1} << squares[1]);
    const int waiting_king = squares[1 - mover];
    for (int m = 2; m < count; ++m) {
      if (men && std::find(men->begin(), men->end(), m) == men->end()) continue;
      const uint64_t bit = uint64_t{1} << squares[m];
      if (seen & bit) return false;
      seen |= bit;
      if (Pawn(m) && (Rank(squares[m]) == 0 || Rank(squares[m]) == 7)) return false;
      const Man man = {material.men[m - 2].piece, material.men[m - 2].white,
                       static_cast<int8_t>(squares[m])};
      if (MoverMan(m) && GivesContactCheck(man, waiting_king)) return false;
    }
    return true;
  }

  // The en-passant squares of a legal placement: a pawn of the side not to
  // move that may just have advanced two squares, with a pawn of the side
  // to move beside it.
  int EnPassantSquares(const Board& board, int* squares) const {
    if (!en_passant) return 0;
    const bool white_moves = mover == 0;
    const int rank = white_moves ? 4 : 3;
    const int behind = white_moves ? 8 : -8;
    uint64_t occupied = 0;
    for (int m = 0; m < board.count; ++m) occupied |= uint64_t{1} << board.man[m].square;
    int found = 0;
    for (int m = 2; m < board.count; ++m) {
      const Man& pushed = board.man[m];
      if (MoverMan(m) || pushed.piece != solver::kPawn || Rank(pushed.square) != rank) continue;
      const int ep = pushed.square + behind;
      if ((occupied >> ep) & 1 || (occupied >> (ep + behind)) & 1) continue;
      bool beside = false;
      for (int k = 2; k < board.count; ++k) {
        const Man& taker = board.man[k];
        beside |= MoverMan(k) && taker.piece == solver::kPawn && Rank(taker.square) == rank &&
                  std::abs(File(taker.square) - File(pushed.square)) == 1;
      }
      if (beside) squares[found++] = ep;
    }
    return found;
  }

  // A code of the placement in which like men are in ascending order.
  uint64_t Code(const int* squares, int ep) const {
    int sorted[solver::kMaxMen];
    std::copy(squares, squares + count, sorted);
    for (int m = 2; m < count; ++m) {
      for (int k = m + 1; k < count && Like(m, k); ++k) {
        if (sorted[k] < sorted[m]) std::swap(sorted[k], sorted[m]);
      }
    }
    uint64_t code = ep == kNoEp ? 64 : ep;
    for (int m = 0; m < count; ++m) code = code * 64 + sorted[m];
    return code;
  }

  // Without pawns, with both kings on the a1-h8 diagonal, a placement and
  // its reflection in it are one class.
  bool KingsOnDiagonal(const int* squares) const {
    return !pawns && File(squares[0]) == Rank(squares[0]) && File(squares[1]) == Rank(squares[1]);
  }
  void Reflected(const int* squares, int* out) const {
    for (int m = 0; m < count; ++m) out[m] = Reflect(squares[m]);
  }
};

Ending MakeEnding(int ending_id, int side) {
  BuildTablebaseTables();
  Ending e;
  e.descriptor = &ending_table[ending_id];
  e.side = side;
  e.material = solver::MaterialFromName(e.descriptor->ending_name);
  e.count = 2 + static_cast<int>(e.material.men.size());
  e.mover = side == 0 ? 0 : 1;
  bool pawn_sides[2] = {false, false};
  for (const Man& man : e.material.men) pawn_sides[man.white] |= man.piece == solver::kPawn;
  e.pawns = pawn_sides[0] || pawn_sides[1];
  e.en_passant = pawn_sides[0] && pawn_sides[1];
  for (int m = 2; m < e.count; ++m) {
    if (e.MoverMan(m)) e.group.push_back(m);
  }
  if (e.group.empty()) {
    for (int m = 2; m < e.count; ++m) {
      if (e.Pawn(m)) e.group.push_back(m);
    }
  }
  for (int m = 2; m < e.count; ++m) {
    if (std::find(e.group.begin(), e.group.end(), m) == e.group.end()) e.rest.push_back(m);
  }
  return e;
}

// Calls visit(squares) for every placement of the men of `free` (board
// indices, in board order) on every square, like men that are both free in
// ascending order, the other squares as given.
template <typename Visit>
void ForEachPlacement(const Ending& e, const std::vector<int>& free, int* squares, size_t next,
                      Visit& visit) {
  if (next == free.size()) {
    visit(squares);
    return;
  }
  const int m = free[next];
  int from = 0;
  if (next > 0 && free[next - 1] == m - 1 && e.Like(m - 1, m)) from = squares[m - 1] + 1;
  for (int square = from; square < 64; ++square) {
    squares[m] = square;
    ForEachPlacement(e, free, squares, next + 1, visit);
  }
}

// Random squares for the men of `men` that make a well-formed placement,
// or false after many tries.
bool RandomCompletion(const Ending& e, const std::vector<int>& men, int* squares,
                      std::mt19937* random) {
  std::uniform_int_distribution<int> any(0, 63);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    for (int m : men) squares[m] = any(*random);
    if (e.WellFormed(squares)) return true;
  }
  return false;
}

struct Ranked {
  uint64_t key;
  int squares[solver::kMaxMen];
};

void SortDescending(std::vector<Ranked>* ranked) {
  std::sort(ranked->begin(), ranked->end(),
            [](const Ranked& a, const Ranked& b) { return a.key > b.key; });
}

struct Search {
  const Ending& e;
  std::mt19937 random;
  CoverageReport report;

  void Fault(const std::string& what, const Board& board, int ep) {
    if (report.error.empty())
      report.error =
          what + ": " + solver::ToFen(board) + (ep == kNoEp ? "" : " ep " + std::to_string(ep));
  }

  // Indexes a legal placement; true when it is legal.
  bool Record(const Board& board, int ep, uint64_t* best) {
    const uint64_t index = e.Index(board, ep);
    ++report.placements;
    if (index >= e.descriptor->entry_count[e.side]) Fault("index beyond the table", board, ep);
    *best = std::max(*best, index + 1);
    return true;
  }

  // King pairs of the walk, each with the key of one well-formed placement
  // of the other men (`place` fills them), best first.
  template <typename Place>
  std::vector<Ranked> RankKingPairs(Place place) {
    std::vector<Ranked> ranked;
    for (int king = 0; king < 64; ++king) {
      for (int other = 0; other < 64; ++other) {
        if (!e.KingPairWalked(king, other)) continue;
        Ranked r{};
        r.squares[e.mover] = king;
        r.squares[1 - e.mover] = other;
        int ep = kNoEp;
        if (!place(r.squares, &ep)) continue;
        r.key = e.Index(e.MakeBoard(r.squares), ep);
        ranked.push_back(r);
      }
    }
    SortDescending(&ranked);
    return ranked;
  }

  // The largest regular index: down the king pairs, then down the group
  // placements of one king pair, until every placement of the other men
  // around one of them holds a legal one.
  uint64_t LargestRegular() {
    std::vector<int> everyone(e.group);
    everyone.insert(everyone.end(), e.rest.begin(), e.rest.end());
    const auto kings = RankKingPairs(
        [&](int* squares, int*) { return RandomCompletion(e, everyone, squares, &random); });
    for (const Ranked& pair : kings) {
      std::vector<Ranked> groups;
      int squares[solver::kMaxMen];
      std::copy(pair.squares, pair.squares + solver::kMaxMen, squares);
      auto rank_group = [&](int* s) {
        if (!e.WellFormed(s, &e.group)) return;
        Ranked r{};
        std::copy(s, s + solver::kMaxMen, r.squares);
        if (!RandomCompletion(e, e.rest, r.squares, &random)) return;
        r.key = e.Index(e.MakeBoard(r.squares), kNoEp);
        groups.push_back(r);
      };
      ForEachPlacement(e, e.group, squares, 0, rank_group);
      SortDescending(&groups);
      for (const Ranked& group : groups) {
        uint64_t best = 0;
        int around[solver::kMaxMen];
        std::copy(group.squares, group.squares + solver::kMaxMen, around);
        auto visit = [&](int* s) {
          const Board board = e.MakeBoard(s);
          if (solver::IsLegal(board)) Record(board, kNoEp, &best);
        };
        ForEachPlacement(e, e.rest, around, 0, visit);
        if (best > 0) return best;
      }
    }
    return 0;
  }

  // The men of an en-passant placement: the first pawn of the side not to
  // move on the square it advanced to, the first pawn of the side to move
  // beside it, the others anywhere.
  struct Capture {
    int pushed = -1;
    int taker = -1;
    std::vector<int> others;
  };

  Capture CaptureMen() const {
    Capture c;
    for (int m = 2; m < e.count; ++m) {
      if (!e.Pawn(m)) continue;
      if (e.MoverMan(m) && c.taker < 0) c.taker = m;
      if (!e.MoverMan(m) && c.pushed < 0) c.pushed = m;
    }
    for (int m = 2; m < e.count; ++m) {
      if (m != c.pushed && m != c.taker) c.others.push_back(m);
    }
    return c;
  }

  // Puts the two pawns on their files; returns the en-passant square.
  int PlaceCapture(const Capture& c, int pushed_file, int taker_file, int* squares) const {
    const bool white_moves = e.mover == 0;
    const int rank = white_moves ? 4 : 3;
    squares[c.pushed] = rank * 8 + pushed_file;
    squares[c.taker] = rank * 8 + taker_file;
    return squares[c.pushed] + (white_moves ? 8 : -8);
  }

  template <typename Visit>
  void ForEachCapture(int* squares, Visit& visit) {
    const Capture c = CaptureMen();
    for (int file = 0; file < 8; ++file) {
      for (int step : {-1, 1}) {
        if (file + step < 0 || file + step > 7) continue;
        const int ep = PlaceCapture(c, file, file + step, squares);
        auto with_ep = [&](int* s) { visit(s, ep); };
        ForEachPlacement(e, c.others, squares, 0, with_ep);
      }
    }
  }

  bool EnPassantValid(const Board& board, int ep) const {
    int squares[4];
    const int found = e.EnPassantSquares(board, squares);
    return std::find(squares, squares + found, ep) != squares + found;
  }

  uint64_t LargestEnPassant() {
    const auto kings = RankKingPairs([&](int* squares, int* ep) {
      // One well-formed en-passant placement, drawn at random.
      const Capture capture = CaptureMen();
      std::uniform_int_distribution<int> file(0, 7);
      std::uniform_int_distribution<int> coin(0, 1);
      for (int attempt = 0; attempt < 1000; ++attempt) {
        const int pushed = file(random);
        const int taker = pushed + (coin(random) ? 1 : -1);
        if (taker < 0 || taker > 7) continue;
        *ep = PlaceCapture(capture, pushed, taker, squares);
        if (!RandomCompletion(e, capture.others, squares, &random)) continue;
        if (EnPassantValid(e.MakeBoard(squares), *ep)) return true;
      }
      return false;
    });
    for (const Ranked& pair : kings) {
      uint64_t best = 0;
      int squares[solver::kMaxMen];
      std::copy(pair.squares, pair.squares + solver::kMaxMen, squares);
      auto visit = [&](int* s, int ep) {
        const Board board = e.MakeBoard(s);
        if (solver::IsLegal(board) && EnPassantValid(board, ep)) Record(board, ep, &best);
      };
      ForEachCapture(squares, visit);
      if (best > 0) return best;
    }
    return 0;
  }
};

// Calls visit(squares, ep) for each legal placement of `free` around the
// given squares, once without and once per en-passant square.
template <typename Visit>
void ForEachLegal(const Ending& e, const std::vector<int>& free, int* squares, Visit& visit) {
  auto legal = [&](int* s) {
    const Board board = e.MakeBoard(s);
    if (!solver::IsLegal(board)) return;
    visit(s, kNoEp);
    int eps[4];
    const int found = e.EnPassantSquares(board, eps);
    for (int k = 0; k < found; ++k) visit(s, eps[k]);
  };
  ForEachPlacement(e, free, squares, 0, legal);
}

// The indices a class holds: the placement's, and with both kings on the
// diagonal its reflection's when that differs. Calls store(index) for each.
// Returns false for a placement that is the larger of such a pair, which
// its smaller twin stands for.
template <typename Store>
bool ClassIndices(const Ending& e, const int* squares, int ep, Store store) {
  const uint64_t index = e.Index(e.MakeBoard(squares), ep);
  if (!e.KingsOnDiagonal(squares)) {
    store(index, e.Code(squares, ep));
    return true;
  }
  int twin[solver::kMaxMen];
  e.Reflected(squares, twin);
  const uint64_t code = e.Code(squares, ep);
  const uint64_t twin_code = e.Code(twin, ep);
  if (twin_code < code) return false;
  store(index, code);
  const uint64_t twin_index = e.Index(e.MakeBoard(twin), ep);
  if (twin_index != index) store(twin_index, code);
  return true;
}

}  // namespace

CoverageReport FindLargestIndex(int ending_id, int side, uint32_t seed) {
  const Ending e = MakeEnding(ending_id, side);
  Search search{e, std::mt19937(seed), {}};
  uint64_t largest = search.LargestRegular();
  if (largest == 0 && search.report.error.empty()) search.report.error = "no legal placement";
  if (e.en_passant) {
    const uint64_t capture = search.LargestEnPassant();
    if (capture == 0 && search.report.error.empty())
      search.report.error = "no en-passant placement";
    largest = std::max(largest, capture);
  }
  search.report.largest = largest;
  return search.report;
}

CoverageReport WalkEveryPlacement(int ending_id, int side) {
  const Ending e = MakeEnding(ending_id, side);
  CoverageReport report;
  const uint64_t entries = e.descriptor->entry_count[side];
  std::vector<uint64_t> reached((entries + 63) / 64, 0);
  std::vector<int> men;
  for (int m = 2; m < e.count; ++m) men.push_back(m);
  int squares[solver::kMaxMen];
  auto visit = [&](int* s, int ep) {
    ++report.placements;
    ClassIndices(e, s, ep, [&](uint64_t index, uint64_t) {
      if (!report.error.empty()) return;
      const Board board = e.MakeBoard(s);
      if (index >= entries) {
        report.error =
            "index " + std::to_string(index) + " beyond the table: " + solver::ToFen(board);
        return;
      }
      uint64_t& word = reached[index / 64];
      const uint64_t bit = uint64_t{1} << (index % 64);
      if (word & bit) {
        report.error = "index " + std::to_string(index) +
                       " shared with another class: " + solver::ToFen(board) +
                       (ep == kNoEp ? "" : " ep " + std::to_string(ep));
      }
      word |= bit;
      report.largest = std::max(report.largest, index + 1);
    });
  };
  for (int king = 0; king < 64; ++king) {
    for (int other = 0; other < 64; ++other) {
      if (!e.KingPairWalked(king, other)) continue;
      squares[e.mover] = king;
      squares[1 - e.mover] = other;
      ForEachLegal(e, men, squares, visit);
    }
  }
  return report;
}

CoverageReport CheckBlock(int ending_id, int side, const Block& block) {
  const Ending e = MakeEnding(ending_id, side);
  CoverageReport report;
  std::vector<int> free;
  int squares[solver::kMaxMen] = {};
  for (int m = 2; m < e.count; ++m) {
    const auto fixed = std::find(block.fixed_men.begin(), block.fixed_men.end(), m - 2);
    if (fixed == block.fixed_men.end()) {
      free.push_back(m);
    } else {
      squares[m] = block.fixed_squares[fixed - block.fixed_men.begin()];
    }
  }
  std::vector<std::pair<uint64_t, uint64_t>> indices;  // index, class
  auto visit = [&](int* s, int ep) {
    ++report.placements;
    ClassIndices(e, s, ep, [&](uint64_t index, uint64_t code) {
      if (index >= e.descriptor->entry_count[side] && report.error.empty()) {
        report.error = "index " + std::to_string(index) +
                       " beyond the table: " + solver::ToFen(e.MakeBoard(s));
      }
      report.largest = std::max(report.largest, index + 1);
      indices.push_back({index, code});
    });
  };
  // The other king's square and the next one apart from the king: two
  // neighbouring king pairs, so that overlapping ranges of pairs show.
  int others[2] = {block.other_king, -1};
  for (int next = block.other_king + 1; next < 64; ++next) {
    if (e.KingPairWalked(block.king, next)) {
      others[1] = next;
      break;
    }
  }
  for (int other : others) {
    if (other < 0 || !e.KingPairWalked(block.king, other)) continue;
    squares[e.mover] = block.king;
    squares[1 - e.mover] = other;
    ForEachLegal(e, free, squares, visit);
  }
  std::sort(indices.begin(), indices.end());
  for (size_t k = 1; k < indices.size() && report.error.empty(); ++k) {
    if (indices[k].first == indices[k - 1].first && indices[k].second != indices[k - 1].second) {
      report.error = "index " + std::to_string(indices[k].first) + " shared by classes " +
                     std::to_string(indices[k - 1].second) + " and " +
                     std::to_string(indices[k].second);
    }
  }
  return report;
}

std::vector<Block> RandomBlocks(int ending_id, int side, int count, int free, uint32_t seed) {
  const Ending e = MakeEnding(ending_id, side);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> any(0, 63);
  const int men = e.count - 2;
  std::vector<Block> blocks;
  for (int b = 0; b < count; ++b) {
    Block base;
    do {
      base.king = any(random);
      base.other_king = any(random);
    } while (!e.KingPairWalked(base.king, base.other_king));
    // Every choice of the free men, as a bit mask over the men.
    for (int mask = 0; mask < (1 << men); ++mask) {
      if (__builtin_popcount(mask) != std::min(free, men)) continue;
      Block block = base;
      for (int m = 0; m < men; ++m) {
        if (mask & (1 << m)) continue;
        block.fixed_men.push_back(m);
        int square;
        bool taken;
        do {
          square = any(random);
          taken = square == block.king || square == block.other_king ||
                  std::find(block.fixed_squares.begin(), block.fixed_squares.end(), square) !=
                      block.fixed_squares.end();
        } while (taken || (e.Pawn(m + 2) && (Rank(square) == 0 || Rank(square) == 7)));
        block.fixed_squares.push_back(square);
      }
      blocks.push_back(block);
    }
  }
  return blocks;
}
