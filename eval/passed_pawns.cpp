#include "eval/passed_pawns.h"

#include <algorithm>
#include <cstdlib>

#include "board/masks.h"
#include "common/move.h"
#include "eval/derived_tables.h"
#include "eval/eval_squares.h"
#include "eval/parameters.h"
#include "eval/pawn_tables.h"

namespace {

using eval_squares::Distance;
using eval_squares::FileDistance;
using eval_squares::FileSetBit;

// The rules for one side are written for pawns that move up the board;
// Black's run on rank-mirrored squares (s ^ 56, MirrorRanks), so both
// colours follow one rule and a colour-mirrored position scores the same
// with the sign turned.

// King support, blockade and connected pairs of one side's passers, seen
// from that side. occupied is every man, mirrored alike.
int ScoreSidePassers(Bitboard pawns, uint8_t passed_files, int king, Bitboard occupied) {
  int score = 0;
  for (int f = 0; f < 8; ++f) {
    Bitboard on_file = pawns & file_bits[f];
    // A torn entry may name a file without a pawn of this side.
    if (!(passed_files & FileSetBit(f)) || !on_file) continue;
    int pawn = HighestSquare(on_file), rank = RankOf(pawn);
    if (FileDistance(king, pawn) == 1 && RankOf(king) >= rank)
      score += supported_passed_pawn_value[rank];
    if (occupied & square_bit[pawn + 8]) score -= blockading_passed_pawn_value[rank];
  }
  uint8_t set = passed_files;
  for (int j = file_mask_adjacent_pair[set]; j; j = file_mask_adjacent_pair[set]) {
    Bitboard left = pawns & file_bits[j - 1], right = pawns & file_bits[j];
    if (left && right) {
      int rear = std::min(RankOf(HighestSquare(left)), RankOf(HighestSquare(right)));
      score += connected_passed_pawn_value[rear];
    }
    set &= static_cast<uint8_t>(~FileSetBit(j));
  }
  return score;
}

// Rook and a lone pawn against rook, from the pawn's side: the defending
// king in front of the pawn, the own king behind it or more than a file
// away, and the ending is a draw to be.
bool IsDrawnRookEnding(int pawn, int king, int other_king) {
  if (FileDistance(other_king, pawn) <= 1 && RankOf(other_king) > RankOf(pawn)) return true;
  return RankOf(king) < RankOf(pawn) || FileDistance(king, pawn) > 1;
}

// King and pawns against a bare king, from the pawns' side: whether the
// king escorts the most advanced pawn home. flag is 1 when this side moves.
bool WinsKingAndPawns(Bitboard pawns, int king, int other_king, int flag) {
  int pawn = HighestSquare(pawns), rank = RankOf(pawn), file = FileOf(pawn);
  if (RankOf(king) <= rank) return false;
  if (file == 0 && FileOf(king) == 1) return Distance(king, A8) < Distance(other_king, A8);
  if (file == 7 && FileOf(king) == 6) return Distance(king, H8) < Distance(other_king, H8);
  if (Distance(king, pawn) >= Distance(other_king, pawn)) return false;
  if (RankOf(king) >= rank + 2 || RankOf(king) == 5) return true;
  return RankOf(king) == rank + 1 && TestOpposition(flag, king, other_king);
}

// The best passer of one side in a race: moves to queen (8 = none), the
// pawn and its queening square on the real board.
struct Racer {
  int moves = 8;
  int pawn = 64;
  int queening = 64;
  bool found = false;
};

// Whether the king on king catches the pawn, both on the real board.
bool Catches(int mask, int pawn, int king) {
  return (pawn_catch_masks[mask][pawn] & square_bit[king]) != 0;
}

void Compete(Racer* racer, int moves, int pawn, int mirror) {
  if (moves >= 8 || moves >= racer->moves) return;
  racer->moves = moves;
  racer->pawn = pawn ^ mirror;
  racer->queening = SquareAt(FileOf(pawn), 7) ^ mirror;
}

// One side's unstoppable passers, seen from that side (squares ^ mirror on
// the real board). enemy_king_mask is the catch mask for the enemy king
// with the real side to move; split_mask the one with this side to move.
Racer FindRacer(Bitboard pawns, uint8_t passed_files, int king, int other_king, int mirror,
                int enemy_king_mask, int split_mask) {
  Racer racer;
  for (int f = 0; f < 8; ++f) {
    Bitboard on_file = pawns & file_bits[f];
    if (!(passed_files & FileSetBit(f)) || !on_file) continue;
    int pawn = HighestSquare(on_file);
    if (Catches(enemy_king_mask, pawn ^ mirror, other_king ^ mirror)) continue;
    int moves = 7 - RankOf(pawn);
    // The own king in front: a rook pawn never queens, another loses a move.
    if (FileOf(king) == f && RankOf(king) > RankOf(pawn))
      moves = (f == 0 || f == 7) ? 100 : moves + 1;
    if (RankOf(pawn) == 1) moves--;
    if (moves < 8) racer.found = true;
    Compete(&racer, moves, pawn, mirror);
  }
  // Two passers far apart: when one is outside the other's square, the
  // enemy king cannot stop both.
  if (file_mask_count[passed_files] < 2) return racer;
  int first = file_mask_first[passed_files], last = file_mask_last[passed_files];
  Bitboard on_first = pawns & file_bits[first], on_last = pawns & file_bits[last];
  if (last - first <= 1 || !on_first || !on_last) return racer;
  int a = HighestSquare(on_first), b = HighestSquare(on_last);
  auto split_moves = [](int pawn) { return std::min(7 - RankOf(pawn), 5); };
  if (!Catches(split_mask, a ^ mirror, b ^ mirror)) Compete(&racer, split_moves(a), a, mirror);
  if (!Catches(split_mask, b ^ mirror, a ^ mirror)) Compete(&racer, split_moves(b), b, mirror);
  return racer;
}

int RaceWon(int moves) {
  return (5 - moves) * pawn_value / 10 + pawn_can_promote;
}

bool OnClearLine(int from, int to, Bitboard occupied) {
  return (between_squares[from][to] & occupied) == 0;
}

// Both pawns promote, the first to queen on queening: whether that queen
// checks the enemy king or takes the other new queen at once.
bool FirstQueenWins(int queening, int enemy_king, int other_queening, Bitboard occupied) {
  if (OnClearLine(queening, enemy_king, occupied)) return true;
  return OnClearLine(queening, other_queening, occupied) &&
         !(king_reach[other_queening] & square_bit[enemy_king]);
}

}  // namespace

int TestOpposition(int flag, int king, int other_king) {
  int files = std::abs(FileOf(king) - FileOf(other_king));
  int ranks = std::abs(RankOf(king) - RankOf(other_king));
  if (ranks < 2) return 1;
  if (flag) {
    files &= ~1;
    ranks &= ~1;
  }
  return files % 2 == 0 && ranks % 2 == 0 ? 1 : 0;
}

int ScorePassedPawns(SearchBlock* block) {
  const Position& p = block->position;
  const PawnHashEntry& entry = block->current_pawn_entry;
  Bitboard occupied = p.white_occupancy | p.black_occupancy;
  int sum = ScoreSidePassers(p.w_pawn, entry.white_passed_files, p.white_king, occupied);
  sum -= ScoreSidePassers(MirrorRanks(p.b_pawn), entry.black_passed_files, p.black_king ^ 56,
                          MirrorRanks(occupied));

  bool rooks_only = p.white_pieces == 5 && p.black_pieces == 5;
  if (rooks_only && p.black_pawns == 1 && p.white_pawns == 0 && p.b_pawn &&
      IsDrawnRookEnding(LowestSquare(p.b_pawn) ^ 56, p.black_king ^ 56, p.white_king ^ 56))
    return 0;
  if (rooks_only && p.white_pawns == 1 && p.black_pawns == 0 && p.w_pawn &&
      IsDrawnRookEnding(HighestSquare(p.w_pawn), p.white_king, p.black_king))
    return 0;
  return sum;
}

int ScorePassedPawnRaces(SearchBlock* block, int wtm) {
  const Position& p = block->position;
  const PawnHashEntry& entry = block->current_pawn_entry;
  Bitboard black_mirrored = MirrorRanks(p.b_pawn);
  int wk = p.white_king, bk = p.black_king;

  if (p.white_pieces == 0 && p.black_pieces == 0) {
    if (p.w_pawn && !p.b_pawn && WinsKingAndPawns(p.w_pawn, wk, bk, wtm)) return pawn_can_promote;
    if (p.b_pawn && !p.w_pawn && WinsKingAndPawns(black_mirrored, bk ^ 56, wk ^ 56, 1 - wtm))
      return -pawn_can_promote;
  }

  Racer white, black;
  if (p.white_pieces == 0) {
    black = FindRacer(black_mirrored, entry.black_passed_files, bk ^ 56, wk ^ 56, 56,
                      wtm ? kCatchBlackPawnWhiteToMove : kCatchBlackPawnBlackToMove,
                      kCatchBlackPawnBlackToMove);
  }
  if (p.black_pieces == 0) {
    white = FindRacer(p.w_pawn, entry.white_passed_files, wk, bk, 0,
                      wtm ? kCatchWhitePawnWhiteToMove : kCatchWhitePawnBlackToMove,
                      kCatchWhitePawnWhiteToMove);
  }
  // A side found only by the split rule does not race one found outright.
  if (white.found && !black.found) black.moves = 8;
  if (black.found && !white.found) white.moves = 8;

  int w = white.moves, b = black.moves;
  if (w == 8 && b == 8) return 0;
  if (b == 8) return RaceWon(w);
  if (w == 8) return -RaceWon(b);
  // Black moving first gains a move in the comparison only; the value of a
  // won race counts the winner's own moves, for Black as for White, so a
  // colour-mirrored race scores the same.
  int b_tempo = wtm ? b : b - 1;
  if (w < b_tempo) return RaceWon(w);
  if (b_tempo < w - 1) return -RaceWon(b);
  // One side queens a move ahead, or on the same move with White first:
  // it wins only when its queen then checks or takes the other queen.
  Bitboard occupied =
      (p.white_occupancy | p.black_occupancy) & square_hole[white.pawn] & square_hole[black.pawn];
  occupied |= square_bit[white.queening] | square_bit[black.queening];
  if (w == b_tempo)
    return FirstQueenWins(white.queening, bk, black.queening, occupied) ? RaceWon(w) : 0;
  return FirstQueenWins(black.queening, wk, white.queening, occupied) ? -RaceWon(b) : 0;
}
