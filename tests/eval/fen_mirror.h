// Mirrored FEN texts for symmetry tests of the evaluation.
//
// The colour mirror reverses the ranks, swaps the colours of the men, the
// side to move, the castling rights and the en-passant rank: the evaluation
// of the result must be the original one negated. The file mirror reverses
// the files (a <-> h) and keeps everything else but the castling rights,
// which no longer make sense and are dropped. Both keep any fields after the
// en-passant square as they are. Self-contained on purpose, so any test can
// include it.
#pragma once

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace fen_mirror {

inline std::vector<std::string> SplitWords(const std::string& text, char separator) {
  std::vector<std::string> words;
  std::string word;
  std::istringstream in(text);
  while (std::getline(in, word, separator)) words.push_back(word);
  return words;
}

inline std::vector<std::string> SplitFields(const std::string& fen) {
  std::vector<std::string> fields;
  std::istringstream in(fen);
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

inline std::string JoinFields(const std::vector<std::string>& fields) {
  std::string text;
  for (const auto& field : fields) {
    if (!text.empty()) text += ' ';
    text += field;
  }
  return text;
}

inline char SwapCase(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
}

// One rank of a placement with its digits expanded to '1's and back.
inline std::string ExpandRank(const std::string& rank) {
  std::string squares;
  for (char c : rank) {
    if (c >= '1' && c <= '8') {
      squares.append(static_cast<size_t>(c - '0'), '1');
    } else {
      squares += c;
    }
  }
  return squares;
}

inline std::string CompressRank(const std::string& squares) {
  std::string rank;
  int empty = 0;
  for (char c : squares) {
    if (c == '1') {
      ++empty;
      continue;
    }
    if (empty) rank += static_cast<char>('0' + empty);
    empty = 0;
    rank += c;
  }
  if (empty) rank += static_cast<char>('0' + empty);
  return rank;
}

}  // namespace fen_mirror

// Ranks reversed, colours swapped, side to move swapped.
inline std::string MirrorFenColours(const std::string& fen) {
  using namespace fen_mirror;
  std::vector<std::string> fields = SplitFields(fen);
  if (fields.empty()) return fen;
  std::vector<std::string> ranks = SplitWords(fields[0], '/');
  std::reverse(ranks.begin(), ranks.end());
  std::string placement;
  for (size_t i = 0; i < ranks.size(); ++i) {
    std::string rank = ranks[i];
    std::transform(rank.begin(), rank.end(), rank.begin(), SwapCase);
    if (i) placement += '/';
    placement += rank;
  }
  fields[0] = placement;
  if (fields.size() > 1) fields[1].assign(1, fields[1] == "w" ? 'b' : 'w');
  if (fields.size() > 2 && fields[2] != "-") {
    std::string rights;
    for (char c : std::string("KQkq")) {
      if (fields[2].find(SwapCase(c)) != std::string::npos) rights += c;
    }
    fields[2] = rights;
  }
  if (fields.size() > 3 && fields[3].size() == 2) {
    fields[3][1] = static_cast<char>('1' + ('8' - fields[3][1]));
  }
  return JoinFields(fields);
}

// Files reversed; castling rights dropped.
inline std::string MirrorFenFiles(const std::string& fen) {
  using namespace fen_mirror;
  std::vector<std::string> fields = SplitFields(fen);
  if (fields.empty()) return fen;
  std::vector<std::string> ranks = SplitWords(fields[0], '/');
  std::string placement;
  for (size_t i = 0; i < ranks.size(); ++i) {
    std::string squares = ExpandRank(ranks[i]);
    std::reverse(squares.begin(), squares.end());
    if (i) placement += '/';
    placement += CompressRank(squares);
  }
  fields[0] = placement;
  if (fields.size() > 2) fields[2].assign(1, '-');
  if (fields.size() > 3 && fields[3].size() == 2) {
    fields[3][0] = static_cast<char>('a' + ('h' - fields[3][0]));
  }
  return JoinFields(fields);
}
