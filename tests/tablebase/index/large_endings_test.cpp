#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>

#include "index/index_coverage.h"
#include "solver/attached_tables.h"
#include "solver/retrograde.h"
#include "solver/solver_board.h"
#include "tablebase/endings.h"
#include "tablebase/index/index_tables.h"
#include "tablebase/material_tree.h"

namespace {

// Squares count from a1 = 0 along the ranks to h8 = 63: e4 gives 3 * 8 + 4 = 28. The name must be
// a lower-case file followed by a rank digit, as nothing is checked.
int Square(const std::string& name) {
  return (name[1] - '1') * 8 + (name[0] - 'a');
}

// "Ke1 Bc1 Nb1": the men of one list, each kind's squares ascending.
PieceSquareList ListOf(const std::string& men) {
  // Starts with zeroed slots, and zero is also the number of a1. The list itself therefore does
  // not tell an unused slot from a man on a1.
  PieceSquareList list = {};
  int used[6] = {};
  std::istringstream in(men);
  for (std::string man; in >> man;) {
    // The position of the letter is the kind, pawn 0 to queen 4, and it selects a run of
    // kSlotsPerKind slots; the king has a slot of its own. Every word must begin with one of these
    // six capitals, because the result of find is used unchecked.
    const int kind = static_cast<int>(std::string("PNBRQK").find(man[0]));
    const int base = kind == 5 ? kKingSlot : kind * kSlotsPerKind;
    int at = base + used[kind]++;
    list.square[at] = Square(man.substr(1));
    // One step of an insertion sort inside the run of this kind, so a row may name like men in
    // either order. "Pe5 Pa2" puts 36 in the first pawn slot, then 8 in the second, and the swap
    // leaves 8, 36. Stopping at base keeps the men of the kind before it out of the comparison.
    while (at > base && list.square[at - 1] > list.square[at]) {
      std::swap(list.square[at - 1], list.square[at]);
      --at;
    }
  }
  return list;
}

// Returns 0 for a name that the table does not hold. Callers use the result as a position in
// ending_table, so each entry's ending_id has to equal its place there.
int EndingId(const std::string& name) {
  for (const EndingDescriptor& ending : ending_table) {
    if (name == ending.ending_name) return ending.ending_id;
  }
  return 0;
}

constexpr int P = kIndexP;
constexpr int N = kIndexN;
constexpr int B = kIndexB;

int Sq(const std::string& name) {
  return Square(name);
}

// The first square is the king of the side to move after normalisation, the second the waiting
// king. The function does not normalise, so a row must pass squares that are already mapped, such
// as d1-d8 for kings on e1 and e8.
uint64_t PawnlessPair(const char* first, const char* second) {
  return pawnless_king_pair[Sq(first)][Sq(second)];
}

// The order of the squares matters: the rows expect 229 for d1-d8 but 1751 for d8-d1.
uint64_t PawnPair(const char* first, const char* second) {
  return pawn_king_pair[Sq(first)][Sq(second)];
}

// The allowed number of a man of the side to move against the other king.
uint64_t Allowed(int kind, const char* moving_king, const char* waiting_king, const char* man) {
  const uint8_t* numbers = allowed_square_number[kind][Sq(waiting_king)];
  const int king = Sq(moving_king);
  // The table numbers squares for the waiting king alone, so the moving king's square is taken out
  // here, but only if it lies below the man and has a number itself. With kings on d1 and d8 a
  // bishop on f1 goes from 5 to 4. A pawn on e2 keeps its 4, since d1 has no pawn number. Other
  // men of the group are not taken out: the knight on g1 is 5 even with the bishop on f1. The man
  // must stand on an allowed square, or the marker value enters the subtraction.
  return numbers[Sq(man)] - (king < Sq(man) && numbers[king] != kSquareNotAllowed);
}

// How many numbers Allowed can give for this kind and these kings. For a knight against a king on
// d8, 64 squares less d8 and the four checking squares b7, f7, c6 and e6 leave 59; the moving king
// on d1 takes one more, which gives 58.
uint64_t AllowedRange(int kind, const char* moving_king, const char* waiting_king) {
  return allowed_square_count[kind][Sq(waiting_king)] -
         (allowed_square_number[kind][Sq(waiting_king)][Sq(moving_king)] != kSquareNotAllowed);
}

// A square less the squares of the set below it.
uint64_t Free(const char* square, std::initializer_list<const char*> set) {
  // Only lower squares shift the number: b8 is 57, and of d1, d8, f1 and g1 three lie below it,
  // which gives 54. Each entry of the set is counted, so a square must not be listed twice. The
  // en-passant row also lists the passed square and the start square of the advanced pawn (d3 and
  // d2 after mapping), because no other man can stand there.
  uint64_t below = 0;
  for (const char* other : set) below += Sq(other) < Sq(square);
  return Sq(square) - below;
}

// The first list holds the men of the side named first in the ending, whatever its colour, and
// side says which of the two is to move. A null ep stands for no en-passant square.
uint64_t Index(const char* ending, int side, const char* first, const char* second, const char* ep,
               int mirror) {
  const PieceSquareList a = ListOf(first);
  const PieceSquareList b = ListOf(second);
  const IndexFunction index_fn = ending_table[EndingId(ending)].index_fn[side];
  // An entry without an index function yields the largest 64-bit value, so its row fails under its
  // own label instead of calling a null pointer.
  if (index_fn == nullptr) return ~uint64_t{0};
  return index_fn(&a, &b, ep ? Square(ep) : kNoEnPassant, mirror);
}

// The indices before the first en-passant index: the group's total times
// the waiting ranges.
uint64_t Regular(int j, int i, int l, uint64_t waiting) {
  // The caller supplies the product of the waiting ranges. For knpkp that is 60 * 47: the knight
  // has 64 squares less four taken ones, the pawn 48 less the one of the other pawn. Two like
  // pawns on 46 squares count as pairs, 46 * 45 / 2 = 1035.
  return uint64_t{pawn_offset_total[CombinationRow(j, i, l)]} * waiting;
}

// The capture's code: the last digit of an en-passant index.
uint64_t Code(const char* ending, int side, const char* first, const char* second, const char* ep,
              uint64_t regular) {
  // Regular must be the exact number of regular indices, and the position must have an en-passant
  // index, since the unsigned difference would otherwise wrap. For knpkp with ep e3, 231714365 -
  // 230292480 = 1421885, and the remainder by 14 is 3.
  return (Index(ending, side, first, second, ep, 0) - regular) % 14;
}

// One row per worked example of the index functions, with the values the
// examples name on the way: masks, king pairs, offsets, allowed and free
// numbers, the en-passant code. Where an example's words describe the
// board before normalisation (which pawn captures, the code), the stored
// index follows the normalised board, and so do these rows.
TEST(LargeEndingIndex, WorkedExamples) {
  // Has to come before the array below, whose initialisers already call the index functions and
  // read the tables.
  BuildTablebaseTables();
  // Both numbers are 64 bits wide so that indices, masks, table entries and the result of one
  // comparison fit the same row.
  struct Row {
    std::string what;
    uint64_t value;
    uint64_t expected;
  };
  // The step rows after an index multiply out to it. For the first kbnkn position, mask 7 gives
  // Kd1 Bf1 Ng1 against Kd8 Nb8; then 674024 + 4 * 58 + 5 = 674261, and 674261 * 60 + 54 =
  // 40455714, with 60 squares open to the waiting knight. Like men enter as a pair: in knnkp B the
  // knights' numbers 1 and 5 give 5 * 4 / 2 + 1 = 11, and (10484 + 4) * 1830 + 11 = 19193051. Rows
  // that expect equal values state a symmetry, such as exchanged colours read with mirror 1.
  const Row rows[] = {
      {"kbnkn W Ke1 Bc1 Nb1 / Ke8 Ng8", Index("kbnkn", 0, "Ke1 Bc1 Nb1", "Ke8 Ng8", nullptr, 0),
       40455714},
      {"kbnkn W Ke1 Bc1 Nb1 / Ke8 Ng8 mirror 1",
       Index("kbnkn", 0, "Ke1 Bc1 Nb1", "Ke8 Ng8", nullptr, 1), 40455714},
      {"kbnkn W Ke1 Bc1 Nb1 / Ke8 Ng8 ep e3", Index("kbnkn", 0, "Ke1 Bc1 Nb1", "Ke8 Ng8", "e3", 0),
       40455714},
      {"kbnkn B Ke1 Bc1 Nb1 / Ke8 Ng8", Index("kbnkn", 1, "Ke1 Bc1 Nb1", "Ke8 Ng8", nullptr, 0),
       41888578},
      // Mask 7 brings e1 to d1; d1 lies on the triangle off the diagonal.
      {"kbnkn: mask of the moving king e1", quadrant_mask[Sq("e1")], 7},
      {"kbnkn W: pair d1-d8", PawnlessPair("d1", "d8"), 202},
      {"kbnkn W: (B, N) offset at 202", pawnless_offsets[CombinationRow(B, N)][202], 674024},
      {"kbnkn W: bishop f1", Allowed(B, "d1", "d8", "f1"), 4},
      {"kbnkn W: knight g1", Allowed(N, "d1", "d8", "g1"), 5},
      {"kbnkn W: knight range, d1 a knight square of d8", AllowedRange(N, "d1", "d8"), 58},
      {"kbnkn W: waiting knight b8 past d1 d8 f1 g1", Free("b8", {"d1", "d8", "f1", "g1"}), 54},
      {"krbkq W Kb2 Ra8 Bh1 / Kb7 Qe4", Index("krbkq", 0, "Kb2 Ra8 Bh1", "Kb7 Qe4", nullptr, 0),
       44491832},
      {"krbkq W Kb2 Ra8 Bh1 / Kf2 Qe4", Index("krbkq", 0, "Kb2 Ra8 Bh1", "Kf2 Qe4", nullptr, 0),
       44440405},
      {"knnkn W Kd6 Nb1 Ng1 / Ke8 Nh8", Index("knnkn", 0, "Kd6 Nb1 Ng1", "Ke8 Nh8", nullptr, 0),
       36395406},
      {"knnkn W Kd5 Nb1 Ng1 / Ke8 Nh8", Index("knnkn", 0, "Kd5 Nb1 Ng1", "Ke8 Nh8", nullptr, 0),
       41704866},
      {"kqqkq B Ka1 Qb1 Qc1 / Kh8 Qd8", Index("kqqkq", 1, "Ka1 Qb1 Qc1", "Kh8 Qd8", nullptr, 0),
       3239099},
      {"knnkp B Ke1 Nb1 Ng1 / Ke8 Pd7", Index("knnkp", 1, "Ke1 Nb1 Ng1", "Ke8 Pd7", nullptr, 0),
       19193051},
      {"knnkp W Ke1 Nb1 Ng1 / Ke8 Pd7", Index("knnkp", 0, "Ke1 Nb1 Ng1", "Ke8 Pd7", nullptr, 0),
       17354060},
      // Mask 7; the group on flipped squares: kings d1 and d8, pawn e2.
      {"knnkp B: mask of the moving king e8", left_half_mask[Sq("e8")], 7},
      {"knnkp B: flipped pair d1-d8", PawnPair("d1", "d8"), 229},
      {"knnkp B: (P) offset at 229", pawn_offsets[CombinationRow(P)][229], 10484},
      {"knnkp B: flipped pawn e2", Allowed(P, "d1", "d8", "e2"), 4},
      {"knnkp B: d1 is no pawn square", allowed_square_number[P][Sq("d8")][Sq("d1")], 255},
      {"knnkp B: knight b1 past d8 d1 e7", Free("b1", {"d8", "d1", "e7"}), 1},
      {"knnkp B: knight g1 past d8 d1 e7", Free("g1", {"d8", "d1", "e7"}), 5},
      {"knpkp B Ke1 Nb1 Pe4 / Ke8 Pd4 ep e3", Index("knpkp", 1, "Ke1 Nb1 Pe4", "Ke8 Pd4", "e3", 0),
       231714365},
      {"knpkp W Kc1 Nb1 Pc5 / Kg8 Pb5 ep b6", Index("knpkp", 0, "Kc1 Nb1 Pc5", "Kg8 Pb5", "b6", 0),
       218621292},
      {"knpkp W Kc8 Nb8 Pc4 / Kg1 Pb4 ep b3 mirror 1",
       Index("knpkp", 0, "Kc8 Nb8 Pc4", "Kg1 Pb4", "b3", 1), 218621292},
      {"knpkp B Ke1 Nb1 Pe4 / Ke8 Pd4", Index("knpkp", 1, "Ke1 Nb1 Pe4", "Ke8 Pd4", nullptr, 0),
       29644094},
      // With ep e3 the king pair is not flipped; e4 takes towards the a-file.
      {"knpkp B ep: pair d8-d1", PawnPair("d8", "d1"), 1751},
      {"knpkp B ep: knight g1 past d2 d3 e4 d4 d8 d1",
       Free("g1", {"d2", "d3", "e4", "d4", "d8", "d1"}), 5},
      {"knpkp B: regular indices", Regular(P, kNoIndexKind, kNoIndexKind, 60 * 47), 230292480},
      {"knpkp B ep e3: code", Code("knpkp", 1, "Ke1 Nb1 Pe4", "Ke8 Pd4", "e3", 230292480), 3},
      {"kppkn W Ke1 Pa2 Ph2 / Ke8 Ng8", Index("kppkn", 0, "Ke1 Pa2 Ph2", "Ke8 Ng8", nullptr, 0),
       14092674},
      {"kppkn B Ke1 Pa2 Ph2 / Ke8 Ng8", Index("kppkn", 1, "Ke1 Pa2 Ph2", "Ke8 Ng8", nullptr, 0),
       112442445},
      {"knpkn W Ke1 Nb1 Pe2 / Ke8 Ng8", Index("knpkn", 0, "Ke1 Nb1 Pe2", "Ke8 Ng8", nullptr, 0),
       35674194},
      {"knpkn B Ke1 Nb1 Pe2 / Ke8 Ng8", Index("knpkn", 1, "Ke1 Nb1 Pe2", "Ke8 Ng8", nullptr, 0),
       287087283},
      {"krpkp W Ke1 Ra1 Pe2 / Ke8 Pd7", Index("krpkp", 0, "Ke1 Ra1 Pe2", "Ke8 Pd7", nullptr, 0),
       28827352},
      {"kppkp W Kg1 Pc5 Pe5 / Kg8 Pd5", Index("kppkp", 0, "Kg1 Pc5 Pe5", "Kg8 Pd5", nullptr, 0),
       5257137},
      {"kppkp W Kg1 Pc5 Pe5 / Kg8 Pd5 ep d6", Index("kppkp", 0, "Kg1 Pc5 Pe5", "Kg8 Pd5", "d6", 0),
       83175630},
      {"kppkp B Kg1 Pd4 Pa2 / Kg8 Pe4", Index("kppkp", 1, "Kg1 Pd4 Pa2", "Kg8 Pe4", nullptr, 0),
       5523007},
      {"kppkp B Kg1 Pd4 Pa2 / Kg8 Pe4 ep d3", Index("kppkp", 1, "Kg1 Pd4 Pa2", "Kg8 Pe4", "d3", 0),
       89284806},
      {"kppkp W c5 e5 ep d6: code",
       Code("kppkp", 0, "Kg1 Pc5 Pe5", "Kg8 Pd5", "d6", Regular(P, P, kNoIndexKind, 46)), 10},
      {"kbbnk B Ke1 Bc1 Bf1 Ng1 / Ke8", Index("kbbnk", 1, "Ke1 Bc1 Bf1 Ng1", "Ke8", nullptr, 0),
       23024934},
      {"kbbnk W Ke1 Bc1 Bf1 Ng1 / Ke8", Index("kbbnk", 0, "Ke1 Bc1 Bf1 Ng1", "Ke8", nullptr, 0),
       19521129},
      // Mask 63: the bare king e8 goes to d1; no group, the pair leads.
      {"kbbnk: mask of the moving king e8", quadrant_mask[Sq("e8")], 63},
      {"kbbnk B: pair d1-d8", PawnlessPair("d1", "d8"), 202},
      {"kbbnk B: bishop c8 past d1 d8 b8", Free("c8", {"d1", "d8", "b8"}), 56},
      {"kbbnk B: bishop f8 past d1 d8 b8", Free("f8", {"d1", "d8", "b8"}), 58},
      {"kbbnk B: knight b8 past the kings", Free("b8", {"d1", "d8"}), 56},
      {"kbnnk W Ke1 Bc1 Nb1 Ng1 / Ke8", Index("kbnnk", 0, "Ke1 Bc1 Nb1 Ng1", "Ke8", nullptr, 0),
       18788468},
      {"kbnnk B Ke1 Bc1 Nb1 Ng1 / Ke8", Index("kbnnk", 1, "Ke1 Bc1 Nb1 Ng1", "Ke8", nullptr, 0),
       23028657},
      {"kbnpk W Ke1 Bc1 Nb1 Pe2 / Ke8", Index("kbnpk", 0, "Ke1 Bc1 Nb1 Pe2", "Ke8", nullptr, 0),
       35032455},
      {"kbnpk B Ke1 Bc1 Nb1 Pe2 / Ke8", Index("kbnpk", 1, "Ke1 Bc1 Nb1 Pe2", "Ke8", nullptr, 0),
       39725884},
      {"kpppk W Ke1 Pa2 Pb2 Pc2 / Ke8", Index("kpppk", 0, "Ke1 Pa2 Pb2 Pc2", "Ke8", nullptr, 0),
       3430891},
      {"kpppk B Ke1 Pa2 Pb2 Pc2 / Ke8", Index("kpppk", 1, "Ke1 Pa2 Pb2 Pc2", "Ke8", nullptr, 0),
       3782418},
      {"krbnk W Ke1 Ra1 Bc1 Nb1 / Ke8", Index("krbnk", 0, "Ke1 Ra1 Bc1 Nb1", "Ke8", nullptr, 0),
       39447449},
      {"krbnk B Ke1 Ra1 Bc1 Nb1 / Ke8", Index("krbnk", 1, "Ke1 Ra1 Bc1 Nb1", "Ke8", nullptr, 0),
       46064699},
      {"kqqqk B Ka1 Qb1 Qc1 Qd1 / Kh8", Index("kqqqk", 1, "Ka1 Qb1 Qc1 Qd1", "Kh8", nullptr, 0),
       1248059},
      {"knppk W Ke1 Nb1 Pd2 Pe2 / Ke8", Index("knppk", 0, "Ke1 Nb1 Pd2 Pe2", "Ke8", nullptr, 0),
       13321857},
      {"knppk B Ke1 Nb1 Pd2 Pe2 / Ke8", Index("knppk", 1, "Ke1 Nb1 Pd2 Pe2", "Ke8", nullptr, 0),
       15047645},
      {"knppk B Ke8 Nb8 Pd7 Pe7 / Ke1 mirror 1",
       Index("knppk", 1, "Ke8 Nb8 Pd7 Pe7", "Ke1", nullptr, 1), 15047645},
      {"kbnkbn W Ke1 Bc1 Nb1 / Ke8 Bf8 Ng8",
       Index("kbnkbn", 0, "Ke1 Bc1 Nb1", "Ke8 Bf8 Ng8", nullptr, 0), 2386887239},
      {"kbnkbn B Ke1 Bc1 Nb1 / Ke8 Bf8 Ng8",
       Index("kbnkbn", 1, "Ke1 Bc1 Nb1", "Ke8 Bf8 Ng8", nullptr, 0), 2386462560},
      {"kbnkbn W Ke8 Bf8 Ng8 / Ke1 Bc1 Nb1",
       Index("kbnkbn", 0, "Ke8 Bf8 Ng8", "Ke1 Bc1 Nb1", nullptr, 0), 2386462560},
      {"kbnkbn W Kd4 Bh1 Nh2 / Kh8 Ba8 Nb8",
       Index("kbnkbn", 0, "Kd4 Bh1 Nh2", "Kh8 Ba8 Nb8", nullptr, 0), 5477785020},
      // Both kings on the diagonal: no reflection.
      {"kbnkbn W: mask of d4", quadrant_mask[Sq("d4")], 0},
      {"kbnkbn W: pair d4-h8", PawnlessPair("d4", "h8"), 461},
      {"kbnkbn W: (B, N) offset at 461", pawnless_offsets[CombinationRow(B, N)][461], 1546961},
      {"kbnkbn W: bishop h1", Allowed(B, "d4", "h8", "h1"), 7},
      {"kbnkbn W: knight h2", Allowed(N, "d4", "h8", "h2"), 15},
      {"kbnkbn W: knight range", AllowedRange(N, "d4", "h8"), 60},
      {"kbnkbn W: bishop a8 past d4 h8 h1 h2", Free("a8", {"d4", "h8", "h1", "h2"}), 53},
      {"kbnkbn W: knight b8 past those and a8", Free("b8", {"d4", "h8", "h1", "h2", "a8"}), 53},
      {"krbkrb W Kd4 Rh1 Bh2 / Kf8 Ra8 Bb8",
       Index("krbkrb", 0, "Kd4 Rh1 Bh2", "Kf8 Ra8 Bb8", nullptr, 0), 5605834687},
      {"krbkbn W Kd1 Ra1 Bc1 / Kh8 Bg8 Nf8",
       Index("krbkbn", 0, "Kd1 Ra1 Bc1", "Kh8 Bg8 Nf8", nullptr, 0), 2511853019},
      {"krbkbn B Kd1 Ra1 Bc1 / Kh8 Bg8 Nf8",
       Index("krbkbn", 1, "Kd1 Ra1 Bc1", "Kh8 Bg8 Nf8", nullptr, 0), 305813504},
      {"kqrkrn W Kg1 Qd1 Ra1 / Kg8 Rf8 Nb8",
       Index("kqrkrn", 0, "Kg1 Qd1 Ra1", "Kg8 Rf8 Nb8", nullptr, 0), 959021103},
      {"kqrkrn B Kg1 Qd1 Ra1 / Kg8 Rf8 Nb8",
       Index("kqrkrn", 1, "Kg1 Qd1 Ra1", "Kg8 Rf8 Nb8", nullptr, 0), 980717882},
      {"kqqkqq W Ke1 Qa1 Qh1 / Ke8 Qa8 Qh8",
       Index("kqqkqq", 0, "Ke1 Qa1 Qh1", "Ke8 Qa8 Qh8", nullptr, 0), 538058754},
      {"kqqkqq B Ke1 Qa1 Qh1 / Ke8 Qa8 Qh8",
       Index("kqqkqq", 1, "Ke1 Qa1 Qh1", "Ke8 Qa8 Qh8", nullptr, 0), 538058754},
      {"knnknn W Kb2 Nb1 Ng1 / Kg7 Nb8 Ng8",
       Index("knnknn", 0, "Kb2 Nb1 Ng1", "Kg7 Nb8 Ng8", nullptr, 0), 653896346},
      {"knpkpp W Ke1 Nb1 Pe2 / Ke8 Pd7 Pf7",
       Index("knpkpp", 0, "Ke1 Nb1 Pe2", "Ke8 Pd7 Pf7", nullptr, 0), 642730033},
      {"knpkpp B Ke1 Nb1 Pe2 / Ke8 Pd7 Pf7",
       Index("knpkpp", 1, "Ke1 Nb1 Pe2", "Ke8 Pd7 Pf7", nullptr, 0), 637421078},
      {"knpkpp B Ke1 Nb1 Pe4 / Ke8 Pd4 Pf7 ep e3",
       Index("knpkpp", 1, "Ke1 Nb1 Pe4", "Ke8 Pd4 Pf7", "e3", 0), 4964789821},
      {"kppkpp W Kg1 Pe5 Pa2 / Kg8 Pd5 Ph7 ep d6",
       Index("kppkpp", 0, "Kg1 Pe5 Pa2", "Kg8 Pd5 Ph7", "d6", 0), 1872866937},
      {"kppkpp W Kg1 Pe5 Pa2 / Kg8 Pd5 Ph7",
       Index("kppkpp", 0, "Kg1 Pe5 Pa2", "Kg8 Pd5 Ph7", nullptr, 0), 118208079},
      {"kppkpp W Kg8 Pe4 Pa7 / Kg1 Pd4 Ph2 ep d3 mirror 1",
       Index("kppkpp", 0, "Kg8 Pe4 Pa7", "Kg1 Pd4 Ph2", "d3", 1), 1872866937},
      {"kppkpp W Kg1 Pc5 Pe5 / Kg8 Pd5 Ph7 ep d6",
       Index("kppkpp", 0, "Kg1 Pc5 Pe5", "Kg8 Pd5 Ph7", "d6", 0), 1872867217},
      // The en-passant indices follow the regular ones.
      {"kppkpp W ep d6: past the regular indices",
       Index("kppkpp", 0, "Kg1 Pe5 Pa2", "Kg8 Pd5 Ph7", "d6", 0) >=
           Regular(P, P, kNoIndexKind, 1035),
       1},
      // Mask 7: e5 becomes d5 and takes towards the h-file on the board
      // the function sees (the c5 pawn of the unmirrored board does not).
      {"kppkpp W c5 e5 ep d6: code",
       Code("kppkpp", 0, "Kg1 Pc5 Pe5", "Kg8 Pd5 Ph7", "d6", Regular(P, P, kNoIndexKind, 1035)),
       10},
      {"knpknp W Kc1 Nb1 Pc5 / Kg8 Nf6 Pb5 ep b6",
       Index("knpknp", 0, "Kc1 Nb1 Pc5", "Kg8 Nf6 Pb5", "b6", 0), 12898380762},
      {"krpkrp B Ka1 Ra6 Pb4 / Kh8 Rh2 Pc4 ep b3",
       Index("krpkrp", 1, "Ka1 Ra6 Pb4", "Kh8 Rh2 Pc4", "b3", 0), 13256686682},
      {"krpkrp W Kh8 Rh2 Pc4 / Ka1 Ra6 Pb4 ep b3 mirror 1",
       Index("krpkrp", 0, "Kh8 Rh2 Pc4", "Ka1 Ra6 Pb4", "b3", 1), 13256686682},
      {"krpkbn W Kd1 Ra1 Pe2 / Kh8 Bg8 Nf8",
       Index("krpkbn", 0, "Kd1 Ra1 Pe2", "Kh8 Bg8 Nf8", nullptr, 0), 2208708600},
      {"kqqkpp W Kh1 Qa1 Qb1 / Kg8 Pa7 Pg3",
       Index("kqqkpp", 0, "Kh1 Qa1 Qb1", "Kg8 Pa7 Pg3", nullptr, 0), 89184154},
      {"kbnnkn W Kc3 Bd4 Nb1 Ng1 / Kh8 Nh1",
       Index("kbnnkn", 0, "Kc3 Bd4 Nb1 Ng1", "Kh8 Nh1", nullptr, 0), 2075827213},
      {"kbnnkn B Kc3 Bd4 Nb1 Ng1 / Kh8 Nh1",
       Index("kbnnkn", 1, "Kc3 Bd4 Nb1 Ng1", "Kh8 Nh1", nullptr, 0), 169468586},
      {"kbnnkn W Kf6 Be5 Ng8 Nb8 / Ka1 Na8",
       Index("kbnnkn", 0, "Kf6 Be5 Ng8 Nb8", "Ka1 Na8", nullptr, 0), 2075827213},
      {"kbbnkn B Ka1 Bc1 Bd1 Nh1 / Kh8 Nf5",
       Index("kbbnkn", 1, "Ka1 Bc1 Bd1 Nh1", "Kh8 Nf5", nullptr, 0), 197797434},
      {"kbbnkn B Ka1 Bc1 Bd1 Nh1 / Kh8 Nf5 mirror 1",
       Index("kbbnkn", 1, "Ka1 Bc1 Bd1 Nh1", "Kh8 Nf5", nullptr, 1), 197797434},
      {"krbnkq W Kb2 Ra1 Bh7 Nf1 / Kb7 Qh1",
       Index("krbnkq", 0, "Kb2 Ra1 Bh7 Nf1", "Kb7 Qh1", nullptr, 0), 2483141666},
      {"krbnkq W Kb2 Ra1 Bh7 Nf1 / Kg2 Qh8",
       Index("krbnkq", 0, "Kb2 Ra1 Bh7 Nf1", "Kg2 Qh8", nullptr, 0), 2483115948},
      {"krbnkq B Kb2 Ra1 Bh7 Nf1 / Kb7 Qh1",
       Index("krbnkq", 1, "Kb2 Ra1 Bh7 Nf1", "Kb7 Qh1", nullptr, 0), 2584181990},
      {"kqqqkq W Kd4 Qa1 Qa2 Qa3 / Kh8 Qh1",
       Index("kqqqkq", 0, "Kd4 Qa1 Qa2 Qa3", "Kh8 Qh1", nullptr, 0), 734971030},
      {"kpppkp W Ke1 Pa2 Pb3 Pc4 / Ke8 Ph7",
       Index("kpppkp", 0, "Ke1 Pa2 Pb3 Pc4", "Ke8 Ph7", nullptr, 0), 154451917},
      {"kpppkp B Ke1 Pa2 Pb3 Pc4 / Ke8 Ph7",
       Index("kpppkp", 1, "Ke1 Pa2 Pb3 Pc4", "Ke8 Ph7", nullptr, 0), 169999488},
      {"kpppkp W Ke1 Pa2 Pb2 Pe5 / Ke8 Pd5 ep d6",
       Index("kpppkp", 0, "Ke1 Pa2 Pb2 Pe5", "Ke8 Pd5", "d6", 0), 1175809944},
      {"kpppkp W Ke1 Pc5 Pb2 Pe5 / Ke8 Pd5 ep d6",
       Index("kpppkp", 0, "Ke1 Pc5 Pb2 Pe5", "Ke8 Pd5", "d6", 0), 1175814564},
      {"kpppkp B Ke1 Pb4 Pf2 Pg2 / Ke8 Pc4 ep b3",
       Index("kpppkp", 1, "Ke1 Pb4 Pf2 Pg2", "Ke8 Pc4", "b3", 0), 1347372044},
      {"kpppkp W a2 b2 e5 ep d6: code",
       Code("kpppkp", 0, "Ke1 Pa2 Pb2 Pe5", "Ke8 Pd5", "d6", Regular(P, P, P, 45)), 10},
      {"kpppkp W c5 b2 e5 ep d6: code",
       Code("kpppkp", 0, "Ke1 Pc5 Pb2 Pe5", "Ke8 Pd5", "d6", Regular(P, P, P, 45)), 10},
      {"knppkp W Kg1 Nc3 Pe5 Ph2 / Kg8 Pd5 ep d6",
       Index("knppkp", 0, "Kg1 Nc3 Pe5 Ph2", "Kg8 Pd5", "d6", 0), 4737214444},
      {"kbnnkp B Ka1 Bc4 Nd5 Nf6 / Kh8 Pa3",
       Index("kbnnkp", 1, "Ka1 Bc4 Nd5 Nf6", "Kh8 Pa3", nullptr, 0), 296102304},
      {"kbbnkp B Ka1 Bc4 Bd4 Nf6 / Kh8 Pa3",
       Index("kbbnkp", 1, "Ka1 Bc4 Bd4 Nf6", "Kh8 Pa3", nullptr, 0), 296076021},
      {"kqrpkr W Kc2 Qd1 Rh1 Pf3 / Ke8 Ra8",
       Index("kqrpkr", 0, "Kc2 Qd1 Rh1 Pf3", "Ke8 Ra8", nullptr, 0), 3454892257},
      {"knppkq B Ka1 Nb1 Pb2 Pc2 / Kh8 Qe6",
       Index("knppkq", 1, "Ka1 Nb1 Pb2 Pc2", "Kh8 Qe6", nullptr, 0), 5836018220},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a failure, so the step rows show
  // which part of an index went wrong.
  for (const Row& row : rows) EXPECT_EQ(row.value, row.expected) << row.what;
}

// A random legal position of an ending, first-named side White; with
// `capture`, a pawn of the side not to move has just advanced two squares
// beside a pawn of the side to move, and *ep is the square it passed.
solver::Board RandomPosition(const solver::Material& material, int side, bool capture, int* ep,
                             std::mt19937* random) {
  // Draws whole placements until one passes, so there is no limit on the number of attempts. With
  // capture set, both sides must have a pawn, because the indices of the two pawns start at -1 and
  // are used without a check.
  std::uniform_int_distribution<int> any(0, 63);
  std::uniform_int_distribution<int> file(0, 7);
  const int count = 2 + static_cast<int>(material.men.size());
  const bool white_moves = side == 0;
  for (;;) {
    int squares[solver::kMaxMen];
    // Squares may coincide and pawns may land on an end rank at this point; such draws are left
    // for IsLegal to turn down.
    for (int m = 0; m < count; ++m) squares[m] = any(*random);
    *ep = kNoEnPassant;
    if (capture) {
      // The first pawn of each side: the one that advanced and the taker.
      int pushed = -1;
      int taker = -1;
      for (int m = 2; m < count; ++m) {
        const solver::Man& man = material.men[m - 2];
        if (man.piece != solver::kPawn) continue;
        if ((man.white != 0) == white_moves && taker < 0) taker = m;
        if ((man.white != 0) != white_moves && pushed < 0) pushed = m;
      }
      // Ranks count from 0. With White to move the Black pawn has landed on the fifth rank, index
      // 4; with Black to move the White pawn stands on the fourth, index 3.
      const int rank = white_moves ? 4 : 3;
      const int f = file(*random);
      // A pawn on an edge file has one neighbouring file; on the others the side is drawn at
      // random.
      const int beside = f == 0 ? 1 : f == 7 ? 6 : f + (any(*random) % 2 ? 1 : -1);
      squares[pushed] = rank * 8 + f;
      squares[taker] = rank * 8 + beside;
      *ep = squares[pushed] + (white_moves ? 8 : -8);
      // One more step back from the passed square is where the pawn came from. With White to move
      // and a pawn on d5 (35), ep is d6 (43) and start is d7 (51).
      const int start = *ep + (white_moves ? 8 : -8);
      bool clear = true;
      // The pawn crossed both squares in the move just made, so no man, king or other, may stand
      // on either. If one does, the whole placement is drawn again, which leaves the remaining men
      // independent of the pawns.
      for (int m = 0; m < count; ++m) clear &= squares[m] != *ep && squares[m] != start;
      if (!clear) continue;
    }
    const solver::Board board = solver::MakeBoard(material, squares, white_moves);
    if (solver::IsLegal(board)) return board;
  }
}

// Side keeps its meaning when the colours are exchanged: 0 is still the side named first in the
// ending. The ep square must already belong to the board passed in, since it is handed on
// unchanged.
uint64_t BoardIndex(int id, int side, const solver::Board& board, int ep, bool colours_flipped) {
  PieceSquareList white;
  PieceSquareList black;
  solver::ListsFromBoard(board, &white, &black);
  // Black is the first-named side once the colours are exchanged.
  if (colours_flipped) return ending_table[id].index_fn[side](&black, &white, ep, 1);
  return ending_table[id].index_fn[side](&white, &black, ep, 0);
}

// About 200,000 random legal positions over all endings, half of them
// with an en-passant square where both sides have pawns. Every index lies
// in the table; without pawns the eight images of a position share it
// (two values when both kings stand on one long diagonal, whose reflection
// is kept apart); with pawns the left-right image shares it, and so does the
// colour-exchanged position read with mirror 1. Like men given in either
// slot order index alike.
TEST(LargeEndingIndex, RandomPositionsAndTheirImages) {
  BuildTablebaseTables();
  // The fixed seed makes a run repeatable, so a failing position turns up again under the same
  // standard library.
  std::mt19937 random(41);
  int positions = 0;
  int captures = 0;
  // Each ending adds 2 * 228 = 456 positions, so the total checked at the end needs at least 439
  // endings.
  for (int id = 1; id <= kLargestEndingId; ++id) {
    const EndingDescriptor& ending = ending_table[id];
    const solver::Material material = solver::MaterialFromName(ending.ending_name);
    bool pawn_sides[2] = {false, false};
    for (const solver::Man& man : material.men) pawn_sides[man.white] |= man.piece == solver::kPawn;
    const bool pawns = pawn_sides[0] || pawn_sides[1];
    const bool en_passant = pawn_sides[0] && pawn_sides[1];
    for (int side = 0; side < 2; ++side) {
      for (int trial = 0; trial < 228; ++trial) {
        int ep = kNoEnPassant;
        // Captures are asked for only when both sides have pawns, as RandomPosition requires. Odd
        // trials of those endings stay regular, so both parts of the index range are tested.
        const bool capture = en_passant && trial % 2 == 0;
        const solver::Board board = RandomPosition(material, side, capture, &ep, &random);
        const uint64_t index = BoardIndex(id, side, board, ep, false);
        const std::string what = std::string(ending.ending_name) + (side ? " B " : " W ") +
                                 solver::ToFen(board) + " ep " + std::to_string(ep);
        ++positions;
        captures += ep != kNoEnPassant;
        ASSERT_LT(index, ending.entry_count[side]) << what;
        // Like men in descending slots.
        PieceSquareList lists[2];
        solver::ListsFromBoard(board, &lists[0], &lists[1]);
        for (PieceSquareList& list : lists) {
          // Reverses just the occupied slots of each kind and leaves the unused ones behind them
          // in place. The kinds of a list start at 0 for pawns while the solver's piece numbers
          // start at 1, hence kind + 1, and the first list holds White's men. Kings have a single
          // slot and are left out. With fewer than two like men nothing moves.
          for (int kind = 0; kind < 5; ++kind) {
            std::reverse(list.square + kind * kSlotsPerKind,
                         list.square + kind * kSlotsPerKind +
                             std::count_if(material.men.begin(), material.men.end(),
                                           [&](const solver::Man& man) {
                                             return man.piece == kind + 1 &&
                                                    (man.white != 0) == (&list == &lists[0]);
                                           }));
          }
        }
        // The index function has to sort like men itself, because two knights now arrive as 6, 1
        // instead of 1, 6.
        ASSERT_EQ(ending.index_fn[side](&lists[0], &lists[1], ep, 0), index) << what;
        if (pawns) {
          solver::Board image = board;
          // Exclusive-or with 7 reverses the file and keeps the rank: e4 (28) becomes d4 (27). The
          // en-passant square needs the same mapping, but the value for no square must pass
          // through untouched.
          for (int m = 0; m < board.count; ++m)
            image.man[m].square = static_cast<int8_t>(board.man[m].square ^ 7);
          ASSERT_EQ(BoardIndex(id, side, image, ep == kNoEnPassant ? ep : ep ^ 7, false), index)
              << what;
          // Starts again from the original board, not from the left-right image. Exclusive-or with
          // 56 turns the rank over, so ep e3 (20) becomes e6 (44).
          const solver::Board exchanged = solver::ColoursExchanged(board);
          ASSERT_EQ(BoardIndex(id, side, exchanged, ep == kNoEnPassant ? ep : ep ^ 56, true), index)
              << what;
          // Pawns have a direction, so the reflections and rotations below apply to pawnless
          // endings alone.
          continue;
        }
        // As long as this equals index, no second value has been seen.
        uint64_t other = index;
        for (int symmetry = 1; symmetry < 8; ++symmetry) {
          solver::Board image = board;
          for (int m = 0; m < board.count; ++m) {
            image.man[m].square = static_cast<int8_t>(MapSquare(symmetry, board.man[m].square));
          }
          // No en-passant square is needed, since captures are never drawn for endings without
          // pawns.
          const uint64_t image_index = BoardIndex(id, side, image, kNoEnPassant, false);
          if (image_index == index) continue;
          const int wk = board.man[0].square;
          const int bk = board.man[1].square;
          // Both kings must stand on the same long diagonal: file equals rank for both, as on d4
          // and h8, or file and rank add up to 7 for both, as on d5 and a8. In any other placement
          // a differing index is a failure.
          const bool one_long_diagonal = ((wk & 7) == (wk >> 3) && (bk & 7) == (bk >> 3)) ||
                                         ((wk & 7) + (wk >> 3) == 7 && (bk & 7) + (bk >> 3) == 7);
          ASSERT_TRUE(one_long_diagonal) << what << " symmetry " << symmetry;
          // The first differing index is kept, and each later one must equal it, so the eight
          // images share at most two values.
          if (other == index) other = image_index;
          ASSERT_EQ(image_index, other) << what << " symmetry " << symmetry;
        }
      }
    }
  }
  // Reached only when no ASSERT has failed, since a failed one leaves the test. The two totals
  // guard against loops that pass because they tested too little.
  EXPECT_GT(positions, 200000);
  // An ending with pawns on both sides gives 114 captures for each side to move, 228 in all, so at
  // least 36 such endings are needed.
  EXPECT_GT(captures, 8000);
}

}  // namespace
