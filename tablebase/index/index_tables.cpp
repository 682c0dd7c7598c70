/*
 * Fills the shared lookup tables in three dependent stages. Allowed squares are numbered per kind
 * and second king, then normalised king pairs are numbered, and last the group placements of each
 * king pair are summed into running offsets. The last stage reads the results of the first two, so
 * their order is fixed. BuildIndexTables drives all of it and must have finished before an index
 * function reads a table. Numbering order is part of the file format: changing a loop order or an
 * exclusion shifts every later index.
 */
#include "tablebase/index/index_tables.h"

#include <cstdlib>

uint8_t allowed_square_number[kIndexKinds][64][64];
uint8_t allowed_square_count[kIndexKinds][64];
int16_t pawnless_king_pair[64][64];
int16_t pawn_king_pair[64][64];
uint32_t pawn_offsets[kCombinationRows][kPawnKingPairs];
uint32_t pawnless_offsets[kCombinationRows][kPawnlessKingPairs];
uint32_t pawn_offset_total[kCombinationRows];
uint32_t pawnless_offset_total[kCombinationRows];

namespace {

bool index_tables_built = false;

int FileDistance(int a, int b) {
  return std::abs((a & 7) - (b & 7));
}

int RankDistance(int a, int b) {
  return std::abs((a >> 3) - (b >> 3));
}

bool Adjacent(int a, int b) {
  return a != b && FileDistance(a, b) <= 1 && RankDistance(a, b) <= 1;
}

// Whether a man of this kind on square may stand there with the second king
// on king: the side to move's men never give a contact check.
bool SquareAllowed(int kind, int king, int square) {
  if (square == king) return false;
  if ((kind == kIndexp || kind == kIndexP) && (square < 8 || square > 55)) return false;
  const int df = FileDistance(square, king);
  const int dr = RankDistance(square, king);
  switch (kind) {
    case kIndexP:
      // Pawns here capture towards higher ranks only, which is why B functions flip the ranks of a
      // group with pawns. The file tests stop wrap-around: from a4 (24), square + 7 is h4 (31),
      // which is not attacked.
      return !((king == square + 7 && (square & 7) != 0) ||
               (king == square + 9 && (square & 7) != 7));
    case kIndexN:
      return !((df == 1 && dr == 2) || (df == 2 && dr == 1));
    case kIndexB:
      return !(df == 1 && dr == 1);
    case kIndexR:
      return df + dr != 1;
    case kIndexQ:
      return !Adjacent(square, king);
    // Kind p belongs to the side not to move, so it may attack the second king; only the rank
    // limits and the king's own square restrict it.
    default:
      return true;
  }
}

void NumberKingPairs() {
  int pawnless = 0;
  int pawn = 0;
  for (int first = 0; first < 64; ++first) {
    for (int second = 0; second < 64; ++second) {
      pawnless_king_pair[first][second] = kNoKingPair;
      pawn_king_pair[first][second] = kNoKingPair;
      if (first == second || Adjacent(first, second)) continue;
      // Pawns rule out all but the left-right mirror, so the first king ranges over files a-d.
      // With it on a1, 60 second-king squares qualify, and b1's pairs start at 60.
      if ((first & 7) < 4) pawn_king_pair[first][second] = static_cast<int16_t>(pawn++);
      const bool on_diagonal = !off_main_diagonal[first];
      // With the first king on the diagonal, a reflection leaves it in place, so the second king
      // decides which of the two mirror images is numbered. For a1 that leaves 33 pairs.
      if (king_triangle[first] && (!on_diagonal || on_or_below_diagonal[second])) {
        pawnless_king_pair[first][second] = static_cast<int16_t>(pawnless++);
      }
    }
  }
}

// n_K of a pair: the allowed squares of kind for the second king, less the
// first king's own square when it is one of them.
uint64_t AllowedRange(int kind, int first, int second) {
  return allowed_square_count[kind][second] -
         (allowed_square_number[kind][second][first] != kSquareNotAllowed);
}

uint64_t Pairs(uint64_t n) {
  return n * (n - 1) / 2;
}

uint64_t Triples(uint64_t n) {
  return n * (n - 1) * (n - 2) / 6;
}

// How many group placements one king pair holds for the combination.
uint64_t PairCount(int j, int i, int l, int first, int second) {
  const uint64_t nj = AllowedRange(j, first, second);
  if (i == kNoIndexKind) return nj;
  const uint64_t ni = AllowedRange(i, first, second);
  if (l == kNoIndexKind) return j == i ? Pairs(nj) : nj * ni;
  const uint64_t nl = AllowedRange(l, first, second);
  // Since j >= i >= l, like kinds are neighbours and these cases cover every repetition. Two p men
  // with 46 allowed squares give 46 * 45 / 2 = 1035 placements.
  if (j == i && i == l) return Triples(nj);
  if (j == i) return Pairs(nj) * nl;
  if (i == l) return nj * Pairs(ni);
  return nj * ni * nl;
}

template <int Pairs>
void FillOffsets(int16_t (&king_pair)[64][64], uint32_t (&offsets)[Pairs], uint32_t* total, int j,
                 int i, int l) {
  uint64_t sum = 0;
  for (int first = 0; first < 64; ++first) {
    for (int second = 0; second < 64; ++second) {
      const int pair = king_pair[first][second];
      if (pair == kNoKingPair) continue;
      // The offset is stored before this pair's count is added, so it equals the placements of all
      // lower pairs. The loops match NumberKingPairs and so visit pairs in ascending number. A sum
      // stays below 1806 * 63^3, about 452 million, and fits 32 bits.
      offsets[pair] = static_cast<uint32_t>(sum);
      sum += PairCount(j, i, l, first, second);
    }
  }
  *total = static_cast<uint32_t>(sum);
}

}  // namespace

bool CombinationExists(bool pawns, int j, int i, int l) {
  if (j < i || i < l || j < 0) return false;
  if (i == kNoIndexKind && l != kNoIndexKind) return false;
  const int lowest = l != kNoIndexKind ? l : i != kNoIndexKind ? i : j;
  if (!pawns) return lowest >= kIndexN;
  // The side not to move's pawns form a group only by themselves.
  if (j == kIndexp) return true;
  return lowest >= kIndexP;
}

void NumberAllowedSquares(int kind, uint8_t numbers[64][64], uint8_t counts[64]) {
  for (int king = 0; king < 64; ++king) {
    int count = 0;
    for (int square = 0; square < 64; ++square) {
      numbers[king][square] = kSquareNotAllowed;
      // At most 63 squares are allowed, so no number can collide with the 255 marker.
      if (SquareAllowed(kind, king, square)) numbers[king][square] = static_cast<uint8_t>(count++);
    }
    counts[king] = static_cast<uint8_t>(count);
  }
}

void BuildIndexTables() {
  if (index_tables_built) return;
  for (int kind = 0; kind < kIndexKinds; ++kind) {
    NumberAllowedSquares(kind, allowed_square_number[kind], allowed_square_count[kind]);
  }
  NumberKingPairs();
  for (int j = 0; j < kIndexKinds; ++j) {
    for (int i = kNoIndexKind; i <= j; ++i) {
      for (int l = kNoIndexKind; l <= i; ++l) {
        const int row = CombinationRow(j, i, l);
        // Rows that fail this test keep their static zeros.
        if (CombinationExists(true, j, i, l)) {
          FillOffsets(pawn_king_pair, pawn_offsets[row], &pawn_offset_total[row], j, i, l);
        }
        if (CombinationExists(false, j, i, l)) {
          FillOffsets(pawnless_king_pair, pawnless_offsets[row], &pawnless_offset_total[row], j, i,
                      l);
        }
      }
    }
  }
  index_tables_built = true;
}
