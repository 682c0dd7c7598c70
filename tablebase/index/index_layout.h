// Index layouts of the five- and six-man endings.
//
// Every index function of these endings is one computation over a different
// layout: normalise the squares, take the king pair, add the group (the side
// to move's men, or else the other side's pawns) at its offset, then append
// one digit per further man or run of like men, each numbered against the
// squares it skips. With an en-passant square the position gets a second
// layout after all regular indices: the king pair or the side to move's
// pieces lead, the men not involved in the capture follow, and a code of the
// capturing pawn's file and direction ends it.
//
// The families differ only in the order of the waiting digits and in which
// of them skip each other, so a family builds its layouts from its ending
// names with a few rules (FamilyRules). Layouts are compile-time constants
// and each function is the template instantiated on its layout: the loops
// over men and digits run over constants and fold away.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "tablebase/index/index_families.h"
#include "tablebase/index/index_tables.h"

namespace index_layout {

// Men of a layout by id: 0 the first list's king, 1 the second list's king,
// then the first list's men and the other list's men, each in the order of
// the ending name. Two further ids stand for squares that en-passant digits
// skip: the en-passant square and the square the captured pawn came from.
inline constexpr int kMaxMen = 6;
inline constexpr int kEpSquare = 6;
inline constexpr int kEpFrom = 7;

// Piece codes in names: a pawn is 1 .. a queen 5, the same numbers as the
// index kinds of the side to move's men.
constexpr int PieceOfLetter(char letter) {
  switch (letter) {
    case 'p':
      return 1;
    case 'n':
      return 2;
    case 'b':
      return 3;
    case 'r':
      return 4;
    default:
      return 5;
  }
}

struct Man {
  int8_t list = 0;   // 0 the first list, 1 the second
  int8_t slot = 0;   // in its PieceSquareList
  int8_t piece = 0;  // 1 pawn .. 5 queen, 0 a king
};

// A run of like group men: their allowed numbers combined, range C(n, count).
struct GroupDigit {
  uint8_t men = 0;
  int8_t kind = 0;
  int8_t count = 0;
};

// A run of like men numbered against the squares of `excluded`: pawns from
// square - 8 (range 48 less the skipped squares), pieces from the square
// (range 64 less them); range C(r, count).
struct Digit {
  uint8_t men = 0;
  uint8_t excluded = 0;
  bool pawn = false;
  int8_t count = 0;

  constexpr uint64_t Range() const {
    const uint64_t r = (pawn ? 48 : 64) - std::popcount(excluded);
    return count == 1 ? r : count == 2 ? r * (r - 1) / 2 : r * (r - 1) * (r - 2) / 6;
  }
};

// A region of the index: the group at its king pair's offset (or the king
// pair alone), then the digits, most significant first.
struct Part {
  int16_t group_row = -1;  // offsets row of the group; -1: the king pair leads
  int8_t group_digits = 0;
  GroupDigit group[3] = {};
  int8_t digits = 0;
  Digit digit[5] = {};

  constexpr uint64_t DigitRange() const {
    uint64_t range = 1;
    for (int d = 0; d < digits; ++d) range *= digit[d].Range();
    return range;
  }
};

struct Layout {
  int8_t side = 0;  // 0 the first list moves, 1 the second
  bool pawns = false;
  bool flip = false;        // the regular part's king pair and group seen rank-flipped
  bool en_passant = false;  // both sides have pawns
  bool forward = false;     // the W function with the lists exchanged
  int8_t men = 2;
  Man man[kMaxMen] = {};
  uint8_t mover_pawns = 0;   // ids of the side to move's pawns
  uint8_t waiter_pawns = 0;  // ids of the other side's pawns
  Part regular;
  Part capture;  // ids: the lowest mover pawn captures, the lowest waiter pawn is taken
};

// How a family orders and numbers the waiting men.
enum class WaitingOrder : int8_t {
  kHighestFirst,  // queen .. knight, pawns last
  kLowestFirst,   // pawns, then knight .. queen
};
enum class PieceSkips : int8_t {
  kEarlierDigits,        // a piece skips the pieces of every earlier digit
  kSinglesBeforeGroups,  // a single skips earlier singles; a pair or triple every single
};
struct FamilyRules {
  WaitingOrder order = WaitingOrder::kHighestFirst;
  PieceSkips skips = PieceSkips::kEarlierDigits;
  bool forward_alike = false;  // the B function of like sides forwards to W
};

constexpr uint8_t Bit(int id) {
  return static_cast<uint8_t>(1u << id);
}

constexpr int LowestId(uint8_t ids) {
  return std::countr_zero(static_cast<unsigned>(ids));
}

// Runs of like men among `ids`, in the given order of pieces (descending
// or ascending), each as the mask of its men.
struct Runs {
  int count = 0;
  uint8_t men[kMaxMen] = {};
  int8_t piece[kMaxMen] = {};
};

constexpr Runs LikeRuns(const Layout& layout, uint8_t ids, bool descending) {
  Runs runs;
  for (int step = 1; step <= 5; ++step) {
    const int piece = descending ? 6 - step : step;
    for (int list = 0; list < 2; ++list) {
      uint8_t run = 0;
      for (int id = 2; id < layout.men; ++id) {
        if ((ids & Bit(id)) && layout.man[id].piece == piece && layout.man[id].list == list)
          run |= Bit(id);
      }
      if (run == 0) continue;
      runs.men[runs.count] = run;
      runs.piece[runs.count++] = static_cast<int8_t>(piece);
    }
  }
  return runs;
}

// The group of `ids` with their index kinds (`waiter_pawns` turns pawns
// into kind p): the run of like men first, then the single men from the
// highest kind down; the offsets row of the kinds from the highest down.
constexpr void SetGroup(Part* part, const Layout& layout, uint8_t ids, bool waiter_pawns) {
  if (ids == 0) return;
  const Runs runs = LikeRuns(layout, ids, true);
  int kinds[3] = {kNoIndexKind, kNoIndexKind, kNoIndexKind};
  int kind_count = 0;
  for (int r = 0; r < runs.count; ++r) {
    const int kind = waiter_pawns ? int{kIndexp} : runs.piece[r];
    for (int k = std::popcount(runs.men[r]); k > 0; --k) kinds[kind_count++] = kind;
  }
  part->group_row = static_cast<int16_t>(CombinationRow(kinds[0], kinds[1], kinds[2]));
  for (int pass = 0; pass < 2; ++pass) {
    for (int r = 0; r < runs.count; ++r) {
      const int count = std::popcount(runs.men[r]);
      if ((pass == 0) != (count > 1)) continue;
      part->group[part->group_digits++] = {
          runs.men[r], static_cast<int8_t>(waiter_pawns ? int{kIndexp} : runs.piece[r]),
          static_cast<int8_t>(count)};
    }
  }
}

constexpr uint8_t PawnIds(const Layout& layout) {
  uint8_t ids = 0;
  for (int id = 2; id < layout.men; ++id) {
    if (layout.man[id].piece == 1) ids |= Bit(id);
  }
  return ids;
}

constexpr uint8_t ListIds(const Layout& layout, int list) {
  uint8_t ids = 0;
  for (int id = 2; id < layout.men; ++id) {
    if (layout.man[id].list == list) ids |= Bit(id);
  }
  return ids;
}

constexpr uint8_t kKings = 3;

// The regular part: the group, then the waiting men by the family's rules.
// Pawns skip the group's pawns only; pieces skip both kings, the group,
// every pawn and the pieces that the family's rule names.
constexpr void SetRegularPart(Layout* layout, FamilyRules rules) {
  const uint8_t pawns = PawnIds(*layout);
  uint8_t group = ListIds(*layout, layout->side);
  const bool waiter_group = group == 0;
  if (waiter_group) group = ListIds(*layout, 1 - layout->side) & pawns;
  SetGroup(&layout->regular, *layout, group, waiter_group);
  layout->flip = layout->side == 1 && (group & pawns) != 0;
  const uint8_t waiting =
      static_cast<uint8_t>((ListIds(*layout, 0) | ListIds(*layout, 1)) & ~group);
  const Runs runs = LikeRuns(*layout, waiting, rules.order == WaitingOrder::kHighestFirst);
  uint8_t singles = 0;
  for (int r = 0; r < runs.count; ++r) {
    if (runs.piece[r] != 1 && std::popcount(runs.men[r]) == 1) singles |= runs.men[r];
  }
  uint8_t earlier = 0;
  for (int r = 0; r < runs.count; ++r) {
    Digit digit{runs.men[r], 0, runs.piece[r] == 1,
                static_cast<int8_t>(std::popcount(runs.men[r]))};
    if (digit.pawn) {
      digit.excluded = group & pawns;
    } else {
      digit.excluded = kKings | group | pawns;
      if (rules.skips == PieceSkips::kEarlierDigits) {
        digit.excluded |= earlier;
      } else {
        digit.excluded |= digit.count == 1 ? (earlier & singles) : singles;
      }
      earlier |= digit.men;
    }
    layout->regular.digit[layout->regular.digits++] = digit;
  }
}

// The en-passant part: the side to move's pieces lead; the other side's
// pieces follow from the highest down, each skipping every man but itself
// and the pieces after it; then the other side's pawns besides the captured
// one, skipping every other pawn; then the side to move's pawns besides the
// capturing one, skipping the two pawns of the capture. Every digit skips
// the en-passant square and the square the captured pawn came from.
constexpr void SetCapturePart(Layout* layout) {
  const uint8_t pawns = PawnIds(*layout);
  const uint8_t mover = ListIds(*layout, layout->side);
  const uint8_t waiter = ListIds(*layout, 1 - layout->side);
  layout->mover_pawns = mover & pawns;
  layout->waiter_pawns = waiter & pawns;
  const uint8_t capturing = Bit(LowestId(layout->mover_pawns));
  const uint8_t captured = Bit(LowestId(layout->waiter_pawns));
  const uint8_t squares = Bit(kEpSquare) | Bit(kEpFrom);
  const uint8_t everyone = kKings | mover | waiter;
  Part* part = &layout->capture;
  SetGroup(part, *layout, mover & ~pawns, false);
  const Runs pieces = LikeRuns(*layout, waiter & ~pawns, true);
  uint8_t later = waiter & ~pawns;
  for (int r = 0; r < pieces.count; ++r) {
    later &= ~pieces.men[r];
    part->digit[part->digits++] = {
        pieces.men[r], static_cast<uint8_t>(squares | (everyone & ~pieces.men[r] & ~later)), false,
        static_cast<int8_t>(std::popcount(pieces.men[r]))};
  }
  const uint8_t waiting_pawns = layout->waiter_pawns & ~captured;
  if (waiting_pawns != 0) {
    part->digit[part->digits++] = {waiting_pawns,
                                   static_cast<uint8_t>(squares | (pawns & ~waiting_pawns)), true,
                                   static_cast<int8_t>(std::popcount(waiting_pawns))};
  }
  const uint8_t moving_pawns = layout->mover_pawns & ~capturing;
  if (moving_pawns != 0) {
    part->digit[part->digits++] = {moving_pawns,
                                   static_cast<uint8_t>(squares | capturing | captured), true,
                                   static_cast<int8_t>(std::popcount(moving_pawns))};
  }
}

// The layout of one ending's function for one side to move.
constexpr Layout BuildLayout(const char* name, int side, FamilyRules rules) {
  constexpr int kFirstSlot[6] = {0, kPawnSlot, kKnightSlot, kBishopSlot, kRookSlot, kQueenSlot};
  Layout layout;
  layout.side = static_cast<int8_t>(side);
  layout.man[0] = {0, kKingSlot, 0};
  layout.man[1] = {1, kKingSlot, 0};
  int list = 0;
  int used[2][6] = {};
  int sides_with_pawns[2] = {0, 0};
  for (const char* letter = name + 1; *letter != '\0'; ++letter) {
    if (*letter == 'k') {
      list = 1;
      continue;
    }
    const int piece = PieceOfLetter(*letter);
    const int slot = kFirstSlot[piece] + used[list][piece]++;
    layout.man[layout.men++] = {static_cast<int8_t>(list), static_cast<int8_t>(slot),
                                static_cast<int8_t>(piece)};
    if (piece == 1) sides_with_pawns[list] = 1;
  }
  layout.pawns = sides_with_pawns[0] || sides_with_pawns[1];
  layout.en_passant = sides_with_pawns[0] && sides_with_pawns[1];
  SetRegularPart(&layout, rules);
  if (layout.en_passant) SetCapturePart(&layout);
  bool alike = true;
  for (int piece = 1; piece <= 5; ++piece) alike &= used[0][piece] == used[1][piece];
  layout.forward = side == 1 && rules.forward_alike && alike;
  return layout;
}

// Runtime pieces.

inline uint32_t AllowedNumber(int kind, int moving_king, int waiting_king, int square) {
  const uint8_t* numbers = allowed_square_number[kind][waiting_king];
  return numbers[square] - (moving_king < square && numbers[moving_king] != kSquareNotAllowed);
}

inline uint32_t AllowedRange(int kind, int moving_king, int waiting_king) {
  return allowed_square_count[kind][waiting_king] -
         (allowed_square_number[kind][waiting_king][moving_king] != kSquareNotAllowed);
}

constexpr uint64_t Choose(uint64_t n, int count) {
  return count == 1 ? n : count == 2 ? n * (n - 1) / 2 : n * (n - 1) * (n - 2) / 6;
}

// The combination number of like men's numbers, in any order.
inline uint64_t Combine(uint32_t* v, int count) {
  if (count == 1) return v[0];
  if (v[0] > v[1]) std::swap(v[0], v[1]);
  if (count == 2) return Choose(v[1], 2) + v[0];
  if (v[1] > v[2]) std::swap(v[1], v[2]);
  if (v[0] > v[1]) std::swap(v[0], v[1]);
  return Choose(v[2], 3) + Choose(v[1], 2) + v[0];
}

template <bool Pawns, Part P>
inline uint64_t PartValue(const int* sq, int moving_king, int waiting_king, int flip) {
  const int mk = sq[moving_king] ^ flip;
  const int wk = sq[waiting_king] ^ flip;
  const int pair = Pawns ? pawn_king_pair[mk][wk] : pawnless_king_pair[mk][wk];
  uint64_t value = pair;
  if constexpr (P.group_row >= 0) {
    uint64_t number = 0;
    for (int g = 0; g < P.group_digits; ++g) {
      const GroupDigit& digit = P.group[g];
      uint32_t v[3];
      int k = 0;
      for (int id = 2; id < kMaxMen; ++id) {
        if (digit.men & Bit(id)) v[k++] = AllowedNumber(digit.kind, mk, wk, sq[id] ^ flip);
      }
      number =
          number * Choose(AllowedRange(digit.kind, mk, wk), digit.count) + Combine(v, digit.count);
    }
    const uint32_t* offsets = Pawns ? pawn_offsets[P.group_row] : pawnless_offsets[P.group_row];
    value = offsets[pair] + number;
  }
  for (int d = 0; d < P.digits; ++d) {
    const Digit& digit = P.digit[d];
    uint32_t v[3];
    int k = 0;
    for (int id = 2; id < kMaxMen; ++id) {
      if (!(digit.men & Bit(id))) continue;
      uint32_t below = 0;
      for (int other = 0; other < 8; ++other) {
        if (digit.excluded & Bit(other)) below += sq[other] < sq[id];
      }
      v[k++] = sq[id] - (digit.pawn ? 8 : 0) - below;
    }
    value = value * digit.Range() + Combine(v, digit.count);
  }
  return value;
}

// With an en-passant square: the capturing and the captured pawn are moved
// to the lowest pawn ids of their sides, and the capture's code ends the
// index.
template <Layout L>
uint64_t CaptureIndex(int* sq, int ep) {
  // The side to move's pawns advance upwards after normalisation in W
  // functions and downwards in B functions.
  constexpr bool upwards = L.side == 0;
  const int e = ep;
  sq[kEpSquare] = e;
  sq[kEpFrom] = upwards ? e + 8 : e - 8;
  const int taken = upwards ? e - 8 : e + 8;
  constexpr int captured = LowestId(L.waiter_pawns);
  for (int id = captured + 1; id < kMaxMen; ++id) {
    if ((L.waiter_pawns & Bit(id)) && sq[id] == taken) std::swap(sq[id], sq[captured]);
  }
  // The lowest pawn that stands beside the captured one takes; else the
  // highest.
  int ids[3];
  int count = 0;
  for (int id = 2; id < kMaxMen; ++id) {
    if (L.mover_pawns & Bit(id)) ids[count++] = id;
  }
  for (int a = 0; a < count; ++a) {
    for (int b = a + 1; b < count; ++b) {
      if (sq[ids[b]] < sq[ids[a]]) std::swap(sq[ids[a]], sq[ids[b]]);
    }
  }
  const auto toward_a = [&](int c) { return (c & 7) != 0 && c == (upwards ? e - 7 : e + 9); };
  const auto toward_h = [&](int c) { return (c & 7) != 7 && c == (upwards ? e - 9 : e + 7); };
  int capturing = count - 1;
  for (int k = 0; k + 1 < count; ++k) {
    if (toward_a(sq[ids[k]]) || toward_h(sq[ids[k]])) {
      capturing = k;
      break;
    }
  }
  std::swap(sq[ids[0]], sq[ids[capturing]]);
  const int c = sq[ids[0]];
  const int code = toward_a(c) ? (c & 7) - 1 : (c & 7) + 7;
  const uint64_t regular =
      uint64_t{pawn_offset_total[L.regular.group_row]} * L.regular.DigitRange();
  const uint64_t lead = PartValue<true, L.capture>(sq, L.side, 1 - L.side, 0);
  return regular + lead * 14 + code;
}

template <Layout L>
uint64_t LayoutIndex(const PieceSquareList* first, const PieceSquareList* second, int ep,
                     int mirror) {
  const PieceSquareList* lists[2] = {first, second};
  int sq[8] = {};
  for (int id = 0; id < L.men; ++id) sq[id] = lists[L.man[id].list]->square[L.man[id].slot];
  constexpr int mk = L.side;
  constexpr int wk = 1 - L.side;
  if constexpr (L.pawns) {
    const int mask = left_half_mask[sq[mk]] ^ mirror_mask[mirror];
    for (int id = 0; id < L.men; ++id) sq[id] ^= mask;
    if constexpr (L.en_passant) {
      if (ep != kNoEnPassant) return CaptureIndex<L>(sq, ep ^ mask);
    }
  } else {
    const int mask = quadrant_mask[sq[mk]];
    for (int id = 0; id < L.men; ++id) sq[id] ^= mask;
    if (!king_triangle[sq[mk]] || (!off_main_diagonal[sq[mk]] && !on_or_below_diagonal[sq[wk]])) {
      for (int id = 0; id < L.men; ++id) sq[id] = diagonal_reflect[sq[id]];
    }
  }
  return PartValue<L.pawns, L.regular>(sq, mk, wk, L.flip ? 56 : 0);
}

template <Layout W>
uint64_t ForwardedIndex(const PieceSquareList* first, const PieceSquareList* second, int ep,
                        int mirror) {
  return LayoutIndex<W>(second, first, ep, 1 - mirror);
}

template <const auto& Names, FamilyRules Rules, std::size_t Member>
constexpr IndexFunction FunctionFor(int side) {
  constexpr Layout w = BuildLayout(Names[Member], 0, Rules);
  constexpr Layout b = BuildLayout(Names[Member], 1, Rules);
  if (side == 0) return &LayoutIndex<w>;
  if constexpr (b.forward) {
    return &ForwardedIndex<w>;
  } else {
    return &LayoutIndex<b>;
  }
}

template <const auto& Names, FamilyRules Rules, std::size_t... Member>
constexpr std::array<EndingIndexFunctions, sizeof...(Member)> MakeMembers(
    std::index_sequence<Member...>) {
  return {{{Names[Member],
            {FunctionFor<Names, Rules, Member>(0), FunctionFor<Names, Rules, Member>(1)}}...}};
}

// The member list of a family: one W and one B function per ending name.
template <const auto& Names, FamilyRules Rules>
constexpr auto MakeFamilyMembers() {
  return MakeMembers<Names, Rules>(std::make_index_sequence<std::size(Names)>());
}

}  // namespace index_layout
