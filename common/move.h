// The 32-bit move word, piece codes and square numbering.
//
// Squares: a1 = 0 .. h1 = 7, a2 = 8 .. h8 = 63; file = s & 7, rank = s >> 3.
// Piece codes: pawn 1, knight 2, king 3, bishop 5, rook 6, queen 7 (4 never
// occurs); White positive and Black negative on the board, unsigned in moves.
// (code & 5) == 5 exactly for diagonal sliders, (code & 6) == 6 for straight.
#pragma once

#include <cstdint>

using Move = uint32_t;

enum PieceType : int {
  kEmpty = 0,
  kPawn = 1,
  kKnight = 2,
  kKing = 3,
  kBishop = 5,
  kRook = 6,
  kQueen = 7,
};

inline constexpr int kWhite = 1;
inline constexpr int kBlack = 0;

// clang-format off
enum SquareName : int {
  A1, B1, C1, D1, E1, F1, G1, H1,
  A2, B2, C2, D2, E2, F2, G2, H2,
  A3, B3, C3, D3, E3, F3, G3, H3,
  A4, B4, C4, D4, E4, F4, G4, H4,
  A5, B5, C5, D5, E5, F5, G5, H5,
  A6, B6, C6, D6, E6, F6, G6, H6,
  A7, B7, C7, D7, E7, F7, G7, H7,
  A8, B8, C8, D8, E8, F8, G8, H8,
};
// clang-format on

constexpr int FileOf(int square) {
  return square & 7;
}
constexpr int RankOf(int square) {
  return square >> 3;
}
constexpr int SquareAt(int file, int rank) {
  return rank * 8 + file;
}

// Field layout: from 0-5, to 6-11, piece 12-14, captured 15-17, promote 18-20.
constexpr int MoveFrom(Move m) {
  return m & 63;
}
constexpr int MoveTo(Move m) {
  return (m >> 6) & 63;
}
constexpr int MovePiece(Move m) {
  return (m >> 12) & 7;
}
constexpr int MoveCaptured(Move m) {
  return (m >> 15) & 7;
}
constexpr int MovePromote(Move m) {
  return (m >> 18) & 7;
}

constexpr Move PackMove(int from, int to, int piece, int captured = 0, int promote = 0) {
  return static_cast<Move>(from) | static_cast<Move>(to) << 6 | static_cast<Move>(piece) << 12 |
         static_cast<Move>(captured) << 15 | static_cast<Move>(promote) << 18;
}
