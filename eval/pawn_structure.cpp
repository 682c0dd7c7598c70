#include "eval/pawn_structure.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "board/masks.h"
#include "common/move.h"
#include "common/shared_state.h"
#include "eval/curves.h"
#include "eval/derived_tables.h"
#include "eval/eval_squares.h"
#include "eval/parameters.h"
#include "eval/pawn_hash.h"
#include "eval/pawn_tables.h"

namespace {

using eval_squares::ClampIndex;
using eval_squares::FileSetBit;

// Every per-side rule below is written for a side whose pawns move up the
// board. Black's pawns are handed in rank-mirrored (MirrorRanks), so the
// same code scores both colours and a colour-mirrored structure scores
// exactly the negated value. Files are not changed by the mirror.

// What one side's pawns earn on their own, and what the entry records.
struct SideSummary {
  int score = 0;
  int isolated = 0;
  int isolated_open = 0;
  int mobile = 0;
  uint8_t pawn_files = 0;
  uint8_t passed_files = 0;
  uint8_t candidate_files = 0;
  bool protected_passer = false;
};

int CountAttackers(Bitboard enemy, int square) {
  return CountSetBits(enemy & pawn_reach_white[square]);
}
int CountDefenders(Bitboard own, int square) {
  return CountSetBits(own & pawn_reach_black[square]);
}

// The squares own pawns can reach without stepping onto a square that enemy
// pawns control more than own pawns do; at most up to rank 6.
Bitboard BuildSafeAdvanceSet(Bitboard own, Bitboard enemy) {
  Bitboard pawns = own | enemy, safe = 0;
  for (Bitboard set = own & ~(rank_bits[6] | rank_bits[7]); set;) {
    int q = LowestSquare(set);
    set &= square_hole[q];
    for (;;) {
      safe |= square_bit[q];
      if (RankOf(q) >= 5) break;
      int front = q + 8;
      if (pawns & square_bit[front]) break;
      if (CountAttackers(enemy, front) > CountDefenders(own, front)) break;
      q = front;
    }
  }
  return safe;
}

// Whether the pawn on q can still advance: its first three squares are
// walked until enemy pawns contest one or a pawn blocks the way.
bool IsMobile(int q, Bitboard safe, Bitboard enemy, Bitboard pawns) {
  for (int s = q; s < q + 24 && s < 56; s += 8) {
    int defenders = CountDefenders(safe, s);
    int attackers = CountAttackers(enemy, s);
    if (attackers - defenders > 1) return false;
    if (attackers > 0) return true;
    if (pawns & square_bit[s + 8]) return false;
  }
  return true;
}

// Whether the most advanced own pawn on file below rank can walk up to the
// rank below it over free squares that no enemy pawn attacks.
bool SupporterCanComeUp(int file, int rank, Bitboard own, Bitboard enemy, Bitboard pawns) {
  Bitboard below = own & ray_minus8[SquareAt(file, rank)];
  if (!below) return false;
  int supporter = HighestSquare(below);
  for (int s = supporter; RankOf(s) < rank; s += 8) {
    if (s != supporter && (pawns & square_bit[s])) return false;
    if (enemy & pawn_reach_white[s]) return false;
  }
  return true;
}

// The backward-pawn penalty of the pawn on q, or 0.
int ScoreWeakPawn(int q, Bitboard own, Bitboard enemy, Bitboard pawns) {
  int f = FileOf(q), r = RankOf(q);
  if (enemy & ray_plus8[q]) return 0;
  if (CountAttackers(enemy, q) < CountDefenders(own, q)) return 0;
  int front = q + 8;
  int defenders = CountDefenders(own, front), attackers = CountAttackers(enemy, front);
  if (attackers == 0 || defenders > attackers) return 0;
  if (f > 0 && SupporterCanComeUp(f - 1, r, own, enemy, pawns)) return 0;
  if (f < 7 && SupporterCanComeUp(f + 1, r, own, enemy, pawns)) return 0;
  return attackers - defenders == 2 ? pawn_weak_two_blocking : pawn_weak_one_blocking;
}

// First candidate rule: the pawn walks up its half-open file until enemy
// pawns contest a square, and must have at least as many helpers there,
// with no enemy pawn left beyond.
bool IsCandidateByWalk(int q, Bitboard safe, Bitboard enemy, Bitboard pawns) {
  int s = q, attackers = 0, defenders = 0;
  bool reached_seventh = false;
  for (;;) {
    if (pawns & square_bit[s + 8]) {
      if (s == q) return false;
      break;
    }
    defenders = CountDefenders(safe, s);
    attackers = CountAttackers(enemy, s);
    if (attackers > 0) break;
    s += 8;
    if (RankOf(s) == 6) {
      reached_seventh = true;
      break;
    }
  }
  if (attackers > defenders) return false;
  return reached_seventh || !(enemy & pawn_front_span_white[s + 8]);
}

// Second candidate rule: two own pawns beside it toward the centre face at
// most two enemy pawns on the nearer file and none further on.
bool IsCandidateByMajority(int f, Bitboard own, Bitboard enemy) {
  int step = f <= 3 ? 1 : -1;
  int f1 = f + step, f2 = f + 2 * step, f3 = f + 3 * step;
  return (own & file_bits[f1]) && (own & file_bits[f2]) &&
         !(enemy & (file_bits[f] | file_bits[f2] | file_bits[f3])) &&
         CountSetBits(enemy & file_bits[f1]) <= 2;
}

// The squares of file from rank up to the last rank.
Bitboard FileFromRankUp(int file, int rank) {
  return file_bits[file] & ~ray_minus8[SquareAt(file, rank)];
}

// A pawn on rank 6 or 7 blocked by an enemy pawn that a neighbour one rank
// back can break through for.
bool IsHiddenPasser(int q, Bitboard own, Bitboard enemy) {
  int f = FileOf(q), r = RankOf(q);
  if (r != 5 && r != 6) return false;
  if (!(enemy & square_bit[q + 8]) || (enemy & pawn_front_span_white[q + 8])) return false;
  if (f < 7 && (own & square_bit[q - 7]) && !(enemy & FileFromRankUp(f + 1, r)) &&
      (f == 6 || !(enemy & FileFromRankUp(f + 2, r))))
    return true;
  return f > 0 && (own & square_bit[q - 9]) && !(enemy & FileFromRankUp(f - 1, r)) &&
         (f == 1 || !(enemy & FileFromRankUp(f - 2, r)));
}

void ScorePassedOrCandidate(int q, bool isolated, Bitboard own, Bitboard enemy, Bitboard safe,
                            Bitboard pawns, SideSummary* side) {
  int f = FileOf(q), r = RankOf(q);
  if (!(enemy & pawn_front_span_white[q])) {
    int value = passed_pawn_value[r];
    side->score += value;
    if (own & ray_minus8[q]) side->score -= value >> 1;
    if (own & pawn_support_white[q]) side->protected_passer = true;
    side->passed_files |= FileSetBit(f);
    return;
  }
  bool candidate = false;
  if (!(enemy & file_bits[f]) && !isolated && !(enemy & pawn_reach_white[q]) && r < 6)
    candidate = IsCandidateByWalk(q, safe, enemy, pawns);
  if (!candidate) candidate = IsCandidateByMajority(f, own, enemy);
  if (candidate) side->candidate_files |= FileSetBit(f);
  if (IsHiddenPasser(q, own, enemy)) side->score += hidden_passed_pawn_value[r];
}

// Squares on ranks 3..8 that own pawns attack, weighted by rank.
int ScoreSpace(Bitboard own) {
  Bitboard attacked = 0;
  for (Bitboard set = own; set;) {
    int q = LowestSquare(set);
    set &= square_hole[q];
    attacked |= pawn_reach_white[q];
  }
  int score = 0;
  for (int rank = 2; rank < 8; ++rank)
    score += CountSetBits(attacked & rank_bits[rank]) * pawn_space_value[rank];
  return score;
}

// Everything one side's pawns earn by themselves. table is that side's
// pawn square table, read at q ^ mirror (the square on the real board).
SideSummary ScoreSidePawns(Bitboard own, Bitboard enemy, const SquareTable& table, int mirror) {
  SideSummary side;
  Bitboard pawns = own | enemy;
  Bitboard safe = BuildSafeAdvanceSet(own, enemy);
  for (Bitboard set = own; set;) {
    int q = LowestSquare(set);
    set &= square_hole[q];
    int f = FileOf(q);
    side.pawn_files |= FileSetBit(f);
    side.score += table[q ^ mirror];
    bool isolated = !(own & adjacent_files[q]);
    if (isolated) {
      side.isolated++;
      if (!(enemy & ray_plus8[q])) side.isolated_open++;
    } else {
      if (IsMobile(q, safe, enemy, pawns)) side.mobile++;
      side.score -= ScoreWeakPawn(q, own, enemy, pawns);
      int on_file = CountSetBits(own & file_bits[f]);
      if (on_file >= 2) side.score -= doubled_pawn_value[ClampIndex(on_file, 9)];
      if (own & rank_neighbours[q]) side.score += pawn_duo;
    }
    ScorePassedOrCandidate(q, isolated, own, enemy, safe, pawns, &side);
  }
  side.score += ScoreSpace(own);
  side.score -= isolated_pawn_value[ClampIndex(side.isolated, 9)];
  side.score -= isolated_pawn_open_file_value[ClampIndex(side.isolated_open, 9)];
  return side;
}

// Shelter counts of one wing; index 0 White, 1 Black.
struct WingCounts {
  int open = 0;
  int half_open[2] = {0, 0};
  int defects[2] = {0, 0};
};

// files: edge file, knight file, bishop file of the wing. own[1] is Black's
// pawns rank-mirrored, so rank 2 and rank 3 mean ranks 7 and 6 for Black.
WingCounts CountWingDefects(const Bitboard own[2], const int (&files)[3], Bitboard pair_a,
                            Bitboard pair_b) {
  WingCounts wing;
  for (int i = 0; i < 3; ++i) {
    Bitboard file = file_bits[files[i]];
    if (!((own[0] | own[1]) & file)) {
      wing.open++;
      continue;
    }
    // The bishop file counts only for a wing already weakened. Both sides
    // are judged on the edge and knight files alone, so neither colour's
    // bishop-file count depends on the other's.
    bool examine[2] = {true, true};
    if (i == 2) {
      int common = wing.half_open[0] | wing.half_open[1] | wing.open;
      for (int side = 0; side < 2; ++side) examine[side] = (common | wing.defects[side]) != 0;
    }
    for (int side = 0; side < 2; ++side) {
      if (!examine[side]) continue;
      Bitboard mine = own[side] & file;
      if (!mine) {
        wing.half_open[side]++;
      } else if (!(mine & rank_bits[1])) {
        wing.defects[side] += (mine & rank_bits[2]) ? 1 : 2;
        if (i == 1) wing.defects[side]++;
      }
    }
  }
  for (int side = 0; side < 2; ++side) {
    if (wing.defects[side] > 0 &&
        ((own[side] & pair_a) == pair_a || (own[side] & pair_b) == pair_b))
      wing.defects[side]--;
  }
  return wing;
}

uint8_t ShelterByte(const WingCounts& wing, int side) {
  int value = king_half_open_file_defects[wing.half_open[side]] +
              (king_half_open_file_defects[wing.half_open[1 - side]] >> 1) +
              king_open_file_defects[wing.open] + wing.defects[side];
  return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

void FillShelterDefects(Bitboard white, Bitboard black_mirrored, PawnHashEntry* entry) {
  const Bitboard own[2] = {white, black_mirrored};
  WingCounts kside = CountWingDefects(own, {7, 6, 5}, squares_f3_g3, squares_g3_h3);
  WingCounts qside = CountWingDefects(own, {0, 1, 2}, squares_a3_b3, squares_b3_c3);
  entry->white_kside_defects = ShelterByte(kside, 0);
  entry->white_qside_defects = ShelterByte(qside, 0);
  entry->black_kside_defects = ShelterByte(kside, 1);
  entry->black_qside_defects = ShelterByte(qside, 1);
}

// How far one side's passers and candidates stand outside the enemy pawns.
int OutsideReach(const SideSummary& own, const SideSummary& enemy) {
  if (!enemy.pawn_files) return 0;
  return outside_by_two[own.passed_files][enemy.pawn_files] |
         outside_by_one[own.candidate_files][enemy.pawn_files];
}

uint8_t OutsidePasserFlags(const SideSummary& white, const SideSummary& black) {
  int white_reach = OutsideReach(white, black), black_reach = OutsideReach(black, white);
  if ((white_reach != 0) == (black_reach != 0)) return 0;
  int flags = 0;
  if (!black.protected_passer) flags = white_reach >= 2 ? 2 : white_reach == 1 ? 1 : 0;
  if (!white.protected_passer) flags += black_reach >= 2 ? 8 : black_reach == 1 ? 4 : 0;
  return static_cast<uint8_t>(flags);
}

// The terms that judge only the side at the root, when asymmetry is on.
int ScoreRootSideTerms(const Position& p) {
  if (!shared->asymmetry_on) return 0;
  int score = 0, root = shared->side_at_root;
  if (root == kWhite && p.white_pawns == 8) score -= eight_pawns_penalty;
  if (root == kBlack && p.black_pawns == 8) score += eight_pawns_penalty;
  if (shared->opponent_is_engine) return score;
  // Square s is bit 63 - s, so a left shift by 8 moves each black pawn onto
  // the square below it: the white pawns it stands directly in front of.
  int rams = ClampIndex(CountSetBits(p.w_pawn & (p.b_pawn << 8)), 9);
  if (root == kWhite && p.white_pawns > 5) score -= ram_penalty_table[rams];
  if (root == kBlack && p.black_pawns > 5) score += ram_penalty_table[rams];
  return score;
}

int ScoreBlockedPawns(const Position& p, const SideSummary& white, const SideSummary& black) {
  if (p.white_pawns <= 4 || p.black_pawns <= 4) return 0;
  int score = 0;
  if (white.mobile < 3 && white.isolated < 2)
    score -= (3 - white.mobile) * blocked_pawn_scale_factor * center_pawn_blocked / 100;
  if (black.mobile < 3 && black.isolated < 2)
    score += (3 - black.mobile) * blocked_pawn_scale_factor * center_pawn_blocked / 100;
  return score;
}

// Builds the entry of block's structure in current_pawn_entry and returns
// its scaled score.
int BuildPawnEntry(SearchBlock* block) {
  const Position& p = block->position;
  PawnHashEntry& entry = block->current_pawn_entry;
  entry = PawnHashEntry{};
  entry.pawn_key = p.pawn_hash_key;

  Bitboard white = p.w_pawn, black_mirrored = MirrorRanks(p.b_pawn);
  SideSummary w = ScoreSidePawns(white, p.b_pawn, pawn_square_table, 0);
  SideSummary b =
      ScoreSidePawns(black_mirrored, MirrorRanks(white), black_square_tables[kPawnSquareTable], 56);
  int64_t score = w.score - b.score;
  score += ScoreRootSideTerms(p);
  score += ScoreBlockedPawns(p, w, b);

  entry.white_pawn_files = w.pawn_files;
  entry.white_passed_files = w.passed_files;
  entry.white_candidate_files = w.candidate_files;
  entry.black_pawn_files = b.pawn_files;
  entry.black_passed_files = b.passed_files;
  entry.black_candidate_files = b.candidate_files;
  entry.open_file_mask = static_cast<uint8_t>(~(w.pawn_files | b.pawn_files));
  entry.protected_passer_flags = (w.protected_passer ? 1 : 0) | (b.protected_passer ? 2 : 0);
  entry.outside_passer_flags = OutsidePasserFlags(w, b);
  FillShelterDefects(white, black_mirrored, &entry);

  // Kept within the 16-bit field, so a table hit answers what was returned.
  int64_t scaled = score * pawn_scale_factor / 100;
  entry.structure_score = static_cast<int16_t>(std::clamp<int64_t>(scaled, -32767, 32767));
  return entry.structure_score;
}

}  // namespace

int ScorePawnStructure(SearchBlock* block) {
  uint64_t key = block->position.pawn_hash_key;
  // Without pawns the key is 0, the key of an emptied slot: such a structure
  // is computed (cheaply) but never looked up or stored.
  PawnHashEntry* slot = pawn_hash_entries && key ? PawnHashSlot(key) : nullptr;
  if (slot) {
    LoadPawnHashEntry(slot, &block->current_pawn_entry);
    if (block->current_pawn_entry.pawn_key == key) {
      block->pawn_table_hits++;
      return block->current_pawn_entry.structure_score;
    }
  }
  int score = BuildPawnEntry(block);
  if (slot) StorePawnHashEntry(slot, &block->current_pawn_entry);
  return score;
}

int ProbePawnStructure(SearchBlock* block) {
  block->pawn_table_probes++;
  if (block->current_pawn_entry.pawn_key == block->position.pawn_hash_key) {
    block->pawn_table_hits++;
    return block->current_pawn_entry.structure_score;
  }
  return ScorePawnStructure(block);
}
