// Helpers of the move-machinery tests: move texts, whole move lists, legal
// filtering, and the positions of the shared perft suite.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "common/move.h"
#include "common/search_block.h"
#include "common/shared_state.h"
#include "test_support.h"

namespace move_lists {

inline constexpr const char* kInitial = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
inline constexpr const char* kKiwipete =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

inline SearchBlock* BlockZero() {
  return shared->block_table[0];
}

inline std::string SquareText(int square) {
  return std::string{static_cast<char>('a' + FileOf(square)),
                     static_cast<char>('1' + RankOf(square))};
}

// Coordinate text with a lower-case promotion letter: e2e4, b7a8q.
inline std::string MoveText(Move move) {
  std::string text = SquareText(MoveFrom(move)) + SquareText(MoveTo(move));
  const char* letters = "  nk brq";
  if (MovePromote(move)) text += letters[MovePromote(move)];
  return text;
}

inline std::vector<std::string> MoveTexts(const std::vector<Move>& moves) {
  std::vector<std::string> texts;
  for (Move m : moves) texts.push_back(MoveText(m));
  return texts;
}

inline std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

using Generator = Move* (*)(const SearchBlock*, int, int, Move*, Move*);

inline std::vector<Move> Generate(Generator generator, const SearchBlock* block, int ply,
                                  int side) {
  Move list[kMaxMovesPerPosition];
  Move* end = generator(block, ply, side, list, list + kMaxMovesPerPosition);
  return std::vector<Move>(list, end);
}

// ListCaptures followed by ListQuietMoves.
inline std::vector<Move> AllMoves(const SearchBlock* block, int ply, int side) {
  Move list[kMaxMovesPerPosition];
  Move* const limit = list + kMaxMovesPerPosition;
  Move* end = ListCaptures(block, ply, side, list, limit);
  end = ListQuietMoves(block, ply, side, end, limit);
  return std::vector<Move>(list, end);
}

inline int KingOf(const SearchBlock* block, int side) {
  return side ? block->position.white_king : block->position.black_king;
}

inline bool InCheck(const SearchBlock* block, int side) {
  return IsAttackedBySide(block, KingOf(block, side), side ^ 1) != 0;
}

// The moves of a list that do not leave the mover's king attacked.
inline std::vector<Move> LegalOnly(SearchBlock* block, int ply, int side,
                                   const std::vector<Move>& moves) {
  std::vector<Move> legal;
  for (Move m : moves) {
    PlayMoveAtPly(block, ply, m, side);
    if (!InCheck(block, side)) legal.push_back(m);
    TakeBackMoveAtPly(block, ply, m, side);
  }
  return legal;
}

// The legal moves of the side at ply, in emission order.
inline std::vector<Move> LegalMoves(SearchBlock* block, int ply, int side) {
  return LegalOnly(block, ply, side, AllMoves(block, ply, side));
}

struct PerftCase {
  std::string fen;
  std::vector<uint64_t> counts;  // counts[d - 1] is depth d, 0 when not given
};

// Lines "FEN; D1 n; D2 n; ...". Unreadable depth fields are skipped.
inline std::vector<PerftCase> ReadPerftCases(const std::string& path) {
  std::vector<PerftCase> cases;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    PerftCase entry;
    if (!std::getline(fields, entry.fen, ';') || Words(entry.fen).size() < 2) continue;
    for (std::string field; std::getline(fields, field, ';');) {
      std::istringstream words(field);
      std::string name;
      uint64_t count = 0;
      if (!(words >> name >> count) || name.size() < 2 || name[0] != 'D') continue;
      const int depth = std::atoi(name.c_str() + 1);
      if (depth < 1 || depth > 12) continue;
      if (entry.counts.size() < static_cast<size_t>(depth)) entry.counts.resize(depth, 0);
      entry.counts[depth - 1] = count;
    }
    if (!entry.counts.empty()) cases.push_back(entry);
  }
  return cases;
}

// The FEN of every position of the shared perft suite, in file order; none
// when the suite is absent.
inline std::vector<std::string> PerftSuiteFens() {
  std::vector<std::string> fens;
  const std::string path = TestDataPath("perft.epd");
  if (path.empty()) return fens;
  for (const PerftCase& c : ReadPerftCases(path)) fens.push_back(c.fen);
  return fens;
}

}  // namespace move_lists
