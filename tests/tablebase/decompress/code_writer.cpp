/*
 * Builds length-limited Huffman codes and writes them to a BitWriter, both the table of code
 * lengths and single symbols. Symbol counts become lengths, and the lengths alone determine the
 * code values, so just the lengths need to go into the stream. A long table of lengths is itself
 * Huffman coded, and the lengths of those two inner codes go back through the same writer in its
 * plain form. Lengths must be written before the symbols that use them, in the order a reader
 * consumes them.
 */
#include "code_writer.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <queue>
#include <utility>

namespace {

constexpr int kMetaSymbols = 64;
// Equals the two inner codes' 2 * 64 lengths, so writing those takes the plain path and the
// recursion ends after one level.
constexpr int kPlainLimit = 128;

// Depths of the leaves of a Huffman tree over the used symbols.
std::vector<uint8_t> HuffmanDepths(const std::vector<uint64_t>& counts) {
  const int symbols = static_cast<int>(counts.size());
  // Leaves are 0..symbols-1 and merged nodes are numbered from there; n leaves need at most n-1
  // merges, so 2n slots suffice. The root keeps -1.
  std::vector<int> parent(2 * symbols, -1);
  using Node = std::pair<uint64_t, int>;
  // Smallest count first; equal counts go by node number, which makes the result repeatable.
  std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
  for (int s = 0; s < symbols; ++s) {
    if (counts[s]) queue.push({counts[s], s});
  }
  int next = symbols;
  while (queue.size() > 1) {
    Node a = queue.top();
    queue.pop();
    Node b = queue.top();
    queue.pop();
    parent[a.second] = parent[b.second] = next;
    queue.push({a.first + b.first, next++});
  }
  std::vector<uint8_t> depths(symbols, 0);
  for (int s = 0; s < symbols; ++s) {
    if (!counts[s]) continue;
    int depth = 0;
    for (int node = s; parent[node] >= 0; node = parent[node]) ++depth;
    depths[s] = static_cast<uint8_t>(std::min(depth, 255));
  }
  return depths;
}

void PutPlainLengths(BitWriter* writer, const std::vector<uint8_t>& lengths) {
  int longest = *std::max_element(lengths.begin(), lengths.end());
  int width = std::max(1, static_cast<int>(std::bit_width(static_cast<unsigned>(longest))));
  writer->Put(static_cast<uint64_t>(width), 5);
  for (size_t i = 0; i < lengths.size();) {
    if (lengths[i]) {
      writer->Put(lengths[i++], width);
      continue;
    }
    // One zero is written as a zero length plus 4 bits of run minus one, so 20 zeros become a run
    // of 16 (1111) and one of 4 (0011).
    size_t zeros = 1;
    while (zeros < 16 && i + zeros < lengths.size() && !lengths[i + zeros]) ++zeros;
    writer->Put(0, width);
    writer->Put(zeros - 1, 4);
    i += zeros;
  }
}

// A length or a run of one length, as the meta codes write it.
struct LengthToken {
  int symbol;  // 0..31 a length, 32 + v a run of v
  uint32_t count;
};

// Runs of one or two stay single lengths. Lengths must be at most 31, or 32 + v would leave the 64
// symbols.
std::vector<LengthToken> LengthTokens(const std::vector<uint8_t>& lengths) {
  std::vector<LengthToken> tokens;
  for (size_t i = 0; i < lengths.size();) {
    size_t run = 1;
    while (i + run < lengths.size() && lengths[i + run] == lengths[i]) ++run;
    if (run >= 3) {
      tokens.push_back({32 + lengths[i], static_cast<uint32_t>(run)});
    } else {
      for (size_t j = 0; j < run; ++j) tokens.push_back({lengths[i], 1});
    }
    i += run;
  }
  return tokens;
}

void PutCodedLengths(BitWriter* writer, const std::vector<uint8_t>& lengths) {
  std::vector<LengthToken> tokens = LengthTokens(lengths);
  std::vector<uint64_t> length_counts(kMetaSymbols, 0), run_counts(kMetaSymbols, 0);
  // The counting pass must see the same tokens as the writing pass below, or a symbol could lack a
  // code.
  for (const LengthToken& token : tokens) {
    ++length_counts[token.symbol];
    if (token.symbol >= 32) ++run_counts[EncodeRunCount(token.count).symbol];
  }
  SymbolCode length_code = MakeSymbolCode(HuffmanCodeLengths(length_counts, 31));
  SymbolCode run_code = MakeSymbolCode(HuffmanCodeLengths(run_counts, 31));
  std::vector<uint8_t> meta = length_code.lengths;
  meta.insert(meta.end(), run_code.lengths.begin(), run_code.lengths.end());
  PutCodeLengths(writer, meta);
  for (const LengthToken& token : tokens) {
    PutSymbol(writer, length_code, token.symbol);
    if (token.symbol < 32) continue;
    RunCount run = EncodeRunCount(token.count);
    PutSymbol(writer, run_code, run.symbol);
    writer->Put(run.extra, run.extra_bits);
  }
}

}  // namespace

std::vector<uint8_t> HuffmanCodeLengths(const std::vector<uint64_t>& counts, int max_length) {
  std::vector<uint64_t> flattened = counts;
  int used = static_cast<int>(
      std::count_if(counts.begin(), counts.end(), [](uint64_t c) { return c > 0; }));
  if (used <= 1) {
    std::vector<uint8_t> lengths(counts.size(), 0);
    for (size_t s = 0; s < counts.size(); ++s) {
      if (counts[s]) lengths[s] = 1;
    }
    return lengths;
  }
  // The limit is raised to what the used symbols need at least: 5 symbols need bit_width(4) = 3
  // bits.
  max_length =
      std::max(max_length, static_cast<int>(std::bit_width(static_cast<unsigned>(used - 1))));
  for (;;) {
    std::vector<uint8_t> lengths = HuffmanDepths(flattened);
    if (*std::max_element(lengths.begin(), lengths.end()) <= max_length) return lengths;
    // Halving rounds up, so used symbols stay used and counts drift towards 1, a balanced tree
    // that meets the limit. With limit 3, counts 1 2 4 8 16 give depth 4 until they reach 1 1 1 2
    // 4, with lengths 3 3 3 3 1.
    for (uint64_t& c : flattened) c = c ? (c + 1) / 2 : 0;
  }
}

std::vector<uint32_t> CanonicalCodeValues(const std::vector<uint8_t>& lengths) {
  std::vector<uint32_t> length_count(33, 0), next(33, 0);
  for (uint8_t length : lengths) ++length_count[length];
  // Unused symbols must not shift the first code of length 1.
  length_count[0] = 0;
  uint32_t code = 0;
  for (int length = 1; length <= 32; ++length) {
    code = (code + length_count[length - 1]) << 1;
    next[length] = code;
  }
  std::vector<uint32_t> values(lengths.size(), 0);
  for (size_t s = 0; s < lengths.size(); ++s) {
    // Symbols of equal length take consecutive values in symbol order: lengths 2, 1, 2 give 10, 0,
    // 11.
    if (lengths[s]) values[s] = next[lengths[s]]++;
  }
  return values;
}

SymbolCode MakeSymbolCode(const std::vector<uint8_t>& lengths) {
  SymbolCode code;
  code.lengths = lengths;
  code.values = CanonicalCodeValues(lengths);
  code.degenerate =
      std::count_if(lengths.begin(), lengths.end(), [](uint8_t l) { return l > 0; }) <= 1;
  return code;
}

void PutSymbol(BitWriter* writer, const SymbolCode& code, int symbol) {
  assert(code.lengths[symbol] > 0 || code.degenerate);
  // With at most one used symbol there is nothing to tell apart, so no bits are written.
  if (code.degenerate) return;
  writer->Put(code.values[symbol], code.lengths[symbol]);
}

void PutCodeLengths(BitWriter* writer, const std::vector<uint8_t>& lengths) {
  bool all_zero = std::all_of(lengths.begin(), lengths.end(), [](uint8_t l) { return l == 0; });
  writer->Put(all_zero ? 1 : 0, 1);
  if (all_zero) return;
  // The number of lengths alone picks the form; no bit in the stream marks it.
  if (lengths.size() <= kPlainLimit) {
    PutPlainLengths(writer, lengths);
  } else {
    PutCodedLengths(writer, lengths);
  }
}

// The count must be at least 2. Above 34, the symbol gives the power of two and the extra bits the
// rest: 100 - 33 = 67 = 2^6 + 3, so symbol 38 with 6 extra bits holding 3.
RunCount EncodeRunCount(uint32_t count) {
  if (count <= 33) return {static_cast<int>(count) - 2, 0, 0};
  if (count == 34) return {32, 0, 0};
  int extra_bits = static_cast<int>(std::bit_width(count - 33)) - 1;
  return {32 + extra_bits, extra_bits, count - 33 - (uint32_t{1} << extra_bits)};
}
