#include "board/consistency.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "board/hash_keys.h"
#include "board/masks.h"
#include "board/piece_values.h"
#include "output/output.h"

namespace {

// A piece set of the position with the board code its squares must hold.
struct CodedSet {
  // A pointer to member lets one table serve any Position. Kings are stored as squares, not sets,
  // so each check adds them separately.
  Bitboard Position::*set;
  int code;
};

// In the order the squares are checked against the board.
constexpr CodedSet kCodedSets[] = {
    {&Position::w_pawn, 1},    {&Position::b_pawn, -1},  {&Position::w_knight, 2},
    {&Position::b_knight, -2}, {&Position::w_bishop, 5}, {&Position::b_bishop, -5},
    {&Position::w_rook, 6},    {&Position::b_rook, -6},  {&Position::w_queen, 7},
    {&Position::b_queen, -7},
};

// The name of the set a board code belongs to, by code + 7.
constexpr const char* kSetNames[15] = {"b_queen",  "b_rook", "b_bishop", nullptr,  "b_king",
                                       "b_knight", "b_pawn", nullptr,    "w_pawn", "w_knight",
                                       "w_king",   nullptr,  "w_bishop", "w_rook", "w_queen"};

// The one-square set of a king square, empty for a square off the board.
Bitboard KingSet(int square) {
  // With the empty set for a bad king square, the board and key checks skip that king instead of
  // indexing the board with it.
  return square >= 0 && square < 64 ? SquareSet(square) : 0;
}

Bitboard WhiteMen(const Position& p) {
  return p.w_pawn | p.w_knight | p.w_bishop | p.w_rook | p.w_queen | KingSet(p.white_king);
}

Bitboard BlackMen(const Position& p) {
  return p.b_pawn | p.b_knight | p.b_bishop | p.b_rook | p.b_queen | KingSet(p.black_king);
}

// The set that holds a board code, or 0 for a code no man has.
Bitboard SetOfCode(const Position& p, int code) {
  if (code == 3) return KingSet(p.white_king);
  if (code == -3) return KingSet(p.black_king);
  for (const CodedSet& coded : kCodedSets) {
    if (coded.code == code) return p.*coded.set;
  }
  return 0;
}

bool CheckSet(const char* message, Bitboard expected, Bitboard stored) {
  if (expected == stored) return true;
  PrintMasked(kDisplayGeneral, "%s", message);
  PrintTwoBitboards(expected, stored);
  return false;
}

bool CheckOccupancies(const Position& p) {
  bool ok = CheckSet("ERROR white occupied squares is bad!\n", WhiteMen(p), p.white_occupancy);
  ok &= CheckSet("ERROR black occupied squares is bad!\n", BlackMen(p), p.black_occupancy);
  // Unlike the other sets, the rotated ones are rebuilt from board[], so a man missing from the
  // array shows up here as well as in the board tests.
  Bitboard left90 = 0, left45 = 0, right45 = 0;
  for (int square = 0; square < 64; ++square) {
    if (p.board[square] == 0) continue;
    left90 |= square_bit_left90[square];
    left45 |= square_bit_left45[square];
    right45 |= square_bit_right45[square];
  }
  ok &= CheckSet("ERROR occupied squares (rotated left 90) is bad!\n", left90,
                 p.occupancy_rotated_left90);
  ok &= CheckSet("ERROR occupied squares (rotated left 45) is bad!\n", left45,
                 p.occupancy_rotated_left45);
  ok &= CheckSet("ERROR occupied squares (rotated right 45) is bad!\n", right45,
                 p.occupancy_rotated_right45);
  ok &= CheckSet("ERROR bishops_queens is bad!\n", p.w_bishop | p.w_queen | p.b_bishop | p.b_queen,
                 p.bishops_queens);
  ok &= CheckSet("ERROR rooks_queens is bad!\n", p.w_rook | p.w_queen | p.b_rook | p.b_queen,
                 p.rooks_queens);
  // A square held by two sets stays 1 under OR but cancels to 0 under XOR, so the two results
  // differ when two men share a square.
  Bitboard any = 0, odd = 0;
  for (const CodedSet& coded : kCodedSets) {
    any |= p.*coded.set;
    odd ^= p.*coded.set;
  }
  for (Bitboard king : {KingSet(p.white_king), KingSet(p.black_king)}) {
    any |= king;
    odd ^= king;
  }
  if (any != odd) {
    PrintMasked(kDisplayGeneral, "ERROR two pieces on same square\n");
    ok = false;
  }
  return ok;
}

// `good` is the recomputed value and `bad` the stored one; swapping them would still detect the
// error but mislead whoever reads the message.
bool CheckCount(const char* name, int good, int bad) {
  if (good == bad) return true;
  PrintMasked(kDisplayGeneral, "ERROR  %s is wrong, good=%d, bad=%d\n", name, good, bad);
  return false;
}

bool CheckMaterial(const Position& p) {
  const int pawns[2] = {CountSetBits(p.b_pawn), CountSetBits(p.w_pawn)};
  const int knights[2] = {CountSetBits(p.b_knight), CountSetBits(p.w_knight)};
  const int bishops[2] = {CountSetBits(p.b_bishop), CountSetBits(p.w_bishop)};
  const int rooks[2] = {CountSetBits(p.b_rook), CountSetBits(p.w_rook)};
  const int queens[2] = {CountSetBits(p.b_queen), CountSetBits(p.w_queen)};
  // White minus black, at the current piece values. If those values change, the stored
  // material_evaluation must be recomputed before the next check, or a sound position fails.
  const int material = (pawns[1] - pawns[0]) * pawn_value +
                       (knights[1] - knights[0]) * knight_value +
                       (bishops[1] - bishops[0]) * bishop_value +
                       (rooks[1] - rooks[0]) * rook_value + (queens[1] - queens[0]) * queen_value;
  bool ok = CheckCount("material_evaluation", material, p.material_evaluation);
  const int8_t* stored[2][4] = {
      {&p.black_pieces, &p.black_minors, &p.black_majors, &p.black_pawns},
      {&p.white_pieces, &p.white_minors, &p.white_majors, &p.white_pawns}};
  static const char* const kNames[2][4] = {
      {"black_pieces", "black_minors", "black_majors", "black_pawns"},
      {"white_pieces", "white_minors", "white_majors", "white_pawns"}};
  for (int side : {1, 0}) {
    // The four entries must keep the order of `stored` and kNames. A side with a knight, a rook
    // and a queen has pieces 3 + 5 + 9 = 17, minors 1 and majors 1 + 2 = 3.
    const int good[4] = {3 * knights[side] + 3 * bishops[side] + 5 * rooks[side] + 9 * queens[side],
                         knights[side] + bishops[side], rooks[side] + 2 * queens[side],
                         pawns[side]};
    for (int i = 0; i < 4; ++i) ok &= CheckCount(kNames[side][i], good[i], *stored[side][i]);
  }
  return ok;
}

bool CheckSquareCode(const Position& p, int square, int code) {
  if (p.board[square] == code) return true;
  PrintMasked(kDisplayGeneral, "ERROR!  board[%d]=%d, should be %d\n", square, p.board[square],
              code);
  return false;
}

// Compares the array with the sets both ways: each man in a set must have its code on the board,
// and each code on the board must be in its set. One bad square can give two messages: a 5 where
// the white knight set has a man is reported as "should be 2" and again as disagreeing with
// w_bishop.
bool CheckBoardArray(const Position& p) {
  bool ok = true;
  Bitboard men = 0;
  for (const CodedSet& coded : kCodedSets) {
    const Bitboard set = p.*coded.set;
    men |= set;
    for (int square = 0; square < 64; ++square) {
      if (set & SquareSet(square)) ok &= CheckSquareCode(p, square, coded.code);
    }
  }
  for (int side : {1, 0}) {
    const int king = side ? p.white_king : p.black_king;
    if (KingSet(king) == 0) continue;
    men |= KingSet(king);
    ok &= CheckSquareCode(p, king, side ? 3 : -3);
  }
  int occupied = 0;
  for (int square = 0; square < 64; ++square) {
    const int code = p.board[square];
    if (code == 0) continue;
    ++occupied;
    // A code no man has is reported by the square's own set test or below.
    const char* name = code >= -7 && code <= 7 ? kSetNames[code + 7] : nullptr;
    if (name != nullptr && (SetOfCode(p, code) & SquareSet(square)) == 0) {
      PrintMasked(kDisplayGeneral, "ERROR!  %s/board[%d] don't agree!\n", name, square);
      ok = false;
    }
  }
  // Catches men that no set holds. A stray 4 on an empty square has no set name and so passes the
  // loop above, but is reported here as a square that should be 0.
  for (int square = 0; square < 64; ++square) {
    if ((men & SquareSet(square)) == 0 && p.board[square] != 0) ok &= CheckSquareCode(p, square, 0);
  }
  // TotalPieces counts kings and pawns too, so it is 32 in the starting position.
  if (occupied != p.TotalPieces) {
    PrintMasked(kDisplayGeneral, "ERROR!  TotalPieces is wrong, correct=%d  bad=%d\n", occupied,
                p.TotalPieces);
    ok = false;
  }
  return ok;
}

// The keys are composed from the piece sets, so that a damaged board square
// is reported by the board tests alone.
bool CheckKeys(const Position& p, const PlyState& state) {
  // Only the copy's board is cleared and refilled, so the position under test stays untouched. The
  // state comes from the ply passed to CheckBoardConsistency, which must be the one that belongs
  // to the position.
  Position from_sets = p;
  for (int square = 0; square < 64; ++square) from_sets.board[square] = 0;
  for (const CodedSet& coded : kCodedSets) {
    for (int square = 0; square < 64; ++square) {
      if (p.*coded.set & SquareSet(square))
        from_sets.board[square] = static_cast<int8_t>(coded.code);
    }
  }
  if (KingSet(p.white_king)) from_sets.board[p.white_king] = 3;
  if (KingSet(p.black_king)) from_sets.board[p.black_king] = -3;
  uint64_t hash_key = 0, pawn_hash_key = 0;
  ComposePositionKeys(&from_sets, &state, &hash_key, &pawn_hash_key);
  bool ok = true;
  if (hash_key != p.hash_key) {
    PrintMasked(kDisplayGeneral, "ERROR!  hash_key is bad.\n");
    ok = false;
  }
  if (pawn_hash_key != p.pawn_hash_key) {
    PrintMasked(kDisplayGeneral, "ERROR!  pawn_hash_key is bad.\n");
    ok = false;
  }
  return ok;
}

// Prints the worker, move, board and caller, then ends the whole process with status 1, not just
// the worker that found the error.
[[noreturn]] void ReportAndExit(const SearchBlock* block, int ply, Move move,
                                const char* caller_name) {
  PrintMasked(kDisplayAlways, "processor id: cpu-%d\n", block->worker_id);
  PrintMasked(kDisplayAlways, "current move:\n");
  PrintMoveFields(move);
  const Position copy = block->position;
  PrintBoardDiagram(stdout, &copy);
  PrintMasked(kDisplayAlways, "called from %s, ply=%d\n", caller_name ? caller_name : "", ply);
  PrintMasked(kDisplayAlways, "node=%" PRIu64 "\n", block->node_count);
  PrintMasked(kDisplayAlways, "active path:\n");
  std::fflush(stdout);
  std::exit(1);
}

}  // namespace

// Returns silently when everything agrees and does not return otherwise. The move and caller name
// play no part in the checks; they are only printed in the report, where a null name becomes an
// empty string.
void CheckBoardConsistency(SearchBlock* block, int ply, Move move, const char* caller_name) {
  const Position& p = block->position;
  bool ok = CheckOccupancies(p);
  ok &= CheckMaterial(p);
  ok &= CheckBoardArray(p);
  ok &= CheckKeys(p, block->ply_state[ply]);
  if (!ok) ReportAndExit(block, ply, move, caller_name);
}

void PrintMoveFields(Move move) {
  PrintMasked(kDisplayAlways, "%s  piece=%d, from=%d, to=%d, captured=%d, promote=%d\n",
              "move=", MovePiece(move), MoveFrom(move), MoveTo(move), MoveCaptured(move),
              MovePromote(move));
}

// Prints the sets side by side with rank 8 on top, each row labelled with the number of its first
// square, from 56 down to 0. CheckSet passes the recomputed set first, so it is on the left.
void PrintTwoBitboards(Bitboard set_a, Bitboard set_b) {
  for (int rank = 7; rank >= 0; --rank) {
    const int first = rank * 8;
    std::printf("  %2d ", first);
    for (int file = 0; file < 8; ++file)
      std::printf("%s", set_a & SquareSet(first + file) ? "X " : "- ");
    std::printf("     %2d ", first);
    for (int file = 0; file < 8; ++file)
      std::printf("%s", set_b & SquareSet(first + file) ? "X " : "- ");
    std::printf("\n");
  }
  std::fflush(stdout);
}
