// Index functions of the endings of three and four men.
//
// All 70 functions are one template instantiated from the member table
// below: each side to move names its group (the side to move's men, or the
// other side's pawns when the side to move has none) and the free men that
// follow as further digits. Layouts are compile-time constants, so every
// instance folds into straight-line lookups and multiplications.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "tablebase/index/index_families.h"
#include "tablebase/index/index_tables.h"

namespace {

constexpr int kNone = kNoIndexKind;
constexpr int p = kIndexp;
constexpr int P = kIndexP;
constexpr int N = kIndexN;
constexpr int B = kIndexB;
constexpr int R = kIndexR;
constexpr int Q = kIndexQ;

// One side to move's index: the group value (or the king pair alone), then
// one digit per free man, most significant first. Free men always belong to
// the side not to move.
struct SideLayout {
  int group[2] = {kNone, kNone};  // highest kind first
  int free[2] = {kNone, kNone};   // p for a pawn, else the piece's kind
  bool free_pair = false;         // the two free men are alike: one digit

  constexpr SideLayout Free(int first, int second = kNone) const {
    SideLayout layout = *this;
    layout.free[0] = first;
    layout.free[1] = second;
    return layout;
  }
  constexpr SideLayout FreePair(int kind) const {
    SideLayout layout = Free(kind, kind);
    layout.free_pair = true;
    return layout;
  }
  constexpr int GroupSize() const { return (group[0] != kNone) + (group[1] != kNone); }
  constexpr bool GroupHasPawn() const {
    return (group[0] != kNone && group[0] <= P) || (group[1] != kNone && group[1] <= P);
  }
};

constexpr SideLayout Group(int j, int i = kNone) {
  SideLayout layout;
  layout.group[0] = j;
  layout.group[1] = i;
  return layout;
}

constexpr SideLayout KingPair() {
  return SideLayout{};
}

struct SmallEnding {
  const char* name;
  bool pawns;
  SideLayout side[2];  // [0] first-named side to move, [1] the other side
  bool en_passant;     // both sides have a pawn
};

constexpr bool kPawns = true;
constexpr bool kPawnless = false;

constexpr SmallEnding kSmallEndings[] = {
    {"kpk", kPawns, {Group(P), Group(p)}, false},
    {"knk", kPawnless, {Group(N), KingPair().Free(N)}, false},
    {"kbk", kPawnless, {Group(B), KingPair().Free(B)}, false},
    {"krk", kPawnless, {Group(R), KingPair().Free(R)}, false},
    {"kqk", kPawnless, {Group(Q), KingPair().Free(Q)}, false},
    {"kpkp", kPawns, {Group(P).Free(p), Group(P).Free(p)}, true},
    {"knkp", kPawns, {Group(N).Free(p), Group(P).Free(N)}, false},
    {"knkn", kPawnless, {Group(N).Free(N), Group(N).Free(N)}, false},
    {"kbkp", kPawns, {Group(B).Free(p), Group(P).Free(B)}, false},
    {"kbkn", kPawnless, {Group(B).Free(N), Group(N).Free(B)}, false},
    {"kbkb", kPawnless, {Group(B).Free(B), Group(B).Free(B)}, false},
    {"krkp", kPawns, {Group(R).Free(p), Group(P).Free(R)}, false},
    {"krkn", kPawnless, {Group(R).Free(N), Group(N).Free(R)}, false},
    {"krkb", kPawnless, {Group(R).Free(B), Group(B).Free(R)}, false},
    {"krkr", kPawnless, {Group(R).Free(R), Group(R).Free(R)}, false},
    {"kqkp", kPawns, {Group(Q).Free(p), Group(P).Free(Q)}, false},
    {"kqkn", kPawnless, {Group(Q).Free(N), Group(N).Free(Q)}, false},
    {"kqkb", kPawnless, {Group(Q).Free(B), Group(B).Free(Q)}, false},
    {"kqkr", kPawnless, {Group(Q).Free(R), Group(R).Free(Q)}, false},
    {"kqkq", kPawnless, {Group(Q).Free(Q), Group(Q).Free(Q)}, false},
    {"kppk", kPawns, {Group(P, P), Group(p, p)}, false},
    {"knpk", kPawns, {Group(N, P), Group(p).Free(N)}, false},
    {"knnk", kPawnless, {Group(N, N), KingPair().FreePair(N)}, false},
    {"kbpk", kPawns, {Group(B, P), Group(p).Free(B)}, false},
    {"kbnk", kPawnless, {Group(B, N), KingPair().Free(B, N)}, false},
    {"kbbk", kPawnless, {Group(B, B), KingPair().FreePair(B)}, false},
    {"krpk", kPawns, {Group(R, P), Group(p).Free(R)}, false},
    {"krnk", kPawnless, {Group(R, N), KingPair().Free(R, N)}, false},
    {"krbk", kPawnless, {Group(R, B), KingPair().Free(R, B)}, false},
    {"krrk", kPawnless, {Group(R, R), KingPair().FreePair(R)}, false},
    {"kqpk", kPawns, {Group(Q, P), Group(p).Free(Q)}, false},
    {"kqnk", kPawnless, {Group(Q, N), KingPair().Free(Q, N)}, false},
    {"kqbk", kPawnless, {Group(Q, B), KingPair().Free(Q, B)}, false},
    {"kqrk", kPawnless, {Group(Q, R), KingPair().Free(Q, R)}, false},
    {"kqqk", kPawnless, {Group(Q, Q), KingPair().FreePair(Q)}, false},
};
constexpr int kSmallEndingCount = sizeof kSmallEndings / sizeof kSmallEndings[0];

// The first slot of a kind of man in a PieceSquareList.
constexpr int SlotOf(int kind) {
  constexpr int slots[kIndexKinds] = {kPawnSlot,   kPawnSlot, kKnightSlot,
                                      kBishopSlot, kRookSlot, kQueenSlot};
  return slots[kind];
}

// The normalisation of one position: Square for the free men, Flipped
// (ranks mirrored in B functions whose group holds a pawn) for the king pair
// and the group.
struct Normalised {
  int mask;
  bool reflect;
  int flip;

  int Square(int square) const {
    square ^= mask;
    return reflect ? diagonal_reflect[square] : square;
  }
  int Flipped(int square) const { return Square(square) ^ flip; }
};

template <bool Pawns>
Normalised Normalise(int first_king, int second_king, int mirror, int flip) {
  if constexpr (Pawns) {
    return {left_half_mask[first_king] ^ mirror_mask[mirror], false, flip};
  } else {
    const int mask = quadrant_mask[first_king];
    const int first = first_king ^ mask;
    const bool keep = king_triangle[first] &&
                      (off_main_diagonal[first] || on_or_below_diagonal[second_king ^ mask]);
    return {mask, !keep, flip};
  }
}

// The allowed number of a group man: its numbering against the second king,
// one less when the first king stands on a lower allowed square.
inline uint32_t AllowedNumber(int kind, int first_king, int second_king, int square) {
  const uint8_t* numbers = allowed_square_number[kind][second_king];
  return numbers[square] - (first_king < square && numbers[first_king] != kSquareNotAllowed);
}

inline uint32_t AllowedRange(int kind, int first_king, int second_king) {
  return allowed_square_count[kind][second_king] -
         (allowed_square_number[kind][second_king][first_king] != kSquareNotAllowed);
}

inline uint32_t Below(int square, const int* excluded, int count) {
  uint32_t below = 0;
  for (int k = 0; k < count; ++k) below += excluded[k] < square;
  return below;
}

// kpkp with an en-passant capture: the king pair and the capture's file and
// direction; the captured pawn follows from the en-passant square.
template <int Side>
uint64_t EnPassantIndex(const PieceSquareList* mover, const PieceSquareList* waiter, int ep,
                        int mirror) {
  const int mask = left_half_mask[mover->square[kKingSlot]] ^ mirror_mask[mirror];
  const int pawn = mover->square[kPawnSlot] ^ mask;
  const int target = ep ^ mask;
  // The side to move's pawns advance upwards in W functions, downwards in B.
  const bool toward_a = Side == 0 ? target == pawn + 7 : target == pawn - 9;
  const int code = toward_a ? (pawn & 7) - 1 : (pawn & 7) + 7;
  const int pair =
      pawn_king_pair[mover->square[kKingSlot] ^ mask][waiter->square[kKingSlot] ^ mask];
  const uint64_t regular = uint64_t{pawn_offset_total[CombinationRow(P)]} * 47;
  return regular + uint64_t(pair) * 14 + code;
}

// Squares already taken when the free men are numbered (unflipped): free
// pieces skip every one of them, free pawns only the pawns.
struct Placed {
  int excluded[4];
  int excluded_count = 0;
  int pawns[2];
  int pawn_count = 0;

  void Add(int square, bool pawn) {
    excluded[excluded_count++] = square;
    if (pawn) pawns[pawn_count++] = square;
  }
};

// The group value (offset of the king pair plus the group's combination),
// or the king pair alone without a group. The templates take the member's
// number, not a reference to its row: a reference to an array element is
// not a template argument every compiler accepts.
template <int Member, int Side>
uint64_t GroupValue(const PieceSquareList* mover, const PieceSquareList* waiter,
                    const Normalised& n, Placed* placed) {
  constexpr const SmallEnding& Ending = kSmallEndings[Member];
  constexpr SideLayout layout = Ending.side[Side];
  constexpr int group_size = layout.GroupSize();
  const int fk = n.Flipped(mover->square[kKingSlot]);
  const int sk = n.Flipped(waiter->square[kKingSlot]);
  const int pair = Ending.pawns ? pawn_king_pair[fk][sk] : pawnless_king_pair[fk][sk];
  if constexpr (group_size == 0) {
    return pair;
  } else {
    constexpr int j = layout.group[0];
    constexpr int i = layout.group[1];
    // The side not to move's pawns are the group only when the side to move
    // has no men.
    const PieceSquareList* owner = j == p ? waiter : mover;
    const int square_j = owner->square[SlotOf(j)];
    uint32_t number = AllowedNumber(j, fk, sk, n.Flipped(square_j));
    placed->Add(n.Square(square_j), j <= P);
    if constexpr (group_size == 2) {
      const int square_i = owner->square[SlotOf(i) + (i == j)];
      const uint32_t minor = AllowedNumber(i, fk, sk, n.Flipped(square_i));
      placed->Add(n.Square(square_i), i <= P);
      if constexpr (i == j) {
        const uint32_t lo = minor < number ? minor : number;
        const uint32_t hi = minor < number ? number : minor;
        number = hi * (hi - 1) / 2 + lo;
      } else {
        number = number * AllowedRange(i, fk, sk) + minor;
      }
    }
    const uint32_t* offsets =
        Ending.pawns ? pawn_offsets[CombinationRow(j, i)] : pawnless_offsets[CombinationRow(j, i)];
    return uint64_t{offsets[pair]} + number;
  }
}

// Appends the digits of the side not to move's free men.
template <int Member, int Side>
uint64_t AddFreeDigits(uint64_t value, const PieceSquareList* waiter, const Normalised& n,
                       Placed* placed) {
  constexpr SideLayout Layout = kSmallEndings[Member].side[Side];
  if constexpr (Layout.free_pair) {
    const int a = n.Square(waiter->square[SlotOf(Layout.free[0])]);
    const int b = n.Square(waiter->square[SlotOf(Layout.free[0]) + 1]);
    const int low = a < b ? a : b;
    const int high = a < b ? b : a;
    const uint32_t range = 64 - placed->excluded_count;
    const uint32_t lo = low - Below(low, placed->excluded, placed->excluded_count);
    const uint32_t hi = high - Below(high, placed->excluded, placed->excluded_count);
    return value * (range * (range - 1) / 2) + hi * (hi - 1) / 2 + lo;
  }
  for (int digit = 0; digit < 2 && Layout.free[digit] != kNone; ++digit) {
    const int kind = Layout.free[digit];
    const int square = n.Square(waiter->square[SlotOf(kind)]);
    if (kind == p) {
      value = value * (48 - placed->pawn_count) + (square - 8) -
              Below(square, placed->pawns, placed->pawn_count);
    } else {
      value = value * (64 - placed->excluded_count) + square -
              Below(square, placed->excluded, placed->excluded_count);
    }
    placed->Add(square, kind == p);
  }
  return value;
}

template <int Member, int Side>
uint64_t IndexSmallEnding(const PieceSquareList* first, const PieceSquareList* second, int ep,
                          int mirror) {
  constexpr const SmallEnding& ending = kSmallEndings[Member];
  const PieceSquareList* mover = Side == 0 ? first : second;
  const PieceSquareList* waiter = Side == 0 ? second : first;
  if constexpr (ending.en_passant) {
    if (ep != kNoEnPassant) return EnPassantIndex<Side>(mover, waiter, ep, mirror);
  }
  constexpr int flip = Side == 1 && ending.side[Side].GroupHasPawn() ? 56 : 0;
  const Normalised n =
      Normalise<ending.pawns>(mover->square[kKingSlot], waiter->square[kKingSlot], mirror, flip);
  Placed placed;
  placed.Add(n.Square(mover->square[kKingSlot]), false);
  placed.Add(n.Square(waiter->square[kKingSlot]), false);
  const uint64_t value = GroupValue<Member, Side>(mover, waiter, n, &placed);
  return AddFreeDigits<Member, Side>(value, waiter, n, &placed);
}

template <std::size_t... Member>
constexpr std::array<EndingIndexFunctions, sizeof...(Member)> MakeMembers(
    std::index_sequence<Member...>) {
  return {{{kSmallEndings[Member].name,
            {IndexSmallEnding<Member, 0>, IndexSmallEnding<Member, 1>}}...}};
}

constexpr auto kSmallEndingMembers = MakeMembers(std::make_index_sequence<kSmallEndingCount>());

}  // namespace

const IndexFamily small_ending_family = {kSmallEndingMembers.data(), kSmallEndingCount};
