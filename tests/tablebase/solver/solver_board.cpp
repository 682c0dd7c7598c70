/*
 * Plays the moves of a small ending forwards and backwards on a plain list of men, and converts
 * that list to and from FEN. The list has a fixed order the code relies on: White's king in slot
 * 0, Black's in slot 1, the other men after them. Successors are made by copying the board,
 * changing the copy and keeping it only if the mover's king is not attacked. Predecessors are made
 * the same way from empty squares and kept if the earlier position is legal. Attack tests read
 * tables built on first use, while move generation walks the board step by step.
 */
#include "solver/solver_board.h"

#include <cstdlib>
#include <utility>

namespace solver {

namespace {

struct Step {
  int file;
  int rank;
};

constexpr Step kKnightSteps[8] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                  {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr Step kKingSteps[8] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
constexpr Step kDiagonal[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
constexpr Step kStraight[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

// The occupied squares as a set, bit s for square s.
using Occupancy = uint64_t;

Occupancy Occupy(const Board& board) {
  Occupancy occupancy = 0;
  for (int m = 0; m < board.count; ++m) occupancy |= uint64_t{1} << board.man[m].square;
  return occupancy;
}

bool Occupied(Occupancy occupancy, int square) {
  return (occupancy >> square) & 1;
}

// The position of the man on a square in the list, or -1.
int ManAt(const Board& board, int square) {
  for (int m = 0; m < board.count; ++m) {
    if (board.man[m].square == square) return m;
  }
  return -1;
}

// The square one step away, or -1 off the board.
int Target(int square, Step step) {
  // File and rank are checked apart because a bare square number would wrap: one step right of h1
  // (7) would give 8, which is a2.
  const int file = FileOf(square) + step.file;
  const int rank = RankOf(square) + step.rank;
  if (file < 0 || file > 7 || rank < 0 || rank > 7) return -1;
  return rank * 8 + file;
}

template <typename Visit>
void ForEachStep(int square, const Step* steps, int count, Visit visit) {
  for (int k = 0; k < count; ++k) {
    const int target = Target(square, steps[k]);
    if (target >= 0) visit(target);
  }
}

// Each square of each ray up to and including the first occupied one.
template <typename Visit>
void ForEachRay(int square, const Step* steps, int count, Occupancy occupancy, Visit visit) {
  for (int k = 0; k < count; ++k) {
    for (int target = Target(square, steps[k]); target >= 0; target = Target(target, steps[k])) {
      visit(target);
      // The stop comes after the visit, so a blocker's own square is reported; callers decide
      // whether it is a capture, a friend or no origin for an unmove.
      if (Occupied(occupancy, target)) break;
    }
  }
}

// The squares a man moves to or attacks, pawns aside.
template <typename Visit>
void ForEachPieceTarget(const Man& man, Occupancy occupancy, Visit visit) {
  switch (man.piece) {
    case kKnight:
      ForEachStep(man.square, kKnightSteps, 8, visit);
      break;
    case kKing:
      ForEachStep(man.square, kKingSteps, 8, visit);
      break;
    case kBishop:
      ForEachRay(man.square, kDiagonal, 4, occupancy, visit);
      break;
    case kRook:
      ForEachRay(man.square, kStraight, 4, occupancy, visit);
      break;
    case kQueen:
      ForEachRay(man.square, kDiagonal, 4, occupancy, visit);
      ForEachRay(man.square, kStraight, 4, occupancy, visit);
      break;
    // Pawns fall through to here and visit nothing, so callers must deal with them before calling.
    default:
      break;
  }
}

// Attack tests from two tables made by walking the board once: the squares
// each kind of man reaches on an empty board, and the squares strictly
// between two squares of one line.
struct AttackTables {
  // Only pawns differ by colour, and their entries hold the capture squares, not the forward step.
  uint64_t reach[2][kKing + 1][64];  // [white][piece][from]
  // Zero both for neighbouring squares and for squares on no common line, so it means "nothing in
  // the way" only once reach has said yes.
  uint64_t between[64][64];
};

AttackTables MakeAttackTables() {
  AttackTables t{};
  for (int from = 0; from < 64; ++from) {
    for (int white = 0; white < 2; ++white) {
      for (int file_step : {-1, 1}) {
        const int target = Target(from, {file_step, white ? 1 : -1});
        if (target >= 0) t.reach[white][kPawn][from] |= uint64_t{1} << target;
      }
    }
    auto mark = [&](int piece, int target) {
      t.reach[0][piece][from] |= uint64_t{1} << target;
      t.reach[1][piece][from] |= uint64_t{1} << target;
    };
    ForEachStep(from, kKnightSteps, 8, [&](int target) { mark(kKnight, target); });
    ForEachStep(from, kKingSteps, 8, [&](int target) { mark(kKing, target); });
    for (const Step& step : kDiagonal) {
      uint64_t passed = 0;
      for (int target = Target(from, step); target >= 0; target = Target(target, step)) {
        mark(kBishop, target);
        mark(kQueen, target);
        // Stored before the target joins the passed squares, which leaves both ends out. From a1
        // along the rank, b1 gets 0, c1 gets 2 (b1) and d1 gets 6 (b1 and c1).
        t.between[from][target] = passed;
        passed |= uint64_t{1} << target;
      }
    }
    for (const Step& step : kStraight) {
      uint64_t passed = 0;
      for (int target = Target(from, step); target >= 0; target = Target(target, step)) {
        mark(kRook, target);
        mark(kQueen, target);
        t.between[from][target] = passed;
        passed |= uint64_t{1} << target;
      }
    }
  }
  return t;
}

const AttackTables& Attack() {
  // Built once, on the first call, and shared by all later attack tests.
  static const AttackTables tables = MakeAttackTables();
  return tables;
}

bool Attacks(const Man& man, Occupancy occupancy, int square) {
  const AttackTables& t = Attack();
  // This test must come first, since between is also zero for unrelated squares. Knight, king and
  // pawn attacks then pass the second test at once, as nothing lies between; a rook on a1 reaches
  // d1 unless a man stands on b1 or c1.
  if (!((t.reach[man.white][man.piece][man.square] >> square) & 1)) return false;
  return (t.between[man.square][square] & occupancy) == 0;
}

// by_white is compared directly with the man's colour, so it has to be exactly 0 or 1.
bool AttackedWith(const Board& board, Occupancy occupancy, int square, int by_white) {
  for (int m = 0; m < board.count; ++m) {
    if (board.man[m].white == by_white && Attacks(board.man[m], occupancy, square)) return true;
  }
  return false;
}

// The mover's king must not stand attacked once the move is made.
void AddIfLegal(const Board& after, int mover_white, std::vector<Board>* out) {
  // Taken from the board after the move: the king's old square is empty, so a king retreating
  // along a rook's line is still found attacked, and a captured man no longer gives check.
  const Occupancy occupancy = Occupy(after);
  if (AttackedWith(after, occupancy, after.man[mover_white ? 0 : 1].square, !mover_white)) return;
  out->push_back(after);
}

// The captured argument is a slot in the list, or -1 for a quiet move. The square is written
// before the list closes up, while slot m still names the mover; afterwards the mover may sit one
// slot lower. Callers never pass a king as captured, which keeps the kings in slots 0 and 1.
Board Moved(const Board& board, int m, int to, int captured) {
  Board after = board;
  after.man[m].square = static_cast<int8_t>(to);
  after.white_to_move = !board.white_to_move;
  if (captured >= 0) {
    for (int k = captured; k + 1 < after.count; ++k) after.man[k] = after.man[k + 1];
    after.count--;
  }
  return after;
}

void PawnSuccessors(const Board& board, int m, Occupancy occupancy, std::vector<Board>* out) {
  const Man& pawn = board.man[m];
  const int forward = pawn.white ? 8 : -8;
  const int last_rank = pawn.white ? 7 : 0;
  auto add = [&](int to, int captured) {
    Board after = Moved(board, m, to, captured);
    // The captured man was removed, so the pawn may have moved down a slot.
    const int slot = captured >= 0 && captured < m ? m - 1 : m;
    if (RankOf(to) != last_rank) return AddIfLegal(after, pawn.white, out);
    // One copy serves all four promotions, because each pass overwrites the piece in the same
    // slot. A pawn in slot 4 that captures slot 2 is found in slot 3.
    for (int8_t piece : {kQueen, kRook, kBishop, kKnight}) {
      after.man[slot].piece = piece;
      AddIfLegal(after, pawn.white, out);
    }
  };
  // Stays on the board only because a pawn never stands on the first or last rank, which IsLegal
  // enforces.
  const int one = pawn.square + forward;
  if (!Occupied(occupancy, one)) {
    add(one, -1);
    const int start_rank = pawn.white ? 1 : 6;
    const int two = one + forward;
    // The rank test has to precede the occupancy test: for a white pawn on the seventh rank, two
    // is 64 or more, too large a shift for the set.
    if (RankOf(pawn.square) == start_rank && !Occupied(occupancy, two)) add(two, -1);
  }
  for (int side_step : {-1, 1}) {
    const int file = FileOf(pawn.square) + side_step;
    if (file < 0 || file > 7) continue;
    const int to = one + side_step;
    const int victim = Occupied(occupancy, to) ? ManAt(board, to) : -1;
    // A capture needs an enemy man on the target square itself, so no en passant move arises.
    // Kings are left out because removing one would shift the list and break the fixed slots.
    if (victim >= 0 && board.man[victim].white != pawn.white && board.man[victim].piece != kKing) {
      add(to, victim);
    }
  }
}

}  // namespace

bool IsSquareAttacked(const Board& board, int square, int by_white) {
  return AttackedWith(board, Occupy(board), square, by_white);
}

bool SideToMoveInCheck(const Board& board) {
  const int king = board.man[board.white_to_move ? 0 : 1].square;
  return IsSquareAttacked(board, king, !board.white_to_move);
}

// Legal means no shared squares, no pawn on an end rank, and the side that is not to move not in
// check. The side to move may be in check. Adjacent kings are refused too, as each attacks the
// other's square.
bool IsLegal(const Board& board) {
  uint64_t seen = 0;
  for (int m = 0; m < board.count; ++m) {
    const Man& man = board.man[m];
    const uint64_t bit = uint64_t{1} << man.square;
    if (seen & bit) return false;
    seen |= bit;
    if (man.piece == kPawn && (RankOf(man.square) == 0 || RankOf(man.square) == 7)) return false;
  }
  const int waiting_king = board.man[board.white_to_move ? 1 : 0].square;
  return !AttackedWith(board, seen, waiting_king, board.white_to_move);
}

// Replaces the contents of the output list. An empty result means mate or stalemate, and
// SideToMoveInCheck tells which.
void LegalSuccessors(const Board& board, std::vector<Board>* successors) {
  successors->clear();
  const Occupancy occupancy = Occupy(board);
  for (int m = 0; m < board.count; ++m) {
    const Man& man = board.man[m];
    if (man.white != board.white_to_move) continue;
    if (man.piece == kPawn) {
      PawnSuccessors(board, m, occupancy, successors);
      continue;
    }
    ForEachPieceTarget(man, occupancy, [&](int to) {
      const int victim = Occupied(occupancy, to) ? ManAt(board, to) : -1;
      if (victim >= 0 &&
          (board.man[victim].white == man.white || board.man[victim].piece == kKing)) {
        return;
      }
      AddIfLegal(Moved(board, m, to, victim), man.white, successors);
    });
  }
}

// Finds the positions of the same material from which one quiet move leads here; captures and
// promotions are not undone. The man taken back belongs to the side that is not to move now.
void LegalPredecessors(const Board& board, std::vector<Board>* predecessors) {
  predecessors->clear();
  const Occupancy occupancy = Occupy(board);
  const int moved_white = !board.white_to_move;
  auto add = [&](int m, int from) {
    Board before = board;
    before.man[m].square = static_cast<int8_t>(from);
    before.white_to_move = moved_white;
    if (IsLegal(before)) predecessors->push_back(before);
  };
  for (int m = 0; m < board.count; ++m) {
    const Man& man = board.man[m];
    if (man.white != moved_white) continue;
    if (man.piece == kPawn) {
      const int back = man.white ? -8 : 8;
      const int one = man.square + back;
      // A pawn on its starting rank has nowhere to come from: a white one on e2 would step back to
      // e1. The same skip covers a blocked square, which rules out the double step as well. From
      // e4 (28) the origins are e3 (20) and, if that is empty, e2 (12).
      if (RankOf(one) == 0 || RankOf(one) == 7 || Occupied(occupancy, one)) continue;
      add(m, one);
      const int double_rank = man.white ? 3 : 4;
      const int two = one + back;
      if (RankOf(man.square) == double_rank && !Occupied(occupancy, two)) add(m, two);
      continue;
    }
    // Pieces move alike both ways; only empty squares can be where they came
    // from, since a capture would have changed the material.
    ForEachPieceTarget(man, occupancy, [&](int from) {
      if (!Occupied(occupancy, from)) add(m, from);
    });
  }
}

Board ColoursExchanged(const Board& board) {
  Board flipped = board;
  flipped.white_to_move = !board.white_to_move;
  for (int m = 0; m < board.count; ++m) {
    flipped.man[m].white = !board.man[m].white;
    // Flips the rank and keeps the file: a1 (0) becomes a8 (56), so pawns still advance the right
    // way for their new colour.
    flipped.man[m].square = static_cast<int8_t>(board.man[m].square ^ 56);
  }
  // The recoloured kings are in each other's slots, and the swap restores White's to slot 0. The
  // other men keep their order.
  std::swap(flipped.man[0], flipped.man[1]);
  return flipped;
}

// Like men listed in a different order give the same text, so two boards can be compared by their
// FEN. Castling, en passant and the move counters are written as fixed fields.
std::string ToFen(const Board& board) {
  char squares[64];
  for (char& c : squares) c = 0;
  for (int m = 0; m < board.count; ++m) {
    const char letters[] = " pnbrqk";
    const char letter = letters[board.man[m].piece];
    squares[board.man[m].square] =
        board.man[m].white ? static_cast<char>(letter - 'a' + 'A') : letter;
  }
  std::string fen;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const char c = squares[rank * 8 + file];
      if (c == 0) {
        ++empty;
        continue;
      }
      if (empty) fen += static_cast<char>('0' + empty);
      empty = 0;
      fen += c;
    }
    if (empty) fen += static_cast<char>('0' + empty);
    if (rank) fen += '/';
  }
  fen += board.white_to_move ? " w - - 0 1" : " b - - 0 1";
  return fen;
}

}  // namespace solver

namespace solver {

// Reads the placement and the side to move and ignores the later fields. On failure the caller's
// board is left untouched. The result is not checked for legality; that is for IsLegal.
bool BoardFromFen(const std::string& fen, Board* board) {
  const std::string letters = "pnbrqk";
  Board parsed;
  // Slots 0 and 1 are reserved for the kings, wherever they turn up in the text, so other men
  // start at slot 2.
  parsed.count = 2;
  int kings[2] = {0, 0};
  int rank = 7;
  int file = 0;
  size_t k = 0;
  for (; k < fen.size() && fen[k] != ' '; ++k) {
    const char c = fen[k];
    if (c == '/') {
      --rank;
      file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
    } else {
      // Setting bit 0x20 turns a capital into its small letter, so one search serves both colours.
      // The index plus one is the piece code, the reverse of the lookup in ToFen.
      const size_t piece = letters.find(static_cast<char>(c | 0x20));
      if (piece == std::string::npos || rank < 0 || file > 7) return false;
      const int8_t white = c < 'a';
      const Man man = {static_cast<int8_t>(piece + 1), white, static_cast<int8_t>(rank * 8 + file)};
      ++file;
      if (man.piece == kKing) {
        if (kings[white]++) return false;
        parsed.man[white ? 0 : 1] = man;
      } else {
        if (parsed.count == kMaxMen) return false;
        parsed.man[parsed.count++] = man;
      }
    }
  }
  if (kings[0] != 1 || kings[1] != 1) return false;
  // If the side field is absent the comparison fails to match and White is to move.
  parsed.white_to_move = fen.compare(k, 2, " b") != 0;
  *board = parsed;
  return true;
}

}  // namespace solver
