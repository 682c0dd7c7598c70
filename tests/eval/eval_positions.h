// Positions and set-up for the static-evaluation tests: positions from the
// shared EPD suites and from random legal games, the FEN of block 0, and the
// preparation a search would make before evaluating (ply 1 as the root, the
// curves for the side to move at the root, a clean pawn hash).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "common/shared_state.h"
#include "eval/static_eval.h"
#include "search/hash_table.h"
#include "search/prepare.h"

// Test helpers.
#include "board/move_lists.h"
#include "test_support.h"

namespace eval_positions {

using move_lists::BlockZero;

// Placement, side, castling and en passant of block 0, as FEN.
inline std::string BlockFen() {
  const SearchBlock* block = BlockZero();
  const char* letters = "  nk brq";
  std::string fen;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const int code = block->position.board[SquareAt(file, rank)];
      if (!code) {
        ++empty;
        continue;
      }
      if (empty) fen += static_cast<char>('0' + empty);
      empty = 0;
      const char letter = code == 1 || code == -1 ? 'p' : letters[code > 0 ? code : -code];
      fen += code > 0 ? static_cast<char>(letter - 'a' + 'A') : letter;
    }
    if (empty) fen += static_cast<char>('0' + empty);
    if (rank) fen += '/';
  }
  const PlyState& state = block->ply_state[0];
  fen += wtm ? " w " : " b ";
  std::string rights;
  if (state.white_castle_status > 0 && (state.white_castle_status & 1)) rights += 'K';
  if (state.white_castle_status > 0 && (state.white_castle_status & 2)) rights += 'Q';
  if (state.black_castle_status > 0 && (state.black_castle_status & 1)) rights += 'k';
  if (state.black_castle_status > 0 && (state.black_castle_status & 2)) rights += 'q';
  fen += rights.empty() ? "-" : rights;
  if (state.ep_square) {
    fen += ' ';
    fen += static_cast<char>('a' + FileOf(state.ep_square));
    fen += static_cast<char>('1' + RankOf(state.ep_square));
  } else {
    fen += " -";
  }
  return fen;
}

// The first four FEN fields of every line of an EPD or FEN file.
inline std::vector<std::string> ReadEpdPositions(const std::string& path) {
  std::vector<std::string> positions;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line.substr(0, line.find(';')));
    std::string fen, word;
    for (int i = 0; i < 4 && words >> word; ++i) fen += (i ? " " : "") + word;
    if (fen.find('/') != std::string::npos) positions.push_back(fen);
  }
  return positions;
}

// Positions of random legal games from the start; captures are preferred
// half the time so the games reach endings as well.
inline std::vector<std::string> RandomGamePositions(unsigned seed, int games, int plies) {
  std::mt19937 random(seed);
  std::vector<std::string> positions;
  for (int game = 0; game < games; ++game) {
    SetupTestPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    for (int ply = 0; ply < plies; ++ply) {
      std::vector<Move> moves = move_lists::LegalMoves(BlockZero(), 0, wtm);
      if (moves.empty()) break;
      std::vector<Move> captures;
      for (Move m : moves) {
        if (MoveCaptured(m)) captures.push_back(m);
      }
      const std::vector<Move>& pool = !captures.empty() && random() % 2 ? captures : moves;
      PlayGameMove(BlockZero(), pool[random() % pool.size()], wtm);
      wtm ^= 1;
      if (ply >= 6) positions.push_back(BlockFen());
    }
  }
  return positions;
}

// Sets up fen as the root of a search would see it. A FEN that set-up
// refused (and replaced by the initial position) fails the test.
inline void PrepareRoot(const std::string& fen) {
  SetupTestPosition(fen);
  const std::string set_up = BlockFen();
  EXPECT_EQ(set_up.substr(0, set_up.find(' ')), fen.substr(0, fen.find(' ')))
      << "set-up refused " << fen;
  SearchBlock* block = BlockZero();
  block->ply_state[1] = block->ply_state[0];
  shared->side_at_root = wtm;
  BuildSearchCurves(wtm);
  shared->trojan_watch = DetectTrojanPattern(block);
  ClearPawnHashTable();
  block->current_pawn_entry.pawn_key = 0;
}

inline constexpr int kOpenAlpha = -999999;
inline constexpr int kOpenBeta = 999999;

// Full evaluation of block 0 at ply 1, for the side to move.
inline int EvaluateRoot(EvalBreakdown* breakdown = nullptr) {
  EvalBreakdown scratch;
  return ComputeStaticScoreWithBreakdown(BlockZero(), 1, wtm, kOpenAlpha, kOpenBeta,
                                         breakdown ? breakdown : &scratch);
}

}  // namespace eval_positions
