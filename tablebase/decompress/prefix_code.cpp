#include "tablebase/decompress/prefix_code.h"

#include <array>
#include <cstdint>

namespace {

// Marks table slots not yet filled while a table is built.
constexpr int16_t kUnfilled = INT16_MIN;

// Length counts of a code; false when a length exceeds the limit.
bool CountLengths(const uint8_t* lengths, int symbols, std::array<int, kMaxCodeLength + 1>* count) {
  count->fill(0);
  for (int s = 0; s < symbols; ++s) {
    if (lengths[s] > kMaxCodeLength) return false;
    ++(*count)[lengths[s]];
  }
  return true;
}

// Kraft's sum equals one exactly: summed from the longest codes up, every
// level pairs off evenly and one code remains at the root.
bool IsComplete(const std::array<int, kMaxCodeLength + 1>& count) {
  int64_t total = 0;
  for (int length = kMaxCodeLength; length >= 1; --length) {
    total += count[length];
    if (total & 1) return false;
    total >>= 1;
  }
  return total == 1;
}

// The symbol a degenerate code yields, or -1 when the code is not degenerate.
int DegenerateSymbol(const uint8_t* lengths, int symbols,
                     const std::array<int, kMaxCodeLength + 1>& count) {
  int used = symbols - count[0];
  if (used == 0) return 0;
  if (used == 1 && count[1] == 1) {
    for (int s = 0; s < symbols; ++s) {
      if (lengths[s]) return s;
    }
  }
  return -1;
}

struct TreeBuilder {
  int16_t* table;
  int next_pair;  // next free tree slot
  int end;        // one past the last tree slot
};

// Index of a new pair of unfilled tree entries, or -1 when the tree is full.
int NewPair(TreeBuilder* tree) {
  if (tree->next_pair + 2 > tree->end) return -1;
  int pair = tree->next_pair;
  tree->table[pair] = tree->table[pair + 1] = kUnfilled;
  tree->next_pair += 2;
  return pair;
}

// Follows or creates the slot holding a pair pointer; returns the pair's
// index, or -1 when the slot already holds a symbol or the tree is full.
int PairAt(TreeBuilder* tree, int slot) {
  int16_t entry = tree->table[slot];
  if (entry == kUnfilled) {
    int pair = NewPair(tree);
    if (pair < 0) return -1;
    tree->table[slot] = static_cast<int16_t>(-pair);
    return pair;
  }
  return entry < 0 ? -entry : -1;
}

// Places a code longer than the lookup: its first lookup_bits bits choose the
// direct entry, each further bit one entry of a pair.
bool PlaceLongCode(TreeBuilder* tree, uint32_t code, int length, int lookup_bits, int symbol) {
  int extra = length - lookup_bits;
  int pair = PairAt(tree, static_cast<int>(code >> extra));
  for (int bit = extra - 1; bit >= 1 && pair >= 0; --bit) {
    pair = PairAt(tree, pair + static_cast<int>(code >> bit & 1));
  }
  if (pair < 0) return false;
  int slot = pair + static_cast<int>(code & 1);
  if (tree->table[slot] != kUnfilled) return false;
  tree->table[slot] = static_cast<int16_t>(symbol);
  return true;
}

}  // namespace

bool IsUsableCode(const uint8_t* lengths, int symbols) {
  std::array<int, kMaxCodeLength + 1> count;
  if (!CountLengths(lengths, symbols, &count)) return false;
  return DegenerateSymbol(lengths, symbols, count) >= 0 || IsComplete(count);
}

bool BuildDecodeTable(const uint8_t* lengths, int symbols, int lookup_bits, int tree_entries,
                      int16_t* table) {
  std::array<int, kMaxCodeLength + 1> count;
  if (!CountLengths(lengths, symbols, &count)) return false;
  const int direct = 1 << lookup_bits;
  int degenerate = DegenerateSymbol(lengths, symbols, count);
  if (degenerate >= 0) {
    for (int i = 0; i < direct; ++i) table[i] = static_cast<int16_t>(degenerate * 32);
    return true;
  }
  if (!IsComplete(count)) return false;

  // RFC 1951: the first code of each length follows the last of the shorter.
  std::array<uint32_t, kMaxCodeLength + 2> next_code{};
  uint32_t code = 0;
  for (int length = 1; length <= kMaxCodeLength; ++length) {
    uint32_t shorter = length > 1 ? static_cast<uint32_t>(count[length - 1]) : 0;
    code = (code + shorter) << 1;
    next_code[length] = code;
  }

  for (int i = 0; i < direct; ++i) table[i] = kUnfilled;
  TreeBuilder tree{table, direct, direct + tree_entries};
  for (int s = 0; s < symbols; ++s) {
    int length = lengths[s];
    if (!length) continue;
    uint32_t value = next_code[length]++;
    if (length <= lookup_bits) {
      int first = static_cast<int>(value << (lookup_bits - length));
      int16_t entry = static_cast<int16_t>(s * 32 + length);
      for (int i = first; i < first + (1 << (lookup_bits - length)); ++i) table[i] = entry;
    } else if (!PlaceLongCode(&tree, value, length, lookup_bits, s)) {
      return false;
    }
  }
  // A complete code fills every direct entry and every pair it opened.
  for (int i = 0; i < tree.next_pair; ++i) {
    if (table[i] == kUnfilled) return false;
  }
  return true;
}
